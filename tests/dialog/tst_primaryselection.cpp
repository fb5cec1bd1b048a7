// What other programs paste from the order field's primary selection under X: the text as it
// was selected, whatever the field does after, beside the stock field; and selecting in a huge
// text reads only the text near the cursor.
#include "allocationhooks.h"
#include "ctallyapp.h"
#include "dialogdriver.h"
#include "ordertext.h"
#include "platform.h"
#include "qt/lineeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

using fw::LineEditor;

namespace {

// One step the user or the program takes in a field; the same for ours and the stock field.
struct Step {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString typed;
  // Set by the program instead of a key.
  bool setByProgram = false;
};
Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {key, modifiers, {}, false};
}
Step Type(const char* text) {
  return {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text), false};
}
Step SetText(const char* text) {
  return {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text), true};
}

template <typename Field>
void Take(Field* field, const Step& step) {
  if (step.setByProgram)
    field->setText(step.typed);
  else if (step.key != Qt::Key_unknown)
    QTest::keyClick(field, step.key, step.modifiers);
  else
    QTest::keyClicks(field, step.typed);
}

// What another program gets as the primary selection in UTF-8, the form xclip asks for first;
// the events run meanwhile, so that this process can answer it.
QString PastedElsewhere() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"),
              {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
  if (!xclip.waitForStarted(5000))
    return QStringLiteral("(xclip did not start)");
  if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 20000)) {
    xclip.kill();
    xclip.waitForFinished();
    return QStringLiteral("(xclip got no answer)");
  }
  if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
    return QStringLiteral("(xclip failed: %1)")
        .arg(QString::fromLocal8Bit(xclip.readAllStandardError()));
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

// What a program in this process gets, from the clipboard's own object.
QString PastedHere() {
  return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

bool ShowActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window))
    return false;
  window->activateWindow();
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// A text in memory of its own whose pages can be made unreadable, so that reading the text far
// from where it is allowed ends the test.
class GuardedText {
public:
  explicit GuardedText(qsizetype size)
      : m_bytes((static_cast<std::size_t>(size) * sizeof(char16_t) + kPage - 1) / kPage * kPage),
        m_size(size) {
    void* at = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    m_units = at == MAP_FAILED ? nullptr : static_cast<char16_t*>(at);
    if (m_units) {
      // Digits and commas, "1234567,1234567,...".
      for (qsizetype i = 0; i < size; ++i)
        m_units[i] = i % 8 == 7 ? u',' : char16_t(u'1' + i % 8);
    }
  }
  ~GuardedText() {
    if (m_units) {
      allReadable();
      munmap(m_units, m_bytes);
    }
  }
  bool valid() const { return m_units != nullptr; }
  QString text() const {
    return QString::fromRawData(reinterpret_cast<const QChar*>(m_units), m_size);
  }
  // Leaves only the pages within reach of the start and of the end readable.
  void readableAtTheEnds(qsizetype reach) {
    const std::size_t edge =
        (static_cast<std::size_t>(reach) * sizeof(char16_t) / kPage + 1) * kPage;
    mprotect(reinterpret_cast<char*>(m_units) + edge, m_bytes - 2 * edge, PROT_NONE);
  }
  void allReadable() { mprotect(m_units, m_bytes, PROT_READ | PROT_WRITE); }

private:
  static constexpr std::size_t kPage = 4096;
  std::size_t m_bytes;
  qsizetype m_size;
  char16_t* m_units;
};

void ReadTooFar(int) {
  static const char message[] = "FAIL: selecting read the text far from the cursor\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestPrimarySelection : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void pastedAsSelected_data();
  void pastedAsSelected();
  void selectingInAHugeTextCopiesNothing();
  void middleClickOfOwnSelectionWithoutMemory();

private:
  QWidget m_window;
};

void TestPrimarySelection::initTestCase() {
  if (!QGuiApplication::clipboard()->supportsSelection())
    QSKIP("no primary selection on this window system");
  m_window.resize(200, 30);
  QVERIFY2(ShowActive(&m_window), "the window did not become active");
}

// The rows start from "1,22,333" with "22" selected by the keys, then take more steps.
void TestPrimarySelection::pastedAsSelected_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QList<Step>>("select");
  QTest::addColumn<QList<Step>>("after");
  QTest::addColumn<QString>("pasted");

  const auto shift = Qt::ShiftModifier;
  const QList<Step> selectTwos{Key(Qt::Key_Home), Key(Qt::Key_Right), Key(Qt::Key_Right),
                               Key(Qt::Key_Right, shift), Key(Qt::Key_Right, shift)};
  const QString start = QStringLiteral("1,22,333");
  QTest::newRow("asSelected") << start << selectTwos << QList<Step>{} << "22";
  QTest::newRow("typedAfter") << start << selectTwos << QList<Step>{Key(Qt::Key_End), Type(",4")}
                              << "22";
  QTest::newRow("typedBefore") << start << selectTwos << QList<Step>{Key(Qt::Key_Home), Type("90,")}
                               << "22";
  QTest::newRow("typedOver") << start << selectTwos << QList<Step>{Type("7")} << "22";
  QTest::newRow("typedInside") << start << selectTwos
                               << QList<Step>{Key(Qt::Key_Left), Key(Qt::Key_Right), Type("5")}
                               << "22";
  QTest::newRow("deletedAround") << start << selectTwos
                                 << QList<Step>{Key(Qt::Key_Right), Key(Qt::Key_Backspace),
                                                Key(Qt::Key_Backspace), Key(Qt::Key_Backspace),
                                                Key(Qt::Key_Delete)}
                                 << "22";
  QTest::newRow("undoneAndRedone")
      << start << selectTwos
      << QList<Step>{Type("7"), Key(Qt::Key_Z, Qt::ControlModifier), Key(Qt::Key_Backspace),
                     Key(Qt::Key_Z, Qt::ControlModifier)}
      << "22";
  QTest::newRow("setByProgram") << start << selectTwos << QList<Step>{SetText("4,5")} << "22";
  QTest::newRow("selectedOn") << start << selectTwos << QList<Step>{Key(Qt::Key_Right, shift)}
                              << "22,";
  QTest::newRow("otherScripts") << QString::fromUtf8("ä,😀,\u05e9")
                                << QList<Step>{Key(Qt::Key_Home), Key(Qt::Key_End, shift)}
                                << QList<Step>{Key(Qt::Key_Home), Type("1,"), Key(Qt::Key_End),
                                               Type(",2")}
                                << QString::fromUtf8("ä,😀,\u05e9");
}

