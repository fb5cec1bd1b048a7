// Timers that fire inside the nested event loops of DoModal and of message boxes.
#include "dialogdriver.h"

#include "cdialog.h"
#include "qt/dialogwindow.h"
#include "qt/messageboxwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kGraceMilliseconds = 1000;

// Fails the running Qt test; outside one (the benchmark) it only warns.
void Fail(const QString& what) {
  if (QTest::currentTestFunction())
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
  else
    qWarning("%s", qPrintable(what));
}

} // namespace

INT_PTR RunDialog(CDialog& dialog, const std::function<void(fw::DialogWindow*)>& body) {
  bool started = false;
  // A timer of this call's own, so that it cannot fire after the call when DoModal returns early.
  QTimer start;
  start.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout, [&] {
    started = true;
    auto* window = dynamic_cast<fw::DialogWindow*>(fw::PeerOf(dialog));
    bool exposed = window && QTest::qWaitForWindowExposed(window, kWaitMilliseconds);
    if (exposed) {
      // A compositor hands the keyboard to a new window a little after showing it; keys and
      // shortcuts reach only the active window. Then let the window settle where it goes once
      // its frame is known.
      (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                            kWaitMilliseconds);
      QCoreApplication::processEvents();
      body(window);
    } else {
      // Without windows no later test can show anything either: stop the whole run here
      // rather than let every test wait in turn.
      qFatal("the dialog did not appear on screen within %d ms", kWaitMilliseconds);
    }
    if (fw::PeerOf(dialog) && (!exposed || window->isVisible()))
      dialog.EndDialog(-2);
  });
  start.start(0);
  const INT_PTR result = dialog.DoModal();
  if (!started)
    Fail(QStringLiteral("the dialog's run ended with %1 before its window was up").arg(result));
  return result;
}

QList<SeenBox> CloseBoxes(const std::function<void()>& trigger, int count,
                          const std::function<void(fw::MessageBoxWindow*)>& inspect) {
  QList<SeenBox> boxes;
  fw::MessageBoxWindow* last = nullptr;
  const QDeadlineTimer deadline(kWaitMilliseconds);
  bool late = false;
  bool inTrigger = false;
  QElapsedTimer shownFor;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<fw::MessageBoxWindow*>(modal);
    if (!box || box == last || !box->isVisible()) {
      if (deadline.hasExpired() && !late) {
        // Whatever holds trigger in its loop now is not a box we wait for: close it.
        late = true;
        poll.stop();
        if (inTrigger && modal && modal != last)
          modal->close();
      }
      return;
    }
    // A compositor hands the keyboard to the box a little after showing it; until then keys
    // would go nowhere. A window system that never says so gets a short grace.
    if (QApplication::activeWindow() != box) {
      if (!shownFor.isValid())
        shownFor.start();
      if (!shownFor.hasExpired(kGraceMilliseconds))
        return;
    }
    shownFor.invalidate();
    last = box;
    // Looked at first, so that a benchmark's clock stops before the text is converted here.
    if (inspect)
      inspect(box);
    SeenBox seen;
    seen.seen = true;
    // What the box shows: its label, or the whole text of a tall box's lines.
    seen.text = box->textLabel() ? box->textLabel()->text() : box->text();
    seen.caption = box->windowTitle();
    seen.type = box->type();
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.appModal = box->windowModality() == Qt::ApplicationModal;
    boxes << seen;
    if (boxes.size() == count)
      poll.stop();
    box->okButton()->click();
  });
  poll.start();
  inTrigger = true;
  trigger();
  inTrigger = false;
  // Boxes open inside trigger; one still missing when it has returned gets a short grace only.
  if (boxes.size() < count && !late)
    (void)QTest::qWaitFor([&] { return boxes.size() == count; }, kGraceMilliseconds);
  poll.stop();
  if (boxes.size() < count)
    Fail(QStringLiteral("%1 of %2 message boxes appeared").arg(boxes.size()).arg(count));
  return boxes;
}

SeenBox CloseNextBox(const std::function<void()>& trigger,
                     const std::function<void(fw::MessageBoxWindow*)>& inspect) {
  const QList<SeenBox> boxes = CloseBoxes(trigger, 1, inspect);
  return boxes.isEmpty() ? SeenBox() : boxes.first();
}
