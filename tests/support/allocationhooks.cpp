// A replacement operator new that can watch request sizes and fail once on request.
#include "allocationhooks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_failSize{0};
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
} // namespace

void FailNextAllocationOfSize(std::size_t size) {
  g_failSize = size;
}

bool AllocationFailurePending() {
  return g_failSize != 0;
}

std::size_t LargestAllocation(void (*work)()) {
  g_largest = 0;
  g_watching = true;
  work();
  g_watching = false;
  return g_largest;
}

void* operator new(std::size_t size) {
  std::size_t armed = size;
  if (size != 0 && g_failSize.compare_exchange_strong(armed, 0))
    throw std::bad_alloc();
  if (g_watching && size > g_largest)
    g_largest = size;
  if (void* block = std::malloc(size ? size : 1))
    return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
