// Watches and fails allocations, to show what code asks of the heap and what it does without.
#pragma once

#include <cstddef>

// The next request to operator new for exactly size bytes throws std::bad_alloc.
void FailNextAllocationOfSize(std::size_t size);

// True until the armed failure has happened.
bool AllocationFailurePending();

// The largest single request to operator new while work runs.
std::size_t LargestAllocation(void (*work)());
