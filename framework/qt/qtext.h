// Text conversion at the Qt boundary: Windows-1252 bytes to QString and back.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace fw {

QString FromAnsi(std::string_view ansi);
// The text in UTF-8, sized before it is written, so that a lack of memory is one bad_alloc here.
QByteArray Utf8FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);

} // namespace fw
