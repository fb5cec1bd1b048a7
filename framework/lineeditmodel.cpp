// Editing a line of text: every operation changes text, cursor and anchor, then reports once.
// Character boundaries are found by the window system's grapheme rules on a short stretch
// around the position, so a step costs the same in a text of ten characters and in one of ten
// million.
#include "lineeditmodel.h"

#include "characters.h"

#include <array>

namespace fw {

namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c < 0xE000;
}

// How far ahead a stretch first looks for the end of a character.
constexpr TextIndex kLookAhead = 64;
// No character is taken to be longer than this; a longer cluster is stepped through in parts.
// A stretch looks as far back for a place where a character certainly starts.
constexpr TextIndex kLongestCharacter = 4096;
static_assert(2 * kLongestCharacter + kLookAhead <= platform::kCharacterStretch,
              "a stretch's marks fit the back ends' room");

// A character starts between two ASCII characters other than CR followed by LF, whatever
// came before, so the grapheme rules can start there.
bool CertainStart(const Utf16Text& text, TextIndex at) {
  if (at <= 0 || at >= text.size())
    return true;
  const char16_t before = text[at - 1];
  const char16_t after = text[at];
  return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
}

// What joins characters whatever the system's own rules: the grapheme rules of Unicode that
// need only a few ranges of code points. Some systems' answers (Wine's) split a pair of
// surrogates, CR LF, a flag, an emoji with its skin tone or its joined sequence, or Hangul
// jamo; these are joined here, and where a system already joins them nothing changes.
enum class Joining { Other, Extend, Joiner, Pictographic, Regional, L, V, T, LV, LVT };

