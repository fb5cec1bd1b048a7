// Takes a running Velmora.exe under Wine through the steps of bench/wine_memory.sh as a user
// would, with the system's keyboard input: Ctrl+V until the order is in the field, Enter until
// the result box shows, Ctrl+C in the box until the clipboard holds the report. After each step
// it writes the step's name and "done", or "told" when a box said that memory ran out, on a line
// of its own and waits for a line on its standard input, so that the script reads the program's
// memory between the steps. A step that was told ends the run; Esc then ends the program.
// Usage: wine_memory_driver.exe MICE  (the order of MICE mice must already be on the clipboard)
#include "winedriving.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// Waits up to limit seconds for done; false if it never came.
template <typename Done>
bool WaitFor(Done done, DWORD limitSeconds) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > limitSeconds * 1000ull)
      return false;
    Sleep(10);
  }
  return true;
}

// The box that a window owns, once it is shown.
HWND OwnedBy(HWND owner) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
    if (GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window))
      return window;
  return nullptr;
}

// Tells the script how step went and waits until it has read the program's memory.
void Reached(const char* step, const char* outcome = "done") {
  std::printf("%s %s\n", step, outcome);
  std::fflush(stdout);
  char line[16];
  std::fgets(line, sizeof(line), stdin);
}

// Closes a box that told of a failure and ends the program.
int Told(const char* step, HWND box, HWND dialog) {
  Reached(step, "told");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box); }, 60);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  return WaitFor([&] { return !IsWindow(dialog); }, 60) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  const long long mice = argc > 1 ? std::atoll(argv[1]) : 0;
  const long long length = OrderLength(mice);
  const DWORD limit = 300;
  HWND dialog = nullptr;
  HWND field = nullptr;
  if (!WaitFor([&] { return (dialog = ShownDialog(&field)) != nullptr; }, 60)) {
    std::puts("failed: no dialog");
    return 1;
  }
  SetForegroundWindow(dialog);
  WaitFor([&] { return GetForegroundWindow() == dialog; }, 10);
  Sleep(500);
  Reached("start");

  Keys({VK_CONTROL, 'V'});
  HWND told = nullptr;
  if (!WaitFor(
          [&] {
            return LengthOf(field) == length || (told = OwnedBy(dialog)) != nullptr ||
                   !IsWindow(dialog);
          },
          limit) ||
      !IsWindow(dialog)) {
    std::printf("failed: the paste did not arrive (field has %lld of %lld)\n",
                static_cast<long long>(LengthOf(field)), length);
    return 1;
  }
  if (told)
    return Told("paste", told, dialog);
  RedrawWindow(field, nullptr, nullptr, RDW_UPDATENOW);
  Reached("paste");

  Keys({VK_RETURN});
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = BoxOf(dialog)) != nullptr || !IsWindow(dialog); }, limit) ||
      !box) {
    std::puts("failed: no result box");
    return 1;
  }
  // The result box lists the report's lines; a box without the list told of a failure.
  if (!GetDlgItem(box, 100))
    return Told("command", box, dialog);
  RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Reached("command");

  // The copy is done once the clipboard has changed and the program has closed it again.
  const DWORD before = GetClipboardSequenceNumber();
  SetForegroundWindow(box);
  Keys({VK_CONTROL, 'C'});
  if (!WaitFor(
          [&] {
            if ((told = OwnedBy(box)) != nullptr || !IsWindow(box))
              return true;
            if (GetClipboardSequenceNumber() == before || !OpenClipboard(nullptr))
              return false;
            const bool text = IsClipboardFormatAvailable(CF_UNICODETEXT);
            CloseClipboard();
            return text;
          },
          limit)) {
    std::puts("failed: the copy did not arrive");
    return 1;
  }
  if (!IsWindow(box)) {
    std::puts("failed: the program ended");
    return 1;
  }
  if (told) {
    Reached("copy", "told");
    PostMessageW(told, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return !IsWindow(told); }, 60);
  } else {
    Reached("copy");
  }

  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box); }, limit);
  Keys({VK_ESCAPE});
  return WaitFor([&] { return !IsWindow(dialog); }, 60) ? 0 : 1;
}
