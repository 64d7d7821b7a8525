#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor_marks.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "project_fixture.h"

namespace vesk {
namespace {

using test::Lines;
using test::ProjectFixture;

const char* const kRoundTripProject =
    "[MainParams]\r\n"
    "MainFile=main.pas\r\n"
    "ReadOnly=False\r\n"
    "FoldingToggle=False\r\n"
    "LastAccess=45000.25\r\n"
    "CurAccount=0.25\r\n"
    "TotAccount=1.5\r\n"
    "UnusedVarsX=False\r\n"
    "UnusedProcsX=False\r\n"
    "WarningsX=False\r\n"
    "CPUname=ATmega128\r\n"
    "\r\n"
    "[Files]\r\n"
    "File1=main.pas\r\n"
    "TopLine1=3\r\n"
    "CaretY1=7\r\n"
    "ReadOnly1=False\r\n"
    "File2=lib\\util.pas\r\n"
    "TopLine2=1\r\n"
    "CaretY2=0\r\n"
    "ReadOnly2=True\r\n"
    "File=lib\\util.pas\r\n"
    "\r\n"
    "[BookMarks1]\r\n"
    "BookMarkX0=1\r\n"
    "BookMarkY0=0\r\n"
    "BookMarkX3=1\r\n"
    "BookMarkY3=12\r\n"
    "[Units]\r\n"
    "util=lib\\util.pas\r\n"
    "[Error_File]\r\n"
    "TLeftDelim=# :\r\n"
    "NLeftDelim=*\r\n"
    "TRightDelim=\r\n"
    "NRightDelim=#\r\n";

TEST(ProjectFile, LoadThenCloseLeavesAnUnchangedProjectByteIdentical) {
  ProjectFixture f;
  std::string ppro = f.AddProject("A|Blinky", "proj/Blinky.ppro", kRoundTripProject);
  f.dir.Write("proj/main.pas", Lines(30));
  f.dir.Write("proj/lib/util.pas", Lines(20));
  f.now = 45000.25;  // the clock stands still: no time is accounted
  f.Start();
  f.Load("Blinky");

  tProjRec& s = f.Slot(0);
  ASSERT_TRUE(s.Loaded);
  EXPECT_EQ(s.Key, "A|Blinky");
  EXPECT_EQ(s.CPUname, "ATmega128");
  EXPECT_EQ(s.ProjectFolder, f.dir.Path() + "proj/");
  EXPECT_EQ(s.MainFile, f.dir.Path() + "proj/main.pas");
  EXPECT_EQ(s.PageCaption, "Blinky");
  ASSERT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "proj/main.pas", f.dir / "proj/lib/util.pas"}));
  EXPECT_EQ(s.ActiveTab, 1);
  IEditor& main = f.Shown(*s.Tabs[0]);
  EXPECT_EQ(main.CaretLine(), 7);
  EXPECT_EQ(main.TopLine(), 2);
  EXPECT_EQ(BookmarkLine(main, 0), 0);
  EXPECT_EQ(BookmarkLine(main, 3), 12);
  EXPECT_FALSE(main.ReadOnly());
  EXPECT_TRUE(f.Shown(*s.Tabs[1]).ReadOnly());
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
  // The active tab is refreshed last, so its caption form wins.
  EXPECT_EQ(f.app->EditorFiles().Caption(), "VARDO VESK32 [Blinky]-[" + (f.dir / "proj/lib/util.pas") + "]");

  f.Slots().CloseCurrent();
  EXPECT_EQ(f.dir.Read("proj/Blinky.ppro"), kRoundTripProject);
  EXPECT_TRUE(f.Slot(0).Tabs.empty());
  EXPECT_EQ(f.Slot(0).PageCaption, " ---");
  EXPECT_TRUE(f.Slot(0).ProjectName.empty());
  (void)ppro;
}

