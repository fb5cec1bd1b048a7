// Editing keeps a cursor, an anchor and the first character in sight; painting and hit
// testing measure from there, so their cost depends on the width of the field, not the text.
#include "lineeditor.h"

#include "../exceptions.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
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

// What word moves and double clicks treat as one run, as Qt's own fields do: blanks are
// stepped over, and punctuation such as a comma is a word of its own.
enum class Run { Blank, Word, Punctuation };
Run RunOf(QChar c) {
  if (c.isSpace())
    return Run::Blank;
  return c.isLetterOrNumber() || c == QLatin1Char('_') ? Run::Word : Run::Punctuation;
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

} // namespace

LineEditor::LineEditor(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setAcceptDrops(true);
}

void LineEditor::setText(const QString& text) {
  const QString old = std::exchange(m_text, text);
  m_undo.clear();
  m_redo.clear();
  m_cursor = m_anchor = m_text.size();
  m_first = 0;
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent changed(this, 0, old, m_text);
    Notify(changed);
  }
  AnnounceCursor();
  EnsureCursorVisible();
  update();
}

QString LineEditor::selectedText() const {
  return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LineEditor::setSelection(int anchor, int cursor) {
  m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
  MoveCursor(std::clamp<qsizetype>(cursor, 0, m_text.size()), true);
}

QRect LineEditor::characterRect(int index) const {
  const QRect area = TextArea();
  const qsizetype at = std::clamp<qsizetype>(index, 0, m_text.size());
  // Edges at the rounded positions between characters, as hit testing has them.
  const int width = at < m_text.size() ? std::max(1, XOf(at + 1) - XOf(at)) : 1;
  // Characters before the first in sight lie left of the field.
  const int x = at < m_first ? area.left() - width : XOf(at);
  return {x, area.top(), width, area.height()};
}

int LineEditor::characterUnder(const QPoint& point) const {
  const QRect area = TextArea();
  if (!rect().contains(point) || point.x() < area.left())
    return -1;
  qreal left = area.left();
  for (qsizetype i = m_first; i < m_text.size() && left <= area.right(); ++i) {
    left += CharWidth(i);
    if (point.x() < qRound(left))
      return static_cast<int>(i);
  }
  return -1;
}

void LineEditor::selectAll() {
  m_anchor = 0;
  m_cursor = m_text.size();
  AnnounceCursor();
  EnsureCursorVisible();
  update();
}

void LineEditor::undo() {
  fw::CallHandler([this] { Step(m_undo, m_redo, false); });
}

void LineEditor::redo() {
  fw::CallHandler([this] { Step(m_redo, m_undo, true); });
}

void LineEditor::Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward) {
  if (from.empty())
    return;
  // Room first, so that nothing can fail once the text has changed.
  to.reserve(to.size() + 1);
  Apply(from.back(), forward);
  to.push_back(std::move(from.back()));
  from.pop_back();
}

void LineEditor::cut() {
  // What could not be copied is not taken out either.
  fw::CallHandler([this] {
    if (!hasSelection())
      return;
    QGuiApplication::clipboard()->setText(selectedText());
    ReplaceSelection(QString());
  });
}

void LineEditor::copy() const {
  fw::CallHandler([this] {
    if (hasSelection())
      QGuiApplication::clipboard()->setText(selectedText());
  });
}

void LineEditor::paste() {
  fw::CallHandler([this] {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (!pasted.isEmpty() || hasSelection())
      ReplaceSelection(pasted);
  });
}

QMenu* LineEditor::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(MenuText("&Undo", QKeySequence::Undo), this, &LineEditor::undo)
      ->setEnabled(!m_undo.empty());
  menu->addAction(MenuText("&Redo", QKeySequence::Redo), this, &LineEditor::redo)
      ->setEnabled(!m_redo.empty());
  menu->addSeparator();
  menu->addAction(MenuText("Cu&t", QKeySequence::Cut), this, &LineEditor::cut)
      ->setEnabled(hasSelection());
  menu->addAction(MenuText("&Copy", QKeySequence::Copy), this, &LineEditor::copy)
      ->setEnabled(hasSelection());
  // Asking whether there is text does not convert it, which a huge text would make costly.
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  menu->addAction(MenuText("&Paste", QKeySequence::Paste), this, &LineEditor::paste)
      ->setEnabled(offered && offered->hasText());
  menu->addAction(QCoreApplication::translate("QLineEdit", "Delete"), this,
                  [this] { ReplaceSelection(QString()); })
      ->setEnabled(hasSelection());
  menu->addSeparator();
  menu->addAction(MenuText("Select All", QKeySequence::SelectAll), this, &LineEditor::selectAll)
      ->setEnabled(!m_text.isEmpty());
  return menu;
}

