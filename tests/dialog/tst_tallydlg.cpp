// Tests of the Velmora dialog through its real widgets, on Qt's offscreen platform.
#include "afxmsgbox.h"
#include "allocationhooks.h"
#include "ctallyapp.h"
#include "ctallydlg.h"
#include "dialogdriver.h"
#include "exceptions.h"
#include "fakehelpengine.h"
#include "helpengine.h"
#include "ordertext.h"
#include "platform.h"
#include "qt/dialogwindow.h"
#include "qt/lineeditor.h"
#include "qt/lineview.h"
#include "qt/messageboxwindow.h"
#include "qt/placement.h"
#include "resources.h"
#include "tally.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QString kReport231 =
    QStringLiteral("Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\nMaus 3 gewann 1mal.\n");

fw::LineEditor* OrderField(fw::DialogWindow* window) {
  return qobject_cast<fw::LineEditor*>(window->Control(IDC_ORDER));
}
QPushButton* StatisticsButton(fw::DialogWindow* window) {
  return qobject_cast<QPushButton*>(window->Control(IDOK));
}

// "1,2,…,mice": a possible order whose report ends with "Maus <mice> gewann 0mal.".
QString Ascending(int mice) {
  return QString::fromStdString(OrderText(OrderShape::Ascending, mice));
}

// Whether the window system lets the program put its windows where it wants; Wayland leaves
// that to the compositor.
bool ProgramPlacesWindows() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Calls trigger and closes every message box that opens until it returns, however many come,
// and gives their texts in order.
QStringList EveryBoxDuring(const std::function<void()>& trigger) {
  QStringList texts;
  // A box closed and gone is never taken for a new one made at its address.
  QPointer<fw::MessageBoxWindow> last;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<fw::MessageBoxWindow*>(QApplication::activeModalWidget());
    if (!box || box == last.data() || !box->isVisible())
      return;
    last = box;
    texts << box->text();
    box->okButton()->click();
  });
  poll.start();
  trigger();
  return texts;
}

} // namespace

class TestTallyDialog : public QObject {
  Q_OBJECT

private slots:
  void startUp();
  void desktopFont_data();
  void desktopFont();
  void statistics_data();
  void statistics();
  void sameTextTwice();
  void emptyField();
  void refusedText_data();
  void refusedText();
  void closing_data();
  void closing();
  void longReportBoxClosing_data();
  void longReportBoxClosing();
  void helpKey_data();
  void helpKey();
  void helpFailure_data();
  void helpFailure();
  void missingHelpFile();
  void outOfMemoryInCommand();
  void outOfMemoryInExchange();
  void reserveTakenAgainAfterAPaint();
  void millionMouseReport();
  void boxCentredOverDialog();
  void boxCaptionFitsTitleBar();
  void maximisedKeepsContentCentred();
  void pastedTextArrivesWhole();
  void pastedBlanks_data();
  void pastedBlanks();
  void germanContextMenu();
  void accessibility();
};

void TestTallyDialog::startUp() {
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    QCOMPARE(window->windowTitle(), QStringLiteral("Velmora"));

    // Fixed size, a window of its own, no minimize or maximize button. On Wayland a least
    // size, since a maximised window takes the compositor's size there.
    if (fw::SizedByWindowSystem())
      QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    else
      QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Centred in the work area.
    const QRect available = window->screen()->availableGeometry();
    const QPoint offset = window->frameGeometry().center() - available.center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));

    // Every control where the template puts it, in the font's base units.
    const fw::DialogTemplate* dialogTemplate = fw::FindDialogTemplate(IDD_TALLY_DIALOG);
    QVERIFY(dialogTemplate);
    const fw::Rect size = fw::DialogUnitsToPixels(dialogTemplate->rect, window->baseUnits());
    QCOMPARE(window->size(), QSize(size.width, size.height));
    QLabel* label = window->findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Ankunftsreihenfolge:"));
    for (const fw::DialogItem& item : dialogTemplate->items) {
      const fw::Rect pixels = fw::DialogUnitsToPixels(item.rect, window->baseUnits());
      QWidget* widget = item.id == -1 ? label : window->Control(item.id);
      QCOMPARE(widget->geometry(), QRect(pixels.x, pixels.y, pixels.width, pixels.height));
    }

    // The label left of the field, "&Statistik" centred below both and the default.
    fw::LineEditor* field = OrderField(window);
    QPushButton* button = StatisticsButton(window);
    QVERIFY(label->geometry().right() < field->geometry().left());
    QVERIFY(button->geometry().top() > field->geometry().bottom());
    QVERIFY(std::abs(button->geometry().center().x() - window->width() / 2) <=
            window->baseUnits().x);
    QCOMPARE(button->text(), QStringLiteral("&Statistik"));
    QVERIFY(button->isDefault());

    // Nothing is cut: the texts fit their controls, the controls fit the dialog.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY(button->fontMetrics().horizontalAdvance(QStringLiteral("Statistik")) < button->width());
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(field),
                            static_cast<QWidget*>(button)})
      QVERIFY(window->rect().contains(widget->geometry()));
    // Run under QT_SCALE_FACTOR as well, the dialog keeps all of this at that pixel ratio.
    const qreal ratio =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(window->devicePixelRatio(), ratio);

    // Empty and focused, and the window carries the program's icon.
    QVERIFY(field->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->windowIcon().availableSizes().contains(QSize(32, 32)));
  });
}

