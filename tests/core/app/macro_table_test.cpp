/*
 * Macro texts and shortcut texts are checked first as plain string conversions, then as rows of a
 * table kept in an ini file. A text is packed into a one-line "Mac" value and unpacked on the way
 * back; a shortcut text is parsed into a key and written out in one fixed spelling. The fixture
 * runs the table through real files in a temporary folder, judging Load by the rows it gives and
 * Write by the bytes on disk or a second Load. Both directions close gaps, so a row may end up
 * under another number.
 */
#include "app/macro_table.h"

#include <gtest/gtest.h>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using test::TempDir;

// Only the last extension is dropped, so "my.lang.x" keeps "my.lang". An empty language gives an
// empty path, not "/prog/.macro".
TEST(MacroFile, PathAndCaptionFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* path;
    const char* caption;
  } cases[] = {
      {"PASCAL.PAS", "/prog/PASCAL.macro", "PASCAL"},
      {"Pascal", "/prog/Pascal.macro", "Pascal"},
      {"my.lang.x", "/prog/my.lang.macro", "my.lang"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(MacroFilePath("/prog/", c.language), c.path);
    EXPECT_EQ(MacroLanguageCaption(c.language), c.caption);
  }
}

TEST(MacroText, EncodesAndDecodes) {
  struct Case {
    const char* text;   // table form
    const char* value;  // "Mac" value
  } cases[] = {
      {"begin", "begin"},
      {"begin\r\nend;", "begin\xFF" "end;"},
      {" x", "\xFE x"},
      {"Result := ", "Result := \xFE"},
      {"\tx\t", "\xFE\tx\t\xFE"},
      {" ", "\xFE \xFE"},
      {"\xFE", "\xFE\xFE\xFE"},
      {"a\xFE", "a\xFE\xFE"},
      {"\r\n", "\xFF"},
      {"a\r\n ", "a\xFF \xFE"},
      {"", ""},
  };
  // Each row is checked in both directions, so the encoding must lose nothing. A CR LF pair
  // becomes one 0xFF, and a 0xFE guard is put at an end that holds a blank, a tab or a 0xFE. A
  // text of one 0xFE therefore becomes three: front guard, the character, end guard.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EncodeMacroText(c.text), c.value);
    EXPECT_EQ(DecodeMacroText(c.value), c.text);
  }
}

TEST(MacroText, ReadsValuesOfOlderFiles) {
  // Files written before the final guard existed put 0xFE only in front.
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {
      {"\xFE  two blanks first", "  two blanks first"},
      {"x\xFEy", "x\xFEy"},
      {"ends in\xFE", "ends in\xFE"},
      // The one old text that reads differently: a 0xFE after a blank is
      // taken for the guard.
      {"ends in \xFE", "ends in "},
      {"\xFE", ""},
      {"a\xFF\xFF" "b", "a\r\n\r\nb"},
  };
  // Decoding only, since not every value here is what the encoder would give. A final 0xFE is
  // dropped after a blank but stays after a letter: "ends in\xFE" comes back whole, while the
  // encoder would have added a second 0xFE to that text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeMacroText(c.value), c.text);
  }
}

