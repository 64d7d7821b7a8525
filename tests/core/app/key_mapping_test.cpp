/*
 * Tests the text form of shortcuts and the table that assigns them to commands. Commands are added
 * with their default keys, SetShortCut takes a key away from its previous holder, and Overrides
 * gives the changed keys as text. ApplyOverrides feeds such text into a table where the same
 * commands were added first, without marking it as modified.
 */
#include "app/key_mapping.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ShortCutText, RoundTripsKeyNamesAndPrefixes) {
  struct Case {
    TShortCut sc;
    const char* text;
  } cases[] = {
      {{'D', ssCtrl}, "Ctrl+D"},
      {{vk::F9, ssCtrl | ssShift}, "Ctrl+Shift+F9"},
      {{vk::Next, 0}, "PgDn"},
      {{vk::Prior, ssAlt}, "Alt+PgUp"},
      {{vk::Home, ssShift}, "Shift+Home"},
      {{vk::F12, ssCtrl | ssShift | ssAlt}, "Ctrl+Shift+Alt+F12"},
      {{'7', ssAlt}, "Alt+7"},
      {{vk::Delete, ssCtrl}, "Ctrl+Del"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortCutToText(c.sc), c.text);
    auto back = TextToShortCut(c.text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.sc);
  }
}

TEST(ShortCutText, ParsingAcceptsAnyOrderAndCaseAndRejectsUnknownKeys) {
  // The codes of the function keys follow one another, so F1 + 4 is F5.
  EXPECT_EQ(TextToShortCut("shift+ctrl+f5"), (TShortCut{vk::F1 + 4, ssCtrl | ssShift}));
  // Empty text is valid and means no shortcut, unlike unknown text, which gives no value at all.
  EXPECT_EQ(TextToShortCut(""), TShortCut{});
  EXPECT_FALSE(TextToShortCut("Ctrl+Banana").has_value());
  EXPECT_FALSE(TextToShortCut("F13").has_value());
  EXPECT_FALSE(TextToShortCut("Ctrl+").has_value());
  // A key without a name yields empty text, not a lone "Ctrl+".
  EXPECT_EQ(ShortCutToText({999, ssCtrl}), "");
}

TEST(KeyMapping, ShortcutsStayUniqueAndOverridesRoundTrip) {
  TKeyMapping keys;
  keys.AddCommand(1, "Editor", "Duplicate line", {'D', ssCtrl});
  keys.AddCommand(kBeautifierCommand, "Tools", "Beautifier", {'D', ssCtrl});
  EXPECT_FALSE(keys.Modified());
  // Setting a key held by another command takes it from that command.
  ASSERT_TRUE(keys.SetShortCut(kBeautifierCommand, {'D', ssCtrl | ssShift}));
  ASSERT_TRUE(keys.SetShortCut(1, {'D', ssCtrl | ssShift}));
  EXPECT_TRUE(keys.Find(kBeautifierCommand)->shortCut.Empty());
  EXPECT_EQ(keys.CommandFor({'D', ssCtrl | ssShift})->number, 1);
  EXPECT_TRUE(keys.Modified());
  EXPECT_FALSE(keys.SetShortCut(42, {'X', ssCtrl}));

  auto overrides = keys.Overrides();
  // The command that lost its key counts too: its override is the empty text.
  EXPECT_EQ(overrides.size(), 2u);
  EXPECT_EQ(overrides[1], "Ctrl+Shift+D");
  EXPECT_EQ(overrides[kBeautifierCommand], "");

  TKeyMapping fresh;
  fresh.AddCommand(1, "Editor", "Duplicate line", {'D', ssCtrl});
  fresh.AddCommand(kBeautifierCommand, "Tools", "Beautifier", {'D', ssCtrl});
  // Command 77 was never added, and of the two entries for command 1 the first one holds.
  fresh.ApplyOverrides({{1, "Ctrl+Shift+D"}, {kBeautifierCommand, ""}, {77, "Ctrl+Q"}, {1, "Nonsense+"}});
  EXPECT_EQ(fresh.Find(1)->shortCut, (TShortCut{'D', ssCtrl | ssShift}));
  EXPECT_TRUE(fresh.Find(kBeautifierCommand)->shortCut.Empty());
  EXPECT_FALSE(fresh.Modified());  // loading is not a change
}

}  // namespace
}  // namespace vesk
