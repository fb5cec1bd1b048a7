// LineLayout: lays out the stretch of an edit field's line around what is in sight through Qt's
// text engine, scrolls it as the stock line edit scrolls, and answers where positions are drawn.
#pragma once

#include "../lineeditmodel.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QTextLayout>

#include <memory>

class QPainter;
class QPalette;

namespace fw {

// The model's text as Qt reads it, without a copy.
inline QStringView ToQt(const Utf16Text& text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

class LineLayout {
public:
  // What an input method is composing, shown at the cursor but not yet part of the text:
  // where in it the input method puts the cursor, whether it hides it, and how it marks its
  // parts.
  struct Composing {
    QString text;
    qsizetype cursor = 0;
    bool cursorHidden = false;
    QList<QTextLayout::FormatRange> formats;
  };

  // Lays out the model's text, which must outlive the layout.
  explicit LineLayout(const LineEditModel& model) : m_model(model) {}

  // Where the text is drawn and in which font; a change lays the text out anew.
  void setArea(const QRect& area);
  void setFont(const QFont& font);
  const QRect& area() const { return m_area; }
  void setComposing(Composing composing);
  const Composing& composing() const { return m_composing; }

  // Scrolls a new text as a field does that never held another: the field's left edge at the
  // line's left end, which in a right-to-left line is the text's end.
  void restart();
  // After the model changed: the text is laid out anew where it is next asked for.
  void textChanged();
  // Forgets the layouts kept, where the text is measured otherwise (on another screen).
  void forget() const;

  // Where the character at index is drawn; for the parts of the text out of sight the
  // rectangle lies outside the area.
  QRect characterRect(qsizetype index) const;
  // The index of the character drawn at point, or -1 where no character is.
  qsizetype characterUnder(const QPoint& point) const;
  // The cursor position nearest to x, as a click there would place the cursor.
  qsizetype positionAt(int x) const;
  // Where the cursor is drawn, inside what is being composed where the input method puts it.
  qreal cursorX() const;
  // Scrolls so that the cursor is in sight, as the stock field scrolls when it is painted.
  void ensureCursorVisible();
  // Draws the text in sight with the selection, and the cursor when cursorShown and the input
  // method does not hide it.
  void draw(QPainter& painter, const QPalette& colours, bool cursorShown) const;

  // How many times the text was laid out, for seeing that layouts are kept.
  int layoutsMade() const { return m_layoutsMade; }

private:
  // A stretch of the text around what is in sight, or all of a short text, laid out as one
  // line by Qt.
  struct Slice;

  // The text around from laid out, with margin characters more on either side. The last two
  // are kept until the text, the cursor, what is composed, the area or the font changes.
  std::shared_ptr<const Slice> Layout(qsizetype from, qsizetype margin) const;
  std::shared_ptr<const Slice> LayOutAfresh(qsizetype from, qsizetype margin) const;
  // Whether the text is laid out whole, as the stock field lays out every text: when it is
  // short, or no longer than the stock field holds and its stretch in sight could not be cut
  // where the whole line has it (a run against the line's direction too long to take whole,
  // an embedding, an override or an isolate).
  bool LaysOutWhole() const;
  // Where the line is drawn: the x at which the slice's line starts.
  qreal Origin(const Slice& slice) const;
  bool Fits(const Slice& slice) const;

  const LineEditModel& m_model;
  QRect m_area;
  QFont m_font;
  Composing m_composing;
  // Where the text is scrolled to. A text that is laid out whole scrolls as the stock field's
  // does: the field's left edge lies m_lineScroll whole pixels right of the line's left end,
  // and that stays when the text changes. A longer one is scrolled from a position near the
  // left edge: the edge lies m_scroll pixels right of where the line puts position m_first.
  int m_lineScroll = 0;
  // Whether m_lineScroll holds, or the text was too long for it when last scrolled.
  bool m_wholeLine = true;
  qsizetype m_first = 0;
  qreal m_scroll = 0;
  // The last layouts made, the newest first, and what they were made for.
  struct KeptLayout {
    qsizetype from = -1;
    qsizetype margin = -1;
    std::shared_ptr<const Slice> slice;
  };
  mutable KeptLayout m_layouts[2];
  // Whether the text is laid out whole, known until the text changes.
  mutable bool m_whole = true;
  mutable bool m_wholeKnown = false;
  mutable int m_layoutsMade = 0;
};

} // namespace fw
