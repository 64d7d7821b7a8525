// The group lists, the older section, the details of a selection, samples.
#include <cmath>

#include "admin_fixture.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {
namespace {

// Covers both steps of a fill: entries of the current section are sorted into ten groups, and
// fitting entries of the older section are moved over in the file itself.
TEST_F(AdminTest, FillsGroupsKeepsOddLettersAndMovesTheOlderSection) {
  // The entries probe the key parsing: blanks around " D " are ignored, a blank name drops the
  // entry, and a lower-case "a" counts as an odd letter, reaching group A by the same fallback as
  // "K".
  Start({"[Projects_Brask]", "A|Zeta=/x/z.ppro", "K|Blinky=/x/k.ppro", "C|Blinky=/x/c.ppro", "B| =/x/empty.ppro",
         " D |Spaced=/x/d.ppro", "a|lower=/x/l.ppro", "[Projects]", "Brask|Old=/x/old.ppro", "E|Legacy=/x/e.ppro",
         "X1|Stay=/x/s.ppro", "Brasky|Stay2=/x/s2.ppro"});
  admin->FillProjectLists();

  // Letters outside A..J and the moved sample entry land in group A, sorted.
  EXPECT_EQ(Names(0), (std::vector<std::string>{"Blinky", "lower", "Old", "Zeta"}));
  EXPECT_TRUE(Names(1).empty());  // an empty name is skipped
  EXPECT_EQ(Names(2), (std::vector<std::string>{"Blinky"}));
  EXPECT_EQ(Names(3), (std::vector<std::string>{"Spaced"}));
  EXPECT_EQ(Names(4), (std::vector<std::string>{"Legacy"}));
  // Row 0 of group A is the entry stored under K, so the row has to carry the full key; rebuilding
  // it from the group letter would give "A|Blinky", which is not in the file.
  EXPECT_EQ(admin->GroupRows(0)[0].Key, "K|Blinky");

  EXPECT_EQ(MainValue("Projects_Brask", "K|Blinky"), "/x/k.ppro");  // the key keeps its letter
  // The sample prefix is replaced by A on the move, while "E|Legacy" keeps its letter and so lands
  // in group 4.
  EXPECT_EQ(MainValue("Projects_Brask", "A|Old"), "/x/old.ppro");
  EXPECT_EQ(MainValue("Projects_Brask", "E|Legacy"), "/x/e.ppro");
  EXPECT_EQ(MainValue("Projects", "Brask|Old"), "<none>");
  EXPECT_EQ(MainValue("Projects", "E|Legacy"), "<none>");
  EXPECT_EQ(MainValue("Projects", "X1|Stay"), "/x/s.ppro");  // other prefixes stay
  EXPECT_EQ(MainValue("Projects", "Brasky|Stay2"), "/x/s2.ppro");
}

// The order of the entries in the file decides, not the group letter: with A before C the
// selection ends in group 2, with C before A in group 0. The third case has a single match, filed
// under K and shown in group 0.
TEST_F(AdminTest, SelectingByNameEndsOnTheLaterDuplicate) {
  struct Case {
    std::vector<std::string> entries;
    int group;
    std::string key;
  } cases[] = {
      {{"A|Blinky=/x/a.ppro", "C|Blinky=/x/c.ppro"}, 2, "C|Blinky"},
      {{"C|Blinky=/x/c.ppro", "A|Blinky=/x/a.ppro"}, 0, "A|Blinky"},
      {{"K|Blinky=/x/k.ppro", "B|Other=/x/o.ppro"}, 0, "K|Blinky"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ini = {"[Projects_Brask]"};
    ini.insert(ini.end(), c.entries.begin(), c.entries.end());
    Start(ini);
    // The name is set before the fill, because it is the fill that looks it up and selects the
    // group and row.
    admin->SelectedName = "Blinky";
    admin->FillProjectLists();
    EXPECT_EQ(admin->CurGroup(), c.group) << c.key;
    EXPECT_EQ(admin->SelectedKey(), c.key);
    // Rows are sorted, so the expected row is looked up by name instead of being taken from the
    // file order.
    EXPECT_EQ(admin->SelectedRow(c.group), RowOf(c.group, "Blinky"));
  }
}

TEST_F(AdminTest, DetailsShowFolderMainFileTimesBuildAndInfo) {
  // Times are stored in days and shown in hours: 0.5 gives "12.00h", and 10.0758333 times 24 gives
  // "241.82h". Access dates count days from 1899-12-30, so 45000.5 is noon on 2023-03-15.
  std::string ppro = Project("p/Blinky.ppro", {"[MainParams]", "MainFile=src\\blinky.pas", "PROJECTBUILD=17",
                                               "FirstAccess=45000.5", "LastAccess=45001.25",
                                               "CurAccount=0.5", "TotAccount=10.0758333"});
  // The summary sits beside the project file under the same base name. VCC is stored in tenths of
  // a volt, so 33 is shown as 3.3V, and the unit names are the keys of their section, with empty
  // values.
  dir.Write("p/Blinky.pdpro", IniText({"[Files]", "Main=C:\\work\\blinky\\blinky.pas", "[SPECS]", "Clock=8000000",
                                       "VCC=33", "CPUname=ATmega8", "[Units]", "Leds=", "Timer="}));
  Start({"[Projects_Brask]", "B|Blinky=" + ppro});
  admin->SelectedName = "Blinky";
  admin->FillProjectLists();

  const TAdminFields& f = admin->Fields;
  EXPECT_EQ(f.Name, "Blinky");
  EXPECT_EQ(f.Directory, dir.Path() + "p/");
  // The folder part "src\" of the stored main file is left out of the field.
  EXPECT_EQ(f.MainFile, "blinky.pas");
  EXPECT_EQ(f.Build, "17");
  EXPECT_EQ(f.Total, "241.82h");
  EXPECT_EQ(f.Current, "12.00h");
  EXPECT_EQ(f.First, TProjectAdmin::DefaultDateText(45000.5));
  EXPECT_EQ(f.First, "2023-03-15 12:00:00");
  // Showing details also touches the current slot: its ProjectIni now points at the selected
  // project and its times are loaded from there.
  EXPECT_EQ(app->Cur().ProjectIni->FullPath(), ppro);
  EXPECT_DOUBLE_EQ(app->Cur().TotAccount, 10.0758333);
  // Filling the fields from the file must not count as an edit by the user.
  EXPECT_FALSE(admin->ChangedMark);

  ASSERT_TRUE(admin->InfoEnabled());
  // Path and MainFile come from splitting the summary's Main entry, so the path shown is the
  // recorded one and not the folder that holds the project file now.
  EXPECT_EQ(admin->InfoLines(),
            (std::vector<std::string>{"   >>>>>>> Project Infos for Blinky <<<<<<<<", "   Path", "      C:\\work\\blinky\\",
                                      "   MainFile", "      blinky.pas", "   Clock", "      8000000Hz", "   VCC",
                                      "      3.3V", "   CPU", "      ATmega8", "   Units", "      Leds",
                                      "      Timer"}));
  admin->ShowInfo();
  ASSERT_EQ(windows.lists.size(), 1u);
  EXPECT_EQ(windows.lists[0].first, "Project Infos");
}

// After a read the last access is never before the first. With 45002 and 45001 the last one is
// raised to 45002; with 45000 and 45001 both stay as stored.
TEST_F(AdminTest, AccessTimesAreRepairedWhenRead) {
  struct Case {
    std::string first, last;
    bool firstIsNow;
    double lastExpected;  // < 0: equals the first
  } cases[] = {
      {"0", "45000", true, -1},          // no first access: now, and last follows it
      {"45002", "45001", false, 45002},  // first after last: last = first
      {"45000", "45001", false, 45001},
  };
  for (const Case& c : cases) {
    std::string ppro =
        Project("p/T.ppro", {"[MainParams]", "FirstAccess=" + c.first, "LastAccess=" + c.last, "MainFile=t.pas"});
    Start({"[Projects_Brask]", "A|T=" + ppro});
    // Taken before the fill, so a first access set to "now" cannot be earlier; the 1e-6 days of
    // slack below are about 0.09 seconds.
    double before = NowAsDays();
    admin->SelectedName = "T";
    admin->FillProjectLists();
    const tProjRec& s = app->Cur();
    if (c.firstIsNow) EXPECT_GE(s.FirstAccess, before - 1e-6);
    else EXPECT_DOUBLE_EQ(s.FirstAccess, std::stod(c.first));
    // The first case stores 45000 as last access, which lies before the new first access of today
    // and is therefore raised to it.
    EXPECT_DOUBLE_EQ(s.LastAccess, c.lastExpected < 0 ? s.FirstAccess : c.lastExpected);
  }
}

// Two degrees of missing data: "Empty" has a key without a path, so only its name can be shown,
// while "NoInfo" has a project file but no summary beside it, so the fields fill and only the info
// stays disabled.
TEST_F(AdminTest, MissingEntryOrSummaryShowsLittle) {
  std::string ppro = Project("p/NoInfo.ppro", {"[MainParams]", "MainFile=n.pas"});
  Start({"[Projects_Brask]", "A|NoInfo=" + ppro, "A|Empty="});
  admin->ShowDetails("Empty");
  EXPECT_EQ(admin->Fields.Name, "Empty");
  EXPECT_EQ(admin->Fields.Directory, "");
  EXPECT_FALSE(admin->InfoEnabled());
  admin->ShowDetails("NoInfo");
  EXPECT_EQ(admin->Fields.MainFile, "n.pas");
  EXPECT_FALSE(admin->InfoEnabled());
  // Calling the command while it is disabled must open no list window.
  admin->ShowInfo();
  EXPECT_TRUE(windows.lists.empty());
}

// "{$i}" and relative paths resolve against the program folder, absolute paths stay, and an empty
// entry stays empty instead of turning into the program folder. Backslashes become slashes on the
// way.
TEST_F(AdminTest, ResolvesStoredPaths) {
  TMainSettings plain, withSamples;
  // The configured folder matters only for samples; with it unset, a sample resolves like other
  // paths. In the last case the 15 characters are counted after "{$i}\": "Samples\Blink\b" goes
  // and "link.ppro" remains.
  withSamples.Diverse.Samples = "/opt/samples/";
  const std::string prog = "/prog/";
  struct Case {
    std::string stored;
    bool sample;
    const TMainSettings* settings;
    std::string expected;
  } cases[] = {
      {"{$i}\\Projects\\a.ppro", false, &plain, "/prog/Projects/a.ppro"},
      {"Projects\\b.ppro", false, &plain, "/prog/Projects/b.ppro"},
      {"/abs/c.ppro", false, &plain, "/abs/c.ppro"},
      {"", false, &plain, ""},
      {"{$i}\\Samples\\Blink\\blink.ppro", true, &plain, "/prog/Samples/Blink/blink.ppro"},
      // The first 15 characters give way to the configured sample folder.
      {"c:\\korvo\\smpls\\Blink\\blink.ppro", true, &withSamples, "/opt/samples/Blink/blink.ppro"},
      {"{$i}\\Samples\\Blink\\blink.ppro", true, &withSamples, "/opt/samples/link.ppro"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TProjectAdmin::ResolveProjectPath(c.stored, c.sample, *c.settings, prog), c.expected) << c.stored;
}

// "Blink" exists only in Samples.ini, so selecting it by name has to set the sample mark, which in
// turn locks the edit page.
TEST_F(AdminTest, SamplesListAndSampleMark) {
  std::string ppro = Project("prog/Samples/Blink/Blink.ppro", {"[MainParams]", "MainFile=blink.pas"});
  Start({"[Projects_Brask]", "A|Mine=/x/m.ppro"},
        {"[Projects]", "Brask|Blink={$i}\\Samples\\Blink\\Blink.ppro", "Brask|Other={$i}\\Samples\\O\\O.ppro"});
  admin->SelectedName = "Blink";
  admin->FillProjectLists();
  EXPECT_EQ(admin->SampleNames(), (std::vector<std::string>{"Blink", "Other"}));
  EXPECT_TRUE(admin->SampleMark);
  EXPECT_FALSE(admin->EditPageEnabled());
  EXPECT_EQ(admin->Fields.MainFile, "blink.pas");
  // The key uses the sample prefix instead of a group letter, and the path is the stored one with
  // "{$i}" resolved.
  EXPECT_EQ(admin->SelectedKey(), "Brask|Blink");
  EXPECT_EQ(admin->SelectedPath(), ppro);

  // A name passed in clears the mark.
  admin->FillProjectLists(std::string("Mine"));
  EXPECT_FALSE(admin->SampleMark);
}

TEST_F(AdminTest, MissingSamplesFileLeavesTheListEmpty) {
  Start({"[Projects_Brask]", "A|Mine=/x/m.ppro"});
  admin->FillProjectLists();
  EXPECT_TRUE(admin->SampleNames().empty());
  // The lookup reports a missing file as an empty path.
  EXPECT_EQ(TProjectAdmin::SamplesFile(Prog()), "");
}

// One row per history key, in the order of the history. "C|Three" has no entry in the settings and
// is listed all the same.
TEST_F(AdminTest, RecentListFollowsTheHistory) {
  Start({"[Projects_Brask]", "A|One=/x/1.ppro"});
  link.history = {"A|One", "Brask|Blink", "C|Three"};
  admin->FillProjectLists();
  ASSERT_EQ(admin->RecentRows().size(), 3u);
  EXPECT_EQ(admin->RecentRows()[1].Name, "Blink");
  EXPECT_TRUE(TProjectAdmin::IsSampleKey(admin->RecentRows()[1].Key));
  EXPECT_FALSE(TProjectAdmin::IsSampleKey(admin->RecentRows()[2].Key));
}

// The three lists share one set of detail fields, so each click has to replace what the click
// before it left, the sample mark included.
TEST_F(AdminTest, SelectingInTheListsSetsTheMarks) {
  std::string one = Project("p/One.ppro", {"[MainParams]", "MainFile=one.pas"});
  std::string blink = Project("prog/S/Blink.ppro", {"[MainParams]", "MainFile=blink.pas"});
  Start({"[Projects_Brask]", "C|One=" + one}, {"[Projects]", "Brask|Blink={$i}\\S\\Blink.ppro"});
  // This order fixes the recent rows used below: 0 is the project, 1 the sample.
  link.history = {"C|One", "Brask|Blink"};
  admin->FillProjectLists();

  admin->ClickSampleRow(0);
  EXPECT_TRUE(admin->SampleMark);
  EXPECT_EQ(admin->Fields.MainFile, "blink.pas");

  admin->ClickRecentRow(0);  // "C|One": details under its own prefix
  EXPECT_FALSE(admin->SampleMark);
  EXPECT_EQ(admin->Fields.MainFile, "one.pas");

  admin->ClickRecentRow(1);  // a sample entry there shows no details
  EXPECT_EQ(admin->Fields.Name, "Blink");
  EXPECT_EQ(admin->Fields.Directory, "");

  admin->SetCurGroup(2);
  admin->ClickGroupRow(0);
  EXPECT_EQ(admin->Fields.Directory, dir.Path() + "p/");
}

// A load command only records the choice in name, group and marks; Close then tells the caller
// whether there is something to load.
TEST_F(AdminTest, LoadCommandsSetNameGroupAndMarks) {
  Start({"[Projects_Brask]", "D|Four=/x/4.ppro", "K|Odd=/x/k.ppro"}, {"[Projects]", "Brask|Blink=/s/b.ppro"});
  link.history = {"D|Four", "Brask|Blink"};
  admin->FillProjectLists();

  admin->SetCurGroup(3);
  admin->LoadGroupRow();  // no row selected: no load mark
  EXPECT_FALSE(admin->LoadMark);
  admin->ClickGroupRow(0);
  admin->LoadGroupRow();
  EXPECT_TRUE(admin->LoadMark);
  EXPECT_EQ(admin->SelectedKey(), "D|Four");
  EXPECT_EQ(admin->SelectedPath(), "/x/4.ppro");
  EXPECT_TRUE(admin->Close());

  // Reset by hand, as the mark set by the first load is still on.
  admin->LoadMark = false;
  admin->SetCurGroup(0);
  admin->LoadRecentRow(1);
  EXPECT_TRUE(admin->SampleMark);
  EXPECT_EQ(admin->SelectedKey(), "Brask|Blink");

  // The recent list is not tied to the group on show: loading "D|Four" from group 0 clears the
  // sample mark and switches to group 3.
  admin->LoadRecentRow(0);
  EXPECT_FALSE(admin->SampleMark);
  EXPECT_EQ(admin->CurGroup(), 3);
  EXPECT_EQ(admin->SelectedKey(), "D|Four");

  admin->SetCurGroup(0);
  admin->ClickGroupRow(0);
  admin->LoadGroupRow();
  EXPECT_EQ(admin->SelectedKey(), "K|Odd");  // found under its own letter
  EXPECT_EQ(admin->SelectedPath(), "/x/k.ppro");

  admin->LoadSampleRow(0);
  EXPECT_TRUE(admin->SampleMark);
  EXPECT_EQ(admin->SelectedName, "Blink");

  // Closing without the load mark returns false and also clears the name, so no earlier choice is
  // left behind.
  admin->LoadMark = false;
  EXPECT_FALSE(admin->Close());
  EXPECT_EQ(admin->SelectedName, "");
}

// Group C is index 2, so the key GroupC, the caption list and the settings entry all have to agree
// on that place.
TEST_F(AdminTest, GroupCaptionsAreValidatedAndStored) {
  Start({"[Diverse]", "GroupC=Old C"});
  admin->SetCurGroup(2);
  EXPECT_EQ(admin->GroupCaptions()[2], "Old C");
  // An empty caption is refused with one beep and a message that offers Retry.
  EXPECT_FALSE(admin->SetGroupCaption(""));
  EXPECT_EQ(host.LastText(), "Caption too short!");
  EXPECT_EQ(host.messages.back().buttons, mbRetry);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(admin->SetGroupCaption("Robots"));
  EXPECT_EQ(MainValue("Diverse", "GroupC"), "Robots");
  // Kept in the settings too, which are written back at shut-down.
  EXPECT_EQ(app->Settings.Diverse.Groups[2], "Robots");
}

TEST_F(AdminTest, GroupLetterFollowsTheSelection) {
  Start({});
  struct Case {
    std::string letter;
    std::string expected;
  } cases[] = {{"C", "C"}, {"J", "J"}, {"K", "A"}, {"", "A"}, {"Brask", "A"}, {"c", "A"}};
  for (const Case& c : cases) {
    // Moving to group 5 first shows that "A" comes from the fallback and not from a group left
    // over from the previous case. Only upper-case A to J count, so "c" falls back as well.
    admin->SetCurGroup(5);
    admin->SelectGroup(c.letter);
    EXPECT_EQ(admin->GroupLetter(), c.expected) << c.letter;
  }
}

}  // namespace
}  // namespace vesk::test
