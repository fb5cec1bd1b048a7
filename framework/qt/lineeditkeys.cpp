// The order field's key table: the platform's standard keys first, then the few that are no
// standard key of their own.
#include "lineeditkeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace fw {

LineEditCommand CommandForKey(const QKeyEvent& key) {
  using C = LineEditCommand;
  struct Binding {
    QKeySequence::StandardKey key;
    C command;
  };
  static const Binding kStandardKeys[] = {
      {QKeySequence::Undo, C::Undo},
      {QKeySequence::Redo, C::Redo},
      {QKeySequence::SelectAll, C::SelectAll},
      {QKeySequence::Copy, C::Copy},
      {QKeySequence::Paste, C::Paste},
      {QKeySequence::Cut, C::Cut},
      {QKeySequence::DeleteEndOfLine, C::CutToEnd},
      {QKeySequence::MoveToStartOfLine, C::Home},
      {QKeySequence::MoveToStartOfBlock, C::Home},
      {QKeySequence::MoveToEndOfLine, C::End},
      {QKeySequence::MoveToEndOfBlock, C::End},
      {QKeySequence::SelectStartOfLine, C::SelectToHome},
      {QKeySequence::SelectStartOfBlock, C::SelectToHome},
      {QKeySequence::SelectEndOfLine, C::SelectToEnd},
      {QKeySequence::SelectEndOfBlock, C::SelectToEnd},
      {QKeySequence::MoveToNextChar, C::Right},
      {QKeySequence::SelectNextChar, C::SelectRight},
      {QKeySequence::MoveToPreviousChar, C::Left},
      {QKeySequence::SelectPreviousChar, C::SelectLeft},
      {QKeySequence::MoveToNextWord, C::WordRight},
      {QKeySequence::MoveToPreviousWord, C::WordLeft},
      {QKeySequence::SelectNextWord, C::SelectWordRight},
      {QKeySequence::SelectPreviousWord, C::SelectWordLeft},
      {QKeySequence::Delete, C::Delete},
      {QKeySequence::DeleteEndOfWord, C::DeleteWordForward},
      {QKeySequence::DeleteStartOfWord, C::DeleteWordBack},
      {QKeySequence::DeleteCompleteLine, C::CutLine},
  };
  struct PlainBinding {
    Qt::Key key;
    // Exactly these modifiers, or kAnyOther: any that no binding before names.
    Qt::KeyboardModifiers modifiers;
    C command;
  };
  constexpr Qt::KeyboardModifiers kAnyOther = Qt::KeyboardModifierMask;
  static const PlainBinding kPlainKeys[] = {
      {Qt::Key_Backspace, Qt::ControlModifier, C::DeleteWordBack},
      // With Shift too, as in the stock field, which takes a word whenever Ctrl is held.
      {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, C::DeleteWordBack},
      {Qt::Key_Backspace, kAnyOther, C::Backspace},
  };

  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  for (const Binding& binding : kStandardKeys) {
    if (!key.matches(binding.key))
      continue;
    // Of the paste keys, Ctrl+Shift+Insert pastes the primary selection.
    if (binding.command == C::Paste && key.key() == Qt::Key_Insert &&
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
      return C::PastePrimary;
    return binding.command;
  }
  for (const PlainBinding& binding : kPlainKeys)
    if (key.key() == binding.key &&
        (modifiers == binding.modifiers || binding.modifiers == kAnyOther))
      return binding.command;
  return C::None;
}

} // namespace fw
