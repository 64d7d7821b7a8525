#pragma once
// The one-line form of values on the command line: bytes 0x20-0x7E other
// than "\" stand as they are; "\\", "\r", "\n", "\t" and "\xHH" (two hex
// digits) stand for the rest. Output uses capital digits; input takes
// either case.
#include <optional>
#include <string>
#include <string_view>

namespace vesk::cli {

std::string EscapeValue(std::string_view bytes);
// nullopt for a "\" that starts none of the sequences above.
std::optional<std::string> UnescapeValue(std::string_view text);

}  // namespace vesk::cli
