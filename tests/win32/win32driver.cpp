// The Windows dialog driver: finds the program's windows, posts input and reads boxes back.
#include "win32driver.h"

#include "cdialog.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using namespace std::chrono_literals;

// Names longer than 63 characters are cut to fit the buffer with its null. If the call fails, the
// zeroed buffer makes the result an empty string.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  // The extra character is room for the null that GetWindowTextW writes. The reported length may
  // exceed the real one, so the string is then cut to the count actually copied, which also drops
  // the null.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // CF_UNICODETEXT ends at a null, so the null is copied too: "12" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  // Once this succeeds the system owns the memory, which is why it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr))
    return L"(the clipboard is held open)";
  std::wstring text = L"(no text)";
  // The handle stays the clipboard's own, so the text is copied out before CloseClipboard and
  // nothing is freed. Without Unicode text the placeholder above is returned.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

namespace {

// The size whose next request fails, 0 when none is armed. It is atomic because the thread that
// arms it need not be the one that allocates.
std::atomic<SIZE_T> g_failGlobalAllocOf{0};
HGLOBAL(WINAPI* g_systemGlobalAlloc)(UINT, SIZE_T) = nullptr;

HGLOBAL WINAPI GlobalAllocThatFails(UINT flags, SIZE_T bytes) {
  SIZE_T armed = bytes;
  // The exchange matches and disarms in one step, so a single request fails: with 14 armed, a
  // request for 16 passes through, the first for 14 fails and the next for 14 succeeds. A request
  // for 0 bytes is kept out because it would match the unarmed value.
  if (bytes != 0 && g_failGlobalAllocOf.compare_exchange_strong(armed, 0)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return g_systemGlobalAlloc(flags, bytes);
}

// Points module's import of name, from whichever library, at replacement; the import's old
// target, or nullptr when module imports no such function.
void* ReplaceImport(HMODULE module, const char* name, void* replacement) {
  // A module handle is the address at which the image is mapped; the offsets in its headers are
  // added to it.
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress)
    return nullptr;
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name; ++library) {
    // Without the separate name table the names cannot be read, since the loader has overwritten
    // the slots with addresses.
    if (!library->OriginalFirstThunk)
      continue;
    // Two parallel tables: the first keeps the names, the second holds the addresses that calls go
    // through. They are walked in step, so the slot beside a matching name is the one to change.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0)
        continue;
      DWORD protection = 0;
      // The page that holds the slot may be read-only, so it is made writable for this one write
      // and then gets its old protection back.
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
      void* old = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
      return old;
    }
  }
  return nullptr;
}

} // namespace

void FailNextGlobalAllocOf(SIZE_T bytes, HMODULE module) {
  static std::set<HMODULE> replaced;
  if (!module)
    module = GetModuleHandleW(nullptr);
  // Each module is patched on its first use only; later calls just arm a size.
  if (replaced.insert(module).second) {
    void* old =
        ReplaceImport(module, "GlobalAlloc", reinterpret_cast<void*>(&GlobalAllocThatFails));
    ASSERT_NE(old, nullptr) << "the module imports no GlobalAlloc";
    if (!g_systemGlobalAlloc && old != reinterpret_cast<void*>(&GlobalAllocThatFails))
      g_systemGlobalAlloc = reinterpret_cast<HGLOBAL(WINAPI*)(UINT, SIZE_T)>(old);
  }
  g_failGlobalAllocOf = bytes;
}

bool GlobalAllocFailurePending() {
  return g_failGlobalAllocOf != 0;
}