void TestTallyDialog::desktopFont_data() {
  // The desktop's general font, or a style sheet's over it; the sizes of the label's font and
  // of the other controls' fonts that the dialog must then show.
  QTest::addColumn<QString>("family");
  QTest::addColumn<qreal>("points");
  QTest::addColumn<QString>("styleSheet");
  QTest::addColumn<qreal>("labelPoints");
  QTest::addColumn<qreal>("otherPoints");
  for (const qreal points : {8.0, 10.0, 12.0, 16.0, 24.0})
    QTest::addRow("%gpt", points) << "DejaVu Sans" << points << QString() << points << points;
  // Every character as wide as the widest: the label's text runs far wider than the average.
  QTest::newRow("monospace12pt") << "DejaVu Sans Mono" << 12.0 << QString() << 12.0 << 12.0;
  QTest::newRow("styleSheet18pt") << "DejaVu Sans" << 9.0 << "* { font-size: 18pt; }" << 18.0
                                  << 18.0;
  QTest::newRow("styleSheetLabel20pt")
      << "DejaVu Sans" << 9.0 << "QLabel { font-size: 20pt; }" << 20.0 << 9.0;
}

void TestTallyDialog::desktopFont() {
  QFETCH(QString, family);
  QFETCH(qreal, points);
  QFETCH(QString, styleSheet);
  QFETCH(qreal, labelPoints);
  QFETCH(qreal, otherPoints);
  // What a platform theme hands the application as the desktop's font, put back afterwards.
  const QFont desktopFont = QApplication::font();
  const auto restore = qScopeGuard([&] {
    qApp->setStyleSheet(QString());
    QApplication::setFont(desktopFont);
  });
  QFont font(family);
  font.setPointSizeF(points);
  QApplication::setFont(font);
  qApp->setStyleSheet(styleSheet);

  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    QLabel* label = window->findChild<QLabel*>();
    fw::LineEditor* field = OrderField(window);
    QPushButton* button = StatisticsButton(window);
    QVERIFY(label && field && button);
    QCOMPARE(label->font().pointSizeF(), labelPoints);
    QCOMPARE(field->font().pointSizeF(), otherPoints);
    QCOMPARE(button->font().pointSizeF(), otherPoints);

    // The dialog units come from the dialog's font, wider only where a text needs it.
    const QFontMetrics dialogMetrics(window->font());
    const fw::BaseUnits ofFont =
        fw::BaseUnitsOfFont(dialogMetrics.horizontalAdvance(QStringLiteral(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                            dialogMetrics.height());
    QVERIFY(window->baseUnits().x >= ofFont.x);
    QVERIFY(window->baseUnits().y >= ofFont.y);
    const fw::DialogTemplate* dialogTemplate = fw::FindDialogTemplate(IDD_TALLY_DIALOG);
    QVERIFY(dialogTemplate);
    for (const fw::DialogItem& item : dialogTemplate->items) {
      const fw::Rect pixels = fw::DialogUnitsToPixels(item.rect, window->baseUnits());
      QWidget* widget = item.id == -1 ? label : window->Control(item.id);
      QCOMPARE(widget->geometry(), QRect(pixels.x, pixels.y, pixels.width, pixels.height));
      QVERIFY(window->rect().contains(widget->geometry()));
    }

    // The label's text whole, the caption inside the button's bevel, a line inside the
    // field's frame with the pixel above and below that the field keeps.
    const QFontMetrics labelMetrics = label->fontMetrics();
    QVERIFY2(labelMetrics.horizontalAdvance(label->text()) <= label->contentsRect().width(),
             qPrintable(QStringLiteral("label text %1 px in %2 px")
                            .arg(labelMetrics.horizontalAdvance(label->text()))
                            .arg(label->contentsRect().width())));
    QVERIFY(labelMetrics.height() <= label->contentsRect().height());
    QStyleOptionButton buttonOption;
    buttonOption.initFrom(button);
    const QRect caption =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &buttonOption, button);
    const QFontMetrics buttonMetrics = button->fontMetrics();
    QVERIFY2(buttonMetrics.horizontalAdvance(QStringLiteral("Statistik")) <= caption.width(),
             qPrintable(QStringLiteral("caption %1 px in %2 px")
                            .arg(buttonMetrics.horizontalAdvance(QStringLiteral("Statistik")))
                            .arg(caption.width())));
    QVERIFY(buttonMetrics.height() <= caption.height());
    QStyleOptionFrame fieldOption;
    fieldOption.initFrom(field);
    fieldOption.lineWidth =
        field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &fieldOption, field);
    const QRect line =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &fieldOption, field);
    QVERIFY2(field->fontMetrics().height() + 2 <= line.height(),
             qPrintable(QStringLiteral("a line of %1 px in %2 px")
                            .arg(field->fontMetrics().height())
                            .arg(line.height())));

    // Fixed in size (on Wayland as large as its least size), centred in the work area and
    // inside it.
    if (!fw::SizedByWindowSystem())
      QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 dialog").arg(window->width()).arg(window->height())));
    const QPoint offset = window->frameGeometry().center() - available.center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
  });
}

