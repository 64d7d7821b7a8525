#include "search/editor_search.h"

namespace vesk {

TMatchStatus FindRound(const TTextMatcher& matcher, const std::string& text, size_t from, bool forward,
                       const TMatch& current, TMatch& found) {
  bool haveFirst = false, haveAfter = false, haveBefore = false, haveLast = false, sawCurrent = false;
  TMatch first, after, before, last;
  TMatchStatus st = matcher.ForEach(text.data(), text.size(), [&](const TMatch& m) {
    if (m == current) {
      sawCurrent = true;
      return true;
    }
    if (!haveFirst) first = m, haveFirst = true;
    last = m, haveLast = true;
    if (forward && m.start >= from) {
      after = m, haveAfter = true;
      return false;
    }
    if (!forward && m.start < from) before = m, haveBefore = true;
    return true;
  });
  if (st == TMatchStatus::LimitHit) return st;
  if (forward && (haveAfter || haveFirst)) {
    found = haveAfter ? after : first;
    return TMatchStatus::Found;
  }
  if (!forward && (haveBefore || haveLast)) {
    found = haveBefore ? before : last;
    return TMatchStatus::Found;
  }
  if (sawCurrent) {  // the only match is the one already selected
    found = current;
    return TMatchStatus::Found;
  }
  return TMatchStatus::NotFound;
}

TMatchStatus TReplaceAll::Plan(const TTextMatcher& matcher, const std::string& text, size_t caret) {
  m_matches.clear();
  m_first = m_visited = m_current = 0;
  m_shiftEnd = m_shiftStart = 0;
  TMatchStatus st = matcher.ForEach(text.data(), text.size(), [&](const TMatch& m) {
    m_matches.push_back(m);
    return true;
  });
  if (st == TMatchStatus::LimitHit) {
    m_matches.clear();
    return st;
  }
  // The occurrence holding the caret counts as the first: the caret stands
  // in it, or right after it, when Ctrl+R took the word at the caret.
  while (m_first < m_matches.size() && m_matches[m_first].start + m_matches[m_first].length < caret) ++m_first;
  if (m_first == m_matches.size()) m_first = 0;
  return st;
}

bool TReplaceAll::Next(TMatch& m) {
  if (m_visited >= m_matches.size()) return false;
  m_current = (m_first + m_visited++) % m_matches.size();
  // Replacements before this one in the text change its place: in the
  // first round those from m_first on, in the second those from the start.
  const long shift = m_current >= m_first ? m_shiftEnd : m_shiftStart;
  m = {static_cast<size_t>(static_cast<long>(m_matches[m_current].start) + shift), m_matches[m_current].length};
  return true;
}

void TReplaceAll::Replaced(size_t newLength) {
  const long delta = static_cast<long>(newLength) - static_cast<long>(m_matches[m_current].length);
  (m_current >= m_first ? m_shiftEnd : m_shiftStart) += delta;
}

}  // namespace vesk
