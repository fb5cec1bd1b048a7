// LineEditModel: the text, cursor, selection and undo of a single-line edit, without a window,
// and the rules of its edit menu and clipboard, which both back ends' fields follow.
#pragma once

#include "utf16text.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

class LineEditModel {
public:
  // What one operation changed, reported once when it is done.
  struct Change {
    // The text changed at position: removed went out and inserted came in.
    bool text = false;
    TextIndex position = 0;
    Utf16Text removed;
    Utf16Text inserted;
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

  // Where Left and Right go from a selection: to its start or end, as Qt's stock field goes,
  // or one character on from the cursor, as the Windows system field goes.
  enum class ArrowsFromSelection { Collapse, StepFromCursor };
  void setArrowsFromSelection(ArrowsFromSelection rule) { m_arrowsFromSelection = rule; }

  const Utf16Text& text() const { return m_text; }
  TextIndex cursor() const { return m_cursor; }
  TextIndex anchor() const { return m_anchor; }
  bool hasSelection() const { return m_cursor != m_anchor; }
  TextIndex selectionStart() const { return std::min(m_cursor, m_anchor); }
  TextIndex selectionEnd() const { return std::max(m_cursor, m_anchor); }
  Utf16Text selectedText() const;
  bool allSelected() const {
    return !m_text.empty() && selectionStart() == 0 && selectionEnd() == m_text.size();
  }
  bool canUndo() const { return !m_undo.empty(); }
  bool canRedo() const { return !m_redo.empty(); }
  // Whether the line runs right to left: its first letter with a strong direction is Hebrew,
  // Arabic or another right-to-left script.
  bool isRightToLeft() const { return m_firstStrong >= 0 && m_firstStrongIsRtl; }

  // Replaces the text, puts the cursor at its end and forgets the undo history.
  void setText(const Utf16Text& text);
  // Selects from anchor to cursor, clamped to the text; equal positions just place the cursor.
  void setSelection(TextIndex anchor, TextIndex cursor);
  // Puts the cursor at position; keepAnchor selects from the anchor to there.
  void moveTo(TextIndex position, bool keepAnchor, bool bySelecting = true);
  void selectAll();
  // The word, or run of separators, at position without the blanks after it.
  void selectWordAt(TextIndex position);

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

  // Which commands of the edit menu can run now; paste where the clipboard offers text.
  struct EditMenu {
    bool undo;
    bool redo;
    bool cut;
    bool copy;
    bool paste;
    bool erase;
    bool selectAll;
  };
  EditMenu editMenu(bool clipboardHasText) const {
    return {canUndo(),
            canRedo(),
            hasSelection(),
            hasSelection(),
            clipboardHasText,
            hasSelection(),
            !m_text.empty() && !allSelected()};
  }

  // Pastes what the clipboard offers, where offered is empty when it holds no text (nothing,
  // or only a picture): then nothing changes, as in the Windows field, instead of the
  // selection going. An empty text offered takes the selection out.
  void paste(const std::optional<Utf16Text>& offered) {
    if (offered)
      insert(*offered);
  }
  // Cut: the selection goes once copy, which puts it on the clipboard, said it is there.
  template <typename Copy>
  void cut(Copy copy) {
    if (hasSelection() && copy(selectedText()))
      removeSelection();
  }

  // Replaces the selection with text, or puts it in at the cursor. Typed text (keys, an input
  // method's commit) goes on the last typed undo step unless it starts a new word.
  void insert(const Utf16Text& text, bool typed = false);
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
  // Forgets what undo and redo would do, as a program's edit that cannot be undone asks.
  void forgetUndo() {
    m_undo.clear();
    m_redo.clear();
  }

  // Character (grapheme cluster) boundaries: the next after and the last before position.
  TextIndex nextCharacter(TextIndex position) const;
  TextIndex previousCharacter(TextIndex position) const;
  // Word moves in text order, as the stock field makes them: over a run of separators or a
  // run of other characters up to a blank or separator, and then over the blanks.
  TextIndex nextWord(TextIndex position) const;
  TextIndex previousWord(TextIndex position) const;

  // Whether typed text starts an undo step of its own instead of going on the typing before
  // it: it starts with a separator (a character that also ends a word move) or a blank.
  static bool startsUndoStep(std::u16string_view typed);

private:
  // What made an edit, which decides whether the next one goes on the same undo step.
  // Other is an edit of its own, such as a paste; SelectionTaken a selection taken out, which
  // the run of typing or deleting that follows joins.
  enum class Kind { Other, Typing, Backspacing, Deleting, SelectionTaken };
  // One edit: at position, removedSize units were taken out and insertedSize put in; undoing
  // it puts the anchor and cursor back where they were before. An edit holds only the side
  // that is not in the text: on the undo list what it took out, on the redo list what it put
  // in. The other side is read from the text when the edit is undone or redone, so that a
  // huge pasted text is held by the field alone and the field edits it in place, instead of
  // copying it all at the first key because the undo list shares it.
  struct Edit {
    TextIndex position;
    Utf16Text removed;
    Utf16Text inserted;
    TextIndex removedSize;
    TextIndex insertedSize;
    TextIndex anchorBefore;
    TextIndex cursorBefore;
  };

  // Replaces from to to with text and records it for undo. Undoing it puts anchor and cursor
  // at anchorBefore and cursorBefore, by default where they are now.
  void Replace(TextIndex from, TextIndex to, const Utf16Text& text, Kind kind,
               TextIndex anchorBefore = -1, TextIndex cursorBefore = -1);
  // Deletes the selection, or without one from the cursor to position.
  void DeleteTo(TextIndex position);
  void DeleteWordTo(TextIndex position);
  void Apply(const Edit& edit, bool forward, bool bySelecting = false);
  // Undoes or redoes the last edit of from and moves it to to.
  void Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward);
  void MoveCharacter(bool forward, bool keepAnchor, bool towardsEnd);
  TextIndex WordRightOf(TextIndex position) const {
    return isRightToLeft() ? previousWord(position) : nextWord(position);
  }
  TextIndex WordLeftOf(TextIndex position) const {
    return isRightToLeft() ? nextWord(position) : previousWord(position);
  }
  // Finds the first letter with a strong direction outside isolates again after removed
  // went out and inserted came in at position.
  void UpdateDirection(TextIndex position, std::u16string_view removed,
                       std::u16string_view inserted);
  // Tells the listener what changed since before; cursor and anchor are the old ones.
  void Report(Change change, TextIndex oldCursor, TextIndex oldAnchor);

  Utf16Text m_text;
  TextIndex m_cursor = 0;
  TextIndex m_anchor = 0;
  // The index of the first letter with a strong direction, or -1 when there is none.
  TextIndex m_firstStrong = -1;
  bool m_firstStrongIsRtl = false;
  // How many isolate initiators and terminators the text holds; without any, an edit needs
  // to look only at what it changed to find the first strong letter.
  TextIndex m_isolateMarks = 0;
  // What the last operation was; a move or undo ends a run of typing or deleting.
  Kind m_lastKind = Kind::Other;
  std::vector<Edit> m_undo;
  std::vector<Edit> m_redo;
  Listener m_listener;
  ArrowsFromSelection m_arrowsFromSelection = ArrowsFromSelection::Collapse;
};

} // namespace fw
