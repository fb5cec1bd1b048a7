// Editing keeps a cursor, an anchor and the first character in sight; painting and hit
// testing measure from there, so their cost depends on the width of the field, not the text.
#include "win32lineedit.h"

#include "../exceptions.h"
#include "win32lineeditaccessible.h"

#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

namespace fw {

namespace {

// What word moves and double clicks treat as one run, as the Linux field does: blanks are
// stepped over, and punctuation such as a comma is a word of its own.
enum class Run { Blank, Word, Punctuation };
Run RunOf(wchar_t c) {
  if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x00A0 || c == 0x3000)
    return Run::Blank;
  return IsCharAlphaNumericW(c) || c == L'_' ? Run::Word : Run::Punctuation;
}

// Characters of room kept after a text that replaces the whole field.
constexpr std::size_t kTypingRoom = 4096;

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c < 0xE000;
}

bool IsDown(int key) {
  return GetKeyState(key) < 0;
}

// The context menu's commands, with the words of the system's German edit menu.
enum MenuCommand : UINT {
  kMenuUndo = 1,
  kMenuRedo,
  kMenuCut,
  kMenuCopy,
  kMenuPaste,
  kMenuDelete,
  kMenuSelectAll
};

LRESULT CALLBACK LineEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The border that the template asks for is the sunken edge of the system's fields.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (style & WS_BORDER) {
      SetWindowLongW(window, GWL_STYLE, style & ~WS_BORDER);
      SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    }
    Win32LineEdit* field = nullptr;
    try {
      field = new Win32LineEdit(window);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(field));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* field = reinterpret_cast<Win32LineEdit*>(GetWindowLongPtrW(window, 0));
  if (!field)
    return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, 0, 0);
    delete field;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return field->Handle(message, wParam, lParam);
}

} // namespace

void RegisterLineEditClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS | CS_PARENTDC;
    windowClass.lpfnWndProc = &LineEditProc;
    windowClass.cbWndExtra = sizeof(Win32LineEdit*);
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = kLineEditClass;
    return RegisterClassExW(&windowClass);
  }();
  (void)atom;
}

Win32LineEdit::Win32LineEdit(HWND window) : m_window(window) {
  MeasureFont();
}

Win32LineEdit::~Win32LineEdit() {
  if (m_accessible) {
    // Clients may still hold the object; from now on it answers that the field is gone.
    m_accessible->Disconnect();
    m_accessible->Release();
  }
}

Win32LineEdit* Win32LineEdit::FromWindow(HWND window) {
  wchar_t name[32] = {};
  if (!window || !GetClassNameW(window, name, 32) || std::wcscmp(name, kLineEditClass) != 0)
    return nullptr;
  return reinterpret_cast<Win32LineEdit*>(GetWindowLongPtrW(window, 0));
}

std::wstring Win32LineEdit::LabelText() const {
  if (!m_label)
    return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_label)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      std::max(0, GetWindowTextW(m_label, text.data(), static_cast<int>(text.size())))));
  // "&&" shows one ampersand; a single one marks the mnemonic and is not read.
  std::wstring name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size())
      ++i;
    name += text[i];
  }
  return name;
}

void Win32LineEdit::ReplaceAll(std::wstring_view text) {
  m_anchor = 0;
  m_cursor = m_text.size();
  ReplaceSelection(text);
}

