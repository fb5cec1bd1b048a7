// The Windows back end's box for a text taller than the work area: a list that draws only the
// lines in sight, and OK.
#pragma once

#include "../platform.h"
#include "win32linesaccessible.h"

#include <cstddef>
#include <string>

namespace fw {

// A box of the back end while it is up, for the boxes that open over it.
class Win32BoxWindow : public WindowPeer {
public:
  explicit Win32BoxWindow(HWND window) : m_window(window) {}
  HWND window() const { return m_window; }

private:
  HWND m_window;
};

// Shows lines with the icon and modality of a message box type until OK closes it.
void ShowScrollingBox(HWND owner, BoxLines lines, const std::u16string& caption, UINT type);

// True when a text of lineCount lines fits the work area in a plain message box.
bool FitsMessageBox(std::size_t lineCount);

} // namespace fw
