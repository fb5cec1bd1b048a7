// The edit control as editable text: the label that names it, its text, cursor and selection.
#include "lineeditoraccessible.h"

#include "lineeditor.h"

namespace fw {

LineEditorAccessible::LineEditorAccessible(LineEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

QAccessibleInterface* LineEditorAccessible::Factory(const QString& /*className*/, QObject* object) {
  if (auto* editor = qobject_cast<LineEditor*>(object))
    return new LineEditorAccessible(editor);
  return nullptr;
}

LineEditor* LineEditorAccessible::editor() const {
  return static_cast<LineEditor*>(widget());
}

void* LineEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LineEditorAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.selectableText = true;
  return state;
}

QString LineEditorAccessible::text(QAccessible::Text kind) const {
  // The name comes from the field's label, as QAccessibleWidget finds it through the buddy.
  if (kind == QAccessible::Value)
    return editor()->text();
  return QAccessibleWidget::text(kind);
}

void LineEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex == 0 && editor()->hasSelectedText()) {
    *startOffset = editor()->selectionStart();
    *endOffset = editor()->selectionEnd();
  }
}

int LineEditorAccessible::selectionCount() const {
  return editor()->hasSelectedText() ? 1 : 0;
}

void LineEditorAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void LineEditorAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0)
    editor()->setSelection(editor()->cursorPosition(), editor()->cursorPosition());
}

void LineEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0)
    editor()->setSelection(startOffset, endOffset);
}

int LineEditorAccessible::cursorPosition() const {
  return editor()->cursorPosition();
}

void LineEditorAccessible::setCursorPosition(int position) {
  editor()->setSelection(position, position);
}

QString LineEditorAccessible::text(int startOffset, int endOffset) const {
  return editor()->text().mid(startOffset, endOffset - startOffset);
}

int LineEditorAccessible::characterCount() const {
  return static_cast<int>(editor()->text().size());
}

QRect LineEditorAccessible::characterRect(int offset) const {
  const QRect local = editor()->characterRect(offset);
  return QRect(editor()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditorAccessible::offsetAtPoint(const QPoint& point) const {
  return editor()->characterUnder(editor()->mapFromGlobal(point));
}

void LineEditorAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
  editor()->setSelection(startIndex, startIndex);
}

QString LineEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One run of plain text without attributes.
  *startOffset = 0;
  *endOffset = characterCount();
  (void)offset;
  return {};
}

void LineEditorAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void LineEditorAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void LineEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  editor()->setSelection(startOffset, endOffset);
  editor()->insert(text);
}

} // namespace fw
