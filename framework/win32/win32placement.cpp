// Centring through the common part's rule, with the rectangles the system reports.
#include "win32placement.h"

#include "../dialogtemplate.h"

namespace fw {

// The frame is measured here, so the window must already have its final size; ShowScrollingBox
// calls FitToWorkArea first.
void PlaceCentred(HWND window, HWND owner) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame{};
  GetWindowRect(window, &frame);
  // RECT holds edges, Rect a corner and a size: top 40 and bottom 1080 give height 1040.
  const Rect workArea{area.left, area.top, area.right - area.left, area.bottom - area.top};
  // Stays in force without an owner, or when the owner's rectangle cannot be read.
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
