// The order field beside Qt's stock line edit: the same keys, mouse actions, drops and input
// method events played on both must leave the same text, cursor, selection and clipboards.
#include "qt/lineeditor.h"
#include "qt/lineeditoraccessible.h"

#include <QAccessible>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

using fw::LineEditor;

namespace {

// One thing a user does to a field.
struct Action {
  enum Kind {
    Key,         // key with modifiers
    Type,        // text typed
    Click,       // a left click at a character, with modifiers
    DoubleClick, // at a character
    TripleClick, // at a character
    Drag,        // with the left button from one character to another
    MiddleClick, // at a character
    Drop,        // text from another program dropped at a character
    Compose,     // an input method shows text while composing
    Commit,      // an input method commits text and ends composing
    Clipboard,   // another program puts text on the clipboard
    Paint,       // the field is painted, as it is between a user's keystrokes
    FocusAway,   // the focus goes to another control and comes back
  };
  Kind kind;
  int key = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text;
  // Character positions: the left half of that character, or past the text when beyond it;
  // kLeftOfField is left of the field.
  int at = 0;
  int to = 0;
};
constexpr int kLeftOfField = -1;

Action Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {Action::Key, key, modifiers, {}};
}
Action Typed(const char* text) {
  return {Action::Type, 0, {}, QString::fromUtf8(text)};
}
Action At(Action::Kind kind, int at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {kind, 0, modifiers, {}, at};
}
Action DragFrom(int from, int to) {
  return {Action::Drag, 0, {}, {}, from, to};
}
Action With(Action::Kind kind, const char* text, int at = 0) {
  return {kind, 0, {}, QString::fromUtf8(text), at};
}

// What a user can tell of a field after the actions.
struct Outcome {
  QString text;
  int cursor = 0;
  QString selected;
  QString clipboard;
  QString primary;
  bool composingShown = false;
};

char* Describe(const Outcome& o) {
  return qstrdup(qPrintable(QStringLiteral("text \"%1\", cursor %2, selected \"%3\", clipboard "
                                           "\"%4\", primary \"%5\", composing shown %6")
                                .arg(o.text.left(40))
                                .arg(o.cursor)
                                .arg(o.selected.left(40), o.clipboard.left(40), o.primary.left(40))
                                .arg(o.composingShown)));
}

bool operator==(const Outcome& a, const Outcome& b) {
  return a.text == b.text && a.cursor == b.cursor && a.selected == b.selected &&
         a.clipboard == b.clipboard && a.primary == b.primary &&
         a.composingShown == b.composingShown;
}

// A point on the character after cursor position index, found the way a user aims: among the
// points where a click puts the cursor at index, the middle one and a pixel to the right.
template <typename Field>
QPoint PointAt(Field* field, int index) {
  // The stock field scrolls when it paints; aim at what is on screen.
  field->repaint();
  const int y = field->height() / 2;
  if (index == kLeftOfField)
    return {-400, y};
  if (index >= field->text().size())
    return {field->width() + 400, y};
  int first = -1;
  int last = -1;
  for (int x = 0; x < field->width(); ++x) {
    if (field->cursorPositionAt(QPoint(x, y)) == index) {
      if (first < 0)
        first = x;
      last = x;
    }
  }
  return {first < 0 ? -1 : (first + last) / 2 + 1, y};
}

void SendInputMethod(QWidget* field, const QString& composing, const QString& committed) {
  QList<QInputMethodEvent::Attribute> attributes;
  if (!composing.isEmpty())
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                               static_cast<int>(composing.size()), 1);
  QInputMethodEvent event(composing, attributes);
  event.setCommitString(committed);
  QApplication::sendEvent(field, &event);
}

template <typename Field>
void Play(Field* field, const Action& action, Outcome& outcome) {
  // Presses are spaced further apart than a double click, unless they make one.
  const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10;
  switch (action.kind) {
  case Action::Key:
    QTest::keyClick(field, Qt::Key(action.key), action.modifiers);
    break;
  case Action::Type:
    // One key event per code point, as a keyboard layout sends an emoji or a letter with no
    // key of its own; Qt Test's own typing knows ASCII only.
    for (qsizetype i = 0; i < action.text.size(); ++i) {
      const QChar c = action.text.at(i);
      const qsizetype length = c.isHighSurrogate() ? 2 : 1;
      QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? c.toUpper().unicode() : 0,
                      Qt::NoModifier, action.text.mid(i, length));
      QApplication::sendEvent(field, &press);
      i += length - 1;
    }
    break;
  case Action::Click:
    QTest::mouseClick(field, Qt::LeftButton, action.modifiers, PointAt(field, action.at), apart);
    break;
  case Action::DoubleClick:
    // A user's double click ends with the button released, and the next press comes later
    // than a triple click would.
    QTest::mouseDClick(field, Qt::LeftButton, {}, PointAt(field, action.at), apart);
    QTest::mouseRelease(field, Qt::LeftButton, {}, PointAt(field, action.at));
    QTest::qWait(apart);
    break;
  case Action::TripleClick:
    QTest::mouseDClick(field, Qt::LeftButton, {}, PointAt(field, action.at), apart);
    QTest::mouseRelease(field, Qt::LeftButton, {}, PointAt(field, action.at));
    QTest::mouseClick(field, Qt::LeftButton, {}, PointAt(field, action.at));
    QTest::qWait(apart);
    break;
  case Action::Drag: {
    const QPoint from = PointAt(field, action.at);
    const QPoint to = PointAt(field, action.to);
    QTest::mousePress(field, Qt::LeftButton, {}, from, apart);
    QMouseEvent move(QEvent::MouseMove, to, field->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QTest::qWait(50);
    QTest::mouseRelease(field, Qt::LeftButton, {}, to);
    break;
  }
  case Action::MiddleClick:
    QTest::mouseClick(field, Qt::MiddleButton, {}, PointAt(field, action.at), apart);
    break;
  case Action::Drop: {
    QMimeData data;
    data.setText(action.text);
    const QPoint at = PointAt(field, action.at);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    break;
  }
  case Action::Compose: {
    const QImage before = field->grab().toImage();
    SendInputMethod(field, action.text, QString());
    outcome.composingShown = field->grab().toImage() != before;
    break;
  }
  case Action::Commit:
    SendInputMethod(field, QString(), action.text);
    break;
  case Action::Clipboard:
    QGuiApplication::clipboard()->setText(action.text);
    break;
  case Action::Paint:
    field->repaint();
    break;
  case Action::FocusAway:
    field->nextInFocusChain()->setFocus();
    QCoreApplication::processEvents();
    field->setFocus();
    break;
  }
}

// Gives a field a new text with the cursor at its end, scrolled as a field that never held
// another: the stock field keeps its scroll offset through setText, while the order field
// starts again from the line's left end.
template <typename Field>
void Restart(Field* field, const QString& text) {
  field->setText(QString());
  field->repaint();
  field->setText(text);
}

// Where there is a primary selection (not on weston), another program's text becomes it.
void SetPrimary(const QString& text) {
  if (QGuiApplication::clipboard()->supportsSelection())
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
}

template <typename Field>
Outcome Run(Field* field, const QString& start, const QList<Action>& actions) {
  Restart(field, start);
  field->setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  SetPrimary(QStringLiteral("primary"));
  Outcome outcome;
  for (const Action& action : actions)
    Play(field, action, outcome);
  QCoreApplication::processEvents();
  outcome.text = field->text();
  outcome.cursor = field->cursorPosition();
  outcome.selected = field->selectedText();
  outcome.clipboard = QGuiApplication::clipboard()->text();
  outcome.primary = QGuiApplication::clipboard()->text(QClipboard::Selection);
  return outcome;
}

