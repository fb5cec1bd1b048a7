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
#include <QAccessibleEvent>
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
  void linesReadAtTheirEnds_data();
  void linesReadAtTheirEnds();
  void characterHitAndPlace_data();
  void characterHitAndPlace();
  void lineJustOutsideTheView();
  void lastLineWholeInAnyFont_data();
  void lastLineWholeInAnyFont();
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

void TestQtFramework::linesReadAtTheirEnds_data() {
  // What a screen reader reads around an offset: the line, word or character at, before and
  // after it, at the first and last line of the text and at its end. Offsets are in the text
  // "Zeile 1\nZeile 2\n...", where line n starts at Start(n); -1 stands for the text's end.
  QTest::addColumn<int>("call"); // 0 at, 1 before, 2 after
  QTest::addColumn<int>("boundary");
  QTest::addColumn<int>("line");   // the offset's line, 0 for the text's end
  QTest::addColumn<int>("column"); // within it
  QTest::addColumn<QString>("read");
  QTest::addColumn<int>("fromLine"); // where the piece read starts: line and column
  QTest::addColumn<int>("fromColumn");
  const int at = 0;
  const int before = 1;
  const int after = 2;
  const int line = QAccessible::LineBoundary;
  const int word = QAccessible::WordBoundary;
  const int character = QAccessible::CharBoundary;
  const QString last = QStringLiteral("Zeile %1\n").arg(kLongLines);
  QTest::newRow("firstLineAtStart") << at << line << 1 << 0 << "Zeile 1\n" << 1 << 0;
  QTest::newRow("firstLineAtItsFeed") << at << line << 1 << 7 << "Zeile 1\n" << 1 << 0;
  QTest::newRow("nothingBeforeTheFirst") << before << line << 1 << 3 << "" << 1 << 0;
  QTest::newRow("secondAfterTheFirst") << after << line << 1 << 7 << "Zeile 2\n" << 2 << 0;
  QTest::newRow("firstBeforeTheSecond") << before << line << 2 << 0 << "Zeile 1\n" << 1 << 0;
  QTest::newRow("lastLine") << at << line << kLongLines << 6 << last << kLongLines << 0;
  QTest::newRow("nothingAfterTheLast") << after << line << kLongLines << 0 << "" << 0 << 0;
  QTest::newRow("lastBeforeTheEnd") << before << line << 0 << 0 << last << kLongLines << 0;
  QTest::newRow("nothingAtTheEnd") << at << line << 0 << 0 << "" << 0 << 0;
  QTest::newRow("firstWord") << at << word << 1 << 0 << "Zeile" << 1 << 0;
  QTest::newRow("wordAtItsLastLetter") << at << word << 1 << 4 << "Zeile" << 1 << 0;
  QTest::newRow("numberAfterTheWord") << after << word << 3 << 2 << " " << 3 << 5;
  QTest::newRow("lastNumber") << at << word << kLongLines << 11 << QString::number(kLongLines)
                              << kLongLines << 6;
  QTest::newRow("wordBeforeTheNumber") << before << word << 7 << 6 << " " << 7 << 5;
  QTest::newRow("firstCharacter") << at << character << 1 << 0 << "Z" << 1 << 0;
  QTest::newRow("lastFeed") << at << character << kLongLines << 12 << "\n" << kLongLines << 12;
  QTest::newRow("characterBeforeTheEnd") << before << character << 0 << 0 << "\n"
                                         << kLongLines << 12;
}

void TestQtFramework::linesReadAtTheirEnds() {
  QFETCH(int, call);
  QFETCH(int, boundary);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QString, read);
  QFETCH(int, fromLine);
  QFETCH(int, fromColumn);
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    QVERIFY(text);
    const auto offsetOf = [&](int row, int col) {
      return row == 0
                 ? static_cast<int>(view->lines().text().size())
                 : static_cast<int>(view->lines().start(static_cast<std::size_t>(row - 1))) + col;
    };
    const int offset = offsetOf(line, column);
    const auto type = QAccessible::TextBoundaryType(boundary);
    int start = -2;
    int end = -2;
    const QString got = call == 0   ? text->textAtOffset(offset, type, &start, &end)
                        : call == 1 ? text->textBeforeOffset(offset, type, &start, &end)
                                    : text->textAfterOffset(offset, type, &start, &end);
    QCOMPARE(got, read);
    if (!read.isEmpty()) {
      QCOMPARE(start, offsetOf(fromLine, fromColumn));
      QCOMPARE(end, start + static_cast<int>(read.size()));
    }
    QCOMPARE(text->text(start, end), got);
  });
}

