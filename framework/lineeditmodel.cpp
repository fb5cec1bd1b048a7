// Editing a line of text: every operation changes text, cursor and anchor, then reports once.
// Character boundaries are found by Qt's grapheme rules on a short stretch around the
// position, so a step costs the same in a text of ten characters and in one of ten million.
#include "lineeditmodel.h"

#include <QTextBoundaryFinder>

#include <array>

namespace fw {

namespace {

// How far back a stretch looks for a place where a character certainly starts, and how far
// ahead it first looks for the end of one.
constexpr qsizetype kLookBack = 1024;
constexpr qsizetype kLookAhead = 64;
// No character is taken to be longer than this; a longer cluster is stepped through in parts.
constexpr qsizetype kLongestCharacter = 4096;

// A character starts between two ASCII characters other than CR followed by LF, whatever
// came before, so the grapheme rules can start there.
bool CertainStart(const QString& text, qsizetype at) {
  if (at <= 0 || at >= text.size())
    return true;
  const char16_t before = text.at(at - 1).unicode();
  const char16_t after = text.at(at).unicode();
  return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
}

// A place at or before at from which the grapheme rules find the right boundaries. Where none
// is near (a long run of other scripts), a place that is not inside a surrogate pair.
qsizetype StretchStart(const QString& text, qsizetype at) {
  const qsizetype limit = std::max<qsizetype>(0, at - kLookBack);
  for (qsizetype i = at; i > limit; --i)
    if (CertainStart(text, i))
      return i;
  qsizetype start = limit;
  if (start > 0 && text.at(start).isLowSurrogate())
    --start;
  return start;
}

// The grapheme boundaries of text[start, end); the attributes live on the stack for the usual
// stretch, so that a step needs no memory even when a huge text has taken all of it.
class Boundaries {
public:
  Boundaries(const QString& text, qsizetype start, qsizetype end)
      : m_start(start),
        m_finder(QTextBoundaryFinder::Grapheme, QStringView(text).mid(start, end - start),
                 m_buffer.data(), static_cast<qsizetype>(m_buffer.size())) {}
  // The boundary after at, or -1 at the end of the stretch.
  qsizetype after(qsizetype at) {
    m_finder.setPosition(at - m_start);
    const qsizetype found = m_finder.toNextBoundary();
    return found < 0 ? -1 : m_start + found;
  }
  qsizetype before(qsizetype at) {
    m_finder.setPosition(at - m_start);
    const qsizetype found = m_finder.toPreviousBoundary();
    return found < 0 ? m_start : m_start + found;
  }

private:
  qsizetype m_start;
  std::array<unsigned char, kLookBack + kLookAhead + 2> m_buffer{};
  QTextBoundaryFinder m_finder;
};

// The characters that end a word move on their own, as in the stock field.
bool IsWordSeparator(QChar c) {
  switch (c.unicode()) {
  case u'.':
  case u',':
  case u'?':
  case u'!':
  case u'@':
  case u'#':
  case u'$':
  case u':':
  case u';':
  case u'-':
  case u'<':
  case u'>':
  case u'[':
  case u']':
  case u'(':
  case u')':
  case u'{':
  case u'}':
  case u'=':
  case u'/':
  case u'+':
  case u'%':
  case u'&':
  case u'^':
  case u'*':
  case u'\'':
  case u'"':
  case u'`':
  case u'~':
  case u'|':
  case u'\\':
    return true;
  default:
    return false;
  }
}

bool IsBlank(QChar c) {
  return c.isSpace();
}

// The first letter with a strong direction in text[from, to) outside isolates, or -1; rtl
// tells its direction.
qsizetype FindStrong(const QString& text, qsizetype from, qsizetype to, bool& rtl) {
  int isolates = 0;
  const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = from; i < to; ++i) {
    // Digits, blanks, commas and the other characters below 'A' have no strong direction;
    // an order of millions of mice is passed over in blocks of eight of them.
    while (i + 8 <= to) {
      char16_t any = 0;
      for (int k = 0; k < 8; ++k)
        any |= static_cast<char16_t>(units[i + k] >= 0x41);
      if (any)
        break;
      i += 8;
    }
    if (i >= to)
      break;
    char32_t code = units[i];
    if (QChar::isHighSurrogate(code) && i + 1 < to && text.at(i + 1).isLowSurrogate())
      code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    switch (QChar::direction(code)) {
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
      ++isolates;
      break;
    case QChar::DirPDI:
      isolates = std::max(0, isolates - 1);
      break;
    case QChar::DirL:
      if (isolates == 0) {
        rtl = false;
        return i;
      }
      break;
    case QChar::DirR:
    case QChar::DirAL:
      if (isolates == 0) {
        rtl = true;
        return i;
      }
      break;
    default:
      break;
    }
    if (code > 0xFFFF)
      ++i;
  }
  return -1;
}

} // namespace

