// The modal loop that the Windows back end's dialogs and boxes run in.
#pragma once

#include "win32api.h"

#include <functional>

namespace fw {

// Runs messages for window until ended is set, with owner disabled meanwhile. preTranslate may
// take a message before the dialog manager sees it (F1, Ctrl+C) and returns true if it did.
void RunModalLoop(HWND window, HWND owner, const bool& ended,
                  const std::function<bool(const MSG&)>& preTranslate);

} // namespace fw
