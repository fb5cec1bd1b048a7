// Tests of the edit model alone, without a window: whole-character steps, word moves, deletes,
// undo and what each operation reports.
#include "lineeditmodel.h"

#include <QTest>

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

using fw::LineEditModel;

namespace {

// Plays one operation named as in the tables: "left", "shift+right", "type:x" (typed),
// "insert:x" (pasted), "backspace", "delete", "wordBack", "wordForward", "undo", "redo" and
// the word moves "wordLeft", "wordRight" with "shift+" too.
void Play(LineEditModel& model, const QString& operation) {
  const bool shift = operation.startsWith(QLatin1String("shift+"));
  // The prefix is six characters, so "shift+wordLeft" leaves "wordLeft" and shift is true.
  // Operations that take no shift, such as "undo", play the same with or without the prefix.
  const QString name = shift ? operation.mid(6) : operation;
  // Names are compared whole, except "type:" and "insert:", which match as prefixes: everything
  // after their first colon is the text, further colons included. An unknown name fails the test,
  // but that returns from Play alone, so the caller still plays the rest of its list.
  if (name == QLatin1String("left"))
    model.moveLeft(shift);
  else if (name == QLatin1String("right"))
    model.moveRight(shift);
  else if (name == QLatin1String("wordLeft"))
    model.moveWordLeft(shift);
  else if (name == QLatin1String("wordRight"))
    model.moveWordRight(shift);
  else if (name == QLatin1String("home"))
    model.home(shift);
  else if (name == QLatin1String("end"))
    model.end(shift);
  else if (name.startsWith(QLatin1String("type:")))
    model.insert(name.mid(5), true);
  else if (name.startsWith(QLatin1String("insert:")))
    model.insert(name.mid(7));
  else if (name == QLatin1String("backspace"))
    model.backspace();
  else if (name == QLatin1String("delete"))
    model.deleteForward();
  else if (name == QLatin1String("wordBack"))
    model.deleteWordBack();
  else if (name == QLatin1String("wordForward"))
    model.deleteWordForward();
  else if (name == QLatin1String("undo"))
    model.undo();
  else if (name == QLatin1String("redo"))
    model.redo();
  else
    QFAIL(qPrintable(QStringLiteral("no operation ") + operation));
}

// Types text one character (code point) at a time, as keys send it.
QStringList Typed(const QString& text) {
  QStringList operations;
  // One operation comes from each code point, not each visible character: kThumbToned gives two,
  // the thumb and then its tone.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
    operations << QStringLiteral("type:") + text.mid(i, length);
    // Steps over the second half of a surrogate pair; the loop's own increment covers the first.
    // For "1😀" i goes 0, 1, 3 and two operations result.
    i += length - 1;
  }
  return operations;
}

// Positions in the tables count UTF-16 units, so the lengths matter: kEmoji has 2, kThumbToned 4,
// kFamily 8 (three pairs and two joiners), kFlags 8 (4 a flag), kAccented 2, kShalom and kSalam 4
// each.
const QString kEmoji = QStringLiteral("\U0001F600");                // 😀
const QString kThumbToned = QStringLiteral("\U0001F44D\U0001F3FD"); // 👍🏽
const QString kFamily =
    QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 👨‍👩‍👧
const QString kFlags = QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"); // 🇩🇪🇫🇷
const QString kAccented = QStringLiteral("e\u0301");                               // é, decomposed
const QString kShalom = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");                // שלום
const QString kSalam = QStringLiteral("\u0633\u0644\u0627\u0645");                 // سلام

