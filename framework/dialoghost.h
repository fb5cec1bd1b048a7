// DialogHost: what a window-system back end reports to the dialog that it draws.
#pragma once

#include "fwtypes.h"

namespace fw {

// What a back end reports to the dialog that it draws.
class DialogHost {
public:
  // The controls exist; true if the focus should go to the first tab stop.
  virtual bool ControlsCreated() = 0;
  // A command from a control, a key or the close box. Nothing that it throws reaches the caller.
  virtual void Command(UINT id) = 0;

protected:
  ~DialogHost() = default;
};

// The command that F1 gives in a dialog: the help command with Shift, Ctrl and Alt released,
// none (0) with any of them down. A back end swallows F1 either way.
UINT CommandOfF1(bool shift, bool control, bool alt);

} // namespace fw
