#include "reference/char_table.h"

#include <gtest/gtest.h>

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TCharTable t;
    ASSERT_TRUE(c.main ? t.ChooseMain(c.row, c.column) : t.ChooseControl(c.row, c.column));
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
  EXPECT_FALSE(t.PasteTo(&ro));
  EXPECT_EQ(ro.GetText(), "xy");

  t.Shown();
  EXPECT_EQ(t.Collection(), "");
  t.Append();
  t.ClearCollection();
  EXPECT_EQ(t.Collection(), "");
}

}  // namespace
}  // namespace vesk
