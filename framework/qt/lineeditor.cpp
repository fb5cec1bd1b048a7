// The order field as a widget: keys, mouse, drops and input methods become operations of the
// model, and a stretch of the text around what is in sight is laid out by Qt's text engine,
// which draws it and answers where every position is, so the cost of painting and hit testing
// depends on the width of the field, not the length of the text.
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
#include <QTextLayout>
#include <QtMath>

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

// How the text is shown: line breaks and other control characters but the tab as blanks,
// as the stock field shows them.
void ShowControlsAsBlanks(QString& text) {
  for (QChar& c : text) {
    const char16_t code = c.unicode();
    if ((code < 0x20 && code != u'\t') || code == 0x2028 || code == 0x2029 || code == 0xFFFC)
      c = QLatin1Char(' ');
  }
}

// Context laid out beyond what is in sight on either side, so that letters at the edges are
// shaped as they are within their words.
constexpr qsizetype kContext = 32;

// A text up to this long is laid out whole, as the stock field lays out every text, so that
// every position and scroll offset is measured from the line's own end and rounded as there.
// Beyond it only the stretch in sight is, which keeps a keystroke in an order of millions quick.
constexpr qsizetype kWholeLine = 1024;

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

// Whether c goes the other way than a line of the given direction: a left-to-right letter or
// a digit in a right-to-left line, a right-to-left letter or an Arabic digit in a
// left-to-right one.
bool AgainstLine(QChar c, bool rtl) {
  switch (c.direction()) {
  case QChar::DirL:
  case QChar::DirEN:
    return rtl;
  case QChar::DirR:
  case QChar::DirAL:
    return !rtl;
  case QChar::DirAN:
    return true;
  default:
    return false;
  }
}

// Whether a stretch cut at position leaves the runs on either side as the whole line has
// them: neither neighbour goes against the line.
bool CutsBetweenRuns(const Utf16Text& text, qsizetype position, bool rtl) {
  return !AgainstLine(QChar(text[position - 1]), rtl) && !AgainstLine(QChar(text[position]), rtl);
}

} // namespace

struct LineEditor::Slice {
  // The text from start to end, with what is being composed put in at the cursor.
  qsizetype start = 0;
  qsizetype end = 0;
  // Where the composed text is in the layout, and how long; -1 without one.
  qsizetype composedAt = -1;
  qsizetype composedSize = 0;
  // Where the cursor stands inside the composed text.
  qsizetype composedCursor = 0;
  QTextLayout layout;
  QTextLine line;

  // The layout's position of the text's position; the cursor comes after the composed text.
  qsizetype Display(qsizetype position) const {
    qsizetype at = std::clamp(position, start, end) - start;
    if (composedAt >= 0 && at >= composedAt)
      at += composedSize;
    return at;
  }
  // The text's position of the layout's position; inside the composed text, the cursor.
  qsizetype TextPosition(qsizetype at) const {
    if (composedAt >= 0 && at >= composedAt) {
      if (at < composedAt + composedSize)
        return start + composedAt;
      at -= composedSize;
    }
    return std::clamp(start + at, start, end);
  }
  qreal X(qsizetype position) const { return line.cursorToX(static_cast<int>(Display(position))); }
  // The layout's position of the cursor at the text's position cursor: inside the composed
  // text where the input method puts it.
  qsizetype CursorDisplay(qsizetype cursor) const {
    if (composedAt >= 0 && std::clamp(cursor, start, end) - start == composedAt)
      return composedAt + composedCursor;
    return Display(cursor);
  }
};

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

LineEditor::LineEditor(QWidget* parent) : QWidget(parent) {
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
  m_wholeLine = true;
  m_lineScroll = 0;
  m_first = 0;
  m_scroll = 0;
  m_model.setText(FromQt(text));
  // The field's left edge at the line's left end, which in a right-to-left line is the
  // text's end, as a field scrolls that never held another text.
  if (m_model.isRightToLeft())
    m_first = m_model.text().size();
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
  ForgetLayouts();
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
  // Scrolled when painted next, as the stock field scrolls.
  m_first = std::min(m_first, m_model.text().size());
  RestartBlinking();
  update();
  // The input method hears of every change of text, cursor and selection, so that its
  // candidate window follows the cursor and it reads the text around it anew.
  updateMicroFocus();
}

