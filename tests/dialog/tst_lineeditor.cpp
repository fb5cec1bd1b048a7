// Tests of the single-line edit control: typing, moving, selecting, the clipboard and undo.
#include "qt/lineeditor.h"

#include "ordertext.h"
#include "platform.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using fw::LineEditor;

namespace {

// One step of a keyboard script: a key with its modifiers, or text typed.
struct Step {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString typed;
};
Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {key, modifiers, {}};
}
Step Type(const char* text) {
  return {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text)};
}
// The platform's first key for a standard command: Redo is Ctrl+Y on the offscreen platform
// but Ctrl+Shift+Z under X11 and Wayland, where Ctrl+Y means nothing.
Step Key(QKeySequence::StandardKey command) {
  const QKeyCombination key = QKeySequence::keyBindings(command).value(0)[0];
  return {key.key(), key.keyboardModifiers(), {}};
}

// A letter that with Ctrl is no command of this platform's: Ctrl+E, for one, goes to the end
// of the line under X11 and Wayland.
Qt::Key FreeControlLetter() {
  for (int letter = Qt::Key_A; letter <= Qt::Key_Z; ++letter) {
    const QKeySequence control(QKeyCombination(Qt::ControlModifier, Qt::Key(letter)));
    bool bound = false;
    for (int command = QKeySequence::HelpContents; command <= QKeySequence::Deselect; ++command)
      bound =
          bound || QKeySequence::keyBindings(QKeySequence::StandardKey(command)).contains(control);
    if (!bound)
      return Qt::Key(letter);
  }
  return Qt::Key_unknown;
}

// Shows window and waits until it is the active window, where keys and focus go: a window
// manager or compositor hands it the keyboard a little after it is shown.
bool ShowActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window))
    return false;
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestLineEditor : public QObject {
  Q_OBJECT

private slots:
  void init();
  void keys_data();
  void keys();
  void clipboard();
  void keysForTheDialogPassThrough_data();
  void keysForTheDialogPassThrough();
  void altGrTypes();
  void tabFocusSelectsAll();
  void clickPlacesCursor();
  void hugeTextStaysWhole();
  void pasteOverAllIsHeldOnce_data();
  void pasteOverAllIsHeldOnce();
  void inputMethodSeesSelection_data();
  void inputMethodSeesSelection();
  void pasteFromAnotherProgram_data();
  void pasteFromAnotherProgram();
  void cleanup();

private:
  QWidget m_window;
  std::unique_ptr<LineEditor> m_editor;
  // Another program that holds the clipboard, when a test started one.
  std::unique_ptr<QProcess> m_owner;
};

// Each row gets a new field in the one window that the run keeps. Qt 6.4's Wayland client now
// and then fails an assertion inside libwayland ("wl_proxy_unref") when a window's buffers are
// destroyed while its event thread reads the compositor's messages (mended in later Qt
// versions), and a window made and destroyed for every row made that likely.
void TestLineEditor::init() {
  m_editor.reset();
  m_editor = std::make_unique<LineEditor>(&m_window);
  m_editor->setGeometry(0, 0, 160, 24);
  m_editor->show();
  m_window.resize(160, 24);
  QVERIFY2(ShowActive(&m_window), "the field's window did not become active");
  m_editor->setFocus();
  QVERIFY(m_editor->hasFocus());
}

