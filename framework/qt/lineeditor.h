// LineEditor: the single-line edit control, which stays quick with texts of millions of
// characters because it measures and draws only the part in sight.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <vector>

class QMenu;

namespace fw {

class LineEditor : public QWidget {
  Q_OBJECT

public:
  explicit LineEditor(QWidget* parent = nullptr);

  QString text() const { return m_text; }
  void setFrame(bool frame) {
    m_frame = frame;
    update();
  }
  // Replaces the text, puts the cursor at its end and forgets the undo history.
  void setText(const QString& text);

  int cursorPosition() const { return static_cast<int>(m_cursor); }
  bool hasSelectedText() const { return hasSelection(); }
  int selectionStart() const { return static_cast<int>(std::min(m_cursor, m_anchor)); }
  int selectionEnd() const { return static_cast<int>(std::max(m_cursor, m_anchor)); }
  QString selectedText() const;
  // Selects from anchor to cursor; equal positions just place the cursor.
  void setSelection(int anchor, int cursor);
  void selectAll();

  // Replaces the selection with text (or inserts it at the cursor), as typing does.
  void insert(const QString& text) { ReplaceSelection(text); }

  // Where the character at index is drawn; for the parts of the text out of sight the
  // rectangle lies outside the field.
  QRect characterRect(int index) const;
  // The index of the character drawn at point, or -1 where no character is.
  int characterUnder(const QPoint& point) const;
  // The cursor position nearest to point, as a click there would place the cursor.
  int cursorPositionAt(const QPoint& point) const {
    return static_cast<int>(PositionAt(point.x()));
  }

  // The editing commands. When memory runs out in one, the user is told and the field stays
  // as it was before it.
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();

  // The edit menu in the program's language, as the context menu shows it.
  QMenu* createStandardContextMenu();

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  // One edit: at position, removed was taken out and inserted put in.
  struct Edit {
    qsizetype position;
    QString removed;
    QString inserted;
    // Whether removed was selected, which undoing selects again.
    bool wasSelected;
  };

  bool hasSelection() const { return m_cursor != m_anchor; }

  // Replaces the selection with text, as typing and pasting do, and records it for undo;
  // selected is false where the "selection" is only the characters next to the cursor that a
  // delete key takes, which undoing then does not select again.
  void ReplaceSelection(const QString& text, bool selected = true);
  // Deletes the selection, or without one the characters from the cursor to position.
  void DeleteTo(qsizetype position);
  void Apply(const Edit& edit, bool forward);
  // Undoes or redoes the last edit of from and moves it to to.
  void Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward);
  void MoveCursor(qsizetype position, bool keepAnchor);
  qsizetype WordStart(qsizetype from) const;
  qsizetype WordEnd(qsizetype from) const;

  QRect TextArea() const;
  // The width of the character at index as drawn; control characters show as blanks.
  qreal CharWidth(qsizetype index) const;
  qsizetype PositionAt(int x) const;
  int XOf(qsizetype position) const;
  void EnsureCursorVisible();
  void RestartBlinking();
  // Tells assistive technology where the cursor and the selection are now, if they moved.
  void AnnounceCursor();
  // Makes what the user selected the primary selection, as X11 programs do.
  void ExportSelection();

  QString m_text;
  // What an input method is composing, shown at the cursor but not yet part of the text.
  QString m_composing;
  qsizetype m_cursor = 0;
  qsizetype m_anchor = 0;
  // The first character in sight.
  qsizetype m_first = 0;
  std::vector<Edit> m_undo;
  std::vector<Edit> m_redo;
  QBasicTimer m_blink;
  bool m_cursorShown = false;
  // A press soon after a double click near its place is a triple click, which selects all.
  QElapsedTimer m_doubleClicked;
  QPoint m_doubleClickPoint;
  bool m_frame = true;
  // Cursor and selection as last told to assistive technology.
  qsizetype m_announcedCursor = 0;
  qsizetype m_announcedStart = 0;
  qsizetype m_announcedEnd = 0;
};

} // namespace fw
