// Every answer converts only the piece asked for: a line is found from the text's marks, so
// a screen reader walking a report of millions of lines costs no memory per line.
#include "lineviewaccessible.h"

#include "lineview.h"
#include "qtext.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <new>

namespace fw {

namespace {

// Offsets are ints; a text longer than that is read as far as they reach.
std::size_t Reach(const LineView* view) {
  return std::min<std::size_t>(view->lines().text().size(), INT_MAX);
}

// The text converted, or nothing when memory for it runs out: the answer goes back
// through Qt, which could not take an exception.
QString Converted(std::string_view text) noexcept {
  try {
    return FromAnsi(text);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

} // namespace

LineViewAccessible::LineViewAccessible(LineView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* LineViewAccessible::Factory(const QString& /*className*/, QObject* object) {
  if (auto* view = qobject_cast<LineView*>(object))
    return new LineViewAccessible(view);
  return nullptr;
}

void LineViewAccessible::NotifyScrolled(LineView* view) noexcept {
  try {
    const std::size_t top = std::min(view->topLine(), view->lines().size());
    const std::size_t offset = top < view->lines().size() ? view->lines().start(top) : 0;
    QAccessibleTextCursorEvent event(view, static_cast<int>(std::min(offset, Reach(view))));
    QAccessible::updateAccessibility(&event);
  } catch (const std::bad_alloc&) {
  }
}

LineView* LineViewAccessible::View() const {
  return static_cast<LineView*>(widget());
}

QAccessible::State LineViewAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.editable = false;
  state.selectableText = false;
  return state;
}

void* LineViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void LineViewAccessible::selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

int LineViewAccessible::selectionCount() const {
  return 0;
}

void LineViewAccessible::addSelection(int /*startOffset*/, int /*endOffset*/) {}

void LineViewAccessible::removeSelection(int /*selectionIndex*/) {}

void LineViewAccessible::setSelection(int /*selectionIndex*/, int /*startOffset*/,
                                      int /*endOffset*/) {}

int LineViewAccessible::cursorPosition() const {
  const LineView* view = View();
  const std::size_t top = view->topLine();
  if (top >= view->lines().size())
    return 0;
  return static_cast<int>(std::min(view->lines().start(top), Reach(view)));
}

void LineViewAccessible::setCursorPosition(int position) {
  scrollToSubstring(position, position);
}

QString LineViewAccessible::text(int startOffset, int endOffset) const {
  const LineView* view = View();
  const std::size_t reach = Reach(view);
  const std::size_t from =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, startOffset)), reach);
  const std::size_t to =
      endOffset < 0 ? reach : std::min<std::size_t>(static_cast<std::size_t>(endOffset), reach);
  if (to <= from)
    return {};
  return Converted(view->lines().text().substr(from, to - from));
}

std::pair<std::size_t, std::size_t>
LineViewAccessible::PieceAt(std::size_t offset, QAccessible::TextBoundaryType boundaryType) const {
  const TextLines<char>& lines = View()->lines();
  const std::size_t reach = Reach(View());
  const std::size_t row = lines.rowAt(offset);
  const std::size_t lineStart = lines.start(row);
  const std::string_view line = lines[row];
  // A line is the report's sentence and paragraph too; it ends after its line feed.
  const std::size_t lineEnd = std::min(lineStart + line.size() + 1, reach);
  switch (boundaryType) {
  case QAccessible::CharBoundary:
    return {offset, offset + 1};
  case QAccessible::WordBoundary: {
    const std::size_t column = offset - lineStart;
    if (column >= line.size())
      return {offset, offset + 1};
    const QString shown = Converted(line);
    if (shown.isEmpty())
      return {offset, offset + 1};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, shown);
    finder.setPosition(static_cast<qsizetype>(column));
    qsizetype from = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(static_cast<qsizetype>(column));
    qsizetype to = finder.toNextBoundary();
    if (from < 0)
      from = 0;
    if (to < 0)
      to = shown.size();
    return {lineStart + static_cast<std::size_t>(from), lineStart + static_cast<std::size_t>(to)};
  }
  case QAccessible::NoBoundary:
    return {0, reach};
  case QAccessible::SentenceBoundary:
  case QAccessible::ParagraphBoundary:
  case QAccessible::LineBoundary:
    break;
  }
  return {lineStart, lineEnd};
}

QString LineViewAccessible::Piece(std::pair<std::size_t, std::size_t> piece, int* startOffset,
                                  int* endOffset) const {
  *startOffset = static_cast<int>(piece.first);
  *endOffset = static_cast<int>(piece.second);
  return text(*startOffset, *endOffset);
}

