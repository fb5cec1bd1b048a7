// The lines of a message text, as both back ends' scrolling boxes show them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fw {

// The lines of a text of Windows-1252 bytes (char) or UTF-16 (char16_t): a line feed ends a
// line, and a final one opens no empty line after it. One pass finds them; only where every
// 64th line starts is kept, so a text of millions of lines needs little memory beside it, and a
// line is found from the nearest of those starts when it is shown.
template <typename Char>
class TextLines {
public:
  // text must outlive this object; it is not copied.
  explicit TextLines(std::basic_string_view<Char> text);

  std::basic_string_view<Char> text() const { return m_text; }
  std::size_t size() const { return m_count; }
  // Line row, without its line feed.
  std::basic_string_view<Char> operator[](std::size_t row) const;
  // Where line row starts in the text.
  std::size_t start(std::size_t row) const;
  // The line that holds the character at offset; a line feed belongs to the line it ends, and an
  // offset past the text to the last line.
  std::size_t rowAt(std::size_t offset) const;
  // The row with the most characters, to measure a box's width by; 0 for no lines.
  std::size_t longest() const { return m_longest; }

private:
  static constexpr std::size_t kStep = 64;

  std::basic_string_view<Char> m_text;
  // Where lines 0, kStep, 2 * kStep, … start.
  std::vector<std::size_t> m_marks;
  std::size_t m_count = 0;
  std::size_t m_longest = 0;
};

extern template class TextLines<char>;
extern template class TextLines<char16_t>;

} // namespace fw
