// Tabs restored by a project load are read when they are first shown or
// when a command needs their text; until then each keeps its caret, top
// line, bookmarks and protection as data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/editor_marks.h"
#include "app/path_shorten.h"
#include "platform/file_io.h"
#include "project_fixture.h"
#include "search/search_command.h"

namespace vesk {
namespace {

using test::Lines;
using test::ProjectFixture;

// What the stored state of the third tab holds; the rest of the project
// file is fixed.
struct TThirdTab {
  std::string files;      // its keys in "Files"
  std::string bookmarks;  // its "BookMarks3" section, or ""
};

// A project file exactly as the program writes it back while the clock
// stands still, so that a load and a close leave it byte-identical.
std::string ProjectText(const TThirdTab& third) {
  return test::SavedProjectText("haupt.pas",
                                "[Files]\r\n"
                                "File1=haupt.pas\r\n"
                                "TopLine1=5\r\n"
                                "CaretY1=9\r\n"
                                "ReadOnly1=False\r\n"
                                "File2=Grüße 'x'.pas\r\n"
                                "TopLine2=1\r\n"
                                "CaretY2=0\r\n"
                                "ReadOnly2=False\r\n" +
                                third.files +
                                "File=Grüße 'x'.pas\r\n"
                                "\r\n"
                                "[BookMarks1]\r\n"
                                "BookMarkX2=1\r\n"
                                "BookMarkY2=7\r\n" +
                                third.bookmarks);
}

const TThirdTab kThird = {"File3=lib\\zeit.inc\r\nTopLine3=12\r\nCaretY3=20\r\nReadOnly3=True\r\n",
                          "[BookMarks3]\r\nBookMarkX0=1\r\nBookMarkY0=0\r\nBookMarkX9=1\r\nBookMarkY9=25\r\n"};

// A project "Wörk" with three files of 30 lines in a folder with blanks
// and quotes; the second tab is the active one.
struct RestoreFixture : ProjectFixture {
  std::string ppro;
  explicit RestoreFixture(const TThirdTab& third = kThird, const std::string& settings = "AlwaysProtect=False\r\n")
      : ProjectFixture(settings) {
    ppro = AddProject("A|Wörk", "Wörk 'A'/Wörk.ppro", ProjectText(third));
    dir.Write("Wörk 'A'/haupt.pas", Lines(30, "haupt "));
    dir.Write("Wörk 'A'/Grüße 'x'.pas", Lines(30, "gruss "));
    dir.Write("Wörk 'A'/lib/zeit.inc", Lines(30, "zeit "));
    now = 45000.25;  // the clock stands still: no time is accounted
    Start();
    Load("Wörk");
  }
  std::string File(const std::string& name) { return dir / ("Wörk 'A'/" + name); }
  TEditorFiles& Files() { return app->EditorFiles(); }
  tProjRec& S() { return Slot(0); }
  std::vector<bool> LoadedTabs() {
    std::vector<bool> r;
    for (const auto& t : S().Tabs) r.push_back(t->Loaded());
    return r;
  }
};

TEST(TabRestore, OnlyTheActiveTabIsReadAndTheOthersAreDrawnFromData) {
  RestoreFixture f;
  ASSERT_TRUE(f.S().Loaded);
  ASSERT_EQ(f.TabFiles(0), (std::vector<std::string>{f.File("haupt.pas"), f.File("Grüße 'x'.pas"), f.File("lib/zeit.inc")}));
  EXPECT_EQ(f.S().ActiveTab, 1);
  EXPECT_EQ(f.LoadedTabs(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
  // Captions and the protected look come from the data.
  struct TCase {
    int index;
    TTabCaptionStyle style;
  };
  const std::vector<TCase> cases = {
      {0, {"haupt", false, TabNormalColor}},
      {1, {"Grüße 'x'", true, TabActiveColor}},
      {2, {"zeit.inc", false, TabProtectedColor}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(f.Files().CaptionStyle(0, c.index), c.style);
  }
  EXPECT_EQ(f.S().MainEditor, f.S().Tabs[0].get());
  EXPECT_FALSE(f.Files().CommandState().saveProject);
  EXPECT_EQ(f.Files().Caption(), "VARDO VESK32 [Wörk]-[" + f.File("Grüße 'x'.pas") + "]");
}

TEST(TabRestore, ShowingATabAppliesWhatItKept) {
  struct TCase {
    int index;
    int caret, top;
    std::vector<std::pair<int, int>> bookmarks;  // number, line
    bool readOnly;
  };
  const std::vector<TCase> cases = {
      {0, 9, 4, {{2, 7}}, false},
      // A protected tab with a bookmark on the first line.
      {2, 20, 11, {{0, 0}, {9, 25}}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    RestoreFixture f;
    f.Files().ActivateTab(c.index);
    TEditorTab& tab = *f.S().Tabs[static_cast<size_t>(c.index)];
    ASSERT_TRUE(tab.Loaded());
    const IEditor& e = *tab.Editor;
    EXPECT_EQ(e.LineCount(), 30);
    EXPECT_EQ(e.CaretLine(), c.caret);
    EXPECT_EQ(e.TopLine(), c.top);
    for (int k = 0; k <= 9; ++k) {
      int want = -1;
      for (auto [n, line] : c.bookmarks)
        if (n == k) want = line;
      EXPECT_EQ(BookmarkLine(e, k), want) << "bookmark " << k;
    }
    EXPECT_EQ(e.ReadOnly(), c.readOnly);
    EXPECT_FALSE(e.Modified());
    EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
  }
}

TEST(TabRestore, StoredPlacesBeyondTheTextAreClampedWhenShown) {
  RestoreFixture f({"File3=lib\\zeit.inc\r\nTopLine3=500\r\nCaretY3=999\r\nReadOnly3=False\r\n",
                    "[BookMarks3]\r\nBookMarkX4=1\r\nBookMarkY4=400\r\n"});
  f.Files().ActivateTab(2);
  const IEditor& e = *f.S().Tabs[2]->Editor;
  EXPECT_EQ(e.CaretLine(), 29);
  EXPECT_EQ(e.TopLine(), 29);
  EXPECT_EQ(BookmarkLine(e, 4), 29);
}

// Saved without being shown, a tab writes back exactly what it read, even
// places the text does not reach.
TEST(TabRestore, AProjectClosedWithoutShowingItsTabsIsWrittenBackUnchanged) {
  const std::vector<TThirdTab> cases = {
      kThird,
      {"File3=lib\\zeit.inc\r\nTopLine3=500\r\nCaretY3=999\r\nReadOnly3=False\r\n",
       "[BookMarks3]\r\nBookMarkX4=1\r\nBookMarkY4=400\r\n"},
      {"File3=lib\\zeit.inc\r\nTopLine3=0\r\nCaretY3=0\r\nReadOnly3=False\r\n", ""},
  };
  for (const TThirdTab& c : cases) {
    SCOPED_TRACE(c.files);
    RestoreFixture f(c);
    ASSERT_EQ(f.LoadedTabs(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(f.Slots().CloseCurrent());
    EXPECT_EQ(f.dir.Read("Wörk 'A'/Wörk.ppro"), ProjectText(c));
  }
}

TEST(TabRestore, ABookmarkOfAnUnshownTabSurvivesSaves) {
  RestoreFixture f;
  // A file save and a project save, the tab never shown.
  f.Files().ActivateTab(0);
  f.Shown(*f.S().Tabs[0]).InsertAtCaret("neu ");
  f.Files().SaveAllProjects();
  ASSERT_FALSE(f.S().Tabs[2]->Loaded());
  EXPECT_TRUE(f.Slots().CloseCurrent());
  TIniEditor ini(f.ppro);
  EXPECT_EQ(ini.ReadStr("BookMarks3", "BookMarkY9", ""), "25");

  f.Load("Wörk");
  f.Files().ActivateTab(2);
  EXPECT_EQ(BookmarkLine(*f.S().Tabs[2]->Editor, 0), 0);
  EXPECT_EQ(BookmarkLine(*f.S().Tabs[2]->Editor, 9), 25);
}

TEST(TabRestore, AFileChangedBeforeItsTabIsShownIsReadWithoutAQuestion) {
  RestoreFixture f;
  f.dir.Write("Wörk 'A'/lib/zeit.inc", "neuer Text\r\n");
  f.Files().CheckFileDates(false);  // the asking check
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
  EXPECT_FALSE(f.S().Tabs[2]->Loaded());

  f.Files().ActivateTab(2);
  EXPECT_EQ(f.S().Tabs[2]->Editor->GetText(), "neuer Text\r\n");
  EXPECT_FALSE(f.S().Tabs[2]->Editor->Modified());
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();

  // From the read on, a change is noticed as for any tab.
  ASSERT_TRUE(WriteFileAtomic(f.File("lib/zeit.inc"), "noch einmal\r\n"));
  ASSERT_TRUE(SetFileDateDos(f.File("lib/zeit.inc"), UnixToDosDate(::time(nullptr) - 3600)));
  f.host.answers = {mbCancel};
  f.Files().CheckFileDates(false);
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.host.messages[0].text, "File Date/Time\r" + f.File("lib/zeit.inc") + "\r+ has changed! Reload File?");
}

TEST(TabRestore, SearchInOpenFilesReachesUnshownTabsWithoutReadingThemIntoEditors) {
  RestoreFixture f;
  f.dir.Write("Wörk 'A'/haupt.pas", "program haupt;\r\n  nadel := 1;\r\n");
  f.dir.Write("Wörk 'A'/lib/zeit.inc", "{ zeit }\r\n\r\n\r\nnadel\r\n");
  TFindInFilesCommand cmd(*f.app);
  TFindInFilesParams p;
  p.text = "nadel";
  p.where = swOpenFiles;
  ASSERT_EQ(cmd.Run(p), TSearchOutcome::Found);
  std::vector<std::pair<std::string, int>> found;
  for (const TFoundRec& r : cmd.Results()) found.emplace_back(r.FileName, r.Line);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{f.File("haupt.pas"), 1}, {f.File("lib/zeit.inc"), 3}}));
  EXPECT_EQ(f.LoadedTabs(), (std::vector<bool>{false, true, false}));

  // Choosing a match shows the tab at the match, not at its kept place.
  ASSERT_TRUE(cmd.Choose(1));
  EXPECT_EQ(f.S().ActiveTab, 2);
  ASSERT_TRUE(f.S().Tabs[2]->Loaded());
  EXPECT_EQ(f.S().Tabs[2]->Editor->CaretLine(), 3);
}

TEST(TabRestore, SaveAllAndTheCloseQuestionReachTabsReadByACommand) {
  RestoreFixture f(kThird, "AlwaysProtect=False\r\nSaveConfirm=True\r\n");
  const std::string untouched = f.dir.Read("Wörk 'A'/lib/zeit.inc");
  struct stat before;
  ASSERT_EQ(::stat(f.File("lib/zeit.inc").c_str(), &before), 0);
  // A jump reads the first tab; it is edited and left for another tab.
  ASSERT_TRUE(f.Files().OpenFileAt(f.File("haupt.pas"), 2, 0, false));
  f.S().Tabs[0]->Editor->InsertAtCaret("geändert ");
  f.Files().ActivateTab(1);
  ASSERT_EQ(f.LoadedTabs(), (std::vector<bool>{true, true, false}));

  f.Files().SaveAllProjects();
  EXPECT_EQ(f.dir.Read("Wörk 'A'/haupt.pas").substr(0, 37), "haupt 1\r\nhaupt 2\r\ngeändert haupt 3\r\n");
  EXPECT_FALSE(f.S().Tabs[0]->Editor->Modified());
  EXPECT_FALSE(f.S().Tabs[2]->Loaded());
  EXPECT_EQ(f.dir.Read("Wörk 'A'/lib/zeit.inc"), untouched);
  struct stat after;
  ASSERT_EQ(::stat(f.File("lib/zeit.inc").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // Closing asks about the edited tab only.
  f.Files().ActivateTab(0);
  f.S().Tabs[0]->Editor->InsertAtCaret("wieder ");
  f.Files().ActivateTab(1);
  f.host.answers = {mbNo};
  EXPECT_TRUE(f.Slots().CloseCurrent());
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.host.messages[0].text, "Confirm save editor file:\r\n" + f.File("haupt.pas"));
}

TEST(TabRestore, ATabWhoseFileCannotBeReadWhenShownIsNeverWrittenOver) {
  struct TCase {
    const char* name;
    bool tooLarge;  // else: deleted
    const char* message;
  };
  const std::vector<TCase> cases = {
      {"deleted", false, "\" not found"},
      {"too large", true, "\" can not be read"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreFixture f;
    const std::string path = f.File("lib/zeit.inc");
    if (c.tooLarge) ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxTextFileBytes + 1)), 0);
    else ASSERT_EQ(::unlink(path.c_str()), 0);
    f.Files().ActivateTab(2);
    TEditorTab& tab = *f.S().Tabs[2];
    ASSERT_TRUE(tab.Loaded());
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, "File \"" + ShortenPath(path, 60) + c.message);
    EXPECT_EQ(tab.Editor->GetText(), "");
    f.host.messages.clear();
    EXPECT_EQ(f.Files().SaveCurrent(), !c.tooLarge);
    struct stat st;
    if (c.tooLarge) {
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(static_cast<uint64_t>(st.st_size), MaxTextFileBytes + 1);
      EXPECT_EQ(f.host.LastText(), "File " + path + "\r\ncould not be read !\r\nthe file on disk is unchanged");
      // The project file keeps the place the tab was restored with; the
      // tab shown last is the active one now.
      EXPECT_TRUE(f.Slots().CloseCurrent());
      std::string expected = ProjectText(kThird);
      const std::string active = "File=Grüße 'x'.pas\r\n";
      expected.replace(expected.find(active), active.size(), "File=lib\\zeit.inc\r\n");
      EXPECT_EQ(f.dir.Read("Wörk 'A'/Wörk.ppro"), expected);
    } else {
      // Nothing was there to lose: the save makes the file anew.
      EXPECT_EQ(f.dir.Read("Wörk 'A'/lib/zeit.inc"), "");
    }
  }
}

TEST(TabRestore, OpenAllProjectFilesShowsOnlyTheLastFile) {
  ProjectFixture f;
  f.AddProject("A|Units", "p q/Units.ppro",
               "[MainParams]\r\nMainFile=m.pas\r\n[Units]\r\nm=m.pas\r\nä=ä.pas\r\n[Includes]\r\ni=i.inc\r\n");
  for (const char* n : {"p q/m.pas", "p q/ä.pas", "p q/i.inc"}) f.dir.Write(n, Lines(5));
  f.Start();
  f.Load("Units");
  f.app->ProjectFile().OpenAllProjectFiles();
  tProjRec& s = f.Slot(0);
  ASSERT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "p q/m.pas", f.dir / "p q/ä.pas", f.dir / "p q/i.inc"}));
  EXPECT_EQ(s.ActiveTab, 2);
  std::vector<bool> loaded;
  for (const auto& t : s.Tabs) loaded.push_back(t->Loaded());
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(s.MainEditor, s.Tabs[0].get());
  // Showing one later starts at its top.
  f.app->EditorFiles().ActivateTab(1);
  EXPECT_EQ(s.Tabs[1]->Editor->GetText(), Lines(5));
  EXPECT_EQ(s.Tabs[1]->Editor->CaretLine(), 0);
}