TEST(ProjectFile, SavesWhatChangedAndRestoresIt) {
  ProjectFixture f;
  f.AddProject("B|Clock", "proj/Clock.ppro", "[MainParams]\r\nMainFile=clock.pas\r\n");
  f.dir.Write("proj/clock.pas", Lines(50));
  f.dir.Write("proj/b.inc", Lines(50));
  f.Start();
  f.Load("Clock", 'B');
  ASSERT_TRUE(f.Slot(0).Tabs.empty());
  TEditorFiles& files = f.app->EditorFiles();
  ASSERT_TRUE(files.OpenFile(f.dir / "proj/clock.pas", false, false));
  f.Slot(0).CurEditor()->Editor->SetCaret(4, 40);
  f.Slot(0).CurEditor()->Editor->SetTopLine(30);
  SetBookmark(*f.Slot(0).CurEditor()->Editor, 2, 33);
  ASSERT_TRUE(files.OpenFile(f.dir / "proj/b.inc", false, true));
  files.ActivateTab(0);
  f.Slots().CloseCurrent();

  TIniEditor ini(f.dir / "proj/Clock.ppro");
  EXPECT_EQ(ini.ReadStr("Files", "File1", ""), "clock.pas");
  EXPECT_EQ(ini.ReadStr("Files", "CaretY1", ""), "40");
  EXPECT_EQ(ini.ReadStr("Files", "TopLine1", ""), "31");
  EXPECT_EQ(ini.ReadStr("Files", "ReadOnly2", ""), "True");
  EXPECT_EQ(ini.ReadStr("Files", "File", ""), "clock.pas");
  EXPECT_EQ(ini.ReadStr("BookMarks1", "BookMarkY2", ""), "33");
  EXPECT_FALSE(ini.SectionExists("BookMarks2"));

  f.Load("Clock", 'B');
  tProjRec& s = f.Slot(0);
  ASSERT_EQ(s.Tabs.size(), 2u);
  EXPECT_EQ(s.ActiveTab, 0);
  EXPECT_EQ(f.Shown(*s.Tabs[0]).CaretLine(), 40);
  EXPECT_EQ(f.Shown(*s.Tabs[0]).TopLine(), 30);
  EXPECT_EQ(BookmarkLine(f.Shown(*s.Tabs[0]), 2), 33);
  EXPECT_TRUE(f.Shown(*s.Tabs[1]).ReadOnly());
}

TEST(ProjectFile, FortyTabsSavedReopenAsThirtyTwo) {
  ProjectFixture f;
  f.AddProject("A|Many", "proj/Many.ppro", "[MainParams]\r\n");
  for (int i = 1; i <= 40; ++i) f.dir.Write("proj/u" + std::to_string(i) + ".pas", Lines(3));
  f.Start();
  f.Load("Many");
  for (int i = 1; i <= 40; ++i)
    ASSERT_TRUE(f.app->EditorFiles().OpenFile(f.dir / ("proj/u" + std::to_string(i) + ".pas"), false, false));
  f.Slots().CloseCurrent();
  TIniEditor ini(f.dir / "proj/Many.ppro");
  EXPECT_EQ(ini.ReadStr("Files", "File40", ""), "u40.pas");

  f.Load("Many");
  std::vector<std::string> expected;
  for (int i = 1; i <= 32; ++i) expected.push_back(f.dir / ("proj/u" + std::to_string(i) + ".pas"));
  EXPECT_EQ(f.TabFiles(0), expected);
  // The active file (the 40th) is not among them: the last opened tab stays active.
  EXPECT_EQ(f.Slot(0).ActiveTab, 31);
}

