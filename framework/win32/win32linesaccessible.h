// What screen readers see of the scrolling box's list: a list whose items are the text's lines.
#pragma once

#include "../boxlines.h"
#include "win32api.h"

#include <string>

namespace fw {

// Makes the owner-drawn list window, which has no strings of its own, answer the system's
// accessibility requests (WM_GETOBJECT) with an object whose children are the lines of lines,
// each named when it is asked for. lines and the list must outlive the answers; once the list
// is destroyed, objects that clients still hold report that they are gone.
void ExposeLines(HWND list, const BoxLines& lines, const std::u16string& name);

} // namespace fw
