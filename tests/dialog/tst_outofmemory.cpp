// Tests of memory running out inside the order field's editing and the result box's copy: the
// user is told, and the program and its field go on as they were.
#include "allocationhooks.h"
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "dialogdriver.h"
#include "ordertext.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/lineeditor.h"
#include "qt/lineview.h"
#include "qt/messageboxwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

const QString kOutOfMemory = QStringLiteral("Nicht genügend Speicher.");

fw::LineEditor* OrderField(fw::DialogWindow* window) {
  return qobject_cast<fw::LineEditor*>(window->Control(IDC_ORDER));
}

// A long order: 10^6 mice, about 6.9 million characters.
const QString& LongOrder() {
  static const QString order = QString::fromStdString(OrderText(OrderShape::Ascending, 1000000));
  return order;
}

// What a user can see of the field and the clipboard.
struct FieldState {
  QString text;
  int cursor;
  int selectionStart;
  int selectionEnd;
  QString clipboard;
};
FieldState StateOf(const fw::LineEditor* field) {
  return {field->text(), field->cursorPosition(), field->selectionStart(), field->selectionEnd(),
          QGuiApplication::clipboard()->text()};
}
bool operator==(const FieldState& a, const FieldState& b) {
  return a.text == b.text && a.cursor == b.cursor && a.selectionStart == b.selectionStart &&
         a.selectionEnd == b.selectionEnd && a.clipboard == b.clipboard;
}

// One editing step by keys.
struct Keys {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

} // namespace

Q_DECLARE_METATYPE(Keys)

class TestOutOfMemory : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanup();
  void fieldEditing_data();
  void fieldEditing();
  void copyFromTheBox();
  void fieldValueWithoutMemory();
};

void TestOutOfMemory::initTestCase() {
  if (!CanFailMalloc())
    QSKIP("malloc cannot be made to fail in this build (AddressSanitizer brings its own)");
}

void TestOutOfMemory::cleanup() {
  // A failure that a failed test left armed must not strike the next one.
  FailNextMallocAbove(0);
}

void TestOutOfMemory::fieldEditing_data() {
  QTest::addColumn<QString>("start");
  // Where the selection starts, up to the end; -1: none.
  QTest::addColumn<int>("selectFrom");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<Keys>("keys");
  QTest::addColumn<QString>("afterwards");
  // Whether the step needs a block of half the long text or more, and so finds no memory.
  QTest::addColumn<bool>("needsMemory");
  // What the clipboard holds once the step is done.
  QTest::addColumn<QString>("clipboardAfter");

  const auto ctrl = Qt::ControlModifier;
  const auto shift = Qt::ShiftModifier;
  const auto none = Qt::NoModifier;
  const QString order = LongOrder();
  const QString order1 = order.left(1);
  const QString short1 = QStringLiteral("2,3,1,");
  QTest::newRow("paste") << short1 << -1 << order << Keys{Qt::Key_V, ctrl} << short1 + order << true
                         << order;
  QTest::newRow("pasteShiftInsert")
      << short1 << -1 << order << Keys{Qt::Key_Insert, shift} << short1 + order << true << order;
  // Taking out a part keeps it for undo in a block of its own.
  QTest::newRow("deleteAllButOne")
      << order << 1 << short1 << Keys{Qt::Key_Delete, none} << order1 << true << short1;
  QTest::newRow("backspaceAllButOne")
      << order << 1 << short1 << Keys{Qt::Key_Backspace, none} << order1 << true << short1;
  QTest::newRow("typeOverAllButOne") << order << 1 << short1 << Keys{Qt::Key_7, none}
                                     << order1 + QLatin1Char('7') << true << short1;
  // The whole text changes hands by sharing it, between the field, its undo and the clipboard.
  // But Qt's Wayland clipboard keeps the text it is given as UTF-8 bytes too and hands back a
  // text decoded from them, a block as large as the text, which may not be there.
  const bool clipboardCopies = QGuiApplication::platformName() == QLatin1String("wayland");
  QTest::newRow("pasteIntoEmpty") << QString() << -1 << order << Keys{Qt::Key_V, ctrl} << order
                                  << clipboardCopies << order;
  QTest::newRow("deleteAll") << order << 0 << short1 << Keys{Qt::Key_Delete, none} << QString()
                             << false << short1;
  QTest::newRow("backspaceAll") << order << 0 << short1 << Keys{Qt::Key_Backspace, none}
                                << QString() << false << short1;
  QTest::newRow("typeOverAll") << order << 0 << short1 << Keys{Qt::Key_7, none}
                               << QStringLiteral("7") << false << short1;
  // A whole text is copied by sharing it; a part needs a block of its own.
  QTest::newRow("cut") << order << 2 << short1 << Keys{Qt::Key_X, ctrl} << order.left(2) << true
                       << order.mid(2);
  QTest::newRow("cutShiftDelete") << order << 2 << short1 << Keys{Qt::Key_Delete, shift}
                                  << order.left(2) << true << order.mid(2);
  QTest::newRow("copy") << order << 2 << short1 << Keys{Qt::Key_C, ctrl} << order << true
                        << order.mid(2);
  QTest::newRow("copyCtrlInsert") << order << 2 << short1 << Keys{Qt::Key_Insert, ctrl} << order
                                  << true << order.mid(2);
}

