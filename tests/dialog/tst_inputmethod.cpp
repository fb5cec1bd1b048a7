// What an input method is told by the order field, beside Qt's stock line edit: every change
// of text, cursor and selection, and how a composition with its attributes is shown.
#include "qt/lineeditor.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cstdio>

using fw::LineEditor;

namespace {

// What an input method reads when it is told of a change: the state of the focused field.
struct Told {
  QString surrounding;
  int cursor = -1;
  int anchor = -1;
  QString selection;
  QString before;
  QString after;
  int absolute = -1;
  bool operator==(const Told&) const = default;
};

Told Ask(QWidget* field) {
  Told told;
  told.surrounding = field->inputMethodQuery(Qt::ImSurroundingText).toString();
  told.cursor = field->inputMethodQuery(Qt::ImCursorPosition).toInt();
  told.anchor = field->inputMethodQuery(Qt::ImAnchorPosition).toInt();
  told.selection = field->inputMethodQuery(Qt::ImCurrentSelection).toString();
  told.before = field->inputMethodQuery(Qt::ImTextBeforeCursor).toString();
  told.after = field->inputMethodQuery(Qt::ImTextAfterCursor).toString();
  told.absolute = field->inputMethodQuery(Qt::ImAbsolutePosition).toInt();
  return told;
}

QString Describe(const Told& told) {
  return QStringLiteral("\"%1\" cursor %2 anchor %3 selection \"%4\" before \"%5\" after \"%6\" "
                        "at %7")
      .arg(told.surrounding)
      .arg(told.cursor)
      .arg(told.anchor)
      .arg(told.selection, told.before, told.after)
      .arg(told.absolute);
}

// Records what the input method would read each time Qt tells it that the focused field
// changed; Qt tells its input method of the cursor rectangle with the rest in one update.
class Listener : public QObject {
public:
  Listener() {
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this, [this] {
      if (auto* field = qobject_cast<QWidget*>(QGuiApplication::focusObject()))
        told.append(Ask(field));
    });
  }
  QList<Told> told;
};

// One step of the edits: keys typed or pressed.
struct Step {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString typed;
};

QInputMethodEvent Composing(const QString& preedit,
                            const QList<QInputMethodEvent::Attribute>& attributes) {
  return QInputMethodEvent(preedit, attributes);
}

} // namespace

Q_DECLARE_METATYPE(QList<QInputMethodEvent::Attribute>)

class TestInputMethod : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void toldOfEveryEdit();
  void composingAsStock_data();
  void composingAsStock();
  void composingMarksDrawn();
  void longTextToldInPieces();
  void waylandToldAsStock();

private:
  QWidget m_window;
  LineEditor* m_ours = nullptr;
  QLineEdit* m_stock = nullptr;
};

