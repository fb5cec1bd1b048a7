// LineViewAccessible: a line view as assistive technology sees it, one read-only text whose
// lines a screen reader asks for by offset, with no object per line.
#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

namespace fw {

class LineView;
enum class PieceQuestion;

class LineViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit LineViewAccessible(LineView* view);

  // For QAccessible::installFactory: the interface of a LineView.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);
  // Tells assistive technology that the caret, the first line in sight, has moved.
  static void NotifyScrolled(LineView* view) noexcept;

  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // Nothing can be selected.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;

  // The caret stands at the start of the first line in sight; setting it scrolls there.
  int cursorPosition() const override;
  void setCursorPosition(int position) override;

  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;

  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
  LineView* View() const;
  QString Answer(PieceQuestion question, int offset, QAccessible::TextBoundaryType boundaryType,
                 int* startOffset, int* endOffset) const;
};

} // namespace fw
