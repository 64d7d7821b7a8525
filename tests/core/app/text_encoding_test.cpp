/*
 * Checks IsValidUtf8 against a table of byte strings, each with its expected verdict and a label
 * that is printed when the two differ.
 */
#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace vesk {
namespace {

TEST(TextEncoding, OnlyWellFormedUtf8CountsAsUtf8) {
  struct Case {
    const char* name;
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, "\x9f" "e" would read as one escape 9fe instead of the byte 9f and the letter e.
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"empty", "", true},
      {"ascii source", "program P;\r\nbegin\r\nend.\r\n", true},
      {"German", "Gr\xc3\xbc\xc3\x9f" "e \xc3\xbc" "ber", true},
      {"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82", true},
      {"CJK", "\xe9\xa1\xb9\xe7\x9b\xae", true},
      {"four bytes", "\xf0\x9f\x98\x80", true},
      {"highest code point", "\xf4\x8f\xbf\xbf", true},
      {"Latin-1 umlauts", "x := '\xe4\xf6\xfc\xdf';", false},
      {"Windows-1252 euro", "\x80", false},
      {"lone continuation", "a\xbf" "b", false},
      {"cut at the end", "ab\xc3", false},
      {"cut three-byte", "\xe9\xa1", false},
      {"overlong slash", "\xc0\xaf", false},
      {"overlong three-byte", "\xe0\x80\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false},
      {"no lead byte F5", "\xf5\x80\x80\x80", false},
      {"ASCII inside a sequence", "\xc3" "A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.name;
}

}  // namespace
}  // namespace vesk
