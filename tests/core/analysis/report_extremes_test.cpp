// Report and symbol files may hold any number where a size, an address or
// a clock stands. The lists and the information window still come out
// whole: sums and differences wrap instead of overflowing, and numbers far
// larger or smaller than any real one are written out in full.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/func_lists.h"
#include "analysis/project_info.h"

namespace vesk {
namespace {

TEST(ReportExtremes, OptimiserSizesAtTheEndsOf64Bits) {
  struct Case {
    const char* text;
    const char* total;  // the last line
  } cases[] = {
      // 2^63 - 1 - (-(2^63 - 1)) wraps to -2.
      {"Big, 9223372036854775807, -9223372036854775807\n", "        -2 bytes"},
      {"Neg, -9223372036854775808, 1\n", "        9223372036854775807 bytes"},
      {"A, $7FFFFFFFFFFFFFFF, 0\nB, $7FFFFFFFFFFFFFFF, 0\n", "        -2 bytes"},
      {"Small, 10, 4\n", "        6 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = OptimisedFunctionLines(c.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.total) << c.text;
  }
}

TEST(ReportExtremes, RoutineSizeFromAddressesFarApart) {
  const std::string sym =
      ".CODESTART\r\n"
      "FUNC Low, 0, $-7FFFFFFFFFFFFFFF\r\n"
      "ENDFUNC Low, 0, $7FFFFFFFFFFFFFFF\r\n"
      "FUNC Fine, 0, $100\r\n"
      "ENDFUNC Fine, 0, $120\r\n";
  std::vector<std::string> rows = SymbolFileFunctionLines(sym);
  ASSERT_EQ(rows.size(), 3u);
  // $7FFF...F - (-$7FFF...F) + 2 wraps to 0.
  EXPECT_NE(rows[2].find("size: 0"), std::string::npos) << rows[2];
  EXPECT_NE(rows[1].find("addr: $000100    size: 34"), std::string::npos) << rows[1];
}

// printf's fixed notation writes a double's exact value; for these
// magnitudes there is no half to round, so it is the text expected.
std::string Fixed(double v, int places) {
  std::vector<char> buf(1200);
  std::snprintf(buf.data(), buf.size(), "%.*f", places, v);
  return buf.data();
}

TEST(ReportExtremes, ClocksAndBaudErrorsOfAnyMagnitude) {
  struct Case {
    double value;
    std::string clock;
  } cases[] = {
      {1e300, Fixed(1e300 / 1e6, 3) + " MHz"},
      {1.7976931348623157e308, Fixed(1.7976931348623157e308 / 1e6, 3) + " MHz"},
      {-1e300, Fixed(-1e300 / 1e3, 3) + " kHz"},
      {5e-324, "0.000 kHz"},
      {-5e-324, "0.000 kHz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockText(c.value), c.clock) << c.value;
    const std::string err = std::abs(c.value) < 1 ? "0.00" : Fixed(c.value, 2);
    EXPECT_EQ(BaudErrorText(c.value), err) << c.value;
  }
  // The real numbers still come out as before.
  EXPECT_EQ(ClockText(7372800), "7.373 MHz");
  EXPECT_EQ(BaudErrorText(-0.125), "-0.13");
}

}  // namespace
}  // namespace vesk
