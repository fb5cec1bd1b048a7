// A replacement operator new that counts, caps, watches and fails requests on demand, and a
// malloc that fails one large request on demand.
#include "allocationhooks.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define VELMORA_REPLACES_MALLOC 1
// glibc's own entry points, which the replacement malloc and realloc hand on to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
#endif

namespace {

// Requests above this many bytes fail once; 0: none.
std::atomic<std::size_t> g_failMallocAbove{0};
std::atomic<std::size_t> g_cap{kDefaultHeapCap};
std::atomic<std::size_t> g_failSize{0};
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// What the C library really reserved for a block, so that freeing gives back what was counted.
std::size_t BlockSize(void* block) {
#ifdef _WIN32
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

// Ends the program without allocating; a test binary cannot go on sensibly past the cap.
[[noreturn]] void CapExceeded(std::size_t size, std::size_t live, std::size_t cap) {
  std::fprintf(stderr,
               "allocation hooks: a request for %zu bytes with %zu in use goes past the "
               "heap cap of %zu bytes\n",
               size, live, cap);
  std::fflush(stderr);
  std::abort();
}

} // namespace

std::size_t SetHeapCap(std::size_t bytes) {
  return g_cap.exchange(bytes);
}

void FailNextAllocationOfSize(std::size_t size) {
  g_failSize = size;
}

bool AllocationFailurePending() {
  return g_failSize != 0;
}

bool CanFailMalloc() {
#ifdef VELMORA_REPLACES_MALLOC
  return true;
#else
  return false;
#endif
}

void FailNextMallocAbove(std::size_t size) {
  g_failMallocAbove = size;
}

bool MallocFailurePending() {
  return g_failMallocAbove != 0;
}

#ifdef VELMORA_REPLACES_MALLOC
namespace {

// Whether a request of size is the one armed to fail; the failure disarms.
bool FailsNow(std::size_t size) {
  std::size_t limit = g_failMallocAbove;
  return limit != 0 && size > limit && g_failMallocAbove.compare_exchange_strong(limit, 0);
}

} // namespace

extern "C" void* malloc(std::size_t size) {
  if (FailsNow(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" void* realloc(void* block, std::size_t size) {
  if (FailsNow(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(block, size);
}
#endif

std::size_t LargestAllocation(void (*work)()) {
  g_largest = 0;
  g_watching = true;
  work();
  g_watching = false;
  return g_largest;
}

std::size_t HeapInUse() {
  return g_live;
}

std::size_t HeapPeak() {
  return g_peak;
}

void ResetHeapPeak() {
  g_peak = g_live.load();
}

void* operator new(std::size_t size) {
  std::size_t armed = size;
  if (size != 0 && g_failSize.compare_exchange_strong(armed, 0))
    throw std::bad_alloc();
  if (g_watching && size > g_largest)
    g_largest = size;
  const std::size_t cap = g_cap;
  const std::size_t live = g_live;
  if (cap != 0 && (live > cap || size > cap - live))
    CapExceeded(size, live, cap);
  void* block = std::malloc(size ? size : 1);
  if (!block)
    throw std::bad_alloc();
  const std::size_t now = g_live += BlockSize(block);
  std::size_t peak = g_peak;
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  if (!block)
    return;
  g_live -= BlockSize(block);
  std::free(block);
}
void operator delete[](void* block) noexcept {
  operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}
