// Windows-1252 has one UTF-16 unit per byte, so the QString is sized once and filled in place.
#include "qtext.h"

#include "../ansi.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The UTF-8 of the bytes 0x80 to 0xFF: one to three bytes each, with their count in front.
using Utf8Of = std::array<std::array<char, 4>, 128>;

// The table is built on the first call, once even if threads race for it, and later calls return
// the same one.
const Utf8Of& HighBytes() {
  static const Utf8Of table = [] {
    Utf8Of made{};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const char ansi = static_cast<char>(byte);
      char16_t unit = 0;
      AnsiToUtf16(std::string_view(&ansi, 1), &unit);
      std::array<char, 4>& out = made[static_cast<std::size_t>(byte - 0x80)];
      // Byte 0xE4 becomes U+00E4 and is kept as {2, C3, A4}; byte 0x80 becomes U+20AC, which is
      // past 0x7FF, and is kept as {3, E2, 82, AC}.
      if (unit < 0x800) {
        out = {2, static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
      } else {
        out = {3, static_cast<char>(0xE0 | (unit >> 12)),
               static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
               static_cast<char>(0x80 | (unit & 0x3F))};
      }
    }
    return made;
  }();
  return table;
}

// Whether none of eight bytes has its high bit set, so that they are their own UTF-8.
bool AllAscii(const char* bytes) {
  std::uint64_t word;
  // Copied rather than read through a cast, since bytes may have any alignment. The caller must
  // have eight bytes left.
  std::memcpy(&word, bytes, 8);
  return (word & 0x8080808080808080u) == 0;
}

} // namespace

QString FromAnsi(std::string_view ansi) {
  QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
  AnsiToUtf16(ansi, reinterpret_cast<char16_t*>(text.data()));
  return text;
}

QString FromAnsi(std::string_view ansi, std::span<const ForeignCharacter> foreign) {
  if (foreign.empty())
    return FromAnsi(ansi);
  const std::u16string text = AnsiToUtf16(ansi, foreign);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Utf8FromAnsi(std::string_view ansi) {
  const Utf8Of& high = HighBytes();
  std::size_t size = ansi.size();
  // Each byte is already counted once, so a high byte adds its UTF-8 length less one: "a" and 0xE4
  // give 2 + (2 - 1) = 3.
  for (const char c : ansi)
    if (static_cast<unsigned char>(c) >= 0x80)
      size += static_cast<std::size_t>(high[static_cast<unsigned char>(c) - 0x80u][0] - 1);
  QByteArray utf8(static_cast<qsizetype>(size), Qt::Uninitialized);
  char* out = utf8.data();
  std::size_t i = 0;
  while (i < ansi.size()) {
    // The bound comes first, so that AllAscii never reads past the end. A block with a high byte
    // in it advances by one byte only and is tested again from there; the last seven or fewer go
    // singly.
    if (i + 8 <= ansi.size() && AllAscii(ansi.data() + i)) {
      std::memcpy(out, ansi.data() + i, 8);
      out += 8;
      i += 8;
      continue;
    }
    const auto byte = static_cast<unsigned char>(ansi[i++]);
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
    } else {
      const std::array<char, 4>& bytes = high[byte - 0x80u];
      // The count in front is skipped. Both passes take lengths from the same table, so the
      // writing ends exactly at size.
      std::memcpy(out, bytes.data() + 1, static_cast<std::size_t>(bytes[0]));
      out += bytes[0];
    }
  }
  return utf8;
}

std::string ToAnsi(const QString& text) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

CString ToCString(const QString& text) {
  std::vector<ForeignCharacter> foreign;
  // Converted in a statement of its own, because foreign must be filled before it is moved into
  // the CString, and the order in which arguments are evaluated is not fixed.
  std::string ansi =
      Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                      static_cast<std::size_t>(text.size())),
                  &foreign);
  return CString(std::move(ansi), std::move(foreign));
}

} // namespace fw
