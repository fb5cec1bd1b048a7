// The lines of a long message's Windows-1252 text, each made UTF-16 only when it is wanted.
#pragma once

#include "ansi.h"
#include "textlines.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace fw {

// The lines of a box's Windows-1252 text, with the characters it lacks beside it, each made
// UTF-16 only when it is drawn, named or copied: a report of millions of lines is held once, as
// the command made it, and not once more in UTF-16 at twice its size.
class BoxLines {
public:
  // The text of lines must outlive this object; it is not copied. foreign is in ascending index.
  BoxLines(TextLines<char> lines, std::span<const ForeignCharacter> foreign);

  std::size_t size() const { return m_lines.size(); }
  // Line row in UTF-16, without its line feed.
  std::u16string operator[](std::size_t row) const;
  // How many UTF-16 units the whole text has with each line feed written as CR LF.
  std::size_t CrlfSize() const;
  // Writes the whole text so into out, which has room for CrlfSize() units.
  void WriteCrlf(char16_t* out) const;

private:
  TextLines<char> m_lines;
  // In ascending index.
  std::vector<ForeignCharacter> m_foreign;
};

} // namespace fw
