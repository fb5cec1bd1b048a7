// The order field's line: a stretch of the text around what is in sight is laid out by Qt's
// text engine, which draws it and answers where every position is, so the cost of painting and
// hit testing depends on the width of the field, not the length of the text.
#include "linelayout.h"

#include <QPainter>
#include <QPalette>
#include <QTextOption>

#include <algorithm>

namespace fw {

namespace {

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

// Whether a unit of the text takes room in the line of its own: marks on a letter, joiners and
// other formatting characters take none.
bool TakesRoom(char16_t c) {
  if (c < 0x300)
    return true;
  switch (QChar::category(c)) {
  case QChar::Mark_NonSpacing:
  case QChar::Mark_Enclosing:
  case QChar::Other_Format:
    return false;
  default:
    return true;
  }
}

// The position count units that take room after from, or before it, so that a stretch of
// the text reaches a number of pixels however many marks its letters carry. Units that take
// no room are passed up to a limit, which no text the stock field could hold comes near.
qsizetype Reach(const Utf16Text& text, qsizetype from, qsizetype count, bool forward) {
  constexpr qsizetype kMostWithoutRoom = 32768;
  const qsizetype size = text.size();
  qsizetype at = std::clamp<qsizetype>(from, 0, size);
  qsizetype passed = 0;
  while (count > 0 && (forward ? at < size : at > 0)) {
    const char16_t c = text[forward ? at : at - 1];
    at += forward ? 1 : -1;
    if (TakesRoom(c))
      --count;
    else if (++passed > kMostWithoutRoom)
      break;
  }
  return at;
}

// A text up to this long is laid out whole, as the stock field lays out every text, so that
// every position and scroll offset is measured from the line's own end and rounded as there.
// Beyond it only the stretch in sight is, which keeps a keystroke in an order of millions quick.
constexpr qsizetype kWholeLine = 1024;

// The longest text the stock field holds. Up to it a text whose stretch in sight could not
// be cut where the whole line has it is laid out whole too, as the stock field lays it out.
constexpr qsizetype kStockLongest = 32767;

// Whether c opens or closes an embedding, an override or an isolate, which a stretch cut
// after it would lose.
bool IsDirectionalFormat(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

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

// Whether c is a letter of the line's own direction.
bool WithLine(QChar c, bool rtl) {
  const QChar::Direction direction = c.direction();
  return rtl ? direction == QChar::DirR || direction == QChar::DirAL : direction == QChar::DirL;
}

// Whether a stretch cut at position leaves the runs on either side as the whole line has
// them: neither neighbour goes against the line.
bool CutsBetweenRuns(const Utf16Text& text, qsizetype position, bool rtl) {
  return !AgainstLine(QChar(text[position - 1]), rtl) && !AgainstLine(QChar(text[position]), rtl);
}

} // namespace

struct LineLayout::Slice {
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

void LineLayout::setArea(const QRect& area) {
  if (area == m_area)
    return;
  m_area = area;
  forget();
}

void LineLayout::setFont(const QFont& font) {
  const bool same = font == m_font;
  // Taken also when it compares equal: a widget's font knows its screen's resolution, which
  // equality leaves out, and the next layout is to measure for the screen of now.
  m_font = font;
  if (!same)
    forget();
}

void LineLayout::setComposing(Composing composing) {
  m_composing = std::move(composing);
  forget();
}

void LineLayout::restart() {
  m_wholeKnown = false;
  m_wholeLine = true;
  m_lineScroll = 0;
  m_first = 0;
  m_scroll = 0;
  if (m_model.isRightToLeft())
    m_first = m_model.text().size();
  forget();
}

void LineLayout::textChanged() {
  forget();
  m_wholeKnown = false;
  m_first = std::min(m_first, m_model.text().size());
}

bool LineLayout::LaysOutWhole() const {
  const Utf16Text& text = m_model.text();
  const qsizetype size = text.size();
  if (size <= kWholeLine)
    return true;
  if (size > kStockLongest)
    return false;
  if (!m_wholeKnown) {
    // A stretch is cut only between runs, and looks for such a place no farther than kWholeLine
    // characters from where it would end, so a run against the line half as long is laid out
    // whole; an embedding, an override or an isolate a stretch would lose.
    const bool rtl = m_model.isRightToLeft();
    bool whole = false;
    // Where the run against the line looked at starts; it goes on over blanks, punctuation
    // and numbers until a letter of the line's direction.
    qsizetype runStart = -1;
    for (qsizetype i = 0; i < size && !whole; ++i) {
      const QChar c(text[i]);
      if (IsDirectionalFormat(c.unicode())) {
        whole = true;
      } else if (AgainstLine(c, rtl)) {
        if (runStart < 0)
          runStart = i;
        whole = i - runStart >= kWholeLine / 2;
      } else if (WithLine(c, rtl)) {
        runStart = -1;
      }
    }
    m_whole = whole;
    m_wholeKnown = true;
  }
  return m_whole;
}

void LineLayout::forget() const {
  for (KeptLayout& kept : m_layouts)
    kept = {};
}

QRect LineLayout::characterRect(qsizetype index) const {
  const QRect area = m_area;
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

qsizetype LineLayout::characterUnder(const QPoint& point) const {
  if (!m_area.contains(point))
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
      return at;
  }
  return -1;
}

std::shared_ptr<const LineLayout::Slice> LineLayout::Layout(qsizetype from,
                                                            qsizetype margin) const {
  // A text laid out whole is the same layout from any position.
  if (LaysOutWhole())
    from = margin = 0;
  for (const KeptLayout& kept : m_layouts)
    if (kept.slice && kept.from == from && kept.margin == margin)
      return kept.slice;
  auto slice = LayOutAfresh(from, margin);
  ++m_layoutsMade;
  m_layouts[1] = std::move(m_layouts[0]);
  m_layouts[0] = {from, margin, slice};
  return slice;
}

std::shared_ptr<const LineLayout::Slice> LineLayout::LayOutAfresh(qsizetype from,
                                                                  qsizetype margin) const {
  const Utf16Text& text = m_model.text();
  const qsizetype size = text.size();
  // No unit in sight that takes room is narrower than a pixel.
  const qsizetype inSight = m_area.width() + 1;
  auto slice = std::make_shared<Slice>();
  qsizetype start = 0;
  qsizetype end = size;
  if (!LaysOutWhole()) {
    // Whole characters, and from and to places where a character certainly starts, so that a
    // word of a joining script at the edge is shaped as a whole. In a right-to-left line what
    // lies right of from comes before it in the text, so the stretch goes as far back.
    const qsizetype back = m_model.isRightToLeft() ? inSight : 0;
    start = Reach(text, from, back + margin + kContext, false);
    start = m_model.previousCharacter(m_model.nextCharacter(start));
    for (qsizetype i = 0; i < kContext && start > 0 && text[start - 1] >= 0x80; ++i)
      start = m_model.previousCharacter(start);
    end = Reach(text, from, inSight + margin + kContext, true);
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
  if (!m_composing.text.isEmpty() && cursor >= start && cursor <= end) {
    slice->composedAt = cursor - start;
    slice->composedSize = m_composing.text.size();
    slice->composedCursor = std::clamp<qsizetype>(m_composing.cursor, 0, m_composing.text.size());
    shown.insert(slice->composedAt, m_composing.text);
    // The input method's own marks, or without any an underline.
    for (QTextLayout::FormatRange format : m_composing.formats) {
      format.start += static_cast<int>(slice->composedAt);
      formats.append(format);
    }
    if (m_composing.formats.isEmpty()) {
      QTextLayout::FormatRange underline;
      underline.start = static_cast<int>(slice->composedAt);
      underline.length = static_cast<int>(slice->composedSize);
      underline.format.setFontUnderline(true);
      formats.append(underline);
    }
  }
  slice->layout.setText(shown);
  slice->layout.setFont(m_font);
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

bool LineLayout::Fits(const Slice& slice) const {
  // Whether the whole text fits, with a pixel to spare for the cursor after it, as the stock
  // field asks; the glyphs' overhang does not count there.
  if (slice.start != 0 || slice.end != m_model.text().size())
    return false;
  return qRound(slice.line.naturalTextWidth()) + 1 <= m_area.width();
}

qreal LineLayout::Origin(const Slice& slice) const {
  const QRect area = m_area;
  // A whole line lies where its scroll offset puts its left end, on a whole pixel.
  if (LaysOutWhole())
    return area.left() - m_lineScroll;
  // A text that fits is placed as the stock field places it, at the leading edge.
  if (Fits(slice))
    return m_model.isRightToLeft()
               ? area.left() + area.width() - qRound(slice.line.naturalTextWidth()) - 2
               : area.left();
  // Otherwise the field's left edge lies m_scroll pixels right of the first character.
  return area.left() - (slice.X(m_first) + m_scroll);
}

qsizetype LineLayout::positionAt(int x) const {
  // Beyond the field's edges the text goes on as if drawn there, so that dragging past an edge
  // selects on and scrolls.
  const QRect area = m_area;
  const qsizetype beyond = std::max(area.left() - x, x - area.right());
  const auto slice = Layout(m_first, std::max<qsizetype>(0, beyond));
  const qreal inLine = x - Origin(*slice);
  const int at = slice->line.xToCursor(inLine, QTextLine::CursorBetweenCharacters);
  // Just right of a letter with very many marks Qt's hit test gives the line's end, however
  // far the line goes on; the click goes to the nearer edge of that letter instead.
  if (at == slice->layout.text().size() && slice->composedAt < 0) {
    const qsizetype under =
        slice->TextPosition(slice->line.xToCursor(inLine, QTextLine::CursorOnCharacter));
    const qsizetype after = m_model.nextCharacter(under);
    if (after - under > kContext && after <= slice->end)
      return std::abs(slice->X(under) - inLine) <= std::abs(slice->X(after) - inLine) ? under
                                                                                      : after;
  }
  return slice->TextPosition(at);
}

qreal LineLayout::cursorX() const {
  const auto slice = Layout(m_first, 0);
  return Origin(*slice) +
         slice->line.cursorToX(static_cast<int>(slice->CursorDisplay(m_model.cursor())));
}

void LineLayout::ensureCursorVisible() {
  const QRect area = m_area;
  const int width = area.width();
  const qsizetype cursor = m_model.cursor();
  if (LaysOutWhole()) {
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
  const Utf16Text& text = m_model.text();
  const bool farBefore = cursor < Reach(text, m_first, (rtl ? 2 : 1) * inSight, false);
  const bool farAfter = cursor > Reach(text, m_first, (rtl ? 1 : 2) * inSight, true);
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

void LineLayout::draw(QPainter& painter, const QPalette& colours, bool cursorShown) const {
  painter.setClipRect(m_area);
  const auto slice = Layout(m_first, 0);
  const QFontMetricsF metrics(m_font);
  const QPointF at(Origin(*slice), m_area.top() + (m_area.height() - metrics.height()) / 2);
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
  slice->layout.draw(&painter, at, selections, m_area);
  if (cursorShown && !(slice->composedAt >= 0 && m_composing.cursorHidden)) {
    painter.setPen(colours.color(QPalette::Text));
    slice->layout.drawCursor(&painter, at, static_cast<int>(slice->CursorDisplay(m_model.cursor())),
                             1);
  }
}

} // namespace fw
