// Bookmark commands of the editor: the keys, toggling, going to a
// bookmark and a click in the bookmark band.
#include <gtest/gtest.h>

#include "app/editor_marks.h"
#include "app/memory_editor.h"

namespace vesk {
namespace {

TEST(BookmarkCommands, ToggleSetsMovesAndRemovesOnTheCaretLine) {
  TMemoryEditor ed;
  ed.SetText("zero\r\none\r\ntwo\r\nthree\r\n");
  struct Step {
    int caretLine;
    int command;
    int expectLineOf4;   // line of bookmark 4 afterwards, -1 unset
    int expectCaret;     // caret line afterwards
    bool result;
  } steps[] = {
      {2, kToggleBookmarkCommand + 4, 2, 2, true},   // set on the caret line
      {0, kGoToBookmarkCommand + 4, 2, 2, true},     // jump back to it
      {3, kToggleBookmarkCommand + 4, 3, 3, true},   // same number elsewhere moves it
      {3, kToggleBookmarkCommand + 4, -1, 3, true},  // on its own line removes it
      {1, kGoToBookmarkCommand + 4, -1, 1, false},   // unset: the caret stays
      {1, kGoToBookmarkCommand + 10, -1, 1, false},  // no such command
      {1, kToggleBookmarkCommand - 1, -1, 1, false},
  };
  for (const Step& s : steps) {
    ed.SetCaret(2, s.caretLine);
    EXPECT_EQ(RunBookmarkCommand(ed, s.command), s.result) << s.command;
    EXPECT_EQ(BookmarkLine(ed, 4), s.expectLineOf4) << s.command;
    EXPECT_EQ(ed.CaretLine(), s.expectCaret) << s.command;
  }
  // A go-to lands at the start of the line.
  RunBookmarkCommand(ed, kToggleBookmarkCommand + 0);
  ed.SetCaret(3, 0);
  EXPECT_TRUE(RunBookmarkCommand(ed, kGoToBookmarkCommand + 0));
  EXPECT_EQ(ed.CaretColumn(), 0);
  EXPECT_EQ(ed.CaretLine(), 1);
}

TEST(BookmarkCommands, BandClickTakesTheLowestFreeNumberOrClearsTheLine) {
  TMemoryEditor ed;
  ed.SetText("a\r\nb\r\nc\r\nd\r\n");
  SetBookmark(ed, 0, 3);
  EXPECT_EQ(ClickBookmarkBand(ed, 1), 1);
  EXPECT_EQ(ClickBookmarkBand(ed, 2), 2);
  EXPECT_EQ(ClickBookmarkBand(ed, 1), -1);  // the line's bookmark goes
  EXPECT_EQ(BookmarkLine(ed, 1), -1);
  EXPECT_EQ(BookmarkLine(ed, 2), 2);
  EXPECT_EQ(ClickBookmarkBand(ed, 0), 1);   // the freed number is used again
  for (int n = 3; n <= 9; ++n) SetBookmark(ed, n, 3);
  EXPECT_EQ(ClickBookmarkBand(ed, 2), -1);  // clears line 2
  EXPECT_EQ(ClickBookmarkBand(ed, 2), 2);
  // Every number in use: nothing is set.
  TMemoryEditor full;
  full.SetText("a\r\nb\r\n");
  for (int n = 0; n <= 9; ++n) SetBookmark(full, n, 0);
  EXPECT_EQ(ClickBookmarkBand(full, 1), -1);
  EXPECT_EQ(full.GutterObjectCount(), 10);
}

TEST(BookmarkCommands, KeysAreRegisteredWithTheUsualShortcuts) {
  TKeyMapping keys;
  AddBookmarkCommands(keys);
  struct Case {
    const char* shortcut;
    int command;
  } cases[] = {
      {"Ctrl+Shift+0", kToggleBookmarkCommand + 0}, {"Ctrl+Shift+7", kToggleBookmarkCommand + 7},
      {"Ctrl+3", kGoToBookmarkCommand + 3},         {"Ctrl+9", kGoToBookmarkCommand + 9},
  };
  for (const Case& c : cases) {
    auto sc = TextToShortCut(c.shortcut);
    ASSERT_TRUE(sc) << c.shortcut;
    const TKeyCommand* cmd = keys.CommandFor(*sc);
    ASSERT_NE(cmd, nullptr) << c.shortcut;
    EXPECT_EQ(cmd->number, c.command) << c.shortcut;
    EXPECT_TRUE(IsBookmarkCommand(cmd->number));
    EXPECT_EQ(cmd->category, "Bookmarks");
  }
  EXPECT_FALSE(IsBookmarkCommand(kBeautifierCommand));
}

}  // namespace
}  // namespace vesk