QRect LineEditor::characterRect(int index) const {
  const QRect area = TextArea();
  const qsizetype at = std::clamp<qsizetype>(index, 0, m_model.text().size());
  const auto slice = Layout(m_first, 0);
  const bool rtl = m_model.isRightToLeft();
  if (at < slice->start || at > slice->end) {
    // Out of sight before the first character or after the last laid out: off the field on
    // the side the text goes on to.
    const bool before = at < slice->start;
    const int x = before != rtl ? area.left() - 2 : area.right() + 2;
    return {x, area.top(), 1, area.height()};
  }
  const qreal origin = Origin(*slice);
  const qreal from = origin + slice->X(at);
  const qreal to = at < m_model.text().size() ? origin + slice->X(m_model.nextCharacter(at)) : from;
  const int left = qRound(std::min(from, to));
  return {left, area.top(), std::max(1, qRound(std::max(from, to)) - left), area.height()};
}

int LineEditor::characterUnder(const QPoint& point) const {
  if (!rect().contains(point) || !TextArea().contains(point))
    return -1;
  const auto slice = Layout(m_first, 0);
  const qreal origin = Origin(*slice);
  const qsizetype size = m_model.text().size();
  // The character whose edges, rounded as characterRect has them, hold the point: the one the
  // layout finds there, or where the rounding moved an edge, its neighbour.
  const qsizetype found =
      slice->TextPosition(slice->line.xToCursor(point.x() - origin, QTextLine::CursorOnCharacter));
  for (const qsizetype at :
       {found, m_model.previousCharacter(found), m_model.nextCharacter(found)}) {
    if (at >= size || at < slice->start || at >= slice->end)
      continue;
    const int from = qRound(origin + slice->X(at));
    const int to = qRound(origin + slice->X(m_model.nextCharacter(at)));
    if (point.x() >= std::min(from, to) && point.x() < std::max({from, to, std::min(from, to) + 1}))
      return static_cast<int>(at);
  }
  return -1;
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
    ForgetLayouts();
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
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    ForgetLayouts();
    update();
  }
  QWidget::changeEvent(event);
}

std::shared_ptr<const LineEditor::Slice> LineEditor::Layout(qsizetype from,
                                                            qsizetype margin) const {
  // A text laid out whole is the same layout from any position.
  if (m_model.text().size() <= kWholeLine)
    from = margin = 0;
  for (const KeptLayout& kept : m_layouts)
    if (kept.slice && kept.from == from && kept.margin == margin)
      return kept.slice;
  auto slice = LayOutAfresh(from, margin);
  m_layouts[1] = std::move(m_layouts[0]);
  m_layouts[0] = {from, margin, slice};
  return slice;
}

void LineEditor::ForgetLayouts() const {
  for (KeptLayout& kept : m_layouts)
    kept = {};
}

void LineEditor::resizeEvent(QResizeEvent* event) {
  ForgetLayouts();
  QWidget::resizeEvent(event);
}

