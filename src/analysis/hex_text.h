#pragma once
// Numbers as the symbol texts show them in hexadecimal.
#include <cstdint>
#include <string>

namespace vesk {

// Upper-case hexadecimal digits of the 64 bits of v (a negative value shows
// its two's complement), padded with zeros to at least `digits`.
std::string HexDigits(int64_t v, int digits);
// "$" and HexDigits.
std::string DollarHex(int64_t v, int digits);

}  // namespace vesk
