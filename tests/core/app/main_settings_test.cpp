// The main settings file: defaults, the write at shut-down, locating the
// file and the window geometry rules.
#include "app/main_settings.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

TEST(MainSettings, MissingFileGivesTheDefaults) {
  test::TempDir dir;
  TIniEditor ini(dir / "VESK32.ini");
  TMainSettings s;
  // Without this a Read that left the fields alone would pass as well.
  s.Editor.TabSize = 3;  // overwritten by the read
  s.Read(ini);
  EXPECT_EQ(s, TMainSettings{});
  EXPECT_EQ(s.Editor.TabSize, 8);
  EXPECT_EQ(s.Editor.FontName, "Courier New");
  EXPECT_EQ(s.Editor.BackUpExt, ".bak");
  EXPECT_EQ(s.Editor.EditorOpt, 5646277u);
  // The number is also spelled out bit by bit, so a change of the default shows which option
  // moved.
  uint32_t bits = 0;
  for (int b : {0, 2, 6, 7, 8, 9, 10, 13, 17, 18, 20, 22}) bits |= 1u << b;
  EXPECT_EQ(s.Editor.EditorOpt, bits);
  EXPECT_TRUE(s.AppLeftMissing());
  // Ten groups, GroupA to GroupJ; index 9 is the last, and its default is its own letter.
  EXPECT_EQ(s.Diverse.Groups[9], "J");
  EXPECT_FALSE(std::filesystem::exists(dir / "VESK32.ini"));  // reading creates nothing
}

// A value left at its default would pass the round trip even if Write or Read skipped it, so a new
// setting has to be given a different value here.
TMainSettings EveryValueChanged() {
  TMainSettings s;
  TEditorSettings& e = s.Editor;
  e.TabSize = 4; e.RightEdge = 100; e.RightEdgeColor = 255; e.AutoSave = false; e.SaveMinutes = 17;
  e.SaveBefore = false; e.BackUp = false; e.BackUpExt = ".old"; e.AutoVersion = true; e.SaveConfirm = true;
  e.AutoIndent = false; e.SmartTabs = false; e.AlwaysProtect = false; e.AutoProtect = true; e.FontSize = 12;
  // The top bit of EditorOpt is set on purpose: 0x80000001 is 2147483649, too large for a signed
  // 32-bit number, so it must be written and read as unsigned.
  e.FontName = "Liberation Mono"; e.FontStyle = 3; e.EditorOpt = 0x80000001u; e.NumberingStyle = 3;
  e.LineNumbersVisible = false; e.ErrLineColor = 1; e.TextColor = 2; e.TextBack = 3; e.HighLightCol = 4;
  e.HighLightBack = 5; e.ErrorColor = 6; e.CmtColor = 7; e.CmtItalic = false; e.StringColor = 8; e.NumberColor = 9;
  e.ReadOnlyColor = 10; e.WrProtColor = 11; e.IdentLen = 32; e.CaseFormat = false; e.AutoComplete = false;
  e.TabPosition = 2; e.Folding = false;
  TDiverseSettings& d = s.Diverse;
  d.AppLeft = 10; d.AppTop = 20; d.AppWidth = 1000; d.AppHeight = 700; d.AppState = 0; d.SysPage = 300;
  d.ErrorBox = 80; d.MsgBeep = false; d.ShowHints = false; d.SysHints = false; d.PopupDelay = 500;
  d.ShowCompile = false; d.ShowAssemble = false; d.ErrorPopup = false;
  for (size_t i = 0; i < d.Groups.size(); ++i) d.Groups[i] = "Group " + std::to_string(i);
  d.UpdatePath = "C:\\upd";
  return s;
}

// Write takes the window values as a separate argument. Handing it the stored ones lets the round
// trip compare Diverse as a whole. The initialiser goes by position, so its order must match the
// fields of TWindowState.
TMainSettings::TWindowState WindowOf(const TMainSettings& s) {
  const TDiverseSettings& d = s.Diverse;
  return {d.AppLeft, d.AppTop, d.AppWidth, d.AppHeight, d.AppState, d.SysPage, d.ErrorBox};
}

TEST(MainSettings, WrittenSettingsReadBackTheSame) {
  test::TempDir dir;
  TIniEditor ini(dir / "VESK32.ini");
  TMainSettings out = EveryValueChanged();
  out.Write(ini, WindowOf(out));
  TMainSettings in;
  in.Read(ini);
  EXPECT_EQ(in.Editor, out.Editor);
  EXPECT_EQ(in.Diverse, out.Diverse);
}

