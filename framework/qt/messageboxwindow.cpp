// Lays out icon, text and OK; a text taller than the work area goes into a line view that
// draws only the lines in sight, so that even ten million lines open at once.
#include "messageboxwindow.h"

#include "../afxmsgbox.h"
#include "../exceptions.h"
#include "../textlines.h"
#include "lineview.h"
#include "lineviewaccessible.h"
#include "placement.h"
#include "qtext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace fw {

namespace {

// The style's picture for a box's icon.
QStyle::StandardPixmap PixmapOf(BoxIcon icon) {
  switch (icon) {
  case BoxIcon::Error:
    return QStyle::SP_MessageBoxCritical;
  case BoxIcon::Question:
    return QStyle::SP_MessageBoxQuestion;
  case BoxIcon::Information:
    return QStyle::SP_MessageBoxInformation;
  case BoxIcon::None:
  case BoxIcon::Warning:
    break;
  }
  return QStyle::SP_MessageBoxWarning;
}

// The frame that the window system puts around the box: that of its owner, which is on screen
// by now, or else a title bar of the style's height. Where Qt draws the title bar itself, as on
// Wayland, it is taller than the style's.
QMargins ExpectedFrame(const QWidget* owner, const QWidget* box) {
  if (owner && owner->isVisible() && owner->windowHandle()) {
    const QMargins frame = owner->windowHandle()->frameMargins();
    if (frame.top() > 0)
      return frame;
  }
  return {0, box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box), 0, 0};
}

// The width under which the title bar cuts the caption. Title bars centre it over the whole
// width, with the icon on one side and up to three buttons on the other, each about as wide as
// the bar is high; Qt's own title bar writes it 14 pixels high.
int CaptionWidth(const QString& caption, const QFont& font, int titleBarHeight) {
  QFont titleFont = font;
  titleFont.setPixelSize(14);
  const int text = std::max(QFontMetrics(font).horizontalAdvance(caption),
                            QFontMetrics(titleFont).horizontalAdvance(caption));
  return text + 2 * 3 * titleBarHeight;
}

// Wayland compositors tell a program nothing of their panels, and Qt reports the whole output as
// available there. A box that is to fit then keeps clear of the panels that desktops commonly
// have, a top bar and a panel or dock at the bottom together: GNOME's and weston's top bar of 32
// pixels with a dock of 48 below, or Plasma's panel of 44 and Cinnamon's of 40 alone.
constexpr int kUnknownPanelsHeight = 80;

// The room a box may take on the screen: the work area, or where the window system reports
// none, the screen less the panels it probably has.
QRect RoomOn(const QScreen* screen) {
  if (!screen)
    return {0, 0, 1024, 768};
  QRect available = screen->availableGeometry();
  if (available == screen->geometry() && SizedByWindowSystem())
    available.setHeight(
        std::max(available.height() / 2, available.height() - kUnknownPanelsHeight));
  return available;
}

} // namespace

MessageBoxWindow::MessageBoxWindow(QWidget* owner, std::string_view text, const QString& caption,
                                   UINT type, std::span<const ForeignCharacter> foreign)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_text(text), m_foreign(foreign.begin(), foreign.end()), m_type(type) {
  setObjectName(QStringLiteral("fw-messagebox"));
  setWindowTitle(caption);
  // The program's icon, which the box would not take from its owner by itself.
  setWindowIcon(owner ? owner->windowIcon() : QApplication::windowIcon());
  setWindowModality(Qt::ApplicationModal);
  if (type & MB_SYSTEMMODAL)
    setWindowFlag(Qt::WindowStaysOnTopHint);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row, 1);

  if (const BoxIcon kind = BoxIconOf(type); kind != BoxIcon::None) {
    auto* icon = new QLabel(this);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(PixmapOf(kind), nullptr, this).pixmap(extent, extent));
    icon->setAlignment(Qt::AlignTop);
    icon->setObjectName(QStringLiteral("icon"));
    row->addWidget(icon, 0, Qt::AlignTop);
  }

  m_okButton = new QPushButton(QStringLiteral("OK"), this);
  m_okButton->setDefault(true);
  connect(m_okButton, &QPushButton::clicked, this, [this] { done(IDOK); });

  // Room for the text: the work area less the button row, the margins and a title bar.
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect available = RoomOn(screen);
  const QMargins margins = layout->contentsMargins();
  const QMargins frame = ExpectedFrame(owner, this);
  const int chrome = margins.top() + margins.bottom() + layout->spacing() +
                     m_okButton->sizeHint().height() + frame.top() + frame.bottom();
  const int roomHeight = available.height() - chrome;
  const int roomWidth = available.width() * 9 / 10;
  const QFontMetrics metrics(font());

  // The lines are found once: their number decides on the box, and the list shows them.
  TextLines<char> textLines(m_text);
  if (FitsPlainBox(textLines.size(), metrics.lineSpacing(), roomHeight)) {
    const QString shown = FromAnsi(m_text, m_foreign);
    m_textLabel = new QLabel(shown, this);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textLabel->setMaximumWidth(roomWidth);
    m_textLabel->setWordWrap(metrics.horizontalAdvance(shown) > roomWidth);
    row->addWidget(m_textLabel, 1);
  } else {
    auto* view = new LineView(std::move(textLines), this);
    view->setAccessibleName(caption);
    // As tall as the room allows in whole lines, so that the last one in sight is never cut.
    const int chromeHeight = view->sizeForLines(1, roomWidth).height() - view->lineHeight();
    const int lines = std::max(1, (roomHeight - chromeHeight) / view->lineHeight());
    view->setFixedSize(view->sizeForLines(lines, roomWidth));
    m_lineView = view;
    row->addWidget(view, 1);
  }

  layout->addWidget(m_okButton, 0, Qt::AlignHCenter);
  if (SizedByWindowSystem()) {
    // As large as its content at least, and centred in any larger size the compositor asks for.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setAlignment(Qt::AlignCenter);
  } else {
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  // A short text makes a narrow box; its caption still shows whole in the title bar.
  const int captionWidth = std::min(CaptionWidth(caption, font(), frame.top()), available.width());
  layout->addStrut(captionWidth - margins.left() - margins.right());
  m_okButton->setFocus();
  new Placement(this, owner);
}

QAccessibleInterface* MessageBoxWindow::AccessibleFactory(const QString& className,
                                                          QObject* object) {
  if (QAccessibleInterface* lines = LineViewAccessible::Factory(className, object))
    return lines;
  if (auto* box = qobject_cast<MessageBoxWindow*>(object))
    return new QAccessibleWidget(box, QAccessible::AlertMessage);
  return nullptr;
}

void MessageBoxWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void MessageBoxWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyText();
    return;
  }
  QDialog::keyPressEvent(event);
}

QString MessageBoxWindow::text() const {
  return FromAnsi(m_text, m_foreign);
}

void MessageBoxWindow::CopyText() const {
  // The clipboard gets the text in UTF-8, made here at its full size and handed over shared.
  // Given as a QString, it would be converted inside Qt when another program asks for it,
  // where running out of memory can be neither caught nor told.
  fw::CallHandler([this] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
      return;
    const QByteArray utf8 = m_foreign.empty() ? Utf8FromAnsi(m_text) : text().toUtf8();
    auto offered = std::make_unique<QMimeData>();
    offered->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    offered->setData(QStringLiteral("text/plain"), utf8);
    clipboard->setMimeData(offered.release());
  });
}

} // namespace fw