// The width the fields' text engine gives text in a line of its own.
qreal LineWidth(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return line.naturalTextWidth();
}

// Where a click at a pixel of the fields' middle line lands in one field and not in the
// other: empty when at none, else how many and the first. Both are painted first, since both
// scroll as they are painted. With a slack of a pixel, a click may land where it lands a
// pixel to either side in the stock field: a text longer than the order field lays out whole
// is measured from a character near the edge instead of the line's start, and rounded there.
QString DifferingPixels(QLineEdit* stock, LineEditor* ours, int slack = 0) {
  stock->repaint();
  ours->repaint();
  const int y = ours->height() / 2;
  int differing = 0;
  QString first;
  for (int x = 0; x < ours->width(); ++x) {
    const int inOurs = ours->cursorPositionAt(QPoint(x, y));
    bool alike = false;
    for (int near = x - slack; near <= x + slack; ++near)
      alike = alike || stock->cursorPositionAt(QPoint(near, y)) == inOurs;
    if (!alike && ++differing == 1)
      first = QStringLiteral("at x %1: stock %2, ours %3")
                  .arg(x)
                  .arg(stock->cursorPositionAt(QPoint(x, y)))
                  .arg(inOurs);
  }
  if (differing == 0)
    return {};
  return QStringLiteral("%1 pixels differ, first ").arg(differing) + first;
}

// Which columns of a field hold ink: a pixel other than the background in the rows up to
// rows above and below its middle line. The field is painted without a cursor, the focus
// being elsewhere.
QList<bool> InkColumns(QWidget* field, int rows) {
  const QImage image = field->grab().toImage();
  const QRgb background = field->palette().color(QPalette::Base).rgb();
  QList<bool> ink(image.width(), false);
  for (int x = 4; x < image.width() - 4; ++x)
    for (int dy = -rows; dy < rows && !ink[x]; ++dy)
      ink[x] = image.pixel(x, image.height() / 2 + dy) != background;
  return ink;
}

// Where one field shows ink and the other none, allowing slack pixels to either side:
// empty when nowhere, else how many columns and the first.
QString DifferingInk(QLineEdit* stock, LineEditor* ours, int slack = 0) {
  ours->window()->setFocus();
  QCoreApplication::processEvents();
  // The fields differ in height; both centre the text, so the same rows around the middle
  // hold it.
  const int rows = std::min(stock->height(), ours->height()) / 2 - 4;
  const QList<bool> inStock = InkColumns(stock, rows);
  const QList<bool> inOurs = InkColumns(ours, rows);
  const qsizetype width = std::min(inStock.size(), inOurs.size());
  int differing = 0;
  QString first;
  for (qsizetype x = 0; x < width; ++x) {
    bool alike = false;
    for (qsizetype near = std::max<qsizetype>(0, x - slack); near <= std::min(width - 1, x + slack);
         ++near)
      alike = alike || inStock[near] == inOurs[x];
    if (!alike && ++differing == 1)
      first = QStringLiteral("at x %1: ink in stock %2, in ours %3")
                  .arg(x)
                  .arg(inStock[x])
                  .arg(inOurs[x]);
  }
  if (differing == 0)
    return {};
  return QStringLiteral("%1 columns differ, first ").arg(differing) + first;
}

// The first and the last column of a field that hold ink, as InkColumns finds it, in rows
// rows around its middle; a text that ends short of where it should shows there however
// dense its characters are.
QPair<qsizetype, qsizetype> InkSpan(QWidget* field, int rows) {
  const QList<bool> ink = InkColumns(field, rows);
  const qsizetype first = ink.indexOf(true);
  return {first, ink.lastIndexOf(true)};
}

} // namespace

Q_DECLARE_METATYPE(QList<Action>)

namespace QTest {
template <>
char* toString(const Outcome& outcome) {
  return Describe(outcome);
}
} // namespace QTest

class TestStockField : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void sameAsStock_data();
  void sameAsStock();
  void differsOnPurpose_data();
  void differsOnPurpose();
  void drawnWhereStockDrawsIt_data();
  void drawnWhereStockDrawsIt();
  void scrolledAsStock_data();
  void scrolledAsStock();
  void undoDiffersInWhatItTakesBack_data();
  void undoDiffersInWhatItTakesBack();
  void laidOutAnewWhenResized_data();
  void laidOutAnewWhenResized();
  void manyMarksAsStock_data();
  void manyMarksAsStock();
  void randomWalk_data();
  void randomWalk();
  void accessibleCharactersAsStock_data() { drawnWhereStockDrawsIt_data(); }
  void accessibleCharactersAsStock();

private:
  QWidget m_window;
  LineEditor* m_ours = nullptr;
  QLineEdit* m_stock = nullptr;
};

void TestStockField::initTestCase() {
  // As the program does, before any interface of a field is asked for.
  QAccessible::installFactory(fw::LineEditorAccessible::Factory);
  auto* layout = new QVBoxLayout(&m_window);
  m_ours = new LineEditor(&m_window);
  m_stock = new QLineEdit(&m_window);
  layout->addWidget(m_ours);
  layout->addWidget(m_stock);
  m_window.resize(220, 80);
  m_window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));
  // Focus goes from field to field as a user moves it, which takes the selection from the
  // stock field: the window must be the active one, as a compositor makes a new window a
  // little after it is shown, and as a window manager does under X.
  m_window.activateWindow();
  QVERIFY2(QTest::qWaitFor([this] { return QApplication::activeWindow() == &m_window; }),
           "the window did not become active");
}

void TestStockField::init() {
  // Weston has no primary selection: what the user selects does not become it, and a middle
  // click pastes nothing (but still places the cursor, which the other rows compare).
  static const QStringList primaryRows{QStringLiteral("selectionBecomesPrimary"),
                                       QStringLiteral("keySelectionBecomesPrimary"),
                                       QStringLiteral("ctrlShiftInsertPastesPrimary")};
  if (!QGuiApplication::clipboard()->supportsSelection() &&
      primaryRows.contains(QString::fromLatin1(QTest::currentDataTag())))
    QSKIP("no primary selection here (weston has none), so nothing can become it");
}

