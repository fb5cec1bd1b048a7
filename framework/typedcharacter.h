// How a message names a character that the user typed and Windows-1252 lacks.
#pragma once

#include "cstring.h"

#include <cstddef>
#include <string>

namespace fw {

// A character as a message names it: one that shows as itself in German quotation marks, one
// that shows as nothing or only on the character before it (a space, a zero-width or format
// character, a combining mark, a control or direction mark) in words with its code point.
CString NameOfForeignCharacter(char32_t codePoint);

// message with its bytes [offset, offset + length), which name the character at index of typed,
// replaced by the name of what the user typed there, where that is a character Windows-1252
// lacks; message as it is for any other character.
CString NamingTypedCharacter(std::string message, std::size_t offset, std::size_t length,
                             const CString& typed, std::size_t index);

} // namespace fw
