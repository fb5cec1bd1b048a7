// Win32LineEdit: the single-line edit control of the Windows back end, which stays quick with
// texts of millions of characters because it measures and draws only the part in sight.
#pragma once

#include "win32api.h"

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
  const std::wstring& text() const { return m_text; }
  std::size_t cursorPosition() const { return m_cursor; }
  std::size_t selectionStart() const { return std::min(m_cursor, m_anchor); }
  std::size_t selectionEnd() const { return std::max(m_cursor, m_anchor); }

  // The static text that names the field, for assistive technology.
  void SetLabel(HWND label) { m_label = label; }
  // The label's text without its mnemonic marks; empty without a label.
  std::wstring LabelText() const;

  // Replaces the whole text as one edit that undo takes back, as pasting over it would.
  void ReplaceAll(std::wstring_view text);

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
  // One edit: at position, removed was taken out and inserted put in.
  struct Edit {
    std::size_t position;
    std::wstring removed;
    std::wstring inserted;
    // Whether removed was selected, which undoing selects again.
    bool wasSelected;
    // Whether it was typed, so that typing on extends it.
    bool typed = false;
  };

  bool hasSelection() const { return m_cursor != m_anchor; }
  std::wstring selectedText() const {
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
  }

  // The editing commands. When memory runs out in one, the user is told and the field stays
  // as it was before it.
  void Undo();
  void Redo();
  void Cut();
  void Copy() const;
  void Paste();
  void SelectAll();
  void SetText(std::wstring_view text);

  // Replaces the selection with text, as typing and pasting do, and records it for undo;
  // selected is false where the "selection" is only the characters next to the cursor that a
  // delete key takes, which undoing then does not select again. Typed text goes on from a
  // typed edit just before it as one step.
  void ReplaceSelection(std::wstring_view text, bool selected = true, bool typed = false);
  void DeleteTo(std::size_t position);
  void Apply(const Edit& edit, bool forward);
  void Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward);
  void MoveCursor(std::size_t position, bool keepAnchor);
  // The position one character before or after from, stepping over surrogate pairs whole.
  std::size_t PreviousPosition(std::size_t from) const;
  std::size_t NextPosition(std::size_t from) const;
  std::size_t WordStart(std::size_t from) const;
  std::size_t WordEnd(std::size_t from) const;

  bool KeyDown(WPARAM key);
  bool Character(wchar_t c);
  void ContextMenu(POINT at);
  void Paint(HDC dc);

  RECT TextArea() const;
  void MeasureFont();
  // The width of the character at index as drawn; control characters show as blanks, and the
  // second half of a surrogate pair has none of its own.
  int CharWidth(std::size_t index) const;
  std::size_t PositionAt(int x) const;
  int XOf(std::size_t position) const;
  void EnsureCursorVisible();
  // Moves the system caret, which screen magnifiers and input methods follow, to the cursor.
  void PlaceCaret();
  void Changed();
  void Repaint() { InvalidateRect(m_window, nullptr, TRUE); }

  HWND m_window;
  HWND m_label = nullptr;
  HFONT m_font = nullptr;
  std::wstring m_text;
  std::size_t m_cursor = 0;
  std::size_t m_anchor = 0;
  // The first character in sight.
  std::size_t m_first = 0;
  std::vector<Edit> m_undo;
  std::vector<Edit> m_redo;
  bool m_focused = false;
  bool m_selecting = false;
  int m_lineHeight = 13;
  // Advance widths of the font: the first 256 characters at once, the others when first met.
  std::array<int, 256> m_latinWidths{};
  mutable std::unordered_map<wchar_t, int> m_otherWidths;
  Win32LineEditAccessible* m_accessible = nullptr;
};

} // namespace fw
