// Drives a running Velmora.exe under Wine for bench/wine_program.sh as a user would, with the
// system's keyboard input, and times each step from the key to the field or box showing it.
// Usage: wine_driver.exe MICE  (the order of MICE mice must already be on the clipboard)
#include "winedriving.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

LARGE_INTEGER frequency;

double Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Waits up to limit seconds for done; false if it never came.
template <typename Done>
bool WaitFor(Done done, double limit) {
  const double start = Now();
  while (!done()) {
    if (Now() - start > limit)
      return false;
    Sleep(0);
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  QueryPerformanceFrequency(&frequency);
  const long long mice = argc > 1 ? std::atoll(argv[1]) : 0;
  const long long length = OrderLength(mice);
  const double limit = 600;
  // The dialog counts as there once it shows with its field.
  HWND dialog = nullptr;
  HWND field = nullptr;
  if (!WaitFor([&] { return (dialog = ShownDialog(&field)) != nullptr; }, 60)) {
    std::puts("no dialog");
    return 1;
  }
  SetForegroundWindow(dialog);
  WaitFor([&] { return GetForegroundWindow() == dialog; }, 10);
  // A moment for the window manager to hand over the keyboard.
  Sleep(500);

  // Ctrl+V until the whole order is in the field and painted there.
  double start = Now();
  Keys({VK_CONTROL, 'V'});
  if (!WaitFor([&] { return LengthOf(field) == length; }, limit)) {
    std::printf("the paste did not arrive (field has %lld of %lld)\n",
                static_cast<long long>(LengthOf(field)), length);
    return 1;
  }
  RedrawWindow(field, nullptr, nullptr, RDW_UPDATENOW);
  const double paste = Now() - start;

  // One typed digit at the end, until it is in the field and painted.
  start = Now();
  Keys({'5'});
  if (!WaitFor([&] { return LengthOf(field) == length + 1; }, limit)) {
    std::puts("the typed digit did not arrive");
    return 1;
  }
  RedrawWindow(field, nullptr, nullptr, RDW_UPDATENOW);
  const double typed = Now() - start;

  // Enter until the result box shows.
  start = Now();
  Keys({VK_RETURN});
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = BoxOf(dialog)) != nullptr; }, limit)) {
    std::puts("no result box");
    return 1;
  }
  RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double enter = Now() - start;

  // The box closes by Enter, and the dialog ends by Esc.
  Keys({VK_RETURN});
  WaitFor([&] { return !IsWindowVisible(box); }, limit);
  start = Now();
  Keys({VK_ESCAPE});
  const bool ended = WaitFor([&] { return !IsWindow(dialog); }, 60);
  const double escape = Now() - start;
  std::printf("%10lld %10.3f %10.4f %10.3f %10.3f\n", mice, paste, typed, enter,
              ended ? escape : -1.0);
  return ended ? 0 : 1;
}
