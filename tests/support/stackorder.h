// Random exit orders that a one-ended passage can produce, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// An order of 1..mice made by random pushes and pops, so it is always possible.
std::vector<std::int32_t> RandomStackOrder(std::mt19937& random, std::int32_t mice);
