// LineEditKeys: which editing command a key press stands for in the order field, as the stock
// line edit binds its keys.
#pragma once

class QKeyEvent;

namespace fw {

enum class LineEditCommand {
  None, // not an editing key: typed text, or the dialog's (Enter, Esc, Tab, F1)
  Undo,
  Redo,
  SelectAll,
  Copy,
  Paste,
  PastePrimary, // Ctrl+Shift+Insert, which pastes the primary selection on X11
  Cut,
  CutToEnd, // what goes is put on the clipboard, as in the stock field
  CutLine,
  Home,
  End,
  SelectToHome,
  SelectToEnd,
  Right,
  SelectRight,
  Left,
  SelectLeft,
  WordRight,
  WordLeft,
  SelectWordRight,
  SelectWordLeft,
  Delete,
  DeleteWordForward,
  DeleteWordBack,
  Backspace,
};

// The command for key: the first binding that matches, in the order the stock field looks
// for them.
LineEditCommand CommandForKey(const QKeyEvent& key);

} // namespace fw