void TestStockField::sameAsStock_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  const auto shift = Qt::ShiftModifier;
  const auto ctrl = Qt::ControlModifier;
  const auto alt = Qt::AltModifier;
  const QString order = QStringLiteral("12,345,6,78");
  const QString wide = QStringLiteral("1000,2000,3000,4000,5000,6000,7000,8000,9000,10000");

  // Keys
  QTest::newRow("home") << order << QList<Action>{Press(Qt::Key_Home)};
  QTest::newRow("shiftHome") << order
                             << QList<Action>{Press(Qt::Key_Left), Press(Qt::Key_Home, shift)};
  QTest::newRow("shiftEnd") << order
                            << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right),
                                             Press(Qt::Key_End, shift)};
  QTest::newRow("wordLeft") << order
                            << QList<Action>{Press(Qt::Key_Left, ctrl), Press(Qt::Key_Left, ctrl)};
  QTest::newRow("wordRight") << order
                             << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right, ctrl),
                                              Press(Qt::Key_Right, ctrl)};
  QTest::newRow("selectWordLeft") << order << QList<Action>{Press(Qt::Key_Left, ctrl | shift)};
  QTest::newRow("selectWordRight")
      << order << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right, ctrl | shift)};
  QTest::newRow("deleteWordBack") << order << QList<Action>{Press(Qt::Key_Backspace, ctrl)};
  QTest::newRow("deleteWordBackTwice")
      << order << QList<Action>{Press(Qt::Key_Backspace, ctrl), Press(Qt::Key_Backspace, ctrl)};
  QTest::newRow("deleteWordBackWithShift")
      << order << QList<Action>{Press(Qt::Key_Backspace, ctrl | shift)};
  QTest::newRow("deleteWordForward")
      << order << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Delete, ctrl)};
  QTest::newRow("deleteToLineEnd")
      << order << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_K, ctrl)};
  QTest::newRow("deleteLine") << order << QList<Action>{Press(Qt::Key_U, ctrl)};
  QTest::newRow("selectAll") << order << QList<Action>{Press(Qt::Key_A, ctrl)};
  QTest::newRow("undo") << QString() << QList<Action>{Typed("12"), Press(Qt::Key_Z, ctrl)};
  QTest::newRow("undoAfterMove") << QString()
                                 << QList<Action>{Typed("12"), Press(Qt::Key_Left), Typed("3"),
                                                  Press(Qt::Key_Z, ctrl)};
  QTest::newRow("undoAltBackspace")
      << order << QList<Action>{Press(Qt::Key_Backspace), Press(Qt::Key_Backspace, alt)};
  QTest::newRow("redoCtrlShiftZ") << order
                                  << QList<Action>{Press(Qt::Key_Backspace), Press(Qt::Key_Z, ctrl),
                                                   Press(Qt::Key_Z, ctrl | shift)};
  QTest::newRow("redoCtrlY") << order
                             << QList<Action>{Press(Qt::Key_Backspace), Press(Qt::Key_Z, ctrl),
                                              Press(Qt::Key_Y, ctrl)};
  QTest::newRow("cut") << order
                       << QList<Action>{Press(Qt::Key_Left, shift), Press(Qt::Key_X, ctrl)};
  QTest::newRow("cutShiftDelete") << order
                                  << QList<Action>{Press(Qt::Key_Left, shift),
                                                   Press(Qt::Key_Delete, shift)};
  QTest::newRow("copy") << order
                        << QList<Action>{Press(Qt::Key_Left, shift), Press(Qt::Key_C, ctrl)};
  QTest::newRow("copyCtrlInsert") << order
                                  << QList<Action>{Press(Qt::Key_Left, shift),
                                                   Press(Qt::Key_Insert, ctrl)};
  QTest::newRow("paste") << order
                         << QList<Action>{With(Action::Clipboard, "9,"), Press(Qt::Key_Home),
                                          Press(Qt::Key_V, ctrl)};
  QTest::newRow("pasteShiftInsert")
      << order
      << QList<Action>{With(Action::Clipboard, "9,"), Press(Qt::Key_Home),
                       Press(Qt::Key_Insert, shift)};
  QTest::newRow("pasteOverSelection")
      << order
      << QList<Action>{With(Action::Clipboard, "9"), Press(Qt::Key_Left, shift),
                       Press(Qt::Key_V, ctrl)};
  QTest::newRow("undoPaste") << order
                             << QList<Action>{With(Action::Clipboard, "9,"), Press(Qt::Key_Home),
                                              Press(Qt::Key_V, ctrl), Press(Qt::Key_Z, ctrl)};

  // Mouse
  QTest::newRow("click") << order << QList<Action>{At(Action::Click, 4)};
  QTest::newRow("shiftClick") << order
                              << QList<Action>{At(Action::Click, 1), At(Action::Click, 6, shift)};
  QTest::newRow("doubleClickWord") << order << QList<Action>{At(Action::DoubleClick, 4)};
  QTest::newRow("tripleClickSelectsAll") << order << QList<Action>{At(Action::TripleClick, 4)};
  QTest::newRow("doubleClickComma") << order << QList<Action>{At(Action::DoubleClick, 2)};
  QTest::newRow("dragSelects") << order << QList<Action>{DragFrom(1, 5)};
  QTest::newRow("dragBackwards") << order << QList<Action>{DragFrom(5, 1)};
  QTest::newRow("dragInsideSelection")
      << order << QList<Action>{Press(Qt::Key_Home, Qt::ShiftModifier), DragFrom(3, 6)};
  QTest::newRow("dragPastRightEnd")
      << wide << QList<Action>{Press(Qt::Key_Home), DragFrom(2, 1000)};
  QTest::newRow("dragPastLeftEnd")
      << wide << QList<Action>{DragFrom(static_cast<int>(wide.size()) - 2, kLeftOfField)};

  // Focus
  QTest::newRow("focusTakesSelectionAway")
      << order << QList<Action>{Press(Qt::Key_Left, shift), At(Action::FocusAway, 0)};

  // The primary selection
  QTest::newRow("selectionBecomesPrimary") << order << QList<Action>{DragFrom(3, 6)};
  QTest::newRow("keySelectionBecomesPrimary")
      << order << QList<Action>{Press(Qt::Key_Left, shift), Press(Qt::Key_Left, shift)};
  QTest::newRow("ctrlShiftInsertPastesPrimary")
      << order << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Insert, ctrl | shift)};
  QTest::newRow("middleClickPastesPrimary") << order << QList<Action>{At(Action::MiddleClick, 3)};
  QTest::newRow("middleClickPastesOwnSelection")
      << order << QList<Action>{DragFrom(0, 2), At(Action::MiddleClick, 6)};

  // Dropping
  QTest::newRow("dropInserts") << order << QList<Action>{With(Action::Drop, "9,", 3)};
  QTest::newRow("dropAtEnd") << order << QList<Action>{With(Action::Drop, ",9", 1000)};
  QTest::newRow("undoDrop") << order
                            << QList<Action>{With(Action::Drop, "9,", 3), Press(Qt::Key_Z, ctrl)};

  // An input method
  QTest::newRow("composeShown") << order << QList<Action>{With(Action::Compose, "´")};
  QTest::newRow("composeCommitted")
      << order << QList<Action>{With(Action::Compose, "´"), With(Action::Commit, "é")};
  QTest::newRow("composeCancelled")
      << order << QList<Action>{With(Action::Compose, "´"), With(Action::Commit, "")};
  QTest::newRow("commitAlone") << order << QList<Action>{With(Action::Commit, "ü")};

  // The line's direction as isolates (U+2066 to U+2069) come and go, seen in where Left goes:
  // a letter inside an isolate does not turn the line, one outside it does.
  const QString isolatedHebrew = QStringLiteral(u"\u2067\u05E9\u05DC\u05D5\u05DD\u2069 2");
  const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD 2");
  const QString isolatedOrder = QStringLiteral(u"\u2067"
                                               "2,3"
                                               u"\u2069"
                                               ",1");
  QTest::newRow("isolateInitiatorDeleted")
      << isolatedHebrew
      << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(Qt::Key_Left)};
  QTest::newRow("isolateInitiatorDeletedFarFromEnd")
      << isolatedHebrew + QStringLiteral(",12,345").repeated(6)
      << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(Qt::Key_Left)};
  QTest::newRow("isolateDeletionUndone")
      << isolatedHebrew
      << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(Qt::Key_Z, ctrl),
                       Press(Qt::Key_Home), Press(Qt::Key_Right)};
  QTest::newRow("isolateEndDeleted")
      << isolatedHebrew
      << QList<Action>{Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Backspace),
                       Press(Qt::Key_Left)};
  QTest::newRow("letterTypedInIsolate") << isolatedOrder
                                        << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right),
                                                         Typed("\u05D0"), Press(Qt::Key_Left)};
  QTest::newRow("letterTypedAfterIsolate")
      << isolatedOrder << QList<Action>{Typed("\u05D0"), Press(Qt::Key_Right)};
  QTest::newRow("isolateInitiatorTyped")
      << hebrew << QList<Action>{Press(Qt::Key_Home), Typed("\u2067"), Press(Qt::Key_Left)};
  QTest::newRow("isolateClosedEarly") << QStringLiteral(u"\u2067\u05E9\u05DC\u05D5\u05DD 2")
                                      << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right),
                                                       Typed("\u2069"), Press(Qt::Key_Left)};
}

