/*
 * Checks splitting a Windows command line into arguments and quoting arguments so that a split
 * restores them. A table pins the splitting, a round trip ties quoting and joining to it, and the
 * last test feeds a splitter piece by piece before Finish returns the list.
 */
#include <gtest/gtest.h>

#include "platform/win_args.h"

namespace vesk {
namespace {

using Args = std::vector<std::string>;

// Backslashes count as escapes only before a quote: three and a quote give one backslash and a
// literal quote, four give two backslashes and the quote opens a quoted part. A doubled quote
// inside quotes gives one literal quote.
TEST(WinArgs, SplitsByTheRuntimeRules) {
  struct Case {
    const char* text;
    Args expected;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {"\"abc\" d e", {"abc", "d", "e"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"a\\\\b d\"e f\"g h", {"a\\\\b", "de fg", "h"}},
      {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
      {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
      {"a\"b\"\" c d", {"ab\" c d"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"trailing\\", {"trailing\\"}},
      {"c:\\p\\x.pas", {"c:\\p\\x.pas"}},
      {"-d\"c:\\p\\\\\"\"demo\".hex", {"-dc:\\p\\\"demo.hex"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitWinArgs(c.text), c.expected) << c.text;
}

TEST(WinArgs, QuotingRoundTrips) {
  Args tricky = {"plain", "", "with blank", "quote\"inside", "\"", "end\\", "dir with blank\\",
                 "a\\\\\"b", "tab\there", "$(rm -rf /)", "a;b", "-leading", "\\\\server\\share\\"};
  for (const auto& a : tricky) {
    EXPECT_EQ(SplitWinArgs(QuoteWinArg(a)), Args{a}) << a;
  }
  // Joined, the empty argument must not vanish, and a backslash at an argument's end must not
  // escape the closing quote.
  EXPECT_EQ(SplitWinArgs(JoinWinArgs(tricky)), tricky);
  EXPECT_EQ(QuoteWinArg("plain\\path"), "plain\\path");
}

TEST(WinArgs, VerbatimPiecesAreNeverParsed) {
  TWinArgSplitter s;
  s.Feed("-d");
  // The blank does not split, the quotes do not open a quoted part and the last backslash escapes
  // nothing. The piece extends the argument begun by -d, and .hex goes on with it.
  s.FeedVerbatim("my \"dir\"\\");
  s.FeedVerbatim("");
  s.Feed(".hex  next ");
  // An empty verbatim piece after a blank yields an empty argument, while the one fed inside -d
  // adds nothing.
  s.FeedVerbatim("");
  EXPECT_EQ(s.Finish(), (Args{"-dmy \"dir\"\\.hex", "next", ""}));
}

}  // namespace
}  // namespace vesk
