// Possible exit orders of many mice, typed as a user would: numbers and commas.
#pragma once

#include <cstdint>
#include <string>

enum class OrderShape { Ascending, Descending, Random };

// "1,2,…,mice", "mice,…,2,1", or a random possible order (the same for the same size).
std::string OrderText(OrderShape shape, std::int32_t mice);

// The shape called "ascending", "descending" or "random"; Ascending for anything else.
OrderShape ShapeNamed(const char* name);