void TestStockField::sameAsStock() {
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  const Outcome stock = Run(m_stock, start, actions);
  const Outcome ours = Run(m_ours, start, actions);
  QCOMPARE(ours, stock);
}

void TestStockField::differsOnPurpose_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  QTest::addColumn<int>("stockLength");
  QTest::addColumn<QString>("oursText");
  // Undo takes back one number with the comma before it, not all that was typed in a row.
  QTest::newRow("undoOneNumberAtATime")
      << QString() << QList<Action>{Typed("2,33"), Press(Qt::Key_Z, Qt::ControlModifier)} << 0
      << QStringLiteral("2");
  // The stock field cuts a text at 32767 characters; ours keeps an order of millions whole.
  const QString order = QString::fromLatin1(QByteArray(40000, '1'));
  QTest::newRow("longerThanStockAllows") << order << QList<Action>{} << 32767 << order;
}

void TestStockField::differsOnPurpose() {
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  QFETCH(int, stockLength);
  QFETCH(QString, oursText);
  QCOMPARE(Run(m_stock, start, actions).text.size(), stockLength);
  QCOMPARE(Run(m_ours, start, actions).text, oursText);
}

namespace {

// A small generator whose numbers are the same on every system, so that a seed names a walk.
class Walker {
public:
  explicit Walker(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15u + 1) {}
  int Below(int n) {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<int>(m_state % static_cast<std::uint64_t>(n));
  }

private:
  std::uint64_t m_state;
};

// Pieces of text: digits, commas and every blank the reader accepts, emoji alone, with a skin
// tone and joined, combining accents, Hebrew and Arabic words and CJK.
const QStringList& Pieces() {
  static const QStringList pieces{QStringLiteral("12"),
                                  QStringLiteral("345"),
                                  QStringLiteral(","),
                                  QStringLiteral(" "),
                                  QStringLiteral("\t"),
                                  QStringLiteral("\u00A0"),
                                  QStringLiteral("\n"),
                                  QStringLiteral("7,8"),
                                  QStringLiteral("\U0001F600"),
                                  QStringLiteral("\U0001F44D\U0001F3FD"),
                                  QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
                                  QStringLiteral("e\u0301"),
                                  QStringLiteral("a\u0308\u0323"),
                                  QStringLiteral("\u05E9\u05DC\u05D5\u05DD"),
                                  QStringLiteral("\u0633\u0644\u0627\u0645"),
                                  QStringLiteral("\u4E2D\u6587"),
                                  QStringLiteral("x")};
  return pieces;
}

QString RandomText(Walker& walker, int pieces) {
  QString text;
  for (int i = 0; i < pieces; ++i)
    text += Pieces().at(walker.Below(static_cast<int>(Pieces().size())));
  return text;
}

// One random step on a field holding length characters.
Action RandomStep(Walker& walker, qsizetype length) {
  const auto shift = Qt::ShiftModifier;
  const auto ctrl = Qt::ControlModifier;
  struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  static const KeyStep keys[] = {
      {Qt::Key_Left, {}},
      {Qt::Key_Right, {}},
      {Qt::Key_Left, shift},
      {Qt::Key_Right, shift},
      {Qt::Key_Left, ctrl},
      {Qt::Key_Right, ctrl},
      {Qt::Key_Left, ctrl | shift},
      {Qt::Key_Right, ctrl | shift},
      {Qt::Key_Home, {}},
      {Qt::Key_End, {}},
      {Qt::Key_Home, shift},
      {Qt::Key_End, shift},
      {Qt::Key_Backspace, {}},
      {Qt::Key_Delete, {}},
      {Qt::Key_Backspace, ctrl},
      {Qt::Key_Delete, ctrl},
      {Qt::Key_Z, ctrl},
      {Qt::Key_Z, ctrl | shift},
      {Qt::Key_Y, ctrl},
      {Qt::Key_X, ctrl},
      {Qt::Key_C, ctrl},
      {Qt::Key_V, ctrl},
      {Qt::Key_A, ctrl},
      {Qt::Key_Insert, shift},
  };
  const int at = walker.Below(static_cast<int>(length) + 1);
  switch (walker.Below(20)) {
  case 0:
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8: {
    const KeyStep& key = keys[walker.Below(static_cast<int>(std::size(keys)))];
    return Press(key.key, key.modifiers);
  }
  case 9:
  case 10:
  case 11:
    return {Action::Type, 0, {}, RandomText(walker, 1)};
  case 12:
    return At(Action::Click, at, walker.Below(3) == 0 ? shift : Qt::NoModifier);
  case 13:
    return At(Action::DoubleClick, at);
  case 14:
    return walker.Below(2) ? At(Action::TripleClick, at) : At(Action::MiddleClick, at);
  case 15:
    return DragFrom(at, walker.Below(static_cast<int>(length) + 1));
  case 16:
    return {Action::Drop, 0, {}, RandomText(walker, 2), at};
  case 17:
    return {Action::Compose, 0, {}, RandomText(walker, 1)};
  case 18:
    return {Action::Commit, 0, {}, RandomText(walker, 1)};
  default:
    return {Action::Clipboard, 0, {}, RandomText(walker, 1 + walker.Below(3))};
  }
}

QString Name(const Action& action) {
  static const char* kinds[] = {
      "key",  "type",    "click",  "double click", "triple click", "drag",      "middle click",
      "drop", "compose", "commit", "clipboard",    "paint",        "focus away"};
  QString name = QString::fromLatin1(kinds[action.kind]);
  if (action.kind == Action::Key)
    name += QLatin1Char(' ') +
            QKeySequence(QKeyCombination(action.modifiers, Qt::Key(action.key))).toString();
  if (!action.text.isEmpty())
    name += QStringLiteral(" \"") + action.text + QLatin1Char('"');
  if (action.kind >= Action::Click && action.kind <= Action::Drop)
    name += QStringLiteral(" at %1").arg(action.at);
  if (action.kind == Action::Drag)
    name += QStringLiteral(" to %1").arg(action.to);
  return name;
}

// Whether the text an action puts in makes a new undo step in the order field where the stock
// field goes on with the typing before, by the field's own rule: typing goes in a code point
// a key, a commit or a drop at once.
bool StartsUndoStep(const Action& action) {
  if (action.kind == Action::Type) {
    for (qsizetype i = 0; i < action.text.size(); ++i) {
      const qsizetype length = action.text.at(i).isHighSurrogate() ? 2 : 1;
      if (fw::LineEditModel::startsUndoStep(fw::FromQt(action.text.mid(i, length))))
        return true;
      i += length - 1;
    }
    return false;
  }
  return (action.kind == Action::Commit || action.kind == Action::Drop) &&
         fw::LineEditModel::startsUndoStep(fw::FromQt(action.text));
}

bool IsUndoOrRedo(const Action& action) {
  if (action.kind != Action::Key)
    return false;
  QKeyEvent key(QEvent::KeyPress, action.key, action.modifiers);
  return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo);
}

