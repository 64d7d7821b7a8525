// Project options (TCompOpt) and system options (TSysOpt).
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/paths.h"
#include "projects/project_options.h"
#include "projects/system_options.h"

namespace vesk {
namespace {

using test::FakeHost;
using test::MemoryEditorFactory;
using test::TempDir;

// A program folder "bin/" and a project "proj/demo.ppro" loaded into slot 0.
class OptionsTest : public ::testing::Test {
 protected:
  // Only writes files. The app is built later by App(), so a test can still replace the project or
  // control file before anything reads it.
  void SetUp() override {
    pf = dir.Path() + "bin/";
    projFolder = dir.Path() + "proj/";
    dir.Write("bin/VESK32.ini", "[Diverse]\r\nShowCompile=False\r\nErrorPopup=True\r\nMsgBeep=True\r\n");
    dir.Write("proj/demo.ppro", "[MainParams]\r\nMainFile=demo.pas\r\n");
  }
  // Builds the app on the first call and returns the same one afterwards. The slot is filled by
  // hand, without the normal project load, and its ProjectIni is bound to the file the options
  // read and write.
  TVeskApp& App() {
    if (!app) {
      app = std::make_unique<TVeskApp>(host, editors, pf);
      tProjRec& p = app->Cur();
      p.ProjectName = "demo";
      p.ProjectFile = projFolder + "demo.ppro";
      p.ProjectFolder = projFolder;
      p.ProjectIni->SetFileName(p.ProjectFile);
    }
    return *app;
  }
  // Puts a tab straight into the slot; demo.pas is only a name here and is not created on disk.
  void OpenTab() {
    auto tab = std::make_unique<TEditorTab>();
    tab->Editor = editors.CreateEditor(0);
    tab->FileName = projFolder + "demo.pas";
    App().Cur().Tabs.push_back(std::move(tab));
    App().Cur().ActiveTab = 0;
  }
  std::string Proj(const std::string& section, const std::string& key) {
    TIniEditor ini(projFolder + "demo.ppro");
    // The marker separates a key that is absent from one written with an empty value, a difference
    // several tests rely on.
    return ini.ReadStr(section, key, "<missing>");
  }
  std::string Ctrl(const std::string& section, const std::string& key) {
    TIniEditor ini(pf + "Brask.Ctrl");
    return ini.ReadStr(section, key, "<missing>");
  }
  // Stands in for the folder dialog: it logs each request and hands out the queued folders in
  // turn. An empty string, given once the queue is used up, means the dialog was cancelled. The
  // function captures the fixture, so it must not outlive it.
  TFolderChooser Chooser() {
    return [this](const TDirEditRequest& r) {
      requests.push_back(r);
      if (folders.empty()) return std::string();
      std::string f = folders.front();
      folders.pop_front();
      return f;
    };
  }

