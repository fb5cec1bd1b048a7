// Turns the framework's dialog templates into the window system's in-memory templates.
#pragma once

#include "../dialogtemplate.h"

#include "win32api.h"

#include <string_view>
#include <vector>

namespace fw {

// The predefined window classes of dialog controls, by atom.
inline constexpr WORD kButtonAtom = 0x0080;
inline constexpr WORD kEditAtom = 0x0081;
inline constexpr WORD kStaticAtom = 0x0082;
inline constexpr WORD kListBoxAtom = 0x0083;

// Writes an extended dialog template: the header, then one item after another.
class Win32TemplateWriter {
public:
  // The header of a dialog with items controls, its size in dialog units and, with
  // DS_SETFONT in style, its font.
  Win32TemplateWriter(DWORD style, DWORD exStyle, int itemCount, int x, int y, int width,
                      int height, std::u16string_view caption, std::u16string_view fontFace,
                      int fontPointSize);
  // A control of the predefined class atom with its caption, in dialog units.
  void Item(DWORD style, int x, int y, int width, int height, int id, WORD atom,
            std::u16string_view text);
  // A control of the window class named className.
  void Item(DWORD style, int x, int y, int width, int height, int id, std::u16string_view className,
            std::u16string_view text);
  std::vector<WORD> Take() { return std::move(m_words); }

private:
  void ItemHeader(DWORD style, int x, int y, int width, int height, int id);
  void Word(WORD value) { m_words.push_back(value); }
  void DoubleWord(DWORD value);
  void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
  void Text(std::u16string_view text);

  std::vector<WORD> m_words;
};

// An extended dialog template (DLGTEMPLATEEX with its items), DWORD aligned.
std::vector<WORD> BuildWin32Template(const DialogTemplate& dialogTemplate);

// The window styles that a template's style bits stand for.
DWORD Win32DialogStyle(std::uint32_t style);
DWORD Win32ControlStyle(ControlKind kind, std::uint32_t style);

} // namespace fw