void TestQtFramework::characterHitAndPlace_data() {
  // Where a screen reader or magnifier finds a character, and which character a point shows:
  // both halves of it, its neighbours, and the room left of the text, at the first and last
  // line in sight and the last line of the text. Lines here are long enough to scroll sideways.
  QTest::addColumn<int>("top");         // -1: scrolled to the end
  QTest::addColumn<int>("lineInSight"); // -1: the last one in sight
  QTest::addColumn<int>("column");      // -1: the line's last character
  QTest::addColumn<int>("sideways");    // pixels scrolled to the right
  QTest::newRow("firstLineFirstCharacter") << 0 << 0 << 0 << 0;
  QTest::newRow("firstLineLastCharacter") << 0 << 0 << -1 << 0;
  QTest::newRow("lastInSightMiddle") << 700 << -1 << 4 << 0;
  QTest::newRow("lastOfTheTextLastCharacter") << -1 << -1 << -1 << 0;
  QTest::newRow("scrolledSideways") << 300 << 2 << 8 << 13;
}

void TestQtFramework::characterHitAndPlace() {
  QFETCH(int, top);
  QFETCH(int, lineInSight);
  QFETCH(int, column);
  QFETCH(int, sideways);
  std::string report;
  for (int line = 1; line <= 3000; ++line)
    report += "Maus " + std::to_string(line) + " gewann " + std::to_string(line % 3) +
              "mal. \xC4W" + std::string(static_cast<std::size_t>(line % 5), 'i') +
              // One line wider than any screen, so that the view scrolls sideways.
              (line == 2000 ? std::string(3000, 'm') : std::string()) + "\n";
  WithLongBox(
      [&](fw::MessageBoxWindow*, fw::LineView* view) {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(view)->textInterface();
        QVERIFY(text);
        view->scrollToLine(top < 0 ? view->lines().size() : static_cast<std::size_t>(top));
        view->horizontalScrollBar()->setValue(sideways);
        QCOMPARE(view->horizontalScrollBar()->value(), sideways);
        const std::size_t row =
            view->topLine() +
            static_cast<std::size_t>(lineInSight < 0 ? view->linesInSight() - 1 : lineInSight);
        if (top < 0)
          QCOMPARE(row, view->lines().size() - 1);
        const QString shown = QString::fromLatin1(view->lines()[row]);
        const int col = column < 0 ? static_cast<int>(shown.size()) - 1 : column;
        const int offset = static_cast<int>(view->lines().start(row)) + col;
        const QFontMetrics metrics = view->fontMetrics();

        const QRect rect = text->characterRect(offset);
        const QPoint origin = view->viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(rect.left() - origin.x(),
                 view->textLeft() + metrics.horizontalAdvance(shown.left(col)));
        QCOMPARE(rect.width(), metrics.horizontalAdvance(shown.left(col + 1)) -
                                   metrics.horizontalAdvance(shown.left(col)));
        QCOMPARE(rect.top() - origin.y(),
                 static_cast<int>(row - view->topLine()) * view->lineHeight());
        QCOMPARE(rect.height(), view->lineHeight());
        QVERIFY(rect.width() > 1);

        // The left half, the right half and the last pixel of the character are the character.
        const int y = rect.center().y();
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left(), y)), offset);
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left() + rect.width() / 2 - 1, y)), offset);
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left() + rect.width() / 2, y)), offset);
        QCOMPARE(text->offsetAtPoint(QPoint(rect.right(), y)), offset);
        // So are the top and bottom pixel rows of its line.
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left(), rect.top())), offset);
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left(), rect.bottom())), offset);
        // Its neighbours: the one before, or nothing left of the text; the one after, or
        // nothing right of the line's end.
        QCOMPARE(text->offsetAtPoint(QPoint(rect.left() - 1, y)), col > 0 ? offset - 1 : -1);
        QCOMPARE(text->offsetAtPoint(QPoint(rect.right() + 1, y)),
                 col + 1 < shown.size() ? offset + 1 : -1);
      },
      report);
}

