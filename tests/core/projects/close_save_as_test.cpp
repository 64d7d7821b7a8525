// A new file saved under a name while its project closes belongs to the
// project afterwards: its tab is listed in the project file and comes back
// on the next load, as the active one when it was active.
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "project_fixture.h"

namespace vesk {
namespace {

using test::Lines;
using test::ProjectFixture;

TEST(CloseWithSaveAs, TheSavedNewFileIsATabOfTheProject) {
  struct Case {
    const char* name;
    const char* settings;
    std::vector<TMsgButton> answers;
    bool newTabActive;
  } cases[] = {
      {"saved without asking, new tab active", "SaveConfirm=False\r\n", {}, true},
      {"asked, Yes, new tab active", "SaveConfirm=True\r\n", {mbYes}, true},
      {"auto version, new tab active", "AutoVersion=True\r\n", {}, true},
      {"saved without asking, old tab active", "SaveConfirm=False\r\n", {}, false},
  };
  using TClose = std::function<bool(ProjectFixture&)>;
  const std::pair<const char*, TClose> closes[] = {
      {"close project", [](ProjectFixture& f) { return f.Slots().CloseCurrent(); }},
      {"program exit", [](ProjectFixture& f) { return f.Slots().ShutDown(); }},
  };
  for (const Case& c : cases) {
    for (const auto& [what, close] : closes) {
      SCOPED_TRACE(std::string(c.name) + " / " + what);
      ProjectFixture f(std::string("AlwaysProtect=False\r\n") + c.settings);
      f.AddProject("A|Grün", "Grün \"A\" x/Grün.ppro", "[MainParams]\r\n[Files]\r\nFile1=grün.pas\r\nFile=grün.pas\r\n");
      f.dir.Write("Grün \"A\" x/grün.pas", Lines(2));
      f.Start();
      f.Load("Grün");
      ASSERT_EQ(f.Slot(0).Tabs.size(), 1u);
      TEditorTab* tab = f.app->EditorFiles().NewFile();
      ASSERT_NE(tab, nullptr);
      tab->Editor->ReplaceText("typed text\r\n");
      if (!c.newTabActive) f.app->EditorFiles().ActivateTab(0);
      for (TMsgButton b : c.answers) f.host.answers.push_back(b);
      f.host.saveAnswers.push_back(f.dir / "Grün \"A\" x/neu ü.pas");

      ASSERT_TRUE(close(f));
      EXPECT_EQ(f.dir.Read("Grün \"A\" x/neu ü.pas"), "typed text\r\n");
      TIniEditor written(f.dir / "Grün \"A\" x/Grün.ppro");
      EXPECT_EQ(written.ReadStr("Files", "File1", ""), "grün.pas");
      EXPECT_EQ(written.ReadStr("Files", "File2", ""), "neu ü.pas");
      EXPECT_EQ(written.ReadStr("Files", "File", ""), c.newTabActive ? "neu ü.pas" : "grün.pas");

      f.Load("Grün");
      EXPECT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "Grün \"A\" x/grün.pas",
                                                          f.dir / "Grün \"A\" x/neu ü.pas"}));
      ASSERT_NE(f.Slot(0).CurEditor(), nullptr);
      EXPECT_EQ(f.Slot(0).CurEditor()->FileName,
                f.dir / (c.newTabActive ? "Grün \"A\" x/neu ü.pas" : "Grün \"A\" x/grün.pas"));
    }
  }
}

// A file that keeps its name is saved in place; the project file then holds
// exactly what the first save of the close wrote.
TEST(CloseWithSaveAs, PlainSavesLeaveTheTabListAsWritten) {
  ProjectFixture f("AlwaysProtect=False\r\nSaveConfirm=False\r\n");
  f.AddProject("A|P", "p q/P.ppro", "[MainParams]\r\n[Files]\r\nFile1=a.pas\r\nFile=a.pas\r\n");
  f.dir.Write("p q/a.pas", Lines(2));
  f.Start();
  f.Load("P");
  ASSERT_EQ(f.Slot(0).Tabs.size(), 1u);
  f.Shown(*f.Slot(0).Tabs[0]).ReplaceText("changed\r\n");
  ASSERT_TRUE(f.Slots().CloseCurrent());
  EXPECT_EQ(f.dir.Read("p q/a.pas"), "changed\r\n");
  TIniEditor written(f.dir / "p q/P.ppro");
  EXPECT_EQ(written.ReadStr("Files", "File1", ""), "a.pas");
  EXPECT_EQ(written.ReadStr("Files", "File2", "none"), "none");
  EXPECT_EQ(written.ReadStr("Files", "File", ""), "a.pas");
  EXPECT_TRUE(f.host.dialogs.empty());
}

}  // namespace
}  // namespace vesk
