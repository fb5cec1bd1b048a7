// The program's Qt application: the key events that application-wide filters hold back.
#include "application.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace fw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Before any other, so that every filter installed later runs before it: the accessibility
  // bridge's is installed once the bridge has connected, after the start-up.
  installEventFilter(&m_passedFilters);
}

Application::~Application() {
  removeEventFilter(&m_passedFilters);
}

bool Application::PassedFilters::eventFilter(QObject* watched, QEvent* event) {
  Delivery* const delivery = m_application.m_delivery;
  if (delivery && delivery->receiver == watched && delivery->event == event)
    delivery->passedFilters = true;
  return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return QApplication::notify(receiver, event);
  // A window hands a key on to its focus widget inside this delivery, as a delivery of its own.
  Delivery delivery{receiver, event, false};
  Delivery* const outer = std::exchange(m_delivery, &delivery);
  const bool result = QApplication::notify(receiver, event);
  m_delivery = outer;
  // The bridge takes only what comes from the window system, and hands back a copy, posted.
  if (event->spontaneous()) {
    if (!delivery.passedFilters)
      Take(event);
  } else if (!outer) {
    GiveBack(event);
  }
  return result;
}

void Application::Take(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  ForgetLost();
  m_held.push_back({event->type(), key->key(), key->nativeScanCode(),
                    QDeadlineTimer(kHeldKeyMs, Qt::PreciseTimer)});
}

void Application::GiveBack(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  const auto found = std::find_if(m_held.begin(), m_held.end(), [&](const Held& held) {
    return held.type == event->type() && held.key == key->key() &&
           held.scanCode == key->nativeScanCode();
  });
  if (found == m_held.end())
    return;
  m_held.erase(found);
  if (m_held.empty() && m_waitForKeys)
    m_waitForKeys->quit();
}

void Application::ForgetLost() {
  m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                              [](const Held& held) { return held.until.hasExpired(); }),
               m_held.end());
}

void Application::LetHeldKeysThrough() {
  auto* const application = dynamic_cast<Application*>(QCoreApplication::instance());
  // A modal run that starts and ends while keys are let through leaves it to the outer wait.
  if (!application || application->m_waitForKeys)
    return;
  application->ForgetLost();
  if (application->m_held.empty())
    return;
  QEventLoop wait;
  // The newest key is the last to count as held.
  QTimer lost;
  lost.setSingleShot(true);
  lost.setTimerType(Qt::PreciseTimer);
  QObject::connect(&lost, &QTimer::timeout, &wait, &QEventLoop::quit);
  lost.start(static_cast<int>(application->m_held.back().until.remainingTime()));
  application->m_waitForKeys = &wait;
  // The answers come over D-Bus; what the user types meanwhile waits for the windows that stay.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  application->m_waitForKeys = nullptr;
  // Whatever has not come back by now never will.
  application->m_held.clear();
}

} // namespace fw
