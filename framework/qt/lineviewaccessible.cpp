// Every answer converts only the piece asked for: a line is found from the text's marks, so
// a screen reader walking a report of millions of lines costs no memory per line.
#include "lineviewaccessible.h"

#include "accessibletext.h"
#include "lineview.h"
#include "qtext.h"

#include <QAccessible>
#include <QFontMetrics>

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

// The report as the pieces see it: its lines, each ending after its line feed, and one
// character per byte.
class ReportPieces : public PieceSource {
public:
  explicit ReportPieces(const LineView* view) : m_view(view) {}

  std::size_t size() const override { return Reach(m_view); }
  TextSpan lineAt(std::size_t offset) const override {
    const TextLines<char>& lines = m_view->lines();
    const std::size_t row = lines.rowAt(offset);
    const std::size_t start = lines.start(row);
    return {start, std::min(start + lines[row].size() + 1, size())};
  }
  std::size_t characterStartNear(std::size_t position, std::size_t /*reach*/) const override {
    return position;
  }
  std::vector<std::size_t> boundaries(TextSpan stretch, TextUnit unit) const override {
    const QString shown =
        Converted(m_view->lines().text().substr(stretch.start, stretch.end - stretch.start));
    return QtBoundaries(shown, stretch.start, unit);
  }

private:
  const LineView* m_view;
};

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
  CountAccessibleCharacters(to - from);
  return Converted(view->lines().text().substr(from, to - from));
}

QString LineViewAccessible::Answer(PieceQuestion question, int offset,
                                   QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                   int* endOffset) const {
  const ReportPieces pieces(View());
  return AnswerPiece(pieces, question, offset, boundaryType, startOffset, endOffset,
                     [this](int from, int to) { return text(from, to); });
}

QString LineViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::At, offset, boundaryType, startOffset, endOffset);
}

QString LineViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::Before, offset, boundaryType, startOffset, endOffset);
}

QString LineViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::After, offset, boundaryType, startOffset, endOffset);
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
  const TextSpan line = ReportPieces(View()).lineAt(static_cast<std::size_t>(offset));
  *startOffset = static_cast<int>(line.start);
  *endOffset = static_cast<int>(line.end);
  return {};
}

} // namespace fw
