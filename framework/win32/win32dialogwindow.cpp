// Creates the dialog from the template in memory and runs it in the back end's modal loop;
// commands, the close box and F1 go to the dialog.
#include "win32dialogwindow.h"

#include "../ansi.h"
#include "win32dialogtemplate.h"
#include "win32lineedit.h"
#include "win32modal.h"
#include "win32placement.h"

#include <string>
#include <utility>
#include <vector>

namespace fw {

Win32DialogWindow::Win32DialogWindow(DialogHost& host, const DialogTemplate& dialogTemplate,
                                     HWND owner)
    : m_host(host), m_template(dialogTemplate), m_owner(owner) {}

Win32DialogWindow::~Win32DialogWindow() {
  if (m_window)
    DestroyWindow(m_window);
}

CString Win32DialogWindow::GetItemText(int id) const {
  HWND control = GetDlgItem(m_window, id);
  if (!control)
    return {};
  std::vector<ForeignCharacter> foreign;
  // The order field's text is read where the field holds it: an order of millions of
  // characters is not copied once more in UTF-16 on its way to Windows-1252.
  if (const Win32LineEdit* field = Win32LineEdit::FromWindow(control)) {
    const std::wstring_view text = field->text();
    std::string ansi = Utf16ToAnsi(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), &foreign);
    return CString(std::move(ansi), std::move(foreign));
  }
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
  const int length = GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()),
                                    static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  std::string ansi = Utf16ToAnsi(text, &foreign);
  return CString(std::move(ansi), std::move(foreign));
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
  RegisterLineEditClass();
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
    // A label names its field for screen readers. Labels often share one id, so they are
    // found by their place among the controls, which follow the template's order.
    HWND control = GetWindow(m_window, GW_CHILD);
    for (std::size_t i = 0; i < m_template.items.size() && control;
         ++i, control = GetWindow(control, GW_HWNDNEXT)) {
      if (m_template.items[i].kind != ControlKind::Static)
        continue;
      const int field = LabelledControl(m_template.items, i);
      if (Win32LineEdit* edit = Win32LineEdit::FromWindow(GetDlgItem(m_window, field)))
        edit->SetLabel(control);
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
