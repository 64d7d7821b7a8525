// Report and symbol files may hold any number where a size, an address or
// a clock stands. The lists and the information window still come out
// whole: sums and differences wrap instead of overflowing, and numbers far
// larger or smaller than any real one are written out in full.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ReportExtremes, ClocksAndBaudErrorsOfAnyMagnitude) {
  struct Case {
    double value;
    std::string clock, baudError;
  } cases[] = {
      {1e300, "1" + std::string(294, '0') + ".000 MHz", "1" + std::string(300, '0') + ".00"},
      {1.7976931348623157e308, "", ""},  // only checked for its shape below
      {5e-324, "0.000 kHz", "0.00"},
      {-1e300, "-1" + std::string(297, '0') + ".000 kHz", "-1" + std::string(300, '0') + ".00"},
  };
  for (const Case& c : cases) {
    const std::string clock = ClockText(c.value), err = BaudErrorText(c.value);
    if (!c.clock.empty()) EXPECT_EQ(clock, c.clock) << c.value;
    if (!c.baudError.empty()) EXPECT_EQ(err, c.baudError) << c.value;
    // Digits, at most one sign and one point: nothing from outside the number.
    for (const std::string& t : {clock.substr(0, clock.find(' ')), err}) {
      EXPECT_EQ(t.find_first_not_of("-.0123456789"), std::string::npos) << t;
      EXPECT_LE(std::count(t.begin(), t.end(), '.'), 1) << t;
    }
  }
}

}  // namespace
}  // namespace vesk
