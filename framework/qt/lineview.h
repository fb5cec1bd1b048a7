// LineView: a read-only scrolling view of the lines of a long text that draws only the lines in
// sight, straight from the text, and holds nothing per line.
#pragma once

#include "../textlines.h"

#include <QAbstractScrollArea>

#include <cstddef>

namespace fw {

class LineView : public QAbstractScrollArea {
  Q_OBJECT

public:
  // The text of lines is Windows-1252 and must outlive the view; it is not copied.
  explicit LineView(TextLines<char> lines, QWidget* parent = nullptr);

  const TextLines<char>& lines() const { return m_lines; }
  // The height of one line, in pixels.
  int lineHeight() const;
  // The first line in sight, and how many whole lines the view has room for.
  std::size_t topLine() const;
  int linesInSight() const;
  // Scrolls so that row is the first line in sight, or as near the top as the end allows.
  void scrollToLine(std::size_t row);
  // Where line row is drawn in the viewport; it may lie outside of it.
  QRect lineRect(std::size_t row) const;
  // Where the text of each line begins in the viewport, scrolled sideways as it is.
  int textLeft() const;
  // The line drawn at a point of the viewport, or size() when there is none there.
  std::size_t lineAt(QPoint point) const;
  // The size that shows lines whole lines, the longest line included if width allows.
  QSize sizeForLines(int lines, int maxWidth) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  // The room between the frame and the text on the left and the right.
  int TextMargin() const;
  int LongestWidth() const;
  void UpdateScrollBars();

  TextLines<char> m_lines;
  // The pixel width of the longest line, measured when the font changes.
  int m_longestWidth = 0;
};

} // namespace fw