void TestQtFramework::lineJustOutsideTheView() {
  // The line below the last one in sight and the one above the first are not in sight: no
  // point of the view shows them, their place lies outside, and moving the caret to them
  // scrolls, where moving it within the lines in sight does not.
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    QVERIFY(text);
    view->scrollToLine(5000);
    const std::size_t top = view->topLine();
    const auto sight = static_cast<std::size_t>(view->linesInSight());
    QCOMPARE(top, std::size_t{5000});
    const QRect inside = view->viewport()->rect();
    QCOMPARE(view->lineAt(QPoint(1, 0)), top);
    QCOMPARE(view->lineAt(QPoint(1, inside.bottom())), top + sight - 1);
    QCOMPARE(view->lineAt(QPoint(1, inside.bottom() + 1)), view->lines().size());
    QCOMPARE(view->lineAt(QPoint(1, -1)), view->lines().size());
    QCOMPARE(view->lineAt(QPoint(inside.right() + 1, 1)), view->lines().size());
    const QPoint origin = view->viewport()->mapToGlobal(QPoint(0, 0));
    QCOMPARE(text->offsetAtPoint(origin + QPoint(view->textLeft() + 1, inside.bottom() + 1)), -1);
    QCOMPARE(text->offsetAtPoint(origin + QPoint(view->textLeft() + 1, -1)), -1);
    const QRect below = text->characterRect(static_cast<int>(view->lines().start(top + sight)));
    QCOMPARE(below.top(), origin.y() + inside.bottom() + 1);
    const QRect above = text->characterRect(static_cast<int>(view->lines().start(top - 1)));
    QCOMPARE(above.bottom(), origin.y() - 1);

    text->setCursorPosition(static_cast<int>(view->lines().start(top + sight - 1)) + 2);
    QCOMPARE(view->topLine(), top);
    text->setCursorPosition(static_cast<int>(view->lines().start(top)));
    QCOMPARE(view->topLine(), top);
    text->setCursorPosition(static_cast<int>(view->lines().start(top + sight)));
    QCOMPARE(view->topLine(), top + sight);
    text->setCursorPosition(static_cast<int>(view->lines().start(top - 1)) + 1);
    QCOMPARE(view->topLine(), top - 1);
    QCOMPARE(text->cursorPosition(), static_cast<int>(view->lines().start(top - 1)));
    // The end of the text is the last line's place.
    text->setCursorPosition(text->characterCount());
    QCOMPARE(view->topLine(), view->lines().size() - sight);
  });
}

void TestQtFramework::lastLineWholeInAnyFont_data() {
  // A font that changes while the box is open (the desktop's, say) leaves a view whose height
  // is no longer whole lines: the part of a line left over at the bottom is not a line in
  // sight, and the end of the text still shows its last line whole.
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("smaller") << 9;
  QTest::newRow("larger") << 23;
  QTest::newRow("muchLarger") << 41;
}

void TestQtFramework::lastLineWholeInAnyFont() {
  QFETCH(int, pixelSize);
  WithLongBox([&](fw::MessageBoxWindow*, fw::LineView* view) {
    QFont font = view->font();
    font.setPixelSize(pixelSize);
    view->setFont(font);
    const int height = view->viewport()->height();
    const int line = view->lineHeight();
    if (height % line == 0)
      QSKIP("this font's lines fill the view exactly");
    QCOMPARE(view->linesInSight(), height / line);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    const QRect last = view->lineRect(kLongLines - 1);
    QVERIFY2(last.bottom() <= view->viewport()->rect().bottom(),
             qPrintable(QStringLiteral("the last line ends at %1 of %2")
                            .arg(last.bottom())
                            .arg(view->viewport()->rect().bottom())));
    QCOMPARE(view->topLine(), std::size_t(kLongLines - height / line));
    // Page Down moves by the whole lines in sight, so that none is skipped unread.
    view->scrollToLine(100);
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->topLine(), std::size_t(100 + height / line));
  });
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestQtFramework test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_qtframework.moc"
