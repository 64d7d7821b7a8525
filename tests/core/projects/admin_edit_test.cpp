// The edit page: validations, new projects, saving with and without the
// question, the time box and the folder and main file windows.
#include <filesystem>
#include <functional>

#include "admin_fixture.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {
namespace {

// Each row spoils one field and leaves the other two filled in, so the message shows which check
// stopped the save. A mask such as *.pas is not accepted as a main file.
TEST_F(AdminTest, SaveRefusesIllegalFields) {
  struct Case {
    std::string name, directory, mainFile, message;
  } cases[] = {
      {"", "/x/", "m.pas", "illegal project name in \"Name\" field"},
      {"N", "", "m.pas", "illegal directory in \"Directory\" field"},
      {"N", "/x/", "*.pas", "illegal file name in \"MainFile\" field"},
  };
  for (const Case& c : cases) {
    Start({"[Projects_Brask]"});
    admin->Open(true, TAdminPage::Groups);
    admin->Fields.Name = c.name;
    admin->Fields.Directory = c.directory;
    admin->Fields.MainFile = c.mainFile;
    // The fields are assigned directly, without the setters, so the mark is set by hand.
    admin->ChangedMark = true;
    // Opening the page may have left messages; after this the first one comes from the save.
    host.messages.clear();
    admin->SaveButton();
    ASSERT_EQ(host.messages.size(), 1u) << c.message;
    EXPECT_EQ(host.messages[0].text, c.message);
    EXPECT_EQ(host.messages[0].kind, TMsgKind::Error);
    EXPECT_EQ(host.messages[0].buttons, mbCancel);
    // The fields are checked before the group window opens, so the user is not asked for a group
    // in vain.
    EXPECT_TRUE(windows.groupPreselected.empty());
    // The whole section is read, so an entry under an unexpected key would show as well.
    TIniEditor ini(MainIniPath(), TFileLocation::PathInFileName);
    TStrings keys;
    ini.ReadSection("Projects_Brask", keys);
    EXPECT_TRUE(keys.empty());
  }
}

TEST_F(AdminTest, NewProjectGoesThroughTheGroupChoice) {
  Start({"[Projects_Brask]", "A|Old=/x/old.ppro"});
  admin->FillProjectLists();
  admin->SetCurGroup(1);
  EXPECT_EQ(admin->Open(true, TAdminPage::Groups), TAdminPage::Edit);
  // The page starts with a mask in the main file field. The save refuses it until a real name
  // takes its place.
  EXPECT_EQ(admin->Fields.MainFile, "*.pas");
  EXPECT_TRUE(admin->LoadMark);
  EXPECT_TRUE(admin->NewMode);

  admin->SetNameText("Robot");
  // The window returns a folder without a trailing separator that does not exist yet.
  // BrowseDirectory asks, creates it after Yes and stores the path with the separator added.
  windows.folders.push_back(dir.Path() + "new/robot");
  host.answers.push_back(mbYes);  // "Create new directory?"
  admin->BrowseDirectory();
  EXPECT_EQ(host.LastText(), "Create new directory?");
  EXPECT_TRUE(DirectoryExists(dir.Path() + "new/robot"));
  EXPECT_EQ(admin->Fields.Directory, dir.Path() + "new/robot/");
  admin->SetMainFileText("robot.pas");
  app->Cur().CurAccount = 0.25;
  app->Cur().TotAccount = 2;
  admin->BuildNumber = 3;
  // The group window is offered group 1, the one shown, but answers 4. The answer wins: the key
  // gets the letter E and the list switches to group 4.
  windows.groups.push_back(4);
  // Taken before the save, so the access time written must not be earlier. The slack of 1e-5 days
  // is about 0.86 seconds.
  double before = NowAsDays();
  admin->SaveButton();

  std::string ppro = dir.Path() + "new/robot/Robot.ppro";
  EXPECT_EQ(windows.groupPreselected, std::vector<int>{1});
  EXPECT_EQ(MainValue("Projects_Brask", "E|Robot"), ppro);
  EXPECT_EQ(FileValue(ppro, "MainParams", "MainFile"), "robot.pas");
  EXPECT_EQ(FileValue(ppro, "MainParams", "PROJECTBUILD"), "3");
  EXPECT_EQ(FileValue(ppro, "SCCS", "$MainFile"), "True");
  EXPECT_DOUBLE_EQ(std::stod(FileValue(ppro, "MainParams", "CurAccount")), 0.25);
  EXPECT_GE(std::stod(FileValue(ppro, "MainParams", "LastAccess")), before - 1e-5);
  EXPECT_EQ(admin->CurGroup(), 4);
  EXPECT_EQ(Names(4), std::vector<std::string>{"Robot"});
  EXPECT_EQ(admin->SelectedName, "Robot");
  EXPECT_FALSE(admin->ChangedMark);
  // After the save the new project counts as the choice, so Close returns true and its key is the
  // selected one.
  EXPECT_TRUE(admin->Close());
  EXPECT_EQ(admin->SelectedKey(), "E|Robot");
}

// New mode opens an editable page whatever was selected before: a sample
// (the first start shows one) or nothing at all.
TEST_F(AdminTest, NewProjectPageIsEditableFromAnyState) {
  // The file lies under prog so that the sample entry's {$i} prefix, the program folder, leads to
  // it.
  std::string blink = Project("prog/S/Blink.ppro", {"[MainParams]", "MainFile=blink.pas"});
  Start({"[Projects_Brask]", "A|Old=/x/old.ppro"}, {"[Projects]", "Brask|Blink={$i}\\S\\Blink.ppro"});
  admin->FillProjectLists();
  struct Case {
    const char* state;
    std::function<void()> select;
  } cases[] = {
      {"sample selected", [&] { admin->ClickSampleRow(0); }},
      {"sample loaded", [&] {
         admin->ClickSampleRow(0);
         admin->LoadSampleRow(0);
       }},
      {"group project selected", [&] { admin->ClickGroupRow(0); }},
      {"nothing selected", [&] { admin->ClickGroupRow(-1); }},
  };
  // Nothing is restarted between the rows, so each selection also begins from the empty page that
  // the row before left open.
  for (const Case& c : cases) {
    c.select();
    // The Samples page is asked for, but new mode overrides it and opens the edit page.
    EXPECT_EQ(admin->Open(true, TAdminPage::Samples), TAdminPage::Edit) << c.state;
    EXPECT_TRUE(admin->EditPageEnabled()) << c.state;
    EXPECT_FALSE(admin->SampleMark) << c.state;
    EXPECT_EQ(admin->Fields.Name, "") << c.state;
  }
}

TEST_F(AdminTest, NewProjectOnAnExistingKeyOrFile) {
  struct Case {
    std::string label;
    bool entry;            // "A|Robot" is listed already
    bool entrySameFile;    // ... naming the file the new project would get
    bool fileExists;       // Robot.ppro is on disk already
    std::string message;   // "" when the save goes through
  } cases[] = {
      {"key of a missing file: replaced silently", true, true, false, ""},
      {"key of another project: refused", true, false, false, "Project already exists!"},
      {"file of another project: refused", false, false, true, ""},
  };
  for (const Case& c : cases) {
    std::string ppro = dir.Path() + "new/Robot.ppro";
    std::filesystem::create_directories(dir.Path() + "new");
    // Removes the file an earlier row may have written, so that fileExists alone decides whether
    // one is there.
    std::filesystem::remove(ppro);
    if (c.fileExists) Project("new/Robot.ppro", {"[MainParams]", "MainFile=keep.pas", "TotAccount=9"});
    std::vector<std::string> ini = {"[Projects_Brask]"};
    // The listed path decides the outcome. If it equals the path of the new file, the entry is
    // taken over; if it names another place, the key belongs to another project.
    if (c.entry) ini.push_back("A|Robot=" + (c.entrySameFile ? ppro : std::string("/elsewhere/Robot.ppro")));
    Start(ini);
    admin->FillProjectLists();
    admin->Open(true, TAdminPage::Groups);
    admin->SetNameText("Robot");
    admin->Fields.Directory = dir.Path() + "new/";
    admin->SetMainFileText("robot.pas");
    host.messages.clear();
    admin->SaveButton();
    // An empty message alone does not mean success. The row with an existing file has one too,
    // because its expected text contains the temporary path and is put together below.
    if (!c.fileExists && c.message.empty()) {
      EXPECT_TRUE(host.messages.empty()) << c.label;
      EXPECT_EQ(MainValue("Projects_Brask", "A|Robot"), ppro) << c.label;
      EXPECT_EQ(FileValue(ppro, "MainParams", "MainFile"), "robot.pas") << c.label;
      continue;
    }
    ASSERT_EQ(host.messages.size(), 1u) << c.label;
    if (!c.message.empty()) EXPECT_EQ(host.messages[0].text, c.message) << c.label;
    else EXPECT_EQ(host.messages[0].text, "Project file " + ppro + "\r" + "already exists!") << c.label;
    if (c.fileExists) {
      // The other project's file is untouched and gets no entry.
      EXPECT_EQ(FileValue(ppro, "MainParams", "MainFile"), "keep.pas") << c.label;
      EXPECT_EQ(MainValue("Projects_Brask", "A|Robot"), "<none>") << c.label;
    } else {
      EXPECT_EQ(MainValue("Projects_Brask", "A|Robot"), "/elsewhere/Robot.ppro") << c.label;
      // The refusal comes before any writing, so no project file is left in the folder either.
      EXPECT_FALSE(FileExists(ppro)) << c.label;
    }
  }
}

TEST_F(AdminTest, NewProjectInAMissingFolderIsRefused) {
  Start({"[Projects_Brask]"});
  admin->Open(true, TAdminPage::Groups);
  admin->SetNameText("Robot");
  admin->Fields.Directory = dir.Path() + "nothere/";
  admin->SetMainFileText("robot.pas");
  admin->SaveButton();
  // Saving does not offer to create the folder, unlike the folder window. It refuses and leaves
  // the entry list alone.
  EXPECT_EQ(host.LastText(), "Directory " + dir.Path() + "nothere/\rnot found!");
  EXPECT_EQ(MainValue("Projects_Brask", "A|Robot"), "<none>");
  // The page still counts as changed, so the typed values are not taken for saved ones.
  EXPECT_TRUE(admin->ChangedMark);
}

TEST_F(AdminTest, ClosingTheGroupChoiceCancelsTheSave) {
  Start({"[Projects_Brask]"});
  admin->Open(true, TAdminPage::Groups);
  admin->SetNameText("Robot");
  admin->Fields.Directory = dir.Path();
  admin->SetMainFileText("robot.pas");
  // The answer -1 stands for a group window closed without a choice.
  windows.groups.push_back(-1);
  admin->SaveButton();
  // The group is asked for before the project file is written; in the other order a cancelled save
  // would leave a file that no entry names.
  EXPECT_FALSE(FileExists(dir.Path() + "Robot.ppro"));
  EXPECT_TRUE(admin->ChangedMark);
}

TEST_F(AdminTest, ChangedPageIsSavedOnlyAfterYes) {
  for (TMsgButton answer : {mbNo, mbYes}) {
    // Written anew for each answer, because a save after Yes changes the file.
    std::string a = Project("p/Alpha.ppro", {"[MainParams]", "MainFile=a.pas", "CurAccount=0.5", "TotAccount=1"});
    std::string b = Project("p/Beta.ppro", {"[MainParams]", "MainFile=b.pas"});
    Start({"[Projects_Brask]", "A|Alpha=" + a, "A|Beta=" + b});
    admin->FillProjectLists();
    admin->ClickGroupRow(RowOf(0, "Alpha"));
    // Moves the current 0.5 days to the total, 1 + 0.5 = 1.5, in memory only, and marks the page
    // as changed. The file still says 1.
    admin->TimeUpdate();
    host.messages.clear();
    host.answers.push_back(answer);
    // Selecting another row is what raises the question. It has to be settled before Beta's values
    // replace those of Alpha on the page.
    admin->ClickGroupRow(RowOf(0, "Beta"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Project Alpha\rchanged. Save?");
    EXPECT_EQ(host.messages[0].buttons, mbYes | mbNo);
    // Only Yes brings the 1.5 into the file; after No the old total stays and the change is
    // dropped.
    EXPECT_EQ(FileValue(a, "MainParams", "TotAccount"), answer == mbYes ? "1.5" : "1");
    // The selection moves on to Beta with either answer.
    EXPECT_EQ(admin->Fields.Name, "Beta");
    EXPECT_FALSE(admin->ChangedMark);
  }
}

TEST_F(AdminTest, SavingAnExistingProject) {
  std::string own = Project("p/blinky.ppro", {"[MainParams]", "MainFile=b.pas", "TotAccount=1"});
  std::string other = Project("p/Other.ppro", {"[MainParams]", "MainFile=o.pas", "TotAccount=7"});
  Start({"[Projects_Brask]", "A|My Blinky=" + own, "A|Other=" + other});
  admin->FillProjectLists();

  // An entry whose file is named otherwise: its own file is written.
  admin->ClickGroupRow(RowOf(0, "My Blinky"));
  // Clearing the time gives the save something visible to write: the total falls from 1 to 0.
  admin->TimeClear();
  admin->SaveButton();
  EXPECT_FALSE(FileExists(dir.Path() + "p/My Blinky.ppro"));
  EXPECT_EQ(FileValue(own, "MainParams", "TotAccount"), "0");

  // A new name writes a new file; the entry keeps the old one.
  admin->ClickGroupRow(RowOf(0, "My Blinky"));
  admin->SetNameText("Renamed");
  admin->SaveButton();
  EXPECT_TRUE(FileExists(dir.Path() + "p/Renamed.ppro"));
  EXPECT_EQ(MainValue("Projects_Brask", "A|My Blinky"), own);
  EXPECT_EQ(MainValue("Projects_Brask", "A|Renamed"), "<none>");

  // ... but never over another project's file.
  admin->ClickGroupRow(RowOf(0, "My Blinky"));
  admin->SetNameText("Other");
  host.messages.clear();
  admin->SaveButton();
  ASSERT_EQ(host.messages.size(), 1u);
  // The target is made from the project's own folder and the typed name, so here it is exactly the
  // file of Other. The check looks for the file, not for an entry.
  EXPECT_EQ(host.messages[0].text, "Project file " + other + "\ralready exists!");
  EXPECT_EQ(FileValue(other, "MainParams", "TotAccount"), "7");
}

TEST_F(AdminTest, TimeBox) {
  Start({});
  tProjRec& s = app->Cur();
  // Times are held in days. The update adds 0.25 to 1 and zeroes the current part, so a repeated
  // update adds nothing twice; the page shows 1.25 x 24 = 30.00h.
  s.CurAccount = 0.25;
  s.TotAccount = 1;
  admin->TimeUpdate();
  EXPECT_DOUBLE_EQ(s.TotAccount, 1.25);
  EXPECT_DOUBLE_EQ(s.CurAccount, 0);
  EXPECT_EQ(admin->Fields.Total, "30.00h");
  EXPECT_EQ(admin->Fields.Current, "0.00h");
  EXPECT_TRUE(admin->ChangedMark);

  // The update above has set the mark already, so it is reset to show that clearing sets it too.
  admin->ChangedMark = false;
  double before = NowAsDays();
  admin->TimeClear();
  EXPECT_GE(s.FirstAccess, before - 1e-6);
  // First and last access get the same moment, as for a project just begun.
  EXPECT_DOUBLE_EQ(s.LastAccess, s.FirstAccess);
  EXPECT_EQ(s.TotAccount, 0);
  EXPECT_EQ(admin->Fields.Total, "0.00h");
  EXPECT_TRUE(admin->ChangedMark);
}

// The text gives decimal hours, not hours and minutes: one minute is 1/60 = 0.0167 hours and shows
// as 0.02h, and 10.0758333 days x 24 give 241.82h.
TEST_F(AdminTest, HoursText) {
  struct Case {
    double days;
    std::string text;
  } cases[] = {{0, "0.00h"}, {10.0758333, "241.82h"}, {1.0 / 24 / 60, "0.02h"}, {0.5, "12.00h"}};
  for (const Case& c : cases) EXPECT_EQ(TProjectAdmin::HoursText(c.days), c.text);
}

TEST_F(AdminTest, FolderWindow) {
  Start({});
  // The name is required first; without it the folder window does not open at all.
  admin->BrowseDirectory();  // no name
  EXPECT_EQ(host.LastText(), "Project name not specified! In \"Name\" field");
  EXPECT_EQ(host.messages.back().buttons, mbAbort);
  EXPECT_TRUE(windows.folderRequests.empty());

  admin->SetNameText("Robot");
  admin->Fields.Directory = dir.Path() + "gone/";
  admin->ChangedMark = false;
  int beeps = host.beeps;
  windows.folders.push_back(dir.Path() + "later");
  // No declines only the creation. The chosen folder is still taken over into the field, although
  // it does not exist.
  host.answers.push_back(mbNo);
  admin->BrowseDirectory();
  // A missing start folder costs a beep but does not keep the window from opening, and the request
  // still carries that folder.
  EXPECT_EQ(host.beeps, beeps + 1);  // the start folder cannot be shown
  ASSERT_EQ(windows.folderRequests.size(), 1u);
  const TDirEditRequest& r = windows.folderRequests[0];
  EXPECT_EQ(r.Caption, "Project Path");
  EXPECT_TRUE(r.ShowPathPanel);
  EXPECT_EQ(r.ProjectName, "Robot");
  EXPECT_EQ(r.Mask, "*.pas;*.ppro");
  EXPECT_EQ(r.StartFolder, dir.Path() + "gone/");
  EXPECT_FALSE(DirectoryExists(dir.Path() + "later"));
  EXPECT_EQ(admin->Fields.Directory, dir.Path() + "later/");
  EXPECT_TRUE(admin->ChangedMark);

  // Cancelled: nothing changes.
  admin->BrowseDirectory();
  EXPECT_EQ(admin->Fields.Directory, dir.Path() + "later/");
}

TEST_F(AdminTest, MainFileWindow) {
  Start({});
  // An empty directory and one that does not exist get different messages, and in both cases the
  // window stays shut.
  admin->BrowseMainFile();
  EXPECT_EQ(host.LastText(), "Project path not specified! In \"Directory\" field");
  admin->Fields.Directory = dir.Path() + "missing/";
  admin->BrowseMainFile();
  EXPECT_EQ(host.LastText(), "Project path not found! In \"Directory\" field");
  EXPECT_EQ(host.messages.back().buttons, mbAbort);
  EXPECT_TRUE(windows.mainRequests.empty());

  dir.Write("src/a.pas", "");
  // The extension in capitals tests that the mask ignores case.
  dir.Write("src/B.PAS", "");
  dir.Write("src/c.inc", "");
  admin->Fields.Directory = dir.Path() + "src/";
  // The choice holds whether the window was confirmed, the file picked in the list and a typed
  // name. A typed name wins over the picked file and gets .PAS if it has no extension, so newmain
  // becomes newmain.PAS while x.inc stays. Unconfirmed, the field keeps its value. The mask
  // follows the extension in the field, or is *.* when there is none.
  struct Case {
    std::string field;
    TMainFileChoice choice;
    std::string mask, result;
  } cases[] = {
      {"b.pas", {true, "a.pas", ""}, "*.pas", "a.pas"},
      {"b.pas", {true, "a.pas", "newmain"}, "*.pas", "newmain.PAS"},
      {"main", {true, "", "x.inc"}, "*.*", "x.inc"},
      {"b.pas", {false, "a.pas", ""}, "*.pas", "b.pas"},
  };
  for (const Case& c : cases) {
    admin->Fields.MainFile = c.field;
    windows.mainFiles.push_back(c.choice);
    admin->BrowseMainFile();
    EXPECT_EQ(windows.mainRequests.back().Mask, c.mask);
    EXPECT_EQ(windows.mainRequests.back().Folder, dir.Path() + "src/");
    // The temporary folder's length varies, so the expected caption is shortened by the same
    // function with the same limit of 35.
    EXPECT_EQ(windows.mainRequests.back().Caption, "MainFile: " + TProjectAdmin::ShortenFolder(dir.Path() + "src/", 35));
    EXPECT_EQ(admin->Fields.MainFile, c.result);
  }
  // The list is sorted without regard to case; by character codes B.PAS would come before a.pas.
  EXPECT_EQ(TProjectAdmin::ListFolderFiles(dir.Path() + "src/", "*.pas"),
            (std::vector<std::string>{"a.pas", "B.PAS"}));
  EXPECT_EQ(TProjectAdmin::ListFolderFiles(dir.Path() + "src/", "*.*").size(), 3u);
}

// Leading folders give way to dots until the text fits. The second path has 40 characters: without
// home it would still need 39, so someone goes too and 31 remain. The root or drive and the last
// folder are kept, so a path with a single folder comes back whole even when it exceeds the limit.
TEST(AdminHelpers, ShortenFolder) {
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"/home/user/p/", 35, "/home/user/p/"},
      {"/home/someone/projects/korvo/robots/arm/", 35, "/.../projects/korvo/robots/arm/"},
      {"C:\\PROJEKTE\\Pascal_sc\\AVR\\files\\Demos\\Blinky\\", 35, "C:\\...\\AVR\\files\\Demos\\Blinky\\"},
      {"/averyveryveryverylongfoldernamethatdoesnotfit/", 10,
       "/averyveryveryverylongfoldernamethatdoesnotfit/"},
  };
  for (const Case& c : cases) EXPECT_EQ(TProjectAdmin::ShortenFolder(c.in, c.max), c.out) << c.in;
}

// A semicolon separates alternatives, and one match is enough. The pattern must cover the whole
// name, so a.pas.bak fails *.pas, and the question mark stands for exactly one character, so
// bb.pas fails ?.pas. The mask *.* accepts names without a full stop too.
TEST(AdminHelpers, MatchesMask) {
  struct Case {
    std::string name, mask;
    bool match;
  } cases[] = {
      {"a.pas", "*.pas;*.ppro", true}, {"A.PPRO", "*.pas;*.ppro", true}, {"a.inc", "*.pas;*.ppro", false},
      {"noext", "*.*", true},          {"x.pas", "*", true},             {"b.pas", "?.pas", true},
      {"bb.pas", "?.pas", false},      {"a.pas.bak", "*.pas", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TProjectAdmin::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

}  // namespace
}  // namespace vesk::test