Joining JoiningOf(char32_t c) {
  if (c == 0x200D)
    return Joining::Joiner;
  if ((c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
      (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3)
    return Joining::Extend;
  if (c >= 0x1F1E6 && c <= 0x1F1FF)
    return Joining::Regional;
  if ((c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0x00A9 ||
      c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || (c >= 0x2190 && c <= 0x21FF) ||
      (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2B00 && c <= 0x2BFF))
    return Joining::Pictographic;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
    return Joining::L;
  if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
    return Joining::V;
  if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
    return Joining::T;
  if (c >= 0xAC00 && c <= 0xD7A3)
    return (c - 0xAC00) % 28 == 0 ? Joining::LV : Joining::LVT;
  return Joining::Other;
}

// Whether a regional indicator (half of a flag) starts at at.
bool RegionalIndicatorAt(const Utf16Text& text, TextIndex at) {
  return at >= 0 && at + 1 < text.size() && IsHighSurrogate(text[at]) &&
         IsLowSurrogate(text[at + 1]) &&
         JoiningOf(0x10000 + ((text[at] - 0xD800u) << 10) + (text[at + 1] - 0xDC00u)) ==
             Joining::Regional;
}

// A place at or before at from which the grapheme rules find the right boundaries: as far
// back as the longest character, so that a letter with a long run of accents is found whole.
// Where none is that near (a long run of other scripts), a place that is not inside a
// surrogate pair, and inside a run of flags an even number of regional indicators after the
// run's start, since they pair from there.
TextIndex StretchStart(const Utf16Text& text, TextIndex at) {
  const TextIndex limit = std::max<TextIndex>(0, at - kLongestCharacter);
  for (TextIndex i = at; i > limit; --i)
    if (CertainStart(text, i))
      return i;
  TextIndex start = limit;
  if (start > 0 && IsLowSurrogate(text[start]))
    --start;
  if (RegionalIndicatorAt(text, start)) {
    TextIndex before = start;
    while (RegionalIndicatorAt(text, before - 2))
      before -= 2;
    if ((start - before) % 4 != 0)
      start -= 2;
  }
  return start;
}

void JoinWholeCharacters(std::u16string_view text, bool* starts) {
  const std::size_t size = text.size();
  Joining before = Joining::Other;
  // Whether the code points since the last other one are a pictograph and its extenders,
  // which a joiner then joins to the next pictograph.
  bool pictographRun = false;
  std::size_t regionals = 0;
  for (std::size_t i = 0; i < size;) {
    char32_t code = text[i];
    std::size_t length = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      length = 2;
      starts[i + 1] = false;
    }
    const Joining joining = JoiningOf(code);
    if (i > 0) {
      const bool joins =
          (text[i - 1] == u'\r' && text[i] == u'\n') || joining == Joining::Extend ||
          joining == Joining::Joiner ||
          (before == Joining::Joiner && pictographRun && joining == Joining::Pictographic) ||
          (before == Joining::Regional && joining == Joining::Regional && regionals % 2 == 1) ||
          (before == Joining::L && (joining == Joining::L || joining == Joining::V ||
                                    joining == Joining::LV || joining == Joining::LVT)) ||
          ((before == Joining::LV || before == Joining::V) &&
           (joining == Joining::V || joining == Joining::T)) ||
          ((before == Joining::LVT || before == Joining::T) && joining == Joining::T);
      if (joins)
        starts[i] = false;
    }
    if (joining == Joining::Pictographic)
      pictographRun = true;
    else if (joining != Joining::Extend && joining != Joining::Joiner)
      pictographRun = false;
    regionals = joining == Joining::Regional ? regionals + 1 : 0;
    before = joining;
    i += length;
  }
}

// The grapheme boundaries of text[start, end); the marks live on the stack, so that a step
// needs no memory even when a huge text has taken all of it.
class Boundaries {
public:
  Boundaries(const Utf16Text& text, TextIndex start, TextIndex end)
      : m_start(start), m_size(std::min(end - start, platform::kCharacterStretch)) {
    const std::u16string_view stretch =
        text.view().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(m_size));
    platform::MarkCharacterStarts(stretch, m_starts.data());
    JoinWholeCharacters(stretch, m_starts.data());
  }
  // The boundary after at, the stretch's end at the latest, or -1 from the end.
  TextIndex after(TextIndex at) const {
    for (TextIndex i = at - m_start + 1; i <= m_size; ++i)
      if (m_starts[static_cast<std::size_t>(i)])
        return m_start + i;
    return -1;
  }
  TextIndex before(TextIndex at) const {
    for (TextIndex i = std::min(at - m_start, m_size) - 1; i > 0; --i)
      if (m_starts[static_cast<std::size_t>(i)])
        return m_start + i;
    return m_start;
  }

private:
  TextIndex m_start;
  TextIndex m_size;
  std::array<bool, platform::kCharacterStretch + 1> m_starts{};
};

// The characters that end a word move on their own, as in the stock field.
bool IsWordSeparator(char16_t c) {
  switch (c) {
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

bool IsBlank(char16_t c) {
  // Most of an order is digits and commas, which the back end need not be asked about.
  if (c >= u'!' && c < 0x80)
    return false;
  return platform::IsBlank(c);
}

// The first letter with a strong direction in text[from, to) outside isolates, or -1; rtl
// tells its direction.
TextIndex FindStrong(const Utf16Text& text, TextIndex from, TextIndex to, bool& rtl) {
  int isolates = 0;
  const char16_t* units = text.data();
  for (TextIndex i = from; i < to; ++i) {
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
    if (IsHighSurrogate(units[i]) && i + 1 < to && IsLowSurrogate(units[i + 1]))
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
    if (code >= 0x2066 && code <= 0x2068) {
      // Left-to-right, right-to-left and first-strong isolates.
      ++isolates;
    } else if (code == 0x2069) {
      // The isolate's end.
      isolates = std::max(0, isolates - 1);
    } else if (code >= 0x41 && isolates == 0) {
      const platform::StrongDirection direction = platform::StrongDirectionOf(code);
      if (direction != platform::StrongDirection::None) {
        rtl = direction == platform::StrongDirection::RightToLeft;
        return i;
      }
    }
    if (code > 0xFFFF)
      ++i;
  }
  return -1;
}

// How many isolate initiators and terminators (U+2066 to U+2069) text holds.
TextIndex CountIsolateMarks(std::u16string_view text) {
  const char16_t* units = text.data();
  const auto size = static_cast<TextIndex>(text.size());
  TextIndex count = 0;
  TextIndex i = 0;
  // An order of millions of mice holds none: a block of 32 units whose bits together stay
  // below the first mark holds none and is passed over with one test.
  for (; i + 32 <= size; i += 32) {
    char16_t bits = 0;
    for (int k = 0; k < 32; ++k)
      bits |= units[i + k];
    if (bits >= 0x2066)
      for (int k = 0; k < 32; ++k)
        count += static_cast<char16_t>(units[i + k] - 0x2066) < 4;
  }
  for (; i < size; ++i)
    count += static_cast<char16_t>(units[i] - 0x2066) < 4;
  return count;
}

} // namespace

bool LineEditModel::startsUndoStep(std::u16string_view typed) {
  return !typed.empty() && (IsWordSeparator(typed.front()) || IsBlank(typed.front()));
}

Utf16Text LineEditModel::selectedText() const {
  return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LineEditModel::setText(const Utf16Text& text) {
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  Change change{true, 0, m_text, text};
  // The only step that can fail is making room in nothing; the rest moves and shares.
  m_text = text;
  m_undo.clear();
  m_redo.clear();
  m_cursor = m_anchor = m_text.size();
  m_firstStrong = FindStrong(m_text, 0, m_text.size(), m_firstStrongIsRtl);
  m_isolateMarks = CountIsolateMarks(m_text);
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::setSelection(TextIndex anchor, TextIndex cursor) {
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  m_anchor = std::clamp<TextIndex>(anchor, 0, m_text.size());
  m_cursor = std::clamp<TextIndex>(cursor, 0, m_text.size());
  m_lastKind = Kind::Other;
  Report({}, oldCursor, oldAnchor);
}

void LineEditModel::moveTo(TextIndex position, bool keepAnchor, bool bySelecting) {
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  m_cursor = std::clamp<TextIndex>(position, 0, m_text.size());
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
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  m_anchor = 0;
  m_cursor = m_text.size();
  if (!m_text.empty())
    m_lastKind = Kind::Other;
  Change change;
  change.bySelecting = true;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::selectWordAt(TextIndex position) {
  // As the stock field does: the word that starts at or around the position after it, and
  // without the blanks the word move would step over.
  const TextIndex at = std::clamp<TextIndex>(position, 0, m_text.size());
  const TextIndex start = previousWord(std::min(at + 1, m_text.size()));
  TextIndex end = nextWord(start);
  while (end > at && end > start && IsBlank(m_text[end - 1]))
    --end;
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  m_anchor = start;
  m_cursor = end;
  if (start != oldCursor || end != start)
    m_lastKind = Kind::Other;
  Change change;
  change.bySelecting = true;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::MoveCharacter(bool forward, bool keepAnchor, bool towardsEnd) {
  if (hasSelection() && !keepAnchor && m_arrowsFromSelection == ArrowsFromSelection::Collapse) {
    // Right collapses to the selection's end and Left to its start, in either direction.
    moveTo(towardsEnd ? selectionEnd() : selectionStart(), false);
    return;
  }
  moveTo(forward ? nextCharacter(m_cursor) : previousCharacter(m_cursor), keepAnchor);
}

void LineEditModel::insert(const Utf16Text& text, bool typed) {
  Replace(selectionStart(), selectionEnd(), text, typed ? Kind::Typing : Kind::Other);
}

void LineEditModel::removeSelection() {
  if (hasSelection())
    Replace(selectionStart(), selectionEnd(), Utf16Text(), Kind::SelectionTaken);
}

void LineEditModel::backspace() {
  if (hasSelection() || m_cursor == 0) {
    DeleteTo(m_cursor);
    return;
  }
  TextIndex to = m_cursor - 1;
  if (to > 0 && IsLowSurrogate(m_text[to]) && IsHighSurrogate(m_text[to - 1]))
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

void LineEditModel::DeleteWordTo(TextIndex position) {
  // As the stock field does it: the selection is extended to position and taken out; where
  // that selects nothing, only the cursor moves.
  const TextIndex from = std::min(m_anchor, position);
  const TextIndex to = std::max(m_anchor, position);
  if (from == to)
    moveTo(position, true, false);
  else
    Replace(from, to, Utf16Text(), Kind::SelectionTaken, m_anchor, position);
}

void LineEditModel::DeleteTo(TextIndex position) {
  if (hasSelection()) {
    removeSelection();
    return;
  }
  // Taken out from the cursor to position, which is not a selection for undo.
  if (position != m_cursor)
    Replace(std::min(position, m_cursor), std::max(position, m_cursor), Utf16Text(),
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
  // Room first, and the side of the edit that is in the text read from it (shared when it is
  // the whole text), so that nothing can fail once the text has changed.
  to.reserve(to.size() + 1);
  Edit& edit = from.back();
  Utf16Text& present = forward ? edit.removed : edit.inserted;
  present = m_text.mid(edit.position, forward ? edit.removedSize : edit.insertedSize);
  // What undo selects again becomes the primary selection, as when the user selects it.
  Apply(edit, forward, true);
  // The other side is in the text now.
  (forward ? edit.inserted : edit.removed) = Utf16Text();
  to.push_back(std::move(edit));
  from.pop_back();
  m_lastKind = Kind::Other;
}

void LineEditModel::Replace(TextIndex from, TextIndex to, const Utf16Text& text, Kind kind,
                            TextIndex anchorBefore, TextIndex cursorBefore) {
  // Memory may run out anywhere before the text changes, which leaves everything as it was.
  Edit edit{from,
            m_text.mid(from, to - from),
            text,
            0,
            text.size(),
            anchorBefore < 0 ? m_anchor : anchorBefore,
            cursorBefore < 0 ? m_cursor : cursorBefore};
  edit.removedSize = edit.removed.size();
  if (edit.removed.empty() && edit.inserted.empty())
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
    const TextIndex lastEnd = last->position + last->insertedSize;
    switch (kind) {
    case Kind::Typing:
      extends = edit.removed.empty() && lastEnd == from && !startsUndoStep(text);
      break;
    case Kind::Backspacing:
      extends = last->insertedSize == 0 && to == last->position;
      break;
    case Kind::Deleting:
      extends = last->insertedSize == 0 && from == last->position;
      break;
    case Kind::Other:
    case Kind::SelectionTaken:
      break;
    }
  }
  // The joined text is made before anything changes; typing on a step only makes what it put
  // in longer, which is read from the text when it is undone.
  Utf16Text joined;
  if (extends) {
    if (kind == Kind::Backspacing)
      joined = edit.removed + last->removed;
    else if (kind == Kind::Deleting)
      joined = last->removed + edit.removed;
  } else {
    m_undo.reserve(m_undo.size() + 1);
  }
  Apply(edit, true);
  m_redo.clear();
  if (!extends) {
    // What it put in is in the text now.
    edit.inserted = Utf16Text();
    m_undo.push_back(std::move(edit));
  } else if (kind == Kind::Typing) {
    last->insertedSize += edit.insertedSize;
  } else {
    last->removed = std::move(joined);
    last->removedSize = last->removed.size();
    last->position = std::min(last->position, from);
  }
  m_lastKind = kind;
}

void LineEditModel::Apply(const Edit& edit, bool forward, bool bySelecting) {
  const Utf16Text& gone = forward ? edit.removed : edit.inserted;
  const Utf16Text& coming = forward ? edit.inserted : edit.removed;
  const TextIndex oldCursor = m_cursor;
  const TextIndex oldAnchor = m_anchor;
  // Utf16Text::replace allocates before it changes anything, so a failure leaves the text
  // whole; nothing after it allocates.
  // An edit of the whole text shares the new text instead of copying it, so that an order of
  // millions of mice pasted into the field is held once, by the field and its undo step.
  // A pure insertion or removal goes through insert and remove, which use the room the text
  // keeps before and after it instead of moving the whole text.
  if (edit.position == 0 && gone.size() == m_text.size())
    m_text = coming;
  else if (gone.empty())
    m_text.insert(edit.position, coming);
  else if (coming.empty())
    m_text.remove(edit.position, gone.size());
  else
    m_text.replace(edit.position, gone.size(), coming);
  // The cursor goes after what comes; undoing puts cursor and selection back as they were.
  m_cursor = forward ? edit.position + coming.size() : edit.cursorBefore;
  m_anchor = forward ? m_cursor : edit.anchorBefore;
  UpdateDirection(edit.position, gone, coming);
  Change change{true, edit.position, gone, coming};
  change.bySelecting = bySelecting;
  Report(std::move(change), oldCursor, oldAnchor);
}

void LineEditModel::UpdateDirection(TextIndex position, std::u16string_view removedText,
                                    std::u16string_view insertedText) {
  const bool hadIsolates = m_isolateMarks > 0;
  // A paste over all counts only what came.
  if (position == 0 && static_cast<TextIndex>(insertedText.size()) == m_text.size())
    m_isolateMarks = CountIsolateMarks(insertedText);
  else
    m_isolateMarks += CountIsolateMarks(insertedText) - CountIsolateMarks(removedText);
  // Only an edit before the first strong letter can change it: the text before the edit is
  // as it was and still holds that letter outside any isolate.
  if (m_firstStrong >= 0 && m_firstStrong < position)
    return;
  // Whether a letter counts depends on the isolate marks before it, and one that came or
  // went can take a letter anywhere after it into an isolate or out of one: look again from
  // the start, which stops at the first strong letter.
  if (hadIsolates || m_isolateMarks > 0) {
    m_firstStrong = FindStrong(m_text, 0, m_text.size(), m_firstStrongIsRtl);
    return;
  }
  // Without isolates the inserted text, or without a strong letter there, the text after it,
  // holds the new one.
  const auto removed = static_cast<TextIndex>(removedText.size());
  const auto inserted = static_cast<TextIndex>(insertedText.size());
  bool rtl = false;
  const TextIndex found = FindStrong(m_text, position, position + inserted, rtl);
  if (found >= 0) {
    m_firstStrong = found;
    m_firstStrongIsRtl = rtl;
  } else if (m_firstStrong >= position + removed) {
    m_firstStrong += inserted - removed;
  } else if (m_firstStrong >= 0) {
    m_firstStrong = FindStrong(m_text, position + inserted, m_text.size(), m_firstStrongIsRtl);
  }
}

void LineEditModel::Report(Change change, TextIndex oldCursor, TextIndex oldAnchor) {
  change.cursorMoved = m_cursor != oldCursor;
  change.selectionChanged = selectionStart() != std::min(oldCursor, oldAnchor) ||
                            selectionEnd() != std::max(oldCursor, oldAnchor);
  if (!change.bySelecting || !change.selectionChanged)
    change.bySelecting = false;
  if (m_listener && (change.text || change.cursorMoved || change.selectionChanged))
    m_listener(change);
}

TextIndex LineEditModel::nextCharacter(TextIndex position) const {
  if (position >= m_text.size())
    return m_text.size();
  const TextIndex start = StretchStart(m_text, position);
  for (TextIndex ahead = kLookAhead;; ahead *= 2) {
    const TextIndex end = std::min(m_text.size(), position + std::min(ahead, kLongestCharacter));
    Boundaries boundaries(m_text, start, end);
    const TextIndex found = boundaries.after(position);
    // A boundary found at the stretch's end may lie further on.
    if (found >= 0 && (found < end || end == m_text.size() || ahead >= kLongestCharacter))
      return found;
    if (found < 0 && (end == m_text.size() || ahead >= kLongestCharacter))
      return end;
  }
}

TextIndex LineEditModel::previousCharacter(TextIndex position) const {
  if (position <= 0)
    return 0;
  position = std::min(position, m_text.size());
  // The stretch goes on past position, so that from inside a character its start is found.
  const TextIndex start = StretchStart(m_text, position - 1);
  Boundaries boundaries(m_text, start, std::min(m_text.size(), position + kLookAhead));
  return boundaries.before(position);
}

TextIndex LineEditModel::nextWord(TextIndex position) const {
  TextIndex i = std::clamp<TextIndex>(position, 0, m_text.size());
  const TextIndex size = m_text.size();
  if (i < size && IsWordSeparator(m_text[i])) {
    while (i < size && IsWordSeparator(m_text[i]))
      ++i;
  } else {
    while (i < size && !IsBlank(m_text[i]) && !IsWordSeparator(m_text[i]))
      ++i;
  }
  while (i < size && IsBlank(m_text[i]))
    ++i;
  return i;
}

TextIndex LineEditModel::previousWord(TextIndex position) const {
  TextIndex i = std::clamp<TextIndex>(position, 0, m_text.size());
  while (i > 0 && IsBlank(m_text[i - 1]))
    --i;
  if (i > 0 && IsWordSeparator(m_text[i - 1])) {
    while (i > 0 && IsWordSeparator(m_text[i - 1]))
      --i;
  } else {
    while (i > 0 && !IsBlank(m_text[i - 1]) && !IsWordSeparator(m_text[i - 1]))
      --i;
  }
  return i;
}

} // namespace fw
