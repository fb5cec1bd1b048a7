// The Windows back end's box for a text taller than the work area: a list that draws only the
// lines in sight, and OK.
#pragma once

#include "../textlines.h"
#include "win32api.h"

#include <cstddef>
#include <string>

namespace fw {

// Shows the lines of a UTF-16 text with the icon and modality of a message box type until OK
// closes it.
void ShowScrollingBox(HWND owner, TextLines<char16_t> lines, const std::u16string& caption,
                      UINT type);

// True when a text of lineCount lines fits the work area in a plain message box.
bool FitsMessageBox(std::size_t lineCount);

} // namespace fw
