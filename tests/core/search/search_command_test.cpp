// "Search in Files" without windows: presets, a run over the current slot,
// choosing rows, the folder choice that keeps the mask, the window place.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "app/memory_editor.h"
#include "core/projects/project_fixture.h"
#include "search/search_command.h"

namespace vesk {
namespace {

TEST(SearchCommand, BrowseKeepsTheMaskOfTheDirectoryText) {
  test::TempDir d;
  d.Write("src/x.pas", "");
  struct TCase {
    std::string text, chosen, expected;
  };
  const std::vector<TCase> cases = {
      {"/old/*.pas", "/new dir", "/new dir/*.pas"},
      {"/old/*.pas", "/new dir/", "/new dir/*.pas"},
      {"", "/new", "/new/*.*"},
      {"/old/", "/new", "/new/*.*"},
      {d / "src", "/new", "/new/*.*"},  // an existing folder named alone has no mask
      {"*.inc", "/", "/*.inc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BrowsedDirectory(c.text, c.chosen), c.expected);
  }
  EXPECT_EQ(BrowseStartFolder(d / "src/*.pas"), d / "src");
}

TEST(SearchCommand, WordAtTheCaret) {
  struct TCase {
    std::string line;
    int column;
    std::string word;
  };
  const std::vector<TCase> cases = {
      {"  foo_1 := bar;", 3, "foo_1"}, {"  foo_1 := bar;", 7, "foo_1"}, {"  foo_1 := bar;", 1, ""},
      {"x.y", 1, "x"},                 {"", 0, ""},                     {"ab", 99, "ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.column));
    TMemoryEditor e;
    e.SetText(c.line);
    e.SetCaret(c.column, 0);
    EXPECT_EQ(WordAtCaret(e), c.word);
  }
}

class SearchCommandProject : public ::testing::Test {
 protected:
  void SetUp() override {
    f.AddProject("A|Hay", "proj/Hay.ppro", "[MainParams]\r\nMainFile=main.pas\r\n[Files]\r\nFile1=main.pas\r\n");
    f.dir.Write("proj/main.pas", "program p;\r\n  needle := 1;\r\n");
    f.dir.Write("other/o.pas", "x needle\r\n");
    f.Start();
  }
  test::ProjectFixture f;
};

TEST_F(SearchCommandProject, PresetFollowsTheEditorAndTheProject) {
  TFindInFilesCommand cmd(*f.app);
  TFindInFilesParams p = cmd.Preset();  // nothing loaded
  EXPECT_EQ(p.where, swDirectories);
  EXPECT_FALSE(p.projectSelectable);
  EXPECT_EQ(p.options, soWholeWords);

  f.Load("Hay");
  tProjRec& slot = f.Slot(0);
  ASSERT_EQ(slot.Tabs.size(), 1u);
  slot.Tabs[0]->Editor->SetCaret(4, 1);
  p = cmd.Preset();
  EXPECT_EQ(p.where, swOpenFiles);
  EXPECT_TRUE(p.projectSelectable);
  EXPECT_EQ(p.text, "needle");
  const std::string folder = f.dir / "proj/";
  EXPECT_EQ(p.directory, folder + "*.pas");
  EXPECT_EQ(p.directoryHistory, (std::vector<std::string>{folder + "*.inc", folder + "*.*"}));

  f.app->EditorFiles().CloseAllTabs(0);
  p = cmd.Preset();
  EXPECT_EQ(p.where, swProject);  // no editor, but a project
}

TEST_F(SearchCommandProject, RunReplacesTheRowsAndChoosingOpensAtTheMatch) {
  f.Load("Hay");
  TFindInFilesCommand cmd(*f.app);
  TFindInFilesParams p;
  p.text = "needle";
  p.where = swDirectories;
  p.directory = f.dir / "other/*.pas";
  EXPECT_EQ(cmd.Run(p), TSearchOutcome::Found);
  ASSERT_EQ(cmd.Rows().size(), 1u);
  EXPECT_EQ(cmd.Rows()[0].Text, "o.pas (     0): x needle");

  // Choosing opens the file at line and column.
  EXPECT_TRUE(cmd.Choose(0));
  TEditorTab* tab = f.Slot(0).CurEditor();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->FileName, f.dir / "other/o.pas");
  EXPECT_EQ(tab->Editor->CaretLine(), 0);
  EXPECT_EQ(tab->Editor->CaretColumn(), 2);
  EXPECT_FALSE(cmd.Choose(1));  // past the last result
  EXPECT_FALSE(cmd.Choose(-1));

  // A search without a match clears the old rows at once.
  p.text = "zzz";
  EXPECT_EQ(cmd.Run(p), TSearchOutcome::NotFound);
  EXPECT_TRUE(cmd.Rows().empty());
  EXPECT_FALSE(cmd.Choose(0));
  EXPECT_EQ(TFindInFilesCommand::NotFoundMessage("zzz"), "Search string 'zzz' not found");

  // An invalid pattern shows its message and keeps the rows.
  p.text = "needle";
  cmd.Run(p);
  p.text = "(";
  p.options = soRegExpr;
  f.host.messages.clear();
  EXPECT_EQ(cmd.Run(p), TSearchOutcome::Invalid);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Invalid regular expression '('"}));
  EXPECT_EQ(cmd.Rows().size(), 1u);

  // The file is gone: the row leads nowhere.
  std::remove((f.dir / "other/o.pas").c_str());
  f.app->EditorFiles().CloseAllTabs(0);
  EXPECT_FALSE(cmd.Choose(0));
  EXPECT_EQ(f.Slot(0).Tabs.size(), 0u);
}

// A chosen match lands in the middle of the view unless it already shows
// clear of the view's first two and last three rows.
TEST_F(SearchCommandProject, ChoosingBringsTheMatchToTheMiddleOfTheView) {
  struct Case {
    const char* name;
    int line;     // of the match, from 0
    int top;      // the view's first row before
    int expected;  // the view's first row after
  } cases[] = {
      {"near the start, in view", 5, 0, 0},
      {"far down", 150, 0, 135},
      {"on the last visible row", 29, 0, 14},
      {"three rows above the view's end", 27, 0, 0},
      {"above the view", 10, 100, 0},
      {"first row of the file, view further down", 0, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 0; i < 200; ++i) text += (i == c.line ? "  x needle\r\n" : "line\r\n");
    f.dir.Write("other/long ü.pas", text);
    f.Load("Hay");
    TFindInFilesCommand cmd(*f.app);
    TFindInFilesParams p;
    p.text = "needle";
    p.where = swDirectories;
    p.directory = f.dir / "other/long*.pas";
    ASSERT_EQ(cmd.Run(p), TSearchOutcome::Found);
    ASSERT_TRUE(f.app->EditorFiles().OpenFile(f.dir / "other/long ü.pas", false, false));
    TEditorTab* tab = f.Slot(0).CurEditor();
    ASSERT_TRUE(tab);
    IEditor& ed = f.Shown(*tab);
    ASSERT_EQ(ed.VisibleLineCount(), 30);
    ed.SetTopLine(c.top);
    ASSERT_TRUE(cmd.Choose(0));
    EXPECT_EQ(ed.CaretLine(), c.line);
    EXPECT_EQ(ed.CaretColumn(), 4);
    EXPECT_EQ(ed.TopLine(), c.expected);
    f.app->EditorFiles().CloseAllTabs(0);
  }
}

TEST(SearchCommand, ResultWindowPlaceDefaultsAndRoundTrip) {
  test::TempDir d;
  TIniEditor ini(d / "VESK32.ini");
  ini.SetFileLocation(TFileLocation::PathInFileName);
  TSearchFormPlace place;
  place.Read(ini);
  EXPECT_EQ(place.left, 700);
  EXPECT_EQ(place.top, 480);
  EXPECT_EQ(place.width, 650);
  EXPECT_EQ(place.height, 160);
  place = {10, 20, 300, 400};
  place.Write(ini);
  TSearchFormPlace back;
  back.Read(ini);
  EXPECT_EQ(ini.ReadInt("SearchForm", "sizeY", 0), 400);
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.width, 300);
}

}  // namespace
}  // namespace vesk
