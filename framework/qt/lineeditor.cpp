// The order field as a widget: keys, mouse, drops and input methods become operations of the
// model, and the line (linelayout) lays out, scrolls and draws the stretch of it in sight.
#include "lineeditor.h"

#include "../exceptions.h"
#include "selectionoffer.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QtMath>

#include <utility>

namespace fw {

namespace {

// Tells assistive technology of a change that has been made; the change stands even when
// memory runs out while telling, and a lost notice is better than a lost edit.
void Notify(QAccessibleEvent& event) noexcept {
  try {
    QAccessible::updateAccessibility(&event);
  } catch (const std::bad_alloc&) {
  }
}

// Ctrl or Alt alone makes a shortcut; both together are AltGr on some systems, which types.
bool IsTyping(Qt::KeyboardModifiers modifiers) {
  const bool control = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  return !(modifiers & Qt::MetaModifier) && control == alt;
}

// The edit menu's words as Qt's own line edit has them, so that Qt's translation supplies them.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  QString label = QCoreApplication::translate("QLineEdit", text);
  const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
  if (!keys.isEmpty())
    label += QLatin1Char('\t') + keys;
  return label;
}

// What a key's text must start with to be typed, as in the stock field: a printable
// character (also one beyond the first 65536, such as an emoji), a formatting character such
// as a joiner, or one for private use.
bool IsTypable(const QString& text) {
  if (text.isEmpty())
    return false;
  char32_t first = text.front().unicode();
  if (text.front().isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
    first = QChar::surrogateToUcs4(text.front(), text.at(1));
  const QChar::Category category = QChar::category(first);
  return QChar::isPrint(first) || category == QChar::Other_Format ||
         category == QChar::Other_PrivateUse;
}

// What the clipboard offers to paste: its text, or nothing when it holds none.
std::optional<Utf16Text> Offered(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  if (!data || !data->hasText())
    return std::nullopt;
  return FromQt(QGuiApplication::clipboard()->text(mode));
}

// The Qt string that a text lent by FromQt reads.
struct LentString {
  QString text;
};

} // namespace

Utf16Text FromQt(const QString& text) {
  if (text.isEmpty())
    return {};
  auto lent = std::make_shared<const LentString>(LentString{text});
  const auto* data = reinterpret_cast<const char16_t*>(lent->text.constData());
  const qsizetype size = lent->text.size();
  return Utf16Text::Lend(data, size, std::move(lent));
}

QString ToQString(const Utf16Text& text) {
  // In this back end only FromQt lends memory, so a lender is always a LentString; it is handed
  // back when the text is all of it.
  if (const auto& lender = text.lender()) {
    const auto* lent = static_cast<const LentString*>(lender.get());
    if (lent->text.size() == text.size() &&
        reinterpret_cast<const char16_t*>(lent->text.constData()) == text.data())
      return lent->text;
  }
  return ToQt(text).toString();
}

LineEditor::LineEditor(QWidget* parent) : QWidget(parent), m_layout(m_model) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setAcceptDrops(true);
  m_model.setListener([this](const LineEditModel::Change& change) { Changed(change); });
}

LineEditor::~LineEditor() {
  // The selection read from this field's text goes with it; other programs no longer find it.
  if (m_selectionOffer) {
    m_selectionOffer->Forget();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->mimeData(QClipboard::Selection) == m_selectionOffer)
      clipboard->clear(QClipboard::Selection);
  }
}

void LineEditor::setText(const QString& text) {
  m_model.setText(FromQt(text));
  m_layout.restart();
}

void LineEditor::setSelection(int anchor, int cursor) {
  m_model.setSelection(anchor, cursor);
}

void LineEditor::selectAll() {
  // A program's select all, which unlike the user's does not become the primary selection.
  m_model.setSelection(0, m_model.text().size());
}

void LineEditor::insert(const QString& text) {
  fw::CallHandler([&] { m_model.insert(FromQt(text)); });
}

