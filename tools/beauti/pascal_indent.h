#pragma once
// A Pascal indenter: each line gets the indentation its block nesting asks
// for; nothing else of a line changes. Lines inside comments that span lines
// are left as they are. Unbalanced blocks, or a comment left open at the
// end, make it refuse (the lines are then untouched).
#include <string>
#include <vector>

namespace beauti {

struct TIndentOptions {
  int width = 2;  // blanks per level
};

bool IndentPascal(std::vector<std::string>& lines, const TIndentOptions& options);

}  // namespace beauti
