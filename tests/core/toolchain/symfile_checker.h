#pragma once
// Walks a symbol file the way the environment's reader does (token rules,
// line dispatch, consumed follow-up lines, maps, the three passes) and
// lists everything that reader would stumble over.
#include <set>
#include <string>
#include <vector>

namespace vesk::test {

struct TSymFileReport {
  std::vector<std::string> problems;  // empty when the file is sound
  std::set<std::string> kinds;        // record kinds seen ("TYPE", "LOCALV", ".SECTION", ...)
  std::set<std::string> typeCodes;    // type keywords used in definitions
  int romConsts = 0;                  // ROM constants whose address a SYM line filled
  long long codeTotal = 0, romSize = 0;
  std::vector<std::string> funcLines;  // what the project function list would show
};

// `asmLines` are the lines of the listing the LINE pairs point into.
TSymFileReport CheckSymbolFile(const std::string& text, const std::vector<std::string>& asmLines);

std::vector<std::string> SplitLines(const std::string& text);

}  // namespace vesk::test
