/*
 * Checks the list of recently used projects, from its keys in the INI file to the "Reopen" menu.
 * Keys are read from the current section and the older one, kept with the newest first, and cut to
 * different lengths for the file and for the menu. Each test uses its own list and, where needed,
 * a temporary INI file.
 */
#include "projects/history.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

TEST(History, OlderSectionIsConvertedAndSamplesDropped) {
  test::TempDir dir;
  std::string path = dir.Write("VESK32.ini",
                               "[History]\r\nA|One=\r\nBrask|S=\r\nX|Other=\r\nJ|Jay=\r\nK|Kay=\r\nab|Two=\r\n"
                               "[History_Brask]\r\nB|Two=\r\nBrask|Old=\r\nC|Three=\r\n");
  // Current entries come first, then older ones with a letter from A to J. Keys with other
  // prefixes stay in the old section, while sample keys vanish from both.
  TIniEditor ini(path);
  TProjectHistory h;
  h.ConvertAndRead(ini);
  EXPECT_EQ(h.Keys(), (std::vector<std::string>{"B|Two", "C|Three", "A|One", "J|Jay"}));
  TStrings left;
  ini.ReadSection("History", left);
  EXPECT_EQ(left, (TStrings{"X|Other", "K|Kay", "ab|Two"}));
  ini.ReadSection("History_Brask", left);
  EXPECT_EQ(left, (TStrings{"B|Two", "C|Three", "A|One", "J|Jay"}));
}

TEST(History, MostRecentFirstSixtyWrittenTenInTheMenu) {
  test::TempDir dir;
  TIniEditor ini(dir / "VESK32.ini");
  TProjectHistory h;
  for (int i = 1; i <= 61; ++i) h.Add("A|P" + std::to_string(i));
  h.Add("a|p1");  // the same key without case: moved, not doubled
  h.Add("Brask|Smp");
  // 61 projects plus one sample; re-adding P1 only moved it.
  ASSERT_EQ(h.Keys().size(), 62u);
  EXPECT_EQ(h.Keys()[1], "a|p1");
  h.Write(ini);
  TStrings keys;
  ini.ReadSection("History_Brask", keys);
  ASSERT_EQ(keys.size(), 60u);
  EXPECT_EQ(keys.front(), "Brask|Smp");
  // The sample, P1 and P61 down to P4 make 60, so P3 and P2 are cut.
  EXPECT_EQ(keys.back(), "A|P4");
  for (const std::string& k : keys) EXPECT_EQ(ini.ReadStr("History_Brask", k, "x"), "");

  std::vector<TReopenEntry> menu = h.ReopenEntries();
  ASSERT_EQ(menu.size(), 10u);
  EXPECT_EQ(menu[0].Caption, "Smp");
  EXPECT_EQ(menu[0].Group, -1);
  EXPECT_EQ(menu[2].Caption, "P61");
  EXPECT_EQ(menu[2].Group, 0);

  h.ReplaceKey("A|P61", "D|P61");
  EXPECT_EQ(h.Keys()[2], "D|P61");
  EXPECT_EQ(h.ReopenEntries()[2].Group, 3);
}

// The split is at the first bar, so "J|x|y" has the name "x|y"; letters outside upper-case A to J
// give index -1.
TEST(History, GroupOfAKey) {
  struct Case {
    std::string key, group, name;
    int index;
  } cases[] = {
      {"A|Blinky", "A", "Blinky", 0}, {"J|x|y", "J", "x|y", 9},  {"K|Blinky", "K", "Blinky", -1},
      {"a|Blinky", "a", "Blinky", -1}, {"Brask|S", "Brask", "S", -1}, {"|Z", "", "Z", -1},
      {"NoBar", "NoBar", "", -1},
  };
  for (const Case& c : cases) {
    std::string g, n;
    SplitProjectKey(c.key, g, n);
    EXPECT_EQ(g, c.group) << c.key;
    EXPECT_EQ(n, c.name) << c.key;
    EXPECT_EQ(GroupIndexOf(g), c.index) << c.key;
  }
}

}  // namespace
}  // namespace vesk
