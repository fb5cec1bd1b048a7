// The order field beside Qt's stock line edit where the two once differed: Ctrl+Shift+Backspace
// and text dragged over the field.
#include "qt/lineeditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using fw::LineEditor;

// The rows share one window and its fields, so each test sets text and cursor in both fields
// before it acts. The stock field supplies the expected result, which keeps the tests free of
// assumptions about word rules and fonts.
class TestFieldBeside : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void backspaceKeys_data();
  void backspaceKeys();
  void dragOverShowsDropPosition_data();
  void dragOverShowsDropPosition();

private:
  // Parent of the three fields, which it deletes with itself; the pointers below do not own them.
  QWidget m_window;
  LineEditor* m_ours = nullptr;
  QLineEdit* m_stock = nullptr;
  QLineEdit* m_elsewhere = nullptr;
};

void TestFieldBeside::initTestCase() {
  auto* layout = new QVBoxLayout(&m_window);
  m_ours = new LineEditor(&m_window);
  m_stock = new QLineEdit(&m_window);
  m_elsewhere = new QLineEdit(&m_window);
  layout->addWidget(m_ours);
  layout->addWidget(m_stock);
  layout->addWidget(m_elsewhere);
  m_window.resize(220, 100);
  m_window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

void TestFieldBeside::backspaceKeys_data() {
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("cursor");
  QTest::newRow("ctrlShiftAtEnd") << int(Qt::ControlModifier | Qt::ShiftModifier) << 10;
  QTest::newRow("ctrlShiftInNumber") << int(Qt::ControlModifier | Qt::ShiftModifier) << 5;
  QTest::newRow("ctrlShiftAfterComma") << int(Qt::ControlModifier | Qt::ShiftModifier) << 7;
  QTest::newRow("ctrlAtEnd") << int(Qt::ControlModifier) << 10;
  QTest::newRow("shiftAtEnd") << int(Qt::ShiftModifier) << 10;
}

void TestFieldBeside::backspaceKeys() {
  // Backspace with Ctrl, with Shift too, takes a word as in the stock field; with Shift alone
  // one character.
  QFETCH(int, modifiers);
  QFETCH(int, cursor);
  const QString order = QStringLiteral("12,345,678");
  m_stock->setText(order);
  m_ours->setText(order);
  m_stock->setCursorPosition(cursor);
  // Equal start and end place the cursor without selecting anything.
  m_ours->setSelection(cursor, cursor);
  QTest::keyClick(m_stock, Qt::Key_Backspace, Qt::KeyboardModifiers(modifiers));
  QTest::keyClick(m_ours, Qt::Key_Backspace, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(m_ours->text(), m_stock->text());
  QCOMPARE(m_ours->cursorPosition(), m_stock->cursorPosition());
  // Without this, two fields that both ignored the key would count as agreeing.
  QVERIFY(m_stock->text().size() < order.size());
}

void TestFieldBeside::dragOverShowsDropPosition_data() {
  QTest::addColumn<int>("x");
  QTest::newRow("inside") << 20;
  QTest::newRow("nearStart") << 5;
  QTest::newRow("pastEnd") << 200;
}

void TestFieldBeside::dragOverShowsDropPosition() {
  // Text dragged from another program over the field, whose focus is elsewhere: the cursor
  // moves to where the text would go, as in the stock field, and shows there until the drag
  // leaves.
  QFETCH(int, x);
  // With the focus elsewhere the field has no cursor of its own to draw, so what appears during
  // the drag comes from the drag alone.
  m_elsewhere->setFocus();
  const QString order = QStringLiteral("12,345,678");
  m_stock->setText(order);
  m_ours->setText(order);
  m_stock->setCursorPosition(0);
  m_ours->setSelection(0, 0);
  // The reference for both later pictures: the one during the drag must differ from it, the one
  // after the drag must equal it.
  const QImage before = m_ours->grab().toImage();
  QMimeData dragged;
  dragged.setText(QStringLiteral("9,10"));
  for (QWidget* field : {static_cast<QWidget*>(m_stock), static_cast<QWidget*>(m_ours)}) {
    const QPoint at(x, field->height() / 2);
    // The events are built and sent directly, without a real drag. Enter comes before move, as in
    // a real one, and the mime data has to outlive both, since the events keep only its pointer.
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
    QVERIFY(move.isAccepted());
  }
  QCOMPARE(m_ours->cursorPosition(), m_stock->cursorPosition());
  const QImage over = m_ours->grab().toImage();
  const int cursorX = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  int differing = 0;
  for (int py = 0; py < over.height(); ++py)
    for (int px = 0; px < over.width(); ++px)
      if (over.pixel(px, py) != before.pixel(px, py)) {
        // Each changed pixel must lie within two columns of the cursor's centre, so a centre at 40
        // allows 38 to 42. A selection or shifted text would fall outside; the count afterwards
        // proves that something was drawn at all.
        ++differing;
        QVERIFY2(std::abs(px - cursorX) <= 2,
                 qPrintable(QStringLiteral("differs at %1, cursor at %2").arg(px).arg(cursorX)));
      }
  QVERIFY(differing > 0);
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(m_ours, &leave);
  // The whole picture is compared, so a cursor left behind after the drag fails the test.
  QCOMPARE(m_ours->grab().toImage(), before);
  QVERIFY(!m_ours->hasFocus());
}

QTEST_MAIN(TestFieldBeside)
#include "tst_fieldbeside.moc"
