// The vertical scroll bar counts lines and the horizontal one pixels, so a paint converts and
// draws only the few lines the viewport shows, however many the text has.
#include "lineview.h"

#include "lineviewaccessible.h"
#include "qtext.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

namespace fw {

namespace {

// A scroll bar's range is an int; a text of more lines than that scrolls over the first ones.
int Clamped(std::size_t value) {
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

LineView::LineView(TextLines<char> lines, QWidget* parent)
    : QAbstractScrollArea(parent), m_lines(std::move(lines)) {
  setObjectName(QStringLiteral("fw-lineview"));
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The viewport is drawn in the desktop's colours for text: its base behind, its text in front.
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  m_longestWidth = LongestWidth();
  UpdateScrollBars();
}

int LineView::lineHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

std::size_t LineView::topLine() const {
  return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

int LineView::linesInSight() const {
  return viewport()->height() / lineHeight();
}

void LineView::scrollToLine(std::size_t row) {
  verticalScrollBar()->setValue(Clamped(row));
}

QRect LineView::lineRect(std::size_t row) const {
  const long long offset = static_cast<long long>(row) - static_cast<long long>(topLine());
  // A line far from the view lies far outside it, however many lines the text has.
  const long long y = offset * lineHeight();
  return {-horizontalScrollBar()->value(),
          static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)),
          std::max(viewport()->width(), m_longestWidth + 2 * TextMargin()), lineHeight()};
}

int LineView::textLeft() const {
  return TextMargin() - horizontalScrollBar()->value();
}

std::size_t LineView::lineAt(QPoint point) const {
  if (!viewport()->rect().contains(point))
    return m_lines.size();
  const std::size_t row = topLine() + static_cast<std::size_t>(point.y() / lineHeight());
  return std::min(row, m_lines.size());
}

QSize LineView::sizeForLines(int lines, int maxWidth) const {
  const int frame = 2 * frameWidth();
  // A character's width to spare, since the longest line by characters may not be the widest.
  int width = m_longestWidth + 2 * TextMargin() + fontMetrics().averageCharWidth() + frame +
              verticalScrollBar()->sizeHint().width();
  int height = frame + std::max(1, lines) * lineHeight();
  if (width > maxWidth) {
    width = maxWidth;
    height += horizontalScrollBar()->sizeHint().height();
  }
  return {width, height};
}

void LineView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int height = lineHeight();
  const int ascent = fontMetrics().ascent();
  const QRect area = event->rect();
  const int x = textLeft();
  const std::size_t top = topLine();
  const std::size_t first = top + static_cast<std::size_t>(std::max(0, area.top()) / height);
  const std::size_t end = std::min(
      m_lines.size(), top + static_cast<std::size_t>(std::max(0, area.bottom()) / height) + 1);
  for (std::size_t row = first; row < end; ++row) {
    // A line that finds no memory stays blank and is drawn when next painted: a box cannot
    // be opened in the middle of painting.
    try {
      painter.drawText(x, static_cast<int>(row - top) * height + ascent, FromAnsi(m_lines[row]));
    } catch (const std::bad_alloc&) {
    }
  }
  // With the keyboard in the lines, a focus frame inside the border says so.
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void LineView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void LineView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void LineView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void LineView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  switch (event->key()) {
  case Qt::Key_Up:
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
    break;
  case Qt::Key_Down:
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    break;
  case Qt::Key_PageUp:
    vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    break;
  case Qt::Key_PageDown:
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    break;
  case Qt::Key_Left:
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    break;
  case Qt::Key_Right:
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    break;
  // There is no cursor, so Home and End go to the ends of the text with or without Ctrl.
  case Qt::Key_Home:
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    horizontal->triggerAction(QAbstractSlider::SliderToMinimum);
    break;
  case Qt::Key_End:
    vertical->triggerAction(QAbstractSlider::SliderToMaximum);
    break;
  default:
    // Enter, Esc and Ctrl+C are the box's.
    event->ignore();
    return;
  }
  event->accept();
}

void LineView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    try {
      m_longestWidth = LongestWidth();
    } catch (const std::bad_alloc&) {
    }
    UpdateScrollBars();
  }
}

void LineView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  viewport()->update();
  // A screen reader follows the view by its caret, which stands at the first line in sight.
  if (QAccessible::isActive())
    LineViewAccessible::NotifyScrolled(this);
}

int LineView::TextMargin() const {
  return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

int LineView::LongestWidth() const {
  if (m_lines.size() == 0)
    return 0;
  return fontMetrics().horizontalAdvance(FromAnsi(m_lines[m_lines.longest()]));
}

void LineView::UpdateScrollBars() {
  const int sight = linesInSight();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setSingleStep(1);
  vertical->setPageStep(std::max(1, sight));
  vertical->setRange(
      0, Clamped(m_lines.size() -
                 std::min<std::size_t>(m_lines.size(), static_cast<std::size_t>(sight))));
  QScrollBar* horizontal = horizontalScrollBar();
  const int room = viewport()->width();
  horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
  horizontal->setPageStep(std::max(1, room));
  horizontal->setRange(0, std::max(0, m_longestWidth + 2 * TextMargin() - room));
}

} // namespace fw
