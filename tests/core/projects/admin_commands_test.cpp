// Import, delete, comments, moving projects between groups, the main
// window's entry points and the start-up restore.
#include "admin_fixture.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {
namespace {

// A refused import must leave no trace: one message, one beep, no new entry, and the slot's store
// as it was.
TEST_F(AdminTest, ImportRefusals) {
  struct Case {
    std::string file;      // relative to the temp folder
    std::string mainFile;  // "" : no project file written
    std::string message;
  } cases[] = {
      {"p/demo.txt", "demo.pas", "illegal project name in \"Name\" field"},
      {"p/inc.ppro", "unit.inc", "illegal Mainfile name in \"MainFile\" field"},
      {"p/none.ppro", "-", "illegal Mainfile name in \"MainFile\" field"},
      {"p/dup.ppro", "dup.pas", "Project already exists!"},
  };
  for (const Case& c : cases) {
    std::string path = dir.Path() + c.file;
    // The dash stands for a project file that has the section but no MainFile value. It gets the
    // same message as a main file with a wrong extension.
    if (c.mainFile == "-") Project(c.file, {"[MainParams]"});
    else Project(c.file, {"[MainParams]", "MainFile=" + c.mainFile});
    // Only the key C|dup clashes. The listed path differs from the imported file, so the name
    // within the group decides.
    Start({"[Projects_Brask]", "C|dup=/x/dup.ppro"});
    admin->FillProjectLists();
    admin->SetCurGroup(2);
    app->Cur().ProjectIni->SetFileName("prev.ppro");
    // The count is taken just before the import, so beeps from earlier rows do not matter.
    int beeps = host.beeps;
    EXPECT_FALSE(admin->ImportFile(path)) << c.file;
    EXPECT_EQ(host.LastText(), c.message) << c.file;
    EXPECT_EQ(host.messages.back().buttons, mbCancel);
    EXPECT_EQ(host.beeps, beeps + 1);
    // The slot's store is bound to its previous file again.
    EXPECT_EQ(app->Cur().ProjectIni->FileName(), "prev.ppro") << c.file;
    EXPECT_EQ(app->Cur().ProjectIni->FileLocation(), TFileLocation::ApplicationPath);
    // For dup the older entry must keep its path; the other rows must not have gained an entry at
    // all.
    EXPECT_EQ(MainValue("Projects_Brask", "C|" + ChangeFileExt(ExtractFileName(c.file), "")),
              c.file == "p/dup.ppro" ? "/x/dup.ppro" : "<none>");
  }
}

TEST_F(AdminTest, ImportIgnoresCaseAndKeepsTheProjectsOwnAccounting) {
  // Both extensions are in capitals, and the main file is stored with a folder. The import keeps
  // only Demo.PAS and takes the directory from the place of the project file, not from src.
  std::string path = Project("p/demo.PPRO", {"[MainParams]", "MainFile=src\\Demo.PAS", "PROJECTBUILD=9",
                                             "FirstAccess=45000", "TotAccount=5", "CurAccount=0.25"});
  Start({"[Projects_Brask]"});
  admin->FillProjectLists();
  admin->SetCurGroup(2);
  app->Cur().TotAccount = 99;  // left over from an earlier selection
  // The queued path is what the open window returns. The project is filed under the group shown,
  // so group 2 gives the key prefix C.
  host.openAnswers.push_back({path});
  admin->Import();
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].title, "Import an existing project");
  ASSERT_EQ(host.dialogs[0].filters.size(), 1u);
  EXPECT_EQ(host.dialogs[0].filters[0].caption, "projects");
  EXPECT_EQ(host.dialogs[0].filters[0].patterns, "*.ppro");
  EXPECT_TRUE(host.messages.empty());

  EXPECT_EQ(MainValue("Projects_Brask", "C|demo"), path);
  EXPECT_EQ(Names(2), std::vector<std::string>{"demo"});
  EXPECT_EQ(admin->SelectedName, "demo");
  EXPECT_EQ(admin->Fields.MainFile, "Demo.PAS");
  EXPECT_EQ(admin->Fields.Directory, dir.Path() + "p/");
  EXPECT_FALSE(FileExists(dir.Path() + "p/demo.ppro"));  // written into the file itself
  // The import writes the project file again, so these values must have been read from it first.
  // Otherwise the slot's 99 would replace the 5.
  EXPECT_EQ(FileValue(path, "MainParams", "TotAccount"), "5");
  EXPECT_EQ(FileValue(path, "MainParams", "PROJECTBUILD"), "9");
  EXPECT_EQ(FileValue(path, "MainParams", "FirstAccess"), "45000");
  EXPECT_EQ(FileValue(path, "SCCS", "$MainFile"), "True");
  EXPECT_EQ(FileValue(path, "MainParams", "MainFile"), "Demo.PAS");
}

