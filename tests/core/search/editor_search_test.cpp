// Find round the end and Replace All on an editor's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/editor_search.h"

namespace vesk {
namespace {

// The text is 11 bytes long, with "ab" at 0, 5 and 9 and the line break at 7 and 8. The current
// match is what the editor has selected; length 0 is a bare caret.
TEST(FindRound, GoesOnFromTheCaretAndRoundTheEnd) {
  // positions:          0    5    10   15
  const std::string text = "ab x ab\r\nab";
  struct TCase {
    const char* name;
    std::string pattern;
    uint32_t options;
    size_t from;
    bool forward;
    TMatch current;
    TMatchStatus status;
    TMatch found;
  };
  // For "a.$" the line end lies before the CR, so the match is {5, 2}. "^" would match emptily at
  // 0 again and again, so the search moves on to the next line start at 9. The only "x" is passed
  // over at first but accepted once the search has come all the way round.
  const std::vector<TCase> cases = {
      {"forward from the caret", "ab", 0, 1, true, {1, 0}, TMatchStatus::Found, {5, 2}},
      {"forward round the end", "ab", 0, 10, true, {10, 0}, TMatchStatus::Found, {0, 2}},
      {"backwards: last one starting before", "ab", 0, 9, false, {9, 0}, TMatchStatus::Found, {5, 2}},
      {"backwards round the start", "ab", 0, 0, false, {0, 0}, TMatchStatus::Found, {9, 2}},
      {"the selected match is passed over", "ab", 0, 5, true, {5, 2}, TMatchStatus::Found, {9, 2}},
      {"regex through the core", "a.$", soRegExpr, 0, true, {0, 0}, TMatchStatus::Found, {5, 2}},
      {"an empty match at the caret moves on", "^", soRegExpr, 0, true, {0, 0}, TMatchStatus::Found, {9, 0}},
      {"the only match is found again", "x", 0, 4, true, {3, 1}, TMatchStatus::Found, {3, 1}},
      {"nothing", "zz", 0, 0, true, {0, 0}, TMatchStatus::NotFound, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTextMatcher m;
    ASSERT_TRUE(m.Compile(c.pattern, c.options));
    TMatch found;
    EXPECT_EQ(FindRound(m, text, c.from, c.forward, c.current, found), c.status);
    // The match is compared only on success; otherwise just the status counts.
    if (c.status == TMatchStatus::Found) {
      EXPECT_EQ(found, c.found);
    }
  }
}

// Replace All on a string, answering every question with yes; returns the
// text and the order in which the occurrences were visited (in the
// original text's positions).
std::string ReplaceAllIn(std::string text, const std::string& pattern, uint32_t options, size_t caret,
                         const std::string& with, std::vector<size_t>* visited = nullptr) {
  TTextMatcher m;
  EXPECT_TRUE(m.Compile(pattern, options));
  TReplaceAll r;
  // The occurrences are planned once, on the unchanged text, and the plan must not run into the
  // matcher's limit.
  EXPECT_EQ(r.Plan(m, text, caret) == TMatchStatus::LimitHit, false);
  TMatch at;
  const std::string original = text;
  while (r.Next(at)) {
    // Checked before the replacement, since a start beyond the end would make std::string::replace
    // throw.
    EXPECT_LE(at.start + at.length, text.size());
    // The position refers to the text as changed so far, so it includes the shift from earlier
    // replacements.
    if (visited) visited->push_back(at.start);
    text.replace(at.start, at.length, with);
    // Next() depends on this call: the length of the new text tells it how far the later
    // occurrences have moved.
    r.Replaced(with.size());
  }
  return text;
}

TEST(ReplaceAll, EveryOccurrenceOnceWhereverTheCaretIs) {
  struct TCase {
    const char* name;
    std::string text, pattern;
    uint32_t options;
    size_t caret;
    std::string with, expected;
  };
  // In "ab ab" the new text "abab" holds the pattern, so searching the changed text again would
  // never end. With "aaa" and caret 8, the occurrence at 6 shrinks by two, the one at 12 is then
  // found at 10, and the one at 0 stays put. "$1" goes in literally even for a regular expression.
  const std::vector<TCase> cases = {
      {"caret inside the word Ctrl+R took", "foo x foo y foo", "foo", soWholeWords, 7, "barbaz",
       "barbaz x barbaz y barbaz"},
      {"caret at the end of an occurrence", "foo x foo", "foo", 0, 9, "f", "f x f"},
      {"caret at the start", "foo x foo", "foo", 0, 0, "", " x "},
      {"new text holding the old one", "ab ab", "ab", 0, 3, "abab", "abab abab"},
      {"shorter replacement before the caret", "aaa b aaa b aaa", "aaa", 0, 8, "c", "c b c b c"},
      {"regex, literal replacement", "n1 n22 n333", "n[0-9]+", soRegExpr, 4, "$1", "$1 $1 $1"},
      {"no occurrence", "abc", "x", 0, 1, "y", "abc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceAllIn(c.text, c.pattern, c.options, c.caret, c.with), c.expected);
  }
}

// The occurrence from 6 to 9 starts before caret 7 but is still visited first, because the caret
// stands inside it. The one at 0 comes last and needs no shift, as the text before it has not
// changed.
TEST(ReplaceAll, VisitsFromTheCaretToTheEndThenFromTheStart) {
  std::vector<size_t> visited;
  // Occurrences at 0, 6, 12; the caret stands in the second one.
  ReplaceAllIn("foo x foo y foo", "foo", 0, 7, "XXXXX", &visited);
  // 6 and 12 + 2 (the first replacement grew by two), then 0.
  EXPECT_EQ(visited, (std::vector<size_t>{6, 14, 0}));
}

}  // namespace
}  // namespace vesk