void LineEditor::Changed(const LineEditModel::Change& change) {
  // Scrolled when painted next, as the stock field scrolls.
  m_layout.textChanged();
  // What other programs paste stays the text as it was selected.
  if (m_selectionOffer)
    m_selectionOffer->Edited(change);
  if (QAccessible::isActive()) {
    // Told after the change, so that a client reading the text on the event sees the new one.
    if (change.text) {
      QAccessibleTextUpdateEvent changed(this, static_cast<int>(change.position),
                                         ToQString(change.removed), ToQString(change.inserted));
      Notify(changed);
    }
    if (change.selectionChanged) {
      QAccessibleTextSelectionEvent selected(this, selectionStart(), selectionEnd());
      selected.setCursorPosition(cursorPosition());
      Notify(selected);
    }
    if (change.cursorMoved) {
      QAccessibleTextCursorEvent moved(this, cursorPosition());
      Notify(moved);
    }
  }
  if (change.bySelecting && !m_mouseSelecting)
    ExportSelection();
  RestartBlinking();
  update();
  // The input method hears of every change of text, cursor and selection, so that its
  // candidate window follows the cursor and it reads the text around it anew.
  updateMicroFocus();
}

QRect LineEditor::characterRect(int index) const {
  return Laid().characterRect(index);
}

int LineEditor::characterUnder(const QPoint& point) const {
  if (!rect().contains(point))
    return -1;
  return static_cast<int>(Laid().characterUnder(point));
}

void LineEditor::undo() {
  fw::CallHandler([this] { m_model.undo(); });
}

void LineEditor::redo() {
  fw::CallHandler([this] { m_model.redo(); });
}

void LineEditor::cut() {
  // What could not be copied is not taken out either.
  fw::CallHandler([this] {
    m_model.cut([](const Utf16Text& selected) {
      QGuiApplication::clipboard()->setText(ToQString(selected));
      return true;
    });
  });
}

void LineEditor::copy() const {
  fw::CallHandler([this] {
    if (m_model.hasSelection())
      QGuiApplication::clipboard()->setText(selectedText());
  });
}

void LineEditor::paste() {
  fw::CallHandler([this] { m_model.paste(Offered(QClipboard::Clipboard)); });
}

void LineEditor::PastePrimary() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection())
    return;
  // A selection of this program's own is taken from where it is offered, without making the
  // text that other programs are given: memory running out for it is then said, not taken for
  // an empty selection.
  if (const auto* own =
          qobject_cast<const SelectionOffer*>(clipboard->mimeData(QClipboard::Selection))) {
    fw::CallHandler([&] {
      if (!own->empty())
        m_model.paste(own->Text());
    });
    return;
  }
  fw::CallHandler([&] { m_model.paste(Offered(QClipboard::Selection)); });
}

QMenu* LineEditor::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  // Asking whether there is text does not convert it, which a huge text would make costly.
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  const LineEditModel::EditMenu enabled = m_model.editMenu(offered && offered->hasText());
  menu->addAction(MenuText("&Undo", QKeySequence::Undo), this, &LineEditor::undo)
      ->setEnabled(enabled.undo);
  menu->addAction(MenuText("&Redo", QKeySequence::Redo), this, &LineEditor::redo)
      ->setEnabled(enabled.redo);
  menu->addSeparator();
  menu->addAction(MenuText("Cu&t", QKeySequence::Cut), this, &LineEditor::cut)
      ->setEnabled(enabled.cut);
  menu->addAction(MenuText("&Copy", QKeySequence::Copy), this, &LineEditor::copy)
      ->setEnabled(enabled.copy);
  menu->addAction(MenuText("&Paste", QKeySequence::Paste), this, &LineEditor::paste)
      ->setEnabled(enabled.paste);
  menu->addAction(QCoreApplication::translate("QLineEdit", "Delete"), this,
                  [this] { fw::CallHandler([this] { m_model.removeSelection(); }); })
      ->setEnabled(enabled.erase);
  menu->addSeparator();
  menu->addAction(MenuText("Select All", QKeySequence::SelectAll), this,
                  [this] { m_model.selectAll(); })
      ->setEnabled(enabled.selectAll);
  return menu;
}

QSize LineEditor::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(QLatin1Char('x')) * 17, metrics.height() + 8};
}