// How many characters must be taken out of a and put in to make b.
qsizetype EditDistance(const QString& a, const QString& b) {
  // The longest common subsequence, a row at a time.
  QList<qsizetype> row(b.size() + 1, 0);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = 0;
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const qsizetype above = row[j];
      row[j] = a.at(i - 1) == b.at(j - 1) ? diagonal + 1 : std::max(row[j], row[j - 1]);
      diagonal = above;
    }
  }
  return a.size() + b.size() - 2 * row[b.size()];
}

// Empty when the order field's outcome of an undo or redo differs from the stock field's only
// by the undo rule the field keeps on purpose, else what else differs. The order field undoes
// what was typed a word at a time where the stock field undoes all that was typed in a row, so
// it takes back (or, redoing, brings back) one piece of what the stock field did: its text lies
// on the way from the text before to the stock field's, one piece taken out or put in, with
// the cursor where that piece was taken out or after where it was put in and nothing selected.
// The clipboard, the primary selection and the composing shown are the same, but for what the
// stock field's longer undo selected.
QString NotTheKeptUndoRule(const Outcome& before, const Outcome& stock, const Outcome& ours) {
  if (ours.clipboard != stock.clipboard)
    return QStringLiteral("the clipboard differs");
  // Where the stock field's undo went on to select what it brought back, that became the
  // primary selection there; ours, not getting as far, left it as it was.
  const bool stockReselected = !stock.selected.isEmpty() && stock.primary == stock.selected;
  if (ours.primary != stock.primary && !(stockReselected && ours.primary == before.primary))
    return QStringLiteral("the primary selection differs");
  if (ours.composingShown != stock.composingShown)
    return QStringLiteral("what is composed differs");
  if (ours.text == stock.text)
    return QStringLiteral("the text is the same, so the difference is not in what was undone");
  if (ours.text == before.text)
    return QStringLiteral("ours took back nothing");
  if (EditDistance(before.text, ours.text) + EditDistance(ours.text, stock.text) !=
      EditDistance(before.text, stock.text))
    return QStringLiteral("ours did not take back a part of what the stock field took back");
  if (!ours.selected.isEmpty())
    return QStringLiteral("ours selects \"%1\"").arg(ours.selected);
  // The piece taken out or put in, and the places in the shorter text where it can have been.
  const bool removed = ours.text.size() < before.text.size();
  const QString& longer = removed ? before.text : ours.text;
  const QString& shorter = removed ? ours.text : before.text;
  const qsizetype piece = longer.size() - shorter.size();
  qsizetype prefix = 0;
  while (prefix < shorter.size() && shorter.at(prefix) == longer.at(prefix))
    ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter.size() &&
         shorter.at(shorter.size() - 1 - suffix) == longer.at(longer.size() - 1 - suffix))
    ++suffix;
  if (piece == 0 || prefix + suffix < shorter.size())
    return QStringLiteral("ours did more than take out or put in one piece");
  const qsizetype first = std::max<qsizetype>(0, shorter.size() - suffix) + (removed ? 0 : piece);
  const qsizetype last = prefix + (removed ? 0 : piece);
  if (ours.cursor < first || ours.cursor > last)
    return QStringLiteral("ours has the cursor at %1, not at the piece (%2 to %3)")
        .arg(ours.cursor)
        .arg(first)
        .arg(last);
  return {};
}

template <typename Field>
Outcome Observe(Field* field) {
  QCoreApplication::processEvents();
  Outcome outcome;
  outcome.text = field->text();
  outcome.cursor = field->cursorPosition();
  outcome.selected = field->selectedText();
  outcome.clipboard = QGuiApplication::clipboard()->text();
  outcome.primary = QGuiApplication::clipboard()->text(QClipboard::Selection);
  return outcome;
}

} // namespace

void TestStockField::undoDiffersInWhatItTakesBack_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  const auto ctrl = Qt::ControlModifier;
  const Action undo = Press(Qt::Key_Z, ctrl);
  // Typed in front of other text, so that the cursor after the undo tells where it was.
  QTest::newRow("numberAfterComma")
      << QStringLiteral("9") << QList<Action>{Press(Qt::Key_Home), Typed("2,33"), undo};
  QTest::newRow("wordAfterBlank") << QStringLiteral(",9")
                                  << QList<Action>{Press(Qt::Key_Home), Typed("1 2"), undo};
  QTest::newRow("commaCommitted") << QStringLiteral("9")
                                  << QList<Action>{Press(Qt::Key_Home), Typed("1"),
                                                   With(Action::Commit, ",2"), undo};
  // The stock field's undo goes on to bring back the selection typed over, and selects it.
  QTest::newRow("typedOverSelection")
      << QStringLiteral("1,2,3")
      << QList<Action>{Press(Qt::Key_Home, Qt::ShiftModifier), Typed("7 8"), undo};
}

void TestStockField::undoDiffersInWhatItTakesBack() {
  // The rule by which the random walk forgives an undo: these undos differ only by it, so the
  // rule finds nothing else in them.
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  const QList<Action> typing = actions.mid(0, actions.size() - 1);
  const Outcome before = Run(m_stock, start, typing);
  QCOMPARE(Run(m_ours, start, typing), before);
  const Outcome stock = Run(m_stock, start, actions);
  const Outcome ours = Run(m_ours, start, actions);
  QVERIFY2(!(ours == stock), "the undo does not differ");
  QCOMPARE(NotTheKeptUndoRule(before, stock, ours), QString());
}

