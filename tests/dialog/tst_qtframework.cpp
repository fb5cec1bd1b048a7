// Tests of the framework's own behaviour on the Qt back end, whatever the program: a handler's
// exception, a template that is missing, a text too tall for a plain box.
#include "afxmsgbox.h"
#include "cdialog.h"
#include "ctallyapp.h"
#include "dialogdriver.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/messageboxwindow.h"
#include "resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include <stdexcept>
#include <string>

class TestQtFramework : public QObject {
  Q_OBJECT

private slots:
  void handlerExceptionIsShown();
  void missingTemplate();
  void tallTextScrolls_data();
  void tallTextScrolls();
};

// A dialog whose command fails with an exception of its own.
class FailingDialog : public CDialog {
public:
  FailingDialog() : CDialog(IDD_TALLY_DIALOG) {}

protected:
  void OnOK() override { throw std::runtime_error("Die Z\xE4hlung ist gescheitert."); }
};

void TestQtFramework::handlerExceptionIsShown() {
  FailingDialog dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    const SeenBox box =
        CloseNextBox([&] { QTest::keyClick(window->Control(IDC_ORDER), Qt::Key_Return); });
    QCOMPARE(box.text, QStringLiteral("Die Zählung ist gescheitert."));
    QCOMPARE(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    QVERIFY(box.onTop);
    QVERIFY(window->isVisible());
  });
}

void TestQtFramework::missingTemplate() {
  CDialog dialog(4711);
  INT_PTR result = 0;
  const SeenBox box = CloseNextBox([&] { result = dialog.DoModal(); });
  QCOMPARE(result, INT_PTR(-1));
  QCOMPARE(box.text, QStringLiteral("Das Dialogfeld konnte nicht erstellt werden."));
  QCOMPARE(box.type & MB_ICONMASK, MB_ICONHAND);
}

void TestQtFramework::tallTextScrolls_data() {
  QTest::addColumn<int>("extraLines");
  QTest::addColumn<bool>("scrolls");
  QTest::newRow("fewLines") << -1 << false;
  QTest::newRow("justTallerThanWorkArea") << 1 << true;
}

void TestQtFramework::tallTextScrolls() {
  // extraLines -1 stands for a text of five lines; otherwise the text is that many lines taller
  // than the whole work area.
  QFETCH(int, extraLines);
  QFETCH(bool, scrolls);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const int lines =
      extraLines < 0
          ? 5
          : available.height() / QFontMetrics(QApplication::font()).lineSpacing() + extraLines;
  std::string text;
  for (int line = 1; line <= lines; ++line)
    text += "Zeile " + std::to_string(line) + "\n";
  bool listed = false;
  bool fits = false;
  int cutLine = 0;
  CloseNextBox([&] { AfxMessageBox(text); },
               [&](fw::MessageBoxWindow* box) {
                 listed = box->lineView() != nullptr;
                 fits = available.contains(box->frameGeometry());
                 // The list shows whole lines: nothing is left over below the last in sight.
                 if (QAbstractItemView* view = box->lineView())
                   cutLine = view->viewport()->height() % view->sizeHintForRow(0);
               });
  QCOMPARE(listed, scrolls);
  QVERIFY(fits);
  QCOMPARE(cutLine, 0);
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestQtFramework test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_qtframework.moc"