// A text in pages of its own, of which only the stretches near given places can be read: a
// step that reads further, as one that scans the whole text does, stops the test there, however
// quick it is and whichever way it reads (the model's own loops or Qt's).
class GuardedText {
public:
  // The size is rounded up to whole pages because protection works by the page: with pages of 4096
  // bytes, 10,000,004 characters take 20,000,008 bytes, so 4883 pages or 20,000,768 bytes are
  // mapped. An empty text would ask for 0 bytes, which mmap refuses, and the constructor would
  // stop the run.
  explicit GuardedText(const QString& text)
      : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
        m_bytes((static_cast<std::size_t>(text.size()) * sizeof(QChar) + m_page - 1) / m_page *
                m_page),
        m_units(static_cast<QChar*>(
            mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
    // mmap reports failure with MAP_FAILED, which is not null, so a null check would miss it.
    if (m_units == MAP_FAILED)
      qFatal("no memory for the guarded text");
    std::copy(text.begin(), text.end(), m_units);
    // fromRawData refers to the mapped pages instead of copying them; that is what lets the page
    // protection catch reads made through the string. Changing a copy detaches it into ordinary
    // memory, out of the guard's sight.
    m_text = QString::fromRawData(m_units, text.size());
  }
  // Strings that still share the pages dangle from here on, so they must go first. In the
  // huge-text test the model is declared after the guard and is therefore destroyed before it.
  ~GuardedText() { munmap(m_units, m_bytes); }
  // Two objects with the same pages would unmap them twice.
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  // The text, which shares these pages with every copy that is not changed.
  const QString& text() const { return m_text; }
  // From now on only the characters within reach of one of the places can be read.
  void readableNear(std::initializer_list<qsizetype> places, qsizetype reach) {
    // Everything is closed first and the stretches are opened afterwards; the other way round this
    // call would close them again. It also drops the stretches of an earlier call.
    mprotect(m_units, m_bytes, PROT_NONE);
    for (const qsizetype place : places) {
      // Rounded down to a page start, which mprotect demands. For place 5,000,000, reach 8192 and
      // pages of 4096 bytes, byte 9,983,616 becomes 9,981,952. A place nearer the start than reach
      // begins at 0.
      const std::size_t from = static_cast<std::size_t>(std::max<qsizetype>(0, place - reach)) *
                               sizeof(QChar) / m_page * m_page;
      // Goes to the end of the page that holds the last character in reach: byte 10,016,384 in the
      // same example gives 10,018,816, so nine pages open. The minimum matters for a place at the
      // text's end, where the stretch would run past the mapping.
      const std::size_t to = std::min(
          m_bytes,
          static_cast<std::size_t>(place + reach) * sizeof(QChar) / m_page * m_page + m_page);
      // The offsets are in bytes, hence the cast before adding. Only reading is allowed, so
      // writing into the pages stops the test as well.
      mprotect(reinterpret_cast<char*>(m_units) + from, to - from, PROT_READ);
    }
  }
  void allReadable() { mprotect(m_units, m_bytes, PROT_READ | PROT_WRITE); }

private:
  // Members are initialised in the order declared here: m_bytes is computed from m_page, and the
  // mapping needs m_bytes. Reordering them would use values not yet set.
  std::size_t m_page;
  std::size_t m_bytes;
  QChar* m_units;
  QString m_text;
};

// A read outside the readable stretches says so before the test ends.
void ReadTooFar(int) {
  // A signal handler may call only async-signal-safe functions, so the message is a constant array
  // sent with write, not through Qt or stdio. The 1 taken off is the terminating zero.
  static const char message[] = "FAIL: a step read the text far from where it was taken\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  // Returning would repeat the faulting read and raise the signal again. _exit ends the process at
  // once, without exit handlers or static destructors, and status 1 marks the run as failed.
  _exit(1);
}

} // namespace

// Qt Test runs each slot once per row that its "_data" partner adds, or once if it has none. Every
// test makes a model of its own, so no undo history or selection carries over between rows.
class TestLineEditModel : public QObject {
  Q_OBJECT

private slots:
  void operations_data();
  void operations();
  void characterSteps_data();
  void characterSteps();
  void eachOperationReportsOnce_data();
  void eachOperationReportsOnce();
  void direction_data();
  void direction();
  void stepsInAHugeTextStayNearTheCursor();
};