TEST_F(AdminTest, ImportOfAMissingFileIsReported) {
  Start({"[Projects_Brask]"});
  EXPECT_FALSE(admin->ImportFile(dir.Path() + "gone.ppro"));
  EXPECT_EQ(host.LastText(), "Project file " + dir.Path() + "gone.ppro\rnot found!");
}

TEST_F(AdminTest, DeleteRemovesTheEntryOnly) {
  std::string one = Project("p/One.ppro", {"[MainParams]", "MainFile=one.pas"});
  // K lies beyond the ten group letters A to J, yet Two is listed in group 0 beside One. Its key
  // therefore cannot be rebuilt from the group shown and the name.
  Start({"[Projects_Brask]", "A|One=" + one, "K|Two=/x/two.ppro"});
  admin->FillProjectLists();

  admin->DeleteSelected();  // nothing selected
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(host.messages.empty());

  admin->ClickGroupRow(RowOf(0, "One"));
  host.answers.push_back(mbNo);
  admin->DeleteSelected();
  EXPECT_EQ(host.LastText(), "Delete Project\rOne?");
  EXPECT_EQ(host.messages.back().kind, TMsgKind::Confirmation);
  EXPECT_EQ(MainValue("Projects_Brask", "A|One"), one);

  // Answering No left One selected, so the second attempt needs no new click.
  host.answers.push_back(mbYes);
  admin->DeleteSelected();
  EXPECT_EQ(MainValue("Projects_Brask", "A|One"), "<none>");
  EXPECT_TRUE(FileExists(one));
  EXPECT_EQ(Names(0), std::vector<std::string>{"Two"});

  // A row filed under another letter is deleted under its own key.
  admin->ClickGroupRow(0);
  host.answers.push_back(mbYes);
  admin->DeleteSelected();
  EXPECT_EQ(MainValue("Projects_Brask", "K|Two"), "<none>");
}

TEST_F(AdminTest, CommentFiles) {
  Start({"[Projects_Brask]", "A|C={$i}\\p\\C.ppro"});
  admin->FillProjectLists();
  // With no row selected there is no project to derive a path from: the result is empty and a beep
  // tells the user.
  EXPECT_EQ(admin->SelectedCommentPath(), "");
  EXPECT_EQ(host.beeps, 1);

  admin->ClickGroupRow(0);
  admin->ShowComment(true);
  admin->ShowComment(false);
  ASSERT_EQ(windows.comments.size(), 2u);
  // The {$i} prefix resolves to the program folder, the backslashes become slashes, and .ppri
  // replaces the project file's extension. The flag given to ShowComment reaches the window
  // unchanged.
  EXPECT_EQ(windows.comments[0], std::make_pair(Prog() + "p/C.ppri", true));
  EXPECT_FALSE(windows.comments[1].second);

  std::string path = dir.Path() + "c.ppri";
  EXPECT_EQ(TProjectAdmin::ReadComment(path), "");  // missing: empty text
  // Writing ends each line with CR LF, the last one too. Reading turns them back into single line
  // feeds and drops the final one, so the text returns exactly as given.
  ASSERT_TRUE(TProjectAdmin::WriteComment(path, "first line\nsecond"));
  EXPECT_EQ(dir.Read("c.ppri"), "first line\r\nsecond\r\n");
  EXPECT_EQ(TProjectAdmin::ReadComment(path), "first line\nsecond");
}

