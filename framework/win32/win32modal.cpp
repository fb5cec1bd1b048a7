// A loop of our own, rather than the system's, so that keys can be looked at before the
// dialog manager turns them into commands.
#include "win32modal.h"

#include "../dialogtemplate.h"

namespace fw {

void RunModalLoop(HWND window, HWND owner, const bool& ended,
                  const std::function<bool(const MSG&)>& preTranslate) {
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled)
    EnableWindow(owner, FALSE);
  MSG message;
  while (!ended) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is quitting: leave the loop and let the outer one see the quit too.
      if (got == 0)
        PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (preTranslate && preTranslate(message))
      continue;
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (ownerWasEnabled) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
}

void PlaceCentred(HWND window, HWND owner) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame{};
  GetWindowRect(window, &frame);
  const Rect workArea{area.left, area.top, area.right - area.left, area.bottom - area.top};
  Rect over = workArea;
  RECT ownerFrame{};
  if (owner && GetWindowRect(owner, &ownerFrame))
    over = {ownerFrame.left, ownerFrame.top, ownerFrame.right - ownerFrame.left,
            ownerFrame.bottom - ownerFrame.top};
  const Rect placed =
      CenterWindow(over, workArea, frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(window, nullptr, placed.x, placed.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace fw
