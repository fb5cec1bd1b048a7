// The field's window: keys, mouse, clipboard and input methods become operations of the edit
// model, and painting and hit testing measure from the first character in sight, so their cost
// depends on the width of the field, not the length of the text. What Windows users know from
// the system's field and the model leaves to each view is kept in the named rules below.
#include "win32lineedit.h"

#include "../exceptions.h"
#include "win32lineeditaccessible.h"

#include <imm.h>
#include <oleacc.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <vector>

namespace fw {

namespace {

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c < 0xE000;
}

bool IsDown(int key) {
  return GetKeyState(key) < 0;
}

std::u16string_view Units(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// A copy of a text that the field takes as a whole, with room before and after it, so that the
// first keys typed at either end go into that room instead of copying a huge text once more.
Utf16Text Editable(std::wstring_view text) {
  Utf16Text editable;
  editable.insert(0, Units(text));
  return editable;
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

// The timer that scrolls while the mouse is held past an edge, and how often it ticks.
constexpr UINT_PTR kAutoscrollTimer = 1;
constexpr UINT kAutoscrollInterval = 100;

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
  // Named rule: Left and Right step on from the cursor even with a selection, as in the
  // system's field.
  m_model.setArrowsFromSelection(LineEditModel::ArrowsFromSelection::StepFromCursor);
  m_model.setListener([this](const LineEditModel::Change& change) { Changed(change); });
  MeasureFont();
  OpenTheme();
}

Win32LineEdit::~Win32LineEdit() {
  if (m_theme)
    CloseThemeData(m_theme);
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
  CallHandler([&] {
    m_model.selectAll();
    m_model.insert(Editable(text));
  });
}

LRESULT Win32LineEdit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_GETDLGCODE:
    // The dialog keeps Tab, Enter and Esc; with DLGC_HASSETSEL it selects the whole text when
    // the focus comes by keyboard, so that typing replaces the old order.
    return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  case WM_SETTEXT:
    CallHandler([&] {
      const std::wstring_view text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      m_first = 0;
      m_model.setText(Editable(text));
    });
    return TRUE;
  case WM_GETTEXT: {
    if (wParam == 0)
      return 0;
    const std::wstring_view text = this->text();
    const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
    auto* out = reinterpret_cast<wchar_t*>(lParam);
    std::wmemcpy(out, text.data(), count);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(m_model.text().size());
  case WM_SETFONT:
    m_font = reinterpret_cast<HFONT>(wParam);
    MeasureFont();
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
    if (start < 0)
      m_model.setSelection(m_model.cursor(), m_model.cursor());
    else
      m_model.setSelection(start, end < 0 ? m_model.text().size() : end);
    return 0;
  }
  case EM_REPLACESEL:
    CallHandler([&] {
      m_model.insert(Utf16Text(Units(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"")));
    });
    if (!wParam)
      m_model.forgetUndo();
    return 0;
  case EM_UNDO:
  case WM_UNDO: {
    const bool could = m_model.canUndo();
    CallHandler([this] { m_model.undo(); });
    return could;
  }
  case EM_CANUNDO:
    return m_model.canUndo();
  case EM_EMPTYUNDOBUFFER:
    m_model.forgetUndo();
    return 0;
  case EM_SETLIMITTEXT:
    // The field has no limit on its length.
    return 0;
  case EM_POSFROMCHAR: {
    // Only for characters in sight; the others are not laid out.
    const auto index = static_cast<std::size_t>(wParam);
    const RECT area = TextArea();
    if (index < m_first || index > static_cast<std::size_t>(m_model.text().size()))
      return -1;
    const int x = XOf(index);
    return x > area.right ? -1 : MAKELRESULT(x, area.top);
  }
  case WM_CUT:
    Cut();
    return 0;
  case WM_COPY:
    CallHandler([this] {
      if (m_model.hasSelection())
        Copy(m_model.selectedText());
    });
    return 0;
  case WM_PASTE:
    Paste();
    return 0;
  case WM_CLEAR:
    CallHandler([this] { m_model.removeSelection(); });
    return 0;
  case WM_KEYDOWN:
    if (KeyDown(wParam))
      return 0;
    break;
  case WM_SYSKEYDOWN:
    // Alt+Backspace is undo in the system's fields.
    if (wParam == VK_BACK && (lParam & (1 << 29))) {
      CallHandler([this] { m_model.undo(); });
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
    // A finished composition is typed, and goes on the typing step as keys do.
    if (lParam & GCS_RESULTSTR) {
      if (HIMC context = ImmGetContext(m_window)) {
        CallHandler([&] {
          const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
          if (bytes > 0) {
            std::wstring result(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
            ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(),
                                     static_cast<DWORD>(bytes));
            m_model.insert(Utf16Text(Units(result)), true);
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
    m_mouseX = static_cast<short>(LOWORD(lParam));
    m_model.moveTo(static_cast<TextIndex>(PositionAt(m_mouseX)), wParam & MK_SHIFT);
    m_selecting = true;
    SetCapture(m_window);
    SetTimer(m_window, kAutoscrollTimer, kAutoscrollInterval, nullptr);
    return 0;
  }
  case WM_MOUSEMOVE:
    // Only while the button is held: the system also sends moves of its own, such as when the
    // capture changes, which carry the buttons as they really are.
    if (m_selecting && (wParam & MK_LBUTTON)) {
      m_mouseX = static_cast<short>(LOWORD(lParam));
      m_model.moveTo(static_cast<TextIndex>(PositionAt(m_mouseX)), true);
    }
    return 0;
  case WM_TIMER:
    if (wParam == kAutoscrollTimer) {
      Autoscroll();
      return 0;
    }
    break;
  case WM_LBUTTONUP:
    if (m_selecting) {
      m_selecting = false;
      KillTimer(m_window, kAutoscrollTimer);
      ReleaseCapture();
    }
    return 0;
  case WM_CAPTURECHANGED:
    m_selecting = false;
    KillTimer(m_window, kAutoscrollTimer);
    return 0;
  case WM_LBUTTONDBLCLK:
    // The word, or run of separators, at the nearest position, without the blanks after it.
    m_model.selectWordAt(static_cast<TextIndex>(PositionAt(static_cast<short>(LOWORD(lParam)))));
    return 0;
  case WM_RBUTTONDOWN:
    if (GetFocus() != m_window)
      SetFocus(m_window);
    return 0;
  case WM_CONTEXTMENU: {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
      // From the keyboard: at the cursor.
      const RECT area = TextArea();
      at = {XOf(cursorPosition()), area.bottom};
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
    RepaintFrame();
    Repaint();
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(m_window));
    return 0;
  case WM_KILLFOCUS:
    m_focused = false;
    DestroyCaret();
    RepaintFrame();
    Repaint();
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(m_window));
    return 0;
  case WM_ENABLE:
    RepaintFrame();
    Repaint();
    return 0;
  case WM_THEMECHANGED:
    OpenTheme();
    RepaintFrame();
    Repaint();
    return 0;
  case WM_NCPAINT:
    if (PaintFrame(reinterpret_cast<HRGN>(wParam)))
      return 0;
    break;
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

void Win32LineEdit::Changed(const LineEditModel::Change& change) {
  m_first = std::min(m_first, static_cast<std::size_t>(m_model.text().size()));
  EnsureCursorVisible();
  PlaceCaret();
  if (change.selectionChanged)
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, m_window, OBJID_CLIENT, CHILDID_SELF);
  if (change.text) {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_window, OBJID_CLIENT, CHILDID_SELF);
    SendMessageW(GetParent(m_window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_window), EN_CHANGE),
                 reinterpret_cast<LPARAM>(m_window));
  }
  Repaint();
}

void Win32LineEdit::Cut() {
  // What could not be copied is not taken out either.
  CallHandler(
      [this] { m_model.cut([this](const Utf16Text& selected) { return Copy(selected); }); });
}

bool Win32LineEdit::Copy(const Utf16Text& selected) const {
  if (!OpenClipboard(m_window))
    return false;
  EmptyClipboard();
  const auto count = static_cast<std::size_t>(selected.size());
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (count + 1) * sizeof(wchar_t));
  auto* out = memory ? static_cast<wchar_t*>(GlobalLock(memory)) : nullptr;
  if (!out) {
    if (memory)
      GlobalFree(memory);
    CloseClipboard();
    throw std::bad_alloc();
  }
  std::memcpy(out, selected.data(), count * sizeof(wchar_t));
  out[count] = L'\0';
  GlobalUnlock(memory);
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!put)
    GlobalFree(memory);
  CloseClipboard();
  return put;
}

void Win32LineEdit::Paste() {
  // The whole text goes in, line breaks and all: the system's single-line field would keep only
  // the first line, so that a pasted "3,2" CR LF "1" would quietly become "3,2". The engine skips
  // line breaks next to commas and names any other one. A clipboard without text changes
  // nothing.
  CallHandler([this] {
    if (!OpenClipboard(m_window))
      return;
    std::optional<Utf16Text> offered;
    try {
      SetLastError(ERROR_SUCCESS);
      HANDLE data = GetClipboardData(CF_UNICODETEXT);
      // The system found no memory for its copy of the clipboard's text in this process.
      if (!data &&
          (GetLastError() == ERROR_NOT_ENOUGH_MEMORY || GetLastError() == ERROR_OUTOFMEMORY))
        throw std::bad_alloc();
      if (data) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
          // Never past the block, even when the text in it has no end; unlocked also when
          // there is no memory for the copy. The copy is the one the field then holds.
          try {
            offered = Editable(
                std::wstring_view(locked, wcsnlen(locked, GlobalSize(data) / sizeof(wchar_t))));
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
    // The system keeps the copy of the clipboard's text that it made for this process until the
    // clipboard is next opened here; opened once more now, it lets that copy go, so that the
    // pasted text is held once, in the field and its undo step.
    if (offered && OpenClipboard(m_window))
      CloseClipboard();
    m_model.paste(offered);
  });
}

bool Win32LineEdit::KeyDown(WPARAM key) {
  const bool shift = IsDown(VK_SHIFT);
  const bool control = IsDown(VK_CONTROL);
  switch (key) {
  // Named rule: in the system's single-line field Up and Down move as Left and Right.
  case VK_LEFT:
  case VK_UP:
    if (control)
      m_model.moveWordLeft(shift);
    else
      m_model.moveLeft(shift);
    return true;
  case VK_RIGHT:
  case VK_DOWN:
    if (control)
      m_model.moveWordRight(shift);
    else
      m_model.moveRight(shift);
    return true;
  case VK_HOME:
    m_model.home(shift);
    return true;
  case VK_END:
    m_model.end(shift);
    return true;
  case VK_DELETE:
    CallHandler([&] {
      // Named rule: Shift+Delete cuts a selection and without one takes the character before
      // the cursor, as in the system's field.
      if (shift && m_model.hasSelection())
        Cut();
      else if (shift)
        m_model.backspace();
      else if (control)
        m_model.deleteWordForward();
      else
        m_model.deleteForward();
    });
    return true;
  case VK_INSERT:
    if (shift)
      Paste();
    else if (control)
      CallHandler([this] {
        if (m_model.hasSelection())
          Copy(m_model.selectedText());
      });
    return shift || control;
  default:
    return false;
  }
}

bool Win32LineEdit::Character(wchar_t c) {
  switch (c) {
  case 0x01: // Ctrl+A
    m_model.selectAll();
    return true;
  case 0x03: // Ctrl+C
    CallHandler([this] {
      if (m_model.hasSelection())
        Copy(m_model.selectedText());
    });
    return true;
  case 0x16: // Ctrl+V
    Paste();
    return true;
  case 0x18: // Ctrl+X
    Cut();
    return true;
  case 0x19: // Ctrl+Y
    CallHandler([this] { m_model.redo(); });
    return true;
  case 0x1A: // Ctrl+Z
    CallHandler([this] { m_model.undo(); });
    return true;
  case L'\b':
    // Named rule: Ctrl+Backspace takes a word however it arrives: as 0x7F, or, as Wine sends
    // it, as a backspace with Ctrl held down.
    CallHandler([this] {
      if (IsDown(VK_CONTROL))
        m_model.deleteWordBack();
      else
        m_model.backspace();
    });
    return true;
  case 0x7F: // Ctrl+Backspace
    CallHandler([this] { m_model.deleteWordBack(); });
    return true;
  default:
    // Tab, Enter, Esc and the other control characters are the dialog's or nobody's.
    if (c < 0x20)
      return false;
    // A character beyond the first 65536 comes in two halves, which go in as one.
    if (IsHighSurrogate(c)) {
      m_highSurrogate = c;
      return true;
    }
    CallHandler([&] {
      const wchar_t pair[2] = {m_highSurrogate, c};
      const bool whole = m_highSurrogate && IsLowSurrogate(c);
      m_highSurrogate = 0;
      m_model.insert(
          Utf16Text(Units(whole ? std::wstring_view(pair, 2) : std::wstring_view(&c, 1))), true);
    });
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
  const LineEditModel::EditMenu enabled = m_model.editMenu(offered);
  const struct {
    UINT command;
    const wchar_t* text;
    bool enabled;
  } items[] = {{kMenuUndo, L"&R\u00FCckg\u00E4ngig", enabled.undo},
               {kMenuRedo, L"&Wiederholen", enabled.redo},
               {0, nullptr, false},
               {kMenuCut, L"&Ausschneiden", enabled.cut},
               {kMenuCopy, L"&Kopieren", enabled.copy},
               {kMenuPaste, L"&Einf\u00FCgen", enabled.paste},
               {kMenuDelete, L"&L\u00F6schen", enabled.erase},
               {0, nullptr, false},
               {kMenuSelectAll, L"Alles &markieren", enabled.selectAll}};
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
    CallHandler([this] { m_model.undo(); });
    break;
  case kMenuRedo:
    CallHandler([this] { m_model.redo(); });
    break;
  case kMenuCut:
    Cut();
    break;
  case kMenuCopy:
    CallHandler([this] {
      if (m_model.hasSelection())
        Copy(m_model.selectedText());
    });
    break;
  case kMenuPaste:
    Paste();
    break;
  case kMenuDelete:
    CallHandler([this] { m_model.removeSelection(); });
    break;
  case kMenuSelectAll:
    m_model.selectAll();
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
  // The selection shows only while the field has the focus, as in the system's fields.
  std::size_t count = 0;
  if (SCRIPT_STRING_ANALYSIS shaped = ShapeInSight(dc, count)) {
    const auto inSight = [&](std::size_t position) {
      return static_cast<int>(std::clamp(position, m_first, m_first + count) - m_first);
    };
    const int start = m_focused ? inSight(selectionStart()) : 0;
    const int end = m_focused ? inSight(selectionEnd()) : 0;
    SetTextColor(dc, textColour);
    ScriptStringOut(shaped, area.left, area.top, 0, nullptr, start, end, FALSE);
    ScriptStringFree(&shaped);
  }
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  if (oldFont)
    SelectObject(dc, oldFont);
}

void Win32LineEdit::OpenTheme() {
  if (m_theme) {
    CloseThemeData(m_theme);
    m_theme = nullptr;
  }
  // Without a visual style, or with theming turned off for the field, the system draws the
  // classic sunken edge.
  if (IsThemeActive() && IsAppThemed())
    m_theme = OpenThemeData(m_window, L"Edit");
}

bool Win32LineEdit::PaintFrame(HRGN region) {
  if (!m_theme || !(GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    return false;
  // The style's frame over the whole edge that the client edge keeps, as the system's fields
  // draw it: the part's border and, inside it, its fill.
  const int state = !IsWindowEnabled(m_window) ? ETS_DISABLED
                    : m_focused                ? ETS_FOCUSED
                                               : ETS_NORMAL;
  RECT window{};
  GetWindowRect(m_window, &window);
  HDC dc = region && region != reinterpret_cast<HRGN>(1)
               ? GetDCEx(m_window, region, DCX_WINDOW | DCX_INTERSECTRGN)
               : GetWindowDC(m_window);
  if (!dc)
    return false;
  OffsetRect(&window, -window.left, -window.top);
  if (IsThemeBackgroundPartiallyTransparent(m_theme, EP_EDITTEXT, state))
    DrawThemeParentBackground(m_window, dc, &window);
  DrawThemeBackground(m_theme, dc, EP_EDITTEXT, state, &window, nullptr);
  ReleaseDC(m_window, dc);
  return true;
}

void Win32LineEdit::RepaintFrame() {
  if (m_theme)
    RedrawWindow(m_window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

RECT Win32LineEdit::TextArea() const {
  RECT client{};
  GetClientRect(m_window, &client);
  // Where the system's single-line field puts its line: at the top, a pixel in from each side
  // where the height has two pixels to spare for it, plus the margins the font asks for (none
  // for the dialog's raster font).
  const int inset = m_lineHeight + 2 <= client.bottom - client.top ? 1 : 0;
  const int left = client.left + inset + m_leftMargin;
  const int top = client.top + inset;
  return {left, top, std::max<int>(left, client.right - inset - m_rightMargin),
          std::min<int>(client.bottom, top + m_lineHeight)};
}

SCRIPT_STRING_ANALYSIS Win32LineEdit::Shape(HDC dc, std::size_t first, std::size_t end) const {
  if (end <= first)
    return nullptr;
  // Control characters show as blanks.
  std::wstring run;
  try {
    run.assign(text().substr(first, end - first));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (wchar_t& c : run) {
    if (c < 0x20)
      c = L' ';
  }
  const int length = static_cast<int>(run.size());
  SCRIPT_STRING_ANALYSIS shaped = nullptr;
  if (FAILED(ScriptStringAnalyse(dc, run.data(), length, length * 3 / 2 + 16, -1,
                                 SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, &shaped)))
    return nullptr;
  return shaped;
}

bool Win32LineEdit::ShapedWidths(HDC dc, std::size_t first, std::size_t end,
                                 std::vector<int>& widths) const {
  SCRIPT_STRING_ANALYSIS shaped = Shape(dc, first, end);
  if (!shaped)
    return false;
  bool measured = false;
  try {
    widths.assign(end - first, 0);
    measured = SUCCEEDED(ScriptStringGetLogicalWidths(shaped, widths.data()));
  } catch (const std::bad_alloc&) {
    measured = false;
  }
  ScriptStringFree(&shaped);
  return measured;
}

int Win32LineEdit::Room() const {
  const RECT area = TextArea();
  return static_cast<int>(area.right - area.left);
}

std::size_t Win32LineEdit::StretchEnd(HDC dc, std::size_t first, bool fitting) const {
  const auto size = static_cast<std::size_t>(m_model.text().size());
  const int room = Room();
  const auto next = [&](std::size_t at) {
    return static_cast<std::size_t>(m_model.nextCharacter(static_cast<TextIndex>(at)));
  };
  // A first guess from the font's own widths, twice the room, since the glyphs of a fallback
  // font may be wider than the field font's box for a character it lacks.
  std::size_t probe = first;
  for (int x = 0; probe < size && x < 2 * room + 64;) {
    const std::size_t after = next(probe);
    for (std::size_t j = probe; j < after; ++j)
      x += CharWidth(j);
    probe = after;
  }
  std::vector<int> widths;
  while (probe > first) {
    if (!ShapedWidths(dc, first, probe, widths))
      return probe;
    int x = 0;
    std::size_t at = first;
    while (at < probe) {
      const std::size_t after = std::min(probe, next(at));
      int width = 0;
      for (std::size_t j = at; j < after; ++j)
        width += widths[j - first];
      // Filling, the stretch goes on to the character that reaches past the right edge;
      // fitting, it ends with the last one that leaves a pixel for the caret, and has one at
      // least.
      if (fitting ? x + width > room - 1 && at > first : x >= room)
        return at;
      x += width;
      at = after;
    }
    if (probe >= size)
      return size;
    // The guess fell short: twice as many characters.
    for (std::size_t more = probe - first; more > 0 && probe < size; --more)
      probe = next(probe);
  }
  return first;
}

SCRIPT_STRING_ANALYSIS Win32LineEdit::ShapeInSight(HDC dc, std::size_t& count) const {
  count = 0;
  // Only the stretch in sight is laid out, whole characters up to the one past the right
  // edge, so that the cost depends on the field's width and not on the text's length.
  std::size_t end = StretchEnd(dc, m_first, false);
  SCRIPT_STRING_ANALYSIS shaped = Shape(dc, m_first, end);
  if (!shaped)
    return nullptr;
  // A right-to-left run cut off by the right edge shows its first characters at its far end,
  // past the edge. When the cursor stands there, the stretch ends with the last character that
  // fits, so that every position in it, the cursor's too, is in sight.
  const std::size_t cursor = cursorPosition();
  if (cursor >= m_first && cursor <= end) {
    int x = 0;
    if (CaretX(shaped, cursor - m_first, end - m_first, x) && x > Room() - 1) {
      ScriptStringFree(&shaped);
      end = StretchEnd(dc, m_first, true);
      // Letters that join come out wider where the stretch cuts a word: the last character
      // goes until the whole stretch fits.
      for (;;) {
        shaped = Shape(dc, m_first, end);
        if (!shaped)
          return nullptr;
        const SIZE* extent = ScriptString_pSize(shaped);
        const auto before =
            static_cast<std::size_t>(m_model.previousCharacter(static_cast<TextIndex>(end)));
        if (!extent || extent->cx <= Room() - 1 || before <= m_first || before < cursor)
          break;
        ScriptStringFree(&shaped);
        end = before;
      }
    }
  }
  count = end - m_first;
  return shaped;
}

SCRIPT_STRING_ANALYSIS Win32LineEdit::ShapeInSight(std::size_t& count) const {
  count = 0;
  HDC dc = GetDC(m_window);
  if (!dc)
    return nullptr;
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  SCRIPT_STRING_ANALYSIS shaped = ShapeInSight(dc, count);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(m_window, dc);
  return shaped;
}

bool Win32LineEdit::CursorInSight(HDC dc) const {
  const std::size_t cursor = cursorPosition();
  if (cursor < m_first)
    return false;
  std::size_t count = 0;
  SCRIPT_STRING_ANALYSIS shaped = ShapeInSight(dc, count);
  if (!shaped)
    return cursor == m_first;
  int x = 0;
  const bool inSight = CaretX(shaped, cursor - m_first, count, x) && x <= Room() - 1;
  ScriptStringFree(&shaped);
  return inSight;
}

bool Win32LineEdit::CaretX(SCRIPT_STRING_ANALYSIS shaped, std::size_t at, std::size_t count,
                           int& x) const {
  if (at > count || count == 0)
    return false;
  // The start and the end of the text are the two ends of the line, left and right, as the
  // system's field has them whatever the direction of the characters there.
  if (at == 0 && m_first == 0) {
    x = 0;
    return true;
  }
  if (at == count && m_first + count == static_cast<std::size_t>(m_model.text().size())) {
    const SIZE* extent = ScriptString_pSize(shaped);
    if (!extent)
      return false;
    x = extent->cx;
    return true;
  }
  // Elsewhere before a character at its leading edge, and at the end of the stretch at the
  // trailing edge of its last character.
  return SUCCEEDED(at < count ? ScriptStringCPtoX(shaped, static_cast<int>(at), FALSE, &x)
                              : ScriptStringCPtoX(shaped, static_cast<int>(count) - 1, TRUE, &x));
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
  // The margins that the system's field takes from the font: none for a bitmap font, half
  // the average character width for an outline one.
  m_leftMargin = m_rightMargin = 0;
  if (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) {
    SIZE size{};
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, kAlphabet, 52, &size);
    const int average = static_cast<int>((size.cx / 26 + 1) / 2);
    m_leftMargin = m_rightMargin = average / 2;
  }
  INT widths[256] = {};
  GetCharWidth32W(dc, 0, 255, widths);
  for (int c = 0; c < 256; ++c)
    m_latinWidths[static_cast<std::size_t>(c)] = c < 0x20 ? widths[L' '] : widths[c];
  m_otherWidths.clear();
  SelectObject(dc, old);
  ReleaseDC(m_window, dc);
}

int Win32LineEdit::CharWidth(std::size_t index) const {
  const std::wstring_view line = text();
  const wchar_t c = line[index];
  if (c < 256)
    return m_latinWidths[c];
  if (IsLowSurrogate(c) && index > 0 && IsHighSurrogate(line[index - 1]))
    return 0;
  const bool pair =
      IsHighSurrogate(c) && index + 1 < line.size() && IsLowSurrogate(line[index + 1]);
  if (!pair) {
    if (const auto found = m_otherWidths.find(c); found != m_otherWidths.end())
      return found->second;
  }
  SIZE size{};
  if (HDC dc = GetDC(m_window)) {
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    GetTextExtentPoint32W(dc, line.data() + index, pair ? 2 : 1, &size);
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
  const auto size = static_cast<std::size_t>(m_model.text().size());
  // In sight, where the shaped line puts the characters.
  std::size_t count = 0;
  if (SCRIPT_STRING_ANALYSIS shaped = ShapeInSight(count)) {
    const int offset = x - TextArea().left;
    const SIZE* extent = ScriptString_pSize(shaped);
    int unit = 0;
    int trailing = 0;
    const bool hit = offset >= 0 && extent && offset < extent->cx &&
                     SUCCEEDED(ScriptStringXtoCP(shaped, offset, &unit, &trailing));
    ScriptStringFree(&shaped);
    if (hit) {
      // The shaping splits a character of several units, a surrogate pair or a letter with its
      // marks, evenly among them: the far half of the whole character is the position after it.
      const std::size_t at = std::min(size, m_first + static_cast<std::size_t>(std::max(0, unit)));
      if (at >= size)
        return size;
      const auto after =
          static_cast<std::size_t>(m_model.nextCharacter(static_cast<TextIndex>(at)));
      const auto before =
          static_cast<std::size_t>(m_model.previousCharacter(static_cast<TextIndex>(after)));
      const std::size_t units = std::max<std::size_t>(1, after - before);
      const std::size_t halves = (at - before) * 2 + (trailing ? 1 : 0);
      return halves >= units ? after : before;
    }
  }
  int left = TextArea().left;
  std::size_t i = m_first;
  // Left of the field the text goes on as if drawn there, so that dragging past the left edge
  // selects on and scrolls, as it does past the right one.
  while (i > 0 && x < left) {
    const auto previous =
        static_cast<std::size_t>(m_model.previousCharacter(static_cast<TextIndex>(i)));
    for (std::size_t j = previous; j < i; ++j)
      left -= CharWidth(j);
    i = previous;
  }
  while (i < size) {
    const auto next = static_cast<std::size_t>(m_model.nextCharacter(static_cast<TextIndex>(i)));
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
  const auto size = static_cast<std::size_t>(m_model.text().size());
  if (position >= m_first) {
    std::size_t count = 0;
    if (SCRIPT_STRING_ANALYSIS shaped = ShapeInSight(count)) {
      int x = 0;
      const bool found = CaretX(shaped, position - m_first, count, x);
      ScriptStringFree(&shaped);
      if (found)
        return TextArea().left + x;
    }
  }
  int x = TextArea().left;
  RECT client{};
  GetClientRect(m_window, &client);
  for (std::size_t i = m_first; i < position && i < size && x <= client.right; ++i)
    x += CharWidth(i);
  return x;
}

void Win32LineEdit::EnsureCursorVisible() {
  const std::size_t cursor = cursorPosition();
  if (cursor < m_first) {
    m_first = cursor;
    return;
  }
  HDC dc = GetDC(m_window);
  if (!dc)
    return;
  HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
  // Scrolled only when the cursor is out of sight; then as little as it takes, measured back
  // from the cursor by the shaped widths, a whole character at a time.
  if (!CursorInSight(dc)) {
    const int room = Room();
    const auto previous = [&](std::size_t at) {
      return std::max(
          m_first, static_cast<std::size_t>(m_model.previousCharacter(static_cast<TextIndex>(at))));
    };
    // A first guess of how far back to shape from the font's own widths, twice the room.
    std::size_t from = cursor;
    for (int x = 0; from > m_first && x < 2 * room + 64;) {
      const std::size_t before = previous(from);
      for (std::size_t j = before; j < from; ++j)
        x += CharWidth(j);
      from = before;
    }
    std::vector<int> widths;
    std::size_t first = cursor;
    while (ShapedWidths(dc, from, cursor, widths)) {
      int used = 0;
      first = cursor;
      while (first > from) {
        const std::size_t before = std::max(from, previous(first));
        int width = 0;
        for (std::size_t j = before; j < first; ++j)
          width += widths[j - from];
        if (used + width > room - 1)
          break;
        used += width;
        first = before;
      }
      if (first > from || from == m_first)
        break;
      // The guess fell short: twice as far back.
      for (std::size_t more = cursor - from; more > 0 && from > m_first; --more)
        from = previous(from);
    }
    m_first = std::min(first, cursor);
    // The stretch shaped as a whole may be a little wider than its pieces were.
    while (m_first < cursor && !CursorInSight(dc))
      m_first = static_cast<std::size_t>(m_model.nextCharacter(static_cast<TextIndex>(m_first)));
  }
  if (old)
    SelectObject(dc, old);
  ReleaseDC(m_window, dc);
}

void Win32LineEdit::Autoscroll() {
  // Past the left or right edge, the selection goes on a character at a time; inside the
  // field the moves of the mouse select.
  if (!m_selecting)
    return;
  const RECT area = TextArea();
  const TextIndex cursor = m_model.cursor();
  if (m_mouseX < area.left && cursor > 0)
    m_model.moveTo(m_model.previousCharacter(cursor), true);
  else if (m_mouseX >= area.right && cursor < m_model.text().size())
    m_model.moveTo(m_model.nextCharacter(cursor), true);
}

void Win32LineEdit::PlaceCaret() {
  if (!m_focused)
    return;
  const RECT area = TextArea();
  const int x = XOf(cursorPosition());
  SetCaretPos(x, area.top);
  if (HIMC context = ImmGetContext(m_window)) {
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {x, area.top};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(m_window, context);
  }
}

} // namespace fw
