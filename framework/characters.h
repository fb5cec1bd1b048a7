// The few questions about Unicode characters that the edit model asks, answered by each window
// system's back end from the system's own character data.
#pragma once

#include "utf16text.h"

#include <string_view>

namespace fw::platform {

// Marks where a character (a grapheme cluster, as the system's text fields step over it)
// starts in stretch, taken as a text of its own: starts[i] for 0 <= i <= stretch.size(), the
// stretch's start and end included. starts has room for stretch.size() + 1 entries; the answer
// needs no memory of the heap for a stretch of up to kCharacterStretch units.
inline constexpr TextIndex kCharacterStretch = 4096 + 4096 + 64;
void MarkCharacterStarts(std::u16string_view stretch, bool* starts);

// Whether the code point is a blank (a space, tab, line break or another white space).
bool IsBlank(char32_t code);

// The strong direction of a code point for the line's direction: a left-to-right letter, a
// right-to-left one (Hebrew, Arabic and the like), or none (digits, punctuation, marks).
enum class StrongDirection { None, LeftToRight, RightToLeft };
StrongDirection StrongDirectionOf(char32_t code);

} // namespace fw::platform
