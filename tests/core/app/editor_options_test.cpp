/*
 * Checks how stored editor settings become the values of the options window and go back again, and
 * what else is derived from them. OptionValuesFrom turns a TMainSettings into window values within
 * limits, a test changes those values, and StoreOptionValues writes them back, again within
 * limits. The option bits travel as one 32-bit mask in which bit 15 has no box, so writing back
 * must keep its stored state. The last tests derive the look of an editor and the timing and slot
 * order of the periodic save. The tests share nothing but the constant table of boxes.
 */
#include "app/editor_options.h"

#include <gtest/gtest.h>

#include <set>

namespace vesk {
namespace {

TEST(EditorOptionBoxes, EveryBitButFifteenHasItsCaption) {
  std::set<int> bits;
  // The set swallows duplicates, so a size of 31 proves that no two boxes write the same bit.
  for (const TOptionBox& b : kEditorOptionBoxes) bits.insert(b.bit);
  EXPECT_EQ(bits.size(), 31u);
  EXPECT_EQ(bits.count(15), 0u);
  EXPECT_EQ(*bits.rbegin(), 31);
  // The index is a place in the table, not a bit number; with bit 15 left out the two cannot agree
  // all the way through.
  EXPECT_STREQ(kEditorOptionBoxes[8].caption, "Auto indent mode");
  EXPECT_STREQ(kEditorOptionBoxes[20].caption, "Draw curent line focus");
  EXPECT_STREQ(kEditorOptionBoxes[30].caption, "Unindent keep align");
}

// A stored font size outside 8 to 18 is shown as 10, so both 7 and 19 give 10. The other values
// move to the nearest limit: a right edge of 5000 becomes 1024, a tab size of 13 becomes 12 and 0
// minutes become 1.
TEST(EditorOptionValues, ShownWithinTheWindowsLimits) {
  struct Case {
    int fontSize, rightEdge, tabSize, minutes;
    int shownFont, shownEdge, shownTab, shownMinutes;
  } cases[] = {
      {10, 80, 8, 5, 10, 80, 8, 5},
      {7, -5, -1, 0, 10, 0, 0, 1},
      {19, 5000, 13, 5000, 10, 1024, 12, 1000},
      {8, 1024, 12, 1000, 8, 1024, 12, 1000},
      {18, 0, 0, 1, 18, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TMainSettings s;
    s.Editor.FontSize = c.fontSize;
    s.Editor.RightEdge = c.rightEdge;
    s.Editor.TabSize = c.tabSize;
    s.Editor.SaveMinutes = c.minutes;
    TEditorOptionValues v = OptionValuesFrom(s);
    EXPECT_EQ(v.fontSize, c.shownFont) << c.fontSize;
    EXPECT_EQ(v.rightEdge, c.shownEdge);
    EXPECT_EQ(v.tabSize, c.shownTab);
    EXPECT_EQ(v.saveMinutes, c.shownMinutes);
  }
}

TEST(EditorOptionValues, OkWritesEachBitAndKeepsTheOtherKeys) {
  TMainSettings s;
  // The start value has bit 8 set and bit 31 clear, and bit 15 is added, so each of the three
  // edits below really flips a bit.
  s.Editor.EditorOpt = 5646277 | (1u << 15);
  s.Editor.ErrLineColor = 1234;
  s.Editor.HighLightBack = 42;
  TEditorOptionValues v = OptionValuesFrom(s);
  v.editorOpt = WithBit(v.editorOpt, 8, false);  // "Auto indent mode" off
  v.editorOpt = WithBit(v.editorOpt, 31, true);
  v.editorOpt = WithBit(v.editorOpt, 15, false);  // not on the window
  v.autoSave = false;
  v.saveMinutes = 30;
  v.showHints = false;
  v.tabPosition = 1;
  StoreOptionValues(v, s);
  EXPECT_FALSE(HasBit(s.Editor.EditorOpt, 8));
  EXPECT_TRUE(HasBit(s.Editor.EditorOpt, 31));
  EXPECT_TRUE(HasBit(s.Editor.EditorOpt, 15));
  // Bits 31 and 15 are checked above and masked out here; what remains must be the start value
  // without bit 8.
  EXPECT_EQ(s.Editor.EditorOpt & ~((1u << 31) | (1u << 15)), 5646277u & ~(1u << 8));
  EXPECT_FALSE(s.Editor.AutoSave);
  EXPECT_EQ(s.Editor.SaveMinutes, 30);
  EXPECT_FALSE(s.Diverse.ShowHints);
  EXPECT_EQ(s.Editor.TabPosition, 1);
  EXPECT_EQ(s.Editor.ErrLineColor, 1234);
  EXPECT_EQ(s.Editor.HighLightBack, 42);
}

// Each box writes its own bit and no other, whichever state it starts in;
// bit 15 is on no box and keeps its value.
TEST(EditorOptionValues, EachBoxWritesOnlyItsOwnBit) {
  // A mixed, an empty and a full mask together make each box switch both on and off.
  for (uint32_t start : {5646277u, 0u, 0xFFFFFFFFu}) {
    for (const TOptionBox& b : kEditorOptionBoxes) {
      TMainSettings s;
      s.Editor.EditorOpt = start;
      TEditorOptionValues v = OptionValuesFrom(s);
      v.editorOpt = WithBit(v.editorOpt, b.bit, !HasBit(start, b.bit));
      // Bit 15 is flipped in the window values as well, and the expected result ignores it: from
      // 0, the box of bit 3 must store 8 and nothing more.
      v.editorOpt = WithBit(v.editorOpt, 15, !HasBit(start, 15));
      StoreOptionValues(v, s);
      EXPECT_EQ(s.Editor.EditorOpt, start ^ (1u << b.bit)) << "bit " << b.bit << " from " << start;
    }
  }
}

TEST(EditorOptionValues, UnchangedWindowLeavesTheSettingsAsTheyWere) {
  TMainSettings s;
  TMainSettings before = s;
  // The round trip is exact because the default settings already lie within the limits; a value
  // outside them would come back changed.
  StoreOptionValues(OptionValuesFrom(s), s);
  EXPECT_EQ(s, before);
}

TEST(EditorOptionValues, OutOfRangeEntriesAreKeptWithinLimits) {
  TMainSettings s;
  TEditorOptionValues v = OptionValuesFrom(s);
  v.fontSize = 99;
  v.rightEdge = 2000;
  v.tabSize = 40;
  v.saveMinutes = 0;
  v.fontName = "";
  StoreOptionValues(v, s);
  // On the way back a font size is held at the nearest limit, so 99 becomes 18, unlike the way in,
  // where a bad stored size falls back to 10.
  EXPECT_EQ(s.Editor.FontSize, 18);
  EXPECT_EQ(s.Editor.RightEdge, 1024);
  EXPECT_EQ(s.Editor.TabSize, 12);
  EXPECT_EQ(s.Editor.SaveMinutes, 1);
  EXPECT_EQ(s.Editor.FontName, "Courier New");
}

TEST(EditorLook, FollowsTheFileKindAndProtection) {
  TMainSettings s;
  s.Editor.TextColor = 0x111111;
  s.Editor.TextBack = 0xEEEEEE;
  struct Case {
    const char* file;
    bool prot;
    uint32_t text, back;
  } cases[] = {
      {"a.pas", false, 0x111111, 0xEEEEEE},
      {"a.PPAS", true, 12632256, 15780518},
      {"a.inc", true, 12632256, 15780518},
      {"a.asm", true, 0x111111, 0xEEEEEE},   // listings keep their colours
      {"a.txt", false, 0, 16777215},          // other files black on white
      {"a.txt", true, 12632256, 15780518},
  };
  // The file kind is weighed before protection for .asm, and protection before the kind for the
  // rest: a protected .txt takes the protected colours, not black on white.
  for (const Case& c : cases) {
    TEditorLook l = EditorLookFrom(s, c.file, c.prot);
    EXPECT_EQ(l.textColor, c.text) << c.file << c.prot;
    EXPECT_EQ(l.backColor, c.back) << c.file << c.prot;
    EXPECT_EQ(l.options, s.Editor.EditorOpt);
    EXPECT_EQ(l.tabWidth, 8);
  }
}

TEST(PeriodicSave, IntervalFollowsTheSwitchAndOrderSavesTheCurrentSlotLast) {
  TEditorSettings e;
  EXPECT_EQ(AutoSaveInterval(e), 5 * 60000);
  e.SaveMinutes = 0;  // a stored zero must not make the timer spin
  EXPECT_EQ(AutoSaveInterval(e), 60000);
  e.AutoSave = false;
  // An interval of 0 stands for no periodic save, which is why a stored 0 minutes has to be raised
  // to one minute above.
  EXPECT_EQ(AutoSaveInterval(e), 0);
  EXPECT_EQ(PeriodicSaveOrder(2), (std::array<int, 4>{0, 1, 3, 2}));
  EXPECT_EQ(PeriodicSaveOrder(0), (std::array<int, 4>{1, 2, 3, 0}));
  // 9 is not a slot, so nothing is moved to the end and the four slots keep their natural order.
  EXPECT_EQ(PeriodicSaveOrder(9), (std::array<int, 4>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace vesk
