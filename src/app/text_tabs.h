#pragma once
// Hard tabs to blanks, shared by every editor implementation.
#include <string>
#include <string_view>

namespace vesk {

// Expands the tabs of `text` to the tab stops every `tabWidth` columns;
// `startColumn` is the column the text starts at. Line ends reset the
// column. `changed` tells whether any tab was found.
std::string ExpandHardTabs(std::string_view text, int startColumn, int tabWidth, bool& changed);

}  // namespace vesk
