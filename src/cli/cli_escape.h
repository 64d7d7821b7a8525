#pragma once
// One-line forms of values in vesk32-cli output: printable ASCII stays as
// it is except "\", which is doubled; CR, LF and TAB become \r, \n, \t and
// any other byte \x with two capital hex digits. Text arguments use the
// same form.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::cli {

std::string EscapeValue(std::string_view bytes);
// False for a "\" sequence other than \\, \r, \n, \t and \xHH (any case).
bool UnescapeValue(std::string_view text, std::string& bytes);
// Escaped fields joined by TAB, with LF, to `out`.
void PrintFields(std::FILE* out, const std::vector<std::string>& fields);
// The bytes of `text` as they are, and LF, to standard output.
void PrintLine(const std::string& text);

}  // namespace vesk::cli
