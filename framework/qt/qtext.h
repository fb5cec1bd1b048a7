// Text conversion at the Qt boundary: Windows-1252 bytes to QString and back.
#pragma once

#include "../ansi.h"
#include "../cstring.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <string>
#include <string_view>

namespace fw {

QString FromAnsi(std::string_view ansi);
// With the foreign characters that stand in the text put back in their places.
QString FromAnsi(std::string_view ansi, std::span<const ForeignCharacter> foreign);
// The text in UTF-8, sized before it is written, so that a lack of memory is one bad_alloc here.
QByteArray Utf8FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);
// The text with the characters Windows-1252 lacks kept beside it.
CString ToCString(const QString& text);

} // namespace fw
