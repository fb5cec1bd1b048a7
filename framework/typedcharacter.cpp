// Names for the characters beyond Windows-1252, found by their code point alone: the framework
// has no character database, so the ranges below are those of the marks and invisible
// characters that text from editors, web pages and input methods brings along.
#include "typedcharacter.h"

#include "texts.h"

#include <algorithm>
#include <iterator>

namespace fw {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

template <std::size_t N>
bool InRanges(char32_t c, const Range (&ranges)[N]) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Spaces of other widths than the blank and the no-break space, which Windows-1252 holds.
constexpr Range kSpaces[] = {
    {0x1680, 0x1680}, {0x2000, 0x200A}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};

constexpr Range kLineBreaks[] = {{0x2028, 0x2029}};

// Characters that take no room: joiners, word joiner, invisible operators, fillers, tags and
// the interlinear annotation marks.
constexpr Range kInvisible[] = {
    {0x034F, 0x034F},   {0x115F, 0x1160},   {0x17B4, 0x17B5},  {0x180B, 0x180F}, {0x200B, 0x200D},
    {0x2060, 0x2064},   {0x206A, 0x206F},   {0x3164, 0x3164},  {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE007F}};

// Marks that change the direction of the text around them.
constexpr Range kDirection[] = {
    {0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}};

// Marks drawn on the character before them, in the scripts' blocks of combining marks and
// the variation selectors.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},  {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7},  {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4},  {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x0900, 0x0903},  {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0E31, 0x0E31},  {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF},  {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF}};

// Code points that are no characters to show: surrogates on their own, private use and the
// noncharacters at the end of each plane.
bool IsNoCharacter(char32_t c) {
  return (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) ||
         (c >= 0xF0000 && c <= 0x10FFFD) || (c >= 0xFDD0 && c <= 0xFDEF) ||
         (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF;
}

// The words for a character that shows as nothing, without its code point.
std::string_view WordsFor(char32_t c) {
  if (c >= 0x80 && c <= 0x9F)
    return kControlCharacterWord;
  if (c == 0xFEFF)
    return kByteOrderMarkWord;
  if (InRanges(c, kSpaces))
    return kSpaceWord;
  if (InRanges(c, kLineBreaks))
    return kLineBreakWord;
  if (InRanges(c, kDirection))
    return kDirectionMarkWord;
  if (InRanges(c, kCombining))
    return kCombiningMarkWord;
  if (InRanges(c, kInvisible))
    return kInvisibleCharacterWord;
  if (IsNoCharacter(c))
    return kCharacterWord;
  return {};
}

} // namespace

CString NameOfForeignCharacter(char32_t codePoint) {
  const std::string_view words = WordsFor(codePoint);
  if (words.empty()) {
    const char quoted[] = {'\x84', kUnmappableAnsi, '\x93'};
    return CString(std::string(quoted, sizeof quoted), {{1, codePoint}});
  }
  // U+ and at least four hexadecimal digits, as character tables write it.
  constexpr char kHex[] = "0123456789ABCDEF";
  char digits[8];
  std::size_t count = 0;
  for (char32_t rest = codePoint; rest != 0 || count < 4; rest >>= 4)
    digits[sizeof digits - ++count] = kHex[rest & 0xF];
  std::string name = "(";
  name.append(words);
  name.append(" U+");
  name.append(digits + sizeof digits - count, count);
  name.push_back(')');
  return CString(std::move(name));
}

CString NamingTypedCharacter(std::string message, std::size_t offset, std::size_t length,
                             const CString& typed, std::size_t index) {
  const auto& foreign = typed.Foreign();
  const auto found = std::lower_bound(
      foreign.begin(), foreign.end(), index,
      [](const ForeignCharacter& c, std::size_t wanted) { return c.index < wanted; });
  if (found == foreign.end() || found->index != index || offset > message.size())
    return CString(std::move(message));
  const CString name = NameOfForeignCharacter(found->codePoint);
  std::vector<ForeignCharacter> shown;
  for (const ForeignCharacter& c : name.Foreign())
    shown.push_back({offset + c.index, c.codePoint});
  message.replace(offset, length, name.str());
  return CString(std::move(message), std::move(shown));
}

} // namespace fw
