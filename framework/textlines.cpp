// Lines are found in one pass; a line's characters are cut out only when it is shown.
#include "textlines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace fw {

namespace {

// Calls found(i) for each line feed of text, in order. Bytes are looked at eight at a time: a
// report's lines are too short for a search call per line to pay.
template <typename Found>
void ForEachFeed(std::string_view text, Found&& found) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Au;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      const std::uint64_t x = word ^ kFeeds;
      // The high bit of exactly those bytes that were line feeds; the first byte is lowest.
      for (std::uint64_t hits = ~(((x & kLows) + kLows) | x | kLows); hits; hits &= hits - 1)
        found(i + static_cast<std::size_t>(std::countr_zero(hits)) / 8);
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] == '\n')
      found(i);
}

template <typename Found>
void ForEachFeed(std::u16string_view text, Found&& found) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'\n')
      found(i);
}

} // namespace

template <typename Char>
TextLines<Char>::TextLines(std::basic_string_view<Char> text) : m_text(text) {
  std::size_t start = 0;
  std::size_t longestSize = 0;
  auto lineEnds = [&](std::size_t end) {
    if (m_count % kStep == 0)
      m_marks.push_back(start);
    if (end - start > longestSize) {
      longestSize = end - start;
      m_longest = m_count;
    }
    ++m_count;
    start = end + 1;
  };
  ForEachFeed(text, lineEnds);
  if (start < text.size())
    lineEnds(text.size());
}

template <typename Char>
std::size_t TextLines<Char>::start(std::size_t row) const {
  std::size_t at = m_marks[row / kStep];
  for (std::size_t skip = row % kStep; skip > 0; --skip)
    at = m_text.find(Char('\n'), at) + 1;
  return at;
}

template <typename Char>
std::basic_string_view<Char> TextLines<Char>::operator[](std::size_t row) const {
  const std::size_t from = start(row);
  const std::size_t end = m_text.find(Char('\n'), from);
  return m_text.substr(from, end == m_text.npos ? m_text.npos : end - from);
}

template <typename Char>
std::size_t TextLines<Char>::rowAt(std::size_t offset) const {
  if (m_count == 0)
    return 0;
  // The last mark at or before offset, then the lines after it one by one.
  const auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), offset) - 1;
  std::size_t row = static_cast<std::size_t>(mark - m_marks.begin()) * kStep;
  for (std::size_t at = *mark; row + 1 < m_count; ++row) {
    at = m_text.find(Char('\n'), at);
    if (at == m_text.npos || at >= offset)
      break;
    ++at;
  }
  return row;
}

template class TextLines<char>;
template class TextLines<char16_t>;

} // namespace fw