void TestTallyDialog::statistics_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("enter") << "enter";
  QTest::newRow("altS") << "altS";
  QTest::newRow("click") << "click";
}

void TestTallyDialog::statistics() {
  QFETCH(QString, how);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    QTest::keyClicks(field, QStringLiteral("2,3,1"));
    const SeenBox box = CloseNextBox([&] {
      if (how == QLatin1String("enter"))
        QTest::keyClick(field, Qt::Key_Return);
      else if (how == QLatin1String("altS"))
        QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
      else
        QTest::mouseClick(StatisticsButton(window), Qt::LeftButton);
    });
    QCOMPARE(box.text, kReport231);
    QCOMPARE(box.caption, QString::fromLatin1(theApp.m_pszAppName));
    QCOMPARE(box.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    QVERIFY(box.appModal);
    QVERIFY(!box.onTop);

    // The dialog stays open with the text as it was.
    QVERIFY(window->isVisible());
    QCOMPARE(field->text(), QStringLiteral("2,3,1"));
    QCOMPARE(dialog.m_strOrder.str(), std::string("2,3,1"));
  });
}

void TestTallyDialog::sameTextTwice() {
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(QStringLiteral("2,4,3,1"));
    const SeenBox first = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    const SeenBox second = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    QCOMPARE(first.text, QStringLiteral("Maus 1 gewann 0mal.\nMaus 2 gewann 2mal.\n"
                                        "Maus 3 gewann 1mal.\nMaus 4 gewann 1mal.\n"));
    QCOMPARE(second.text, first.text);
  });
}

void TestTallyDialog::emptyField() {
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(OrderField(window), Qt::Key_Return); });
    QVERIFY(box.seen);
    QCOMPARE(box.text, QString());
  });
}

