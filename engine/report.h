// Writing the report's lines, shared by BuildReport and the one-pass command.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tally::detail {

// One line per mouse 1..winCounts.size() - 1; index 0 is not reported.
std::string WriteReport(std::span<const std::uint8_t> winCounts);

} // namespace tally::detail