QString LineViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  const std::size_t reach = Reach(View());
  if (offset < 0 || static_cast<std::size_t>(offset) >= reach)
    return Piece({reach, reach}, startOffset, endOffset);
  return Piece(PieceAt(static_cast<std::size_t>(offset), boundaryType), startOffset, endOffset);
}

QString LineViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  const std::size_t reach = Reach(View());
  if (offset <= 0 || reach == 0)
    return Piece({0, 0}, startOffset, endOffset);
  const std::size_t at = std::min(static_cast<std::size_t>(offset), reach);
  // At the end of the text the piece before is the last one.
  const std::size_t pieceStart = at < reach ? PieceAt(at, boundaryType).first : reach;
  if (pieceStart == 0)
    return Piece({0, 0}, startOffset, endOffset);
  return Piece(PieceAt(pieceStart - 1, boundaryType), startOffset, endOffset);
}

QString LineViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  const std::size_t reach = Reach(View());
  if (offset < 0 || static_cast<std::size_t>(offset) >= reach)
    return Piece({reach, reach}, startOffset, endOffset);
  const std::size_t pieceEnd = PieceAt(static_cast<std::size_t>(offset), boundaryType).second;
  if (pieceEnd >= reach)
    return Piece({reach, reach}, startOffset, endOffset);
  return Piece(PieceAt(pieceEnd, boundaryType), startOffset, endOffset);
}

int LineViewAccessible::characterCount() const {
  return static_cast<int>(Reach(View()));
}

QRect LineViewAccessible::characterRect(int offset) const {
  const LineView* view = View();
  if (offset < 0 || static_cast<std::size_t>(offset) >= Reach(view))
    return {};
  const std::size_t row = view->lines().rowAt(static_cast<std::size_t>(offset));
  const QString line = Converted(view->lines()[row]);
  const auto column =
      static_cast<qsizetype>(static_cast<std::size_t>(offset) - view->lines().start(row));
  const QFontMetrics metrics = view->fontMetrics();
  const QRect rect = view->lineRect(row);
  // Measured as the line is drawn, whole: a character's place is the advance of the text in
  // front of it, which is not the sum of the characters' rounded widths.
  const int before = metrics.horizontalAdvance(line.left(column));
  const int x = view->textLeft() + before;
  const int width = column < line.size() ? metrics.horizontalAdvance(line.left(column + 1)) - before
                                         : metrics.averageCharWidth();
  return {view->viewport()->mapToGlobal(QPoint(x, rect.top())), QSize(width, rect.height())};
}

int LineViewAccessible::offsetAtPoint(const QPoint& point) const {
  const LineView* view = View();
  const QPoint at = view->viewport()->mapFromGlobal(point);
  const std::size_t row = view->lineAt(at);
  if (row >= view->lines().size())
    return -1;
  const QString line = Converted(view->lines()[row]);
  const QFontMetrics metrics = view->fontMetrics();
  const int x = at.x() - view->textLeft();
  if (x < 0 || x >= metrics.horizontalAdvance(line))
    return -1;
  // The first character whose right edge, measured as characterRect measures it, lies right
  // of the point; the edges rise with the column.
  qsizetype low = 0;
  qsizetype high = line.size() - 1;
  while (low < high) {
    const qsizetype middle = low + (high - low) / 2;
    if (metrics.horizontalAdvance(line.left(middle + 1)) > x)
      high = middle;
    else
      low = middle + 1;
  }
  return static_cast<int>(
      std::min(view->lines().start(row) + static_cast<std::size_t>(low), Reach(view)));
}

void LineViewAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
  LineView* view = View();
  if (startIndex < 0 || static_cast<std::size_t>(startIndex) > Reach(view))
    return;
  const std::size_t row = view->lines().rowAt(static_cast<std::size_t>(startIndex));
  const std::size_t top = view->topLine();
  const auto sight = static_cast<std::size_t>(std::max(1, view->linesInSight()));
  if (row < top || row >= top + sight)
    view->scrollToLine(row);
}

QString LineViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // Plain text: one run without attributes, as far as the line goes.
  const std::size_t reach = Reach(View());
  if (offset < 0 || static_cast<std::size_t>(offset) >= reach) {
    *startOffset = *endOffset = static_cast<int>(reach);
    return {};
  }
  const auto line = PieceAt(static_cast<std::size_t>(offset), QAccessible::LineBoundary);
  *startOffset = static_cast<int>(line.first);
  *endOffset = static_cast<int>(line.second);
  return {};
}

} // namespace fw