TEST(TabRestore, ClosingTheActiveTabShowsTheOneThatTakesItsPlace) {
  RestoreFixture f;
  ASSERT_TRUE(f.Files().CloseFile());
  ASSERT_EQ(f.S().Tabs.size(), 2u);
  EXPECT_EQ(f.S().ActiveTab, 1);
  ASSERT_TRUE(f.S().Tabs[1]->Loaded());
  EXPECT_EQ(f.S().Tabs[1]->Editor->CaretLine(), 20);
  EXPECT_FALSE(f.S().Tabs[0]->Loaded());
}

TEST(TabRestore, ProtectionSwitchedBeforeATabIsShownIsItsLook) {
  RestoreFixture f;
  f.Slots().ToggleProjectReadOnly();
  ASSERT_TRUE(f.S().ReadOnly);
  EXPECT_EQ(f.Files().CaptionStyle(0, 0).color, TabProtectedColor);
  f.Files().ActivateTab(0);
  EXPECT_TRUE(f.S().Tabs[0]->Editor->ReadOnly());
}

// Restoring several projects reads one tab: the active tab of the page
// shown in the end. A page in the back reads its active tab when it comes
// to the front, and a page never shown writes its project back unchanged.
TEST(TabRestore, OnlyTheShownPageReadsItsActiveTabAtARestore) {
  RestoreFixture f;
  f.AddProject("A|Zwei", "zwei/Zwei.ppro", "[MainParams]\r\n[Files]\r\nFile1=a.pas\r\nFile2=b.pas\r\nFile=a.pas\r\n");
  f.dir.Write("zwei/a.pas", Lines(3));
  f.dir.Write("zwei/b.pas", Lines(3));
  f.AddProject("A|Drei", "drei/Drei.ppro", "[MainParams]\r\n[Files]\r\nFile1=c.pas\r\nFile=c.pas\r\n");
  f.dir.Write("drei/c.pas", Lines(3));
  f.Slots().SwitchTo(1);
  f.Load("Zwei");
  f.Stop();  // writes "ProjectLoad" with page 2 active
  const std::string written = f.dir.Read("Wörk 'A'/Wörk.ppro");
  ASSERT_EQ(written, ProjectText(kThird));

  auto loaded = [&f] {
    std::vector<std::vector<bool>> r(2);
    for (int s = 0; s < 2; ++s)
      for (const auto& t : f.Slot(s).Tabs) r[static_cast<size_t>(s)].push_back(t->Loaded());
    return r;
  };
  f.Start();
  f.Slots().RestoreLastProjects();
  ASSERT_EQ(f.TabFiles(0).size(), 3u);
  ASSERT_EQ(f.TabFiles(1).size(), 2u);
  EXPECT_EQ(f.app->CurSlot, 1);
  EXPECT_EQ(loaded(), (std::vector<std::vector<bool>>{{false, false, false}, {true, false}}));
  // The page in the back knows its active tab all the same.
  EXPECT_EQ(f.Slot(0).ActiveTab, 1);
  EXPECT_EQ(f.Files().CaptionStyle(0, 1), (TTabCaptionStyle{"Grüße 'x'", true, TabActiveColor}));
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();

  // Closed without ever being shown: written back as it was read.
  f.Stop();
  EXPECT_EQ(f.dir.Read("Wörk 'A'/Wörk.ppro"), written);

  // Brought to the front: its active tab is read with its kept place.
  f.Start();
  f.Slots().RestoreLastProjects();
  f.Slots().SwitchTo(0);
  EXPECT_EQ(loaded(), (std::vector<std::vector<bool>>{{false, true, false}, {true, false}}));
  EXPECT_EQ(f.Slot(0).Tabs[1]->Editor->GetLine(0), "gruss 1");
  // A load after the restore reads its active tab again.
  f.Slots().SwitchTo(2);
  f.Load("Drei");
  ASSERT_EQ(f.Slot(2).Tabs.size(), 1u);
  EXPECT_TRUE(f.Slot(2).Tabs[0]->Loaded());
}

}  // namespace
}  // namespace vesk