// A row streams its values in the order of the columns: three inputs, then the three results
// expected after the last operation. Equal cursor and anchor mean that nothing is selected.
void TestLineEditModel::operations_data() {
  QTest::addColumn<QString>("start");
  // Where the cursor starts; the anchor starts there too.
  QTest::addColumn<int>("at");
  QTest::addColumn<QStringList>("operations");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("anchor");

  const QString e3 = QStringLiteral("3,") + kEmoji;
  // Moving over one whole character.
  QTest::newRow("leftOverEmoji") << e3 << 4 << QStringList{"left"} << e3 << 2 << 2;
  QTest::newRow("rightOverEmoji") << e3 << 2 << QStringList{"right"} << e3 << 4 << 4;
  QTest::newRow("leftOverToned") << kThumbToned << 4 << QStringList{"left"} << kThumbToned << 0
                                 << 0;
  QTest::newRow("leftOverFamily") << kFamily << 8 << QStringList{"left"} << kFamily << 0 << 0;
  // Four regional indicators stand in a row, and only pairs make flags: the step from 8 must stop
  // at 4, not at 6 between the halves of a flag.
  QTest::newRow("leftOverOneFlag") << kFlags << 8 << QStringList{"left"} << kFlags << 4 << 4;
  QTest::newRow("rightOverAccent") << kAccented << 0 << QStringList{"right"} << kAccented << 2 << 2;
  QTest::newRow("selectEmoji") << e3 << 4 << QStringList{"shift+left"} << e3 << 2 << 4;
  QTest::newRow("leftCollapsesToStart")
      << QStringLiteral("1,2,3") << 5 << QStringList{"shift+home", "left"} << "1,2,3" << 0 << 0;
  // The selection runs from 1 to 4 after the first two operations. The cursor is already at its
  // end, so "right" only drops the selection and does not go on to 5.
  QTest::newRow("rightCollapsesToEnd")
      << QStringLiteral("1,2,3") << 1 << QStringList{"shift+end", "shift+left", "right"} << "1,2,3"
      << 4 << 4;
  // In a right-to-left line, right goes back in the text and left forward.
  QTest::newRow("rightInHebrewGoesBack")
      << kShalom << 4 << QStringList{"right"} << kShalom << 3 << 3;
  QTest::newRow("leftInHebrewGoesOn") << kShalom << 1 << QStringList{"left"} << kShalom << 2 << 2;
  QTest::newRow("wordRightInArabicGoesBack")
      << QStringLiteral("1,") + kSalam << 6 << QStringList{"wordRight"}
      << QStringLiteral("1,") + kSalam << 2 << 2;
  // Word moves: separators are a word of their own, blanks are stepped over.
  QTest::newRow("wordRight") << QStringLiteral("12,345 6") << 0
                             << QStringList{"wordRight", "wordRight", "wordRight"} << "12,345 6"
                             << 7 << 7;
  // From 7 the first move stops at 4, before "345"; the second passes the blank and then the
  // comma, and stops at 2.
  QTest::newRow("wordLeft") << QStringLiteral("12, 345") << 7 << QStringList{"wordLeft", "wordLeft"}
                            << "12, 345" << 2 << 2;
  QTest::newRow("wordOverEmoji") << kEmoji + QStringLiteral(",1") << 0 << QStringList{"wordRight"}
                                 << kEmoji + QStringLiteral(",1") << 2 << 2;
  // Deleting: Backspace takes one code point, as the stock field does; Delete a whole
  // character.
  QTest::newRow("backspaceEmoji") << e3 << 4 << QStringList{"backspace"} << "3," << 2 << 2;
  QTest::newRow("backspaceAccentAlone")
      << kAccented << 2 << QStringList{"backspace"} << "e" << 1 << 1;
  QTest::newRow("backspaceTone") << kThumbToned << 4 << QStringList{"backspace"}
                                 << QStringLiteral("\U0001F44D") << 2 << 2;
  QTest::newRow("deleteAccented") << kAccented + QStringLiteral("x") << 0 << QStringList{"delete"}
                                  << "x" << 0 << 0;
  QTest::newRow("deleteFamily") << kFamily + QStringLiteral(",") << 0 << QStringList{"delete"}
                                << "," << 0 << 0;
  QTest::newRow("deleteWordBack") << QStringLiteral("12,345") << 6 << QStringList{"wordBack"}
                                  << "12," << 3 << 3;
  QTest::newRow("deleteWordForward")
      << QStringLiteral("12,345") << 0 << QStringList{"wordForward"} << ",345" << 0 << 0;
  QTest::newRow("backspaceSelection")
      << QStringLiteral("12,345") << 6 << QStringList{"shift+wordLeft", "backspace"} << "12," << 3
      << 3;
  // Typing, and undo a word at a time.
  QTest::newRow("typeEmoji") << QStringLiteral("1,") << 2 << QStringList{"type:" + kEmoji}
                             << QStringLiteral("1,") + kEmoji << 4 << 4;
  // The comma starts a new undo step and the digits after it join in, so one undo takes back
  // ",33".
  QTest::newRow("undoTakesBackANumber")
      << QString() << 0 << Typed(QStringLiteral("2,33")) + QStringList{"undo"} << "2" << 1 << 1;
  QTest::newRow("undoTwice") << QString() << 0
                             << Typed(QStringLiteral("2,33")) + QStringList{"undo", "undo"} << ""
                             << 0 << 0;
  QTest::newRow("undoAfterBlank") << QString() << 0
                                  << Typed(QStringLiteral("ab cd")) + QStringList{"undo"} << "ab"
                                  << 2 << 2;
  QTest::newRow("undoTypedEmojis")
      << QStringLiteral("1,") << 2 << Typed(kEmoji + kEmoji) + QStringList{"undo"} << "1," << 2
      << 2;
  // "left" and "right" bring the cursor back to 2, yet the typing step has ended: undo takes back
  // the "3" alone.
  QTest::newRow("moveEndsTypingStep")
      << QString() << 0
      << Typed(QStringLiteral("12")) + QStringList{"left", "right"} + Typed(QStringLiteral("3")) +
             QStringList{"undo"}
      << "12" << 2 << 2;
  QTest::newRow("pasteIsAStepOfItsOwn")
      << QString() << 0 << Typed(QStringLiteral("12")) + QStringList{"insert:34", "undo"} << "12"
      << 2 << 2;
  QTest::newRow("undoDeleteSelectsAgain")
      << QStringLiteral("1,2") << 3 << QStringList{"shift+home", "delete", "undo"} << "1,2" << 0
      << 3;
  QTest::newRow("undoBackspacesTogether")
      << QStringLiteral("12345") << 5 << QStringList{"backspace", "backspace", "undo"} << "12345"
      << 5 << 5;
  QTest::newRow("undoDeletesTogether")
      << QStringLiteral("12345") << 0 << QStringList{"delete", "delete", "undo"} << "12345" << 0
      << 0;
  // The second Backspace takes the "3" out of "1234" with the cursor at 3. Undo restores only
  // that, not the "5" deleted before the move.
  QTest::newRow("moveSeparatesBackspaces")
      << QStringLiteral("12345") << 5 << QStringList{"backspace", "left", "backspace", "undo"}
      << "1234" << 3 << 3;
  // Replacing the selected "5" by "a" and typing "b" make one step, so a single undo brings back
  // the "5" and its selection, anchor 5 and cursor 4.
  QTest::newRow("typingOverSelectionGoesOn")
      << QStringLiteral("12345") << 5 << QStringList{"shift+left", "type:a", "type:b", "undo"}
      << "12345" << 4 << 5;
  QTest::newRow("undoBackspaceDoesNotSelect")
      << QStringLiteral("1,2") << 3 << QStringList{"backspace", "undo"} << "1,2" << 3 << 3;
  QTest::newRow("redo") << QStringLiteral("1") << 1
                        << Typed(QStringLiteral("5")) + QStringList{"undo", "redo"} << "15" << 2
                        << 2;
  QTest::newRow("editForgetsRedo")
      << QStringLiteral("1") << 1
      << Typed(QStringLiteral("5")) + QStringList{"undo", "insert:7", "redo"} << "17" << 2 << 2;
  QTest::newRow("nothingToUndo") << QStringLiteral("5") << 1 << QStringList{"undo"} << "5" << 1
                                 << 1;
}

