/*
 * Replaces tabs by blanks up to the next tab stop, following the column byte by byte.
 */
#include "app/text_tabs.h"

#include <algorithm>

namespace vesk {

std::string ExpandHardTabs(std::string_view text, int startColumn, int tabWidth, bool& changed) {
  int width = std::max(1, tabWidth);
  int col = startColumn;
  std::string out;
  out.reserve(text.size());
  changed = false;
  for (char c : text) {
    if (c == '\t') {
      // With width 8, column 3 gives 5 blanks and column 8 gives 8.
      int n = width - (col % width);
      out.append(static_cast<size_t>(n), ' ');
      col += n;
      changed = true;
    } else {
      out += c;
      col = (c == '\r' || c == '\n') ? 0 : col + 1;
    }
  }
  return out;
}

}  // namespace vesk
