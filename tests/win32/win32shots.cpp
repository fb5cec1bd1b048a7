// Screen shots of windows and their comparison.
#include "win32shots.h"

#include "win32driver.h"

#include <cstdio>
#include <functional>

namespace {

// The message that makes the hook below run work on the window's thread.
constexpr WPARAM kRunHere = 0x5EED;

LRESULT CALLBACK RunHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // The hook sees every message sent to the thread. Only WM_NULL with this wParam carries a
  // function pointer in lParam; anything else is just passed on.
  if (code == HC_ACTION && sent->message == WM_NULL && sent->wParam == kRunHere)
    (*reinterpret_cast<const std::function<void()>*>(sent->lParam))();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void OnWindowThread(HWND window, const std::function<void()>& work) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread == GetCurrentThreadId()) {
    work();
    return;
  }
  // With no module given, the hook procedure must lie in this process, and so must the window's
  // thread.
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &RunHook, nullptr, thread);
  // SendMessageW returns only after the hook has run work, so the pointer to the caller's function
  // stays valid and its results can be read afterwards.
  SendMessageW(window, WM_NULL, kRunHere, reinterpret_cast<LPARAM>(&work));
  if (hook)
    UnhookWindowsHookEx(hook);
}

Shot ShotOf(HWND window) {
  // Five rounds of 40 ms give the windows about 200 ms to be painted, while messages for the
  // calling thread are still served.
  for (int round = 0; round < 5; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    Sleep(40);
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  Shot shot;
  shot.width = rect.right - rect.left;
  shot.height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // This copies the screen and not the window, so anything that covers the window would be in the
  // shot.
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, rect.left, rect.top, SRCCOPY);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels.push_back(GetPixel(memory, x, y));
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

std::string Differences(const Shot& ours, const Shot& stock, int onlyFrame) {
  if (ours.width != stock.width || ours.height != stock.height)
    return "sizes differ";
  std::string found;
  int count = 0;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      // With onlyFrame 2 and a width of 100, columns 0, 1, 98 and 99 belong to the frame, and rows
      // likewise. With 0 every pixel is compared.
      const bool frame = x < onlyFrame || y < onlyFrame || x >= ours.width - onlyFrame ||
                         y >= ours.height - onlyFrame;
      if ((onlyFrame && !frame) || ours.At(x, y) == stock.At(x, y))
        continue;
      // Only the first six differences are spelled out, but the count goes on. The colours are
      // COLORREF values, so the digits read blue, green, red.
      if (++count <= 6) {
        char line[64];
        std::snprintf(line, sizeof(line), "%d,%d: %06lx/%06lx; ", x, y,
                      static_cast<unsigned long>(ours.At(x, y)),
                      static_cast<unsigned long>(stock.At(x, y)));
        found += line;
      }
    }
  }
  return count ? std::to_string(count) + " pixels differ: " + found : std::string();
}

HWND StockFieldBelow(const Script& script) {
  HWND field = script.field();
  RECT rect{};
  GetWindowRect(field, &rect);
  MapWindowPoints(nullptr, script.dialog(), reinterpret_cast<POINT*>(&rect), 2);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  RECT outer{};
  GetWindowRect(script.dialog(), &outer);
  // Makes room for the second field and keeps the dialog above other windows for the screen
  // copies. For a field 20 high the dialog grows by 40, and the stock field starts 30 above the
  // new client bottom, leaving 10 below it.
  SetWindowPos(script.dialog(), HWND_TOPMOST, 0, 0, outer.right - outer.left,
               outer.bottom - outer.top + 2 * height, SWP_NOMOVE);
  RECT client{};
  GetClientRect(script.dialog(), &client);
  HWND stock = nullptr;
  // A window belongs to the thread that creates it, so the field is made on the dialog's thread,
  // whose modal loop then serves its messages.
  OnWindowThread(script.dialog(), [&] {
    stock = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect.left,
                            client.bottom - height - height / 2, width, height, script.dialog(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  });
  SendMessageW(stock, WM_SETFONT, static_cast<WPARAM>(SendMessageW(field, WM_GETFONT, 0, 0)), TRUE);
  SetForegroundWindow(script.dialog());
  return stock;
}

void DestroyStockField(HWND stock) {
  // DestroyWindow works only on the thread that created the window.
  OnWindowThread(stock, [stock] { DestroyWindow(stock); });
}

LookDifferences LookBesideTheStockField(const Script& script, HWND stock, bool enabled) {
  HWND field = script.field();
  LookDifferences differences;
  const DWORD ui = GetWindowThreadProcessId(script.dialog(), nullptr);
  // SetFocus and GetFocus reach another thread's windows only while the input queues are attached.
  AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
  // With the focus on the button neither field shows a caret, so whole pictures can be compared.
  SetFocus(script.button());
  const bool buttonFocused = GetFocus() == script.button();
  AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
  if (!buttonFocused)
    differences.whole = "the button did not take the focus";
  RedrawWindow(script.dialog(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const Shot ours = ShotOf(field);
  const Shot theirs = ShotOf(stock);
  // Appended, so that a focus failure noted above is kept.
  differences.whole += Differences(ours, theirs);
  differences.frame = Differences(ours, theirs, 2);
  // A disabled field cannot take the focus; focusedFrame then stays empty, which reads as no
  // difference.
  if (enabled) {
    AttachThreadInput(GetCurrentThreadId(), ui, TRUE);
    SetFocus(field);
    const Shot oursFocused = ShotOf(field);
    SetFocus(stock);
    const Shot theirsFocused = ShotOf(stock);
    SetFocus(script.button());
    AttachThreadInput(GetCurrentThreadId(), ui, FALSE);
    // Only the two-pixel ring is compared, because the caret may be on in one shot and off in the
    // other.
    differences.focusedFrame = Differences(oursFocused, theirsFocused, 2);
  }
  return differences;
}