TEST(ProjectFile, PathsAreStoredRelativeToTheProjectFolderOrKeptWhole) {
  // A second top-level tree for the file with no common root.
  std::string otherRoot;
  for (const char* root : {"/var/tmp", "/dev/shm", "/run"}) {
    if (DirectoryExists(root) && !StartsWithNoCase(std::filesystem::temp_directory_path().string(), root) &&
        ::access(root, W_OK) == 0) {
      otherRoot = root;
      break;
    }
  }
  ASSERT_FALSE(otherRoot.empty()) << "no writable second root";
  std::string elsewhere = otherRoot + "/vesk-proj-test-" + std::to_string(::getpid()) + ".pas";
  ASSERT_TRUE(WriteFileAtomic(elsewhere, Lines(5)));

  ProjectFixture f;
  f.AddProject("A|Paths", "work/proj/Paths.ppro", "[MainParams]\r\n");
  struct Case {
    std::string file;    // full path opened
    std::string stored;  // what the project file holds
  } cases[] = {
      {f.dir.Write("work/proj/src/a.pas", Lines(5)), "src\\a.pas"},
      {f.dir.Write("work/lib/b.pas", Lines(5)), "..\\lib\\b.pas"},
      {f.dir.Write("c.pas", Lines(5)), "..\\..\\c.pas"},
      {elsewhere, elsewhere},
  };
  f.Start();
  f.Load("Paths");
  for (const Case& c : cases) ASSERT_TRUE(f.app->EditorFiles().OpenFile(c.file, false, false)) << c.file;
  f.Slots().CloseCurrent();

  TIniEditor ini(f.dir / "work/proj/Paths.ppro");
  std::vector<std::string> opened;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ini.ReadStr("Files", "File" + std::to_string(i + 1), ""), cases[i].stored);
    opened.push_back(cases[i].file);
  }
  f.Load("Paths");
  EXPECT_EQ(f.TabFiles(0), opened);
  ::unlink(elsewhere.c_str());
}

TEST(ProjectFile, TimeAccountingAddsTheOpenTimeOnce) {
  ProjectFixture f;
  f.AddProject("A|Time", "proj/Time.ppro", "[MainParams]\r\nCurAccount=0.5\r\nTotAccount=3\r\n");
  f.Start();
  f.now = 45000 + 10.0 / 24;  // 10:00
  f.Load("Time");
  f.now = 45000 + 16.0 / 24;  // 16:00
  f.app->ProjectFile().Save();
  TIniEditor ini(f.dir / "proj/Time.ppro");
  EXPECT_DOUBLE_EQ(ini.ReadReal("MainParams", "CurAccount", 0), 0.75);
  EXPECT_EQ(ini.ReadStr("MainParams", "TotAccount", ""), "3");
  EXPECT_NEAR(ini.ReadReal("MainParams", "LastAccess", 0), f.now, 1e-9);  // 15 digits are stored
  // Closing right after the save does not count the six hours again.
  f.Slots().CloseCurrent();
  EXPECT_DOUBLE_EQ(ini.ReadReal("MainParams", "CurAccount", 0), 0.75);
}

TEST(ProjectFile, DemoProjectsAreLoadedReadOnly) {
  struct Case {
    std::string folder;
    bool demo;
  } cases[] = {
      {"KORVO/DEMOS/blink/", true},
      {"korvo/Demos/blink/", true},
      {"KORVO/DEMO/blink/", false},
      {"MYKORVO/DEMOS/blink/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ProjectFixture f;
    f.AddProject("A|Demo", c.folder + "Demo.ppro", "[MainParams]\r\nMainFile=demo.pas\r\n[Files]\r\nFile1=demo.pas\r\n");
    f.dir.Write(c.folder + "demo.pas", Lines(4));
    f.Start();
    f.Load("Demo");
    tProjRec& s = f.Slot(0);
    EXPECT_EQ(s.Demo, c.demo);
    EXPECT_EQ(s.ReadOnly, c.demo);
    ASSERT_EQ(s.Tabs.size(), 1u);
    EXPECT_EQ(f.Shown(*s.Tabs[0]).ReadOnly(), c.demo);
    TIniEditor ini(f.dir / (c.folder + "Demo.ppro"));
    EXPECT_EQ(ini.ValueExists("MainParams", "ReadOnly"), c.demo);
  }
}

TEST(ProjectFile, DemoProjectStaysProtectedWhileAlwaysProtectIsOn) {
  ProjectFixture f("AlwaysProtect=True\r\n");
  f.AddProject("A|Demo", "x/KORVO/DEMOS/Demo.ppro", "[Files]\r\nFile1=demo.pas\r\n");
  f.dir.Write("x/KORVO/DEMOS/demo.pas", Lines(4));
  f.Start();
  f.Load("Demo");
  int beeps = f.host.beeps;
  f.Slots().ToggleProjectReadOnly();
  EXPECT_TRUE(f.Slots().ProjectReadOnlyChecked());
  EXPECT_TRUE(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly());
  EXPECT_EQ(f.host.beeps, beeps + 1);
  // "File read only" cannot unprotect a file of it either.
  f.app->EditorFiles().ToggleReadOnly();
  EXPECT_TRUE(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly());
  EXPECT_TRUE(f.app->EditorFiles().FileReadOnlyChecked());
  EXPECT_TRUE(f.Slots().ProjectReadOnlyChecked());
  EXPECT_EQ(f.host.beeps, beeps + 2);
}

TEST(ProjectFile, StrayFileNumbersAreReadInOrder) {
  ProjectFixture f;
  f.AddProject("A|Gaps", "proj/Gaps.ppro",
               "[Files]\r\nFile999999=c.pas\r\nFile7=b.pas\r\nFile2=a.pas\r\nFilex=z.pas\r\nFile=b.pas\r\n");
  for (const char* n : {"a", "b", "c"}) f.dir.Write(std::string("proj/") + n + ".pas", Lines(2));
  f.Start();
  f.Load("Gaps");
  EXPECT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "proj/a.pas", f.dir / "proj/b.pas", f.dir / "proj/c.pas"}));
  EXPECT_EQ(f.Slot(0).ActiveTab, 1);
}

