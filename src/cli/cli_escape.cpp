/*
 * Converts between raw bytes and a printable one-line form, and writes output lines. UnescapeValue
 * reverses EscapeValue. PrintFields escapes each field before joining, so a TAB or LF inside a
 * value cannot be mistaken for a separator, while PrintLine escapes nothing.
 */
#include "cli/cli_escape.h"

namespace vesk::cli {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string EscapeValue(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(bytes.size());
  for (char ch : bytes) {
    // Without the unsigned value, bytes from 0x80 up could be negative and index outside kHex.
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\') r += "\\\\";
    else if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else if (c == '\t') r += "\\t";
    else if (c >= 0x20 && c <= 0x7E) r += ch;
    else {
      r += "\\x";
      // High half first: 0xE9 gives 14 and 9, hence \xE9.
      r += kHex[c >> 4];
      r += kHex[c & 0xF];
    }
  }
  return r;
}

// On false, `bytes` keeps what was decoded before the bad sequence.
bool UnescapeValue(std::string_view text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    // A lone "\" at the end is an error.
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': bytes += '\\'; break;
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case 'x': {
        int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        // Skips both digits; the loop steps past the last one.
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

void PrintFields(std::FILE* out, const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += EscapeValue(fields[i]);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace vesk::cli