bool LineEditor::event(QEvent* event) {
  // On another screen the text may be measured otherwise.
  if (event->type() == QEvent::ScreenChangeInternal)
    m_layout.forget();
  // Editing keys belong to the field, even where a window would have a shortcut for them.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    for (const auto standard : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
                                QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll}) {
      if (key->matches(standard)) {
        event->accept();
        return true;
      }
    }
  }
  return QWidget::event(event);
}

void LineEditor::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    update();
  QWidget::changeEvent(event);
}

void LineEditor::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) : 0;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

  // The scroll follows the cursor as the field is painted, as in the stock field, so that
  // the mouse hits what the user sees until the field is painted again.
  LineLayout& line = Laid();
  line.ensureCursorVisible();
  line.draw(painter, palette(), (hasFocus() && m_cursorShown) || m_dropCursor);
}

bool LineEditor::RunKey(QKeyEvent* event) {
  const LineEditCommand command = CommandForKey(*event);
  if (command != LineEditCommand::None) {
    fw::CallHandler([&] { Run(command); });
    return true;
  }
  // Enter, Esc, Tab, F1 and the rest are the dialog's.
  if (!IsTypable(event->text()) || !IsTyping(event->modifiers()))
    return false;
  fw::CallHandler([&] { m_model.insert(FromQt(event->text()), true); });
  return true;
}

void LineEditor::Run(LineEditCommand command) {
  LineEditModel& m = m_model;
  switch (command) {
  case LineEditCommand::None:
    break;
  case LineEditCommand::Undo:
    undo();
    break;
  case LineEditCommand::Redo:
    redo();
    break;
  case LineEditCommand::SelectAll:
    m.selectAll();
    break;
  case LineEditCommand::Copy:
    copy();
    break;
  case LineEditCommand::Paste:
    paste();
    break;
  case LineEditCommand::PastePrimary:
    PastePrimary();
    break;
  case LineEditCommand::Cut:
    cut();
    break;
  case LineEditCommand::CutToEnd:
    m.setSelection(m.cursor(), m.text().size());
    cut();
    break;
  case LineEditCommand::CutLine:
    m.setSelection(0, m.text().size());
    cut();
    break;
  case LineEditCommand::Home:
    m.home(false);
    break;
  case LineEditCommand::End:
    m.end(false);
    break;
  case LineEditCommand::SelectToHome:
    m.home(true);
    break;
  case LineEditCommand::SelectToEnd:
    m.end(true);
    break;
  case LineEditCommand::Right:
    m.moveRight(false);
    break;
  case LineEditCommand::SelectRight:
    m.moveRight(true);
    break;
  case LineEditCommand::Left:
    m.moveLeft(false);
    break;
  case LineEditCommand::SelectLeft:
    m.moveLeft(true);
    break;
  case LineEditCommand::WordRight:
    m.moveWordRight(false);
    break;
  case LineEditCommand::WordLeft:
    m.moveWordLeft(false);
    break;
  case LineEditCommand::SelectWordRight:
    m.moveWordRight(true);
    break;
  case LineEditCommand::SelectWordLeft:
    m.moveWordLeft(true);
    break;
  case LineEditCommand::Delete:
    m.deleteForward();
    break;
  case LineEditCommand::DeleteWordForward:
    m.deleteWordForward();
    break;
  case LineEditCommand::DeleteWordBack:
    m.deleteWordBack();
    break;
  case LineEditCommand::Backspace:
    m.backspace();
    break;
  }
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
  if (RunKey(event))
    event->accept();
  else
    event->ignore();
}

void LineEditor::keyReleaseEvent(QKeyEvent* event) {
  // As the stock field, every key asks for the on-screen keyboard again, so that typing brings
  // back one the user closed.
  AskForKeyboard(false);
  QWidget::keyReleaseEvent(event);
}