// Tabs stand in two rows of five, 100 wide, with a gap at each side: 5 to 95 hits, 4 and 96 miss.
// A y from 4 to 15 means the first row, and other heights count as the second. So 450,16 is column
// 4 of the second row, tab 4 + 5 = 9.
TEST(AdminHelpers, TabUnderThePointer) {
  struct Case {
    int x, y, tab;
  } cases[] = {
      {5, 4, 0},    {95, 15, 0},  {4, 10, -1},  {96, 10, -1}, {105, 10, 1}, {495, 4, 4},
      {450, 16, 9}, {250, 3, 7},  {500, 10, -1}, {-3, 10, -1}, {305, 40, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(TProjectAdmin::TabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST_F(AdminTest, DraggingAProjectToAnotherGroup) {
  Start({"[Projects_Brask]", "A|Blinky=/x/b.ppro", "C|Other=/x/o.ppro"});
  link.history = {"B|X", "A|Blinky", "C|Other"};
  app->Slots[2].Key = "A|Blinky";
  // This key merely begins like the moved one. It must stay as it is, which shows that whole keys
  // are compared.
  app->Slots[0].Key = "A|Blinkyx";
  admin->FillProjectLists();

  admin->BeginDrag();  // nothing selected: no source
  EXPECT_FALSE(admin->DragOverTabs(305, 20));

  admin->SetCurGroup(0);
  admin->ClickGroupRow(0);
  admin->BeginDrag();
  EXPECT_EQ(admin->DragSource, 0);
  EXPECT_FALSE(admin->DragOverTabs(50, 10));  // its own group
  EXPECT_FALSE(admin->DragOverList());
  // Column 3 of the second row is tab 8. Hovering over a tab that accepts the project also shows
  // its group, which is why the list, refused a moment ago as the project's own group, is accepted
  // next.
  EXPECT_TRUE(admin->DragOverTabs(305, 20));  // group I
  EXPECT_EQ(admin->CurGroup(), 8);
  EXPECT_TRUE(admin->DragOverList());
  admin->Drop();

  // A move writes the old value under the new letter and removes the old key. The history and the
  // slots refer to projects by key, so they must follow, and the history keeps its order.
  EXPECT_EQ(MainValue("Projects_Brask", "I|Blinky"), "/x/b.ppro");
  EXPECT_EQ(MainValue("Projects_Brask", "A|Blinky"), "<none>");
  EXPECT_EQ(link.history, (std::vector<std::string>{"B|X", "I|Blinky", "C|Other"}));
  EXPECT_EQ(app->Slots[2].Key, "I|Blinky");
  EXPECT_EQ(app->Slots[0].Key, "A|Blinkyx");
  EXPECT_EQ(admin->CurGroup(), 8);
  EXPECT_EQ(Names(8), std::vector<std::string>{"Blinky"});
  // Both ends of the drag are reset, so a later drag cannot act on this project by mistake.
  EXPECT_EQ(admin->DragSource, -1);
  EXPECT_EQ(admin->DragTarget, -1);
}

TEST_F(AdminTest, DropsThatAreRefused) {
  // Onto a group that has a project of that name: refused, both stay.
  Start({"[Projects_Brask]", "A|Blinky=/x/a.ppro", "C|Blinky=/x/c.ppro"});
  link.history = {"A|Blinky"};
  admin->FillProjectLists();
  admin->SetCurGroup(0);
  admin->ClickGroupRow(0);
  admin->BeginDrag();
  // The tab accepts the hover although group C already has a Blinky; the clash is found only in
  // Drop.
  ASSERT_TRUE(admin->DragOverTabs(205, 5));
  admin->Drop();
  EXPECT_EQ(host.LastText(), "Project already exists!");
  EXPECT_EQ(MainValue("Projects_Brask", "A|Blinky"), "/x/a.ppro");
  EXPECT_EQ(MainValue("Projects_Brask", "C|Blinky"), "/x/c.ppro");
  EXPECT_EQ(link.history, std::vector<std::string>{"A|Blinky"});

  // An entry without a value: a beep and nothing else.
  Start({"[Projects_Brask]", "A|Empty="});
  admin->FillProjectLists();
  admin->ClickGroupRow(0);
  admin->BeginDrag();
  // Hovering is accepted here too. Drop notices the missing value before it writes anything under
  // B.
  ASSERT_TRUE(admin->DragOverTabs(105, 5));
  int beeps = host.beeps;
  admin->Drop();
  EXPECT_EQ(host.beeps, beeps + 1);
  EXPECT_EQ(MainValue("Projects_Brask", "B|Empty"), "<none>");
}

TEST_F(AdminTest, MainWindowEntryPoints) {
  Start({"[Projects_Brask]", "C|Blinky=/x/b.ppro"});
  admin->FillProjectLists();
  app->Cur().ProjectName = "Blinky";
  app->Cur().Key = "C|Blinky";

  // Group 5 does not hold the open project. This shows that loading selects the project by its own
  // key and leaves the shown group alone.
  admin->SetCurGroup(5);
  // The returned session must be kept until EndSession, which uses it to bring back the earlier
  // selection when nothing was chosen.
  TAdminSession s = admin->BeginSession(TAdminEntry::LoadProject);
  EXPECT_EQ(s.Page, TAdminPage::Groups);
  EXPECT_FALSE(s.NewMode);
  EXPECT_EQ(admin->SelectedName, "Blinky");
  EXPECT_EQ(admin->CurGroup(), 5);  // the group stays

  EXPECT_EQ(admin->BeginSession(TAdminEntry::ExampleProject).Page, TAdminPage::Samples);
  s = admin->BeginSession(TAdminEntry::NewProject);
  EXPECT_EQ(s.Page, TAdminPage::Edit);
  EXPECT_TRUE(s.NewMode);
  EXPECT_EQ(admin->CurGroup(), 2);  // the open project's group

  // Closed without a choice: the project open before comes back.
  admin->SetCurGroup(5);
  // Clearing the mark stands for leaving the window without a choice. Close then returns false,
  // and that result is what EndSession is given.
  admin->LoadMark = false;
  EXPECT_FALSE(admin->Close());
  EXPECT_TRUE(admin->EndSession(s, false));
  EXPECT_EQ(admin->SelectedKey(), "C|Blinky");
  EXPECT_EQ(admin->SelectedPath(), "/x/b.ppro");

  // A sample open before comes back as a sample; its key names no group,
  // so a new project starts in the group shown before.
  app->Cur().ProjectName = "Blink";
  app->Cur().Key = "Brask|Blink";
  admin->SetCurGroup(0);
  admin->BeginSession(TAdminEntry::NewProject);
  EXPECT_EQ(admin->CurGroup(), 0);
  app->Cur().ProjectName = "A|Blink";  // a name with a group's form
  admin->BeginSession(TAdminEntry::LoadProject);
  EXPECT_EQ(admin->CurGroup(), 0);
  app->Cur().ProjectName = "Blink";
  s = admin->BeginSession(TAdminEntry::LoadProject);
  admin->Close();
  // True means there is something to load, here the sample that was open before.
  EXPECT_TRUE(admin->EndSession(s, false));
  EXPECT_TRUE(admin->SampleMark);

  // Nothing open before and nothing chosen: nothing to load.
  app->Cur().ProjectName.clear();
  app->Cur().Key.clear();
  s = admin->BeginSession(TAdminEntry::LoadProject);
  admin->Close();
  EXPECT_FALSE(admin->EndSession(s, false));
}

}  // namespace
}  // namespace vesk::test
