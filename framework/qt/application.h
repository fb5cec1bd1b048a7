// Application: the program's Qt application, which keeps count of the key events that Qt's
// accessibility bridge holds back, so that a window gets them before it goes.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>

#include <vector>

class QEventLoop;

namespace fw {

// While a screen reader listens, Qt's accessibility bridge takes each key event from the window
// system as it arrives, asks the screen reader's key listeners over D-Bus whether they want it,
// and posts a copy to the window when the answer comes, or the call's time-out of a tenth of a
// second. It frees a copy only on the way to a window that still exists: one whose window went
// in the meantime, or one still waiting when the application ends, is never freed. The usual
// such key is one let go just as a window ends its modal run (the release of the Esc that ends
// the program), so a modal run lets the bridge hand back what it holds before its window goes.
class Application : public QApplication {
public:
  Application(int& argc, char** argv);
  ~Application() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // Handles the events that bring back the key events held, none of the user's input among
  // them, until none is held; does nothing when none is held or the Qt application is not one
  // of these.
  static void LetHeldKeysThrough();

  // How long after it was taken a key event counts as held: far longer than the bridge waits
  // for an answer. A listener may keep a key for itself, and then nothing comes back for it;
  // this is the longest such a key can keep a window from going.
  static constexpr int kHeldKeyMs = 1000;

private:
  // The key event being delivered, and whether it got past the application-wide filters.
  struct Delivery {
    QObject* receiver;
    QEvent* event;
    bool passedFilters;
  };

  // The application's first event filter, which the filters installed after it (the bridge's
  // among them) run before: an event it sees was let through by all of them.
  class PassedFilters : public QObject {
  public:
    explicit PassedFilters(Application& application) : m_application(application) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Application& m_application;
  };

  // A key event taken by a filter: what its copy is recognised by when it comes back.
  struct Held {
    QEvent::Type type;
    int key;
    quint32 scanCode;
    QDeadlineTimer until;
  };

  void Take(const QEvent* event);
  void GiveBack(const QEvent* event);
  void ForgetLost();

  PassedFilters m_passedFilters{*this};
  Delivery* m_delivery = nullptr;
  std::vector<Held> m_held;
  QEventLoop* m_waitForKeys = nullptr;
};

} // namespace fw
