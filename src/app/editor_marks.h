#pragma once
// Error marks and bookmarks: gutter objects of an editor. Error marks (0 to
// 9) sit in band 0 with identity 100 + n; bookmarks (0 to 9) in band 1.
#include <cstdint>

#include "app/editor.h"

namespace vesk {

inline constexpr uint32_t ErrorMarkColor = 255;      // red
inline constexpr uint32_t WarningMarkColor = 32768;  // green
inline constexpr int ErrorMarkBand = 0;
inline constexpr int BookmarkBand = 1;

// Ignored for n outside 0..9 or a line outside the text. A mark with the
// same index is replaced. Gives the editor the focus.
void SetErrorMark(IEditor& editor, int n, int line, int column, bool warning);
void RemoveErrorMarks(IEditor& editor);
void RemoveWarningMarks(IEditor& editor);
// Moves the caret to mark n; false when there is no such mark.
bool JumpToErrorMark(IEditor& editor, int n);

// Sets bookmark `number` (0..9) at a line, moving it when it exists.
void SetBookmark(IEditor& editor, int number, int line);
void RemoveBookmark(IEditor& editor, int number);
// Line of a bookmark, or -1.
int BookmarkLine(const IEditor& editor, int number);

}  // namespace vesk
