// Text conversion at the Qt boundary: Windows-1252 bytes to QString and back.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace fw {

QString FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);

} // namespace fw
