// Line starts are found once; a line's characters are cut out only when it is shown.
#include "textlines.h"

#include <algorithm>

namespace fw {

namespace {

template <typename Char>
std::size_t Count(std::basic_string_view<Char> text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), Char('\n')));
  return feeds + (!text.empty() && text.back() != Char('\n'));
}

template <typename Char>
std::vector<std::size_t> Starts(std::basic_string_view<Char> text) {
  std::vector<std::size_t> starts;
  starts.reserve(Count(text));
  if (!text.empty())
    starts.push_back(0);
  // One plain pass: a report's lines are short, too short for a search call per line to pay.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == Char('\n'))
      starts.push_back(i + 1);
  return starts;
}

template <typename Char>
std::basic_string_view<Char> Line(std::basic_string_view<Char> text,
                                  const std::vector<std::size_t>& starts, std::size_t row) {
  const std::size_t start = starts[row];
  std::size_t end = row + 1 < starts.size() ? starts[row + 1] - 1 : text.size();
  if (end > start && text[end - 1] == Char('\n'))
    --end;
  return text.substr(start, end - start);
}

template <typename Char>
std::size_t Longest(std::basic_string_view<Char> text, const std::vector<std::size_t>& starts) {
  std::size_t longest = 0;
  std::size_t longestSize = 0;
  for (std::size_t row = 0; row < starts.size(); ++row) {
    const std::size_t size = Line(text, starts, row).size();
    if (size > longestSize) {
      longest = row;
      longestSize = size;
    }
  }
  return longest;
}

} // namespace

std::vector<std::size_t> LineStarts(std::string_view text) {
  return Starts(text);
}
std::vector<std::size_t> LineStarts(std::u16string_view text) {
  return Starts(text);
}
std::string_view LineOf(std::string_view text, const std::vector<std::size_t>& starts,
                        std::size_t row) {
  return Line(text, starts, row);
}
std::u16string_view LineOf(std::u16string_view text, const std::vector<std::size_t>& starts,
                           std::size_t row) {
  return Line(text, starts, row);
}
std::size_t LongestLine(std::string_view text, const std::vector<std::size_t>& starts) {
  return Longest(text, starts);
}
std::size_t LongestLine(std::u16string_view text, const std::vector<std::size_t>& starts) {
  return Longest(text, starts);
}
std::size_t LineCount(std::string_view text) {
  return Count(text);
}
std::size_t LineCount(std::u16string_view text) {
  return Count(text);
}

} // namespace fw