TEST(MacroText, LoneBreaksBecomeCrLfAndCountTwo) {
  EXPECT_EQ(NormalizeMacroBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
  // The expected literal is split because "b" is a hex digit and would otherwise be read as part
  // of the \xFF escape.
  EXPECT_EQ(EncodeMacroText("a\nb"), "a\xFF" "b");
  // Five bytes count as six: two letters, two for the break once it is CR LF, two letters.
  EXPECT_EQ(MacroTextLength("ab\ncd"), 6u);
  EXPECT_EQ(MacroTextLength("ab\r\ncd"), 6u);
  // 0xFF already stands for a line break in the file, so a text holding it could not be read back.
  // 0xFE is allowed because the guards keep it apart.
  EXPECT_FALSE(MacroTextStorable("a\xFF"));
  EXPECT_TRUE(MacroTextStorable("a\xFE"));
}

// Modifiers may come in any order and letter case but are written as Ctrl, Shift, Alt, and longer
// key names shrink to one short form. After "Ctrl+" a second plus is the key itself. Function keys
// end at F24 and take no leading zero, so "F05" names no key.
TEST(MacroKey, ReadsAndWritesShortcutTexts) {
  struct Case {
    const char* text;
    const char* written;  // "" when the text names no key
  } cases[] = {
      {"Ctrl+Shift+F5", "Ctrl+Shift+F5"},
      {"shift+ctrl+f5", "Ctrl+Shift+F5"},
      {"Ctrl+Alt+Shift+K", "Ctrl+Shift+Alt+K"},
      {"Alt+a", "Alt+A"},
      {"Ctrl+7", "Ctrl+7"},
      {"Ctrl+F24", "Ctrl+F24"},
      {"F13", "F13"},
      {"Ctrl+#", "Ctrl+#"},
      {"Ctrl++", "Ctrl++"},
      {"Ctrl+Backspace", "Ctrl+BkSp"},
      {"Ctrl+Return", "Ctrl+Enter"},
      {"Alt+Escape", "Alt+Esc"},
      {"Ctrl+PgDown", "Ctrl+PgDn"},
      {"Ctrl+Insert", "Ctrl+Ins"},
      {"Ctrl+Delete", "Ctrl+Del"},
      {"Ctrl+pgup", "Ctrl+PgUp"},
      {" Ctrl+Space ", "Ctrl+Space"},
      {"Ctrl+Left", "Ctrl+Left"},
      {"", ""},
      {"Ctrl+", ""},
      {"Ctrl+F25", ""},
      {"Ctrl+F0", ""},
      {"Ctrl+F05", ""},
      {"Ctrl+Foo", ""},
      {"Meta+A", ""},
      {"Ctrl+\xE9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMacroKey k = ParseMacroKey(c.text);
    EXPECT_EQ(MacroKeyText(k), c.written);
    EXPECT_EQ(k.Empty(), std::string(c.written).empty());
  }
}

// Shift alone does not stop a key from typing its character; Ctrl or Alt does. Function keys, Esc
// and the empty key type none.
TEST(MacroKey, CharacterKeysWithoutCtrlOrAlt) {
  struct Case {
    const char* text;
    bool typesCharacter;
  } cases[] = {
      {"A", true},     {"Shift+A", true}, {"Shift+7", true}, {"#", true},    {"Space", true},
      {"Ctrl+A", false}, {"Alt+A", false}, {"F5", false},    {"Shift+F5", false}, {"Esc", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MacroKeyTypesCharacter(ParseMacroKey(c.text)), c.typesCharacter);
  }
}

class MacroTableFile : public ::testing::Test {
 protected:
  TMacroTable Load(const std::string& bytes) {
    std::string path = dir.Write("PASCAL.macro", bytes);
    TIniEditor ini(path, TFileLocation::PathInFileName);
    TMacroTable t;
    t.Load(ini);
    return t;
  }
  // An empty `before` writes no starting file, so one left by an earlier Load in the same test
  // would stay in place. The bytes are read while `ini` is still alive, so Write itself has to
  // bring them to disk.
  std::string Write(const TMacroTable& t, const std::string& before) {
    std::string path = before.empty() ? dir / "PASCAL.macro" : dir.Write("PASCAL.macro", before);
    TIniEditor ini(path, TFileLocation::PathInFileName);
    EXPECT_TRUE(t.Write(ini));
    return dir.Read("PASCAL.macro");
  }
  TempDir dir;
};

TEST_F(MacroTableFile, MissingSectionsAndHalfRowsCloseUp) {
  TMacroTable t = Load(
      "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=one\r\n"
      "[Macro3]\r\nHotKey=Ctrl+3\r\nMac=three\r\n"
      "[Macro4]\r\nHotKey=Ctrl+4\r\nMac=\xFE four\r\n"
      "[Macro5]\r\nHotKey=Ctrl+5\r\n"
      "[Macro6]\r\nMac=six\r\n"
      "[Macro7]\r\nHotKey=Ctrl+7\r\nMac=\xFE\r\n"
      "[Macro20]\r\nHotKey=Ctrl+0\r\nMac=twenty\r\n");
  // Seven sections give three rows: 5 has no text, 6 has no key, 7 holds only a guard and decodes
  // to nothing, and 20 is not taken into the table although it is complete.
  ASSERT_EQ(t.Filled().size(), 3u);
  EXPECT_EQ(t.Row(1), (TMacroRow{"Ctrl+1", "one"}));
  EXPECT_EQ(t.Row(2), (TMacroRow{"Ctrl+3", "three"}));
  EXPECT_EQ(t.Row(3), (TMacroRow{"Ctrl+4", " four"}));
}

TEST_F(MacroTableFile, MissingFileIsAnEmptyTable) {
  TIniEditor ini(dir / "none.macro", TFileLocation::PathInFileName);
  TMacroTable t;
  // Filled beforehand to show that Load clears old rows even when there is no file to read.
  t.Row(2) = {"Ctrl+A", "x"};
  t.Load(ini);
  EXPECT_TRUE(t.Filled().empty());
}

TEST_F(MacroTableFile, WriteKeepsOtherSectionsAndLineEnds) {
  TMacroTable t;
  t.Row(2) = {"Ctrl+Shift+F5", "begin\r\nend;"};
  t.Row(3) = {"Ctrl+B", ""};  // no text: not written
  t.Row(5) = {"Alt+X", " lead"};
  std::string out = Write(t,
                          "; my macros\r\n[Macro1]\r\nHotKey=Ctrl+Q\r\nMac=old\r\n[Macro2]\r\nHotKey=Ctrl+W\r\nMac=old2\r\n"
                          "[Macro3]\r\nHotKey=Ctrl+E\r\nMac=old3\r\n[Macro20]\r\nHotKey=Ctrl+Z\r\nMac=kept\r\n"
                          "[Other]\r\nKey=value\r\n");
  // Rows 2 and 5 move up to Macro1 and Macro2, and the old Macro3 is removed because only two rows
  // are left. Macro20, the comment line and the foreign section stay untouched.
  EXPECT_EQ(out,
            "; my macros\r\n[Macro1]\r\nHotKey=Ctrl+Shift+F5\r\nMac=begin\xFF" "end;\r\n"
            "[Macro2]\r\nHotKey=Alt+X\r\nMac=\xFE lead\r\n"
            "[Macro20]\r\nHotKey=Ctrl+Z\r\nMac=kept\r\n[Other]\r\nKey=value\r\n");
}

TEST_F(MacroTableFile, RemovingTheLastOfThreeLeavesTwoSections) {
  TMacroTable t = Load("[Macro1]\r\nHotKey=Ctrl+1\r\nMac=a\r\n[Macro2]\r\nHotKey=Ctrl+2\r\nMac=b\r\n"
                       "[Macro3]\r\nHotKey=Ctrl+3\r\nMac=c\r\n");
  // Clearing the text is enough to remove the row; its key is still set but is not written alone.
  t.Row(3).text.clear();
  std::string out = Write(t, dir.Read("PASCAL.macro"));
  EXPECT_EQ(out, "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=a\r\n[Macro2]\r\nHotKey=Ctrl+2\r\nMac=b\r\n");
}

TEST_F(MacroTableFile, TextsWithBlanksAtEitherEndComeBack) {
  TMacroTable t;
  const char* texts[] = {" x", "Result := ", "\t", "a \r\n b ", "\xFE", "x\xFE", "  \r\n"};
  int row = 0;
  for (const char* s : texts) {
    ++row;
    // Rows 1 to 7 are filled without a gap. A gap would be closed by the write, and the final
    // comparison would then fail on shifted rows.
    t.Row(row) = {"Ctrl+" + std::to_string(row), s};
  }
  Write(t, "");
  TIniEditor ini(dir / "PASCAL.macro", TFileLocation::PathInFileName);
  TMacroTable back;
  back.Load(ini);
  EXPECT_EQ(back, t);
}

TEST_F(MacroTableFile, AnOverlongValueIsCutToWhatTheFileCanHold) {
  // The store reads at most 255 bytes; cut there, the value ends in a blank
  // that needs a guard, so the table keeps one byte less and a write reads
  // back the same.
  std::string value(254, 'x');
  // 254 + 5 = 259 bytes, of which the first 255 are the x's and one blank. Keeping that blank
  // would need a guard as well, 256 bytes in all, so 254 remain.
  value += " yyyy";
  TMacroTable t = Load("[Macro1]\r\nHotKey=Ctrl+1\r\nMac=" + value + "\r\n");
  EXPECT_EQ(t.Row(1).text, std::string(254, 'x'));
  Write(t, dir.Read("PASCAL.macro"));
  EXPECT_EQ(Load(dir.Read("PASCAL.macro")), t);
}

TEST_F(MacroTableFile, AnUnwritableFileIsReported) {
  TMacroTable t;
  t.Row(1) = {"Ctrl+1", "x"};
  // The folder does not exist, so the write has to fail and say so through its return value.
  TIniEditor ini(dir / "missing-folder/PASCAL.macro", TFileLocation::PathInFileName);
  EXPECT_FALSE(t.Write(ini));
}

}  // namespace
}  // namespace vesk
