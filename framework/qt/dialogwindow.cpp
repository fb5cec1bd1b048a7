// Turns a template into widgets, places the window and routes keys and clicks to the dialog.
#include "dialogwindow.h"

#include "application.h"
#include "lineeditor.h"
#include "placement.h"
#include "qtext.h"
#include "qticon.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <vector>

namespace fw {

namespace {

Qt::WindowFlags FlagsOf(const DialogTemplate& dialogTemplate) {
  // A window of its own gets its own task-bar entry; otherwise it is a dialog of its owner.
  Qt::WindowFlags flags = (dialogTemplate.exStyle & kAppWindow) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint;
  if (dialogTemplate.style & kCaption)
    flags |= Qt::WindowTitleHint;
  if (dialogTemplate.style & kSysMenu)
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (dialogTemplate.style & kMinimizeBox)
    flags |= Qt::WindowMinimizeButtonHint;
  if (dialogTemplate.style & kMaximizeBox)
    flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The faces that dialog templates name for the system's own dialog font. At 8 points they
// stand for the desktop's general font here, so that the dialog is as large as the text the
// user chose; other faces are taken as the template gives them.
bool IsSystemDialogFace(const char* face) {
  for (const char* system : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"})
    if (std::strcmp(face, system) == 0)
      return true;
  return false;
}
constexpr qreal kSystemDialogPointSize = 8;

// The text a control shows: "&&" stands for "&", and any other "&" marks the mnemonic.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&') && ++i == text.size())
      break;
    shown += text.at(i);
  }
  return shown;
}

// The least size in which a control shows its text whole in its own font and style: a button
// its caption inside its bevel, a field a line of text inside its frame, a label its text.
QSize NeededSize(QWidget* widget, const DialogItem& item) {
  // A style sheet may give a control a font of its own.
  widget->ensurePolished();
  const QFontMetrics metrics = widget->fontMetrics();
  // Frames and margins are the same at any size; they are measured on a large control.
  const QRect large(0, 0, 1000, 1000);
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = large;
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return QSize(metrics.horizontalAdvance(WithoutMnemonics(button->text())), metrics.height()) +
           large.size() - contents.size();
  }
  if (auto* edit = qobject_cast<LineEditor*>(widget)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = large;
    option.lineWidth = (item.style & kBorder)
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The field keeps a pixel above and below its text inside that, and scrolls sideways.
    return {0, metrics.height() + 2 + large.height() - contents.height()};
  }
  if (auto* label = qobject_cast<QLabel*>(widget))
    return {metrics.horizontalAdvance(WithoutMnemonics(label->text())), metrics.height()};
  return {};
}

QRect ToQRect(const Rect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

DialogWindow::DialogWindow(DialogHost& host, const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(owner, FlagsOf(dialogTemplate)), m_host(host), m_template(dialogTemplate),
      m_owner(owner) {
  setWindowTitle(FromAnsi(dialogTemplate.caption));
  if ((dialogTemplate.style & kSetFont) && !IsSystemDialogFace(dialogTemplate.fontFace)) {
    setFont(QFont(QString::fromLatin1(dialogTemplate.fontFace), dialogTemplate.fontPointSize));
  } else if ((dialogTemplate.style & kSetFont) &&
             dialogTemplate.fontPointSize != kSystemDialogPointSize) {
    // Larger or smaller than the system's dialog font by the template's own proportion.
    QFont scaled = font();
    scaled.setPointSizeF(scaled.pointSizeF() * dialogTemplate.fontPointSize /
                         kSystemDialogPointSize);
    setFont(scaled);
  }
  // A style sheet's font comes in as the window is polished; the dialog units are measured in
  // the font that its texts will have.
  ensurePolished();
  const QFontMetrics metrics(font());
  m_baseUnits = BaseUnitsOfFont(metrics.horizontalAdvance(QStringLiteral(
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                                metrics.height());

  // Each control's text in its own font decides too: where it would not fit, the units grow,
  // so that the whole dialog grows with the same proportions.
  std::vector<QWidget*> widgets;
  for (const DialogItem& item : dialogTemplate.items) {
    QWidget* widget = CreateControl(item);
    const QSize needed = NeededSize(widget, item);
    m_baseUnits = WidenToFit(m_baseUnits, item.rect, needed.width(), needed.height());
    widgets.push_back(widget);
  }
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const QRect place = ToQRect(DialogUnitsToPixels(dialogTemplate.items[i].rect, m_baseUnits));
    widgets[i]->setGeometry(place);
    m_places.emplace_back(widgets[i], place);
  }

  const Rect size = DialogUnitsToPixels(dialogTemplate.rect, m_baseUnits);
  m_contentSize = QSize(size.width, size.height);
  if (dialogTemplate.style & kThickFrame) {
    resize(m_contentSize);
  } else if (SizedByWindowSystem()) {
    setMinimumSize(m_contentSize);
    resize(m_contentSize);
  } else {
    setFixedSize(m_contentSize);
  }

  // A label names its field for assistive technology, and its mnemonic moves the focus there.
  for (std::size_t i = 0; i < dialogTemplate.items.size(); ++i) {
    if (dialogTemplate.items[i].kind != ControlKind::Static)
      continue;
    if (QWidget* field = Control(LabelledControl(dialogTemplate.items, i)))
      m_labels[i]->setBuddy(field);
  }
}

QWidget* DialogWindow::CreateControl(const DialogItem& item) {
  QWidget* widget = nullptr;
  const QString text = FromAnsi(item.text ? item.text : "");
  switch (item.kind) {
  case ControlKind::Edit: {
    // No limit on the length: an order of a million mice is typed or pasted whole.
    auto* edit = new LineEditor(this);
    edit->setText(text);
    edit->setFrame(item.style & kBorder);
    widget = edit;
    break;
  }
  case ControlKind::PushButton: {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    button->setDefault(item.style & kDefPushButton);
    const auto id = static_cast<UINT>(item.id);
    connect(button, &QPushButton::clicked, this, [this, id] { m_host.Command(id); });
    widget = button;
    break;
  }
  case ControlKind::Static: {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labels[static_cast<std::size_t>(&item - m_template.items.data())] = label;
    widget = label;
    break;
  }
  }
  if (item.kind != ControlKind::Static && !(item.style & kTabStop))
    widget->setFocusPolicy(Qt::ClickFocus);
  if (!(item.style & kVisible))
    widget->hide();
  if (!m_firstTabStop && (item.style & kTabStop))
    m_firstTabStop = widget;
  if (item.id != -1)
    m_controls[item.id] = widget;
  return widget;
}

QWidget* DialogWindow::Control(int id) const {
  const auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

CString DialogWindow::GetItemText(int id) const {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<LineEditor*>(widget))
    return ToCString(edit->text());
  if (auto* button = qobject_cast<QPushButton*>(widget))
    return ToCString(button->text());
  if (auto* label = qobject_cast<QLabel*>(widget))
    return ToCString(label->text());
  return {};
}

void DialogWindow::SetItemText(int id, std::string_view text) {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<LineEditor*>(widget))
    edit->setText(FromAnsi(text));
  else if (auto* button = qobject_cast<QPushButton*>(widget))
    button->setText(FromAnsi(text));
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(FromAnsi(text));
}

void DialogWindow::SetIcon(HICON icon, bool /*big*/) {
  // Qt keeps one icon per window and picks the size it needs from it.
  if (icon)
    setWindowIcon(platform::IconOf(icon));
}

int DialogWindow::RunModal() {
  // The widgets exist from the constructor on.
  if (m_host.ControlsCreated() && m_firstTabStop)
    m_firstTabStop->setFocus(Qt::TabFocusReason);
  if (m_ended)
    return m_result;
  PlaceWindow();
  exec();
  // The window goes when the run has ended; a key that is still on its way must reach it first.
  Application::LetHeldKeysThrough();
  return m_result;
}

void DialogWindow::End(int result) {
  m_ended = true;
  m_result = result;
  done(result);
}

void DialogWindow::accept() {
  m_host.Command(IDOK);
}

void DialogWindow::reject() {
  m_host.Command(IDCANCEL);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    const Qt::KeyboardModifiers down = event->modifiers();
    // The Meta key counts as one more modifier, as Alt does.
    if (const UINT command = CommandOfF1(down & Qt::ShiftModifier, down & Qt::ControlModifier,
                                         down & (Qt::AltModifier | Qt::MetaModifier)))
      m_host.Command(command);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_template.style & kThickFrame)
    return;
  const QPoint offset(std::max(0, (width() - m_contentSize.width()) / 2),
                      std::max(0, (height() - m_contentSize.height()) / 2));
  for (const auto& [widget, place] : m_places)
    if (widget->geometry() != place.translated(offset))
      widget->setGeometry(place.translated(offset));
}

void DialogWindow::PlaceWindow() {
  // Any other position counts from the work area's corner.
  if (IsCentred(m_template, m_owner != nullptr)) {
    if (!m_placement)
      m_placement = new Placement(this, m_owner);
    m_placement->Place();
    return;
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const Rect at = DialogUnitsToPixels(m_template.rect, m_baseUnits);
    move(screen->availableGeometry().topLeft() + QPoint(at.x, at.y));
  }
}

} // namespace fw