void TestInputMethod::initTestCase() {
  auto* layout = new QVBoxLayout(&m_window);
  m_ours = new LineEditor(&m_window);
  m_stock = new QLineEdit(&m_window);
  layout->addWidget(m_ours);
  layout->addWidget(m_stock);
  m_window.resize(220, 80);
  m_window.show();
  m_window.activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

void TestInputMethod::toldOfEveryEdit() {
  // The same edits in both fields: after each, the input method has been told of it, and
  // what it reads then is what the stock field tells it.
  const Step steps[] = {
      {"type", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("111,222,333")},
      {"left", Qt::Key_Left, Qt::NoModifier, {}},
      {"selectLeft", Qt::Key_Left, Qt::ShiftModifier, {}},
      {"wordLeft", Qt::Key_Left, Qt::ControlModifier, {}},
      {"home", Qt::Key_Home, Qt::NoModifier, {}},
      {"delete", Qt::Key_Delete, Qt::NoModifier, {}},
      {"selectEnd", Qt::Key_End, Qt::ShiftModifier, {}},
      {"typeOver", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("4")},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, {}},
      {"undo", Qt::Key_Z, Qt::ControlModifier, {}},
      {"selectAll", Qt::Key_A, Qt::ControlModifier, {}},
  };
  QList<Told> stockTold;
  QList<Told> ourTold;
  for (QWidget* field : {static_cast<QWidget*>(m_stock), static_cast<QWidget*>(m_ours)}) {
    field->setFocus();
    QTRY_COMPARE(QGuiApplication::focusObject(), field);
    Listener listener;
    QList<Told>& told = field == m_stock ? stockTold : ourTold;
    for (const Step& step : steps) {
      const qsizetype before = listener.told.size();
      if (step.typed.isEmpty())
        QTest::keyClick(field, step.key, step.modifiers);
      else
        QTest::keyClicks(field, step.typed);
      const QString where =
          QStringLiteral("%1 in the %2 field")
              .arg(QLatin1String(step.name),
                   field == m_stock ? QStringLiteral("stock") : QStringLiteral("order"));
      QVERIFY2(listener.told.size() > before, qPrintable(where + QStringLiteral(": not told")));
      QVERIFY2(listener.told.last() == Ask(field),
               qPrintable(where + QStringLiteral(": told ") + Describe(listener.told.last()) +
                          QStringLiteral(", is ") + Describe(Ask(field))));
      told.append(listener.told.last());
    }
  }
  for (qsizetype i = 0; i < stockTold.size(); ++i)
    QVERIFY2(ourTold.at(i) == stockTold.at(i),
             qPrintable(QStringLiteral("%1: %2, stock %3")
                            .arg(QLatin1String(steps[i].name), Describe(ourTold.at(i)),
                                 Describe(stockTold.at(i)))));
}

void TestInputMethod::composingAsStock_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("preedit");
  QTest::addColumn<QList<QInputMethodEvent::Attribute>>("attributes");
  using A = QInputMethodEvent::Attribute;
  QTextCharFormat highlighted;
  highlighted.setBackground(Qt::blue);
  const QString order = QStringLiteral("12,34");
  QTest::newRow("cursorAtEnd") << order << 3 << QStringLiteral("abc")
                               << QList<A>{A(QInputMethodEvent::Cursor, 3, 1)};
  QTest::newRow("cursorInside") << order << 3 << QStringLiteral("abc")
                                << QList<A>{A(QInputMethodEvent::Cursor, 1, 1)};
  QTest::newRow("cursorAtStart") << order << 5 << QStringLiteral("abcd")
                                 << QList<A>{A(QInputMethodEvent::Cursor, 0, 1)};
  QTest::newRow("cursorHidden") << order << 2 << QStringLiteral("ab")
                                << QList<A>{A(QInputMethodEvent::Cursor, 1, 0)};
  QTest::newRow("formatted") << order << 2 << QStringLiteral("abc")
                             << QList<A>{A(QInputMethodEvent::TextFormat, 1, 2, highlighted),
                                         A(QInputMethodEvent::Cursor, 2, 1)};
  QTest::newRow("selection") << order << 0 << QString()
                             << QList<A>{A(QInputMethodEvent::Selection, 1, 3, {})};
  QTest::newRow("selectionBackwards")
      << order << 0 << QString() << QList<A>{A(QInputMethodEvent::Selection, 4, -3, {})};
}

