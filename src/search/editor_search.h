#pragma once
// Find, Search Again and Replace All of the editor's find and replace
// dialogs, on the editor's text as bytes.
#include <string>
#include <vector>

#include "search/text_matcher.h"

namespace vesk {

// One find step going round the end of the text once. Forward: the first
// match starting at or after `from`, else the first of the text;
// backwards: the last match starting before `from`, else the last of the
// text. A match equal to `current` (the selection) is passed over, so a
// repeated find moves on.
TMatchStatus FindRound(const TTextMatcher& matcher, const std::string& text, size_t from, bool forward,
                       const TMatch& current, TMatch& found);

// Replace All: every occurrence once, from the one that holds the caret
// (or the first after it) to the end, then from the start. Positions are
// handed out as they are in the text edited so far.
class TReplaceAll {
 public:
  TMatchStatus Plan(const TTextMatcher& matcher, const std::string& text, size_t caret);
  size_t Count() const { return m_matches.size(); }
  // The next occurrence; false when all were visited.
  bool Next(TMatch& m);
  // The occurrence Next gave was replaced by `newLength` bytes.
  void Replaced(size_t newLength);

 private:
  std::vector<TMatch> m_matches;  // ascending
  size_t m_first = 0;             // index of the first one visited
  size_t m_visited = 0;
  size_t m_current = 0;
  long m_shiftEnd = 0;    // length change by replacements from m_first on
  long m_shiftStart = 0;  // by those before m_first (visited last)
};

}  // namespace vesk