// The file starts with sections from earlier use, which shows what the write removes, resets and
// leaves alone. The key lists are compared as a whole, so a new, missing or moved key fails the
// test.
TEST(MainSettings, ShutDownWritesEveryKeyInOrder) {
  test::TempDir dir;
  std::string path = dir.Write("VESK32.ini",
                               "[History_Brask]\r\nA|p=\r\n[Find]\r\nText=x\r\n[Replace]\r\nText=y\r\n"
                               "[SearchFiles]\r\nPosX=55\r\n");
  TIniEditor ini(path);
  TMainSettings().Write(ini, {});
  TStrings list;
  ini.ReadAllSections(list);
  // Find and Replace are gone, the two kept sections hold their old places, and Diverse and Editor
  // are added behind them in that order.
  EXPECT_EQ(list, (TStrings{"History_Brask", "SearchFiles", "Diverse", "Editor"}));
  ini.ReadSection("Diverse", list);
  EXPECT_EQ(list, (TStrings{"AppLeft", "AppTop", "AppWidth", "AppHeight", "AppState", "MsgBeep", "SysHints",
                            "GroupA", "GroupB", "GroupC", "GroupD", "GroupE", "GroupF", "GroupG", "GroupH", "GroupI",
                            "GroupJ", "ShowHints", "PopupDelay", "ShowCompile", "ShowAssemble", "ErrorPopup",
                            "SysPage", "ErrorBox", "UpdatePath"}));
  ini.ReadSection("Editor", list);
  EXPECT_EQ(list, (TStrings{"TabSize", "RightEdge", "RightEdgeColor", "AutoSave", "SaveMinutes", "SaveBefore",
                            "BackUp", "BackUpExt", "AutoVersion", "SaveConfirm", "AutoIndent", "SmartTabs",
                            "AlwaysProtect", "AutoProtect", "Fontsize", "FontName", "FontStyle", "EditorOpt",
                            "NumberingStyle", "LineNumbersVisible", "ErrLineColor", "TextColor", "TextBack",
                            "HighLightCol", "HighLightBack", "ErrorColor", "CmtColor", "CmtItalic", "StringColor",
                            "NumberColor", "ReadOnlyColor", "WrProtColor", "IdentLen", "CaseFormat", "AutoComplete",
                            "TabPosition", "Folding", "SearchWrap"}));
  EXPECT_EQ(ini.ReadStr("Editor", "SearchWrap", ""), "False");
  EXPECT_EQ(ini.ReadStr("Editor", "EditorOpt", ""), "5646277");
  // PosX was 55 before the write, so the section is reset and not merely kept.
  ini.LoadSection("SearchFiles", list);
  EXPECT_EQ(list, (TStrings{"PosX=0", "PosY=0"}));
  // The key is there with an empty value; had it been removed, the call would return "gone".
  EXPECT_EQ(ini.ReadStr("History_Brask", "A|p", "gone"), "");  // not this writer's section
}

// A number that cannot be read, or an empty one, gives the default: "abc" becomes 8 and the empty
// SysPage 230. "no" is read as false, and "$FF" as hexadecimal 255. An AppLeft of -7999 still
// counts as stored.
TEST(MainSettings, UnreadableValuesFallBackToTheirDefaults) {
  test::TempDir dir;
  std::string path = dir.Write("VESK32.ini",
                               "[Editor]\r\nTabSize=abc\r\nAutoSave=no\r\nFontSize=12\r\nEditorOpt=$FF\r\n"
                               "[Diverse]\r\nAppLeft=-7999\r\nSysPage=\r\n");
  TMainSettings s;
  s.Read(TIniEditor(path));
  EXPECT_EQ(s.Editor.TabSize, 8);
  EXPECT_FALSE(s.Editor.AutoSave);
  EXPECT_EQ(s.Editor.FontSize, 12);  // "FontSize" and "Fontsize" are one key
  EXPECT_EQ(s.Editor.EditorOpt, 255u);
  EXPECT_FALSE(s.AppLeftMissing());
  EXPECT_EQ(s.Diverse.SysPage, 230);
}

// ---- locating the settings -------------------------------------------------------

