// SymValueText: the text of a constant's value by its type and format.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/hex_text.h"
#include "analysis/sym_reader.h"

namespace vesk {

namespace {

std::string Dec(int64_t v) { return std::to_string(v); }

// Fixed point 32.32: sign, the high part, "." and the low part as a
// fraction rounded to ten decimals, cut to nine, trailing zeros dropped.
std::string Fix64Text(int64_t v) {
  const bool negative = v < 0;
  // Negating as unsigned also works for the lowest int64_t, whose magnitude has no signed form.
  const uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const uint64_t high = m >> 32, low = m & 0xFFFFFFFFu;
  // The product can pass 64 bits, hence the 128-bit type. Adding half of 2^32 before the shift
  // rounds to nearest: a low part of 0x80000000 gives 5000000000, shown as ".5". The largest low
  // part gives 9999999998, so rounding never carries into the high part.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(low) * 10000000000ull;
  const uint64_t tenths = static_cast<uint64_t>((scaled + (static_cast<unsigned __int128>(1) << 31)) >> 32);
  char frac[16];
  std::snprintf(frac, sizeof frac, "%010llu", static_cast<unsigned long long>(tenths));
  std::string f(frac, 9);
  while (f.size() > 1 && f.back() == '0') f.pop_back();
  return (negative ? "-" : "") + std::to_string(high) + "." + f;
}

// A single-precision number with 8 significant digits: fixed for decimal
// exponents -5 to 7, else mantissa "E" exponent.
std::string FloatText(uint32_t bits) {
  const float f = std::bit_cast<float>(bits);
  if (std::isnan(f)) return "NAN";
  if (std::isinf(f)) return f < 0 ? "-INF" : "INF";
  if (f == 0) return "0";
  char buf[32];
  // One digit before the point and seven after make the 8 significant digits; the exponent is read
  // back from the text, so it already reflects any rounding up.
  std::snprintf(buf, sizeof buf, "%.7e", static_cast<double>(f));
  std::string s = buf;
  const size_t e = s.find('e');
  const int exp = std::atoi(s.c_str() + e + 1);
  const bool negative = s[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  // Zeros are dropped only back to the point, so "100.00000" becomes "100" and not "1".
  auto trim = [](std::string t) {
    if (t.find('.') == std::string::npos) return t;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  };
  std::string out;
  // The digits are placed around the point by exponent: 1.5 has digits 15000000 and exponent 0,
  // giving "1.5"; 0.0123 has exponent -2, so one zero goes between "0." and the digits. Exponent 7
  // uses up all eight digits before the point, so a higher limit here would cut past their end.
  if (exp >= -5 && exp <= 7) {
    if (exp >= 0) out = digits.substr(0, static_cast<size_t>(exp) + 1) + "." + digits.substr(static_cast<size_t>(exp) + 1);
    else out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    out = trim(out);
  } else {
    out = trim(digits.substr(0, 1) + "." + digits.substr(1)) + "E" + std::to_string(exp);
  }
  return (negative ? "-" : "") + out;
}

std::string SetText(const tSymbDef& s, int bits) {
  std::string t = "[";
  bool first = true;
  for (int b = 0; b < bits; ++b) {
    if (!((static_cast<uint64_t>(s.Value) >> b) & 1u)) continue;
    // Slots count from 1, so bit 0 takes slot 1. Bits 0 and 2 named A and C give "[A, C]"; without
    // a name list the result is "[]".
    const std::string& name = s.Names ? s.Names->Slot(b + 1) : std::string();
    if (name.empty()) continue;  // bits without a name are left out
    if (!first) t += ", ";
    t += name;
    first = false;
  }
  return t + "]";
}

}  // namespace

std::string SymValueText(const tSymbDef& s) {
  const int64_t v = s.Value;
  const bool dec = s.Format == fmDec;
  switch (s.TypeCode) {
    case tcByte:
    case tcSema:
    case tcSysTimer8:
      return dec ? Dec(v) : DollarHex(v, 2);
    case tcChar:
      if (dec) return "#" + Dec(v);
      // Codes outside 32 to 127 are written as a number, such as "#13"; with a format other than
      // fmDec, fmChr or fmHex the raw character is returned, whatever its code.
      if (s.Format == fmChr) return (v >= 32 && v <= 127) ? std::string(1, static_cast<char>(v)) : "#" + Dec(v);
      if (s.Format == fmHex) return DollarHex(v, 2);
      return std::string(1, static_cast<char>(v));
    case tcBoolean:
    case tcDevLock:
    case tcBit8:
    case tcBit16:
      return v == 0 ? "false" : "true";
    case tcInteger:
      // The value is held as unsigned 16 bits and wrapped for decimal: 65535 shows as -1, while
      // 32767 stays as it is.
      return dec ? Dec(v >= 32768 ? v - 65536 : v) : DollarHex(v, 4);
    case tcWord:
    case tcFile:
    case tcSysTimer:
      return dec ? Dec(v) : DollarHex(v, 4);
    case tcPointer:
    case tcPtrTarget:
      // A pointer to a routine shows the routine it holds.
      if (!s.RefName.empty()) return s.RefName;
      return v == 0 ? "NIL" : DollarHex(v, 4);
    case tcLongInt:
      return dec ? Dec(v) : DollarHex(v, 8);
    case tcInt64:
      return dec ? Dec(v) : DollarHex(v, 16);
    case tcLongWord:
    case tcSysTimer32:
      // Cutting to 32 bits first makes a stored -1 print as 4294967295.
      return dec ? std::to_string(static_cast<uint32_t>(static_cast<uint64_t>(v))) : DollarHex(v, 8);
    case tcFloat:
      // Value carries the bit pattern of the float, not its number, so it must not be converted
      // arithmetically.
      return s.Format == fmHex ? DollarHex(v, 8) : FloatText(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    case tcFix64:
      return dec ? Fix64Text(v) : DollarHex(v, 16);
    case tcBitSet8:
    case tcBitSet16:
      if (s.Format == fmHex) return DollarHex(v, s.TypeCode == tcBitSet8 ? 2 : 4);
      return SetText(s, s.TypeCode == tcBitSet8 ? 8 : 16);
    case tcEnum: {
      if (!s.Names) return "";
      // Only the low byte selects the name, and value 0 takes slot 1. A value without a name shows
      // "[...]", but a symbol without any name list shows nothing.
      const std::string& name = s.Names->Slot(static_cast<int>(static_cast<uint64_t>(v) & 0xFF) + 1);
      return name.empty() ? "[...]" : name;
    }
    case tcPipe:
      return Dec(v);
    case tcInt8:
      // Wraps like tcInteger but at 8 bits: 200 shows as -56.
      return dec ? Dec(v >= 128 ? v - 256 : v) : DollarHex(v, 4);
    case tcString:
      return "";
    default:
      return "...";
  }
}

}  // namespace vesk
