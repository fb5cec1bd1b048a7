// Placement: keeps a window centred over its owner, or in the work area, until it is shown
// with its real frame.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace fw {

// Whether the window system, not the program, has the last word on a window's size: on
// Wayland a maximised window must take the size the compositor configures, or the compositor
// ends the connection. A window of fixed size there has a least size instead and keeps its
// content centred in whatever it is given.
bool SizedByWindowSystem();

class Placement : public QObject {
  Q_OBJECT

public:
  // Watches window, which owns the placement; owner may be nullptr.
  Placement(QWidget* window, QWidget* owner);

  // Moves the window to its place for the outer size it has now.
  void Place();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* m_window;
  QPointer<QWidget> m_owner;
  // The outer size the window was placed for; the window manager adds the frame only after
  // the window is mapped, and then the window is placed again. A move by the user keeps that
  // size and so keeps its place.
  QSize m_placedFor;
};

} // namespace fw
