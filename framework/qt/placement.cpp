// Centring that keeps whole windows, frames included, inside the screen's work area.
#include "placement.h"

#include "../dialogtemplate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fw {

namespace {
Rect ToRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}
} // namespace

bool SizedByWindowSystem() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Placement::Placement(QWidget* window, QWidget* owner)
    : QObject(window), m_window(window), m_owner(owner) {
  window->installEventFilter(this);
}

void Placement::Place() {
  QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const Rect workArea = ToRect(screen->availableGeometry());
  // Before the window is first shown its frame is unknown and the size is all there is.
  const QSize outer = m_window->frameGeometry().size().expandedTo(m_window->size());
  const Rect over = m_owner ? ToRect(m_owner->frameGeometry()) : workArea;
  const Rect placed = CenterWindow(over, workArea, outer.width(), outer.height());
  m_placedFor = outer;
  if (m_window->pos() != QPoint(placed.x, placed.y))
    m_window->move(placed.x, placed.y);
}

bool Placement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window) {
    if (event->type() == QEvent::Show)
      Place();
    else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
             m_window->isVisible() && m_window->frameGeometry().size() != m_placedFor)
      Place();
  }
  return QObject::eventFilter(watched, event);
}

} // namespace fw
