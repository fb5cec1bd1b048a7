// Centring that keeps whole windows, frames included, inside the screen's work area.
#include "placement.h"

#include "../dialogtemplate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fw {

namespace {
Rect ToRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}
} // namespace

void PlaceCentred(QWidget* window, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const Rect workArea = ToRect(screen->availableGeometry());
  // Before the window is first shown its frame is unknown and the size is all there is.
  const QSize outer = window->frameGeometry().size().expandedTo(window->size());
  const Rect over = owner ? ToRect(owner->frameGeometry()) : workArea;
  const Rect placed = CenterWindow(over, workArea, outer.width(), outer.height());
  if (window->pos() != QPoint(placed.x, placed.y))
    window->move(placed.x, placed.y);
}

} // namespace fw
