// Drives a modal dialog and its message boxes from inside their own event loops.
#pragma once

#include "fwtypes.h"

#include <QList>
#include <QString>

#include <functional>

class CDialog;
class QWidget;

namespace fw {
class DialogWindow;
class MessageBoxWindow;
} // namespace fw

// What a message box showed before it was closed.
struct SeenBox {
  bool seen = false;
  QString text;
  QString caption;
  UINT type = 0;
  bool onTop = false;
  bool appModal = false;
};

// How long a helper waits for a window or a box before it fails the test.
inline constexpr int kWaitMilliseconds = 10000;

// Runs dialog modally, calls body once its window is shown, and ends the run with -2 if the
// body left it open. Returns what DoModal returned. A dialog that never shows ends the program
// with a message, since nothing after it could show either.
INT_PTR RunDialog(CDialog& dialog, const std::function<void(fw::DialogWindow*)>& body);

// Calls trigger and closes the count message boxes it opens one after another, letting inspect
// look at each before pressing OK. Fewer boxes fail the test; whatever modal window is still
// up then is closed, so that trigger returns.
QList<SeenBox> CloseBoxes(const std::function<void()>& trigger, int count,
                          const std::function<void(fw::MessageBoxWindow*)>& inspect = {});

// The same for a single box; seen is false if none came.
SeenBox CloseNextBox(const std::function<void()>& trigger,
                     const std::function<void(fw::MessageBoxWindow*)>& inspect = {});
