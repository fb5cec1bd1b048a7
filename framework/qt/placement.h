// Where the back end's windows appear: centred over their owner or in the work area.
#pragma once

class QWidget;

namespace fw {

// Moves window so that it is centred over owner, or in the work area without one, and stays
// inside the work area.
void PlaceCentred(QWidget* window, QWidget* owner);

} // namespace fw