std::shared_ptr<const LineEditor::Slice> LineEditor::LayOutAfresh(qsizetype from,
                                                                  qsizetype margin) const {
  const Utf16Text& text = m_model.text();
  const qsizetype size = text.size();
  // No character in sight is narrower than a pixel, but for marks on others and joiners.
  const qsizetype inSight = TextArea().width() + 1;
  auto slice = std::make_shared<Slice>();
  qsizetype start = 0;
  qsizetype end = size;
  if (size > kWholeLine) {
    // Whole characters, and from and to places where a character certainly starts, so that a
    // word of a joining script at the edge is shaped as a whole. In a right-to-left line what
    // lies right of from comes before it in the text, so the stretch goes as far back.
    const qsizetype back = m_model.isRightToLeft() ? inSight : 0;
    start = std::clamp<qsizetype>(from - back - margin - kContext, 0, size);
    start = m_model.previousCharacter(m_model.nextCharacter(start));
    for (qsizetype i = 0; i < kContext && start > 0 && text[start - 1] >= 0x80; ++i)
      start = m_model.previousCharacter(start);
    end = std::clamp<qsizetype>(from + inSight + margin + kContext, 0, size);
    end = m_model.nextCharacter(m_model.previousCharacter(end));
    for (qsizetype i = 0; i < kContext && end < size && text[end] >= 0x80; ++i)
      end = m_model.nextCharacter(end);
    // Nor inside a run that goes the other way than the line, such as a number in a
    // right-to-left line: the part of it cut off would be drawn beside the part kept.
    const bool rtl = m_model.isRightToLeft();
    for (qsizetype i = 0; i < kWholeLine && start > 0 && !CutsBetweenRuns(text, start, rtl); ++i)
      start = m_model.previousCharacter(start);
    for (qsizetype i = 0; i < kWholeLine && end < size && !CutsBetweenRuns(text, end, rtl); ++i)
      end = m_model.nextCharacter(end);
  }
  slice->start = start;
  slice->end = end;

  QString shown = ToQt(text).mid(start, end - start).toString();
  ShowControlsAsBlanks(shown);
  const qsizetype cursor = m_model.cursor();
  QList<QTextLayout::FormatRange> formats;
  if (!m_composing.isEmpty() && cursor >= start && cursor <= end) {
    slice->composedAt = cursor - start;
    slice->composedSize = m_composing.size();
    slice->composedCursor = std::clamp<qsizetype>(m_composingCursor, 0, m_composing.size());
    shown.insert(slice->composedAt, m_composing);
    // The input method's own marks, or without any an underline.
    for (QTextLayout::FormatRange format : m_composingFormats) {
      format.start += static_cast<int>(slice->composedAt);
      formats.append(format);
    }
    if (m_composingFormats.isEmpty()) {
      QTextLayout::FormatRange underline;
      underline.start = static_cast<int>(slice->composedAt);
      underline.length = static_cast<int>(slice->composedSize);
      underline.format.setFontUnderline(true);
      formats.append(underline);
    }
  }
  slice->layout.setText(shown);
  slice->layout.setFont(font());
  slice->layout.setFormats(formats);
  // The line's direction is that of the whole text, from its first strong letter, as the stock
  // field takes it, not that of the stretch.
  QTextOption option;
  option.setTextDirection(m_model.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  slice->layout.setTextOption(option);
  slice->layout.setCacheEnabled(true);
  slice->layout.beginLayout();
  slice->line = slice->layout.createLine();
  slice->layout.endLayout();
  return slice;
}

bool LineEditor::Fits(const Slice& slice) const {
  // Whether the whole text fits, with a pixel to spare for the cursor after it, as the stock
  // field asks; the glyphs' overhang does not count there.
  if (slice.start != 0 || slice.end != m_model.text().size())
    return false;
  return qRound(slice.line.naturalTextWidth()) + 1 <= TextArea().width();
}

qreal LineEditor::Origin(const Slice& slice) const {
  const QRect area = TextArea();
  // A whole line lies where its scroll offset puts its left end, on a whole pixel.
  if (m_model.text().size() <= kWholeLine)
    return area.left() - m_lineScroll;
  // A text that fits is placed as the stock field places it, at the leading edge.
  if (Fits(slice))
    return m_model.isRightToLeft()
               ? area.left() + area.width() - qRound(slice.line.naturalTextWidth()) - 2
               : area.left();
  // Otherwise the field's left edge lies m_scroll pixels right of the first character.
  return area.left() - (slice.X(m_first) + m_scroll);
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
  EnsureCursorVisible();
  const QRect area = TextArea();
  painter.setClipRect(area);
  const auto slice = Layout(m_first, 0);
  const QFontMetricsF metrics(font());
  const QPointF at(Origin(*slice), area.top() + (area.height() - metrics.height()) / 2);
  const QPalette& colours = palette();
  QList<QTextLayout::FormatRange> selections;
  const qsizetype selectionFrom = std::max(m_model.selectionStart(), slice->start);
  const qsizetype selectionTo = std::min(m_model.selectionEnd(), slice->end);
  if (selectionFrom < selectionTo) {
    QTextLayout::FormatRange selected;
    selected.start = static_cast<int>(slice->Display(selectionFrom));
    selected.length = static_cast<int>(slice->Display(selectionTo)) - selected.start;
    selected.format.setBackground(colours.brush(QPalette::Highlight));
    selected.format.setForeground(colours.brush(QPalette::HighlightedText));
    selections.append(selected);
  }
  painter.setPen(colours.color(QPalette::Text));
  slice->layout.draw(&painter, at, selections, area);
  if (((hasFocus() && m_cursorShown) || m_dropCursor) &&
      !(slice->composedAt >= 0 && m_composingCursorHidden)) {
    painter.setPen(colours.color(QPalette::Text));
    slice->layout.drawCursor(&painter, at, static_cast<int>(slice->CursorDisplay(m_model.cursor())),
                             1);
  }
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
  // What the input method is composing shows at the cursor until it commits.
  m_composing = event->preeditString();
  fw::CallHandler([&] {
    // Composing replaces the selection, as the stock field does.
    if (!m_composing.isEmpty())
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
  // Where the cursor stands in the composed text, whether it shows, and the input method's
  // marks on its parts, as the stock field takes them.
  m_composingCursor = m_composing.size();
  m_composingCursorHidden = false;
  m_composingFormats.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      m_composingCursor = attribute.start;
      m_composingCursorHidden = attribute.length == 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
      if (format.isValid()) {
        QTextLayout::FormatRange range;
        range.start = attribute.start;
        range.length = attribute.length;
        range.format = format;
        m_composingFormats.append(range);
      }
    }
  }
  ForgetLayouts();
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
    return QRect(qRound(CursorX()) - 5, top, 10, lineHeight + 1);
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

QRect LineEditor::TextArea() const {
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) : 0;
  return style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 1, -2, -1);
}

