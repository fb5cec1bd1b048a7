// LineEditor: the single-line edit control, which stays quick with texts of millions of
// characters because it lays out, measures and draws only the part in sight.
#pragma once

#include "../lineeditmodel.h"
#include "lineeditkeys.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace fw {

class SelectionOffer;

// The model's text as Qt reads it, without a copy.
inline QStringView ToQt(const Utf16Text& text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}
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
    ForgetLayouts();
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
  void resizeEvent(QResizeEvent* event) override;

private:
  // A stretch of the text around what is in sight, or all of a short text, laid out as one
  // line by Qt.
  struct Slice;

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
  // The text around from laid out, with margin characters more on either side. The last two
  // are kept until the text, the cursor, what is composed, the size or the font changes.
  std::shared_ptr<const Slice> Layout(qsizetype from, qsizetype margin) const;
  std::shared_ptr<const Slice> LayOutAfresh(qsizetype from, qsizetype margin) const;
  void ForgetLayouts() const;
  // Where the line is drawn: the x at which the slice's line starts.
  qreal Origin(const Slice& slice) const;
  bool Fits(const Slice& slice) const;
  qsizetype PositionAt(int x) const;
  // Where the cursor is drawn, inside what is being composed where the input method puts it.
  qreal CursorX() const;
  void EnsureCursorVisible();
  void RestartBlinking();
  // Makes what the user selected the primary selection, as X11 programs do.
  void ExportSelection();

  LineEditModel m_model;
  // The primary selection this field last offered, while the clipboard still holds it.
  QPointer<SelectionOffer> m_selectionOffer;
  // What an input method is composing, shown at the cursor but not yet part of the text; where
  // in it the input method puts the cursor, whether it hides it, and how it marks its parts.
  QString m_composing;
  qsizetype m_composingCursor = 0;
  bool m_composingCursorHidden = false;
  QList<QTextLayout::FormatRange> m_composingFormats;
  // The left click that brought the focus, which by the style's rule may not ask for the
  // on-screen keyboard.
  bool m_clickCausedFocus = false;
  // Text is dragged over the field: the cursor shows where it would be dropped.
  bool m_dropCursor = false;
  // Where the text is scrolled to. A text that is laid out whole scrolls as the stock field's
  // does: the field's left edge lies m_lineScroll whole pixels right of the line's left end,
  // and that stays when the text changes. A longer one is scrolled from a position near the
  // left edge: the edge lies m_scroll pixels right of where the line puts position m_first.
  int m_lineScroll = 0;
  // Whether m_lineScroll holds, or the text was too long for it when last scrolled.
  bool m_wholeLine = true;
  qsizetype m_first = 0;
  qreal m_scroll = 0;
  QBasicTimer m_blink;
  bool m_cursorShown = false;
  // While the left button selects, the primary selection waits for its release.
  bool m_mouseSelecting = false;
  // A press soon after a double click near its place is a triple click, which selects all.
  QElapsedTimer m_doubleClicked;
  QPoint m_doubleClickPoint;
  bool m_frame = true;
  // The last layouts made, the newest first, and what they were made for.
  struct KeptLayout {
    qsizetype from = -1;
    qsizetype margin = -1;
    std::shared_ptr<const Slice> slice;
  };
  mutable KeptLayout m_layouts[2];
};

} // namespace fw
