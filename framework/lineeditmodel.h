// LineEditModel: the text, cursor, selection and undo of a single-line edit, without a window.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace fw {

class LineEditModel {
public:
  // What one operation changed, reported once when it is done.
  struct Change {
    // The text changed at position: removed went out and inserted came in.
    bool text = false;
    qsizetype position = 0;
    QString removed;
    QString inserted;
    bool cursorMoved = false;
    bool selectionChanged = false;
    // The operation was the user selecting (not an edit, undo or a placement by a program),
    // which makes the selection the primary selection on X11.
    bool bySelecting = false;
  };
  using Listener = std::function<void(const Change&)>;

  // The listener hears of every operation that changed something, after the change; it must
  // not throw.
  void setListener(Listener listener) { m_listener = std::move(listener); }

  const QString& text() const { return m_text; }
  qsizetype cursor() const { return m_cursor; }
  qsizetype anchor() const { return m_anchor; }
  bool hasSelection() const { return m_cursor != m_anchor; }
  qsizetype selectionStart() const { return std::min(m_cursor, m_anchor); }
  qsizetype selectionEnd() const { return std::max(m_cursor, m_anchor); }
  QString selectedText() const;
  bool canUndo() const { return !m_undo.empty(); }
  bool canRedo() const { return !m_redo.empty(); }
  // Whether the line runs right to left: its first letter with a strong direction is Hebrew,
  // Arabic or another right-to-left script.
  bool isRightToLeft() const { return m_firstStrong >= 0 && m_firstStrongIsRtl; }

  // Replaces the text, puts the cursor at its end and forgets the undo history.
  void setText(const QString& text);
  // Selects from anchor to cursor, clamped to the text; equal positions just place the cursor.
  void setSelection(qsizetype anchor, qsizetype cursor);
  // Puts the cursor at position; keepAnchor selects from the anchor to there.
  void moveTo(qsizetype position, bool keepAnchor, bool bySelecting = true);
  void selectAll();
  // The word, or run of separators, at position without the blanks after it.
  void selectWordAt(qsizetype position);

  // The arrow keys: one whole character to the right or left on screen, which in a
  // right-to-left line is backwards in the text. Without keepAnchor a selection collapses to
  // its start or end instead.
  void moveRight(bool keepAnchor) { MoveCharacter(!isRightToLeft(), keepAnchor, true); }
  void moveLeft(bool keepAnchor) { MoveCharacter(isRightToLeft(), keepAnchor, false); }
  // Word moves to the right or left on screen.
  void moveWordRight(bool keepAnchor) { moveTo(WordRightOf(m_cursor), keepAnchor); }
  void moveWordLeft(bool keepAnchor) { moveTo(WordLeftOf(m_cursor), keepAnchor); }
  void home(bool keepAnchor) { moveTo(0, keepAnchor); }
  void end(bool keepAnchor) { moveTo(m_text.size(), keepAnchor); }

  // Replaces the selection with text, or puts it in at the cursor. Typed text (keys, an input
  // method's commit) goes on the last typed undo step unless it starts a new word.
  void insert(const QString& text, bool typed = false);
  // Takes out the selection, if any.
  void removeSelection();
  // Backspace: the selection, or the code point before the cursor. Like the stock field it
  // takes a surrogate pair whole but a combining accent off its letter alone.
  void backspace();
  // Delete: the selection, or the whole character after the cursor.
  void deleteForward();
  // Deletes from the anchor to the start or end of the cursor's word.
  void deleteWordBack();
  void deleteWordForward();

  void undo();
  void redo();

  // Character (grapheme cluster) boundaries: the next after and the last before position.
  qsizetype nextCharacter(qsizetype position) const;
  qsizetype previousCharacter(qsizetype position) const;
  // Word moves in text order, as the stock field makes them: over a run of separators or a
  // run of other characters up to a blank or separator, and then over the blanks.
  qsizetype nextWord(qsizetype position) const;
  qsizetype previousWord(qsizetype position) const;

  // Whether typed text starts an undo step of its own instead of going on the typing before
  // it: it starts with a separator (a character that also ends a word move) or a blank.
  static bool startsUndoStep(const QString& typed);

private:
  // What made an edit, which decides whether the next one goes on the same undo step.
  // Other is an edit of its own, such as a paste; SelectionTaken a selection taken out, which
  // the run of typing or deleting that follows joins.
  enum class Kind { Other, Typing, Backspacing, Deleting, SelectionTaken };
  // One edit: at position, removed was taken out and inserted put in; undoing it puts the
  // anchor and cursor back where they were before.
  struct Edit {
    qsizetype position;
    QString removed;
    QString inserted;
    qsizetype anchorBefore;
    qsizetype cursorBefore;
  };

  // Replaces from to to with text and records it for undo. Undoing it puts anchor and cursor
  // at anchorBefore and cursorBefore, by default where they are now.
  void Replace(qsizetype from, qsizetype to, const QString& text, Kind kind,
               qsizetype anchorBefore = -1, qsizetype cursorBefore = -1);
  // Deletes the selection, or without one from the cursor to position.
  void DeleteTo(qsizetype position);
  void DeleteWordTo(qsizetype position);
  void Apply(const Edit& edit, bool forward, bool bySelecting = false);
  // Undoes or redoes the last edit of from and moves it to to.
  void Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward);
  void MoveCharacter(bool forward, bool keepAnchor, bool towardsEnd);
  qsizetype WordRightOf(qsizetype position) const {
    return isRightToLeft() ? previousWord(position) : nextWord(position);
  }
  qsizetype WordLeftOf(qsizetype position) const {
    return isRightToLeft() ? nextWord(position) : previousWord(position);
  }
  // Finds the first letter with a strong direction again after text changed at position.
  void UpdateDirection(qsizetype position, qsizetype removed, qsizetype inserted);
  // Tells the listener what changed since before; cursor and anchor are the old ones.
  void Report(Change change, qsizetype oldCursor, qsizetype oldAnchor);

  QString m_text;
  qsizetype m_cursor = 0;
  qsizetype m_anchor = 0;
  // The index of the first letter with a strong direction, or -1 when there is none.
  qsizetype m_firstStrong = -1;
  bool m_firstStrongIsRtl = false;
  // What the last operation was; a move or undo ends a run of typing or deleting.
  Kind m_lastKind = Kind::Other;
  std::vector<Edit> m_undo;
  std::vector<Edit> m_redo;
  Listener m_listener;
};

} // namespace fw
