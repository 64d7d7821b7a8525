/*
 * Keeps error marks and bookmarks as gutter objects of an editor and holds no state of its own, so
 * each call searches the editor's object list again. One lookup serves both kinds: error marks are
 * matched by id, bookmarks by image. Key commands and gutter clicks are reduced to a bookmark
 * number and a line, then go through the same set and remove functions.
 */
#include "app/editor_marks.h"

#include <string>

namespace vesk {

namespace {

constexpr uint32_t White = 16777215;

// An id of 0 or more selects by id and ignores the image; a negative id selects by image. The
// returned index holds only until the object list changes.
int FindObject(const IEditor& editor, int band, int id, int image) {
  for (int i = 0; i < editor.GutterObjectCount(); ++i) {
    TGutterObject o = editor.GutterObject(i);
    if (o.band != band) continue;
    if ((id >= 0 && o.id == id) || (id < 0 && o.image == image)) return i;
  }
  return -1;
}

void RemoveMarksColored(IEditor& editor, uint32_t color) {
  // Walking down from the last index means a deletion shifts only objects already checked.
  for (int i = editor.GutterObjectCount() - 1; i >= 0; --i) {
    TGutterObject o = editor.GutterObject(i);
    if (o.band == ErrorMarkBand && o.backColor == color) editor.DeleteGutterObject(i);
  }
}

}  // namespace

void SetErrorMark(IEditor& editor, int n, int line, int column, bool warning) {
  if (n < 0 || n > 9 || line < 0 || line >= editor.LineCount()) return;
  // The old mark goes whatever its colour, so warning 3 replaces error 3.
  int old = FindObject(editor, ErrorMarkBand, 100 + n, 0);
  if (old >= 0) editor.DeleteGutterObject(old);
  TGutterObject o;
  o.band = ErrorMarkBand;
  o.line = line;
  o.column = column < 0 ? 0 : column;
  // Offset by 10 from the bookmark images: error mark 4 gets image 14 and id 104.
  o.image = 10 + n;
  o.backColor = warning ? WarningMarkColor : ErrorMarkColor;
  o.textColor = White;
  o.id = 100 + n;
  editor.AddGutterObject(o);
  editor.SetFocus();
}

void RemoveErrorMarks(IEditor& editor) { RemoveMarksColored(editor, ErrorMarkColor); }
void RemoveWarningMarks(IEditor& editor) { RemoveMarksColored(editor, WarningMarkColor); }

bool JumpToErrorMark(IEditor& editor, int n) {
  int i = FindObject(editor, ErrorMarkBand, 100 + n, 0);
  if (i < 0) return false;
  TGutterObject o = editor.GutterObject(i);
  editor.SetCaret(o.column, o.line);
  editor.SetFocus();
  return true;
}

void SetBookmark(IEditor& editor, int number, int line) {
  if (number < 0 || number > 9 || line < 0 || line >= editor.LineCount()) return;
  // Runs after the range check, so a line outside the text leaves an existing bookmark where it
  // was.
  RemoveBookmark(editor, number);
  TGutterObject o;
  o.band = BookmarkBand;
  o.line = line;
  // The image is the key by which the bookmark is found again.
  o.image = number;
  o.tag = number;
  editor.AddGutterObject(o);
}

void RemoveBookmark(IEditor& editor, int number) {
  int i = FindObject(editor, BookmarkBand, -1, number);
  if (i >= 0) editor.DeleteGutterObject(i);
}

int BookmarkLine(const IEditor& editor, int number) {
  int i = FindObject(editor, BookmarkBand, -1, number);
  return i < 0 ? -1 : editor.GutterObject(i).line;
}

bool IsBookmarkCommand(int command) {
  return (command >= kToggleBookmarkCommand && command <= kToggleBookmarkCommand + 9) ||
         (command >= kGoToBookmarkCommand && command <= kGoToBookmarkCommand + 9);
}

bool RunBookmarkCommand(IEditor& editor, int command) {
  if (command >= kToggleBookmarkCommand && command <= kToggleBookmarkCommand + 9) {
    // Command 354 toggles bookmark 3, as 354 - 351 = 3.
    ToggleBookmark(editor, command - kToggleBookmarkCommand, editor.CaretLine());
    return true;
  }
  if (command >= kGoToBookmarkCommand && command <= kGoToBookmarkCommand + 9)
    return GoToBookmark(editor, command - kGoToBookmarkCommand);
  return false;
}

void ToggleBookmark(IEditor& editor, int number, int line) {
  // An unset bookmark reports -1, which differs from a real line, so it is set.
  if (BookmarkLine(editor, number) == line) RemoveBookmark(editor, number);
  else SetBookmark(editor, number, line);
}

bool GoToBookmark(IEditor& editor, int number) {
  int line = BookmarkLine(editor, number);
  if (line < 0) return false;
  editor.SetCaret(0, line);
  return true;
}

int ClickBookmarkBand(IEditor& editor, int line) {
  bool removed = false;
  // Several numbers can share a line, so the loop does not stop at the first.
  for (int n = 0; n <= 9; ++n)
    if (BookmarkLine(editor, n) == line) {
      RemoveBookmark(editor, n);
      removed = true;
    }
  if (removed) return -1;
  for (int n = 0; n <= 9; ++n)
    if (BookmarkLine(editor, n) < 0) {
      SetBookmark(editor, n, line);
      // Read back because SetBookmark ignores a line outside the text.
      return BookmarkLine(editor, n) == line ? n : -1;
    }
  return -1;
}

void AddBookmarkCommands(TKeyMapping& keys) {
  for (int n = 0; n <= 9; ++n) {
    const int key = '0' + n;
    keys.AddCommand(kToggleBookmarkCommand + n, "Bookmarks", "Toggle bookmark " + std::to_string(n),
                    {key, ssCtrl | ssShift});
    keys.AddCommand(kGoToBookmarkCommand + n, "Bookmarks", "Go to bookmark " + std::to_string(n), {key, ssCtrl});
  }
}

}  // namespace vesk