qsizetype LineEditor::PositionAt(int x) const {
  // Beyond the field's edges the text goes on as if drawn there, so that dragging past an edge
  // selects on and scrolls.
  const QRect area = TextArea();
  const qsizetype beyond = std::max(area.left() - x, x - area.right());
  const auto slice = Layout(m_first, std::max<qsizetype>(0, beyond));
  const int at = slice->line.xToCursor(x - Origin(*slice), QTextLine::CursorBetweenCharacters);
  return slice->TextPosition(at);
}

qreal LineEditor::CursorX() const {
  const auto slice = Layout(m_first, 0);
  return Origin(*slice) +
         slice->line.cursorToX(static_cast<int>(slice->CursorDisplay(m_model.cursor())));
}

void LineEditor::EnsureCursorVisible() {
  const QRect area = TextArea();
  const int width = area.width();
  const qsizetype cursor = m_model.cursor();
  if (m_model.text().size() <= kWholeLine) {
    // The stock field's scrolling, in whole pixels from the line's left end: a text that fits
    // stands at its leading edge; otherwise the cursor stays in sight, at the edge it left by,
    // no room is left empty right of the text's end, and the offset stays as it was while
    // none of that is at stake, even when the text before the edge changed.
    const auto slice = Layout(0, 0);
    if (!m_wholeLine)
      m_lineScroll = qRound(slice->X(m_first) + m_scroll);
    m_wholeLine = true;
    const int used = qRound(slice->line.naturalTextWidth()) + 1;
    const int cursorX = qRound(slice->X(cursor));
    int scroll = m_lineScroll;
    if (used <= width)
      scroll = m_model.isRightToLeft() ? used - width + 1 : 0;
    else if (cursorX - scroll >= width)
      scroll = cursorX - width + 1;
    else if (cursorX - scroll < 0 && scroll < used)
      scroll = cursorX;
    else if (used - scroll < width)
      scroll = used - width + 1;
    else
      scroll = std::max(0, scroll);
    m_lineScroll = scroll;
    // Where a longer text goes on from, should the text outgrow the whole line.
    m_first = slice->TextPosition(slice->line.xToCursor(scroll));
    m_scroll = scroll - slice->X(m_first);
    return;
  }
  // The same for a longer text, measured from a position near the left edge instead of the
  // line's end, which is not laid out.
  // In a right-to-left line the text goes on to the left: what comes after the position at
  // the left edge is out of sight, and what is in sight comes before it.
  const bool rtl = m_model.isRightToLeft();
  const qsizetype inSight = width + 1;
  const bool farBefore = cursor < m_first - (rtl ? 2 : 1) * inSight;
  const bool farAfter = cursor > m_first + (rtl ? 1 : 2) * inSight;
  if (farBefore || farAfter) {
    // Far away: the cursor comes in at the edge it was beyond.
    m_scroll = farAfter != rtl ? -(width - 1) : 0;
    m_first = cursor;
  }
  const auto slice = Layout(m_first, inSight);
  const qreal base = slice->X(m_first);
  const int cursorX = qRound(slice->X(cursor) - base);
  qreal scroll = m_scroll;
  if (cursorX - scroll >= width) {
    scroll = cursorX - width + 1;
  } else if (cursorX - scroll < 0) {
    scroll = cursorX;
  } else if (rtl ? slice->start == 0 : slice->end == m_model.text().size()) {
    // The line's right end is in the stretch: no room is left empty right of it.
    const qreal used = slice->line.naturalTextWidth() - base + 1;
    if (used - scroll < width)
      scroll = used - width + 1;
  }
  if (rtl ? slice->end == m_model.text().size() : slice->start == 0)
    scroll = std::max(scroll, -base);
  // The character at the left edge becomes the one measured from.
  const qreal left = base + scroll;
  const qsizetype first = slice->TextPosition(slice->line.xToCursor(left));
  m_scroll = left - slice->X(first);
  m_first = first;
  m_wholeLine = false;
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
