// Tests of the order field's line without a window: it keeps its layout until the text, the
// font or the text area changes, and answers positions from it.
#include "qt/lineeditor.h"
#include "qt/linelayout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

using fw::LineEditModel;
using fw::LineLayout;

namespace {

// The model's text from a Qt string.
fw::Utf16Text Text(const QString& text) {
  return fw::FromQt(text);
}

} // namespace

class TestLineLayout : public QObject {
  Q_OBJECT

private slots:
  void keptUntilSomethingChanges_data();
  void keptUntilSomethingChanges();
  void clickAndCursorAgree_data();
  void clickAndCursorAgree();
};

void TestLineLayout::keptUntilSomethingChanges_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("short") << QStringLiteral("12,345,6");
  QTest::newRow("long") << QStringLiteral("12,345,").repeated(400);
  QTest::newRow("longRightToLeft")
      << QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD 12,345 ").repeated(200);
}

void TestLineLayout::keptUntilSomethingChanges() {
  // Once the scroll has settled (a jump to the cursor takes a second look from where it came
  // to), asking again and again, painting included, lays the text out no more; each change
  // of what the layout depends on lays it out anew, and setting what it already has does not.
  QFETCH(QString, text);
  LineEditModel model;
  model.setText(Text(text));
  LineLayout line(model);
  line.setArea(QRect(3, 3, 200, 20));
  line.setFont(QApplication::font());
  line.restart();
  const auto ask = [&] {
    line.ensureCursorVisible();
    QImage image(220, 26, QImage::Format_ARGB32);
    QPainter painter(&image);
    line.draw(painter, QApplication::palette(), true);
    for (int x = 3; x < 203; x += 10)
      (void)line.characterUnder(QPoint(x, 10));
    (void)line.cursorX();
    (void)line.characterRect(model.cursor());
  };
  ask();
  ask();
  const int settled = line.layoutsMade();
  QVERIFY(settled > 0);
  ask();
  ask();
  QCOMPARE(line.layoutsMade(), settled);
  line.setArea(QRect(3, 3, 200, 20));
  line.setFont(QApplication::font());
  ask();
  QCOMPARE(line.layoutsMade(), settled);

  const auto laysOutAnew = [&](const char* what) {
    const int before = line.layoutsMade();
    ask();
    QVERIFY2(line.layoutsMade() > before, what);
    ask();
    const int after = line.layoutsMade();
    ask();
    QVERIFY2(line.layoutsMade() == after, what);
  };
  line.setArea(QRect(3, 3, 400, 20));
  laysOutAnew("wider");
  line.setArea(QRect(3, 3, 120, 20));
  laysOutAnew("narrower");
  QFont bigger = QApplication::font();
  bigger.setPointSize(bigger.pointSize() + 4);
  line.setFont(bigger);
  laysOutAnew("another font");
  model.insert(Text(QStringLiteral("7")), true);
  line.textChanged();
  laysOutAnew("a typed digit");
}

void TestLineLayout::clickAndCursorAgree_data() {
  keptUntilSomethingChanges_data();
}

void TestLineLayout::clickAndCursorAgree() {
  // A click on the cursor's place puts the cursor where it is, at every position the cursor
  // stops at, near the start and the end of a long text alike.
  QFETCH(QString, text);
  LineEditModel model;
  model.setText(Text(text));
  LineLayout line(model);
  line.setArea(QRect(3, 3, 200, 20));
  line.setFont(QApplication::font());
  line.restart();
  for (const bool fromEnd : {false, true}) {
    fromEnd ? model.end(false) : model.home(false);
    for (int step = 0; step < 20; ++step) {
      line.textChanged();
      line.ensureCursorVisible();
      const qreal x = line.cursorX();
      QVERIFY2(x >= 3 && x <= 204,
               qPrintable(
                   QStringLiteral("cursor at %1 drawn at %2 outside").arg(model.cursor()).arg(x)));
      QCOMPARE(line.positionAt(qRound(x)), model.cursor());
      fromEnd ? model.moveLeft(false) : model.moveRight(false);
    }
  }
}

QTEST_MAIN(TestLineLayout)
#include "tst_linelayout.moc"
