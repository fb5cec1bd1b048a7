// Creates the dialog from the template in memory and runs it in the back end's modal loop;
// commands, the close box and F1 go to the dialog.
#include "win32dialogwindow.h"

#include "../ansi.h"
#include "win32dialogtemplate.h"
#include "win32modal.h"
#include "win32placement.h"

#include <string>

namespace fw {

namespace {

constexpr wchar_t kEditProcProperty[] = L"fw-edit-proc";

// The system's single-line edit control keeps only the first line of a pasted text, so that a
// pasted "3,2" CR LF "1" would quietly become "3,2", and a line copied with the break in front
// would become nothing. The field takes the whole text instead, as on Linux; the engine skips
// line breaks next to commas and names any other one.
LRESULT CALLBACK PasteWholeText(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditProcProperty));
  if (message == WM_PASTE && !(GetWindowLongW(edit, GWL_STYLE) & (ES_MULTILINE | ES_READONLY))) {
    std::wstring text;
    if (OpenClipboard(edit)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = locked;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
    if (!text.empty())
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(edit, kEditProcProperty);
  }
  return CallWindowProcW(previous, edit, message, wParam, lParam);
}

void PasteWholeTextInto(HWND edit) {
  SetPropW(edit, kEditProcProperty,
           reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PasteWholeText));
}

} // namespace

Win32DialogWindow::Win32DialogWindow(DialogHost& host, const DialogTemplate& dialogTemplate,
                                     HWND owner)
    : m_host(host), m_template(dialogTemplate), m_owner(owner) {}

Win32DialogWindow::~Win32DialogWindow() {
  if (m_window)
    DestroyWindow(m_window);
}

std::string Win32DialogWindow::GetItemText(int id) const {
  HWND control = GetDlgItem(m_window, id);
  if (!control)
    return {};
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  const int length = GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()),
                                    static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return Utf16ToAnsi(text);
}

void Win32DialogWindow::SetItemText(int id, std::string_view text) {
  const std::u16string wide = AnsiToUtf16(text);
  SetDlgItemTextW(m_window, id, reinterpret_cast<const wchar_t*>(wide.c_str()));
}

void Win32DialogWindow::SetIcon(HICON icon, bool big) {
  if (icon)
    SendMessageW(m_window, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

int Win32DialogWindow::RunModal() {
  const std::vector<WORD> memory = BuildWin32Template(m_template);
  m_window = CreateDialogIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memory.data()), m_owner,
      &Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
  if (!m_window)
    return -1;
  if (!m_ended) {
    ShowWindow(m_window, SW_SHOW);
    RunModalLoop(m_window, m_owner, m_ended, [this](const MSG& message) {
      if (message.message == WM_KEYDOWN && message.wParam == VK_F1 &&
          (message.hwnd == m_window || IsChild(m_window, message.hwnd))) {
        if (const UINT command = CommandOfF1(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                                             GetKeyState(VK_MENU) < 0))
          m_host.Command(command);
        return true;
      }
      return false;
    });
  }
  ShowWindow(m_window, SW_HIDE);
  DestroyWindow(m_window);
  m_window = nullptr;
  return m_result;
}

void Win32DialogWindow::End(int result) {
  m_ended = true;
  m_result = result;
  // Wake the loop so that it sees the end.
  PostMessageW(m_window, WM_NULL, 0, 0);
}

INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Win32DialogWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->m_window = window;
  }
  auto* self = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR Win32DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
  case WM_INITDIALOG: {
    // The program sets no limit on the text; the system's default would be 30,000 characters.
    for (const DialogItem& item : m_template.items) {
      if (item.kind == ControlKind::Edit) {
        SendDlgItemMessageW(m_window, item.id, EM_SETLIMITTEXT, 0, 0);
        PasteWholeTextInto(GetDlgItem(m_window, item.id));
      }
    }
    // Any other position stays as the template puts it.
    if (IsCentred(m_template, m_owner != nullptr))
      PlaceCentred(m_window, m_owner);
    // TRUE lets the dialog manager put the focus on the first tab stop.
    return m_host.ControlsCreated() ? TRUE : FALSE;
  }
  case WM_COMMAND:
    // Clicks, Enter (the default button's id), Esc (IDCANCEL) and mnemonics; other control
    // notifications are not commands.
    if (HIWORD(wParam) == BN_CLICKED)
      m_host.Command(LOWORD(wParam));
    return TRUE;
  case WM_CLOSE:
    m_host.Command(IDCANCEL);
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace fw
