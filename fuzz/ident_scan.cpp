// libFuzzer target for the identifier scanner and the record path splitter
// on arbitrary bytes. Input: the first byte picks the state the line starts
// in and a column; the rest is the line. Every answer is checked against
// what it must be: a found identifier lies in the line, covers the column
// and is made of identifier characters; the line's end state is a state;
// a split path joins back to the path without its "^".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/ident_scan.h"

namespace {

bool IdentChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const vesk::TLexState start = static_cast<vesk::TLexState>(data[0] % 3);
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const int n = static_cast<int>(line.size());

  const vesk::TLexState end = vesk::ScanLineState(line, start);
  Check(end == vesk::lsCode || end == vesk::lsBrace || end == vesk::lsParen);

  for (int column = -1; column <= n + 1; ++column) {
    for (bool atCaret : {false, true}) {
      const vesk::TIdentSpan s = vesk::IdentAt(line, start, column, atCaret);
      if (!s.Valid()) {
        Check(s.Text.empty());
        continue;
      }
      Check(s.Start >= 0 && s.Start < s.End && s.End <= n);
      Check(s.Start <= column && (column < s.End || (atCaret && column == s.End)));
      Check(s.Text == line.substr(static_cast<size_t>(s.Start), static_cast<size_t>(s.End - s.Start)));
      Check(!(s.Text[0] >= '0' && s.Text[0] <= '9'));
      for (char c : s.Text) Check(IdentChar(c));
      Check(s.End == n || !IdentChar(line[static_cast<size_t>(s.End)]));
    }
    const std::string help = vesk::HelpWordAt(line, column, column % 2 == 0);
    for (size_t i = 0; i < help.size(); ++i) Check(IdentChar(help[i]) || (i > 0 && help[i] == '$'));

    const std::string path = vesk::RecordPathBefore(line, column);
    const int upTo = column < 0 ? 0 : (column > n ? n : column);
    Check(static_cast<int>(path.size()) <= upTo);
    Check(line.compare(static_cast<size_t>(upTo) - path.size(), path.size(), path) == 0);
    for (char c : path) Check(IdentChar(c) || c == '.' || c == '^');
  }

  const auto parts = vesk::SplitRecordPath(line);
  Check(!parts.empty() && static_cast<int>(parts.size()) <= vesk::MaxPathParts);
  if (static_cast<int>(parts.size()) < vesk::MaxPathParts) {
    std::string joined, plain;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) joined += '.';
      joined += parts[i].Name;
    }
    for (char c : line)
      if (c != '^') plain += c;
    Check(joined == plain);
  }
  for (const auto& p : parts) Check(p.Name.find_first_of(".^") == std::string::npos);
  return 0;
}
