// A line is made UTF-16 from its bytes and the foreign characters that fall in it.
#include "boxlines.h"

#include <string_view>
#include <utility>

namespace fw {

BoxLines::BoxLines(TextLines<char> lines, std::span<const ForeignCharacter> foreign)
    : m_lines(std::move(lines)), m_foreign(foreign.begin(), foreign.end()) {}

std::u16string BoxLines::operator[](std::size_t row) const {
  const std::string_view line = m_lines[row];
  const std::size_t offset = m_lines.start(row);
  std::u16string text(Utf16Size(line, offset, m_foreign), u'\0');
  WriteUtf16(line, offset, m_foreign, false, text.data());
  return text;
}

std::size_t BoxLines::CrlfSize() const {
  return Utf16Size(m_lines.text(), 0, m_foreign, true);
}

void BoxLines::WriteCrlf(char16_t* out) const {
  WriteUtf16(m_lines.text(), 0, m_foreign, true, out);
}

} // namespace fw
