// Makes one chosen allocation fail, to show what the program does when memory runs out.
#pragma once

#include <cstddef>

// The next request to operator new for exactly size bytes throws std::bad_alloc.
void FailNextAllocationOfSize(std::size_t size);

// True until the armed failure has happened.
bool AllocationFailurePending();
