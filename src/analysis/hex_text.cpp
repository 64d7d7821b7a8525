/*
 * Takes digits from the low end and puts each in front; zero still gives one digit, and 255 with
 * width 4 gives "00FF".
 */
#include "analysis/hex_text.h"

namespace vesk {

std::string HexDigits(int64_t v, int digits) {
  static const char* d = "0123456789ABCDEF";
  uint64_t u = static_cast<uint64_t>(v);
  std::string s;
  do {
    s.insert(s.begin(), d[u & 15]);
    u >>= 4;
  } while (u);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return s;
}

std::string DollarHex(int64_t v, int digits) { return "$" + HexDigits(v, digits); }

}  // namespace vesk
