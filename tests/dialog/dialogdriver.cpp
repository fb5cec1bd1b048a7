// Timers that fire inside the nested event loops of DoModal and of message boxes.
#include "dialogdriver.h"

#include "cdialog.h"
#include "qt/dialogwindow.h"
#include "qt/messageboxwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

INT_PTR RunDialog(CDialog& dialog, const std::function<void(fw::DialogWindow*)>& body) {
  QTimer::singleShot(0, [&dialog, &body] {
    auto* window = dynamic_cast<fw::DialogWindow*>(dialog.GetPeer());
    if (window && QTest::qWaitForWindowExposed(window)) {
      // Let the window settle where it goes once its frame is known.
      QCoreApplication::processEvents();
      body(window);
    }
    if (dialog.GetPeer() && window && window->isVisible())
      dialog.EndDialog(-2);
  });
  return dialog.DoModal();
}

QList<SeenBox> CloseBoxes(const std::function<void()>& trigger, int count,
                          const std::function<void(fw::MessageBoxWindow*)>& inspect) {
  QList<SeenBox> boxes;
  fw::MessageBoxWindow* last = nullptr;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<fw::MessageBoxWindow*>(QApplication::activeModalWidget());
    if (!box || box == last || !box->isVisible())
      return;
    last = box;
    SeenBox seen;
    seen.seen = true;
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.type = box->type();
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.appModal = box->windowModality() == Qt::ApplicationModal;
    boxes << seen;
    if (boxes.size() == count)
      poll.stop();
    if (inspect)
      inspect(box);
    box->okButton()->click();
  });
  poll.start();
  trigger();
  // Boxes that are late show as missing in the caller's checks.
  (void)QTest::qWaitFor([&] { return boxes.size() == count; }, 10000);
  poll.stop();
  return boxes;
}

SeenBox CloseNextBox(const std::function<void()>& trigger,
                     const std::function<void(fw::MessageBoxWindow*)>& inspect) {
  const QList<SeenBox> boxes = CloseBoxes(trigger, 1, inspect);
  return boxes.isEmpty() ? SeenBox() : boxes.first();
}