HWND WaitFor(const std::function<HWND()>& find) {
  // 30 s / 10 ms gives 3000 tries. The time that find itself takes comes on top.
  for (int i = 0; i < kWait / 10ms; ++i) {
    if (HWND found = find())
      return found;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

std::vector<HWND> DialogWindows(DWORD thread) {
  std::vector<HWND> windows;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM list) -> BOOL {
        // #32770 is the system's window class for dialogs, message boxes included, so callers must
        // tell the two apart themselves.
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770")
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

GUITHREADINFO GuiThreadInfo(DWORD thread) {
  GUITHREADINFO info{};
  // The call fails unless the size is set; after a failure the handles stay null.
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(thread, &info);
  return info;
}

HWND WaitForBox(DWORD thread) {
  HWND box = WaitFor([thread] {
    const std::vector<HWND> windows = DialogWindows(thread);
    return windows.empty() ? HWND{} : windows.front();
  });
  if (!box) {
    ADD_FAILURE() << "no box appeared within " << kWait.count() << " s";
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
  }
  return box;
}

HWND PressCtrlC(HWND target, const std::function<HWND()>& until) {
  const DWORD thread = GetWindowThreadProcessId(target, nullptr);
  // WM_KEYDOWN does not say whether Ctrl is down; the receiver looks that up in its thread's
  // keyboard state, which this thread can set only while the two are attached.
  AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
  BYTE keys[256] = {};
  // The high bit marks a key as down. SetKeyboardState replaces the whole table, so the other keys
  // count as up.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(target, WM_KEYDOWN, 'C', 1);
  // The key is only posted, so Ctrl must stay down until its effect shows; releasing it earlier
  // could turn the key into a plain C.
  HWND found = WaitFor(until);
  BYTE none[256] = {};
  SetKeyboardState(none);
  AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
  return found;
}

void RunWithClient(const std::function<void()>& show, const std::function<void()>& client) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    client();
    CoUninitialize();
    // Set after CoUninitialize, so that this thread still answers calls made while the client's
    // apartment shuts down.
    done = true;
  });
  show();
  while (!done) {
    // The 10 ms limit lets the loop notice done even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
  driver.join();
}

HWND Script::field() const {
  return GetDlgItem(m_dialog, IDC_ORDER);
}

HWND Script::button() const {
  return GetDlgItem(m_dialog, IDOK);
}

// Replaces the whole text and returns once the field has handled it, whereas PostKey only queues
// its key.
void Script::Type(const std::wstring& text) const {
  SendMessageW(field(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Script::PostKey(UINT key) const {
  PostMessageW(field(), WM_KEYDOWN, key, 1);
}

HWND Script::OpenBox() const {
  return WaitFor([this] {
    for (HWND window : DialogWindows(m_thread))
      if (window != m_dialog)
        return window;
    return HWND{};
  });
}

SeenBox Script::CloseNextBox(const std::function<void()>& trigger) const {
  // The trigger must not wait for the box to close, because the closing happens further down on
  // this same thread. Posting a key fits; sending a message that opens a modal box would block
  // here.
  trigger();
  SeenBox seen;
  HWND box = OpenBox();
  if (!box) {
    ADD_FAILURE() << "no message box appeared within " << kWait.count() << " s";
    return seen;
  }
  seen.seen = true;
  seen.caption = TextOf(box);
  seen.onTop = GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        auto* into = reinterpret_cast<SeenBox*>(found);
        if (ClassOf(child) != L"Static")
          return TRUE;
        // A message box's icon and its text are both Static controls, told apart by style. System
        // icons are shared, so equal handles mean the same icon.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
          into->exclamation = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) ==
                              LoadIconW(nullptr, IDI_EXCLAMATION);
        else if (into->text.empty())
          into->text = TextOf(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  if (HWND list = GetDlgItem(box, 100); list && ClassOf(list) == L"ListBox")
    seen.rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Hidden counts as closed. m_dialog serves only as a non-null answer that ends the wait.
  if (!WaitFor([&] { return IsWindow(box) && IsWindowVisible(box) ? HWND{} : m_dialog; }))
    ADD_FAILURE() << "the message box stayed open after OK";
  return seen;
}

INT_PTR RunDialog(CDialog& dialog, const std::function<void(const Script&)>& body) {
  // Taken before the driver starts, since the driver has to search this thread's windows and not
  // its own.
  const DWORD uiThread = GetCurrentThreadId();
  std::thread driver([&] {
    HWND window = WaitFor([&] {
      // A message box can bear the same title, but it has an owner; the main dialog has none.
      for (HWND found : DialogWindows(uiThread))
        if (TextOf(found) == L"Velmora" && !GetWindow(found, GW_OWNER))
          return found;
      return HWND{};
    });
    if (!window) {
      std::string seen;
      for (HWND found : DialogWindows(uiThread)) {
        const std::wstring title = TextOf(found);
        seen += " [" + std::string(title.begin(), title.end()) +
                (GetWindow(found, GW_OWNER) ? ", owned]" : "]");
      }
      ADD_FAILURE() << "the dialog did not appear; dialog windows of the thread:" << seen;
      // Whatever the thread runs instead must end, or DoModal would wait for ever.
      PostThreadMessageW(uiThread, WM_QUIT, 0, 0);
      return;
    }
    body(Script(uiThread, window));
    if (IsWindow(window) && IsWindowVisible(window))
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  });
  const INT_PTR result = dialog.DoModal();
  // The driver uses body and uiThread by reference, so it must end before this function returns.
  driver.join();
  return result;
}
