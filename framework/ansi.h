// Converts between the framework's Windows-1252 text and the UTF-16 text of window systems.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// The byte that stands for a character Windows-1252 cannot hold.
inline constexpr char kUnmappableAnsi = '?';

// Writes one UTF-16 unit per byte of ansi into out, which must have room for ansi.size() units.
void AnsiToUtf16(std::string_view ansi, char16_t* out);

std::u16string AnsiToUtf16(std::string_view ansi);

// One byte per character; a character outside Windows-1252, a surrogate pair included, becomes
// kUnmappableAnsi, so that positions in the text stay the same.
std::string Utf16ToAnsi(std::u16string_view text);

} // namespace fw
