// The scrolling box's lines, and what screen readers see of its list: a list whose items are
// the text's lines.
#pragma once

#include "../ansi.h"
#include "../textlines.h"
#include "win32api.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The lines of a box's Windows-1252 text, with the characters it lacks beside it, each made
// UTF-16 only when it is drawn, named or copied: a report of millions of lines is held once, as
// the command made it, and not once more in UTF-16 at twice its size.
class BoxLines {
public:
  // The text of lines must outlive this object; it is not copied.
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

// Makes the owner-drawn list window, which has no strings of its own, answer the system's
// accessibility requests (WM_GETOBJECT) with an object whose children are the lines of lines,
// each named when it is asked for. lines and the list must outlive the answers; once the list
// is destroyed, objects that clients still hold report that they are gone.
void ExposeLines(HWND list, const BoxLines& lines, const std::u16string& name);

} // namespace fw