void TestLineEditModel::operations() {
  QFETCH(QString, start);
  QFETCH(int, at);
  QFETCH(QStringList, operations);
  LineEditModel model;
  model.setText(start);
  model.setSelection(at, at);
  for (const QString& operation : operations)
    Play(model, operation);
  QTEST(model.text(), "text");
  QTEST(static_cast<int>(model.cursor()), "cursor");
  QTEST(static_cast<int>(model.anchor()), "anchor");
}

void TestLineEditModel::characterSteps_data() {
  QTest::addColumn<QString>("text");
  // Every position where a character starts, the text's end included.
  QTest::addColumn<QList<int>>("boundaries");
  QTest::newRow("digits") << QStringLiteral("1,23") << QList<int>{0, 1, 2, 3, 4};
  QTest::newRow("emojis") << kEmoji + QStringLiteral(",") + kEmoji << QList<int>{0, 2, 3, 5};
  QTest::newRow("toned") << kThumbToned + kThumbToned << QList<int>{0, 4, 8};
  QTest::newRow("family") << QStringLiteral("1") + kFamily + QStringLiteral("2")
                          << QList<int>{0, 1, 9, 10};
  QTest::newRow("flags") << kFlags << QList<int>{0, 4, 8};
  // An "e" with two marks takes units 0 to 2, the comma unit 3, and "a" with its mark units 4 and
  // 5.
  QTest::newRow("accents") << QStringLiteral("e\u0301\u0323,a\u0308") << QList<int>{0, 3, 4, 6};
  QTest::newRow("hebrewWithPoints")
      << QStringLiteral("\u05E9\u05C1\u05B8\u05DC") << QList<int>{0, 3, 4};
  QTest::newRow("crlf") << QStringLiteral("1\r\n2") << QList<int>{0, 1, 3, 4};
  QTest::newRow("hangulJamo") << QStringLiteral("\u1100\u1161\u11A8,") << QList<int>{0, 3, 4};
}