LRESULT Win32LineEdit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_GETDLGCODE:
    // The dialog keeps Tab, Enter and Esc; with DLGC_HASSETSEL it selects the whole text when
    // the focus comes by keyboard, so that typing replaces the old order.
    return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  case WM_SETTEXT:
    CallHandler([&] { SetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L""); });
    return TRUE;
  case WM_GETTEXT: {
    if (wParam == 0)
      return 0;
    const std::size_t count = std::min<std::size_t>(m_text.size(), wParam - 1);
    auto* out = reinterpret_cast<wchar_t*>(lParam);
    std::wmemcpy(out, m_text.data(), count);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(m_text.size());
  case WM_SETFONT:
    m_font = reinterpret_cast<HFONT>(wParam);
    MeasureFont();
    m_first = std::min(m_first, m_text.size());
    EnsureCursorVisible();
    if (m_focused) {
      DestroyCaret();
      CreateCaret(m_window, nullptr, 1, m_lineHeight);
      ShowCaret(m_window);
    }
    PlaceCaret();
    if (LOWORD(lParam))
      Repaint();
    return 0;
  case WM_GETFONT:
    return reinterpret_cast<LRESULT>(m_font);
  case EM_GETSEL: {
    const auto start = static_cast<DWORD>(selectionStart());
    const auto end = static_cast<DWORD>(selectionEnd());
    if (wParam)
      *reinterpret_cast<DWORD*>(wParam) = start;
    if (lParam)
      *reinterpret_cast<DWORD*>(lParam) = end;
    // Positions past 65535 do not fit the packed answer, which is then -1 as documented.
    return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(start, end);
  }
  case EM_SETSEL: {
    const auto start = static_cast<INT_PTR>(wParam);
    const auto end = static_cast<INT_PTR>(lParam);
    if (start < 0) {
      MoveCursor(m_cursor, false);
      return 0;
    }
    m_anchor = std::min<std::size_t>(static_cast<std::size_t>(start), m_text.size());
    MoveCursor(end < 0 ? m_text.size()
                       : std::min<std::size_t>(static_cast<std::size_t>(end), m_text.size()),
               true);
    return 0;
  }
  case EM_REPLACESEL:
    ReplaceSelection(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    if (!wParam) {
      m_undo.clear();
      m_redo.clear();
    }
    return 0;
  case EM_UNDO:
  case WM_UNDO: {
    const bool could = !m_undo.empty();
    Undo();
    return could;
  }
  case EM_CANUNDO:
    return !m_undo.empty();
  case EM_EMPTYUNDOBUFFER:
    m_undo.clear();
    m_redo.clear();
    return 0;
  case EM_SETLIMITTEXT:
    // The field has no limit on its length.
    return 0;
  case EM_POSFROMCHAR: {
    // Only for characters in sight; the others are not laid out.
    const auto index = static_cast<std::size_t>(wParam);
    const RECT area = TextArea();
    if (index < m_first || index > m_text.size())
      return -1;
    const int x = XOf(index);
    return x > area.right ? -1 : MAKELRESULT(x, area.top);
  }
  case WM_CUT:
    Cut();
    return 0;
  case WM_COPY:
    Copy();
    return 0;
  case WM_PASTE:
    Paste();
    return 0;
  case WM_CLEAR:
    ReplaceSelection(L"");
    return 0;
  case WM_KEYDOWN:
    if (KeyDown(wParam))
      return 0;
    break;
  case WM_SYSKEYDOWN:
    // Alt+Backspace is undo in the system's fields.
    if (wParam == VK_BACK && (lParam & (1 << 29))) {
      Undo();
      return 0;
    }
    break;
  case WM_CHAR:
    if (Character(static_cast<wchar_t>(wParam)))
      return 0;
    break;
  case WM_IME_STARTCOMPOSITION:
    // The input method composes in a window of its own at the cursor, in the field's font.
    if (HIMC context = ImmGetContext(m_window)) {
      LOGFONTW font{};
      if (m_font && GetObjectW(m_font, sizeof(font), &font))
        ImmSetCompositionFontW(context, &font);
      ImmReleaseContext(m_window, context);
    }
    PlaceCaret();
    break;
  case WM_IME_COMPOSITION:
    // A finished composition goes in as one edit, which one undo takes back.
    if (lParam & GCS_RESULTSTR) {
      if (HIMC context = ImmGetContext(m_window)) {
        CallHandler([&] {
          const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
          if (bytes > 0) {
            std::wstring result(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
            ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(),
                                     static_cast<DWORD>(bytes));
            ReplaceSelection(result);
          }
        });
        ImmReleaseContext(m_window, context);
      }
      lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE |
                                     GCS_RESULTREADCLAUSE);
    }
    break;
  case WM_LBUTTONDOWN: {
    if (GetFocus() != m_window)
      SetFocus(m_window);
    const int x = static_cast<short>(LOWORD(lParam));
    MoveCursor(PositionAt(x), wParam & MK_SHIFT);
    m_selecting = true;
    SetCapture(m_window);
    return 0;
  }
  case WM_MOUSEMOVE:
    // Only while the button is held: the system also sends moves of its own, such as when the
    // capture changes, which carry the buttons as they really are.
    if (m_selecting && (wParam & MK_LBUTTON))
      MoveCursor(PositionAt(static_cast<short>(LOWORD(lParam))), true);
    return 0;
  case WM_LBUTTONUP:
    if (m_selecting) {
      m_selecting = false;
      ReleaseCapture();
    }
    return 0;
  case WM_CAPTURECHANGED:
    m_selecting = false;
    return 0;
  case WM_LBUTTONDBLCLK: {
    // The word, or run of punctuation, at the nearest position, without the blanks after it.
    const std::size_t at = PositionAt(static_cast<short>(LOWORD(lParam)));
    const std::size_t start = WordStart(std::min(at + 1, m_text.size()));
    std::size_t end = WordEnd(start);
    while (end > start && RunOf(m_text[end - 1]) == Run::Blank)
      --end;
    m_anchor = start;
    MoveCursor(end, true);
    return 0;
  }
  case WM_RBUTTONDOWN:
    if (GetFocus() != m_window)
      SetFocus(m_window);
    return 0;
  case WM_CONTEXTMENU: {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
      // From the keyboard: at the cursor.
      const RECT area = TextArea();
      at = {XOf(m_cursor), area.bottom};
      ClientToScreen(m_window, &at);
    }
    ContextMenu(at);
    return 0;
  }
  case WM_SETFOCUS:
    m_focused = true;
    CreateCaret(m_window, nullptr, 1, m_lineHeight);
    PlaceCaret();
    ShowCaret(m_window);
    Repaint();
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(m_window));
    return 0;
  case WM_KILLFOCUS:
    m_focused = false;
    DestroyCaret();
    Repaint();
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(m_window));
    return 0;
  case WM_ENABLE:
    Repaint();
    return 0;
  case WM_SIZE:
    EnsureCursorVisible();
    PlaceCaret();
    Repaint();
    return 0;
  case WM_ERASEBKGND:
    // Painting fills the whole field itself.
    return 1;
  case WM_PAINT: {
    PAINTSTRUCT paint;
    if (HDC dc = BeginPaint(m_window, &paint)) {
      Paint(dc);
      EndPaint(m_window, &paint);
    }
    return 0;
  }
  case WM_GETOBJECT:
    if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
      if (!m_accessible) {
        m_accessible = new (std::nothrow) Win32LineEditAccessible(this);
        if (!m_accessible)
          return 0;
      }
      // The interface ids by __uuidof: the import library of oleacc.dll would hand a code
      // address for IID_IAccessible.
      return LresultFromObject(__uuidof(IAccessible), wParam, m_accessible);
    }
    break;
  default:
    break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

