// The lines of a message text, as both back ends' scrolling boxes show them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fw {

// Where each line starts: a line feed ends a line, and a final one opens no empty line after it.
std::vector<std::size_t> LineStarts(std::u16string_view text);

// Line row of text, without its line feed.
std::u16string_view LineOf(std::u16string_view text, const std::vector<std::size_t>& starts,
                           std::size_t row);

// The row with the most characters, to measure a box's width by; 0 for no lines.
std::size_t LongestLine(std::u16string_view text, const std::vector<std::size_t>& starts);

} // namespace fw
