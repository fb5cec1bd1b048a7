// The framework's own words for the user, Windows-1252, all in one place.
#pragma once

#include <string>
#include <string_view>

namespace fw {

inline constexpr std::string_view kOutOfMemoryText = "Nicht gen\xFCgend Speicher.";
inline constexpr std::string_view kUnknownErrorText = "Ein unbekannter Fehler ist aufgetreten.";
inline constexpr std::string_view kCannotCreateDialogText =
    "Das Dialogfeld konnte nicht erstellt werden.";
inline constexpr std::string_view kHelpCannotStartText =
    "Die Hilfe konnte nicht aufgerufen werden.";

// Said on the terminal when no window system can be reached, before the program ends.
inline constexpr std::string_view kNoWindowSystemText =
    "Das Programm kann kein Fenster \xF6"
    "ffnen: Es ist weder ein Wayland-Compositor noch ein X-Server erreichbar, oder das "
    "Qt-Plugin f\xFCr das Fenstersystem fehlt (f\xFCr Wayland im Paket qt6-wayland).";

// The words that name a character which shows as nothing, each followed by its code point.
inline constexpr std::string_view kCharacterWord = "Zeichen";
inline constexpr std::string_view kSpaceWord = "Leerzeichen";
inline constexpr std::string_view kLineBreakWord = "Zeilenumbruch";
inline constexpr std::string_view kInvisibleCharacterWord = "unsichtbares Zeichen";
inline constexpr std::string_view kCombiningMarkWord = "kombinierendes Zeichen";
inline constexpr std::string_view kDirectionMarkWord = "Schreibrichtungszeichen";
inline constexpr std::string_view kByteOrderMarkWord = "Bytereihenfolge-Marke";
inline constexpr std::string_view kControlCharacterWord = "Steuerzeichen";

// Names the help file that is not there, in German quotation marks.
inline std::string MissingHelpFileText(std::string_view helpFile) {
  return "Die Hilfedatei \x84" + std::string(helpFile) + "\x93 wurde nicht gefunden.";
}

} // namespace fw