void TestOutOfMemory::fieldEditing() {
  QFETCH(QString, start);
  QFETCH(int, selectFrom);
  QFETCH(QString, clipboard);
  QFETCH(Keys, keys);
  QFETCH(QString, afterwards);
  QFETCH(bool, needsMemory);
  QFETCH(QString, clipboardAfter);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(start);
    if (selectFrom >= 0)
      field->setSelection(selectFrom, static_cast<int>(start.size()));
    QGuiApplication::clipboard()->setText(clipboard);
    const FieldState before = StateOf(field);

    // Any request for half the long text or more finds no memory.
    FailNextMallocAbove(static_cast<std::size_t>(LongOrder().size()));
    if (!needsMemory) {
      // A box that should not come is closed and counted, so that the test goes on to fail.
      const QList<SeenBox> boxes =
          CloseBoxes([&] { QTest::keyClick(field, keys.key, keys.modifiers); }, 0);
      QVERIFY2(boxes.isEmpty(),
               qPrintable(QStringLiteral("a box said \"%1\"").arg(boxes.value(0).text)));
      QVERIFY2(MallocFailurePending(), "the step asked for a large block");
      QCOMPARE(field->text(), afterwards);
      QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
      return;
    }
    const QList<SeenBox> boxes =
        CloseBoxes([&] { QTest::keyClick(field, keys.key, keys.modifiers); }, 1);
    QVERIFY2(!MallocFailurePending(), "the step asked for no large block");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, kOutOfMemory);
    QVERIFY(boxes[0].onTop);
    QVERIFY(window->isVisible());
    QVERIFY(StateOf(field) == before);

    // With memory back, the same step does what it always does.
    QTest::keyClick(field, keys.key, keys.modifiers);
    QCOMPARE(field->text(), afterwards);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
  });
}

void TestOutOfMemory::copyFromTheBox() {
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(LongOrder());
    QGuiApplication::clipboard()->setText(QStringLiteral("2,3,1"));
    const SeenBox result =
        CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); },
                     [&](fw::MessageBoxWindow* box) {
                       fw::LineView* view = box->lineView();
                       QVERIFY(view);
                       view->setFocus();
                       // The report as UTF-16 is about 40 MB; no memory for a block of 4 MB.
                       FailNextMallocAbove(std::size_t{4} << 20);
                       // The box that tells of it opens over this box, not over the dialog.
                       QWidget* failedOwner = nullptr;
                       const QList<SeenBox> failed = CloseBoxes(
                           [&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); }, 1,
                           [&](fw::MessageBoxWindow* told) { failedOwner = told->parentWidget(); });
                       QVERIFY(!MallocFailurePending());
                       QCOMPARE(failed.size(), 1);
                       QCOMPARE(failed[0].text, kOutOfMemory);
                       QCOMPARE(failedOwner, box);
                       QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2,3,1"));
                       QVERIFY(box->isVisible());
                       QCOMPARE(QApplication::activeModalWidget(), box);

                       QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
                       QCOMPARE(QGuiApplication::clipboard()->text(), box->text());
                     });
    QVERIFY(result.text.endsWith(QStringLiteral("Maus 1000000 gewann 0mal.\n")));
    QCOMPARE(field->text(), LongOrder());
  });
}

// A screen reader's question for the field's whole value, asked when there is no memory for a
// copy of an edited long order, is answered empty instead of ending the program.
void TestOutOfMemory::fieldValueWithoutMemory() {
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(LongOrder());
    // Typed on, the text is the field's own and no longer shares the string it was set from.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(",1"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    FailNextMallocAbove(static_cast<std::size_t>(LongOrder().size()));
    QString value = QStringLiteral("not asked");
    try {
      value = accessible->text(QAccessible::Value);
    } catch (const std::bad_alloc&) {
      QFAIL("the failed allocation came out of the answer");
    }
    QVERIFY2(!MallocFailurePending(), "the value was not copied");
    QCOMPARE(value, QString());
    QCOMPARE(accessible->text(QAccessible::Value), LongOrder() + QStringLiteral(",1"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ankunftsreihenfolge:"));
  });
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestOutOfMemory test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_outofmemory.moc"