void TestPrimarySelection::pastedAsSelected() {
  QFETCH(QString, start);
  QFETCH(QList<Step>, select);
  QFETCH(QList<Step>, after);
  QFETCH(QString, pasted);

  // The stock field first, on its own: what it leaves is what ours must leave.
  {
    QLineEdit stock(&m_window);
    stock.setGeometry(0, 0, 200, 30);
    stock.show();
    stock.setFocus();
    stock.setText(start);
    for (const Step& step : select)
      Take(&stock, step);
    for (const Step& step : after)
      Take(&stock, step);
    QCOMPARE(PastedElsewhere(), pasted);
  }
  QGuiApplication::clipboard()->clear(QClipboard::Selection);
  LineEditor ours(&m_window);
  ours.setGeometry(0, 0, 200, 30);
  ours.show();
  ours.setFocus();
  ours.setText(start);
  for (const Step& step : select)
    Take(&ours, step);
  for (const Step& step : after)
    Take(&ours, step);
  QCOMPARE(PastedElsewhere(), pasted);
  QCOMPARE(PastedHere(), pasted);
  // What a Wayland client asking for UTF-8 text is handed, the bytes as Qt asks for them.
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
  QVERIFY(offered);
  QCOMPARE(offered->data(QStringLiteral("text/plain;charset=utf-8")), pasted.toUtf8());
  QCOMPARE(offered->data(QStringLiteral("text/plain")), pasted.toUtf8());
  // Asked again, it answers the same.
  QCOMPARE(PastedElsewhere(), pasted);
}

// Ten million characters, all but the first selected with Shift+End as a user selects them:
// the selection is offered without reading the text between the two ends, and another program
// then gets all of it.
void TestPrimarySelection::selectingInAHugeTextCopiesNothing() {
  const qsizetype size = 10'000'000;
  GuardedText guarded(size);
  QVERIFY(guarded.valid());
  LineEditor ours(&m_window);
  ours.setGeometry(0, 0, 200, 30);
  ours.show();
  ours.setFocus();
  ours.setText(guarded.text());
  QVERIFY(ours.textView().data() == guarded.text().constData());
  QTest::keyClick(&ours, Qt::Key_Home);
  QTest::keyClick(&ours, Qt::Key_Right);
  QCoreApplication::processEvents();

  guarded.readableAtTheEnds(16384);
  struct sigaction tooFar = {};
  tooFar.sa_handler = ReadTooFar;
  struct sigaction before = {};
  sigaction(SIGSEGV, &tooFar, &before);
  QTest::keyClick(&ours, Qt::Key_End, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  sigaction(SIGSEGV, &before, nullptr);
  guarded.allReadable();

  QCOMPARE(ours.selectionStart(), 1);
  QCOMPARE(ours.selectionEnd(), size);
  const QString pasted = PastedElsewhere();
  QCOMPARE(pasted.size(), size - 1);
  QVERIFY(QStringView(pasted) == QStringView(guarded.text()).mid(1));
}

// A middle click that pastes the field's own selection of a long order, when there is no memory
// for the text it pastes, says so and leaves the field as it was; with memory it pastes.
void TestPrimarySelection::middleClickOfOwnSelectionWithoutMemory() {
  if (!CanFailMalloc())
    QSKIP("malloc cannot be made to fail in this build (AddressSanitizer brings its own)");
  // 10^6 mice, about 6.9 million characters.
  const QString order = QString::fromStdString(OrderText(OrderShape::Ascending, 1000000));
  LineEditor ours(&m_window);
  ours.setGeometry(0, 0, 200, 30);
  ours.show();
  ours.setFocus();
  ours.setText(order);
  QTest::keyClick(&ours, Qt::Key_Home);
  QTest::keyClick(&ours, Qt::Key_Right);
  QTest::keyClick(&ours, Qt::Key_End, Qt::ShiftModifier);
  const QPoint left(2, ours.height() / 2);
  FailNextMallocAbove(static_cast<std::size_t>(order.size()));
  const QList<SeenBox> boxes =
      CloseBoxes([&] { QTest::mouseClick(&ours, Qt::MiddleButton, {}, left); }, 1);
  FailNextMallocAbove(0);
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].text, QStringLiteral("Nicht genügend Speicher."));
  QVERIFY(ours.text() == order);
  QTest::mouseClick(&ours, Qt::MiddleButton, {}, left);
  QCOMPARE(ours.text().size(), 2 * order.size() - 1);
  QVERIFY(ours.text() == order.left(ours.cursorPosition() - (order.size() - 1)) + order.mid(1) +
                             order.mid(ours.cursorPosition() - (order.size() - 1)));
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestPrimarySelection test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_primaryselection.moc"
