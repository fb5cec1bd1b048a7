// The Windows back end's box for a text taller than the work area: a list that draws only the
// lines in sight, and OK.
#pragma once

#include "win32api.h"

#include <string>

namespace fw {

// Shows text (UTF-16) with the icon and modality of a message box type until OK closes it.
void ShowScrollingBox(HWND owner, const std::u16string& text, const std::u16string& caption,
                      UINT type);

// True when text with its lines fits the work area in a plain message box.
bool FitsMessageBox(const std::u16string& text);

} // namespace fw