void TestInputMethod::composingAsStock() {
  // A composition with the input method's attributes: the cursor, and the rectangle the input
  // method places its window by, stand inside the composed text where the stock field puts
  // them; a selection the input method asks for is made as there.
  QFETCH(QString, text);
  QFETCH(int, cursor);
  QFETCH(QString, preedit);
  QFETCH(QList<QInputMethodEvent::Attribute>, attributes);
  for (QWidget* field : {static_cast<QWidget*>(m_stock), static_cast<QWidget*>(m_ours)}) {
    field->setFocus();
    QTRY_COMPARE(QGuiApplication::focusObject(), field);
  }
  m_stock->setText(text);
  m_ours->setText(text);
  m_stock->setCursorPosition(cursor);
  m_ours->setSelection(cursor, cursor);
  for (QWidget* field : {static_cast<QWidget*>(m_stock), static_cast<QWidget*>(m_ours)}) {
    QInputMethodEvent event = Composing(preedit, attributes);
    QCoreApplication::sendEvent(field, &event);
  }
  m_stock->repaint();
  m_ours->repaint();
  QCOMPARE(m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(),
           m_stock->inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
  QCOMPARE(m_ours->hasSelectedText(), m_stock->hasSelectedText());
  if (m_stock->hasSelectedText())
    QCOMPARE(m_ours->selectionStart(), m_stock->selectionStart());
  QCOMPARE(m_ours->cursorPosition(), m_stock->cursorPosition());
  const Told ours = Ask(m_ours);
  const Told stock = Ask(m_stock);
  QVERIFY2(ours == stock,
           qPrintable(Describe(ours) + QStringLiteral(", stock ") + Describe(stock)));
  // The composition ends with an empty commit.
  for (QWidget* field : {static_cast<QWidget*>(m_stock), static_cast<QWidget*>(m_ours)}) {
    QInputMethodEvent done;
    QCoreApplication::sendEvent(field, &done);
  }
}

void TestInputMethod::composingMarksDrawn() {
  // The input method's highlight is drawn on its part of the composed text, and the cursor
  // it hides is not drawn, where a shown one is drawn at its place inside the composed text.
  using A = QInputMethodEvent::Attribute;
  m_ours->setFocus();
  QTRY_COMPARE(QGuiApplication::focusObject(), m_ours);
  m_ours->setText(QStringLiteral("12"));
  auto drawn = [&](const QList<A>& attributes) {
    QInputMethodEvent event(QStringLiteral("abcd"), attributes);
    QCoreApplication::sendEvent(m_ours, &event);
    return m_ours->grab().toImage();
  };
  QTextCharFormat highlighted;
  highlighted.setBackground(QColor(0, 0, 255));
  const QImage plain = drawn({A(QInputMethodEvent::Cursor, 1, 1)});
  const int cursorX = m_ours->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  const QImage hidden = drawn({A(QInputMethodEvent::Cursor, 1, 0)});
  const QImage marked = drawn(
      {A(QInputMethodEvent::Cursor, 1, 0), A(QInputMethodEvent::TextFormat, 2, 2, highlighted)});
  QInputMethodEvent done;
  QCoreApplication::sendEvent(m_ours, &done);
  int differing = 0;
  int blue = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) != hidden.pixel(x, y)) {
        ++differing;
        QVERIFY2(std::abs(x - cursorX) <= 2,
                 qPrintable(QStringLiteral("differs at %1, cursor at %2").arg(x).arg(cursorX)));
      }
      if (marked.pixel(x, y) == qRgb(0, 0, 255))
        ++blue;
    }
  }
  QVERIFY(differing > 0);
  QVERIFY(blue > 0);
}

void TestInputMethod::longTextToldInPieces() {
  // An order of a million characters: the input method reads the characters around the
  // cursor, as many as in the surrounding text, with the cursor's place in the whole text.
  QString text;
  for (int i = 0; i < 1000000; ++i)
    text += QChar(u'0' + i % 10);
  m_ours->setText(text);
  m_ours->setSelection(500000, 500010);
  QCOMPARE(m_ours->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 500010);
  const QString before = m_ours->inputMethodQuery(Qt::ImTextBeforeCursor).toString();
  const QString after = m_ours->inputMethodQuery(Qt::ImTextAfterCursor).toString();
  QCOMPARE(before, text.mid(500010 - 256, 256));
  QCOMPARE(after, text.mid(500010, 256));
  QCOMPARE(m_ours->inputMethodQuery(Qt::ImCurrentSelection).toString(), text.mid(500000, 10));
  m_ours->setSelection(0, 600000);
  QCOMPARE(m_ours->inputMethodQuery(Qt::ImCurrentSelection).toString().size(), 256);
}

