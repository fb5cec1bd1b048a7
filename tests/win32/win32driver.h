// Drives a dialog of the Windows back end through the Windows API from a second thread while
// the dialog runs its modal loop on the first, as a user's keys and clicks would.
#pragma once

#include "win32/win32api.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CDialog;

// How long a helper waits for a window or a process; Wine can be slow to show the first one.
inline constexpr std::chrono::seconds kWait{30};

std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);

// Puts text on the clipboard, as copying it in another program would; a test failure if the
// clipboard cannot be opened.
void PutOnClipboard(const std::wstring& text);

// Waits up to kWait for find to give a window; nullptr if it never does.
HWND WaitFor(const std::function<HWND()>& find);

// The visible dialog-class windows of a thread.
std::vector<HWND> DialogWindows(DWORD thread);

// What a message box showed before it was closed.
struct SeenBox {
  bool seen = false;
  std::wstring text;
  std::wstring caption;
  bool exclamation = false;
  bool onTop = false;
  // The lines of the scrolling box, for a text too tall for a plain one.
  LRESULT rows = 0;
};

// The script's side: the UI thread, the dialog window and helpers to drive them.
class Script {
public:
  Script(DWORD uiThread, HWND dialog) : m_thread(uiThread), m_dialog(dialog) {}

  HWND dialog() const { return m_dialog; }
  HWND field() const;
  HWND button() const;

  void Type(const std::wstring& text) const;
  void PostKey(UINT key) const;

  // Does trigger and closes the message box it opens, after looking at it; a test failure if
  // no box comes.
  SeenBox CloseNextBox(const std::function<void()>& trigger) const;

private:
  DWORD m_thread;
  HWND m_dialog;
};

// Runs dialog modally here while body drives it from another thread; ends the run with -2 if
// the body left it open. Returns what DoModal returned.
INT_PTR RunDialog(CDialog& dialog, const std::function<void(const Script&)>& body);