void TestStockField::randomWalk_data() {
  QTest::addColumn<int>("seed");
  // More seeds to try by hand: STOCKFIELD_SEEDS=101,102,... (STOCKFIELD_STEPS sets the steps
  // per seed).
  QList<int> seeds{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const QByteArray more = qgetenv("STOCKFIELD_SEEDS");
  if (!more.isEmpty()) {
    seeds.clear();
    for (const QByteArray& seed : more.split(','))
      seeds << seed.toInt();
  }
  for (const int seed : seeds)
    QTest::addRow("seed%d", seed) << seed;
}

void TestStockField::randomWalk() {
  // The same random steps on both fields, compared after every step. The one difference kept
  // on purpose: undo takes back what was typed a word at a time, where the stock field takes
  // back all that was typed in a row. An undo or redo after typing that started such a word
  // may differ by that alone (NotTheKeptUndoRule); after it both fields start again from the
  // stock field's text.
  QFETCH(int, seed);
  const int steps = qEnvironmentVariableIntValue("STOCKFIELD_STEPS") > 0
                        ? qEnvironmentVariableIntValue("STOCKFIELD_STEPS")
                        : 60;
  QStyleHints* hints = QGuiApplication::styleHints();
  const int interval = hints->mouseDoubleClickInterval();
  // Shorter double-click times keep the walk quick; both fields read the same setting, and it
  // leaves room enough for a triple click sent by the test to come in time.
  hints->setMouseDoubleClickInterval(200);
  const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
  Walker walker(static_cast<std::uint64_t>(seed));
  const QString start = RandomText(walker, 3 + walker.Below(4));
  Restart(m_stock, start);
  Restart(m_ours, start);
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  SetPrimary(QStringLiteral("primary"));
  bool undoDiffers = false;
  QStringList played;
  int resyncs = 0;
  for (int step = 1; step <= steps; ++step) {
    const Action action = RandomStep(walker, m_stock->text().size());
    const Outcome before = Observe(m_stock);
    played << QStringLiteral("%1: %2").arg(step).arg(Name(action));
    const QString clipboard = QGuiApplication::clipboard()->text();
    const QString primary = QGuiApplication::clipboard()->text(QClipboard::Selection);
    Outcome ignored;
    // Composing ends in a commit (of nothing, when cancelled) within the same step, since
    // mouse presses during composing go to the input method, not to the fields.
    const Action commit{Action::Commit, 0, {}, walker.Below(3) ? RandomText(walker, 1) : QString()};
    const bool composing = action.kind == Action::Compose;
    if (composing)
      played.last() += QStringLiteral(", then ") + Name(commit);
    m_stock->setFocus();
    Play(m_stock, action, ignored);
    if (composing)
      Play(m_stock, commit, ignored);
    const Outcome stock = Observe(m_stock);
    QGuiApplication::clipboard()->setText(clipboard);
    SetPrimary(primary);
    m_ours->setFocus();
    Play(m_ours, action, ignored);
    if (composing)
      Play(m_ours, commit, ignored);
    const Outcome ours = Observe(m_ours);
    if (StartsUndoStep(action) || (composing && StartsUndoStep(commit)))
      undoDiffers = true;
    const QString why =
        ours == stock || !IsUndoOrRedo(action) || !undoDiffers
            ? QStringLiteral("not an undo after typing that made an undo step of its own")
            : NotTheKeptUndoRule(before, stock, ours);
    if (!(ours == stock) && why.isEmpty()) {
      // The difference on purpose: both start again from the stock field's state.
      Restart(m_ours, stock.text);
      Restart(m_stock, stock.text);
      undoDiffers = false;
      played << QStringLiteral("(both start again from \"%1\")").arg(stock.text);
      ++resyncs;
      continue;
    }
    if (!(ours == stock)) {
      QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (%3), starting from \"%4\", %8:\n"
                                      "  before %7\n  stock %5\n  ours  %6")
                           .arg(seed)
                           .arg(step)
                           .arg(Name(action), start, QString::fromUtf8(Describe(stock)),
                                QString::fromUtf8(Describe(ours)))
                           .arg(QString::fromUtf8(Describe(before)), why) +
                       QStringLiteral("\n  steps: ") + played.join(QStringLiteral("; "))));
    }
  }
  qInfo("seed %d: %d steps alike, %d undos differing on purpose", seed, steps, resyncs);
}

void TestStockField::drawnWhereStockDrawsIt_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("digits") << QStringLiteral("12,345,6");
  QTest::newRow("emoji") << QStringLiteral("3,\U0001F600,1");
  QTest::newRow("emojiWithTone") << QStringLiteral("1,\U0001F44D\U0001F3FD,2");
  QTest::newRow("emojiFamily") << QStringLiteral("1,\U0001F468\u200D\U0001F469\u200D\U0001F467,2");
  QTest::newRow("combiningAccents") << QStringLiteral("e\u0301,a\u0308\u0323,1");
  QTest::newRow("hebrew") << QStringLiteral("1,\u05E9\u05DC\u05D5\u05DD,2");
  QTest::newRow("arabic") << QStringLiteral("1,\u0633\u0644\u0627\u0645,2");
  QTest::newRow("hebrewAfterLatin") << QStringLiteral("ab \u05E9\u05DC\u05D5\u05DD 12");
  QTest::newRow("cjk") << QStringLiteral("1,\u4E2D\u6587,2");
  QTest::newRow("latinInHebrewLine") << QStringLiteral("7,345 \u05E9\u05DCx x   ");
}

void TestStockField::drawnWhereStockDrawsIt() {
  // Both fields lay the text out through Qt's text engine: the cursor at every position
  // stands where the stock field has it, and a click at every pixel lands where it lands there.
  QFETCH(QString, text);
  m_stock->setText(text);
  m_ours->setText(text);
  for (int position = 0; position <= text.size(); ++position) {
    m_stock->setCursorPosition(position);
    m_ours->setSelection(position, position);
    // Both fields scroll as they are painted.
    m_stock->repaint();
    m_ours->repaint();
    if (m_stock->cursorPosition() != position)
      continue; // inside a character, which the stock field does not place the cursor in
    const QRect stock = m_stock->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect ours = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(stock.x() == ours.x(), qPrintable(QStringLiteral("cursor at %1: stock x %2, ours %3")
                                                   .arg(position)
                                                   .arg(stock.x())
                                                   .arg(ours.x())));
  }
  m_stock->setCursorPosition(0);
  m_ours->setSelection(0, 0);
  const QString differing = DifferingPixels(m_stock, m_ours);
  QVERIFY2(differing.isEmpty(), qPrintable(differing));
}

