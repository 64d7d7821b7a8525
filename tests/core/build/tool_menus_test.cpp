/*
 * Checks how stored settings become tool starts: a value from the main ini, or a default file name
 * in the program folder, turns into a path, arguments and a work folder, which go to the launcher
 * or, for documents, to the desktop. The recording launcher and PickyHost keep what was asked for;
 * one test uses the real launcher. Boot builds the app on the folders from SetUp, and a fixed
 * tool's program must be on disk before its run. The later tests cover the two dialogs that edit
 * the same settings, and the paths of the manuals.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "build/tool_defs.h"
#include "build/tool_menus.h"
#include "core/build/process_tooltest.h"
#include "fakes/fake_host.h"
#include "fakes/recording_launcher.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"

namespace vesk {
namespace {

using Args = std::vector<std::string>;

// A host whose desktop refuses to open some files.
class PickyHost : public test::FakeHost {
 public:
  std::vector<std::string> refuse;
  bool OpenWithAssociated(const std::string& path) override {
    // Refused paths are compared exactly and return false before the base class is reached, so
    // they do not show up in opened.
    for (const std::string& r : refuse)
      if (path == r) return false;
    return FakeHost::OpenWithAssociated(path);
  }
};

class ToolMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prog = dir / "Prog ü/";
    proj = dir / "My \"Pröject\" $(x)/";
    dir.Write("Prog ü/VESK32.ini", "[Editor]\r\n");
    dir.Write("Prog ü/Brask.Ctrl", "[Controls]\r\nHelpFile=\r\n");
    dir.Write("My \"Pröject\" $(x)/Demo.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n");
  }
  void Boot(bool loadProject = true) {
    app = std::make_unique<TVeskApp>(host, editors, prog);
    menus = std::make_unique<TToolMenus>(*app, launcher);
    if (loadProject) {
      TProjectRef ref{"Demo", "A|Demo", proj + "Demo.ppro"};
      app->ProjectFile().Load(ref);
      // An ASSERT in a helper leaves the helper and not the test, so a test would go on after a
      // failed load.
      ASSERT_EQ(app->Cur().ProjectName, "Demo");
    }
    host.messages.clear();
  }
  std::string Exe(const std::string& name) {
    std::string p = dir.Write(name, "#!/bin/sh\n");
    ::chmod(p.c_str(), 0755);
    return p;
  }
  std::string Tools(const std::string& key) { return app->MainIni.ReadStr(SecTools, key, ""); }
  const TFixedTool& Tool(const char* caption) { return *FindFixedTool(caption); }

  test::TempDir dir;
  std::string prog, proj;
  PickyHost host;
  test::MemoryEditorFactory editors;
  test::RecordingLauncher launcher;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TToolMenus> menus;
};

// The first bar ends the program, the second the folder, and further bars belong to the
// parameters: prog|dir|a|b||c has the parameters a|b||c. Missing bars leave the later parts empty,
// and blanks around a part are dropped.
TEST(UserToolEntry, SplitsAtTheFirstTwoBars) {
  struct {
    std::string value;
    std::string program, folder, params;
  } cases[] = {
      {"{$i}\\korvoprog||", "{$i}\\korvoprog", "", ""},
      {" prog | dir | -a -b ", "prog", "dir", "-a -b"},
      {"prog|dir|a|b||c", "prog", "dir", "a|b||c"},
      {"prog", "prog", "", ""},
      {"prog|dir", "prog", "dir", ""},
      {"", "", "", ""},
      {"||", "", "", ""},
      {"/p q/x|/w d/|\"a b\" 'c'", "/p q/x", "/w d/", "\"a b\" 'c'"},
  };
  for (const auto& c : cases) {
    TUserTool t = SplitUserTool("T", c.value);
    EXPECT_EQ(t.program, c.program) << c.value;
    EXPECT_EQ(t.folder, c.folder) << c.value;
    EXPECT_EQ(t.params, c.params) << c.value;
  }
  EXPECT_EQ(JoinUserTool({"T", "p", "", "x|y"}), "p||x|y");
}

TEST(UserToolEntry, MenuRowsInFileOrder) {
  // Rows keep the order of the file, so Zeta stays before alpha. The second section, equal but for
  // case, adds nothing: Late is missing from the result.
  auto tools = ReadUserToolsFromText(
      "[UserTools]\r\nZeta=z||\r\nalpha=a|f|p\r\n[Other]\r\nx=y\r\n[usertools]\r\nLate=l||\r\n");
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0].title, "Zeta");
  EXPECT_EQ(tools[1].title, "alpha");
  EXPECT_EQ(tools[1].params, "p");
}

TEST_F(ToolMenusTest, FixedToolStepsFindAndRememberTheProgram) {
  Boot();
  const TFixedTool& t = Tool("CharSet Editor");
  const std::string def = prog + "charsetedit";
  // Neither stored nor default: the message, nothing started or written.
  EXPECT_EQ(menus->PlanFixedTool(t).state, TToolState::Missing);
  EXPECT_FALSE(menus->RunFixedTool(t));
  EXPECT_EQ(host.LastText(), "File\r" + def + "\rnot found!");
  EXPECT_EQ(host.messages.back().buttons, mbAbort);
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_EQ(Tools("CharSetEdit"), "");

  // A stored program that is gone, the default there: the default starts and is stored.
  app->MainIni.WriteStr(SecTools, "CharSetEdit", "/gone/charset");
  Exe("Prog ü/charsetedit");
  EXPECT_EQ(menus->PlanFixedTool(t).state, TToolState::Default);
  EXPECT_EQ(Tools("CharSetEdit"), "/gone/charset");  // planning writes nothing
  EXPECT_TRUE(menus->RunFixedTool(t));
  EXPECT_EQ(Tools("CharSetEdit"), def);
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].program, def);

  // A stored program that exists wins, "{$i}" and relative ones too.
  std::string own = Exe("Prog ü/sub/mine");
  // Three spellings of one file: {$i} stands for the program folder, a relative path starts there
  // too, and backslashes are read as slashes.
  for (const char* stored : {"{$i}\\sub\\mine", "sub\\mine", own.c_str()}) {
    app->MainIni.WriteStr(SecTools, "CharSetEdit", stored);
    TFixedToolPlan plan = menus->PlanFixedTool(t);
    EXPECT_EQ(plan.state, TToolState::Stored) << stored;
    EXPECT_EQ(plan.path, own) << stored;
  }
  EXPECT_TRUE(menus->RunFixedTool(t));
  EXPECT_EQ(launcher.started.back().program, own);
  EXPECT_EQ(Tools("CharSetEdit"), own);
}

TEST_F(ToolMenusTest, FixedToolsGetTheirArgumentWholeInTheProjectFolder) {
  Boot();
  // Each program is created at its default place just before the run. The arguments follow the
  // project: Main.pas gives Main.hex, the terminal gets the bare project name, and the folder
  // arrives as one argument with its blanks and quotes.
  struct {
    const char* caption;
    const char* file;
    Args args;
  } cases[] = {
      {"CharSet Editor", "charsetedit", {proj}},
      {"LCD Char Editor", "lcdcharedit", {proj}},
      {"Curve Editor", "curveedit", {proj + "Demo.ppro"}},
      {"Intel-Hex Editor", "hexedit", {proj + "Main.hex"}},
      {"USB INF + SYS Builder", "inf-wizard", {proj}},
      {"Flash DownLoader", "flashloader", {proj + "Demo.ppro"}},
      {"Disk Formatter", "diskformatter", {"-R"}},
      {"Serial Terminal", "terminal", {"Demo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Exe(std::string("Prog ü/") + c.file);
    ASSERT_TRUE(menus->RunFixedTool(Tool(c.caption)));
    EXPECT_EQ(launcher.started.back().program, prog + c.file);
    EXPECT_EQ(launcher.started.back().args, c.args);
    EXPECT_EQ(launcher.started.back().workDir, proj);
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(FixedTools().size(), 14u);
}

TEST_F(ToolMenusTest, WithoutAProjectTheEmptyArgumentIsLeftOut) {
  Boot(false);
  // With no project the folder argument would be an empty string, which a program could take for a
  // real argument; it is dropped, and the work folder stays empty.
  Exe("Prog ü/bitmapedit");
  ASSERT_TRUE(menus->RunFixedTool(Tool("BitMap Editor")));
  EXPECT_EQ(launcher.started.back().args, Args{});
  EXPECT_EQ(launcher.started.back().workDir, "");
}

TEST_F(ToolMenusTest, ShellStartOfADocumentOpensItWithItsProgram) {
  Boot();
  // A plain text file in place of the program: the start goes to the desktop and the launcher sees
  // nothing. ModBUS Tester has the same file stored but passes it to the launcher, so the count
  // there becomes 1.
  std::string doc = dir.Write("Prog ü/notes.txt", "x");
  app->MainIni.WriteStr(SecTools, "WavConvert", doc);
  EXPECT_TRUE(menus->RunFixedTool(Tool("WAV Convertor")));
  EXPECT_EQ(host.opened, Args{doc});
  EXPECT_TRUE(launcher.started.empty());
  // A launcher-way tool never goes to the desktop.
  app->MainIni.WriteStr(SecTools, "ModBusTester", doc);
  EXPECT_TRUE(menus->RunFixedTool(Tool("ModBUS Tester")));
  EXPECT_EQ(launcher.started.size(), 1u);
  // The desktop refuses: said so.
  host.refuse = {doc};
  EXPECT_FALSE(menus->RunFixedTool(Tool("WAV Convertor")));
  EXPECT_EQ(host.LastText(), "Execution of\rnotes.txt\rfailed");
}

TEST_F(ToolMenusTest, DiskFormatterPrefersTheCardFormatterThroughTheLauncher) {
  Boot();
  Exe("Prog ü/diskformatter");
  std::string sd = dir.Write("Prog ü/SDFormatter.exe", "MZ");
  // SDFormatter.exe is on disk in each case. Without a launcher setting it is passed over; with
  // one it becomes the launcher's argument; if that start is refused, diskformatter runs with -R
  // and no message appears. The planned state stays SdFormatter in the last case, because planning
  // starts nothing.
  struct {
    const char* launcherText;
    bool sdStarts;
    TToolState state;
    std::string program;
    Args args;
  } cases[] = {
      {"", true, TToolState::Default, prog + "diskformatter", {"-R"}},
      {"wine", true, TToolState::SdFormatter, "wine", {sd}},
      {"wine", false, TToolState::SdFormatter, prog + "diskformatter", {"-R"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.launcherText) + (c.sdStarts ? " starts" : " fails"));
    app->Settings.Diverse.ExeLauncher = c.launcherText;
    // An installed launcher is found under its full path and a missing one keeps its bare name, so
    // the refusal has to match whichever applies on this machine. The check below compares file
    // names for the same reason.
    launcher.refused = c.sdStarts ? Args{} : Args{FindInPath("wine").empty() ? "wine" : FindInPath("wine")};
    EXPECT_EQ(menus->PlanFixedTool(Tool("Disk Formatter")).state, c.state);
    ASSERT_TRUE(menus->RunFixedTool(Tool("Disk Formatter")));
    EXPECT_EQ(ExtractFileName(launcher.started.back().program), ExtractFileName(c.program));
    EXPECT_EQ(launcher.started.back().args, c.args);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ToolMenusTest, UserToolsStartAsWritten) {
  Boot();
  std::string tool = Exe("Prog ü/bin/my tool");
  std::filesystem::create_directories(dir / "Prog ü/work");
  app->MainIni.WriteStr(SecUserTools, "Here", "{$i}\\bin\\my tool||x");
  // Blanks split the parameters and double quotes group them, so "a b" stays whole, c""d shrinks
  // to cd, and $(touch p) becomes two plain words. The folder field gets a closing slash as the
  // work folder; left empty, as in Here, it gives the project folder.
  app->MainIni.WriteStr(SecUserTools, "There", "bin/my tool |{$i}\\work| \"a b\" $(touch p) c\"\"d");
  app->MainIni.WriteStr(SecUserTools, "Gone", "{$i}\\bin\\nothing||");
  app->MainIni.WriteStr(SecUserTools, "&Amp", "{$i}\\bin\\my tool||");
  EXPECT_TRUE(menus->RunUserTool("Here"));
  EXPECT_EQ(launcher.started.back().program, tool);
  EXPECT_EQ(launcher.started.back().args, Args{"x"});
  EXPECT_EQ(launcher.started.back().workDir, proj);
  EXPECT_TRUE(menus->RunUserTool("There"));
  EXPECT_EQ(launcher.started.back().args, (Args{"a b", "$(touch", "p)", "cd"}));
  EXPECT_EQ(launcher.started.back().workDir, prog + "work/");
  EXPECT_TRUE(menus->RunUserTool("&Amp"));  // the title is the key, "&" and all
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(menus->RunUserTool("Gone"));
  EXPECT_EQ(host.LastText(), "File for Tool\rGone\rnot found!");
  EXPECT_EQ(host.messages.back().buttons, mbAbort);
  EXPECT_EQ(launcher.started.size(), 3u);
}

TEST_F(ToolMenusTest, ArgumentsReachARealToolUnchanged) {
  Boot();
  TPosixProcessLauncher real;
  TToolMenus runner(*app, real);
  std::filesystem::create_symlink(test::ToolTestPath(), dir / "Prog ü/tooltest");
  // Inside double quotes a doubled quote gives one quote. Single quotes and backticks have no
  // meaning and stay in the argument, so 'a;b' arrives with them.
  app->MainIni.WriteStr(SecUserTools, "Rec", "{$i}\\tooltest||\"q \"\"x\"\" $(touch pwned)\" 'a;b' `id`");
  ASSERT_TRUE(runner.RunUserTool("Rec"));
  // The tool writes its own record, so the test waits for process 1 to end before reading it.
  real.Wait(1, {}, 10);
  std::vector<test::TToolRun> runs = test::ToolRuns(proj);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, (Args{"q \"x\" $(touch pwned)", "'a;b'", "`id`"}));
  EXPECT_FALSE(std::filesystem::exists(proj + "pwned"));
}

TEST_F(ToolMenusTest, CalculatorFailureIsReported) {
  Boot();
  app->MainIni.WriteStr(SecTools, "Calculator", "{$i}\\nocalc");
  // No nocalc file is created, yet the message is about a failed start and not a missing file,
  // unlike the fixed and user tools above.
  launcher.refused = {prog + "nocalc"};
  EXPECT_FALSE(menus->RunCalculator());
  EXPECT_EQ(host.LastText(), "Execution of\rnocalc\rfailed");
  std::string calc = Exe("Prog ü/calc");
  app->MainIni.WriteStr(SecTools, "Calculator", "{$i}\\calc");
  EXPECT_TRUE(menus->RunCalculator());
  EXPECT_EQ(launcher.started.back().program, calc);
  EXPECT_EQ(launcher.started.back().workDir, proj);
}

TEST_F(ToolMenusTest, ManualsOpenOrAreLocated) {
  Boot();
  const TManual& tools = Manuals()[0];
  const TManual& news = Manuals()[6];
  ASSERT_STREQ(news.key, "ReleaseNews");
  std::string docs = NormalizePath(prog + "../DOCs/");
  dir.Write("DOCs/DocuTools.pdf", "%PDF");
  EXPECT_EQ(menus->ManualPath(tools), docs + "DocuTools.pdf");
  EXPECT_TRUE(menus->OpenManual(tools));
  EXPECT_EQ(host.opened.back(), docs + "DocuTools.pdf");
  EXPECT_EQ(host.beeps, 0);

  // Missing: the beep and the dialog; the choice is stored relative and opened.
  std::string chosen = dir.Write("Elsewhere/news.txt", "news");
  // One answer for one dialog. The choice lies beside the program folder, so it is stored as
  // ..\Elsewhere\news.txt, relative and with backslashes.
  host.openAnswers.push_back({chosen});
  EXPECT_TRUE(menus->OpenManual(news));
  EXPECT_EQ(host.beeps, 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  const TFileDialogRequest& r = host.dialogs[0];
  EXPECT_EQ(r.title, "Locate an KORVO Manual");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].caption, "Text files (*.txt)");
  EXPECT_EQ(r.filters[1].caption, "PDF  files (*.pdf)");
  EXPECT_EQ(r.filters[1].patterns, "*.pdf");
  EXPECT_EQ(r.fileName, "Release-News.txt");
  EXPECT_EQ(r.defaultExt, ".txt");
  EXPECT_EQ(app->ControlIni.ReadStr("DOCs", "ReleaseNews", ""), "..\\Elsewhere\\news.txt");
  EXPECT_EQ(menus->ManualPath(news), chosen);  // the loaded value follows at once
  EXPECT_EQ(host.opened.back(), chosen);

  // The desktop refuses a present file: located again; cancelled, nothing changes.
  host.refuse = {docs + "DocuTools.pdf"};
  // No answer is queued, so the dialog counts as cancelled: the call fails and the DocuTool entry
  // stays unwritten. A default name ending in .pdf gets one filter, while the .txt one above had
  // two.
  EXPECT_FALSE(menus->OpenManual(tools));
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(host.dialogs.back().filters.size(), 1u);
  EXPECT_EQ(host.dialogs.back().defaultExt, ".pdf");
  EXPECT_EQ(app->ControlIni.ReadStr("DOCs", "DocuTool", "unset"), "unset");
}

TEST_F(ToolMenusTest, HelpNeedsItsFileAndTheEditor) {
  Boot();
  EXPECT_FALSE(menus->HelpEnabled());
  EXPECT_FALSE(menus->ShowHelp());
  dir.Write("Prog ü/Brask.Ctrl", "[Controls]\r\nHelpFile={$i}\\Lang.hlp\r\n");
  dir.Write("Prog ü/Lang.chm", "c");
  // app->Tools holds the values parsed earlier, so the rewritten control file counts only after it
  // is read again. Lang.hlp in the file is looked up as Lang.chm.
  app->Tools = std::make_unique<TToolDefs>(ReadToolDefs(app->ControlIni, prog));
  ASSERT_TRUE(menus->HelpEnabled());
  EXPECT_EQ(menus->HelpPath(), prog + "VESK32.chm");
  EXPECT_EQ(menus->SyntaxHelpPath(), prog + "Lang.chm");
  EXPECT_FALSE(menus->ShowHelp());
  EXPECT_EQ(host.LastText(), "File\r" + prog + "VESK32.chm\rnot found!");
  app->Settings.Diverse.MsgBeep = true;
  const int beeps = host.beeps;
  EXPECT_FALSE(menus->ShowSyntaxHelp(false));
  EXPECT_EQ(host.beeps, beeps + 1);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(menus->ShowSyntaxHelp(true));
  EXPECT_EQ(host.opened, Args{prog + "Lang.chm"});
}

TEST_F(ToolMenusTest, ToolLocationsWriteDefaultsAndAskBeforeLosingAChange) {
  Boot();
  std::string own = Exe("Prog ü/own/bitmap");
  app->MainIni.WriteStr(SecTools, "BitMapEdit", own);
  app->MainIni.WriteStr(SecTools, "CharSetEdit", "/gone/x");
  TToolLocs locs(app->MainIni, prog);
  // FormShow fills the rows and at once stores the default for a missing or dead path: /gone/x
  // becomes charsetedit in the program folder, while the existing own/bitmap stays. That does not
  // count as a change, so the first close asks nothing.
  locs.FormShow();
  ASSERT_EQ(locs.Rows().size(), 10u);
  EXPECT_EQ(locs.Rows()[0].path, own);
  EXPECT_EQ(locs.Rows()[1].path, prog + "charsetedit");
  // Written at once, though the default is missing too.
  EXPECT_EQ(Tools("CharSetEdit"), prog + "charsetedit");
  EXPECT_EQ(Tools("ModBusTester"), prog + "modbustester");
  EXPECT_EQ(Tools("BitMapEdit"), own);
  EXPECT_FALSE(locs.Changed());
  locs.FormClose(host);
  EXPECT_TRUE(host.messages.empty());

  TFileDialogRequest r = locs.LocationRequest(0);
  EXPECT_EQ(r.title, "Tool location BitMap Editor");
  EXPECT_EQ(r.initialFolder, prog + "own/");
  locs.SetLocation(5, "/x/term");
  EXPECT_TRUE(locs.Changed());
  // No drops the edit and the stored default remains, so the path has to be set again before the
  // Yes round.
  host.answers = {mbNo};
  locs.FormClose(host);
  EXPECT_EQ(host.LastText(), "Setup has changed!\r        Save it?");
  EXPECT_EQ(Tools("Terminal"), prog + "terminal");
  locs.SetLocation(5, "/x/term");
  host.answers = {mbYes};
  locs.FormClose(host);
  EXPECT_EQ(Tools("Terminal"), "/x/term");
}

TEST_F(ToolMenusTest, SetupKeepsOneRowAndOneEntryPerTitle) {
  Boot();
  app->MainIni.WriteStr(SecUserTools, "beta", "b||");
  app->MainIni.WriteStr(SecUserTools, "Alpha", "a||");
  TUserToolsSetup setup(app->MainIni, prog);
  EXPECT_EQ(setup.Titles(), (Args{"Alpha", "beta"}));
  EXPECT_TRUE(setup.Add({"Ärger", "p", "", "x"}));
  EXPECT_TRUE(setup.Add({"ALPHA", "a2", "w", ""}));  // the same key: one row
  EXPECT_EQ(setup.Titles(), (Args{"ALPHA", "beta", "\xC3\x84rger"}));
  EXPECT_EQ(app->MainIni.ReadStr(SecUserTools, "alpha", ""), "a2|w|");
  EXPECT_TRUE(setup.Edit("beta", {"Gamma", "g", "", "-x"}));  // renamed: one entry
  TStrings keys;
  app->MainIni.ReadSection(SecUserTools, keys);
  // The order in the file shows how entries are replaced: the old one is deleted and the new one
  // goes to the end. From beta, Alpha the list becomes beta, Ärger, ALPHA and, after the rename,
  // Ärger, ALPHA, Gamma.
  EXPECT_EQ(keys, (TStrings{"\xC3\x84rger", "ALPHA", "Gamma"}));
  EXPECT_TRUE(setup.Edit("Gamma", {"ALPHA", "z", "", ""}));  // onto another title
  EXPECT_EQ(setup.Titles(), (Args{"ALPHA", "\xC3\x84rger"}));
  EXPECT_EQ(app->MainIni.ReadStr(SecUserTools, "ALPHA", ""), "z||");
  EXPECT_TRUE(setup.Delete("\xC3\x84rger"));
  EXPECT_FALSE(setup.Delete("nothing"));
  EXPECT_FALSE(setup.Edit("nothing", {"New", "p", "", ""}));
  EXPECT_EQ(setup.Titles(), Args{"ALPHA"});
  EXPECT_EQ(setup.Entry("ALPHA").program, "z");
}

TEST(UserToolsSetup, RefusesTitlesTheStoreCannotKey) {
  // An equals sign would end the key early, and [ or ; in front would make the line a section or a
  // comment; further in, as in mid[dle;, they are accepted. The longest title allowed has 255
  // characters.
  struct {
    std::string title;
    bool ok;
  } cases[] = {{"Tool", true},         {"  padded  ", true},  {"a&b", true},          {"", false},
               {"   ", false},         {"a=b", false},        {"[head", false},       {";note", false},
               {std::string(255, 't'), true},                 {std::string(256, 't'), false},
               {"line\nbreak", false}, {"mid[dle;", true}};
  for (const auto& c : cases) EXPECT_EQ(TUserToolsSetup::TitleAccepted(c.title), c.ok) << c.title;
  test::TempDir dir;
  TIniEditor ini(dir / "m.ini");
  TUserToolsSetup setup(ini, dir.Path());
  EXPECT_FALSE(setup.Add({"a=b", "p", "", ""}));
  // The refusal comes before any write, so not even an empty file is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "m.ini"));
}

TEST(UserToolsSetup, TitlesSortWithoutCaseThenByBytes) {
  // Letters are compared in lower case, which puts _ (0x5F) before a (0x61); in upper case it
  // would follow Z (0x5A). Titles equal that way are ordered by bytes, so A precedes a, and ä
  // sorts last by its first byte 0xC3.
  std::vector<std::string> titles = {"b", "B", "a", "_x", "A", "\xC3\xA4", "Z", "ab"};
  std::sort(titles.begin(), titles.end(), UserTitleLess);
  EXPECT_EQ(titles, (std::vector<std::string>{"_x", "A", "a", "ab", "B", "b", "Z", "\xC3\xA4"}));
}

TEST(ManualPaths, EmptyOrQuotedValuesKeepTheDefault) {
  // Paths start from the program folder /p/bin/: the default is ../DOCs/D.pdf, and ..\x\m.pdf
  // leads to /p/x/m.pdf. A value of two bare quotes counts as empty.
  struct {
    std::string value;
    std::string path;
  } cases[] = {{"", "/p/DOCs/D.pdf"},          {"\"\"", "/p/DOCs/D.pdf"},
               {"{$i}\\m.pdf", "/p/bin/m.pdf"}, {"..\\x\\m.pdf", "/p/x/m.pdf"},
               {"/abs/m.pdf", "/abs/m.pdf"}};
  for (const auto& c : cases) {
    TToolDefs d = ReadToolDefsFromText("[DOCs]\r\nDocuComp=" + c.value + "\r\n", "/p/bin/");
    EXPECT_EQ(d.DocPath("DocuComp", "D.pdf"), c.path) << c.value;
  }
}

}  // namespace
}  // namespace vesk