void Win32LineEdit::SetText(std::wstring_view text) {
  m_text.assign(text);
  m_undo.clear();
  m_redo.clear();
  m_cursor = m_anchor = m_text.size();
  m_first = 0;
  EnsureCursorVisible();
  PlaceCaret();
  Changed();
  Repaint();
}

void Win32LineEdit::SelectAll() {
  m_anchor = 0;
  MoveCursor(m_text.size(), true);
}

void Win32LineEdit::Undo() {
  CallHandler([this] { Step(m_undo, m_redo, false); });
}

void Win32LineEdit::Redo() {
  CallHandler([this] { Step(m_redo, m_undo, true); });
}

void Win32LineEdit::Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward) {
  if (from.empty())
    return;
  // Room first, so that nothing can fail once the text has changed.
  to.reserve(to.size() + 1);
  Apply(from.back(), forward);
  to.push_back(std::move(from.back()));
  from.pop_back();
}

void Win32LineEdit::Cut() {
  // What could not be copied is not taken out either.
  CallHandler([this] {
    if (!hasSelection())
      return;
    Copy();
    if (OpenClipboard(m_window)) {
      const bool copied = IsClipboardFormatAvailable(CF_UNICODETEXT);
      CloseClipboard();
      if (copied)
        ReplaceSelection(L"");
    }
  });
}

