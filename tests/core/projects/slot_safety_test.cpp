// What a slot must never do to a user's data: write one project's state
// into another project's file, protect a user's own project like a demo,
// or close with text whose save-as was cancelled.
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "project_fixture.h"

namespace vesk {
namespace {

using test::Lines;
using test::ProjectFixture;
using test::SavedProjectText;

// Every key a save writes, in the order it writes them: loading and closing
// with a standing clock gives these bytes back.
const std::string kProjectA = SavedProjectText("main.pas",
                                               "[Files]\r\n"
                                               "File1=main.pas\r\n"
                                               "TopLine1=1\r\n"
                                               "CaretY1=0\r\n"
                                               "ReadOnly1=False\r\n"
                                               "File=main.pas\r\n");

// Puts project A into the slot, then asks for one that cannot be loaded. The slot takes over the
// requested name, but its ProjectIni must lose A's file name. If it kept that name, the next save
// would put the failed project's state into A.ppro.
TEST(SlotSafety, AFailedLoadNeverWritesThePreviousProjectsFile) {
  struct Case {
    const char* name;
    TProjectRef ref;  // what the second load is given
  } cases[] = {
      {"key not in the list", {"Nobody", "A|Nobody", "", false}},
      {"empty path from the administration", {"Grüße \"B\"", "B|Grüße \"B\"", "", false}},
      {"file missing under an existing key", {"Gone", "A|Gone", "", false}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    const std::string a = f.AddProject("A|Проект A", "Мои проекты/A.ppro", kProjectA);
    f.dir.Write("Мои проекты/main.pas", Lines(3));
    // The path depends on the fixture's folder, so the table cannot hold it and the loop variable
    // is not const. The case is recognised by the start of its name: if that is reworded, Path
    // stays empty and the case only repeats the one before it.
    if (std::string(c.name).starts_with("file missing")) c.ref.Path = f.dir / "Мои проекты/gone.ppro";
    f.Start();
    f.Load("Проект A");
    ASSERT_TRUE(f.Slot(0).Loaded);
    // The call returns true although nothing could be loaded, because A itself closed. False is
    // the answer when a close is stopped, as ACancelledSaveAsStopsTheClose shows.
    ASSERT_TRUE(f.Slots().LoadIntoCurrent(c.ref));
    // Read before the save below, so that a change made by A's regular close can be told from one
    // made by the failed slot.
    const std::string closedA = f.dir.Read("Мои проекты/A.ppro");
    EXPECT_EQ(closedA, kProjectA);  // A's own close changed nothing
    EXPECT_EQ(f.Slot(0).ProjectName, c.ref.Name);
    EXPECT_TRUE(f.Slot(0).ProjectIni->FileName().empty());

    // Saving, closing and stopping each get a chance to write while the slot has no file behind
    // it. A.ppro must stay the same, and the missing gone.ppro must not be created.
    f.app->ProjectFile().Save();
    f.Slots().CloseCurrent();
    f.Stop();
    EXPECT_EQ(f.dir.Read("Мои проекты/A.ppro"), kProjectA);
    EXPECT_FALSE(FileExists(f.dir / "Мои проекты/gone.ppro"));
  }
}

TEST(SlotSafety, ClosingUnbindsTheProjectStores) {
  ProjectFixture f;
  f.AddProject("A|A", "p/A.ppro", kProjectA);
  f.dir.Write("p/main.pas", Lines(3));
  f.Start();
  f.Load("A");
  // Shows that the load did bind the store. Without this, the empty name checked after the close
  // would prove nothing.
  ASSERT_FALSE(f.Slot(0).EnumIni->FileName().empty());
  f.Slots().CloseCurrent();
  EXPECT_TRUE(f.Slot(0).ProjectIni->FileName().empty());
  EXPECT_TRUE(f.Slot(0).EnumIni->FileName().empty());
}

// Each case opens files in three ways: a tab restored from "Files", a unit from "Units" and a file
// picked in the open dialog. The first and last cases have the same settings and differ only in
// the folder, so the path under KORVO/DEMOS is what makes the project a demo.
TEST(SlotSafety, AlwaysProtectGuardsDemosAndAutoProtectTheOthers) {
  struct Case {
    const char* name;
    std::string folder;
    const char* settings;
    // Kept apart from the page colour because the two can differ: with AutoProtect on, an own
    // project has a read-only restored tab on a page of normal colour.
    bool protectedTabs;
    uint32_t pageColor;
  } cases[] = {
      {"own project, defaults", "Eigene Projekte/blink/", "AlwaysProtect=True\r\nAutoProtect=False\r\n", false,
       PageNormalColor},
      {"own project, Protect additional Projects", "Eigene Projekte/blink/",
       "AlwaysProtect=True\r\nAutoProtect=True\r\n", true, PageNormalColor},
      {"own project, nothing on", "Eigene Projekte/blink/", "AlwaysProtect=False\r\nAutoProtect=False\r\n", false,
       PageNormalColor},
      {"demo, Always protect Demos", "KORVO/DEMOS/blink/", "AlwaysProtect=True\r\nAutoProtect=False\r\n", true,
       PageProtectedColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f(c.settings);
    f.AddProject("A|Blink", c.folder + "Blink.ppro",
                 "[MainParams]\r\nMainFile=blink.pas\r\n[Files]\r\nFile1=blink.pas\r\n"
                 "[Units]\r\nutil=util.pas\r\n");
    f.dir.Write(c.folder + "blink.pas", Lines(4));
    f.dir.Write(c.folder + "util.pas", Lines(4));
    f.dir.Write(c.folder + "other.pas", Lines(4));
    f.Start();
    f.Load("Blink");
    // Only File1 becomes a tab on loading. The unit util.pas is listed in the project but stays
    // closed until OpenAllProjectFiles.
    ASSERT_EQ(f.Slot(0).Tabs.size(), 1u);
    EXPECT_EQ(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly(), c.protectedTabs) << "restored tab";
    EXPECT_EQ(f.Slots().PageLook(0).Color, c.pageColor);
    // "AutoProtect" is about the files of the project file only.
    const bool openProtected = c.pageColor == PageProtectedColor;
    // blink.pas is already open and gets no second tab, so the count goes from 1 to 2 with
    // util.pas at index 1.
    f.app->ProjectFile().OpenAllProjectFiles();
    ASSERT_EQ(f.Slot(0).Tabs.size(), 2u);
    EXPECT_EQ(f.Shown(*f.Slot(0).Tabs[1]).ReadOnly(), openProtected) << "unit";
    // The open dialog takes its answer from this queue, so the file has to be queued before the
    // command runs.
    f.host.openAnswers.push_back({f.dir / (c.folder + "other.pas")});
    f.app->EditorFiles().OpenDialog();
    ASSERT_EQ(f.Slot(0).Tabs.size(), 3u);
    EXPECT_EQ(f.Shown(*f.Slot(0).Tabs[2]).ReadOnly(), openProtected) << "open command";
  }
}

// A project with one saved file and an unnamed tab with typed text.
struct UnsavedFixture : ProjectFixture {
  // The files and both projects are in place before Start, and Load comes after it. The new file
  // then lands at index 1, behind grün.pas, which TextKept relies on.
  explicit UnsavedFixture(const std::string& settings) : ProjectFixture("AlwaysProtect=False\r\n" + settings) {
    AddProject("A|Grün", "Grün 'A'/Grün.ppro", "[MainParams]\r\n[Files]\r\nFile1=grün.pas\r\n");
    dir.Write("Grün 'A'/grün.pas", Lines(2));
    AddProject("A|Other", "other/Other.ppro", "[MainParams]\r\n");
    Start();
    Load("Grün");
    TEditorTab* tab = app->EditorFiles().NewFile();
    tab->Editor->ReplaceText("typed text\r\n");
  }
  // True only if the close left everything alone: same project, both tabs, the typed text, and the
  // text still marked as modified. The size is tested before Tabs[1] is touched, so a slot that
  // did close gives false and not an invalid access.
  bool TextKept() {
    const tProjRec& s = Slot(0);
    return s.ProjectName == "Grün" && s.Tabs.size() == 2u && s.Tabs[1]->Editor->GetText() == "typed text\r\n" &&
           s.Tabs[1]->Editor->Modified();
  }
};

// Runs every setting against every way to close, 3 x 4 = 12 combinations, each with a new fixture.
// No save answer is queued before the close, and that is how the save-as dialog comes to be
// cancelled.
TEST(SlotSafety, ACancelledSaveAsStopsTheClose) {
  struct Case {
    const char* name;
    const char* settings;
    std::vector<TMsgButton> answers;
  } cases[] = {
      {"asked, Yes, then Cancel in the dialog", "SaveConfirm=True\r\n", {mbYes}},
      {"saved without asking, Cancel in the dialog", "SaveConfirm=False\r\n", {}},
      {"auto version, Cancel in the dialog", "AutoVersion=True\r\n", {}},
  };
  using TClose = std::function<bool(UnsavedFixture&)>;
  // Wraps the calls so that each yields one bool. CloseAll returns a record, of which only
  // AllClosed matters here.
  const std::pair<const char*, TClose> closes[] = {
      {"close project", [](UnsavedFixture& f) { return f.Slots().CloseCurrent(); }},
      {"load another", [](UnsavedFixture& f) { return f.Slots().LoadIntoCurrent("Other", false, 'A'); }},
      {"close all for the administration", [](UnsavedFixture& f) { return f.Slots().CloseAll().AllClosed; }},
      {"program exit", [](UnsavedFixture& f) { return f.Slots().ShutDown(); }},
  };
  for (const Case& c : cases) {
    for (const auto& [what, close] : closes) {
      SCOPED_TRACE(std::string(c.name) + " / " + what);
      UnsavedFixture f(c.settings);
      for (TMsgButton b : c.answers) f.host.answers.push_back(b);
      EXPECT_FALSE(close(f));
      EXPECT_TRUE(f.TextKept());
      EXPECT_EQ(f.app->CurSlot, 0);
      // A version must not be made for a project that stayed open, which matters most in the auto
      // version case.
      EXPECT_FALSE(f.hooks.Called("version 0"));
      // The stopped exit must not have recorded the open projects either.
      EXPECT_FALSE(f.app->MainIni.SectionExists("ProjectLoad"));
      // Saving it after all lets the project close.
      f.host.saveAnswers.push_back(f.dir / "Grün 'A'/neu ü.pas");
      EXPECT_TRUE(f.Slots().CloseCurrent());
      EXPECT_EQ(f.dir.Read("Grün 'A'/neu ü.pas"), "typed text\r\n");
      EXPECT_TRUE(f.Slot(0).Tabs.empty());
    }
  }
}

// The counterpart to the cancelled dialog: answering No gives the text up on purpose, so the close
// goes through, and no dialog may ask for a file name.
TEST(SlotSafety, DecliningTheSaveQuestionStillCloses) {
  UnsavedFixture f("SaveConfirm=True\r\n");
  f.host.answers.push_back(mbNo);
  EXPECT_TRUE(f.Slots().CloseCurrent());
  EXPECT_TRUE(f.Slot(0).Tabs.empty());
  EXPECT_TRUE(f.host.dialogs.empty());
}

}  // namespace
}  // namespace vesk
