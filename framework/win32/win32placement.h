// Where the Windows back end's dialogs and boxes go on the screen.
#pragma once

#include "win32api.h"

namespace fw {

// Centres window over owner, or in the work area without one, keeping it inside the work area.
void PlaceCentred(HWND window, HWND owner);

} // namespace fw
