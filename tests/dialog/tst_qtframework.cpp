// Tests of the framework's own behaviour on the Qt back end, whatever the program: a handler's
// exception, a template that is missing, a text too tall for a plain box and the view that
// scrolls it.
#include "afxmsgbox.h"
#include "cdialog.h"
#include "ctallyapp.h"
#include "dialogdriver.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/lineview.h"
#include "qt/messageboxwindow.h"
#include "resource.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <functional>
#include <stdexcept>
#include <string>

class TestQtFramework : public QObject {
  Q_OBJECT

private slots:
  void handlerExceptionIsShown();
  void missingTemplate();
  void tallTextScrolls_data();
  void tallTextScrolls();
  void linesDrawnInSight_data();
  void linesDrawnInSight();
  void scrollKeys_data();
  void scrollKeys();
  void wheelAndScrollBar();
  void focusShown();
  void closingKeys_data();
  void closingKeys();
  void copyTakesWholeText();
  void linesReadByOffset();
};

namespace {

constexpr int kLongLines = 100000;

// "Zeile 1" to "Zeile n", one to a line.
std::string NumberedLines(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line)
    text += "Zeile " + std::to_string(line) + "\n";
  return text;
}

// Shows a text too tall for a plain box, by default the numbered lines, and calls inspect with
// its line view.
void WithLongBox(const std::function<void(fw::MessageBoxWindow*, fw::LineView*)>& inspect,
                 const std::string& text = NumberedLines(kLongLines)) {
  bool seen = false;
  CloseNextBox([&] { AfxMessageBox(text); },
               [&](fw::MessageBoxWindow* box) {
                 QVERIFY(box->lineView());
                 seen = true;
                 inspect(box, box->lineView());
               });
  QVERIFY(seen);
}

// The first line a view shows once it reaches the end: the last page is whole lines.
std::size_t LastTop(const fw::LineView* view) {
  return static_cast<std::size_t>(kLongLines - view->linesInSight());
}

} // namespace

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
                 if (fw::LineView* view = box->lineView())
                   cutLine = view->viewport()->height() % view->lineHeight();
               });
  QCOMPARE(listed, scrolls);
  QVERIFY(fits);
  QCOMPARE(cutLine, 0);
}

void TestQtFramework::linesDrawnInSight_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<int>("top");
  QTest::newRow("lightAtTop") << false << 0;
  QTest::newRow("lightInTheMiddle") << false << 54321;
  QTest::newRow("darkInTheMiddle") << true << 54321;
  QTest::newRow("darkAtTheEnd") << true << -1;
}

void TestQtFramework::linesDrawnInSight() {
  // What the view shows is compared, pixel for pixel and at the screen's own pixel ratio, with
  // the lines that belong there drawn in the palette's colours by the test itself.
  QFETCH(bool, dark);
  QFETCH(int, top);
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    if (dark) {
      QPalette palette = view->palette();
      palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x28));
      palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xE0));
      view->setPalette(palette);
    }
    view->scrollToLine(top < 0 ? kLongLines : static_cast<std::size_t>(top));
    const std::size_t first = top < 0 ? LastTop(view) : static_cast<std::size_t>(top);
    QCOMPARE(view->topLine(), first);
    const QImage shown = view->viewport()->grab().toImage();

    QImage expected(shown.size(), shown.format());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.fill(view->palette().color(QPalette::Base));
    QPainter painter(&expected);
    painter.setFont(view->font());
    painter.setPen(view->palette().color(QPalette::Text));
    const int height = view->lineHeight();
    for (int row = 0; row * height < view->viewport()->height(); ++row)
      painter.drawText(view->textLeft(), row * height + view->fontMetrics().ascent(),
                       QStringLiteral("Zeile %1").arg(first + static_cast<std::size_t>(row) + 1));
    painter.end();
    QCOMPARE(shown.devicePixelRatio(), qApp->devicePixelRatio());
    QVERIFY(shown == expected);
    QVERIFY(shown.pixelColor(shown.width() - 1, 0) == view->palette().color(QPalette::Base));
  });
}

void TestQtFramework::scrollKeys_data() {
  // The first line in sight before the key, and where it goes: by lines, and by pages of the
  // lines in sight; a move past either end stops there.
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("lines");
  QTest::addColumn<int>("pages");
  const int none = Qt::NoModifier;
  const int control = Qt::ControlModifier;
  const int far = kLongLines;
  QTest::newRow("down") << 10 << int(Qt::Key_Down) << none << 1 << 0;
  QTest::newRow("up") << 10 << int(Qt::Key_Up) << none << -1 << 0;
  QTest::newRow("upAtTop") << 0 << int(Qt::Key_Up) << none << -1 << 0;
  QTest::newRow("pageDown") << 10 << int(Qt::Key_PageDown) << none << 0 << 1;
  QTest::newRow("pageUp") << 5000 << int(Qt::Key_PageUp) << none << 0 << -1;
  QTest::newRow("pageUpNearTop") << 3 << int(Qt::Key_PageUp) << none << 0 << -1;
  QTest::newRow("pageDownAtEnd") << far << int(Qt::Key_PageDown) << none << 0 << 1;
  QTest::newRow("home") << 5000 << int(Qt::Key_Home) << none << -far << 0;
  QTest::newRow("end") << 10 << int(Qt::Key_End) << none << far << 0;
  QTest::newRow("controlHome") << 5000 << int(Qt::Key_Home) << control << -far << 0;
  QTest::newRow("controlEnd") << 10 << int(Qt::Key_End) << control << far << 0;
}

