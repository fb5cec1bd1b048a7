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

// How many UTF-16 units WriteUtf16 writes for the same arguments.
std::size_t Utf16Size(std::string_view ansi, std::size_t offset,
                      std::span<const ForeignCharacter> foreign, bool crlf = false);

// Writes ansi, the stretch of a text that starts at byte offset, as UTF-16 into out, which has
// room for Utf16Size() units: each foreign character of the whole text (in ascending index)
// whose index falls in the stretch in its byte's place and, with crlf, each line feed as CR LF.
// Returns the end of what it wrote.
char16_t* WriteUtf16(std::string_view ansi, std::size_t offset,
                     std::span<const ForeignCharacter> foreign, bool crlf, char16_t* out);

// One byte per character; a character outside Windows-1252, a surrogate pair included, becomes
// kUnmappableAnsi, so that positions in the text stay the same. When foreign is given, each such
// character is appended to it in the order of the text.
std::string Utf16ToAnsi(std::u16string_view text, std::vector<ForeignCharacter>* foreign = nullptr);

} // namespace fw
