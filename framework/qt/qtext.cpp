// Windows-1252 has one UTF-16 unit per byte, so the QString is sized once and filled in place.
#include "qtext.h"

#include "../ansi.h"

namespace fw {

QString FromAnsi(std::string_view ansi) {
  QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
  AnsiToUtf16(ansi, reinterpret_cast<char16_t*>(text.data()));
  return text;
}

std::string ToAnsi(const QString& text) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())));
}

} // namespace fw