void Win32LineEdit::Copy() const {
  CallHandler([this] {
    if (!hasSelection() || !OpenClipboard(m_window))
      return;
    EmptyClipboard();
    const std::size_t count = selectionEnd() - selectionStart();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (count + 1) * sizeof(wchar_t));
    auto* out = memory ? static_cast<wchar_t*>(GlobalLock(memory)) : nullptr;
    if (!out) {
      if (memory)
        GlobalFree(memory);
      CloseClipboard();
      throw std::bad_alloc();
    }
    std::wmemcpy(out, m_text.data() + selectionStart(), count);
    out[count] = L'\0';
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory))
      GlobalFree(memory);
    CloseClipboard();
  });
}

void Win32LineEdit::Paste() {
  // The whole text goes in, line breaks and all: the system's single-line field would keep only
  // the first line, so that a pasted "3,2" CR LF "1" would quietly become "3,2". The engine skips
  // line breaks next to commas and names any other one.
  CallHandler([this] {
    if (!OpenClipboard(m_window))
      return;
    std::wstring pasted;
    try {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
          // Never past the block, even when the text in it has no end; unlocked also when
          // there is no memory for the copy.
          try {
            pasted.assign(locked, wcsnlen(locked, GlobalSize(data) / sizeof(wchar_t)));
          } catch (...) {
            GlobalUnlock(data);
            throw;
          }
          GlobalUnlock(data);
        }
      }
    } catch (...) {
      CloseClipboard();
      throw;
    }
    CloseClipboard();
    if (!pasted.empty() || hasSelection())
      ReplaceSelection(pasted);
  });
}

void Win32LineEdit::ReplaceSelection(std::wstring_view text, bool selected, bool typed) {
  // Memory may run out anywhere before the text changes, which leaves the field as it was;
  // the user is told, and the program goes on.
  CallHandler([&] {
    Edit edit{selectionStart(), selectedText(), std::wstring(text), selected, typed};
    if (edit.removed.empty() && edit.inserted.empty())
      return;
    // Typing on from the last typed insertion extends it, so that undo takes back a whole
    // number. A pasted text is never extended, which would copy it for every digit typed after.
    const bool extends = typed && !m_undo.empty() && m_undo.back().typed && edit.removed.empty() &&
                         m_undo.back().removed.empty() &&
                         m_undo.back().position + m_undo.back().inserted.size() == edit.position &&
                         edit.inserted.size() == 1 && edit.inserted[0] != L',';
    if (extends)
      m_undo.back().inserted.reserve(m_undo.back().inserted.size() + 1);
    else
      m_undo.reserve(m_undo.size() + 1);
    Apply(edit, true);
    m_redo.clear();
    if (extends)
      m_undo.back().inserted += edit.inserted;
    else
      m_undo.push_back(std::move(edit));
  });
}

void Win32LineEdit::DeleteTo(std::size_t position) {
  if (hasSelection()) {
    ReplaceSelection(L"");
    return;
  }
  // Taken out from the cursor to position, which is not a selection for undo.
  m_anchor = position;
  ReplaceSelection(L"", false);
}

