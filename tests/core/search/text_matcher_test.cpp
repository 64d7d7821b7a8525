// The matcher: plain and regular-expression search over bytes, case,
// whole words, line ends, empty matches and the regular-expression limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/text_matcher.h"

namespace vesk {
namespace {

// Compiles patterns into a TTextMatcher and checks the byte ranges it reports, as pairs of start
// and length. Compile has to succeed before a search; ForEach then walks a whole text and hands
// its matches to a callback, while FindFrom looks for the next match from a given offset. A search
// also returns a status, which tells a text without matches from one that was given up at a limit.
// TLineCursor is tested on its own: it turns byte offsets into line numbers and line bounds.
std::vector<TMatch> All(const TTextMatcher& m, const std::string& text, TMatchStatus* status = nullptr) {
  std::vector<TMatch> out;
  TMatchStatus st = m.ForEach(text.data(), text.size(), [&](const TMatch& x) {
    out.push_back(x);
    return true;
  });
  if (status) *status = st;
  return out;
}

struct TCase {
  const char* name;
  std::string pattern;
  uint32_t options;
  // A hex escape swallows all hex digits that follow it, so a byte before "ab" or "cd" is written
  // as a separate literal.
  std::string text;
  std::vector<TMatch> expected;
};

constexpr uint32_t CS = soCaseSensitive, WW = soWholeWords, RX = soRegExpr;

TEST(TextMatcher, FindsEveryMatchInSearchOrder) {
  // A refused whole word moves the search on by one byte: "aa" in "aaa aa" is refused at 0 and at
  // 1 and found at 4. After an empty match the search also moves on by one. "x*" on "ab\nx" thus
  // matches empty at 0, 1 and at the line end 2, takes the x at 3, and matches empty again at the
  // text's end.
  const std::vector<TCase> cases = {
      {"plain without case at line start and end", "ab", 0, "Ab x aB\r\nAB", {{0, 2}, {5, 2}, {9, 2}}},
      {"plain with case", "ab", CS, "Ab x ab\r\nAB", {{5, 2}}},
      {"overlapping occurrences: on at each match's end", "aa", 0, "aaaaa", {{0, 2}, {2, 2}}},
      {"several per line, LF and lone CR", "x", 0, "x x\nx\rx", {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},
      {"whole words: letters, digits, _ around are refused", "ab", WW, "ab _ab ab1 xab (ab)\tab",
       {{0, 2}, {16, 2}, {20, 2}}},
      {"whole words: retried one byte further", "aa", WW, "aaa aa", {{4, 2}}},
      {"whole words: bytes past ASCII are not word bytes", "ab", WW, "\xE4" "ab\xE4", {{1, 2}}},
      {"only ASCII letters fold", "\xC4x", 0, "\xE4X \xC4X", {{3, 2}}},
      {"a plain text holding a line end matches nothing", "a\nb", 0, "a\nb", {}},
      {"empty plain text matches nothing", "", 0, "abc", {}},
      {"tabs are ordinary bytes", "\tb", 0, "a\tb", {{1, 2}}},
      {"regex anchors at every line", "^ab", RX, "ab\r\nab ab\rab\nxab", {{0, 2}, {4, 2}, {10, 2}}},
      {"regex $ at every line end", "b$", RX, "ab\r\nb b\nb", {{1, 1}, {6, 1}, {8, 1}}},
      {"regex never spans a line end", "a.b", RX, "a\nb a\r\nb axb", {{9, 3}}},
      {"regex without case folds ASCII only", "[a-z]+", RX, "AB\xC4" "cd", {{0, 2}, {3, 2}}},
      {"regex with case", "ab", RX | CS, "AB ab", {{3, 2}}},
      {"regex whole words", "a+", RX | WW, "aaa baa aa", {{0, 3}, {8, 2}}},
      {"regex empty matches: each position, line end included", "x*", RX, "ab\nx", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}}},
      {"empty rest after the last line end is no line", "^", RX, "a\r\n", {{0, 0}}},
      {"empty text has no line", "^", RX, "", {}},
      {"a line that is empty is a line", "^$", RX, "a\n\nb", {{2, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new matcher per case, so no compiled pattern or error carries over.
    TTextMatcher m;
    ASSERT_TRUE(m.Compile(c.pattern, c.options));
    EXPECT_EQ(All(m, c.text), c.expected);
  }
}

TEST(TextMatcher, InvalidRegularExpressionIsReportedWithItsText) {
  TTextMatcher m;
  EXPECT_FALSE(m.Compile("a(b", RX));
  EXPECT_EQ(m.Error(), "Invalid regular expression 'a(b'");
  // The same text as plain text is fine.
  EXPECT_TRUE(m.Compile("a(b", 0));
  // A successful Compile clears the message of the failed one, and the same object can then
  // search.
  EXPECT_EQ(m.Error(), "");
  EXPECT_EQ(All(m, "xa(b"), (std::vector<TMatch>{{1, 3}}));
}

TEST(TextMatcher, UtfSwitchInsideThePatternIsRefused) {
  // A file's bytes need not be UTF-8; a pattern must not turn UTF on.
  TTextMatcher m;
  EXPECT_FALSE(m.Compile("(*UTF)a", RX));
}

TEST(TextMatcher, LongLinesAndPatternsPastTheLimits) {
  const std::string line(100000, 'a');
  // 50000 pairs make 100000 bytes, so the variant with "c" added matches over 100001.
  const std::string ab = [] {
    std::string s;
    for (int i = 0; i < 50000; ++i) s += "ab";
    return s;
  }();
  struct TLong {
    const char* name;
    std::string pattern, text;
    TMatchStatus status;
    std::vector<TMatch> expected;
  };
  // The patterns all compile; a limit shows up during the search. LimitHit must stay distinct from
  // NotFound, since the match list is empty for both.
  const std::vector<TLong> cases = {
      {"one long run", "[a-z]+", line + "\n", TMatchStatus::Found, {{0, 100000}}},
      {"alternation repeated over the whole line", "(a|b)*c", ab + "c", TMatchStatus::Found, {{0, 100001}}},
      {"alternation without its end", "(a|b)*c", ab, TMatchStatus::NotFound, {}},
      {"nested repeats past the match limit", "(a+)+$", line + "!", TMatchStatus::LimitHit, {}},
  };
  for (const TLong& c : cases) {
    SCOPED_TRACE(c.name);
    TTextMatcher m;
    ASSERT_TRUE(m.Compile(c.pattern, RX));
    TMatchStatus st;
    // All has to run before the status is compared, because it is what fills st.
    EXPECT_EQ(All(m, c.text, &st), c.expected);
    EXPECT_EQ(st, c.status);
  }
}

TEST(TextMatcher, FindFromStartsInTheMiddleOfALine) {
  struct TFrom {
    std::string pattern;
    uint32_t options;
    size_t from;
    TMatchStatus status;
    TMatch expected;
  };
  // Offsets: "ab" at 0, 3 and 7, with the CR at 5 and the LF at 6.
  const std::string text = "ab ab\r\nab";
  // Starting at 1 does not make that place a line start, so "^ab" goes on to 7. Starting at 6,
  // between CR and LF, also leads to 7. From 8 just a "b" is left, which is no match.
  const std::vector<TFrom> cases = {
      {"ab", 0, 1, TMatchStatus::Found, {3, 2}},     {"ab", RX, 1, TMatchStatus::Found, {3, 2}},
      {"^ab", RX, 1, TMatchStatus::Found, {7, 2}},   {"ab", RX, 6, TMatchStatus::Found, {7, 2}},
      {"ab", 0, 8, TMatchStatus::NotFound, {}},      {"ab", RX, 8, TMatchStatus::NotFound, {}},
      {"(?<=a)b", RX, 4, TMatchStatus::Found, {4, 1}},  // look-behind sees the line before `from`
  };
  for (const TFrom& c : cases) {
    SCOPED_TRACE(c.pattern + " from " + std::to_string(c.from));
    TTextMatcher m;
    ASSERT_TRUE(m.Compile(c.pattern, c.options));
    TMatch found;
    EXPECT_EQ(m.FindFrom(text.data(), text.size(), c.from, found), c.status);
    // The range is compared only for a hit; for the other statuses the expected one is a mere
    // placeholder.
    if (c.status == TMatchStatus::Found) {
      EXPECT_EQ(found, c.expected);
    }
  }
}

TEST(LineCursor, CountsCrLfLfAndLoneCrAsOneLineEndEach) {
  const std::string text = "a\r\nb\nc\rd\r\r\ne";
  // position -> line, line start, line end
  struct TAt {
    size_t pos;
    int line;
    size_t start, end;
  };
  const std::vector<TAt> cases = {{0, 0, 0, 1}, {3, 1, 3, 4},  {5, 2, 5, 6},
                                  {7, 3, 7, 8}, {9, 4, 9, 9},  {11, 5, 11, 12}};
  // One cursor serves all cases, and the positions rise, so the line count builds up from one move
  // to the next.
  TLineCursor cur(text.data(), text.size());
  for (const TAt& c : cases) {
    SCOPED_TRACE(c.pos);
    cur.MoveTo(c.pos);
    EXPECT_EQ(cur.Line(), c.line);
    EXPECT_EQ(cur.LineStart(), c.start);
    EXPECT_EQ(cur.LineEnd(), c.end);
  }
}

}  // namespace
}  // namespace vesk
