#pragma once
// How the bytes of a text file are edited: a file whose bytes are valid
// UTF-8 is edited as UTF-8, any other as 8-bit text (Latin-1 /
// Windows-1252, as the dialect's sources are). The bytes themselves are
// never re-encoded on load or save.
#include <string_view>

namespace vesk {

// True when every byte sequence is well-formed UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF). Plain ASCII and empty text are.
bool IsValidUtf8(std::string_view bytes);

}  // namespace vesk
