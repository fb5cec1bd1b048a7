// The edit control as editable text: the label that names it, its text, cursor and selection.
#include "lineeditoraccessible.h"

#include "accessibletext.h"
#include "lineeditor.h"

#include <algorithm>
#include <climits>
#include <new>

namespace fw {

namespace {

// Offsets are ints; a text longer than that is read as far as they reach.
qsizetype Reach(const LineEditModel& model) {
  return std::min<qsizetype>(model.text().size(), INT_MAX);
}

// The field's text as the pieces see it: one line, with the model's character boundaries.
class FieldPieces : public PieceSource {
public:
  explicit FieldPieces(const LineEditModel& model) : m_model(model) {}

  std::size_t size() const override { return static_cast<std::size_t>(Reach(m_model)); }
  TextSpan lineAt(std::size_t /*offset*/) const override { return {0, size()}; }
  std::size_t characterStartNear(std::size_t position, std::size_t reach) const override {
    const auto at = static_cast<qsizetype>(position);
    const qsizetype start = m_model.previousCharacter(m_model.nextCharacter(at));
    return start <= at && at - start < static_cast<qsizetype>(reach)
               ? static_cast<std::size_t>(start)
               : position;
  }
  std::vector<std::size_t> boundaries(TextSpan stretch, TextUnit unit) const override {
    const QStringView text = ToQt(m_model.text());
    return QtBoundaries(text.sliced(static_cast<qsizetype>(stretch.start),
                                    static_cast<qsizetype>(stretch.end - stretch.start)),
                        stretch.start, unit);
  }

private:
  const LineEditModel& m_model;
};

} // namespace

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
  if (kind != QAccessible::Value)
    return QAccessibleWidget::text(kind);
  // The value is the whole text, as the stock field answers it: shared where the text is one
  // pasted whole, else a copy. Screen readers on AT-SPI never ask for it, since the field offers
  // no value interface there and its text is read in pieces through the text interface; where
  // it is asked for and there is no memory for the copy, the answer is empty, as Qt could not
  // take an exception on its way back.
  try {
    return editor()->text();
  } catch (const std::bad_alloc&) {
    return {};
  }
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
  const qsizetype reach = Reach(editor()->model());
  const qsizetype from = std::clamp<qsizetype>(startOffset, 0, reach);
  const qsizetype to = std::clamp<qsizetype>(endOffset, from, reach);
  CountAccessibleCharacters(static_cast<std::size_t>(to - from));
  return editor()->textView().mid(from, to - from).toString();
}

QString LineEditorAccessible::Answer(PieceQuestion question, int offset,
                                     QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const {
  const FieldPieces pieces(editor()->model());
  return AnswerPiece(pieces, question, offset, boundaryType, startOffset, endOffset,
                     [this](int from, int to) { return text(from, to); });
}

QString LineEditorAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::Before, offset, boundaryType, startOffset, endOffset);
}

QString LineEditorAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::After, offset, boundaryType, startOffset, endOffset);
}

QString LineEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  return Answer(PieceQuestion::At, offset, boundaryType, startOffset, endOffset);
}

int LineEditorAccessible::characterCount() const {
  return static_cast<int>(Reach(editor()->model()));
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