void TestTallyDialog::refusedText_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << QStringLiteral("3,a,1")
                          << QStringLiteral("Ungültiges Zeichen „a“ an Stelle 3. Erlaubt sind "
                                            "nur Ziffern und Kommas.");
  QTest::newRow("umlaut") << QStringLiteral("1,ä")
                          << QStringLiteral("Ungültiges Zeichen „ä“ an Stelle 3. Erlaubt sind "
                                            "nur Ziffern und Kommas.");
  // What Windows-1252 lacks is named as the user typed it, in quotes or, where it shows as
  // nothing or only on another character, in words; positions count characters.
  const struct {
    const char* name;
    QString typed;
    QString named;
    int position;
  } typedRows[] = {
      {"arrow", QStringLiteral("1,2\u2192"), QStringLiteral("„\u2192“"), 4},
      {"mouse", QStringLiteral("1,\U0001F42D,2"), QStringLiteral("„\U0001F42D“"), 3},
      {"afterAMouse", QStringLiteral("\U0001F42D1,\U0001F42D"), QStringLiteral("„\U0001F42D“"), 1},
      {"arabicLetter", QStringLiteral("1,\u0628,2"), QStringLiteral("„\u0628“"), 3},
      {"arabicIndicDigit", QStringLiteral("\u0663,1,2"), QStringLiteral("„\u0663“"), 1},
      {"fullWidthDigit", QStringLiteral("1,\uFF12,3"), QStringLiteral("„\uFF12“"), 3},
      {"thinSpace", QStringLiteral("1,\u2009,2"), QStringLiteral("(Leerzeichen U+2009)"), 3},
      {"zeroWidthSpace", QStringLiteral("1,2\u200B,3"),
       QStringLiteral("(unsichtbares Zeichen U+200B)"), 4},
      {"combiningAcute", QStringLiteral("1,2\u0301,3"),
       QStringLiteral("(kombinierendes Zeichen U+0301)"), 4},
      {"minusSign", QStringLiteral("1,\u22122"), QStringLiteral("„\u2212“"), 3},
      {"byteOrderMark", QStringLiteral("\uFEFF1,2"),
       QStringLiteral("(Bytereihenfolge-Marke U+FEFF)"), 1},
      {"rightToLeftMark", QStringLiteral("1\u200F,2"),
       QStringLiteral("(Schreibrichtungszeichen U+200F)"), 2},
      {"c1Control", QStringLiteral("1,2\u0085"), QStringLiteral("(Steuerzeichen U+0085)"), 4},
      {"softHyphen", QStringLiteral("12\u00AD,3"), QStringLiteral("(bedingter Trennstrich)"), 3},
      {"realQuestionMark", QStringLiteral("1,?,2"), QStringLiteral("„?“"), 3},
      {"questionMarkBeforeArrow", QStringLiteral("1?\u2192"), QStringLiteral("„?“"), 2}};
  for (const auto& row : typedRows)
    QTest::newRow(row.name) << row.typed
                            << QStringLiteral("Ungültiges Zeichen %1 an Stelle %2. Erlaubt sind "
                                              "nur Ziffern und Kommas.")
                                   .arg(row.named)
                                   .arg(row.position);
  QTest::newRow("tooLarge") << QStringLiteral("1, 4294967297")
                            << QStringLiteral("Die Zahl an Stelle 4 ist zu groß. Erlaubt sind "
                                              "Zahlen bis 2147483647.");
  QTest::newRow("impossible") << QStringLiteral("3,1,2")
                              << QStringLiteral("Eingegebene Austrittsreihenfolge ist nicht "
                                                "möglich.");
  QTest::newRow("hugeNumber") << QStringLiteral("2147483647")
                              << QStringLiteral("Eingegebene Austrittsreihenfolge ist nicht "
                                                "möglich.");
}

void TestTallyDialog::refusedText() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    OrderField(window)->setText(typed);
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(OrderField(window), Qt::Key_Return); });
    QCOMPARE(box.text, shown);
    QVERIFY(window->isVisible());
  });
}

void TestTallyDialog::closing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("escape") << "escape";
  QTest::newRow("closeBox") << "closeBox";
}

void TestTallyDialog::closing() {
  QFETCH(QString, how);
  CTallyDlg dialog;
  const INT_PTR result = RunDialog(dialog, [&](fw::DialogWindow* window) {
    OrderField(window)->setText(QStringLiteral("3,2,1"));
    if (how == QLatin1String("escape"))
      QTest::keyClick(OrderField(window), Qt::Key_Escape);
    else
      window->close();
  });
  QCOMPARE(result, INT_PTR(IDCANCEL));
}

void TestTallyDialog::longReportBoxClosing_data() {
  // Every way the long report's box closes: its button, the keys of a button with the keyboard
  // on OK or in the lines, and its window's close (the close box, or Alt+F4 through the window
  // manager). Each ends the box alone and gives the dialog its keyboard back.
  QTest::addColumn<QString>("how");
  QTest::newRow("okClicked") << "okClicked";
  QTest::newRow("enterOnOk") << "enterOnOk";
  QTest::newRow("spaceOnOk") << "spaceOnOk";
  QTest::newRow("escapeOnOk") << "escapeOnOk";
  QTest::newRow("enterInTheLines") << "enterInTheLines";
  QTest::newRow("escapeInTheLines") << "escapeInTheLines";
  QTest::newRow("closeBox") << "closeBox";
}

