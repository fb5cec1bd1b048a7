// Win32LineEdit: the single-line edit control of the Windows back end, a view over the edit
// model that all fields share. It stays quick with texts of millions of characters because it
// measures and draws only the part in sight.
#pragma once

#include "../lineeditmodel.h"
#include "win32api.h"

#include <usp10.h>
#include <uxtheme.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class Win32LineEditAccessible;

// The window class that dialog templates name for an edit control.
inline constexpr wchar_t kLineEditClass[] = L"FwLineEdit";

// Registers the window class in this process; later calls do nothing.
void RegisterLineEditClass();

class Win32LineEdit {
public:
  explicit Win32LineEdit(HWND window);
  ~Win32LineEdit();
  Win32LineEdit(const Win32LineEdit&) = delete;
  Win32LineEdit& operator=(const Win32LineEdit&) = delete;

  // The field that window is, or nullptr for another kind of window.
  static Win32LineEdit* FromWindow(HWND window);

  HWND window() const { return m_window; }
  std::wstring_view text() const {
    const Utf16Text& text = m_model.text();
    return {reinterpret_cast<const wchar_t*>(text.data()), static_cast<std::size_t>(text.size())};
  }
  std::size_t cursorPosition() const { return static_cast<std::size_t>(m_model.cursor()); }
  std::size_t selectionStart() const { return static_cast<std::size_t>(m_model.selectionStart()); }
  std::size_t selectionEnd() const { return static_cast<std::size_t>(m_model.selectionEnd()); }

  // The static text that names the field, for assistive technology.
  void SetLabel(HWND label) { m_label = label; }
  // The label's text without its mnemonic marks; empty without a label.
  std::wstring LabelText() const;

  // Replaces the whole text as one edit that undo takes back, as pasting over it would.
  void ReplaceAll(std::wstring_view text);

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
  // The editing commands. When memory runs out in one, the user is told and the field stays
  // as it was before it.
  void Cut();
  // Puts the selection on the clipboard; false when it could not.
  bool Copy(const Utf16Text& selected) const;
  void Paste();

  bool KeyDown(WPARAM key);
  bool Character(wchar_t c);
  void ContextMenu(POINT at);
  void Paint(HDC dc);

  // The one place that follows an operation of the model: the dialog, screen readers,
  // scrolling, the caret and repainting.
  void Changed(const LineEditModel::Change& change);

  // The frame in the visual style when one is active for the field; false where the system
  // draws the classic edge.
  void OpenTheme();
  bool PaintFrame(HRGN region);
  void RepaintFrame();
  RECT TextArea() const;
  // Units [first, end) shaped in dc as the system's field shapes its line: in the line's
  // direction, with glyphs of other fonts where the field's has none; nullptr for none.
  SCRIPT_STRING_ANALYSIS Shape(HDC dc, std::size_t first, std::size_t end) const;
  // The advance of each unit of [first, end) as shaped; false when it could not be shaped.
  bool ShapedWidths(HDC dc, std::size_t first, std::size_t end, std::vector<int>& widths) const;
  // How many pixels wide the line in sight is.
  int Room() const;
  // Where a stretch from first ends, by the shaped widths: filling, with the whole character
  // that reaches past the right edge; fitting, with the last one that ends inside the field.
  std::size_t StretchEnd(HDC dc, std::size_t first, bool fitting) const;
  // The characters in sight, from the first to the one that reaches past the right edge (or
  // the last that fits, when the cursor would otherwise be out of sight), shaped in dc. count
  // is how many units; nullptr for none.
  SCRIPT_STRING_ANALYSIS ShapeInSight(HDC dc, std::size_t& count) const;
  // The same in the field's font on a screen context of its own.
  SCRIPT_STRING_ANALYSIS ShapeInSight(std::size_t& count) const;
  // Whether the cursor is drawn inside the field with the first character in sight as it is.
  bool CursorInSight(HDC dc) const;
  // The offset of the position at in the shaped stretch in sight of count units; false when it
  // has none.
  bool CaretX(SCRIPT_STRING_ANALYSIS shaped, std::size_t at, std::size_t count, int& x) const;
  void MeasureFont();
  // The width of the unit at index in the field's own font, without shaping or fallback: a
  // first guess of how far to shape, and the measure past the stretch in sight. Control
  // characters show as blanks, and the second half of a surrogate pair has none of its own.
  int CharWidth(std::size_t index) const;
  std::size_t PositionAt(int x) const;
  int XOf(std::size_t position) const;
  void EnsureCursorVisible();
  // Moves the system caret, which screen magnifiers and input methods follow, to the cursor.
  void PlaceCaret();
  void Repaint() { InvalidateRect(m_window, nullptr, TRUE); }
  // While the left button is held past an edge, the selection goes on by a character at each
  // tick of a timer, as in the system's field.
  void Autoscroll();

  HWND m_window;
  HWND m_label = nullptr;
  HFONT m_font = nullptr;
  LineEditModel m_model;
  // The first character in sight.
  std::size_t m_first = 0;
  bool m_focused = false;
  bool m_selecting = false;
  // Where the mouse was last while selecting, in client coordinates.
  int m_mouseX = 0;
  // The first half of a surrogate pair typed, until its second half comes.
  wchar_t m_highSurrogate = 0;
  HTHEME m_theme = nullptr;
  int m_lineHeight = 13;
  // The margins that the font asks for on either side of the line.
  int m_leftMargin = 0;
  int m_rightMargin = 0;
  // Advance widths of the font: the first 256 characters at once, the others when first met.
  std::array<int, 256> m_latinWidths{};
  mutable std::unordered_map<wchar_t, int> m_otherWidths;
  Win32LineEditAccessible* m_accessible = nullptr;
};

} // namespace fw