void TestLineEditor::keys_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Step>>("steps");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("selected");

  const auto shift = Qt::ShiftModifier;
  const auto ctrl = Qt::ControlModifier;
  QTest::newRow("type") << "" << QList<Step>{Type("2,3,1")} << "2,3,1" << 5 << "";
  QTest::newRow("insertInMiddle") << "1,3" << QList<Step>{Key(Qt::Key_Left), Type("2,")} << "1,2,3"
                                  << 4 << "";
  QTest::newRow("backspace") << "1,23" << QList<Step>{Key(Qt::Key_Backspace)} << "1,2" << 3 << "";
  QTest::newRow("backspaceAtStart")
      << "12" << QList<Step>{Key(Qt::Key_Home), Key(Qt::Key_Backspace)} << "12" << 0 << "";
  QTest::newRow("delete") << "1,2" << QList<Step>{Key(Qt::Key_Home), Key(Qt::Key_Delete)} << ",2"
                          << 0 << "";
  QTest::newRow("selectLeft") << "1,2,3"
                              << QList<Step>{Key(Qt::Key_Left, shift), Key(Qt::Key_Left, shift)}
                              << "1,2,3" << 3 << ",3";
  QTest::newRow("typingReplacesSelection")
      << "1,2,3" << QList<Step>{Key(Qt::Key_Home, shift), Type("7")} << "7" << 1 << "";
  QTest::newRow("leftCollapsesSelection")
      << "1,2,3" << QList<Step>{Key(Qt::Key_Home, shift), Key(Qt::Key_Left)} << "1,2,3" << 0 << "";
  QTest::newRow("deleteSelection")
      << "10,20"
      << QList<Step>{Key(Qt::Key_Left, shift), Key(Qt::Key_Left, shift), Key(Qt::Key_Delete)}
      << "10," << 3 << "";
  QTest::newRow("wordLeft") << "10,200" << QList<Step>{Key(Qt::Key_Left, ctrl)} << "10,200" << 3
                            << "";
  QTest::newRow("selectAll") << "3,2,1" << QList<Step>{Key(Qt::Key_Home), Key(Qt::Key_A, ctrl)}
                             << "3,2,1" << 5 << "3,2,1";
  // Undo takes back a number with the comma in front of it.
  QTest::newRow("undoTyping") << "" << QList<Step>{Type("2,33"), Key(Qt::Key_Z, ctrl)} << "2" << 1
                              << "";
  QTest::newRow("undoTwice") << ""
                             << QList<Step>{Type("2,33"), Key(Qt::Key_Z, ctrl),
                                            Key(Qt::Key_Z, ctrl)}
                             << "" << 0 << "";
  QTest::newRow("nothingToUndo") << "5" << QList<Step>{Key(Qt::Key_Z, ctrl)} << "5" << 1 << "";
  QTest::newRow("undoDeleteSelectsItAgain")
      << "1,2" << QList<Step>{Key(Qt::Key_Home, shift), Key(Qt::Key_Delete), Key(Qt::Key_Z, ctrl)}
      << "1,2" << 0 << "1,2";
  QTest::newRow("redo") << "1"
                        << QList<Step>{Type(",2"), Key(QKeySequence::Undo), Key(QKeySequence::Redo)}
                        << "1,2" << 3 << "";
  QTest::newRow("umlautKeepsItsCharacter") << "" << QList<Step>{Type("1,ä")} << "1,ä" << 3 << "";
  // A typed text that starts with a surrogate (an emoji) goes in, and moves go over it whole.
  QTest::newRow("emojiTyped") << "3," << QList<Step>{Type("😀")} << "3,😀" << 4 << "";
  QTest::newRow("leftOverEmoji") << "3,😀" << QList<Step>{Key(Qt::Key_Left, shift)} << "3,😀" << 2
                                 << "😀";
  QTest::newRow("backspaceEmoji") << "3,😀" << QList<Step>{Key(Qt::Key_Backspace)} << "3," << 2
                                  << "";
  QTest::newRow("zeroWidthJoinerTyped")
      << "👨" << QList<Step>{Type("\u200D👩")} << "👨\u200D👩" << 5 << "";
}

void TestLineEditor::keys() {
  QFETCH(QString, start);
  QFETCH(QList<Step>, steps);
  m_editor->setText(start);
  for (const Step& step : steps) {
    if (step.typed.isEmpty()) {
      QTest::keyClick(m_editor.get(), step.key, step.modifiers);
      continue;
    }
    // Qt Test types only ASCII, so other characters arrive as the key events a layout sends,
    // one code point each.
    for (qsizetype i = 0; i < step.typed.size(); ++i) {
      const QChar c = step.typed.at(i);
      const qsizetype length = c.isHighSurrogate() ? 2 : 1;
      QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? c.toUpper().unicode() : 0,
                      Qt::NoModifier, step.typed.mid(i, length));
      QApplication::sendEvent(m_editor.get(), &press);
      i += length - 1;
    }
  }
  QTEST(m_editor->text(), "text");
  QTEST(m_editor->cursorPosition(), "cursor");
  QTEST(m_editor->selectedText(), "selected");
}