TEST(LocateSettings, RedirectionFileChoosesTheSettingsFile) {
  struct Row {
    const char* name;
    std::string redirect;  // content of VESK32R.ini; "" = no such file
    std::string expected;  // relative to the temp folder
  };
  // A redirection is followed only if it names an existing file; otherwise the result is
  // VESK32.ini in the program folder, which need not exist itself, as no row creates it.
  std::vector<Row> rows = {
      {"no redirection", "", "prog/VESK32.ini"},
      {"existing file elsewhere", "[IniFile]\r\nMainIni=@other/my.ini\r\n", "other/my.ini"},
      {"written with backslashes", "[IniFile]\r\nMainIni=@other\\my.ini\r\n", "other/my.ini"},
      {"missing file is ignored", "[IniFile]\r\nMainIni=@other/none.ini\r\n", "prog/VESK32.ini"},
      {"a folder is no file", "[IniFile]\r\nMainIni=@other\r\n", "prog/VESK32.ini"},
      {"empty value", "[IniFile]\r\nMainIni=\r\n", "prog/VESK32.ini"},
      {"program folder mark", "[IniFile]\r\nMainIni={$i}alt.ini\r\n", "prog/alt.ini"},
  };
  for (const Row& r : rows) {
    test::TempDir dir;
    // Both possible targets exist in each row, so only the redirection text decides the result.
    dir.Write("other/my.ini", "[Editor]\r\nTabSize=3\r\n");
    dir.Write("prog/alt.ini", "");
    std::filesystem::create_directories(dir / "prog");
    if (!r.redirect.empty()) {
      std::string text = r.redirect;
      size_t at = text.find('@');
      // The temporary folder is known only at run time, so "@" in the table stands for it. The
      // path already ends in a separator, which is why "@other" has none.
      if (at != std::string::npos) text.replace(at, 1, dir.Path());
      dir.Write("prog/VESK32R.ini", text);
    }
    TProgramFiles f = LocateSettings(dir / "prog");
    EXPECT_EQ(f.MainIniFile, dir / r.expected) << r.name;
    // The folder is passed in without a final slash and comes back with one, so file names can be
    // appended to it directly.
    EXPECT_EQ(f.ProgramFolder, dir / "prog/");
    EXPECT_EQ(f.HelpFile, dir / "prog/VESK32.HLP");
  }
}

TEST(LocateSettings, RedirectedFileIsReadAndWritten) {
  test::TempDir dir;
  dir.Write("prog/VESK32R.ini", "[IniFile]\r\nMainIni=" + dir.Path() + "elsewhere/main.ini\r\n");
  dir.Write("elsewhere/main.ini", "[Editor]\r\nTabSize=3\r\n");
  TProgramFiles f = LocateSettings(dir / "prog");
  TIniEditor ini(f.MainIniFile);
  TMainSettings s;
  s.Read(ini);
  EXPECT_EQ(s.Editor.TabSize, 3);
  s.Editor.TabSize = 6;
  s.Write(ini, {});
  // A new editor reads the value from disk, so a change held only in `ini` would not pass.
  EXPECT_EQ(TIniEditor(dir / "elsewhere/main.ini").ReadInt("Editor", "TabSize", 0), 6);
  // The write must follow the redirection too and leave no second settings file in the program
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "prog/VESK32.ini"));
}

// ---- window geometry ------------------------------------------------------------------

TEST(WindowGeometry, PlacementFollowsTheStoredValues) {
  struct Row { int left, state; TWindowPlacement expected; };
  // Builds the expected placement. With `rect` false the rectangle keeps its default values and
  // `left` is ignored, so the comparison also shows that no stored rectangle slips through. The
  // 20, 1000 and 700 must match the values set in the loop below.
  auto placed = [](int state, bool rect, int left) {
    TWindowPlacement p;
    p.keepBuiltIn = false;
    p.state = state;
    if (rect) p = {false, state, true, left, 20, 1000, 700};
    return p;
  };
  // The limit lies between -8000, which means never stored, and -7999, which is used as it is.
  std::vector<Row> rows = {
      {-8000, 0, TWindowPlacement{}},      // never stored: built-in size
      {-20000, 0, TWindowPlacement{}},
      {-7999, 0, placed(0, true, -7999)},  // the first value that counts
      {10, 2, placed(2, false, 10)},       // maximised: the rectangle is not applied
      {10, 0, placed(0, true, 10)},
      {10, 1, placed(1, true, 10)},
  };
  for (const Row& r : rows) {
    TDiverseSettings d;
    d.AppLeft = r.left;
    d.AppTop = 20;
    d.AppWidth = 1000;
    d.AppHeight = 700;
    d.AppState = r.state;
    EXPECT_EQ(MainWindowPlacement(d), r.expected) << r.left << "/" << r.state;
  }
}

TEST(WindowGeometry, LeftPanelAndTabs) {
  struct Row { int sysPage, window, expected; };
  // The stored width is kept while it fits, an equal width included; otherwise the panel gets half
  // the window, rounded down. 900 in 800 gives 400, and 230 in 229 gives 114.
  for (const Row& r : std::vector<Row>{{900, 1200, 900}, {900, 800, 400}, {230, 230, 230}, {230, 229, 114}})
    EXPECT_EQ(SysPageWidth(r.sysPage, r.window), r.expected) << r.sysPage << " in " << r.window;
  EXPECT_EQ(TabPlacementOf(0), TTabPlacement::Top);
  EXPECT_EQ(TabPlacementOf(1), TTabPlacement::Bottom);
  EXPECT_EQ(TabPlacementOf(2), TTabPlacement::Right);
  EXPECT_EQ(TabPlacementOf(3), TTabPlacement::TopButtons);
  // A number outside the list is no error; -1 ends up with the same placement as 3.
  EXPECT_EQ(TabPlacementOf(-1), TTabPlacement::TopButtons);
}

}  // namespace
}  // namespace vesk