  TempDir dir;
  std::string pf, projFolder;
  FakeHost host;
  MemoryEditorFactory editors;
  std::unique_ptr<TVeskApp> app;
  std::deque<std::string> folders;
  std::vector<TDirEditRequest> requests;
};

// Add and Delete both work on the text in Edit and compare without case. Add refuses empty text
// and duplicates; Delete clears Edit after a hit and leaves the list alone when nothing matches.
TEST(EditList, AddDeleteAndFirstEntry) {
  TEditList l;
  l.Edit = "";
  EXPECT_FALSE(l.Add());
  l.Edit = "C:\\SRC\\";
  EXPECT_TRUE(l.Add());
  l.Edit = "c:\\src\\";
  EXPECT_FALSE(l.Add());  // same without case
  l.Edit = "D:\\x\\";
  l.Add();
  l.Edit = "c:\\Src\\";
  l.Delete();
  EXPECT_EQ(l.Items, (std::vector<std::string>{"D:\\x\\"}));
  EXPECT_EQ(l.Edit, "");
  l.Edit = "nothing";
  l.Delete();
  EXPECT_EQ(l.Items.size(), 1u);

  // An empty first item means that nothing is chosen: it is removed and Edit is cleared, replacing
  // the "x". A filled first item is copied to Edit and stays in the list.
  TEditList e{{"", "B"}, "x"};
  e.ShowFirst();
  EXPECT_EQ(e.Edit, "");
  EXPECT_EQ(e.Items, (std::vector<std::string>{"B"}));
  TEditList f{{"A", "B"}, ""};
  f.ShowFirst();
  EXPECT_EQ(f.Edit, "A");
  EXPECT_EQ(f.Items.size(), 2u);
}

// Folders on the project's drive become relative, the project folder itself becomes ".\", and one
// on another drive stays absolute. The comparison ignores case, and a missing final separator is
// not added, as "a\b" shows.
TEST(ProjectRelativeFolder, Cases) {
  struct Case {
    const char* folder;
    const char* out;
  } cases[] = {
      {"C:\\P\\units\\", "units\\"},
      {"C:\\P\\", ".\\"},
      {"C:\\Lib\\avr\\", "..\\Lib\\avr\\"},
      {"D:\\units\\", "D:\\units\\"},
      {"units\\", "units\\"},
      {"", ""},
      {"c:\\p\\a\\b", "a\\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectRelativeFolder(c.folder, "C:\\P\\"), c.out) << c.folder;
}

TEST_F(OptionsTest, MenuNeedsAnEditorTab) {
  // Refused with a beep only, no message box.
  EXPECT_FALSE(TCompOpt::CanOpen(App()));
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(host.messages.empty());
  OpenTab();
  EXPECT_TRUE(TCompOpt::CanOpen(App()));
}

// The empty symbol 0 means that none is active, so it drops out of the list and Edit stays empty.
// The unit paths start with a filled entry, so the first one is shown in Edit and also kept.
TEST_F(OptionsTest, ShowReadsTheProjectFile) {
  dir.Write("proj/demo.ppro",
            "[Conditionals]\r\n0=\r\n1=DEBUG\r\n2=AVR\r\n"
            "[Unit Paths]\r\nPath0=units\\\r\nPath1=C:\\lib\\\r\n"
            "[Output Paths]\r\nHexPath=hex\\\r\nPCUpath=pcu\\\r\nPCUpathMode=2\r\n");
  TCompOpt o(App(), Chooser());
  o.FormShow();
  EXPECT_EQ(o.Caption(), "Project Options [demo]");
  EXPECT_EQ(o.Conds.Items, (std::vector<std::string>{"DEBUG", "AVR"}));
  EXPECT_EQ(o.Conds.Edit, "");
  EXPECT_EQ(o.UnitPaths.Edit, "units\\");
  EXPECT_EQ(o.UnitPaths.Items.size(), 2u);
  EXPECT_EQ(o.HexPath, "hex\\");
  EXPECT_EQ(o.PCUPath, "pcu\\");
  EXPECT_FALSE(o.PCUsys);
  EXPECT_TRUE(o.PCUother);
  EXPECT_TRUE(o.PCUPathEnabled());
}

// Stored mode 1 ticks the system box and 2 the other box; 0 and text that is no number tick
// neither.
TEST_F(OptionsTest, PcuModeBoxesExcludeEachOther) {
  struct Case {
    const char* stored;
    bool sys, other;
  } cases[] = {{"0", false, false}, {"1", true, false}, {"2", false, true}, {"x", false, false}};
  for (const auto& c : cases) {
    dir.Write("proj/demo.ppro", std::string("[Output Paths]\r\nPCUpathMode=") + c.stored + "\r\n");
    TCompOpt o(App(), Chooser());
    o.FormShow();
    EXPECT_EQ(o.PCUsys, c.sys) << c.stored;
    EXPECT_EQ(o.PCUother, c.other) << c.stored;
  }
  // The file still holds "x" from the last case, so this window starts with both boxes clear.
  TCompOpt o(App(), Chooser());
  o.FormShow();
  o.PCUotherClick(true);
  // Only the box for another directory makes the path field usable; ticking the system box clears
  // it and locks the field again.
  EXPECT_TRUE(o.PCUPathEnabled());
  o.PCUsysClick(true);
  EXPECT_FALSE(o.PCUother);
  EXPECT_FALSE(o.PCUPathEnabled());
  o.PCUotherClick(true);
  EXPECT_FALSE(o.PCUsys);
  o.PCUotherClick(false);
  EXPECT_FALSE(o.PCUPathEnabled());
  o.OkClick();
  EXPECT_EQ(Proj("Output Paths", "PCUpathMode"), "0");
  // The same window object can be stored again after further clicks; each OkClick writes the state
  // of that moment.
  o.PCUsysClick(true);
  o.OkClick();
  EXPECT_EQ(Proj("Output Paths", "PCUpathMode"), "1");
}

// The symbol in Edit becomes entry 0 and the others follow, so A, B turns into B, A.
TEST_F(OptionsTest, OkMovesTheSymbolFirstAndStoresRelativeFolders) {
  dir.Write("proj/demo.ppro", "[Conditionals]\r\n0=A\r\n1=B\r\n[Unit Paths]\r\nPath0=old\\\r\nPath1=gone\\\r\n");
  TCompOpt o(App(), Chooser());
  o.FormShow();
  o.Conds.Edit = "B";
  o.UnitPaths.Edit = "gone\\";
  // Deleting "gone\" frees index 1, and the folder added next is written as Path1, so the stored
  // numbers have no gap.
  o.UnitDeleteClick();
  o.UnitPaths.Edit = projFolder + "units/";
  o.UnitAddClick();
  o.UnitPaths.Edit = "/elsewhere/lib/";
  o.UnitAddClick();
  o.UnitPaths.Edit = projFolder + "typed-only/";  // never added: not written
  o.HexPath = projFolder + "hex/";
  o.PCUPath = "";
  o.OkClick();
  EXPECT_EQ(Proj("Conditionals", "0"), "B");
  EXPECT_EQ(Proj("Conditionals", "1"), "A");
  EXPECT_EQ(Proj("Conditionals", "2"), "<missing>");
  EXPECT_EQ(Proj("Unit Paths", "Path0"), "old\\");
  EXPECT_EQ(Proj("Unit Paths", "Path1"), "units\\");
  // A folder outside the project is stored with its absolute path.
  EXPECT_EQ(Proj("Unit Paths", "Path2"), "/elsewhere/lib/");
  EXPECT_EQ(Proj("Unit Paths", "Path3"), "<missing>");
  EXPECT_EQ(Proj("Output Paths", "HexPath"), "hex\\");
  EXPECT_EQ(Proj("Output Paths", "PCUpath"), "");
  EXPECT_EQ(Proj("Output Paths", "PCUpathMode"), "0");
  // Untouched sections stay.
  EXPECT_EQ(Proj("MainParams", "MainFile"), "<missing>");  // this fixture file had none
}

TEST_F(OptionsTest, EmptySymbolIsWrittenFirstAndDroppedOnTheNextShow) {
  dir.Write("proj/demo.ppro", "[Conditionals]\r\n0=A\r\n");
  TCompOpt o(App(), Chooser());
  o.FormShow();
  // Leaving the symbol empty is how the user chooses none. The blank is written as entry 0 and
  // pushes A to 1, so the next window knows not to preselect A.
  o.Conds.Edit = "";
  o.OkClick();
  EXPECT_EQ(Proj("Conditionals", "0"), "");
  EXPECT_EQ(Proj("Conditionals", "1"), "A");
  // A second window is needed because only FormShow reads the stored list again.
  TCompOpt again(App(), Chooser());
  again.FormShow();
  EXPECT_EQ(again.Conds.Items, (std::vector<std::string>{"A"}));
  EXPECT_EQ(again.Conds.Edit, "");
}

TEST_F(OptionsTest, HexDeleteWritesAtOnce) {
  dir.Write("proj/demo.ppro", "[Output Paths]\r\nHexPath=hex\\\r\n");
  TCompOpt o(App(), Chooser());
  o.FormShow();
  // There is no OkClick in this test, so the empty value in the file can only come from the delete
  // itself.
  o.HexDeleteClick();
  EXPECT_EQ(o.HexPath, "");
  EXPECT_EQ(Proj("Output Paths", "HexPath"), "");  // also when the window is cancelled now
}

TEST_F(OptionsTest, BrowseFillsTheFieldAndOffersToCreateTheFolder) {
  TCompOpt o(App(), Chooser());
  o.FormShow();
  // The first two folders do not exist and come without a final separator, which the field gets
  // added.
  folders = {projFolder + "newunits", projFolder + "hexout", "/"};
  // The answers are used in this order: Yes creates the unit folder, No leaves the hex folder
  // uncreated. The field takes the chosen path in both cases.
  host.answers = {mbYes, mbNo};
  o.UnitBrowseClick();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Caption, "Unit Paths");
  EXPECT_EQ(requests[0].ProjectName, "Units");
  EXPECT_EQ(requests[0].Mask, "*.pas;*.pcu");
  EXPECT_EQ(o.UnitPaths.Edit, projFolder + "newunits/");
  EXPECT_TRUE(DirectoryExists(projFolder + "newunits"));
  EXPECT_EQ(host.messages[0].text, "Create new directory?");
  EXPECT_EQ(host.messages[0].buttons, mbYes | mbNo);

  o.HexBrowseClick();
  EXPECT_EQ(requests[1].Caption, "Hex Paths");
  EXPECT_EQ(requests[1].ProjectName, "Hex Output");
  EXPECT_EQ(requests[1].Mask, "*.pas;*.hex");
  EXPECT_EQ(o.HexPath, projFolder + "hexout/");
  EXPECT_FALSE(DirectoryExists(projFolder + "hexout"));  // answered No

  o.PcuBrowseClick();  // disabled while "another directory" is not ticked
  EXPECT_EQ(requests.size(), 2u);
  o.PCUotherClick(true);
  o.PcuBrowseClick();
  EXPECT_EQ(requests[2].Caption, "PCU Paths");
  EXPECT_EQ(requests[2].Mask, "*.ppro");
  EXPECT_EQ(o.PCUPath, "/");
  EXPECT_EQ(host.messages.size(), 2u);  // "/" exists: no question

  // The start folder is the field's folder; a missing one beeps.
  int beeps = host.beeps;
  // All queued folders are used up, so both browses from here on are cancelled. The unit folder
  // was created above and opens silently, while the hex folder was declined and is still missing.
  o.UnitBrowseClick();
  EXPECT_EQ(requests[3].StartFolder, projFolder + "newunits/");
  EXPECT_EQ(host.beeps, beeps);
  o.HexBrowseClick();
  EXPECT_EQ(host.beeps, beeps + 1);
  EXPECT_EQ(o.HexPath, projFolder + "hexout/");  // cancelled: kept
}

// "{$i}\..\lib" is resolved against the program folder and the ".." is folded away, and the empty
// Path1 is skipped without leaving a blank row. ShowAssemble is not in the settings file and shows
// its default, true.
TEST_F(OptionsTest, SystemOptionsShowSwitchesAndPaths) {
  dir.Write("bin/Brask.Ctrl", "[System Paths]\r\nPath0={$i}\\..\\lib\r\nPath1=\r\nPath2=/opt/units/\r\n");
  TSysOpt s(App(), Chooser());
  s.FormShow();
  EXPECT_FALSE(s.ShowCompile);
  EXPECT_TRUE(s.ShowAssemble);
  EXPECT_TRUE(s.ErrorPopup);
  EXPECT_EQ(s.Paths.Items, (std::vector<std::string>{dir.Path() + "lib", "/opt/units/"}));
  EXPECT_EQ(s.Paths.Edit, dir.Path() + "lib");
  EXPECT_EQ(ResolveProgramPath("{$i}\\..\\lib", "C:\\A\\B\\"), "C:\\A\\lib");
}

// The list is read from the control file but written to both that file and the project file, so
// each starts with a stale entry that has to go.
TEST_F(OptionsTest, SystemOptionsOkWritesBothFiles) {
  dir.Write("bin/Brask.Ctrl", "[System Paths]\r\nPath0=/old/\r\nPath5=/stale/\r\n[Controls]\r\nMake=m.exe\r\n");
  dir.Write("proj/demo.ppro", "[System Paths]\r\nPath7=/stale/\r\n[MainParams]\r\nMainFile=demo.pas\r\n");
  TSysOpt s(App(), Chooser());
  s.FormShow();
  s.ShowCompile = true;
  s.ErrorPopup = false;
  s.Paths.Edit = "/old/";
  // Both loaded folders are removed first, so the two added later must be numbered from Path0
  // again.
  s.DeleteClick();
  s.Paths.Edit = "/stale/";
  s.DeleteClick();
  s.Paths.Edit = "units";  // relative: made absolute against the program folder
  s.AddClick();
  s.Paths.Edit = "/abs/lib/";
  s.AddClick();
  s.OkClick();
  EXPECT_TRUE(App().Settings.Diverse.ShowCompile);
  EXPECT_FALSE(App().Settings.Diverse.ErrorPopup);
  // Path5 and Path7 must be gone as keys, not merely empty: the section is replaced as a whole in
  // both files, while the other sections stay.
  for (const std::string& file : {pf + "Brask.Ctrl", projFolder + "demo.ppro"}) {
    TIniEditor ini(file);
    EXPECT_EQ(ini.ReadStr("System Paths", "Path0", ""), pf + "units") << file;
    EXPECT_EQ(ini.ReadStr("System Paths", "Path1", ""), "/abs/lib/") << file;
    EXPECT_FALSE(ini.ValueExists("System Paths", "Path5")) << file;
    EXPECT_FALSE(ini.ValueExists("System Paths", "Path7")) << file;
  }
  EXPECT_EQ(Ctrl("Controls", "Make"), "m.exe");
  EXPECT_EQ(Proj("MainParams", "MainFile"), "demo.pas");
  // The running tools take over the new list at once, and places beyond its end are emptied.
  EXPECT_EQ(App().Tools->SystemPaths[0], pf + "units");
  EXPECT_EQ(App().Tools->SystemPaths[5], "");
}

// No control file exists here, so the list starts empty and ten adds fill it, stored as Path0 to
// Path9.
TEST_F(OptionsTest, SystemOptionsHoldTenFolders) {
  TSysOpt s(App(), Chooser());
  s.FormShow();
  for (int i = 0; i < 10; ++i) {
    s.Paths.Edit = "/p" + std::to_string(i) + "/";
    EXPECT_TRUE(s.AddClick());
  }
  int beeps = host.beeps;
  s.Paths.Edit = "/p10/";
  // The eleventh folder is refused with a beep and the ten others stay.
  EXPECT_FALSE(s.AddClick());
  EXPECT_EQ(host.beeps, beeps + 1);
  EXPECT_EQ(s.Paths.Items.size(), 10u);
  s.OkClick();
  EXPECT_EQ(Ctrl("System Paths", "Path9"), "/p9/");
}

TEST_F(OptionsTest, SystemOptionsBrowse) {
  TSysOpt s(App(), Chooser());
  s.FormShow();
  // "/" already ends in a separator, so the field shows it unchanged.
  folders = {"/"};
  s.BrowseClick();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Caption, "System Path");
  EXPECT_EQ(requests[0].ProjectName, "System Paths");
  EXPECT_EQ(requests[0].Mask, "*.pas;*.pcu");
  EXPECT_EQ(s.Paths.Edit, "/");
}

}  // namespace
}  // namespace vesk