namespace {

// The child's part of waylandToldAsStock: in a window of its own, the stock field or ours
// (argument "stock" or "ours") gets the focus, an order is typed, the cursor moves and the
// field is clicked. Qt's Wayland plugin logs every request it sends (WAYLAND_DEBUG), marked
// here where each step begins.
int RunScenario(const QString& which) {
  QWidget window;
  QWidget* field = which == QLatin1String("stock") ? static_cast<QWidget*>(new QLineEdit(&window))
                                                   : static_cast<QWidget*>(new LineEditor(&window));
  // Both at the same place and size, so that their cursor rectangles can be compared.
  field->setGeometry(10, 10, 200, QLineEdit().sizeHint().height());
  window.resize(220, 60);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window))
    return 2;
  field->setFocus();
  if (!QTest::qWaitFor([&] { return QGuiApplication::focusObject() == field; }))
    return 3;
  auto mark = [](const char* step) {
    QTest::qWait(100);
    fprintf(stderr, "STEP %s\n", step);
    fflush(stderr);
  };
  mark("type");
  for (const QChar c : QStringLiteral("111,222,333")) {
    QTest::keyClicks(field, QString(c));
    QTest::qWait(10);
  }
  mark("home");
  QTest::keyClick(field, Qt::Key_Home);
  mark("click");
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                    QPoint(field->width() / 2, field->height() / 2));
  mark("end");
  return 0;
}

// How often each request to the input method was sent in each step of a scenario's log, and
// with what arguments the last time.
struct Sent {
  int count = 0;
  QString last;
};
QMap<QString, QMap<QString, Sent>> Requests(const QString& log) {
  QMap<QString, QMap<QString, Sent>> counts;
  QString step = QStringLiteral("start");
  for (const QString& line : log.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("STEP "))) {
      step = line.mid(5).trimmed();
      continue;
    }
    // Requests go out as "-> zwp_text_input_v1@15.set_surrounding_text(...)".
    const qsizetype at = line.indexOf(QLatin1String("-> zwp_text_input"));
    if (at < 0)
      continue;
    const qsizetype dot = line.indexOf(QLatin1Char('.'), at);
    const qsizetype paren = line.indexOf(QLatin1Char('('), dot);
    if (dot > 0 && paren > dot) {
      Sent& sent = counts[step][line.mid(dot + 1, paren - dot - 1)];
      ++sent.count;
      sent.last = line.mid(paren);
    }
  }
  return counts;
}

} // namespace

void TestInputMethod::waylandToldAsStock() {
  // On weston, through the compositor's text input: while typing an order the stock field
  // sends the input method the surrounding text and the cursor rectangle with each key, and
  // a click in it asks for the on-screen keyboard; the order field sends the same requests.
  if (QGuiApplication::platformName() != QLatin1String("wayland"))
    QSKIP("needs a Wayland compositor with text input");
  QMap<QString, QMap<QString, Sent>> sent[2];
  const QString which[2] = {QStringLiteral("stock"), QStringLiteral("ours")};
  for (int i = 0; i < 2; ++i) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scenario"), which[i]});
    QVERIFY(child.waitForFinished(30000));
    const QString log = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitCode() == 0, qPrintable(log.right(2000)));
    sent[i] = Requests(log);
  }
  const QString kinds[] = {QStringLiteral("set_surrounding_text"),
                           QStringLiteral("set_cursor_rectangle"),
                           QStringLiteral("show_input_panel")};
  for (const QString& step :
       {QStringLiteral("type"), QStringLiteral("home"), QStringLiteral("click")}) {
    for (const QString& kind : kinds) {
      const Sent stock = sent[0].value(step).value(kind);
      const Sent ours = sent[1].value(step).value(kind);
      qInfo("%s %s: stock %d, ours %d", qPrintable(step), qPrintable(kind), stock.count,
            ours.count);
      // Ours tells once where the stock field tells of the text and the cursor one by one.
      QVERIFY2(stock.count == 0 || ours.count > 0,
               qPrintable(QStringLiteral("%1 %2: stock %3, ours %4")
                              .arg(step, kind)
                              .arg(stock.count)
                              .arg(ours.count)));
      // What the input method holds after the step is the same.
      QCOMPARE(ours.last, stock.last);
    }
  }
  QCOMPARE(sent[0].value(QStringLiteral("type")).value(kinds[0]).last,
           QStringLiteral("(\"111,222,333\", 11, 11)"));
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--scenario"))
    return RunScenario(QString::fromLocal8Bit(argv[2]));
  TestInputMethod test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_inputmethod.moc"