bool LineEditModel::startsUndoStep(const QString& typed) {
  return !typed.isEmpty() && (IsWordSeparator(typed.front()) || IsBlank(typed.front()));
}

QString LineEditModel::selectedText() const {
  return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LineEditModel::setText(const QString& text) {
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  Change change{true, 0, m_text, text};
  // The only step that can fail is making room in nothing; the rest moves and shares.
  m_text = text;
  m_undo.clear();
  m_redo.clear();
  m_cursor = m_anchor = m_text.size();
  m_firstStrong = FindStrong(m_text, 0, m_text.size(), m_firstStrongIsRtl);
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::setSelection(qsizetype anchor, qsizetype cursor) {
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
  m_cursor = std::clamp<qsizetype>(cursor, 0, m_text.size());
  m_lastKind = Kind::Other;
  Report({}, oldCursor, oldAnchor);
}

void LineEditModel::moveTo(qsizetype position, bool keepAnchor, bool bySelecting) {
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  m_cursor = std::clamp<qsizetype>(position, 0, m_text.size());
  if (!keepAnchor)
    m_anchor = m_cursor;
  // Only a move ends a run of typing or deleting; staying put, as a drop at the cursor does,
  // goes on with it, as in the stock field.
  if (m_cursor != oldCursor)
    m_lastKind = Kind::Other;
  Change change;
  change.bySelecting = bySelecting;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::selectAll() {
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  m_anchor = 0;
  m_cursor = m_text.size();
  if (!m_text.isEmpty())
    m_lastKind = Kind::Other;
  Change change;
  change.bySelecting = true;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::selectWordAt(qsizetype position) {
  // As the stock field does: the word that starts at or around the position after it, and
  // without the blanks the word move would step over.
  const qsizetype at = std::clamp<qsizetype>(position, 0, m_text.size());
  const qsizetype start = previousWord(std::min(at + 1, m_text.size()));
  qsizetype end = nextWord(start);
  while (end > at && end > start && IsBlank(m_text.at(end - 1)))
    --end;
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  m_anchor = start;
  m_cursor = end;
  if (start != oldCursor || end != start)
    m_lastKind = Kind::Other;
  Change change;
  change.bySelecting = true;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::MoveCharacter(bool forward, bool keepAnchor, bool towardsEnd) {
  if (hasSelection() && !keepAnchor) {
    // Right collapses to the selection's end and Left to its start, in either direction.
    moveTo(towardsEnd ? selectionEnd() : selectionStart(), false);
    return;
  }
  moveTo(forward ? nextCharacter(m_cursor) : previousCharacter(m_cursor), keepAnchor);
}

void LineEditModel::insert(const QString& text, bool typed) {
  Replace(selectionStart(), selectionEnd(), text, typed ? Kind::Typing : Kind::Other);
}

void LineEditModel::removeSelection() {
  if (hasSelection())
    Replace(selectionStart(), selectionEnd(), QString(), Kind::SelectionTaken);
}

void LineEditModel::backspace() {
  if (hasSelection() || m_cursor == 0) {
    DeleteTo(m_cursor);
    return;
  }
  qsizetype to = m_cursor - 1;
  if (to > 0 && m_text.at(to).isLowSurrogate() && m_text.at(to - 1).isHighSurrogate())
    --to;
  DeleteTo(to);
}

void LineEditModel::deleteForward() {
  DeleteTo(hasSelection() ? m_cursor : nextCharacter(m_cursor));
}

void LineEditModel::deleteWordBack() {
  DeleteWordTo(previousWord(m_cursor));
}

void LineEditModel::deleteWordForward() {
  DeleteWordTo(nextWord(m_cursor));
}

void LineEditModel::DeleteWordTo(qsizetype position) {
  // As the stock field does it: the selection is extended to position and taken out; where
  // that selects nothing, only the cursor moves.
  const qsizetype from = std::min(m_anchor, position);
  const qsizetype to = std::max(m_anchor, position);
  if (from == to)
    moveTo(position, true, false);
  else
    Replace(from, to, QString(), Kind::SelectionTaken, m_anchor, position);
}

void LineEditModel::DeleteTo(qsizetype position) {
  if (hasSelection()) {
    removeSelection();
    return;
  }
  // Taken out from the cursor to position, which is not a selection for undo.
  if (position != m_cursor)
    Replace(std::min(position, m_cursor), std::max(position, m_cursor), QString(),
            position < m_cursor ? Kind::Backspacing : Kind::Deleting);
}

void LineEditModel::undo() {
  Step(m_undo, m_redo, false);
}

void LineEditModel::redo() {
  Step(m_redo, m_undo, true);
}

void LineEditModel::Step(std::vector<Edit>& from, std::vector<Edit>& to, bool forward) {
  if (from.empty())
    return;
  // Room first, so that nothing can fail once the text has changed.
  to.reserve(to.size() + 1);
  // What undo selects again becomes the primary selection, as when the user selects it.
  Apply(from.back(), forward, true);
  to.push_back(std::move(from.back()));
  from.pop_back();
  m_lastKind = Kind::Other;
}

void LineEditModel::Replace(qsizetype from, qsizetype to, const QString& text, Kind kind,
                            qsizetype anchorBefore, qsizetype cursorBefore) {
  // Memory may run out anywhere before the text changes, which leaves everything as it was.
  Edit edit{from, m_text.mid(from, to - from), text, anchorBefore < 0 ? m_anchor : anchorBefore,
            cursorBefore < 0 ? m_cursor : cursorBefore};
  if (edit.removed.isEmpty() && edit.inserted.isEmpty())
    return;
  // A run of typing, of Backspace or of Delete without a move between goes on one undo step,
  // and so does such a run after a selection was taken out, as in the stock field. But a
  // typed separator or blank starts a step of its own, so that undo takes back what was typed
  // a word at a time: in a list of numbers separated by commas one number with the comma
  // before it, not a whole order typed without a pause.
  const bool runs = kind == Kind::Typing || kind == Kind::Backspacing || kind == Kind::Deleting;
  Edit* last = m_undo.empty() || !runs || (m_lastKind != kind && m_lastKind != Kind::SelectionTaken)
                   ? nullptr
                   : &m_undo.back();
  bool extends = false;
  if (last) {
    const qsizetype lastEnd = last->position + last->inserted.size();
    switch (kind) {
    case Kind::Typing:
      extends = edit.removed.isEmpty() && lastEnd == from && !startsUndoStep(text);
      break;
    case Kind::Backspacing:
      extends = last->inserted.isEmpty() && to == last->position;
      break;
    case Kind::Deleting:
      extends = last->inserted.isEmpty() && from == last->position;
      break;
    case Kind::Other:
    case Kind::SelectionTaken:
      break;
    }
  }
  // The joined text is made before anything changes.
  QString joined;
  if (extends) {
    if (kind == Kind::Typing)
      joined = last->inserted + text;
    else
      joined =
          kind == Kind::Backspacing ? edit.removed + last->removed : last->removed + edit.removed;
  } else {
    m_undo.reserve(m_undo.size() + 1);
  }
  Apply(edit, true);
  m_redo.clear();
  if (!extends) {
    m_undo.push_back(std::move(edit));
  } else if (kind == Kind::Typing) {
    last->inserted = std::move(joined);
  } else {
    last->removed = std::move(joined);
    last->position = std::min(last->position, from);
  }
  m_lastKind = kind;
}

void LineEditModel::Apply(const Edit& edit, bool forward, bool bySelecting) {
  const QString& gone = forward ? edit.removed : edit.inserted;
  const QString& coming = forward ? edit.inserted : edit.removed;
  const qsizetype oldCursor = m_cursor;
  const qsizetype oldAnchor = m_anchor;
  // QString::replace allocates before it changes anything, so a failure leaves the text
  // whole; nothing after it allocates.
  // An edit of the whole text shares the new text instead of copying it, so that an order of
  // millions of mice pasted into the field is held once, by the field and its undo step.
  // A pure insertion or removal goes through insert and remove, which at the text's start
  // use the room Qt keeps before it instead of moving the whole text.
  if (edit.position == 0 && gone.size() == m_text.size())
    m_text = coming;
  else if (gone.isEmpty())
    m_text.insert(edit.position, coming);
  else if (coming.isEmpty())
    m_text.remove(edit.position, gone.size());
  else
    m_text.replace(edit.position, gone.size(), coming);
  // The cursor goes after what comes; undoing puts cursor and selection back as they were.
  m_cursor = forward ? edit.position + coming.size() : edit.cursorBefore;
  m_anchor = forward ? m_cursor : edit.anchorBefore;
  UpdateDirection(edit.position, gone.size(), coming.size());
  Change change{true, edit.position, gone, coming};
  change.bySelecting = bySelecting;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::UpdateDirection(qsizetype position, qsizetype removed, qsizetype inserted) {
  // Only an edit before the first strong letter can change it, and then the inserted text,
  // or without a strong letter there, the text after it, holds the new one.
  if (m_firstStrong >= 0 && m_firstStrong < position)
    return;
  bool rtl = false;
  const qsizetype found = FindStrong(m_text, position, position + inserted, rtl);
  if (found >= 0) {
    m_firstStrong = found;
    m_firstStrongIsRtl = rtl;
  } else if (m_firstStrong >= position + removed) {
    m_firstStrong += inserted - removed;
  } else if (m_firstStrong >= 0) {
    m_firstStrong = FindStrong(m_text, position + inserted, m_text.size(), m_firstStrongIsRtl);
  }
}

void LineEditModel::Report(Change change, qsizetype oldCursor, qsizetype oldAnchor) {
  change.cursorMoved = m_cursor != oldCursor;
  change.selectionChanged = selectionStart() != std::min(oldCursor, oldAnchor) ||
                            selectionEnd() != std::max(oldCursor, oldAnchor);
  if (!change.bySelecting || !change.selectionChanged)
    change.bySelecting = false;
  if (m_listener && (change.text || change.cursorMoved || change.selectionChanged))
    m_listener(change);
}

qsizetype LineEditModel::nextCharacter(qsizetype position) const {
  if (position >= m_text.size())
    return m_text.size();
  const qsizetype start = StretchStart(m_text, position);
  for (qsizetype ahead = kLookAhead;; ahead *= 2) {
    const qsizetype end = std::min(m_text.size(), position + std::min(ahead, kLongestCharacter));
    // The stretch's buffer holds kLookBack + kLookAhead characters; a longer one is rare and
    // lets the finder take memory of its own.
    Boundaries boundaries(m_text, start, end);
    const qsizetype found = boundaries.after(position);
    // A boundary found at the stretch's end may lie further on.
    if (found >= 0 && (found < end || end == m_text.size() || ahead >= kLongestCharacter))
      return found;
    if (found < 0 && (end == m_text.size() || ahead >= kLongestCharacter))
      return end;
  }
}

qsizetype LineEditModel::previousCharacter(qsizetype position) const {
  if (position <= 0)
    return 0;
  position = std::min(position, m_text.size());
  // The stretch goes on past position, so that from inside a character its start is found.
  const qsizetype start = StretchStart(m_text, position - 1);
  Boundaries boundaries(m_text, start, std::min(m_text.size(), position + kLookAhead));
  return boundaries.before(position);
}

qsizetype LineEditModel::nextWord(qsizetype position) const {
  qsizetype i = std::clamp<qsizetype>(position, 0, m_text.size());
  const qsizetype size = m_text.size();
  if (i < size && IsWordSeparator(m_text.at(i))) {
    while (i < size && IsWordSeparator(m_text.at(i)))
      ++i;
  } else {
    while (i < size && !IsBlank(m_text.at(i)) && !IsWordSeparator(m_text.at(i)))
      ++i;
  }
  while (i < size && IsBlank(m_text.at(i)))
    ++i;
  return i;
}

qsizetype LineEditModel::previousWord(qsizetype position) const {
  qsizetype i = std::clamp<qsizetype>(position, 0, m_text.size());
  while (i > 0 && IsBlank(m_text.at(i - 1)))
    --i;
  if (i > 0 && IsWordSeparator(m_text.at(i - 1))) {
    while (i > 0 && IsWordSeparator(m_text.at(i - 1)))
      --i;
  } else {
    while (i > 0 && !IsBlank(m_text.at(i - 1)) && !IsWordSeparator(m_text.at(i - 1)))
      --i;
  }
  return i;
}

} // namespace fw
