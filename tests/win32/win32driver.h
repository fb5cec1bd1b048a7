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

// The clipboard's text, or what went wrong in getting it.
std::wstring ClipboardText();

// Empties the clipboard, so that the next copy can be seen to arrive.
void EmptyTheClipboard();

// Makes the next GlobalAlloc of bytes that module asks for fail as the system's does when memory
// runs out (ERROR_NOT_ENOUGH_MEMORY); 0 takes back a failure not yet met. module is this
// executable by default, into which the framework is linked, or a system library; the first
// time, its import of the function is pointed at a stand-in. A test failure if it imports none.
void FailNextGlobalAllocOf(SIZE_T bytes, HMODULE module = nullptr);
// Whether a failure asked for above has not been met yet.
bool GlobalAllocFailurePending();

// Waits up to kWait for find to give a window; nullptr if it never does.
HWND WaitFor(const std::function<HWND()>& find);

// The visible dialog-class windows of a thread.
std::vector<HWND> DialogWindows(DWORD thread);

// What the system says of a thread's windows now: which has the focus, which is active.
GUITHREADINFO GuiThreadInfo(DWORD thread);

// Waits up to kWait for the first box (a visible dialog-class window) that thread shows and
// returns it. If none comes, a test failure, and the thread's modal loop is ended (WM_QUIT),
// as whatever it runs instead would wait for ever; then nullptr.
HWND WaitForBox(DWORD thread);

// Posts Ctrl+C to target, with Ctrl held down in the keyboard state that this thread shares
// with target's until until() gives a window or kWait passes; returns that window or nullptr.
HWND PressCtrlC(HWND target, const std::function<HWND()>& until);

// Runs client on a second thread in a COM apartment of its own, as a screen reader's process
// is, while show runs here. A client's calls come to this thread's apartment, and its last ones
// may come after what show opened has closed, as they would while the dialog runs on: this
// thread goes on answering them until the client is done.
void RunWithClient(const std::function<void()>& show, const std::function<void()>& client);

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

  // Waits up to kWait for a box of the dialog's thread, a dialog window other than the dialog;
  // nullptr if none comes.
  HWND OpenBox() const;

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
