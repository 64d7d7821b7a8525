/*
 * Checks the character table: picking a cell sets the current character, Append() adds it to a
 * collection, and the collection can be copied to the clipboard or pasted into an editor. The
 * editor tests use TMemoryEditor, so the pasted bytes can be compared exactly.
 */
#include "reference/char_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/memory_editor.h"
#include "fakes/fake_host.h"

namespace vesk {
namespace {

TEST(CharTable, CellsGiveCharacterDecimalAndHex) {
  struct Case {
    bool main;
    int row, column;
    int code;
    const char* decimal;
    const char* hex;
  } cases[] = {
      {true, 0, 0, 32, "32", "$20"},    {true, 3, 1, 129, "129", "$81"},  {true, 6, 31, 255, "255", "$FF"},
      {true, 1, 1, 65, "65", "$41"},    {false, 1, 11, 27, "27", "$1B"},  {false, 0, 0, 0, "0", "$00"},
      {false, 1, 15, 31, "31", "$1F"},
  };
  // The main grid starts at 32 with 32 cells a row, so row 3, column 1 is 32 + 96 + 1 = 129. The
  // control grid has 16 a row: row 1, column 11 is 27.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TCharTable t;
    ASSERT_TRUE(c.main ? t.ChooseMain(c.row, c.column) : t.ChooseControl(c.row, c.column));
    // Built with a length of 1 so that code 0 compares as one NUL byte and not as an empty string.
    EXPECT_EQ(t.Character(), std::string(1, static_cast<char>(c.code)));
    EXPECT_EQ(t.Decimal(), c.decimal);
    EXPECT_EQ(t.Hex(), c.hex);
  }
}

TEST(CharTable, CellsOutsideTheGridsChangeNothing) {
  TCharTable t;
  EXPECT_EQ(t.Character(), " ");
  EXPECT_EQ(t.Decimal(), "32");
  EXPECT_EQ(t.Hex(), "$20");
  // Valid cells are rows 0 to 6 and columns 0 to 31, in the control grid rows 0 to 1 and columns 0
  // to 15. A refused cell keeps the earlier choice, here the initial blank.
  for (auto [r, c] : {std::pair{7, 0}, {0, 32}, {-1, 0}}) EXPECT_FALSE(t.ChooseMain(r, c));
  for (auto [r, c] : {std::pair{2, 0}, {0, 16}, {0, -1}}) EXPECT_FALSE(t.ChooseControl(r, c));
  EXPECT_EQ(t.Decimal(), "32");
}

TEST(CharTable, ControlNames) {
  EXPECT_STREQ(ControlCharName(0), "NUL");
  EXPECT_STREQ(ControlCharName(ControlCellCode(1, 11)), "ESC");
  EXPECT_STREQ(ControlCharName(ControlCellCode(0, 15)), "SI");
  EXPECT_STREQ(ControlCharName(ControlCellCode(1, 15)), "US");
  EXPECT_STREQ(ControlCharName(32), "");
}

TEST(CharTable, CollectsCopiesAndPastes) {
  test::FakeHost host;
  TCharTable t;
  t.ChooseMain(1, 1);  // A
  t.Append();
  t.Append();
  EXPECT_EQ(t.Collection(), "AA");
  t.ChooseMain(3, 1);
  t.Append();
  EXPECT_EQ(t.Collection(), "AA\x81");
  t.CopyToClipboard(host);
  EXPECT_EQ(host.clipboard, "AA\x81");

  EXPECT_TRUE(t.PasteTo(nullptr));  // no editor: nothing happens
  TMemoryEditor ed;
  ed.SetText("xy");
  ed.SetCaret(1, 0);
  EXPECT_TRUE(t.PasteTo(&ed));
  EXPECT_EQ(ed.GetText(), "xAA\x81y");  // one byte per character

  TMemoryEditor ro;
  ro.SetText("xy");
  ro.SetReadOnly(true);
  // False is kept for an editor that refuses the text; having no editor at all counts as success.
  EXPECT_FALSE(t.PasteTo(&ro));
  EXPECT_EQ(ro.GetText(), "xy");

  // Showing the table again starts an empty collection.
  t.Shown();
  EXPECT_EQ(t.Collection(), "");
  t.Append();
  t.ClearCollection();
  EXPECT_EQ(t.Collection(), "");
}

// Codes go into an 8-bit editor as bytes and into a UTF-8 one as the
// characters they stand for, even when the codes themselves read as UTF-8.
TEST(CharTable, PastesCodesInTheEditorsEncoding) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    bool utf8;
    std::string after;
  } cases[] = {
      {"ASCII, 8-bit", {{1, 1}, {1, 2}}, false, "xABy"},
      {"ASCII, UTF-8", {{1, 1}, {1, 2}}, true, "xABy"},
      {"upper half, 8-bit", {{5, 4}, {4, 7}}, false, "x\xC4\xA7y"},
      {"upper half that reads as UTF-8, UTF-8", {{5, 4}, {4, 7}}, true, "x\xC3\x84\xC2\xA7y"},
      {"first and last code above 127, UTF-8", {{3, 0}, {6, 31}}, true, "x\xC2\x80\xC3\xBFy"},
  };
  // Cells {5, 4} and {4, 7} are codes 196 and 167, bytes C4 A7. Together these would read as one
  // UTF-8 character, so the paste must convert each code by itself, giving C3 84 and C2 A7.
  for (const Case& c : cases) {
    TCharTable t;
    for (const auto& [row, col] : c.cells) {
      ASSERT_TRUE(t.ChooseMain(row, col)) << c.name;
      t.Append();
    }
    TMemoryEditor ed;
    ed.SetText("xy");
    ed.SetCaret(1, 0);
    EXPECT_TRUE(t.PasteTo(&ed, c.utf8)) << c.name;
    EXPECT_EQ(ed.GetText(), c.after) << c.name;
  }
}

}  // namespace
}  // namespace vesk