TEST(ProjectFile, MissingDemoProjectFileIsReportedNotCreated) {
  ProjectFixture f;
  TIniEditor(f.prog + "VESK32.ini").WriteStr("Projects_Brask", "A|Gone", f.dir / "KORVO/DEMOS/Gone.ppro");
  f.Start();
  f.Load("Gone");
  EXPECT_FALSE(FileExists(f.dir / "KORVO/DEMOS/Gone.ppro"));
  EXPECT_EQ(f.host.LastText(), "Project file " + (f.dir / "KORVO/DEMOS/Gone.ppro") + "\rnot found!");
  EXPECT_TRUE(f.Slot(0).ProjectFile.empty());
  EXPECT_FALSE(f.Slot(0).Loaded);
}

TEST(ProjectFile, LoadFailuresGiveTheirMessages) {
  ProjectFixture f;
  f.AddProject("A|Holes", "proj/Holes.ppro",
               "[Files]\r\nFile1=there.pas\r\nFile2=gone.pas\r\nFile3=there2.pas\r\n"
               "[Units]\r\nthere=there.pas\r\nempty=\r\n[Includes]\r\ninc=\r\n");
  f.dir.Write("proj/there.pas", Lines(2));
  f.dir.Write("proj/there2.pas", Lines(2));
  f.Start();

  f.Load("Nobody");
  EXPECT_EQ(f.host.LastText(), "Project \rNobody\rnot found");
  EXPECT_EQ(f.host.messages.back().kind, TMsgKind::Error);
  EXPECT_EQ(f.Slot(0).ProjectName, "Nobody");
  EXPECT_FALSE(f.app->ProjectFile().Ui().UnitButtonsEnabled);
  EXPECT_TRUE(f.app->ProjectFile().Ui().PagesVisible);

  f.host.messages.clear();
  f.Load("Holes");
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"File \"" + (f.dir / "proj/gone.pas") + "\" not found"}));
  EXPECT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "proj/there.pas", f.dir / "proj/there2.pas"}));
  EXPECT_TRUE(f.app->ProjectFile().Ui().UnitButtonsEnabled);

  f.host.messages.clear();
  f.app->ProjectFile().OpenAllProjectFiles();
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Unit empty\rnot found!", "Include inc\rnot found!"}));
  EXPECT_EQ(f.Slot(0).Tabs.size(), 2u);
}