void TestTallyDialog::longReportBoxClosing() {
  QFETCH(QString, how);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    const QString order = Ascending(3000);
    field->setText(order);
    bool closed = false;
    const SeenBox box = CloseNextBox(
        [&] { QTest::keyClick(field, Qt::Key_Return); },
        [&](fw::MessageBoxWindow* shown) {
          fw::LineView* view = shown->lineView();
          QVERIFY(view);
          QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shown->okButton()));
          if (how == "okClicked") {
            QTest::mouseClick(shown->okButton(), Qt::LeftButton);
          } else if (how.endsWith("OnOk")) {
            const Qt::Key key = how.startsWith("enter")   ? Qt::Key_Return
                                : how.startsWith("space") ? Qt::Key_Space
                                                          : Qt::Key_Escape;
            QTest::keyClick(shown->okButton(), key);
          } else if (how.endsWith("InTheLines")) {
            QTest::keyClick(shown->okButton(), Qt::Key_Tab);
            QVERIFY(QTest::qWaitFor([&] { return view->hasFocus(); }, kWaitMilliseconds));
            QTest::keyClick(view, how.startsWith("enter") ? Qt::Key_Return : Qt::Key_Escape);
          } else {
            QVERIFY(shown->windowHandle());
            shown->windowHandle()->close();
          }
          closed = QTest::qWaitFor([&] { return !shown->isVisible(); }, kWaitMilliseconds);
        });
    QVERIFY(box.seen);
    QVERIFY2(closed, "the box stayed open");
    QVERIFY(window->isVisible());
    QVERIFY(window->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == window; },
                            kWaitMilliseconds));
    // The field keeps the dialog's focus, which comes back to it as the window system makes
    // the dialog active again (the AT-SPI test sees that under a window manager).
    QCOMPARE(window->focusWidget(), static_cast<QWidget*>(field));
    QCOMPARE(field->text(), order);
  });
}

void TestTallyDialog::helpKey_data() {
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("asksForHelp");
  QTest::newRow("alone") << int(Qt::NoModifier) << true;
  QTest::newRow("shift") << int(Qt::ShiftModifier) << false;
  QTest::newRow("ctrl") << int(Qt::ControlModifier) << false;
  QTest::newRow("alt") << int(Qt::AltModifier) << false;
}

void TestTallyDialog::helpKey() {
  QFETCH(int, modifiers);
  QFETCH(bool, asksForHelp);
  FakeHelpEngine engine;
  fw::SetHelpEngine(&engine);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    QTest::keyClick(OrderField(window), Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QVERIFY(window->isVisible());
  });
  fw::SetHelpEngine(nullptr);
  if (!asksForHelp) {
    QVERIFY(engine.contexts.empty());
    return;
  }
  QCOMPARE(engine.contexts, std::vector<DWORD>{0x20066});
  QCOMPARE(QString::fromStdString(engine.files.at(0)),
           QCoreApplication::applicationFilePath() + QStringLiteral(".HLP"));
}

void TestTallyDialog::helpFailure_data() {
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("text");
  QTest::newRow("cannot start") << int(fw::HelpOutcome::CannotStart)
                                << QStringLiteral("Die Hilfe konnte nicht aufgerufen werden.");
  QTest::newRow("file missing") << int(fw::HelpOutcome::FileMissing)
                                << QStringLiteral("Die Hilfedatei „%1.HLP“ wurde nicht gefunden.")
                                       .arg(QCoreApplication::applicationFilePath());
}

void TestTallyDialog::helpFailure() {
  QFETCH(int, outcome);
  QFETCH(QString, text);
  FakeHelpEngine engine;
  engine.outcome = fw::HelpOutcome(outcome);
  fw::SetHelpEngine(&engine);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(OrderField(window), Qt::Key_F1); });
    QCOMPARE(box.text, text);
    QCOMPARE(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    QVERIFY(window->isVisible());
  });
  fw::SetHelpEngine(nullptr);
  QCOMPARE(engine.contexts.size(), std::size_t(1));
}

void TestTallyDialog::missingHelpFile() {
  // The desktop's engine finds no help file, and the user is told which one.
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(OrderField(window), Qt::Key_F1); });
    QCOMPARE(box.text, QStringLiteral("Die Hilfedatei „%1.HLP“ wurde nicht gefunden.")
                           .arg(QCoreApplication::applicationFilePath()));
    QVERIFY(window->isVisible());
  });
}

void TestTallyDialog::outOfMemoryInCommand() {
  // 3000 mice: the passage table is the allocation that fails. It has a four-byte slot for each
  // mouse and one below the first, with four spare slots below and eight beyond.
  const QString order = Ascending(3000);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(order);
    // The memory kept back for the box is given back while it is up and taken again after.
    fw::TakeMemoryReserve();
    QVERIFY(fw::HoldsMemoryReserve());
    bool heldWhileUp = true;
    const SeenBox failed = CloseNextBox(
        [&] {
          FailNextAllocationOfSize((4 + 3000 + 1 + 8) * sizeof(std::int32_t));
          QTest::keyClick(field, Qt::Key_Return);
        },
        [&](fw::MessageBoxWindow*) {
          // A loan for a paint that ends while the box is up leaves the reserve with the box.
          fw::ReturnLentMemoryReserve();
          heldWhileUp = fw::HoldsMemoryReserve();
        });
    QVERIFY(!AllocationFailurePending());
    QVERIFY(!heldWhileUp);
    QVERIFY(fw::HoldsMemoryReserve());
    QCOMPARE(failed.text, QStringLiteral("Nicht genügend Speicher."));
    QCOMPARE(failed.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    QVERIFY(failed.onTop);
    QCOMPARE(failed.caption, QString::fromLatin1(theApp.m_pszAppName));

    // The dialog lives on and the next command works.
    QVERIFY(window->isVisible());
    const SeenBox next = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    QVERIFY(next.text.endsWith(QStringLiteral("\nMaus 3000 gewann 0mal.\n")));
  });
}

