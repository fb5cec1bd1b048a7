// A loop of our own, rather than the system's, so that keys can be looked at before the
// dialog manager turns them into commands.
#include "win32modal.h"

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

} // namespace fw
