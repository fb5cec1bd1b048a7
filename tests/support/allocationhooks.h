// Watches, caps and fails allocations, to show what code asks of the heap and what it does without.
#pragma once

#include <cstddef>

// What a binary linked with the hooks may hold through operator new at once. A request past it
// ends the program at once with a message, so that a guard that stops working fails its test
// instead of filling the machine.
inline constexpr std::size_t kDefaultHeapCap = std::size_t{1} << 30;

// Sets the cap in bytes (0: none) and returns the one before.
std::size_t SetHeapCap(std::size_t bytes);

// The next request to operator new for exactly size bytes throws std::bad_alloc.
void FailNextAllocationOfSize(std::size_t size);

// True until the armed failure has happened.
bool AllocationFailurePending();

// Whether FailNextMallocAbove works in this build: the C library's malloc is replaced only with
// glibc, and not under AddressSanitizer, which replaces it itself.
bool CanFailMalloc();

// The next malloc or realloc request for more than size bytes returns null, as when memory runs
// out. Qt's strings and containers allocate this way, not through operator new.
void FailNextMallocAbove(std::size_t size);

// True until the armed malloc failure has happened.
bool MallocFailurePending();

// The largest single request to operator new while work runs.
std::size_t LargestAllocation(void (*work)());

// The bytes held through operator new now.
std::size_t HeapInUse();

// The most bytes held at once since the last ResetHeapPeak.
std::size_t HeapPeak();
void ResetHeapPeak();