void TestTallyDialog::reserveTakenAgainAfterAPaint() {
  // On Wayland each paint borrows the memory kept back for the out-of-memory box, since it may
  // map a new window buffer; where a paint kept part of it, it is taken again after a later
  // one, so that the next failure's box has it.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    QSKIP("only Qt's Wayland plugin maps a buffer for a paint");
  // No blinking caret, so that no paint comes but the one asked for below.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  const auto restore = qScopeGuard([&] { QApplication::setCursorFlashTime(flashTime); });
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::TakeMemoryReserve();
    // The paints of the dialog's start are over and their loans returned.
    QTRY_VERIFY_WITH_TIMEOUT(fw::HoldsMemoryReserve(), 5000);
    // As a paint that kept it leaves it.
    fw::LendMemoryReserve();
    QVERIFY(!fw::HoldsMemoryReserve());
    window->update();
    QTRY_VERIFY_WITH_TIMEOUT(fw::HoldsMemoryReserve(), 5000);
  });
}

void TestTallyDialog::outOfMemoryInExchange() {
  // The field's text, converted for the engine, is the allocation that fails. The exchange says
  // so, and the command stops there: the answer to the order before must not come as if it were
  // the answer to what the field shows.
  const QString order = Ascending(400);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(QStringLiteral("3,2,1"));
    CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    field->setText(order);

    const QStringList boxes = EveryBoxDuring([&] {
      FailNextAllocationOfSize(static_cast<std::size_t>(order.size()) + 1);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QVERIFY(!AllocationFailurePending());
    QCOMPARE(boxes, QStringList{QStringLiteral("Nicht genügend Speicher.")});
    QCOMPARE(field->text(), order);

    // The next command takes the field's text.
    const SeenBox next = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    QVERIFY(next.text.endsWith(QStringLiteral("\nMaus 400 gewann 0mal.\n")));
  });
}

void TestTallyDialog::millionMouseReport() {
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(Ascending(1000000));
    const QRect available = window->screen()->availableGeometry();
    const SeenBox box = CloseNextBox(
        [&] { QTest::keyClick(field, Qt::Key_Return); },
        [&](fw::MessageBoxWindow* shown) {
          // Where the program places its windows the box is inside the work area; on Wayland
          // the compositor places it, and it is no taller than the work area.
          if (ProgramPlacesWindows())
            QVERIFY(available.contains(shown->frameGeometry()));
          else
            QVERIFY(shown->frameGeometry().height() <= available.height());
          fw::LineView* view = shown->lineView();
          QVERIFY(view);
          QCOMPARE(view->lines().size(), std::size_t{1000000});
          view->setFocus();
          QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
          const QRect shownLast = view->lineRect(999999);
          QVERIFY(view->viewport()->rect().contains(shownLast.topLeft()));
          QCOMPARE(view->lineAt(shownLast.center()), std::size_t{999999});
          QCOMPARE(view->lines()[999999], std::string_view("Maus 1000000 gewann 0mal."));
          QVERIFY(view->verticalScrollBar()->isVisible());
          QVERIFY(shown->okButton()->isVisible());
          QVERIFY(shown->rect().contains(shown->okButton()->geometry()));

          // Ctrl+C copies the whole report, not just the line in view or the current one.
          QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
          QCOMPARE(QGuiApplication::clipboard()->text(), shown->text());
        });
    QCOMPARE(box.text.count(QLatin1Char('\n')), 1000000);
    QVERIFY(box.text.startsWith(QStringLiteral("Maus 1 gewann 1mal.\n")));
  });
}

void TestTallyDialog::boxCentredOverDialog() {
  // Moved away from the middle of the work area, the dialog takes its boxes along.
  if (!ProgramPlacesWindows())
    QSKIP("the compositor places windows on Wayland");
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    const QRect available = window->screen()->availableGeometry();
    window->move(available.left() + available.width() / 4 - window->width() / 2,
                 available.top() + available.height() / 4 - window->height() / 2);
    QCoreApplication::processEvents();
    const QPoint dialogCentre = window->frameGeometry().center();
    QPoint boxCentre;
    CloseNextBox([&] { QTest::keyClick(OrderField(window), Qt::Key_Return); },
                 [&](fw::MessageBoxWindow* box) { boxCentre = box->frameGeometry().center(); });
    const QPoint offset = boxCentre - dialogCentre;
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("box off the dialog's centre by %1, %2")
                            .arg(offset.x())
                            .arg(offset.y())));
  });
}

