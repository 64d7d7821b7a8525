#pragma once
// Error marks and bookmarks: gutter objects of an editor. Error marks (0 to
// 9) sit in band 0 with identity 100 + n; bookmarks (0 to 9) in band 1.
#include <cstdint>

#include "app/editor.h"
#include "app/key_mapping.h"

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

// The editor's bookmark key commands: toggle bookmark n (set it on the
// caret's line, or remove it when it is already there) and go to
// bookmark n, for n = 0 to 9.
inline constexpr int kToggleBookmarkCommand = 351;  // + n
inline constexpr int kGoToBookmarkCommand = 301;    // + n
bool IsBookmarkCommand(int command);
// Runs a bookmark command; false when it is none or its bookmark is not set.
bool RunBookmarkCommand(IEditor& editor, int command);
void ToggleBookmark(IEditor& editor, int number, int line);
// Moves the caret to the start of the bookmark's line; false when unset.
bool GoToBookmark(IEditor& editor, int number);
// A click on a line in the bookmark band: removes the line's bookmarks,
// or sets the lowest free number there. The number set, or -1.
int ClickBookmarkBand(IEditor& editor, int line);
// Puts the twenty bookmark commands into a key mapping, category
// "Bookmarks", with the usual keys: Ctrl+Shift+n toggles, Ctrl+n goes to.
void AddBookmarkCommands(TKeyMapping& keys);

}  // namespace vesk
