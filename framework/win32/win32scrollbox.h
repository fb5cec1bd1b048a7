// The Windows back end's box for a text taller than the work area: a list that draws only the
// lines in sight, and OK.
#pragma once

#include "win32linesaccessible.h"

#include <cstddef>
#include <string>

namespace fw {

// Shows lines with the icon and modality of a message box type until OK closes it.
void ShowScrollingBox(HWND owner, BoxLines lines, const std::u16string& caption, UINT type);

// True when a text of lineCount lines fits the work area in a plain message box.
bool FitsMessageBox(std::size_t lineCount);

} // namespace fw