void Win32LineEdit::Apply(const Edit& edit, bool forward) {
  // std::wstring::replace allocates before it changes anything, so a failure leaves the text
  // whole. An edit of the whole text builds the new text at once, with room to type on, so
  // that the first digit typed after pasting millions does not copy them all.
  const std::wstring& gone = forward ? edit.removed : edit.inserted;
  const std::wstring& coming = forward ? edit.inserted : edit.removed;
  if (edit.position == 0 && gone.size() == m_text.size()) {
    std::wstring replaced;
    replaced.reserve(coming.size() + kTypingRoom);
    replaced.assign(coming);
    m_text.swap(replaced);
  } else {
    m_text.replace(edit.position, gone.size(), coming);
  }
  // The cursor goes after what comes; undoing selects again what was selected.
  m_cursor = edit.position + coming.size();
  m_anchor = !forward && edit.wasSelected ? edit.position : m_cursor;
  m_first = std::min(m_first, m_text.size());
  EnsureCursorVisible();
  PlaceCaret();
  Changed();
  Repaint();
}

void Win32LineEdit::MoveCursor(std::size_t position, bool keepAnchor) {
  const std::size_t oldStart = selectionStart();
  const std::size_t oldEnd = selectionEnd();
  m_cursor = position;
  if (!keepAnchor)
    m_anchor = position;
  EnsureCursorVisible();
  PlaceCaret();
  if (oldStart != selectionStart() || oldEnd != selectionEnd())
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, m_window, OBJID_CLIENT, CHILDID_SELF);
  Repaint();
}

std::size_t Win32LineEdit::PreviousPosition(std::size_t from) const {
  if (from == 0)
    return 0;
  --from;
  if (from > 0 && IsLowSurrogate(m_text[from]) && IsHighSurrogate(m_text[from - 1]))
    --from;
  return from;
}

std::size_t Win32LineEdit::NextPosition(std::size_t from) const {
  if (from >= m_text.size())
    return m_text.size();
  ++from;
  if (from < m_text.size() && IsLowSurrogate(m_text[from]) && IsHighSurrogate(m_text[from - 1]))
    ++from;
  return from;
}

std::size_t Win32LineEdit::WordStart(std::size_t from) const {
  std::size_t i = from;
  while (i > 0 && RunOf(m_text[i - 1]) == Run::Blank)
    --i;
  if (i > 0) {
    const Run run = RunOf(m_text[i - 1]);
    while (i > 0 && RunOf(m_text[i - 1]) == run)
      --i;
  }
  return i;
}

std::size_t Win32LineEdit::WordEnd(std::size_t from) const {
  std::size_t i = from;
  if (i < m_text.size()) {
    const Run run = RunOf(m_text[i]);
    while (i < m_text.size() && RunOf(m_text[i]) == run)
      ++i;
  }
  while (i < m_text.size() && RunOf(m_text[i]) == Run::Blank)
    ++i;
  return i;
}

bool Win32LineEdit::KeyDown(WPARAM key) {
  const bool shift = IsDown(VK_SHIFT);
  const bool control = IsDown(VK_CONTROL);
  switch (key) {
  case VK_LEFT:
    MoveCursor(control                    ? WordStart(m_cursor)
               : hasSelection() && !shift ? selectionStart()
                                          : PreviousPosition(m_cursor),
               shift);
    return true;
  case VK_RIGHT:
    MoveCursor(control                    ? WordEnd(m_cursor)
               : hasSelection() && !shift ? selectionEnd()
                                          : NextPosition(m_cursor),
               shift);
    return true;
  case VK_HOME:
    MoveCursor(0, shift);
    return true;
  case VK_END:
    MoveCursor(m_text.size(), shift);
    return true;
  case VK_DELETE:
    if (shift)
      Cut();
    else
      DeleteTo(control ? WordEnd(m_cursor) : NextPosition(m_cursor));
    return true;
  case VK_INSERT:
    if (shift)
      Paste();
    else if (control)
      Copy();
    return shift || control;
  default:
    return false;
  }
}

bool Win32LineEdit::Character(wchar_t c) {
  switch (c) {
  case 0x01: // Ctrl+A
    SelectAll();
    return true;
  case 0x03: // Ctrl+C
    Copy();
    return true;
  case 0x16: // Ctrl+V
    Paste();
    return true;
  case 0x18: // Ctrl+X
    Cut();
    return true;
  case 0x19: // Ctrl+Y
    Redo();
    return true;
  case 0x1A: // Ctrl+Z
    Undo();
    return true;
  case L'\b':
    DeleteTo(PreviousPosition(m_cursor));
    return true;
  case 0x7F: // Ctrl+Backspace
    DeleteTo(WordStart(m_cursor));
    return true;
  default:
    // Tab, Enter, Esc and the other control characters are the dialog's or nobody's.
    if (c < 0x20)
      return false;
    ReplaceSelection(std::wstring_view(&c, 1), true, true);
    return true;
  }
}