void TestStockField::scrolledAsStock_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  // How many pixels the painted text may stand apart from the stock field's, or -1 where it
  // is not compared.
  QTest::addColumn<int>("inkSlack");
  // Texts that fill the stock field's line to a given number of pixels short of its width.
  QStyleOptionFrame frame;
  frame.initFrom(m_stock);
  frame.lineWidth = m_stock->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, m_stock);
  const int line =
      m_stock->style()->subElementRect(QStyle::SE_LineEditContents, &frame, m_stock).width() - 4;
  const auto filled = [&](const QString& piece, int spare) {
    QString text;
    while (LineWidth(text + piece, m_stock->font()) + 1 <= line - spare)
      text += piece;
    return text;
  };
  const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD ");
  const QString digits = QStringLiteral("1234567890").repeated(10);

  // A right-to-left line stands at the right edge while it fits, even where the glyphs'
  // overhang would not fit beside it: the stock field does not count the overhang.
  QTest::newRow("rightToLeftFitsBesideOverhang")
      << filled(hebrew.left(1), 4) << QList<Action>{Press(Qt::Key_Home)} << 0;
  // A right-to-left line that fitted and outgrows the field by typing at its start shows its
  // left end, as the stock field does, with the cursor in sight at the right.
  QTest::newRow("rightToLeftOutgrowsField")
      << filled(hebrew, 16) << QList<Action>{Press(Qt::Key_Home), Typed("\u05D0\u05D1\u05D2\u05D3")}
      << 0;
  // Moving on over the left edge scrolls by whole pixels from the line's start, so that an
  // offset is rounded as in the stock field: digits are not a whole number of pixels wide.
  const Action paint = At(Action::Paint, 0);
  QList<Action> leftOverEdge{paint};
  for (int i = 0; i < 40; ++i)
    leftOverEdge << Press(Qt::Key_Left) << paint;
  QTest::newRow("scrollRoundedFromLineStart") << digits.left(60) << leftOverEdge << 0;
  // A press and a move that come in before the field is painted again hit what is on the
  // screen: the cursor placed by the press scrolls the text only when the field is painted.
  QTest::newRow("pressAndMoveBeforePaint")
      << digits << QList<Action>{DragFrom(kLeftOfField, kLeftOfField)} << 0;

  // Texts longer than the field lays out whole (1024 characters): a right-to-left one and a
  // long run of flags, each of two code points that pair from the run's start. These are
  // measured from a character near the edge, and rounded a pixel apart from the stock field's
  // whole line. After Home some glyphs of the right-to-left line stand two pixels from where
  // the stock field draws them, so there only the cursor and the clicks are compared.
  const QString longHebrew =
      QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD 12,345 ").repeated(200).left(1500);
  QTest::newRow("longRightToLeftEnd") << longHebrew << QList<Action>{Press(Qt::Key_End)} << 1;
  QTest::newRow("longRightToLeftHome") << longHebrew << QList<Action>{Press(Qt::Key_Home)} << -1;
  QTest::newRow("longRightToLeftHomeLeft")
      << longHebrew << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Left), Press(Qt::Key_Left)}
      << -1;
  QTest::newRow("longRightToLeftHomePainted")
      << longHebrew
      << QList<Action>{At(Action::Paint, 0), Press(Qt::Key_Home),  At(Action::Paint, 0),
                       Press(Qt::Key_Left),  At(Action::Paint, 0), Press(Qt::Key_Left)}
      << -1;
  QTest::newRow("rightToLeftTypedPast1024")
      << longHebrew.left(1020)
      << QList<Action>{Typed("\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7")} << 1;
  const QString flags = QStringLiteral(u"\U0001F1E9\U0001F1EA").repeated(700);
  // Commas are narrow: more characters are in sight than the field is wide in pixels / 3.
  const QString narrow = QStringLiteral(u"\u05D0") + QString(1499, QLatin1Char(','));
  QTest::newRow("longNarrowRightToLeftEnd") << narrow << QList<Action>{Press(Qt::Key_End)} << 1;
  QTest::newRow("longNarrowRightToLeftRight")
      << narrow << QList<Action>{At(Action::Paint, 0), Press(Qt::Key_Right), Press(Qt::Key_Right)}
      << 1;
  QTest::newRow("longRightToLeftStartDeleted")
      << longHebrew
      << QList<Action>{Press(Qt::Key_Home),   At(Action::Paint, 0),  Press(Qt::Key_Delete),
                       Press(Qt::Key_Delete), Press(Qt::Key_Delete), Press(Qt::Key_Delete)}
      << -1;
  QTest::newRow("longFlagsEnd") << flags << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_End)}
                                << 1;
  QTest::newRow("longFlagsLeft") << flags << QList<Action>{Press(Qt::Key_Left), Press(Qt::Key_Left)}
                                 << 1;
  // An embedding (RLE ... PDF) around a long text holds in the stretch in sight too, which
  // starts inside it.
  const QString embedded = QStringLiteral(u"\u202B") +
                           QStringLiteral("12,345 ").repeated(250).left(1498) +
                           QStringLiteral(u"\u202C");
  QTest::newRow("longEmbeddedEnd") << embedded << QList<Action>{Press(Qt::Key_End)} << 1;
  QTest::newRow("longEmbeddedHomeRight")
      << embedded << QList<Action>{Press(Qt::Key_Home),  At(Action::Paint, 0), Press(Qt::Key_End),
                                   At(Action::Paint, 0), Press(Qt::Key_Left),  Press(Qt::Key_Left)}
      << 1;
  // A run against the line's direction longer than the field lays out whole: a number of
  // 1500 digits and commas after a Hebrew word, which runs left to right in a right-to-left
  // line.
  const QString againstLine =
      QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD ") + QStringLiteral("1,2").repeated(500);
  // And words of Hebrew after a Latin letter, which run right to left in a left-to-right line.
  const QString hebrewInLatin =
      QStringLiteral("a ") + QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD ").repeated(300);
  QTest::newRow("longHebrewInLatinLineHome")
      << hebrewInLatin << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right)} << 1;
  QTest::newRow("longHebrewInLatinLineEnd")
      << hebrewInLatin << QList<Action>{Press(Qt::Key_End)} << 1;
  // The same with numbers among the Hebrew words, which stand in their run.
  const QString numbersInHebrewInLatin =
      QStringLiteral("a ") + QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD 12,345 ").repeated(130);
  QTest::newRow("longHebrewNumbersInLatinLineHome")
      << numbersInHebrewInLatin << QList<Action>{Press(Qt::Key_Home), Press(Qt::Key_Right)} << 1;
  QTest::newRow("longHebrewNumbersInLatinLineEnd")
      << numbersInHebrewInLatin << QList<Action>{Press(Qt::Key_End)} << 1;
  QTest::newRow("longRunAgainstLineEnd") << againstLine << QList<Action>{Press(Qt::Key_End)} << 1;
  QTest::newRow("longRunAgainstLineHome") << againstLine << QList<Action>{Press(Qt::Key_Home)} << 1;
  QTest::newRow("longRunAgainstLineHomeLeft")
      << againstLine
      << QList<Action>{Press(Qt::Key_Home), At(Action::Paint, 0), Press(Qt::Key_Left),
                       At(Action::Paint, 0), Press(Qt::Key_Left)}
      << 1;
}

void TestStockField::scrolledAsStock() {
  // After the same actions both fields show the same stretch of the text: the cursor stands
  // at the same pixel and a click at every pixel lands on the same position.
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  const Outcome stock = Run(m_stock, start, actions);
  const Outcome ours = Run(m_ours, start, actions);
  QCOMPARE(ours, stock);
  m_stock->repaint();
  m_ours->repaint();
  QFETCH(int, inkSlack);
  // A text longer than the order field lays out whole may be rounded a pixel apart.
  const int slack = start.size() > 1024 ? 1 : 0;
  const int stockCursor = m_stock->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  const int ourCursor = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  QVERIFY2(
      std::abs(ourCursor - stockCursor) <= slack,
      qPrintable(QStringLiteral("cursor x: stock %1, ours %2").arg(stockCursor).arg(ourCursor)));
  const QString differing = DifferingPixels(m_stock, m_ours, slack);
  QVERIFY2(differing.isEmpty(), qPrintable(differing));
  if (inkSlack >= 0) {
    const QString ink = DifferingInk(m_stock, m_ours, inkSlack);
    QVERIFY2(ink.isEmpty(), qPrintable(ink));
  }
}

void TestStockField::laidOutAnewWhenResized_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  // The window's width while the actions are played and after them.
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("inkSlack");
  const QString digits = QStringLiteral("1234567890").repeated(10);
  const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD 12,345 ");
  const QString commas = QStringLiteral("1") + QString(2999, QLatin1Char(','));
  const QList<Action> home{Press(Qt::Key_Home)};
  const QList<Action> end{Press(Qt::Key_End)};
  // A text laid out whole: one that did not fit comes to fit, one that fitted no longer does.
  QTest::newRow("wholeWidenedToFit") << digits.left(60) << end << 220 << 500 << 0;
  QTest::newRow("wholeNarrowed") << digits.left(30) << end << 220 << 120 << 0;
  QTest::newRow("wholeRightToLeftNarrowed") << hebrew.repeated(2) << home << 220 << 120 << 0;
  // Longer texts, of which only the stretch in sight is laid out, so that a wider field
  // needs more of the text: narrow characters, and a right-to-left line whose end at the
  // right stays at the right edge, each at either end; and both narrowed.
  QTest::newRow("longWidened") << commas << home << 120 << 900 << 1;
  QTest::newRow("longWidenedAtEnd") << commas << end << 120 << 900 << 1;
  QTest::newRow("longRightToLeftWidened") << hebrew.repeated(400) << home << 220 << 900 << -1;
  QTest::newRow("longRightToLeftWidenedAtEnd") << hebrew.repeated(400) << end << 220 << 900 << 1;
  QTest::newRow("longNarrowed") << digits.repeated(15) << end << 220 << 120 << -1;
  QTest::newRow("longRightToLeftNarrowed") << hebrew.repeated(400) << home << 220 << 120 << -1;
}

