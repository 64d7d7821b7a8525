// The administration on the program's own slots and history: the main
// window's entry points and the start-up restore load real projects.
#include "admin_fixture.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"
#include "projects/project_admin_link.h"

namespace vesk::test {
namespace {

class AdminLinkTest : public AdminTest {
 protected:
  std::unique_ptr<TAppAdminLink> appLink;
  std::string blinky, robot;

  void StartWorld(std::vector<std::string> extra = {}) {
    dir.Write("k/blinky.pas", "program blinky;\r\nbegin\r\nend.\r\n");
    blinky = Project("k/Blinky.ppro", {"[MainParams]", "MainFile=blinky.pas", "[Files]", "File1=blinky.pas"});
    robot = Project("r/Robot.ppro", {"[MainParams]", "MainFile=robot.pas"});
    std::vector<std::string> ini = {"[Projects_Brask]", "K|Blinky=" + blinky, "C|Robot=" + robot};
    ini.insert(ini.end(), extra.begin(), extra.end());
    Start(ini);
    appLink = std::make_unique<TAppAdminLink>(*app, *admin);
    admin->SetLink(appLink.get());
    admin->FillProjectLists();
  }
};

TEST_F(AdminLinkTest, LoadProjectThroughTheWindow) {
  StartWorld();
  RunProjectAdmin(*app, *admin, TAdminEntry::LoadProject, [&](TAdminPage page, bool newMode) {
    EXPECT_EQ(page, TAdminPage::Groups);
    EXPECT_FALSE(newMode);
    admin->Open(newMode, page);
    admin->SetCurGroup(0);
    admin->ClickGroupRow(0);
    admin->LoadGroupRow();
    return admin->Close();
  });
  // A key filed under an odd letter is loaded under that key.
  EXPECT_EQ(app->Cur().ProjectName, "Blinky");
  EXPECT_EQ(app->Cur().Key, "K|Blinky");
  EXPECT_EQ(app->Cur().ProjectFile, blinky);
  EXPECT_EQ(app->History().Keys().front(), "K|Blinky");
  EXPECT_TRUE(host.messages.empty()) << host.LastText();
}

// A sample that is also filed in a group loads as the sample: the slot and
// the history know it under one key, so "Reopen" lists it once.
TEST_F(AdminLinkTest, SampleChosenFromAGroupLoadsAsTheSample) {
  std::string blink = Project("prog/S/Blink.ppro", {"[MainParams]"});
  dir.Write("prog/Samples.ini", "[Projects]\r\nBrask|Blink={$i}\\S\\Blink.ppro\r\n");
  StartWorld({"A|Blink={$i}\\S\\Blink.ppro"});
  app->Projects().LoadIntoCurrent("Blink", true, 'A');  // as the first start restores it
  ASSERT_EQ(app->Cur().Key, "Brask|Blink");
  RunProjectAdmin(*app, *admin, TAdminEntry::LoadProject, [&](TAdminPage page, bool newMode) {
    admin->Open(newMode, page);
    admin->SetCurGroup(0);
    admin->ClickGroupRow(0);
    admin->LoadGroupRow();
    return admin->Close();
  });
  EXPECT_EQ(app->Cur().Key, "Brask|Blink");
  EXPECT_EQ(app->Cur().ProjectFile, blink);
  EXPECT_EQ(app->History().Keys(), std::vector<std::string>{"Brask|Blink"});
  EXPECT_EQ(app->History().ReopenEntries().size(), 1u);
}

TEST_F(AdminLinkTest, ClosingWithoutChoiceReloadsTheProjectOpenBefore) {
  StartWorld();
  RunProjectAdmin(*app, *admin, TAdminEntry::LoadProject, [&](TAdminPage, bool) {
    admin->SetCurGroup(2);
    admin->ClickGroupRow(0);
    admin->LoadGroupRow();
    return admin->Close();
  });
  ASSERT_EQ(app->Cur().Key, "C|Robot");
  // The new main file robot.pas was missing: it is set up in a tab.
  ASSERT_FALSE(app->Cur().Tabs.empty());
  EXPECT_TRUE(SameText(ExtractFileName(app->Cur().Tabs.back()->FileName), "robot.pas"));

  RunProjectAdmin(*app, *admin, TAdminEntry::NewProject, [&](TAdminPage page, bool newMode) {
    EXPECT_EQ(page, TAdminPage::Edit);
    EXPECT_TRUE(newMode);
    EXPECT_EQ(app->Cur().ProjectName, "");  // the slot was closed first
    EXPECT_EQ(admin->CurGroup(), 2);
    admin->Open(newMode, page);
    admin->LoadMark = false;
    return admin->Close();
  });
  EXPECT_EQ(app->Cur().Key, "C|Robot");
  EXPECT_EQ(app->Cur().ProjectFile, robot);
}

TEST_F(AdminLinkTest, RegroupingRenamesTheHistoryAndOpenSlots) {
  StartWorld();
  app->History().Add("C|Robot");
  app->History().Add("A|Other");
  int menuRebuilds = 0;
  app->ProjectFile().OnHistoryChanged = [&] { ++menuRebuilds; };
  app->Slots[1].Key = "C|Robot";
  admin->SetCurGroup(2);
  admin->ClickGroupRow(0);
  admin->BeginDrag();
  ASSERT_TRUE(admin->DragOverTabs(405, 30));
  admin->Drop();
  EXPECT_EQ(app->History().Keys(), (std::vector<std::string>{"A|Other", "J|Robot"}));
  EXPECT_EQ(app->Slots[1].Key, "J|Robot");
  EXPECT_EQ(menuRebuilds, 1);
}

}  // namespace
}  // namespace vesk::test
