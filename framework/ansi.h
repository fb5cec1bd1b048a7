// Converts between the framework's Windows-1252 text and the UTF-16 text of window systems.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A character that Windows-1252 lacks, kept beside the text that holds kUnmappableAnsi in its
// place: the index of that byte and the character's code point (a lone surrogate's unit for a
// unit that is no character).
struct ForeignCharacter {
  std::size_t index = 0;
  char32_t codePoint = 0;

  friend bool operator==(const ForeignCharacter&, const ForeignCharacter&) = default;
};

// The byte that stands for a character Windows-1252 cannot hold.
inline constexpr char kUnmappableAnsi = '?';

// Writes one UTF-16 unit per byte of ansi into out, which must have room for ansi.size() units.
void AnsiToUtf16(std::string_view ansi, char16_t* out);

std::u16string AnsiToUtf16(std::string_view ansi);

// As above, with each foreign character (in ascending index) in place of its byte.
std::u16string AnsiToUtf16(std::string_view ansi, std::span<const ForeignCharacter> foreign);

// One byte per character; a character outside Windows-1252, a surrogate pair included, becomes
// kUnmappableAnsi, so that positions in the text stay the same. When foreign is given, each such
// character is appended to it in the order of the text.
std::string Utf16ToAnsi(std::u16string_view text, std::vector<ForeignCharacter>* foreign = nullptr);

} // namespace fw