void Win32LineEdit::ContextMenu(POINT at) {
  HMENU menu = CreatePopupMenu();
  if (!menu)
    return;
  bool offered = false;
  if (OpenClipboard(m_window)) {
    offered = IsClipboardFormatAvailable(CF_UNICODETEXT);
    CloseClipboard();
  }
  const struct {
    UINT command;
    const wchar_t* text;
    bool enabled;
  } items[] = {{kMenuUndo, L"&R\u00FCckg\u00E4ngig", !m_undo.empty()},
               {kMenuRedo, L"&Wiederholen", !m_redo.empty()},
               {0, nullptr, false},
               {kMenuCut, L"&Ausschneiden", hasSelection()},
               {kMenuCopy, L"&Kopieren", hasSelection()},
               {kMenuPaste, L"&Einf\u00FCgen", offered},
               {kMenuDelete, L"&L\u00F6schen", hasSelection()},
               {0, nullptr, false},
               {kMenuSelectAll, L"Alles &markieren", !m_text.empty()}};
  for (const auto& item : items) {
    if (!item.text)
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu, static_cast<UINT>(MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED)),
                  item.command, item.text);
  }
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, m_window, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
  case kMenuUndo:
    Undo();
    break;
  case kMenuRedo:
    Redo();
    break;
  case kMenuCut:
    Cut();
    break;
  case kMenuCopy:
    Copy();
    break;
  case kMenuPaste:
    Paste();
    break;
  case kMenuDelete:
    ReplaceSelection(L"");
    break;
  case kMenuSelectAll:
    SelectAll();
    break;
  default:
    break;
  }
}

void Win32LineEdit::Paint(HDC dc) {
  RECT client{};
  GetClientRect(m_window, &client);
  // The colours and background come from the dialog, as for the system's fields.
  HWND parent = GetParent(m_window);
  auto background = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, IsWindowEnabled(m_window) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                   reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_window)));
  FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_WINDOW));
  if (!IsWindowEnabled(m_window))
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  const COLORREF textColour = GetTextColor(dc);

  const RECT area = TextArea();
  HRGN clip = CreateRectRgnIndirect(&area);
  SelectClipRgn(dc, clip);
  // Runs of selected and unselected characters up to the right edge; the selection shows only
  // while the field has the focus, as in the system's fields.
  const std::size_t start = m_focused ? selectionStart() : 0;
  const std::size_t end = m_focused ? selectionEnd() : 0;
  std::wstring run;
  std::vector<INT> widths;
  int x = area.left;
  std::size_t i = m_first;
  while (x < area.right && i < m_text.size()) {
    const bool selected = i >= start && i < end;
    run.clear();
    widths.clear();
    int runWidth = 0;
    while (i < m_text.size() && x + runWidth < area.right && (i >= start && i < end) == selected) {
      const int width = CharWidth(i);
      run += m_text[i] < 0x20 ? L' ' : m_text[i];
      widths.push_back(width);
      runWidth += width;
      ++i;
    }
    RECT box{x, area.top, x + runWidth, area.bottom};
    if (selected) {
      FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, textColour);
    }
    ExtTextOutW(dc, x, area.top, 0, nullptr, run.data(), static_cast<UINT>(run.size()),
                widths.data());
    x += runWidth;
  }
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  if (oldFont)
    SelectObject(dc, oldFont);
}

RECT Win32LineEdit::TextArea() const {
  RECT client{};
  GetClientRect(m_window, &client);
  // A margin on either side as the system's fields keep, and the line centred in the height.
  const int top = std::max<int>(0, (client.bottom - m_lineHeight) / 2);
  return {client.left + 2, top, std::max<int>(client.left + 2, client.right - 2),
          std::min<int>(client.bottom, top + m_lineHeight)};
}