void TestTallyDialog::maximisedKeepsContentCentred() {
  // On Wayland a maximised window takes the compositor's size; the controls keep their places
  // to each other, centred in it.
  if (!fw::SizedByWindowSystem())
    QSKIP("the window system keeps the dialog's fixed size");
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    const QSize least = window->size();
    fw::LineEditor* field = OrderField(window);
    QPushButton* button = StatisticsButton(window);
    const QRect fieldBefore = field->geometry();
    const QRect buttonBefore = button->geometry();
    window->setWindowState(Qt::WindowMaximized);
    QVERIFY(QTest::qWaitFor([&] { return window->width() > least.width(); }, kWaitMilliseconds));
    QVERIFY(QTest::qWaitFor([&] { return window->height() > least.height(); }, 2000));
    const QPoint offset((window->width() - least.width()) / 2,
                        (window->height() - least.height()) / 2);
    QCOMPARE(field->geometry(), fieldBefore.translated(offset));
    QCOMPARE(button->geometry(), buttonBefore.translated(offset));
    // The size it is restored to is weston's and Qt's affair; the controls stay centred in it.
    window->setWindowState(Qt::WindowNoState);
    QVERIFY(QTest::qWaitFor([&] { return !window->isMaximized(); }, kWaitMilliseconds));
    QTest::qWait(200);
    const QPoint restored((window->width() - least.width()) / 2,
                          (window->height() - least.height()) / 2);
    QCOMPARE(field->geometry(), fieldBefore.translated(restored));
  });
}

void TestTallyDialog::boxCaptionFitsTitleBar() {
  // Qt's own title bar on Wayland is 30 pixels high and cuts the caption where the icon ends at
  // the left (3 + 5 + 22 + 5 pixels) and at the minimize button on the right (8 pixels, three
  // buttons of 18 with 5 between them, and 5 more). It centres the caption laid out in the
  // application's font, then writes it 14 pixels high from there.
  if (ProgramPlacesWindows())
    QSKIP("the window system draws the title bars here");
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    field->setText(QStringLiteral("1"));
    int frameWidth = 0;
    QMargins frame;
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); },
                                     [&](fw::MessageBoxWindow* shown) {
                                       QVERIFY(QTest::qWaitForWindowExposed(shown));
                                       frame = shown->windowHandle()->frameMargins();
                                       frameWidth = shown->frameGeometry().width();
                                     });
    if (frame.top() != 30)
      QSKIP("the compositor draws the title bars");
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(14);
    const int laidOut = QFontMetrics(QApplication::font()).horizontalAdvance(box.caption);
    const int written = QFontMetrics(titleFont).horizontalAdvance(box.caption);
    const int left = 3 + 5 + 22 + 5;
    const int right = 8 + 3 * 18 + 2 * 5 + 5;
    const int start = (frameWidth - laidOut) / 2;
    QVERIFY2(start >= left && start + written <= frameWidth - right,
             qPrintable(QStringLiteral("caption from %1 to %2 in a title bar from %3 to %4")
                            .arg(start)
                            .arg(start + written)
                            .arg(left)
                            .arg(frameWidth - right)));
  });
}

void TestTallyDialog::pastedTextArrivesWhole() {
  QString pasted = Ascending(20000);
  pasted.truncate(100000);
  QCOMPARE(pasted.size(), 100000);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), pasted);
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    QCOMPARE(box.text, QString::fromLatin1(tally::RunStatistics(pasted.toStdString())));
  });
}

