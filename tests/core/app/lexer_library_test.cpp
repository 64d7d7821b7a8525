/*
 * Tests the table that maps file extensions to lexers, together with the shortcuts stored in the
 * same library file. Assignments change the table and set the modified flag, saving clears the
 * flag, and loading either takes over a complete file or throws and leaves the table as it was.
 * The last test turns editor settings into the styles used for colouring.
 */
#include "app/lexer_library.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

// The part after the last full stop decides, without regard to case, so "Main.pas.bak" is no
// Pascal file.
TEST(LexerLibrary, ChoosesTheAnalyzerByExtension) {
  TLexerLibrary lib;
  struct Case {
    const char* file;
    const char* analyzer;
  } cases[] = {
      {"C:\\work\\Main.PAS", "Pascal"}, {"unit.ppas", "Pascal"}, {"defs.Inc", "Pascal"},
      {"/x/prog.asm", "Assembler"},     {"prog.LST", "Assembler"}, {"readme.txt", ""},
      {"Main.pas.bak", ""},             {"noext", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(lib.AnalyzerFor(c.file), c.analyzer) << c.file;
}

TEST(LexerLibrary, SaveAndLoadRoundTripWithKeysAndModifiedFlag) {
  test::TempDir dir;
  TLexerLibrary lib;
  lib.Keys().AddCommand(kBeautifierCommand, "Tools", "Beautifier", {'D', ssCtrl});
  EXPECT_FALSE(lib.Modified());
  // The extension is accepted without its full stop and in capitals; a.txt finds it below.
  ASSERT_TRUE(lib.AssignExtension("TXT", "Pascal"));
  EXPECT_TRUE(lib.Modified());
  lib.Keys().SetShortCut(kBeautifierCommand, {'B', ssCtrl | ssAlt});
  ASSERT_TRUE(lib.SaveToFile(dir / "VESK.LXL"));
  EXPECT_FALSE(lib.Modified());
  // The [Keys] section stores the changed shortcut under the command number, 888 for
  // kBeautifierCommand.
  EXPECT_NE(dir.Read("VESK.LXL").find("\r\n[Keys]\r\n888=Ctrl+Alt+B\r\n"), std::string::npos);

  TLexerLibrary again;
  // The command has to be added before loading, so that the stored shortcut has a command to go
  // to.
  again.Keys().AddCommand(kBeautifierCommand, "Tools", "Beautifier", {'D', ssCtrl});
  again.LoadFromFile(dir / "VESK.LXL");
  EXPECT_EQ(again.Lexers(), lib.Lexers());
  EXPECT_EQ(again.AnalyzerFor("a.txt"), "Pascal");
  EXPECT_EQ(again.Keys().Find(kBeautifierCommand)->shortCut, (TShortCut{'B', ssCtrl | ssAlt}));
  EXPECT_FALSE(again.Modified());
}

TEST(LexerLibrary, ExtensionsMoveBetweenLexersAndCanBeRemoved) {
  TLexerLibrary lib;
  // Pascal held .inc by default. Assigning it elsewhere moves it, an empty lexer name removes it,
  // and an unknown lexer is refused.
  ASSERT_TRUE(lib.AssignExtension(".inc", "Assembler"));
  EXPECT_EQ(lib.AnalyzerFor("x.inc"), "Assembler");
  ASSERT_TRUE(lib.AssignExtension(".inc", ""));
  EXPECT_EQ(lib.AnalyzerFor("x.inc"), "");
  EXPECT_FALSE(lib.AssignExtension(".inc", "Cobol"));
  lib.SetModified(false);
  ASSERT_TRUE(lib.AssignExtension(".pas", "pascal"));  // no change, still unmodified
  EXPECT_FALSE(lib.Modified());
}

TEST(LexerLibrary, BrokenFilesThrowAndLeaveTheDefinitionsAlone) {
  test::TempDir dir;
  const struct {
    const char* name;
    const char* content;
  } cases[] = {
      {"not a library", "[Something]\r\nA=1\r\n"},
      {"binary junk", "\x01\x02\xff\xfe[[[=\r\n"},
      {"negative count", "[Library]\r\nFormat=VESK-LXL 1\r\nLexers=-1\r\n"},
      {"huge count", "[Library]\r\nFormat=VESK-LXL 1\r\nLexers=100000\r\n"},
      {"unnamed lexer", "[Library]\r\nFormat=VESK-LXL 1\r\nLexers=1\r\n[Lexer1]\r\nExtensions=.pas\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLexerLibrary lib;
    // This assignment differs from the defaults, so a failed load that fell back to them would be
    // noticed.
    lib.AssignExtension(".txt", "Pascal");
    auto before = lib.Lexers();
    dir.Write("bad.lxl", c.content);
    EXPECT_THROW(lib.LoadFromFile(dir / "bad.lxl"), TLexerLibraryError);
    EXPECT_EQ(lib.Lexers(), before);
  }
  TLexerLibrary lib;
  EXPECT_THROW(lib.LoadFromFile(dir / "missing.lxl"), TLexerLibraryError);
}

TEST(LexerLibrary, SaveToAnUnwritableFolderFailsAndKeepsTheChanges) {
  TLexerLibrary lib;
  lib.AssignExtension(".txt", "Pascal");
  EXPECT_FALSE(lib.SaveToFile("/nonexistent-folder/VESK.LXL"));
  // The flag stays set after a failed save, so the changes still count as unsaved.
  EXPECT_TRUE(lib.Modified());
}

TEST(SyntaxStyles, FollowTheColourKeysOfTheSettings) {
  TEditorSettings e;
  e.CmtColor = 255;
  e.CmtItalic = false;
  e.StringColor = 0x00FF00;
  e.NumberColor = 0x123456;
  e.TextColor = 7;
  e.TextBack = 0xEEEEEE;
  TSyntaxStyles s = SyntaxStylesFrom(e);
  // The comment style takes the colour 255 and loses the italics that it has by default.
  EXPECT_EQ(s.comment, (TSyntaxStyle{255, false, false}));
  EXPECT_EQ(s.string.color, 0x00FF00u);
  EXPECT_EQ(s.number.color, 0x123456u);
  EXPECT_EQ(s.text.color, 7u);
  EXPECT_TRUE(s.keyword.bold);
  EXPECT_EQ(s.back, 0xEEEEEEu);
  EXPECT_TRUE(SyntaxStylesFrom(TEditorSettings{}).comment.italic);  // "CmtItalic" default
}

}  // namespace
}  // namespace vesk