void Win32LineEdit::MeasureFont() {
  HDC dc = GetDC(m_window);
  if (!dc)
    return;
  HGDIOBJ old =
      SelectObject(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  m_lineHeight = metrics.tmHeight;
  INT widths[256] = {};
  GetCharWidth32W(dc, 0, 255, widths);
  for (int c = 0; c < 256; ++c)
    m_latinWidths[static_cast<std::size_t>(c)] = c < 0x20 ? widths[L' '] : widths[c];
  m_otherWidths.clear();
  SelectObject(dc, old);
  ReleaseDC(m_window, dc);
}

int Win32LineEdit::CharWidth(std::size_t index) const {
  const wchar_t c = m_text[index];
  if (c < 256)
    return m_latinWidths[c];
  if (IsLowSurrogate(c) && index > 0 && IsHighSurrogate(m_text[index - 1]))
    return 0;
  const bool pair =
      IsHighSurrogate(c) && index + 1 < m_text.size() && IsLowSurrogate(m_text[index + 1]);
  if (!pair) {
    if (const auto found = m_otherWidths.find(c); found != m_otherWidths.end())
      return found->second;
  }
  SIZE size{};
  if (HDC dc = GetDC(m_window)) {
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    GetTextExtentPoint32W(dc, m_text.data() + index, pair ? 2 : 1, &size);
    if (old)
      SelectObject(dc, old);
    ReleaseDC(m_window, dc);
  }
  if (!pair) {
    try {
      m_otherWidths.emplace(c, size.cx);
    } catch (const std::bad_alloc&) {
      // Measured again next time.
    }
  }
  return size.cx;
}

std::size_t Win32LineEdit::PositionAt(int x) const {
  int left = TextArea().left;
  std::size_t i = m_first;
  // Left of the field the text goes on as if drawn there, so that dragging past the left edge
  // selects on and scrolls, as it does past the right one.
  while (i > 0 && x < left) {
    const std::size_t previous = PreviousPosition(i);
    for (std::size_t j = previous; j < i; ++j)
      left -= CharWidth(j);
    i = previous;
  }
  while (i < m_text.size()) {
    const std::size_t next = NextPosition(i);
    int width = 0;
    for (std::size_t j = i; j < next; ++j)
      width += CharWidth(j);
    if (x < left + width / 2)
      break;
    left += width;
    i = next;
  }
  return i;
}

int Win32LineEdit::XOf(std::size_t position) const {
  int x = TextArea().left;
  RECT client{};
  GetClientRect(m_window, &client);
  for (std::size_t i = m_first; i < position && i < m_text.size() && x <= client.right; ++i)
    x += CharWidth(i);
  return x;
}

void Win32LineEdit::EnsureCursorVisible() {
  const RECT area = TextArea();
  if (m_cursor < m_first) {
    m_first = m_cursor;
    return;
  }
  // Measure back from the cursor only as far as the field is wide.
  int room = static_cast<int>(area.right - area.left) - 1;
  std::size_t first = m_cursor;
  while (first > m_first && room - CharWidth(first - 1) >= 0)
    room -= CharWidth(--first);
  // Never in the middle of a surrogate pair.
  if (first > 0 && first < m_text.size() && IsLowSurrogate(m_text[first]) &&
      IsHighSurrogate(m_text[first - 1]))
    ++first;
  m_first = first;
}

void Win32LineEdit::PlaceCaret() {
  if (!m_focused)
    return;
  const RECT area = TextArea();
  const int x = XOf(m_cursor);
  SetCaretPos(x, area.top);
  if (HIMC context = ImmGetContext(m_window)) {
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {x, area.top};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(m_window, context);
  }
}

void Win32LineEdit::Changed() {
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_window, OBJID_CLIENT, CHILDID_SELF);
  SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_CHANGE),
               reinterpret_cast<LPARAM>(m_window));
}

} // namespace fw
