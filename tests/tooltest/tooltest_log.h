#pragma once
// The escapes of the stand-in tool's log and plan: "\\", "\n" and "\r"
// stand for a backslash, LF and CR; any other escaped character for itself.
// Shared by the tool and the tests that read its log.
#include <string>

namespace vesk::tooltest {

inline std::string EscapeLog(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\') r += "\\\\";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else r += c;
  }
  return r;
}

inline std::string UnescapeLog(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      r += s[i];
    }
  }
  return r;
}

}  // namespace vesk::tooltest