void TestTallyDialog::pastedBlanks_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("shown");
  const QString report321 =
      QStringLiteral("Maus 1 gewann 0mal.\nMaus 2 gewann 1mal.\nMaus 3 gewann 1mal.\n");
  // Every kind of blank at every place: skipped next to a comma and at the ends, named in words
  // between two digits.
  const struct {
    const char* name;
    QString blank;
    QString shownAs;
  } kinds[] = {
      {"space", QStringLiteral(" "), QStringLiteral("(Leerzeichen)")},
      {"tab", QStringLiteral("\t"), QStringLiteral("(Tabulator)")},
      {"lineFeed", QStringLiteral("\n"), QStringLiteral("(Zeilenumbruch)")},
      {"carriageReturn", QStringLiteral("\r"), QStringLiteral("(Zeilenumbruch)")},
      {"windowsLineBreak", QStringLiteral("\r\n"), QStringLiteral("(Zeilenumbruch)")},
      {"noBreakSpace", QStringLiteral("\u00A0"), QStringLiteral("(geschütztes Leerzeichen)")}};
  const struct {
    const char* name;
    QString before;
    QString after;
  } places[] = {{"AtStart", QString(), QStringLiteral("3,2,1")},
                {"AtEnd", QStringLiteral("3,2,1"), QString()},
                {"BeforeComma", QStringLiteral("3"), QStringLiteral(",2,1")},
                {"AfterComma", QStringLiteral("3,"), QStringLiteral("2,1")},
                {"BetweenDigits", QStringLiteral("3,2"), QStringLiteral("1")}};
  for (const auto& kind : kinds) {
    for (const auto& place : places) {
      const bool between = QLatin1String(place.name) == QLatin1String("BetweenDigits");
      QTest::addRow("%s%s", kind.name, place.name)
          << place.before + kind.blank + place.after
          << (between ? QStringLiteral("Ungültiges Zeichen %1 an Stelle 4. Erlaubt sind nur "
                                       "Ziffern und Kommas.")
                            .arg(kind.shownAs)
                      : report321);
    }
  }
  // A whole line copied with the break in front and behind, and what many web pages put
  // between words.
  QTest::newRow("windowsLineBreaksAround") << QStringLiteral("\r\n3,2,1\r\n") << report321;
  QTest::newRow("noBreakSpacesAfterCommas") << QStringLiteral("3,\u00A02,\u00A01") << report321;
  QTest::newRow("controlCharacter")
      << QStringLiteral("3,2\u001B")
      << QStringLiteral("Ungültiges Zeichen (Steuerzeichen 0x1B) an Stelle 4. Erlaubt sind nur "
                        "Ziffern und Kommas.");
}

void TestTallyDialog::pastedBlanks() {
  // What copying a line from a terminal, an editor or a web page puts on the clipboard.
  QFETCH(QString, pasted);
  QFETCH(QString, shown);
  CTallyDlg dialog;
  RunDialog(dialog, [&](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), pasted);
    const SeenBox box = CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); });
    QCOMPARE(box.text, shown);
  });
}

void TestTallyDialog::germanContextMenu() {
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    std::unique_ptr<QMenu> menu(OrderField(window)->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
      texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    for (const char* expected : {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen"})
      QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(", ")));
  });
}

void TestTallyDialog::accessibility() {
  CTallyDlg dialog;
  RunDialog(dialog, [](fw::DialogWindow* window) {
    fw::LineEditor* field = OrderField(window);
    QTest::keyClicks(field, QStringLiteral("2,3,1"));
    QAccessibleInterface* fieldAccess = QAccessible::queryAccessibleInterface(field);
    QVERIFY(fieldAccess);
    QCOMPARE(fieldAccess->role(), QAccessible::EditableText);
    QCOMPARE(fieldAccess->text(QAccessible::Name), QStringLiteral("Ankunftsreihenfolge:"));
    QCOMPARE(fieldAccess->text(QAccessible::Value), QStringLiteral("2,3,1"));
    QAccessibleTextInterface* text = fieldAccess->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 5);
    QCOMPARE(text->cursorPosition(), 5);
    QCOMPARE(text->text(2, 3), QStringLiteral("3"));

    QAccessibleInterface* buttonAccess =
        QAccessible::queryAccessibleInterface(StatisticsButton(window));
    QCOMPARE(buttonAccess->role(), QAccessible::Button);
    QCOMPARE(buttonAccess->text(QAccessible::Name), QStringLiteral("Statistik"));

    // The answer is read out from the result box, which carries the program's icon.
    QStringList read;
    qint64 iconKey = 0;
    CloseNextBox([&] { QTest::keyClick(field, Qt::Key_Return); },
                 [&](fw::MessageBoxWindow* box) {
                   iconKey = box->windowIcon().cacheKey();
                   QAccessibleInterface* boxAccess = QAccessible::queryAccessibleInterface(box);
                   for (int i = 0; i < boxAccess->childCount(); ++i)
                     if (boxAccess->child(i)->role() == QAccessible::StaticText)
                       read << boxAccess->child(i)->text(QAccessible::Name);
                 });
    QVERIFY2(read.contains(kReport231), qPrintable(read.join(QStringLiteral(" | "))));
    QCOMPARE(iconKey, window->windowIcon().cacheKey());
  });
}

int main(int argc, char** argv) {
  const auto session = fw::platform::StartWindowSystem(argc, argv);
  theApp.SetNamesFromExecutable(fw::platform::ExecutablePath());
  TestTallyDialog test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_tallydlg.moc"