void TestLineEditModel::characterSteps() {
  QFETCH(QString, text);
  QFETCH(QList<int>, boundaries);
  LineEditModel model;
  model.setText(text);
  for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
    QCOMPARE(model.nextCharacter(boundaries[i]), boundaries[i + 1]);
    QCOMPARE(model.previousCharacter(boundaries[i + 1]), boundaries[i]);
  }
  // From inside a character, the steps go to its edges.
  for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
    // Runs only for characters longer than one unit. For the first toned thumb it tries 1, 2 and
    // 3, which must all lead to 4 forwards and 0 backwards.
    for (int inside = boundaries[i] + 1; inside < boundaries[i + 1]; ++inside) {
      QCOMPARE(model.nextCharacter(inside), boundaries[i + 1]);
      QCOMPARE(model.previousCharacter(inside), boundaries[i]);
    }
  }
}

void TestLineEditModel::eachOperationReportsOnce_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<bool>("text");
  // A position of -1 means that no report at all is expected. Position, removed and inserted are
  // compared only when the report is of a text change, so their values in the other rows go
  // unchecked.
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("removed");
  QTest::addColumn<QString>("inserted");
  QTest::addColumn<bool>("cursorMoved");
  QTest::addColumn<bool>("selectionChanged");
  QTest::addColumn<bool>("bySelecting");
  // The field is "12,34" with "34" selected, cursor at the end.
  QTest::newRow("typeOverSelection") << "type:5" << true << 3 << "34"
                                     << "5" << true << true << false;
  QTest::newRow("backspaceSelection") << "backspace" << true << 3 << "34"
                                      << "" << true << true << false;
  // The cursor goes from 5 back to 3, where the anchor is, so the selection becomes empty: the
  // cursor and the selection both change.
  QTest::newRow("selectMore") << "shift+wordLeft" << false << 0 << ""
                              << "" << true << true << true;
  QTest::newRow("collapse") << "right" << false << 0 << ""
                            << "" << false << true << true;
  QTest::newRow("moveAndCollapse") << "home" << false << 0 << ""
                                   << "" << true << true << true;
  QTest::newRow("undoNothing") << "undo" << false << -1 << ""
                               << "" << false << false << false;
}

void TestLineEditModel::eachOperationReportsOnce() {
  QFETCH(QString, operation);
  QFETCH(int, position);
  LineEditModel model;
  model.setText(QStringLiteral("12,34"));
  model.setSelection(3, 5);
  QList<LineEditModel::Change> heard;
  // Set after the text and the selection are in place, so that only the report of the operation
  // itself is counted.
  model.setListener([&](const LineEditModel::Change& change) { heard.append(change); });
  Play(model, operation);
  if (position < 0) {
    QVERIFY(heard.isEmpty());
    return;
  }
  QCOMPARE(heard.size(), 1);
  const LineEditModel::Change& change = heard.front();
  QTEST(change.text, "text");
  if (change.text) {
    QCOMPARE(change.position, position);
    QTEST(change.removed, "removed");
    QTEST(change.inserted, "inserted");
  }
  QTEST(change.cursorMoved, "cursorMoved");
  QTEST(change.selectionChanged, "selectionChanged");
  QTEST(change.bySelecting, "bySelecting");
}