void LineEditor::AskForKeyboard(bool clickCausedFocus) {
  // The style says whether the click that brought the focus asks too.
  const auto panel = static_cast<QStyle::RequestSoftwareInputPanel>(
      style()->styleHint(QStyle::SH_RequestSoftwareInputPanel, nullptr, this));
  if (qApp->autoSipEnabled() && (!clickCausedFocus || panel == QStyle::RSIP_OnMouseClick))
    QGuiApplication::inputMethod()->show();
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
  // What the input method is composing shows at the cursor until it commits: where in it the
  // input method puts the cursor, whether it shows, and the input method's marks on its
  // parts, as the stock field takes them.
  LineLayout::Composing composing;
  composing.text = event->preeditString();
  composing.cursor = composing.text.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      composing.cursor = attribute.start;
      composing.cursorHidden = attribute.length == 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) {
        QTextLayout::FormatRange range;
        range.start = attribute.start;
        range.length = attribute.length;
        range.format = format;
        composing.formats.append(range);
      }
    }
  }
  const bool composes = !composing.text.isEmpty();
  m_layout.setComposing(std::move(composing));
  fw::CallHandler([&] {
    // Composing replaces the selection, as the stock field does.
    if (composes)
      m_model.removeSelection();
    if (event->replacementLength() > 0) {
      const qsizetype from = m_model.cursor() + event->replacementStart();
      m_model.setSelection(from, from + event->replacementLength());
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
      m_model.insert(FromQt(event->commitString()), true);
    // A selection the input method asks for, from its start to the cursor at its end, in the
    // text as it is after the commit; an empty one places the cursor.
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
      if (attribute.type == QInputMethodEvent::Selection)
        m_model.setSelection(attribute.start, attribute.start + attribute.length);
    }
  });
  RestartBlinking();
  update();
  // The cursor may have moved inside the composed text without a change of the model.
  updateMicroFocus();
  event->accept();
}

// Characters handed to an input method on either side of the cursor.
constexpr qsizetype kSurrounding = 256;

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
  case Qt::ImEnabled:
    return true;
  case Qt::ImCursorRectangle: {
    // As the stock field gives it: a little wider than the cursor, so that a window of the
    // input method stands clear of it, and as high as the line with a pixel more, from the
    // line's top as the stock field centres it in its contents.
    const QRect area = TextArea();
    const int lineHeight = QFontMetrics(font()).height();
    const int top = area.top() - 1 + (area.height() + 3 - lineHeight) / 2;
    return QRect(qRound(Laid().cursorX()) - 5, top, 10, lineHeight + 1);
  }
  case Qt::ImCursorPosition:
  case Qt::ImAnchorPosition: {
    // Only the characters around the cursor are handed out, so positions count from there; an
    // anchor outside them is put at the nearer end.
    const qsizetype base = std::max<qsizetype>(0, m_model.cursor() - kSurrounding);
    const qsizetype position = query == Qt::ImCursorPosition ? m_model.cursor() : m_model.anchor();
    const qsizetype length = std::min<qsizetype>(m_model.text().size() - base, 2 * kSurrounding);
    return static_cast<int>(std::clamp<qsizetype>(position - base, 0, length));
  }
  case Qt::ImSurroundingText:
    return textView()
        .mid(std::max<qsizetype>(0, m_model.cursor() - kSurrounding), 2 * kSurrounding)
        .toString();
  case Qt::ImAbsolutePosition:
    return static_cast<int>(m_model.cursor());
  case Qt::ImTextBeforeCursor: {
    const qsizetype from = std::max<qsizetype>(0, m_model.cursor() - kSurrounding);
    return textView().mid(from, m_model.cursor() - from).toString();
  }
  case Qt::ImTextAfterCursor:
    return textView().mid(m_model.cursor(), kSurrounding).toString();
  case Qt::ImCurrentSelection: {
    // The part of the selection among the characters handed out around the cursor.
    const qsizetype from = std::max(m_model.selectionStart(), m_model.cursor() - kSurrounding);
    const qsizetype to = std::min(m_model.selectionEnd(), m_model.cursor() + kSurrounding);
    return from < to ? textView().mid(from, to - from).toString() : QString();
  }
  default:
    return QWidget::inputMethodQuery(query);
  }
}

void LineEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    m_mouseSelecting = true;
    if (m_doubleClicked.isValid() &&
        m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (at - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
      m_doubleClicked.invalidate();
      m_model.selectAll();
    } else {
      m_model.moveTo(PositionAt(at.x()), event->modifiers() & Qt::ShiftModifier);
    }
  } else if (event->button() == Qt::MiddleButton) {
    // As in the stock field the press puts the cursor where it is made, also where no primary
    // selection comes in on the release (weston has none); it is not a selection of the user's.
    m_model.moveTo(PositionAt(event->position().toPoint().x()),
                   event->modifiers() & Qt::ShiftModifier, false);
  }
  QWidget::mousePressEvent(event);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_mouseSelecting = false;
    ExportSelection();
    // A click in the field asks for the on-screen keyboard, as in the stock field.
    if (rect().contains(event->position().toPoint()))
      AskForKeyboard(m_clickCausedFocus);
    m_clickCausedFocus = false;
  }
  // A middle click pastes the primary selection where it is made, as X11 programs do.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    m_model.moveTo(PositionAt(event->position().toPoint().x()), false, false);
    PastePrimary();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void LineEditor::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void LineEditor::dragMoveEvent(QDragMoveEvent* event) {
  // Text dragged over the field shows where it would go: the cursor moves there and shows,
  // with the focus elsewhere too, as in the stock field.
  if (!event->mimeData()->hasText())
    return;
  event->acceptProposedAction();
  m_model.moveTo(PositionAt(event->position().toPoint().x()), false, false);
  m_dropCursor = true;
  update();
}

void LineEditor::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  m_dropCursor = false;
  update();
}

void LineEditor::dropEvent(QDropEvent* event) {
  // Text dropped from another program goes in where it is dropped.
  m_dropCursor = false;
  fw::CallHandler([&] {
    const QString dropped = event->mimeData()->text();
    m_model.moveTo(PositionAt(event->position().toPoint().x()), false, false);
    // Typing on after a drop goes on its undo step, as in the stock field.
    m_model.insert(FromQt(dropped), true);
    event->acceptProposedAction();
  });
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    m_model.moveTo(PositionAt(event->position().toPoint().x()), true);
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  m_mouseSelecting = true;
  m_model.selectWordAt(PositionAt(event->position().toPoint().x()));
  m_doubleClicked.start();
  m_doubleClickPoint = event->position().toPoint();
}

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
  fw::CallHandler([&] {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  });
}

void LineEditor::focusInEvent(QFocusEvent* event) {
  // Coming in by keyboard selects everything, so that typing replaces the old order.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
      event->reason() == Qt::ShortcutFocusReason)
    selectAll();
  m_clickCausedFocus = event->reason() == Qt::MouseFocusReason;
  RestartBlinking();
  QWidget::focusInEvent(event);
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
  // Focus going to another control takes the selection away, as in the stock field; another
  // window or a menu coming up keeps it. The primary selection stays what it was.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
      m_model.hasSelection())
    m_model.moveTo(m_model.cursor(), false, false);
  m_blink.stop();
  m_cursorShown = false;
  m_mouseSelecting = false;
  update();
  QWidget::focusOutEvent(event);
}

void LineEditor::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_blink.timerId()) {
    m_cursorShown = !m_cursorShown;
    update();
    return;
  }
  QWidget::timerEvent(event);
}

const LineLayout& LineEditor::Laid() const {
  m_layout.setArea(TextArea());
  m_layout.setFont(font());
  return m_layout;
}

LineLayout& LineEditor::Laid() {
  std::as_const(*this).Laid();
  return m_layout;
}

QRect LineEditor::TextArea() const {
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) : 0;
  return style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 1, -2, -1);
}

void LineEditor::ExportSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!m_model.hasSelection() || !clipboard->supportsSelection())
    return;
  try {
    // Offered now and made into text when a program asks, as often as it asks.
    auto* offer = new SelectionOffer(m_model, m_model.selectionStart(), m_model.selectionEnd());
    clipboard->setMimeData(offer, QClipboard::Selection);
    m_selectionOffer = offer;
  } catch (const std::bad_alloc&) {
    // The selection stands; only the other programs do not get it.
  }
}

void LineEditor::RestartBlinking() {
  m_cursorShown = true;
  const int period = QApplication::cursorFlashTime() / 2;
  if (hasFocus() && period > 0)
    m_blink.start(period, this);
  else
    m_blink.stop();
}

} // namespace fw
