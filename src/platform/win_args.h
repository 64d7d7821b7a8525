#pragma once
// Windows-style command line text <-> argument lists.
//
// Command templates come from Windows machines and yield one parameter
// text; on POSIX that text is split here and the program is started
// directly with the resulting list, so no shell ever sees it.
//
// Splitting rules (those of the Microsoft C runtime):
//  - blanks and tabs outside double quotes separate arguments;
//  - a double quote switches quoting on or off and is dropped; inside
//    quotes a doubled quote ("") is one literal quote;
//  - 2n backslashes before a quote give n backslashes and the quote
//    switches quoting; 2n+1 backslashes before a quote give n
//    backslashes and a literal quote;
//  - other backslashes are literal.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Splits a parameter text into arguments.
std::vector<std::string> SplitWinArgs(std::string_view text);

// Quotes one argument so that SplitWinArgs gives it back unchanged.
// Arguments without blanks, tabs or quotes are returned as they are.
std::string QuoteWinArg(std::string_view arg);

// Joins arguments with blanks, each quoted by QuoteWinArg.
std::string JoinWinArgs(const std::vector<std::string>& args);

// Incremental splitter: the state survives across pieces of text, and
// text can be appended verbatim (inserted values that must never be
// re-parsed). Used for expanded command templates.
class TWinArgSplitter {
 public:
  // Parses a piece of Windows-style text.
  void Feed(std::string_view text);
  // Appends bytes to the current argument as they are (no quote or blank
  // handling); the argument exists afterwards even when the bytes are empty.
  void FeedVerbatim(std::string_view bytes);
  // The arguments so far, the open one included.
  std::vector<std::string> Finish();

 private:
  void EndArg();
  std::vector<std::string> m_args;
  std::string m_cur;
  bool m_inArg = false;
  bool m_inQuote = false;
  size_t m_pendingBackslashes = 0;
};

}  // namespace vesk