void TestLineEditModel::direction_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QStringList>("operations");
  QTest::addColumn<bool>("rightToLeft");
  QTest::newRow("digitsOnly") << QStringLiteral("1,2") << QStringList{} << false;
  QTest::newRow("hebrewAfterDigits")
      << QStringLiteral("1,") + kShalom + QStringLiteral(",2") << QStringList{} << true;
  QTest::newRow("latinFirst") << QStringLiteral("a") + kShalom << QStringList{} << false;
  // Digits and commas are passed over eight at a time: a letter in or right after such a
  // block is still found.
  QTest::newRow("latinWordInABlock")
      << QStringLiteral("abcdefgh12345678") + kShalom << QStringList{} << false;
  // "1,2,3,4," is exactly eight characters, so the "a" is the first one behind the block.
  QTest::newRow("latinRightAfterABlock")
      << QStringLiteral("1,2,3,4,a") + kShalom << QStringList{} << false;
  // The digits and commas are 27 characters: three blocks of eight and three more before the first
  // Hebrew letter.
  QTest::newRow("hebrewAfterLongOrder")
      << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,") + kShalom << QStringList{} << true;
  QTest::newRow("isolatedHebrewIsSkipped")
      << QStringLiteral("\u2067") + kShalom + QStringLiteral("\u2069a") << QStringList{} << false;
  QTest::newRow("typedInFront") << QStringLiteral("1,2") << QStringList{"home", "type:\u05E9"}
                                << true;
  // The Arabic letter at the front makes the line right-to-left, so "shift+left" goes forward in
  // the text: four steps select the whole word, and the "a" that remains decides.
  QTest::newRow("strongLetterTakenOut")
      << kSalam + QStringLiteral("a")
      << QStringList{"home", "shift+left", "shift+left", "shift+left", "shift+left", "delete"}
      << false;
  // Needs the cursor behind the text after setText: typed in front, the "a" would be the first
  // letter and turn the direction.
  QTest::newRow("latinTypedBehind") << kSalam << QStringList{"type:a"} << true;
  QTest::newRow("undoneBack") << QStringLiteral("1") << QStringList{"home", "type:\u05E9", "undo"}
                              << false;
}

void TestLineEditModel::direction() {
  QFETCH(QString, start);
  QFETCH(QStringList, operations);
  LineEditModel model;
  model.setText(start);
  for (const QString& operation : operations)
    Play(model, operation);
  QTEST(model.isRightToLeft(), "rightToLeft");
}

void TestLineEditModel::stepsInAHugeTextStayNearTheCursor() {
  // Ten million characters of digits and commas, with an emoji in the middle: the steps find
  // it whole, and at the end of the text, reading only a few thousand characters around where
  // they are taken.
  QString huge = QString(5000000, QLatin1Char('7'));
  huge += kThumbToned + QString(5000000, QLatin1Char(','));
  GuardedText guarded(huge);
  const QString& text = guarded.text();
  const qsizetype size = text.size();
  huge.clear();
  LineEditModel model;
  model.setText(text);
  // The model must hold the guarded pages themselves; with a copy, its reads would never meet a
  // closed page and the test would prove nothing.
  QVERIFY(model.text().constData() == text.constData());
  // A character is looked for within a stretch of about a thousand characters behind and a
  // few thousand ahead.
  const qsizetype reach = 8192;
  // Closed only after setText, which may therefore read the whole text; the steps that follow may
  // not.
  guarded.readableNear({5000000, size}, reach);
  struct sigaction tooFar = {};
  tooFar.sa_handler = ReadTooFar;
  struct sigaction before = {};
  sigaction(SIGSEGV, &tooFar, &before);
  model.setSelection(5000004, 5000004);
  // Which way "left" goes depends on the line's direction, and no letter in this text decides it:
  // a step that searched for one now would run into the closed pages.
  model.moveLeft(false);
  // Results are kept and compared later because a failing QCOMPARE returns at once, which would
  // leave the handler installed.
  const qsizetype left = model.cursor();
  model.moveRight(true);
  const qsizetype right = model.cursor();
  const qsizetype beforeEnd = model.previousCharacter(size);
  const qsizetype atEnd = model.nextCharacter(size - 1);
  model.setSelection(size - 1, size - 1);
  model.moveRight(false);
  const qsizetype end = model.cursor();
  // Puts back the handler that was there before, so a later crash is not reported as a read too
  // far.
  sigaction(SIGSEGV, &before, nullptr);
  guarded.allReadable();
  QCOMPARE(left, 5000000);
  QCOMPARE(right, 5000004);
  QCOMPARE(model.text().mid(left, right - left), kThumbToned);
  QCOMPARE(beforeEnd, size - 1);
  QCOMPARE(atEnd, size);
  QCOMPARE(end, size);
}

// The model needs no window, so a core application without a GUI is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestLineEditModel)
#include "tst_lineeditmodel.moc"
