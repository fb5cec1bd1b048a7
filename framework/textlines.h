// The lines of a message text, as both back ends' scrolling boxes show them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fw {

// Each function takes Windows-1252 bytes or UTF-16.

// Where each line starts: a line feed ends a line, and a final one opens no empty line after it.
std::vector<std::size_t> LineStarts(std::string_view text);
std::vector<std::size_t> LineStarts(std::u16string_view text);

// Line row of text, without its line feed.
std::string_view LineOf(std::string_view text, const std::vector<std::size_t>& starts,
                        std::size_t row);
std::u16string_view LineOf(std::u16string_view text, const std::vector<std::size_t>& starts,
                           std::size_t row);

// The row with the most characters, to measure a box's width by; 0 for no lines.
std::size_t LongestLine(std::string_view text, const std::vector<std::size_t>& starts);
std::size_t LongestLine(std::u16string_view text, const std::vector<std::size_t>& starts);

// The number of lines LineStarts finds, without keeping where they start.
std::size_t LineCount(std::string_view text);
std::size_t LineCount(std::u16string_view text);

} // namespace fw