void TestLineEditor::clipboard() {
  m_editor->setText(QStringLiteral("1,2,3"));
  QTest::keyClick(m_editor.get(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(m_editor.get(), Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3"));
  QCOMPARE(m_editor->text(), QStringLiteral("1,2,"));
  QTest::keyClick(m_editor.get(), Qt::Key_Home);
  QTest::keyClick(m_editor.get(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_editor->text(), QStringLiteral("31,2,"));
  QTest::keyClick(m_editor.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(m_editor.get(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("31,2,"));
}

void TestLineEditor::keysForTheDialogPassThrough_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("keypadEnter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
  QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
  QTest::newRow("help") << int(Qt::Key_F1) << int(Qt::NoModifier);
  QTest::newRow("mnemonic") << int(Qt::Key_S) << int(Qt::AltModifier);
}

void TestLineEditor::keysForTheDialogPassThrough() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  m_editor->setText(QStringLiteral("3,2,1"));
  QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers),
                  key == Qt::Key_S ? QStringLiteral("s") : QString());
  QApplication::sendEvent(m_editor.get(), &press);
  QVERIFY(!press.isAccepted());
  QCOMPARE(m_editor->text(), QStringLiteral("3,2,1"));
}

void TestLineEditor::altGrTypes() {
  // Ctrl and Alt together are AltGr on some systems: the character is typed.
  m_editor->setText(QStringLiteral("1,"));
  QKeyEvent euro(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier,
                 QStringLiteral("\u20AC"));
  QApplication::sendEvent(m_editor.get(), &euro);
  QCOMPARE(m_editor->text(), QStringLiteral("1,\u20AC"));
  // Alt alone is a mnemonic for the dialog, Ctrl alone a shortcut: nothing is typed.
  const Qt::Key letter = FreeControlLetter();
  QVERIFY(letter != Qt::Key_unknown);
  QKeyEvent control(QEvent::KeyPress, letter, Qt::ControlModifier,
                    QString(QChar(char16_t(letter))).toLower());
  QApplication::sendEvent(m_editor.get(), &control);
  QVERIFY(!control.isAccepted());
  QCOMPARE(m_editor->text(), QStringLiteral("1,\u20AC"));
}

void TestLineEditor::tabFocusSelectsAll() {
  QWidget window;
  auto* first = new LineEditor(&window);
  auto* second = new LineEditor(&window);
  second->setText(QStringLiteral("4,3,2,1"));
  QVERIFY2(ShowActive(&window), "the window did not become active");
  first->setFocus();
  QVERIFY(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), second);
  QCOMPARE(second->selectedText(), QStringLiteral("4,3,2,1"));
}

void TestLineEditor::clickPlacesCursor() {
  m_editor->setText(QStringLiteral("111,222"));
  QTest::mouseClick(m_editor.get(), Qt::LeftButton, {}, QPoint(1, m_editor->height() / 2));
  QCOMPARE(m_editor->cursorPosition(), 0);
  QTest::mouseClick(m_editor.get(), Qt::LeftButton, {},
                    QPoint(m_editor->width() - 2, m_editor->height() / 2));
  QCOMPARE(m_editor->cursorPosition(), 7);
  QTest::mouseDClick(m_editor.get(), Qt::LeftButton, {}, QPoint(4, m_editor->height() / 2));
  QCOMPARE(m_editor->selectedText(), QStringLiteral("111"));
}

void TestLineEditor::hugeTextStaysWhole() {
  // Far more than Qt's own line edit keeps; editing at both ends leaves the rest intact.
  QString text;
  for (int mouse = 1; mouse <= 200000; ++mouse)
    text += QString::number(mouse) + QLatin1Char(',');
  m_editor->setText(text);
  QTest::keyClicks(m_editor.get(), QStringLiteral("0"));
  QTest::keyClick(m_editor.get(), Qt::Key_Home);
  QTest::keyClick(m_editor.get(), Qt::Key_Delete);
  m_editor->repaint();
  QCOMPARE(m_editor->text().size(), text.size());
  QCOMPARE(m_editor->text(), text.mid(1) + QLatin1Char('0'));
}

void TestLineEditor::pasteOverAllIsHeldOnce_data() {
  QTest::addColumn<QString>("start");
  QTest::newRow("emptyField") << QString();
  QTest::newRow("allSelected") << QStringLiteral("3,2,1");
}

void TestLineEditor::pasteOverAllIsHeldOnce() {
  // The field takes the pasted text itself instead of a copy, and undo and redo still give
  // back the text before and after.
  QFETCH(QString, start);
  if (QGuiApplication::platformName() == QLatin1String("wayland"))
    QSKIP("Qt's Wayland clipboard adds the text it is given as UTF-8 bytes "
          "(text/plain;charset=utf-8) and reads the text back from those, so it hands back a "
          "copy that nothing pasted can share with the text put on it");
  const QString pasted = QString::fromStdString(OrderText(OrderShape::Ascending, 1000));
  m_editor->setText(start);
  m_editor->selectAll();
  QGuiApplication::clipboard()->setText(pasted);
  QVERIFY(QGuiApplication::clipboard()->text().isSharedWith(pasted));
  QTest::keyClick(m_editor.get(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_editor->text(), pasted);
  QVERIFY(m_editor->text().isSharedWith(pasted));
  QTest::keySequence(m_editor.get(), QKeySequence::Undo);
  QCOMPARE(m_editor->text(), start);
  QCOMPARE(m_editor->selectedText(), start);
  QTest::keySequence(m_editor.get(), QKeySequence::Redo);
  QCOMPARE(m_editor->text(), pasted);
  QVERIFY(m_editor->text().isSharedWith(pasted));
  // Typing on changes the field's text alone.
  QTest::keyClicks(m_editor.get(), QStringLiteral(",0"));
  QCOMPARE(m_editor->text(), pasted + QStringLiteral(",0"));
  QCOMPARE(pasted.toStdString(), OrderText(OrderShape::Ascending, 1000));
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  TestLineEditor test;
  return QTest::qExec(&test, argc, argv);
}

// An input method is handed the characters around the cursor, with the cursor and the anchor
// counted in them, so that it sees what is selected there.
void TestLineEditor::inputMethodSeesSelection_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("imAnchor");
  QTest::addColumn<int>("imCursor");
  QTest::addColumn<int>("surrounding");

  QTest::newRow("noSelection") << 10 << 4 << 4 << 4 << 4 << 10;
  QTest::newRow("selectedForwards") << 10 << 2 << 7 << 2 << 7 << 10;
  QTest::newRow("selectedBackwards") << 10 << 8 << 3 << 8 << 3 << 10;
  QTest::newRow("longTextInWindow") << 2000 << 700 << 900 << 56 << 256 << 512;
  QTest::newRow("anchorBeforeWindow") << 2000 << 100 << 900 << 0 << 256 << 512;
  QTest::newRow("anchorAfterWindow") << 2000 << 1900 << 900 << 512 << 256 << 512;
}

void TestLineEditor::inputMethodSeesSelection() {
  QFETCH(int, length);
  QFETCH(int, anchor);
  QFETCH(int, cursor);
  QFETCH(int, imAnchor);
  QFETCH(int, imCursor);
  QFETCH(int, surrounding);
  QString text;
  for (int i = 0; i < length; ++i)
    text += QChar(u'0' + i % 10);
  m_editor->setText(text);
  m_editor->setSelection(anchor, cursor);
  QCOMPARE(m_editor->inputMethodQuery(Qt::ImAnchorPosition).toInt(), imAnchor);
  QCOMPARE(m_editor->inputMethodQuery(Qt::ImCursorPosition).toInt(), imCursor);
  const QString around = m_editor->inputMethodQuery(Qt::ImSurroundingText).toString();
  QCOMPARE(around.size(), surrounding);
  const int base = std::max(0, cursor - 256);
  QCOMPARE(around, text.mid(base, 512));
}

void TestLineEditor::pasteFromAnotherProgram_data() {
  QTest::addColumn<QByteArray>("offered");
  // How the owner pauses, "BYTES SECONDS" (after BYTES bytes, for SECONDS), or nothing.
  QTest::addColumn<QString>("pause");
  // What the field holds after the paste at the end of "7,8,".
  QTest::addColumn<QString>("text");
  const QByteArray order = QByteArray::fromStdString(OrderText(OrderShape::Ascending, 100000));
  const QString pasted = QStringLiteral("7,8,") + QString::fromLatin1(order);
  QTest::newRow("short") << QByteArray("1,2,3") << QString() << QStringLiteral("7,8,1,2,3");
  QTest::newRow("thinSpace") << QByteArray("3,2,\xE2\x80\x89"
                                           "1")
                             << QString()
                             << QStringLiteral("7,8,3,2,\u2009"
                                               "1");
  QTest::newRow("longOrder") << order << QString() << pasted;
  QTest::newRow("pauseUnderLimit") << order << QStringLiteral("300000 0.3") << pasted;
  QTest::newRow("ownerSilent") << order << QStringLiteral("0 3") << QStringLiteral("7,8,");
  QTest::newRow("ownerStalls") << order << QStringLiteral("300000 3") << QStringLiteral("7,8,");
}

void TestLineEditor::pasteFromAnotherProgram() {
  // Another program's text on Wayland comes through a pipe from that program: pasted exactly,
  // whatever its length and characters, also when the owner pauses for less than a second; an
  // owner that sends nothing for longer than the wait pastes nothing, long before it would
  // have sent its text.
  QFETCH(QByteArray, offered);
  QFETCH(QString, pause);
  QFETCH(QString, text);
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    QSKIP("another program's clipboard is put up with wl-copy, on Wayland");
  const QString copier = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
  QVERIFY2(!copier.isEmpty(), "wl-copy is not installed");
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Once this program has put text on the clipboard, weston keeps wl-copy from taking it
  // until this program gives it up.
  if (clipboard->ownsClipboard())
    clipboard->clear();
  QTRY_VERIFY_WITH_TIMEOUT(!clipboard->ownsClipboard(), 5000);
  m_editor->setText(QStringLiteral("7,8,"));
  QSignalSpy changes(clipboard, &QClipboard::dataChanged);

  m_owner = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PATH"), QStringLiteral(PAUSING_OWNER_DIR ":") +
                                                 environment.value(QStringLiteral("PATH")));
  environment.insert(QStringLiteral("VELMORA_OWNER_PAUSE"), pause);
  m_owner->setProcessEnvironment(environment);
  m_owner->start(copier, {QStringLiteral("--foreground"), QStringLiteral("--type"),
                          QStringLiteral("text/plain;charset=utf-8")});
  QVERIFY2(m_owner->waitForStarted(5000), "wl-copy did not start");
  m_owner->write(offered);
  m_owner->closeWriteChannel();
  QTRY_VERIFY2_WITH_TIMEOUT(!changes.isEmpty() && !clipboard->ownsClipboard() &&
                                clipboard->mimeData() && clipboard->mimeData()->hasText(),
                            "the other program's offer did not come", 10000);
  // wl-copy takes the keyboard for a moment to set the selection; the keys wait until the
  // field has it back. (The window's own word that it is active comes before Qt gives the
  // focus back to the field, so the wait is for the field's focus.)
  QTest::qWait(1000);
  QTRY_VERIFY2_WITH_TIMEOUT(m_editor->hasFocus(), "the keyboard did not come back", 10000);

  QTest::keyClick(m_editor.get(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_editor->text().size(), text.size());
  QCOMPARE(m_editor->text(), text);
}

void TestLineEditor::cleanup() {
  if (m_owner) {
    m_owner->kill();
    m_owner->waitForFinished(5000);
    m_owner.reset();
  }
}

#include "tst_lineeditor.moc"