QSize LineEditor::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(QLatin1Char('x')) * 17, metrics.height() + 8};
}

bool LineEditor::event(QEvent* event) {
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

void LineEditor::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) : 0;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

  const QRect area = TextArea();
  painter.setClipRect(area);
  const QFontMetricsF metrics(font());
  const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
  const QPalette& colours = palette();

  // Draw runs of selected and unselected characters up to the right edge, with what an input
  // method composes underlined at the cursor.
  qreal x = area.left();
  qsizetype i = m_first;
  bool composed = m_composing.isEmpty();
  while (x < area.right()) {
    if (!composed && i == m_cursor) {
      QFont underlined = font();
      underlined.setUnderline(true);
      painter.setFont(underlined);
      painter.setPen(colours.color(QPalette::Text));
      painter.drawText(QPointF(x, baseline), m_composing);
      painter.setFont(font());
      x += metrics.horizontalAdvance(m_composing);
      composed = true;
      continue;
    }
    if (i >= m_text.size())
      break;
    const bool selected = i >= selectionStart() && i < selectionEnd();
    qsizetype end = i;
    qreal width = 0;
    while (end < m_text.size() && x + width < area.right() &&
           (end >= selectionStart() && end < selectionEnd()) == selected &&
           (composed || end != m_cursor))
      width += CharWidth(end++);
    QString run = m_text.mid(i, end - i);
    for (QChar& c : run)
      if (c.category() == QChar::Other_Control)
        c = QLatin1Char(' ');
    if (selected) {
      painter.fillRect(QRectF(x, area.top(), width, area.height()),
                       colours.brush(QPalette::Highlight));
      painter.setPen(colours.color(QPalette::HighlightedText));
    } else {
      painter.setPen(colours.color(QPalette::Text));
    }
    painter.drawText(QPointF(x, baseline), run);
    x += width;
    i = end;
  }

  if (hasFocus() && m_cursorShown) {
    const int cursorX = XOf(m_cursor) + qRound(metrics.horizontalAdvance(m_composing));
    painter.fillRect(QRect(cursorX, area.top() + 1, 1, area.height() - 2),
                     colours.color(QPalette::Text));
  }
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    ExportSelection();
  } else if (event->matches(QKeySequence::MoveToPreviousWord) ||
             event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCursor(WordStart(m_cursor), shift);
    ExportSelection();
  } else if (event->matches(QKeySequence::MoveToNextWord) ||
             event->matches(QKeySequence::SelectNextWord)) {
    MoveCursor(WordEnd(m_cursor), shift);
    ExportSelection();
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    DeleteTo(WordStart(m_cursor));
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    DeleteTo(WordEnd(m_cursor));
  } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
    // As in the stock field, what goes is put on the clipboard.
    m_anchor = m_text.size();
    cut();
  } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
    m_anchor = 0;
    m_cursor = m_text.size();
    cut();
  } else if (event->key() == Qt::Key_Left &&
             !(event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier)) {
    MoveCursor(hasSelection() && !shift ? selectionStart() : std::max<qsizetype>(0, m_cursor - 1),
               shift);
    ExportSelection();
  } else if (event->key() == Qt::Key_Right &&
             !(event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier)) {
    MoveCursor(hasSelection() && !shift ? selectionEnd() : std::min(m_text.size(), m_cursor + 1),
               shift);
    ExportSelection();
  } else if (event->key() == Qt::Key_Home) {
    MoveCursor(0, shift);
    ExportSelection();
  } else if (event->key() == Qt::Key_End) {
    MoveCursor(m_text.size(), shift);
    ExportSelection();
  } else if (event->key() == Qt::Key_Backspace) {
    DeleteTo(std::max<qsizetype>(0, m_cursor - 1));
  } else if (event->key() == Qt::Key_Delete) {
    DeleteTo(std::min(m_text.size(), m_cursor + 1));
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
             IsTyping(event->modifiers())) {
    ReplaceSelection(event->text());
  } else {
    // Enter, Esc, Tab, F1 and the rest are the dialog's.
    event->ignore();
    return;
  }
  event->accept();
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
  // What the input method is composing shows at the cursor until it commits.
  m_composing = event->preeditString();
  update();
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    if (event->replacementLength() > 0) {
      m_anchor = std::clamp<qsizetype>(m_cursor + event->replacementStart(), 0, m_text.size());
      m_cursor = std::clamp<qsizetype>(m_anchor + event->replacementLength(), 0, m_text.size());
    }
    ReplaceSelection(event->commitString());
  }
  event->accept();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
  case Qt::ImEnabled:
    return true;
  case Qt::ImCursorRectangle:
    return QRect(XOf(m_cursor), TextArea().top(), 1, TextArea().height());
  case Qt::ImCursorPosition:
  case Qt::ImAnchorPosition:
    // Only the characters around the cursor are handed out, so positions count from there.
    return static_cast<int>(std::min<qsizetype>(m_cursor, 256));
  case Qt::ImSurroundingText:
    return m_text.mid(std::max<qsizetype>(0, m_cursor - 256), 512);
  default:
    return QWidget::inputMethodQuery(query);
  }
}

void LineEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    if (m_doubleClicked.isValid() &&
        m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (at - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
      m_doubleClicked.invalidate();
      selectAll();
    } else {
      MoveCursor(PositionAt(at.x()), event->modifiers() & Qt::ShiftModifier);
    }
  }
  QWidget::mousePressEvent(event);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    ExportSelection();
  // A middle click pastes the primary selection where it is made, as X11 programs do.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    fw::CallHandler([&] {
      const QString primary = clipboard->text(QClipboard::Selection);
      MoveCursor(PositionAt(event->position().toPoint().x()), false);
      if (!primary.isEmpty())
        ReplaceSelection(primary);
    });
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void LineEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText())
    event->acceptProposedAction();
}

void LineEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText())
    event->acceptProposedAction();
}

void LineEditor::dropEvent(QDropEvent* event) {
  // Text dropped from another program goes in where it is dropped.
  fw::CallHandler([&] {
    const QString dropped = event->mimeData()->text();
    MoveCursor(PositionAt(event->position().toPoint().x()), false);
    ReplaceSelection(dropped);
    event->acceptProposedAction();
  });
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    MoveCursor(PositionAt(event->position().toPoint().x()), true);
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // The word, or run of punctuation, that starts at or around the nearest position, without
  // the blanks after it.
  const qsizetype at = PositionAt(event->position().toPoint().x());
  const qsizetype start = WordStart(std::min(at + 1, m_text.size()));
  qsizetype end = WordEnd(start);
  while (end > start && RunOf(m_text.at(end - 1)) == Run::Blank)
    --end;
  m_anchor = start;
  m_cursor = end;
  m_doubleClicked.start();
  m_doubleClickPoint = event->position().toPoint();
  AnnounceCursor();
  EnsureCursorVisible();
  update();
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
  RestartBlinking();
  QWidget::focusInEvent(event);
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
  m_blink.stop();
  m_cursorShown = false;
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

void LineEditor::ReplaceSelection(const QString& text, bool selected) {
  // Memory may run out anywhere before the text changes, which leaves the field as it was;
  // the user is told, and the program goes on.
  fw::CallHandler([&] {
    Edit edit{selectionStart(), selectedText(), text, selected};
    if (edit.removed.isEmpty() && edit.inserted.isEmpty())
      return;
    // Typing on from the last insertion extends it, so that undo takes back a whole word.
    const bool extends = !m_undo.empty() && edit.removed.isEmpty() &&
                         m_undo.back().removed.isEmpty() &&
                         m_undo.back().position + m_undo.back().inserted.size() == edit.position &&
                         edit.inserted.size() == 1 && edit.inserted.at(0) != QLatin1Char(',');
    if (extends)
      m_undo.back().inserted.reserve(m_undo.back().inserted.size() + 1);
    else
      m_undo.reserve(m_undo.size() + 1);
    Apply(edit, true);
    m_redo.clear();
    if (extends)
      m_undo.back().inserted += edit.inserted;
    else
      m_undo.push_back(std::move(edit));
  });
}

void LineEditor::DeleteTo(qsizetype position) {
  if (hasSelection()) {
    ReplaceSelection(QString());
    return;
  }
  // Taken out from the cursor to position, which is not a selection for undo.
  m_anchor = position;
  ReplaceSelection(QString(), false);
}

void LineEditor::Apply(const Edit& edit, bool forward) {
  // QString::replace allocates before it changes anything, so a failure leaves the text whole;
  // nothing after it allocates but the notices.
  // An edit of the whole text shares the new text instead of copying it, so that an order of
  // millions of mice pasted into the field is held once, by the field and its undo step.
  const QString& gone = forward ? edit.removed : edit.inserted;
  const QString& coming = forward ? edit.inserted : edit.removed;
  if (edit.position == 0 && gone.size() == m_text.size())
    m_text = coming;
  else
    m_text.replace(edit.position, gone.size(), coming);
  // The cursor goes after what comes; undoing selects again what was selected.
  m_cursor = edit.position + coming.size();
  m_anchor = !forward && edit.wasSelected ? edit.position : m_cursor;
  // Told after the change, so that a client reading the text on the event sees the new one.
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent changed(this, static_cast<int>(edit.position), gone, coming);
    Notify(changed);
  }
  AnnounceCursor();
  m_first = std::min(m_first, m_text.size());
  EnsureCursorVisible();
  RestartBlinking();
  update();
}