void TestQtFramework::scrollKeys() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, lines);
  QFETCH(int, pages);
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    view->setFocus();
    view->scrollToLine(static_cast<std::size_t>(from));
    const long long sight = view->linesInSight();
    QVERIFY(sight > 1);
    const long long start = static_cast<long long>(view->topLine());
    const long long expected = std::clamp<long long>(start + lines + pages * sight, 0,
                                                     static_cast<long long>(LastTop(view)));
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(static_cast<long long>(view->topLine()), expected);
    // However it got there, the last line of the text is shown whole at the bottom.
    if (expected == static_cast<long long>(LastTop(view))) {
      const QRect last = view->lineRect(kLongLines - 1);
      QVERIFY(view->viewport()->rect().contains(last.intersected(QRect(0, 0, 1, INT_MAX))));
      QCOMPARE(last.bottom(), view->viewport()->rect().bottom());
      QCOMPARE(view->lineAt(QPoint(1, view->viewport()->height() - 1)),
               std::size_t{kLongLines - 1});
    }
  });
}

void TestQtFramework::wheelAndScrollBar() {
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    view->scrollToLine(100);
    const QPoint inside = view->viewport()->rect().center();
    QWheelEvent down(inside, view->viewport()->mapToGlobal(inside), QPoint(),
                     QPoint(0, -2 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    QCOMPARE(view->topLine(), std::size_t(100 + 2 * QApplication::wheelScrollLines()));
    view->verticalScrollBar()->setValue(777);
    QCOMPARE(view->topLine(), std::size_t{777});
    QCOMPARE(view->lineAt(QPoint(1, view->lineHeight() / 2)), std::size_t{777});
    QCOMPARE(view->verticalScrollBar()->maximum(), static_cast<int>(LastTop(view)));
    QVERIFY(view->verticalScrollBar()->isVisible());
  });
}

void TestQtFramework::focusShown() {
  // Tab takes the keyboard from OK into the lines, which show it, and back.
  WithLongBox([&](fw::MessageBoxWindow* box, fw::LineView* view) {
    const QImage unfocused = view->viewport()->grab().toImage();
    QTest::keyClick(box->okButton(), Qt::Key_Tab);
    QVERIFY(QTest::qWaitFor([&] { return view->hasFocus(); }, kWaitMilliseconds));
    QVERIFY(view->viewport()->grab().toImage() != unfocused);
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(QTest::qWaitFor([&] { return box->okButton()->hasFocus(); }, kWaitMilliseconds));
    QVERIFY(view->viewport()->grab().toImage() == unfocused);
  });
}

void TestQtFramework::closingKeys_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("enter") << int(Qt::Key_Return);
  QTest::newRow("space") << int(Qt::Key_Space);
  QTest::newRow("escape") << int(Qt::Key_Escape);
}

void TestQtFramework::closingKeys() {
  // The box opens with the focus on OK, not in its lines, and closes on the keys of a button.
  QFETCH(int, key);
  WithLongBox([&](fw::MessageBoxWindow* box, fw::LineView*) {
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->okButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(QTest::qWaitFor([&] { return !box->isVisible(); }, kWaitMilliseconds));
  });
}

void TestQtFramework::copyTakesWholeText() {
  // Whatever line is in sight, all of the text is copied, characters beyond ASCII included.
  std::string text;
  for (int line = 1; line <= 5000; ++line)
    text += "Zeile " + std::to_string(line) + (line % 7 ? " \xE4\x80\n" : " ok\n");
  WithLongBox(
      [&](fw::MessageBoxWindow* box, fw::LineView* view) {
        QGuiApplication::clipboard()->clear();
        view->setFocus();
        view->scrollToLine(500);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QString expected;
        for (int line = 1; line <= 5000; ++line)
          expected += QStringLiteral("Zeile %1 %2\n")
                          .arg(line)
                          .arg(line % 7 ? QStringLiteral("ä€") : QStringLiteral("ok"));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
                 expected.toUtf8());
        QVERIFY(box->isVisible());
      },
      text);
}

void TestQtFramework::linesReadByOffset() {
  // A screen reader walks the lines by offset and finds the caret at the first line in sight.
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(view);
    QVERIFY(access);
    QCOMPARE(access->role(), QAccessible::EditableText);
    QVERIFY(access->state().readOnly);
    QAccessibleTextInterface* text = access->textInterface();
    QVERIFY(text);
    const std::string whole = NumberedLines(kLongLines);
    QCOMPARE(text->characterCount(), static_cast<int>(whole.size()));
    int start = -1;
    int end = -1;
    int offset = 0;
    for (int line = 1; line <= kLongLines; ++line) {
      const QString read = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
      if (read != QStringLiteral("Zeile %1\n").arg(line) || start != offset)
        QFAIL(qPrintable(
            QStringLiteral("line %1 read as %2 from %3").arg(line).arg(read).arg(start)));
      offset = end;
    }
    QCOMPARE(offset, static_cast<int>(whole.size()));
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Zeile 2\n"));
    QCOMPARE(text->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("Zeile %1\n").arg(kLongLines));
    QCOMPARE(text->textAtOffset(14, QAccessible::WordBoundary, &start, &end), QStringLiteral("2"));
    view->scrollToLine(41);
    QCOMPARE(text->cursorPosition(), static_cast<int>(whole.find("Zeile 42\n")));
    // Moving the caret far away brings its line into sight.
    const int far = static_cast<int>(whole.find("Zeile 90001\n"));
    text->setCursorPosition(far + 3);
    QCOMPARE(view->topLine(), std::size_t{90000});
    const QRect character = text->characterRect(far);
    QCOMPARE(text->offsetAtPoint(character.center()), far);
  });
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestQtFramework test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_qtframework.moc"