// Gives the window a width and waits until both fields have taken it.
bool ResizeWindow(QWidget* window, int width, QWidget* ours, QWidget* stock) {
  const int before = ours->width();
  window->resize(width, window->height());
  return QTest::qWaitFor([&] {
    return (window->width() == width || ours->width() != before) && ours->width() == stock->width();
  });
}

void TestStockField::laidOutAnewWhenResized() {
  // A field made wider or narrower lays its text out anew for its new width and scrolls as
  // the stock field does: the cursor at the same pixel, a click at every pixel and the
  // painted columns as there.
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, inkSlack);
  const int before = m_window.width();
  const auto restore = qScopeGuard([&] {
    if (!ResizeWindow(&m_window, before, m_ours, m_stock))
      qWarning("the window did not take its old width back");
  });
  QVERIFY2(ResizeWindow(&m_window, from, m_ours, m_stock), "the window kept its width");
  const Outcome stock = Run(m_stock, start, actions);
  const Outcome ours = Run(m_ours, start, actions);
  QCOMPARE(ours, stock);
  // Both are painted, and so laid out and scrolled, at the old width first.
  m_stock->repaint();
  m_ours->repaint();
  QVERIFY2(ResizeWindow(&m_window, to, m_ours, m_stock), "the window kept its width");
  m_stock->repaint();
  m_ours->repaint();
  // What is painted is looked at first: a hit test on either side of the text area lays
  // the text out anew for itself.
  if (inkSlack >= 0) {
    const QString ink = DifferingInk(m_stock, m_ours, inkSlack);
    QVERIFY2(ink.isEmpty(), qPrintable(ink));
  }
  // The painted text reaches as far to either side as the stock field's.
  const int rows = std::min(m_stock->height(), m_ours->height()) / 2 - 4;
  const auto inStock = InkSpan(m_stock, rows);
  const auto inOurs = InkSpan(m_ours, rows);
  QVERIFY2(std::abs(inOurs.first - inStock.first) <= 2 &&
               std::abs(inOurs.second - inStock.second) <= 2,
           qPrintable(QStringLiteral("ink from %1 to %2, in the stock field from %3 to %4")
                          .arg(inOurs.first)
                          .arg(inOurs.second)
                          .arg(inStock.first)
                          .arg(inStock.second)));
  const int slack = start.size() > 1024 ? 1 : 0;
  const int stockCursor = m_stock->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  const int ourCursor = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  QVERIFY2(
      std::abs(ourCursor - stockCursor) <= slack,
      qPrintable(QStringLiteral("cursor x: stock %1, ours %2").arg(stockCursor).arg(ourCursor)));
  const QString differing = DifferingPixels(m_stock, m_ours, slack);
  QVERIFY2(differing.isEmpty(), qPrintable(differing));
}

void TestStockField::manyMarksAsStock_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Action>>("actions");
  // A letter with 1,100 accents in a text longer than the field lays out whole is one
  // character a few pixels wide: the text after it is laid out and shows beside it.
  const QString accented = QStringLiteral("12,34,") + QStringLiteral("e") +
                           QString(1100, QChar(0x0301)) + QStringLiteral(",5,67").repeated(60);
  QTest::newRow("longAccentsHome") << accented << QList<Action>{Press(Qt::Key_Home)};
  QTest::newRow("longAccentsOver")
      << accented
      << QList<Action>{Press(Qt::Key_Home),  At(Action::Paint, 0), Press(Qt::Key_Right),
                       Press(Qt::Key_Right), Press(Qt::Key_Right), Press(Qt::Key_Right),
                       Press(Qt::Key_Right), Press(Qt::Key_Right), Press(Qt::Key_Right)};
  const QString accentedLate = QStringLiteral("5,67,").repeated(60) + QStringLiteral("e") +
                               QString(1100, QChar(0x0301)) + QStringLiteral(",5,67").repeated(60);
  QTest::newRow("longAccentsEnd") << accentedLate << QList<Action>{Press(Qt::Key_End)};
}

void TestStockField::manyMarksAsStock() {
  // The same text shows and the cursor steps as in the stock field, and a click at every
  // pixel lands where it lands there. Only just right of such a letter Qt's hit test puts the
  // stock field's cursor at the text's end, though the line goes on; there the order field's
  // click goes to an edge of the letter.
  QFETCH(QString, start);
  QFETCH(QList<Action>, actions);
  const int letter = static_cast<int>(start.indexOf(QChar(0x0301))) - 1;
  const Outcome stock = Run(m_stock, start, actions);
  const Outcome ours = Run(m_ours, start, actions);
  QCOMPARE(ours, stock);
  m_stock->repaint();
  m_ours->repaint();
  const int stockCursor = m_stock->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  const int ourCursor = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  QVERIFY2(
      std::abs(ourCursor - stockCursor) <= 1,
      qPrintable(QStringLiteral("cursor x: stock %1, ours %2").arg(stockCursor).arg(ourCursor)));
  const int y = m_ours->height() / 2;
  for (int x = 0; x < m_ours->width(); ++x) {
    const int inStock = m_stock->cursorPositionAt(QPoint(x, y));
    const int inOurs = m_ours->cursorPositionAt(QPoint(x, y));
    if (inStock == start.size() && x < m_stock->width() - 8) {
      QVERIFY2(inOurs == letter || inOurs == letter + 1101,
               qPrintable(QStringLiteral("at x %1 beside the letter: ours %2").arg(x).arg(inOurs)));
      continue;
    }
    bool alike = false;
    for (int near = x - 1; near <= x + 1; ++near)
      alike = alike || m_stock->cursorPositionAt(QPoint(near, y)) == inOurs;
    QVERIFY2(
        alike,
        qPrintable(QStringLiteral("at x %1: stock %2, ours %3").arg(x).arg(inStock).arg(inOurs)));
  }
  const QString ink = DifferingInk(m_stock, m_ours, 1);
  QVERIFY2(ink.isEmpty(), qPrintable(ink));
}

void TestStockField::accessibleCharactersAsStock() {
  // Assistive technology counts offsets in the same units and finds the same whole
  // characters around every offset in both fields.
  QFETCH(QString, text);
  m_stock->setText(text);
  m_ours->setText(text);
  QAccessibleTextInterface* stock = QAccessible::queryAccessibleInterface(m_stock)->textInterface();
  QAccessibleTextInterface* ours = QAccessible::queryAccessibleInterface(m_ours)->textInterface();
  QVERIFY(stock && ours);
  QCOMPARE(ours->characterCount(), stock->characterCount());
  for (int offset = 0; offset < stock->characterCount(); ++offset) {
    int stockStart = 0, stockEnd = 0, ourStart = 0, ourEnd = 0;
    const QString stockCharacter =
        stock->textAtOffset(offset, QAccessible::CharBoundary, &stockStart, &stockEnd);
    const QString ourCharacter =
        ours->textAtOffset(offset, QAccessible::CharBoundary, &ourStart, &ourEnd);
    QCOMPARE(ourCharacter, stockCharacter);
    QCOMPARE(ourStart, stockStart);
    QCOMPARE(ourEnd, stockEnd);
  }
}

QTEST_MAIN(TestStockField)
#include "tst_stockfield.moc"
