// Windows-1252 in both directions: bytes 0x80-0x9F are the typographic characters, the rest
// of the upper half is Latin-1.
#include "ansi.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fw {

namespace {

// 0x80-0x9F. The five bytes the code page leaves undefined map to the same control points,
// which keeps every byte round-trippable.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ToUnit(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return (value >= 0x80 && value < 0xA0) ? kHigh[value - 0x80] : static_cast<char16_t>(value);
}

char ToByte(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
    return static_cast<char>(unit);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == unit)
      return static_cast<char>(0x80 + i);
  return kUnmappableAnsi;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The first of foreign (in ascending index) at or after offset.
std::span<const ForeignCharacter>::iterator FirstFrom(std::span<const ForeignCharacter> foreign,
                                                      std::size_t offset) {
  return std::lower_bound(
      foreign.begin(), foreign.end(), offset,
      [](const ForeignCharacter& character, std::size_t at) { return character.index < at; });
}

} // namespace

void AnsiToUtf16(std::string_view ansi, char16_t* out) {
  for (const char byte : ansi)
    *out++ = ToUnit(byte);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string text(ansi.size(), u'\0');
  AnsiToUtf16(ansi, text.data());
  return text;
}

std::u16string AnsiToUtf16(std::string_view ansi, std::span<const ForeignCharacter> foreign) {
  std::u16string text(Utf16Size(ansi, 0, foreign), u'\0');
  WriteUtf16(ansi, 0, foreign, false, text.data());
  return text;
}

std::size_t Utf16Size(std::string_view ansi, std::size_t offset,
                      std::span<const ForeignCharacter> foreign, bool crlf) {
  std::size_t size = ansi.size();
  if (crlf)
    size += static_cast<std::size_t>(std::count(ansi.begin(), ansi.end(), '\n'));
  for (auto next = FirstFrom(foreign, offset);
       next != foreign.end() && next->index - offset < ansi.size(); ++next)
    if (next->codePoint > 0xFFFF)
      ++size; // a surrogate pair for its one byte
  return size;
}

char16_t* WriteUtf16(std::string_view ansi, std::size_t offset,
                     std::span<const ForeignCharacter> foreign, bool crlf, char16_t* out) {
  std::size_t from = 0;
  const auto plain = [&](std::size_t to) {
    // A run without foreign characters, a line at a time.
    while (from < to) {
      const void* feed = crlf ? std::memchr(ansi.data() + from, '\n', to - from) : nullptr;
      const std::size_t end =
          feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - ansi.data()) : to;
      AnsiToUtf16(ansi.substr(from, end - from), out);
      out += end - from;
      from = end;
      if (feed) {
        *out++ = u'\r';
        *out++ = u'\n';
        ++from;
      }
    }
  };
  for (auto next = FirstFrom(foreign, offset);
       next != foreign.end() && next->index - offset < ansi.size(); ++next) {
    plain(next->index - offset);
    if (next->codePoint > 0xFFFF) {
      const char32_t above = next->codePoint - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (above >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(next->codePoint);
    }
    ++from;
  }
  plain(ansi.size());
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text, std::vector<ForeignCharacter>* foreign) {
  // Written through a pointer and cut to length at the end: an order of millions of mice is
  // converted on every command.
  std::string ansi(text.size(), '\0');
  char* out = ansi.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain ASCII eight units at a time, in a form that compilers turn into vector code.
    while (text.size() - i >= 8) {
      char16_t any = 0;
      for (std::size_t j = 0; j < 8; ++j)
        any = static_cast<char16_t>(any | text[i + j]);
      if (any >= 0x80)
        break;
      for (std::size_t j = 0; j < 8; ++j)
        out[j] = static_cast<char>(text[i + j]);
      out += 8;
      i += 8;
    }
    if (i == text.size())
      break;
    const char16_t unit = text[i];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
    } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // A character beyond the first plane is one character, however many units it takes.
      if (foreign)
        foreign->push_back({static_cast<std::size_t>(out - ansi.data()),
                            0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00)});
      *out++ = kUnmappableAnsi;
      ++i;
    } else {
      const char byte = ToByte(unit);
      if (byte == kUnmappableAnsi && foreign)
        foreign->push_back({static_cast<std::size_t>(out - ansi.data()), unit});
      *out++ = byte;
    }
  }
  ansi.resize(static_cast<std::size_t>(out - ansi.data()));
  return ansi;
}

} // namespace fw