void LineEditor::MoveCursor(qsizetype position, bool keepAnchor) {
  m_cursor = position;
  if (!keepAnchor)
    m_anchor = position;
  AnnounceCursor();
  EnsureCursorVisible();
  RestartBlinking();
  update();
}

qsizetype LineEditor::WordStart(qsizetype from) const {
  qsizetype i = from;
  while (i > 0 && RunOf(m_text.at(i - 1)) == Run::Blank)
    --i;
  if (i > 0) {
    const Run run = RunOf(m_text.at(i - 1));
    while (i > 0 && RunOf(m_text.at(i - 1)) == run)
      --i;
  }
  return i;
}

qsizetype LineEditor::WordEnd(qsizetype from) const {
  qsizetype i = from;
  if (i < m_text.size()) {
    const Run run = RunOf(m_text.at(i));
    while (i < m_text.size() && RunOf(m_text.at(i)) == run)
      ++i;
  }
  while (i < m_text.size() && RunOf(m_text.at(i)) == Run::Blank)
    ++i;
  return i;
}

QRect LineEditor::TextArea() const {
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this) : 0;
  return style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 1, -2, -1);
}

qreal LineEditor::CharWidth(qsizetype index) const {
  const QChar c = m_text.at(index);
  const QFontMetricsF metrics(font());
  return metrics.horizontalAdvance(c.category() == QChar::Other_Control ? QLatin1Char(' ') : c);
}

qsizetype LineEditor::PositionAt(int x) const {
  qreal left = TextArea().left();
  qsizetype i = m_first;
  // Left of the field the text goes on as if drawn there, so that dragging past the left edge
  // selects on and scrolls, as it does past the right one.
  while (i > 0 && x < left) {
    left -= CharWidth(i - 1);
    --i;
  }
  while (i < m_text.size()) {
    const qreal width = CharWidth(i);
    if (x < left + width / 2)
      break;
    left += width;
    ++i;
  }
  return i;
}

int LineEditor::XOf(qsizetype position) const {
  // Widths add up unrounded, as the text is drawn, so that the cursor meets the glyphs.
  qreal x = TextArea().left();
  for (qsizetype i = m_first; i < position && i < m_text.size() && x <= width(); ++i)
    x += CharWidth(i);
  return qRound(x);
}

void LineEditor::EnsureCursorVisible() {
  const QRect area = TextArea();
  if (m_cursor < m_first) {
    m_first = m_cursor;
    return;
  }
  // Measure back from the cursor only as far as the field is wide.
  qreal room = area.width() - 1;
  qsizetype first = m_cursor;
  while (first > m_first && room - CharWidth(first - 1) >= 0)
    room -= CharWidth(--first);
  m_first = first;
}

void LineEditor::AnnounceCursor() {
  const qsizetype start = selectionStart();
  const qsizetype end = selectionEnd();
  const bool moved = m_cursor != m_announcedCursor;
  const bool reselected = start != m_announcedStart || end != m_announcedEnd;
  m_announcedCursor = m_cursor;
  m_announcedStart = start;
  m_announcedEnd = end;
  if (!QAccessible::isActive())
    return;
  if (reselected) {
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(start), static_cast<int>(end));
    selected.setCursorPosition(static_cast<int>(m_cursor));
    Notify(selected);
  }
  if (moved) {
    QAccessibleTextCursorEvent cursorMoved(this, static_cast<int>(m_cursor));
    Notify(cursorMoved);
  }
}

void LineEditor::ExportSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!hasSelection() || !clipboard->supportsSelection())
    return;
  try {
    clipboard->setText(selectedText(), QClipboard::Selection);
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
