// The edit model's questions about characters, answered by the Windows API: Uniscribe's
// character stops for whole characters and the character types for blanks and direction.
#include "../characters.h"

#include "win32api.h"

#include <usp10.h>

#include <array>
#include <vector>

namespace fw::platform {

namespace {

const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c < 0xE000;
}

// Where the stretch cannot be itemized: every code point a character.
void MarkCodePoints(std::u16string_view stretch, bool* starts) {
  for (std::size_t i = 1; i < stretch.size(); ++i)
    starts[i] = !(IsLowSurrogate(stretch[i]) && IsHighSurrogate(stretch[i - 1]));
}

} // namespace

void MarkCharacterStarts(std::u16string_view stretch, bool* starts) {
  const auto size = static_cast<int>(stretch.size());
  for (int i = 0; i <= size; ++i)
    starts[i] = false;
  starts[0] = true;
  starts[size] = true;
  if (size == 0)
    return;
  // The items (runs of one script) on the stack for the usual stretch; a stretch of many
  // scripts takes room of its own.
  std::array<SCRIPT_ITEM, 129> onStack;
  std::vector<SCRIPT_ITEM> more;
  SCRIPT_ITEM* items = onStack.data();
  int count = 0;
  HRESULT result = ScriptItemize(Wide(stretch.data()), size, static_cast<int>(onStack.size() - 1),
                                 nullptr, nullptr, items, &count);
  if (result == E_OUTOFMEMORY) {
    try {
      more.resize(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
      MarkCodePoints(stretch, starts);
      return;
    }
    items = more.data();
    result = ScriptItemize(Wide(stretch.data()), size, size, nullptr, nullptr, items, &count);
  }
  if (FAILED(result)) {
    MarkCodePoints(stretch, starts);
    return;
  }
  std::array<SCRIPT_LOGATTR, kCharacterStretch> attributes;
  for (int item = 0; item < count; ++item) {
    const int from = items[item].iCharPos;
    const int to = items[item + 1].iCharPos;
    if (FAILED(ScriptBreak(Wide(stretch.data()) + from, to - from, &items[item].a,
                           attributes.data() + from))) {
      MarkCodePoints(
          stretch.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
          starts + from);
      starts[from] = true;
      continue;
    }
    for (int i = from; i < to; ++i)
      if (attributes[static_cast<std::size_t>(i)].fCharStop)
        starts[i] = true;
    starts[from] = true;
  }
}

bool IsBlank(char32_t code) {
  if (code > 0xFFFF)
    return false;
  const auto unit = static_cast<wchar_t>(code);
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE1, &unit, 1, &type) && (type & C1_SPACE);
}

StrongDirection StrongDirectionOf(char32_t code) {
  wchar_t units[2];
  int length = 1;
  if (code > 0xFFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    length = 2;
  } else {
    units[0] = static_cast<wchar_t>(code);
  }
  WORD types[2] = {};
  if (!GetStringTypeW(CT_CTYPE2, units, length, types))
    return StrongDirection::None;
  switch (types[0]) {
  case C2_LEFTTORIGHT:
    return StrongDirection::LeftToRight;
  case C2_RIGHTTOLEFT:
    return StrongDirection::RightToLeft;
  default:
    return StrongDirection::None;
  }
}

} // namespace fw::platform
