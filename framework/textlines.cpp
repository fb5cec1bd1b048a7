// Line starts are found once; a line's characters are cut out only when it is shown.
#include "textlines.h"

namespace fw {

std::vector<std::size_t> LineStarts(std::u16string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t start = 0; start < text.size();) {
    starts.push_back(start);
    const std::size_t end = text.find(u'\n', start);
    start = end == std::u16string_view::npos ? text.size() : end + 1;
  }
  return starts;
}

std::u16string_view LineOf(std::u16string_view text, const std::vector<std::size_t>& starts,
                           std::size_t row) {
  const std::size_t start = starts[row];
  std::size_t end = row + 1 < starts.size() ? starts[row + 1] - 1 : text.size();
  if (end > start && text[end - 1] == u'\n')
    --end;
  return text.substr(start, end - start);
}

std::size_t LongestLine(std::u16string_view text, const std::vector<std::size_t>& starts) {
  std::size_t longest = 0;
  std::size_t longestSize = 0;
  for (std::size_t row = 0; row < starts.size(); ++row) {
    const std::size_t size = LineOf(text, starts, row).size();
    if (size > longestSize) {
      longest = row;
      longestSize = size;
    }
  }
  return longest;
}

} // namespace fw
