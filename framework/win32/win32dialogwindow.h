// Win32DialogWindow: the window system's own dialog built from a template, the Windows side of a
// CDialog.
#pragma once

#include "../dialogtemplate.h"
#include "../platform.h"

#include "win32api.h"

namespace fw {

class Win32DialogWindow : public DialogPeer {
public:
  Win32DialogWindow(DialogHost& host, const DialogTemplate& dialogTemplate, HWND owner);
  ~Win32DialogWindow() override;

  CString GetItemText(int id) const override;
  void SetItemText(int id, std::string_view text) override;
  void SetIcon(HICON icon, bool big) override;
  int RunModal() override;
  void End(int result) override;

  HWND window() const { return m_window; }

private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

  DialogHost& m_host;
  const DialogTemplate& m_template;
  HWND m_owner;
  HWND m_window = nullptr;
  bool m_ended = false;
  int m_result = 0;
};

} // namespace fw