TEST(ProjectFile, KeysAndSamplesResolveToProjectFiles) {
  ProjectFixture f;
  f.dir.Write("prog/Samples.ini",
              "[Projects]\r\nBrask|Blink={$i}\\samples\\Blink.ppro\r\nBrask|Far=0123456789ABCDE\\Far.ppro\r\n");
  TIniEditor main(f.prog + "VESK32.ini");
  main.WriteStr("Projects_Brask", "C|Rel", "rel\\Rel.ppro");
  main.WriteStr("Projects_Brask", "C|Prog", "{$i}\\mine\\Prog.ppro");
  f.Start();
  struct Case {
    std::string name;
    bool sample;
    char group;
    std::string key, path;
  } cases[] = {
      {"Rel", false, 'C', "C|Rel", f.prog + "rel/Rel.ppro"},
      {"Prog", false, 'C', "C|Prog", f.prog + "mine/Prog.ppro"},
      {"Blink", false, 'A', "Brask|Blink", f.prog + "samples/Blink.ppro"},
      {"Rel", false, 'D', "D|Rel", ""},
  };
  for (const Case& c : cases) {
    TProjectRef r = LookupProject(*f.app, c.name, c.sample, c.group);
    EXPECT_EQ(r.Key, c.key) << c.name;
    EXPECT_EQ(r.Path, c.path) << c.name;
  }
  // "Samples" replaces the first 15 characters of a sample's path.
  f.app->Settings.Diverse.Samples = f.dir / "s/";
  EXPECT_EQ(LookupProject(*f.app, "Far", true, 'A').Path, f.dir / "s/Far.ppro");
}

TEST(ProjectFile, LoadCopiesToolDefinitionsAndDropsOldKeys) {
  ProjectFixture f;
  f.dir.Write("prog/Brask.Ctrl",
              "[Controls]\r\nErrorFile=%Mp%Mb.err\r\n[System Paths]\r\nPath0=C:\\korvo\\lib\r\nPath3=units\r\n"
              "[Delimiters]\r\nTLeftDelim=<\r\nNRightDelim=>\r\n");
  f.AddProject("A|Tools", "proj/Tools.ppro",
               "[MainParams]\r\nUnusedVars=True\r\nWarnings=1\r\nWarningsX=True\r\n[System Paths]\r\nPath1=keep\r\n");
  f.Start();
  f.Load("Tools");
  TIniEditor ini(f.dir / "proj/Tools.ppro");
  EXPECT_EQ(ini.ReadStr("System Paths", "Path0", ""), "C:\\korvo\\lib");
  EXPECT_EQ(ini.ReadStr("System Paths", "Path1", ""), "keep");
  EXPECT_EQ(ini.ReadStr("System Paths", "Path3", ""), "units");
  EXPECT_EQ(ini.ReadStr("Error_File", "TLeftDelim", ""), "<");
  EXPECT_EQ(ini.ReadStr("Error_File", "NLeftDelim", ""), "*");
  EXPECT_EQ(ini.ReadStr("Error_File", "NRightDelim", ""), ">");
  EXPECT_TRUE(ini.ValueExists("Error_File", "TRightDelim"));
  EXPECT_FALSE(ini.ValueExists("MainParams", "UnusedVars"));
  EXPECT_FALSE(ini.ValueExists("MainParams", "Warnings"));
  EXPECT_TRUE(f.Slot(0).WarningsX);
  EXPECT_EQ(f.Slot(0).ErrorFileName, "%Mp%Mb.err");
  EXPECT_EQ(f.Slot(0).CPUname, "AVR");
}

TEST(ProjectFile, LoadRunsTheOtherServicesSteps) {
  struct Case {
    const char* name;
    const char* switches;
    bool panel;
    std::vector<std::string> calls;
  } cases[] = {
      {"plain", "", false, {"functions 0", "errors 0", "macros"}},
      {"listing", "UnusedProcsX=True\r\n", false, {"functions 0", "errors 0", "unused 0", "macros"}},
      // The error list governs the caret: loading ends after it.
      {"panel", "UnusedProcsX=True\r\n", true, {"functions 0", "errors 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    f.AddProject("A|Hooked", "proj/Hooked.ppro",
                 std::string("[MainParams]\r\n") + c.switches + "[Files]\r\nFile1=a.pas\r\nCaretY1=3\r\n");
    f.dir.Write("proj/a.pas", Lines(9));
    f.Start();
    f.hooks.panelShowing = c.panel;
    f.Load("Hooked");
    EXPECT_EQ(f.hooks.calls, c.calls);
    ASSERT_EQ(f.Slot(0).Tabs.size(), 1u);
    // With the panel showing the stored caret is not restored.
    EXPECT_EQ(f.Shown(*f.Slot(0).Tabs[0]).CaretLine(), c.panel ? 0 : 3);
  }
}

}  // namespace
}  // namespace vesk
