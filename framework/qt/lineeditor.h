// LineEditor: the single-line edit control, which stays quick with texts of millions of
// characters because its line lays out, measures and draws only the part in sight.
#pragma once

#include "../lineeditmodel.h"
#include "lineeditkeys.h"
#include "linelayout.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <optional>

class QMenu;

namespace fw {

class SelectionOffer;

// A Qt string for the model, sharing its memory: an order pasted whole is held once.
Utf16Text FromQt(const QString& text);
// The model's text as a Qt string: the one it was made from when it shares one, else a copy.
QString ToQString(const Utf16Text& text);

class LineEditor : public QWidget {
  Q_OBJECT

public:
  explicit LineEditor(QWidget* parent = nullptr);
  ~LineEditor() override;

  QString text() const { return ToQString(m_model.text()); }
  // The text without a copy, for looking at parts of it.
  QStringView textView() const { return ToQt(m_model.text()); }
  // The text, cursor and character boundaries, for the field's object for screen readers.
  const LineEditModel& model() const { return m_model; }
  void setFrame(bool frame) {
    m_frame = frame;
    update();
  }
  // Replaces the text, puts the cursor at its end and forgets the undo history.
  void setText(const QString& text);

  int cursorPosition() const { return static_cast<int>(m_model.cursor()); }
  bool hasSelectedText() const { return m_model.hasSelection(); }
  int selectionStart() const { return static_cast<int>(m_model.selectionStart()); }
  int selectionEnd() const { return static_cast<int>(m_model.selectionEnd()); }
  QString selectedText() const { return ToQString(m_model.selectedText()); }
  // Selects from anchor to cursor; equal positions just place the cursor.
  void setSelection(int anchor, int cursor);
  void selectAll();

  // Replaces the selection with text (or inserts it at the cursor), as pasting does.
  void insert(const QString& text);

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
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // Runs the command that key stands for, or types its text; false when it is neither the
  // field's.
  bool RunKey(QKeyEvent* event);
  void Run(LineEditCommand command);
  // The one place that follows an operation of the model: accessibility, the primary
  // selection, scrolling, blinking and repainting.
  void Changed(const LineEditModel::Change& change);
  void PastePrimary();
  // Asks the input method for the on-screen keyboard, as the stock field does after a key or
  // a click.
  void AskForKeyboard(bool clickCausedFocus);

  QRect TextArea() const;
  // The line, laid out for the field's text area and font as they are now.
  const LineLayout& Laid() const;
  LineLayout& Laid();
  qsizetype PositionAt(int x) const { return Laid().positionAt(x); }
  void RestartBlinking();
  // Makes what the user selected the primary selection, as X11 programs do.
  void ExportSelection();

  LineEditModel m_model;
  // The primary selection this field last offered, while the clipboard still holds it.
  QPointer<SelectionOffer> m_selectionOffer;
  // Laid out for the text area it was last asked in, which a query brings up to date.
  mutable LineLayout m_layout;
  // The left click that brought the focus, which by the style's rule may not ask for the
  // on-screen keyboard.
  bool m_clickCausedFocus = false;
  // Text is dragged over the field: the cursor shows where it would be dropped.
  bool m_dropCursor = false;
  QBasicTimer m_blink;
  bool m_cursorShown = false;
  // While the left button selects, the primary selection waits for its release.
  bool m_mouseSelecting = false;
  // A press soon after a double click near its place is a triple click, which selects all.
  QElapsedTimer m_doubleClicked;
  QPoint m_doubleClickPoint;
  bool m_frame = true;
};

} // namespace fw
