/*
 * Drives TVersionArchive on a small project in a temp folder, with scripted answers in place of
 * its dialogs and a clock that stands still. The fixture writes the project, loads it and hooks
 * the archive to the project events. A test then queues answers, calls the archive and compares
 * files on disk, recorded windows and the fake host's messages. Version folders lie under _sccs_
 * and take their names from the clock, so a test can spell out the expected path. Viewing,
 * deleting and restoring work on the selected version, so those tests store or create one and
 * select it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive/version_archive.h"
#include "core/projects/project_fixture.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/project_units.h"

namespace vesk {
namespace {

using test::ProjectFixture;

// Answers are taken from the front of the queues, so a test lists them in the order in which the
// archive will ask.
class FakeArchiveWindows : public IArchiveWindows {
 public:
  std::deque<std::string> folders;
  std::deque<std::string> saveNames;
  std::deque<std::string> names;  // tried in order on OK; none left: Cancel
  // Holds one entry for each opened name dialog, taken before the caller's string is overwritten
  // with a queued name.
  std::vector<std::string> proposed;
  struct Shown {
    std::string caption, text;
    bool editable;
  };
  std::vector<Shown> shown;
  std::deque<std::string> texts;  // what the text window returns; none left: unchanged

  std::string ChooseFolder(const std::string&, const std::string&) override { return Pop(folders); }
  // The queued name is joined to the folder the request starts in. An empty queue has to give an
  // empty string and not the bare folder, which would look like a chosen file.
  std::string ChooseSaveName(const TFileDialogRequest& r) override {
    std::string n = Pop(saveNames);
    return n.empty() ? std::string() : IncludeTrailingDelim(r.initialFolder) + n;
  }
  // Acts like a dialog that stays open until accept agrees. With "abc" and "Blinky Kopie" queued,
  // a refused "abc" leads to a second accept call, and name ends up as "Blinky Kopie". When the
  // queue runs out, name still holds the last refused try.
  bool AskProjectName(std::string& name, const std::function<bool(const std::string&)>& accept) override {
    proposed.push_back(name);
    while (!names.empty()) {
      name = Pop(names);
      if (accept(name)) return true;
    }
    return false;
  }
  // The window is recorded before the answer is picked, so shown holds the text as the archive
  // passed it, not the edited one.
  std::string ShowText(const std::string& caption, const std::string& text, bool editable) override {
    shown.push_back({caption, text, editable});
    return texts.empty() ? text : Pop(texts);
  }

 private:
  // An empty queue and a queued empty string give the same result here. ShowText has to tell them
  // apart, which is why it tests texts.empty() before it calls this.
  static std::string Pop(std::deque<std::string>& q) {
    if (q.empty()) return {};
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

// A time that does not parse marks the test as failed but does not stop it, so the returned number
// is of use only for valid texts.
double At(const std::string& when) {
  double d = 0;
  EXPECT_TRUE(ParseVersionTime(when, d)) << when;
  return d;
}

// The entries are picked for their edge cases: Lcd and Lcd.pas share a bare name but lie in
// different folders, Old names a file the fixture never writes, and the flags mix True, TRUE, 1
// and YES with one False.
const char* const kBlinky =
    "[MainParams]\r\nMainFile=Blinky.pas\r\n"
    "[Units]\r\nLcd=lib\\Lcd.pas\r\nLeds=Leds.pas\r\nOld=Old.pcu\r\n"
    "[Includes]\r\nDefs=Defs.inc\r\n"
    "[AnyFiles]\r\nLcd.pas=Lcd.pas\r\nnotes ö.txt=notes ö.txt\r\n"
    "[SCCS]\r\n$MainFile=True\r\nLcd=TRUE\r\nLeds=1\r\nDefs=YES\r\nLcd.pas=True\r\nnotes ö.txt=False\r\nOld=True\r\n"
    "[Output Paths]\r\nPCUpath=out\\\r\n";

struct ArchiveFixture : ProjectFixture {
  // Absolute project folder with a trailing slash. Its name holds a blank, quotes and an umlaut,
  // so path handling that stumbles over one of them shows up throughout these tests.
  std::string P;
  FakeArchiveWindows windows;
  std::unique_ptr<TVersionArchive> archive;

  // The files are written before the project is loaded, and the archive is hooked in last, so it
  // gets project events only from then on. The editor argument lets a test start with AutoVersion
  // switched on.
  explicit ArchiveFixture(const std::string& project = kBlinky, const std::string& editor = "AlwaysProtect=False\r\n")
      : ProjectFixture(editor) {
    P = dir.Path() + "My Pröjects/Blinky 'x'/";
    AddProject("B|Blinky", "My Pröjects/Blinky 'x'/Blinky.ppro", project);
    Put("Blinky.pas", "program Blinky;\r\n");
    Put("lib/Lcd.pas", "unit Lcd; {lib}\r\n");
    Put("Lcd.pas", "unit Lcd; {top}\r\n");
    Put("Leds.pas", "unit Leds;\r\n");
    Put("Defs.inc", "{defs}\r\n");
    Put("notes ö.txt", "notes\r\n");
    Put("Blinky.ispe", "ispe\r\n");
    Put("Blinky.pdpro", "pdpro\r\n");
    Start();
    Load("Blinky", 'B');
    archive = std::make_unique<TVersionArchive>(*app);
    archive->SetWindows(&windows);
    // The letter becomes the front part of the keys in the project list, as in "B|Blinky Kopie".
    archive->GroupLetter = [] { return std::string("B"); };
    SetTime("2024-03-15 14:30");
    app->ProjectHooks().Add(archive.get());
  }
  // The hook list was given a raw pointer, so the archive is taken out while it still exists. The
  // destructor body runs before the members are freed, and app in the base class outlives both.
  ~ArchiveFixture() { app->ProjectHooks().Remove(archive.get()); }
  void SetTime(const std::string& when) {
    double d = At(when);
    // The number is captured by value, so the clock returns this one moment until SetTime is
    // called again.
    archive->Now = [d] { return d; };
  }
  void Put(const std::string& rel, const std::string& bytes) { dir.Write("My Pröjects/Blinky 'x'/" + rel, bytes); }
  std::string Get(const std::string& rel) const { return dir.Read("My Pröjects/Blinky 'x'/" + rel); }
  std::string Version(const std::string& name = "sccs_240315_1430(Blinky)") const {
    return P + "_sccs_/" + name + "/";
  }
  // The directory iterator promises no order, so the names are sorted by bytes to be comparable
  // with a literal list. Subfolders would be listed too.
  std::vector<std::string> Files(const std::string& folder) const {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(folder)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // Fill comes first so that a version folder made directly on disk is found as well. The ASSERT
  // leaves only this helper; the calling test goes on after a failure.
  void Select(const std::string& name = "sccs_240315_1430(Blinky)") {
    archive->Fill();
    archive->SelectVersion(archive->FolderIndex(name));
    ASSERT_GE(archive->SelectedVersion(), 0);
  }
};

TEST(VersionNames, FolderNameRowTextAndCommentTime) {
  EXPECT_EQ(VersionFolderName(At("2024-03-15 14:30"), "/x/Blinky.pas"), "sccs_240315_1430(Blinky)");
  // Only the last extension and the folder are cut off, so parentheses in the base name end up
  // inside those of the folder name.
  EXPECT_EQ(VersionFolderName(At("2009-01-02 00:05"), "a(b).pas"), "sccs_090102_0005(a(b))");
  EXPECT_EQ(CommentTimeText(At("2024-03-15 09:07")), "24.03.15 09:07");
  // An opening parenthesis turns into a blank and a closing one is dropped, so "(a(b)c)" gives " a
  // bc". Digits that are absent leave their separators standing: "sccs_2403" has a year and a
  // month, and the day, hour and minute stay empty in "2024.03. :".
  struct Case {
    std::string folder, row;
  } cases[] = {
      {"sccs_240315_1430(Blinky)", "2024.03.15 14:30 Blinky"},
      {"SCCS_240315_1430(a(b)c)", "2024.03.15 14:30 a bc"},
      {"sccs_2403", "2024.03. :"},
      {"sccs_", "20.. :"},
      {"sccs_240315_1430", "2024.03.15 14:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionRowText(c.folder), c.row) << c.folder;
  double d;
  for (const char* bad : {"2024-02-30 10:00", "2024-03-15 24:00", "2024-03-15", "2024-03-15 10:00x", "x"})
    EXPECT_FALSE(ParseVersionTime(bad, d)) << bad;
}

TEST(VersionList, FoldersInAnyCaseSortedByUpperCaseBytes) {
  ArchiveFixture f;
  // "other" lacks the prefix and sccs_file, written below, is no folder, so both stay off the
  // list. The stamp decides first, 240101 before 240315, and for equal stamps the project name
  // does, A before B.
  for (const char* name : {"sccs_240315_1430(b)", "SCCS_240101_0000(Z)", "sccs_240315_1430(A)", "other"})
    std::filesystem::create_directories(f.P + "_sccs_/" + name);
  f.dir.Write("My Pröjects/Blinky 'x'/_sccs_/sccs_file", "");
  f.archive->Fill();
  EXPECT_EQ(f.archive->Folders(),
            (std::vector<std::string>{"SCCS_240101_0000(Z)", "sccs_240315_1430(A)", "sccs_240315_1430(b)"}));
  EXPECT_EQ(f.archive->VersionRows()[0], "2024.01.01 00:00 Z");
}

TEST(MarkedSetTest, TrueValuesInKeyOrderWithoutAbsolutePaths) {
  test::TempDir d;
  // The order of [SCCS] decides, not that of [Units]. B and F are switched off, C has an absolute
  // path and G is listed nowhere, so these four drop out. D is empty under [Units] and gets its
  // path from [AnyFiles].
  std::string ini = d.Write("p.ppro",
                            "[Units]\r\nA=a.pas\r\nB=b.pas\r\nC=/abs/c.pas\r\nD=\r\nE=sub\\e.pas\r\n"
                            "[AnyFiles]\r\nD=d.txt\r\nF=f.txt\r\n"
                            "[SCCS]\r\nE=yes\r\nA=TRUE\r\nB=False\r\nC=True\r\nD=1\r\n$MainFile=True\r\nF=no\r\nG=True\r\n");
  TIniEditor e(ini);
  std::vector<std::string> got;
  // The source of $MainFile comes from the third argument, as this ini has no entry for it.
  for (const TSetEntry& s : MarkedSet(e, d.Path(), d / "Main.pas")) got.push_back(s.Key + ">" + s.Source + ">" + s.Bare);
  EXPECT_EQ(got, (std::vector<std::string>{"E>" + d / "sub/e.pas" + ">e.pas", "A>" + d / "a.pas" + ">a.pas",
                                           "D>" + d / "d.txt" + ">d.txt",
                                           "$MainFile>" + d / "Main.pas" + ">Main.pas"}));
}

TEST(VersionStore, CopiesTheSetUnderBareNamesAndWritesTheComment) {
  ArchiveFixture f;
  f.windows.texts = {"first line\nsecond"};
  TArchiveResult r = f.archive->Store(false);
  EXPECT_EQ(r.Status, TArchiveStatus::Done);
  // Neither the absent Old.pcu nor the skipped twin counts as a failed copy.
  EXPECT_FALSE(r.NotCopied);
  EXPECT_EQ(r.Folder, "sccs_240315_1430(Blinky)");
  const std::string S = f.Version();
  // Lcd.pas is claimed by the unit Lcd (lib\Lcd.pas) first; the any file
  // of the same name is skipped and named; Old.pcu does not exist.
  EXPECT_EQ(f.Files(S), (std::vector<std::string>{"Backup.info", "Blinky.ispe", "Blinky.pas", "Blinky.pdpro",
                                                  "Blinky.ppro", "Defs.inc", "Lcd.pas", "Leds.pas"}));
  // Read takes a path relative to the temp folder, so the front part of the absolute version path
  // is cut off.
  EXPECT_EQ(f.dir.Read(S.substr(f.dir.Path().size()) + "Lcd.pas"), "unit Lcd; {lib}\r\n");
  // The window's bare line feed is written as CR LF, and the last line gets a line end as well.
  EXPECT_EQ(f.dir.Read(S.substr(f.dir.Path().size()) + "Backup.info"), "first line\r\nsecond\r\n");
  ASSERT_EQ(f.windows.shown.size(), 1u);
  EXPECT_EQ(f.windows.shown[0].caption, "Edit a comment for this backup version");
  EXPECT_EQ(f.windows.shown[0].text, "Backup of Blinky 24.03.15 14:30");
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Same file name, skipped:\r\n" + f.P + "Lcd.pas"}));
  EXPECT_EQ(f.archive->VersionRows(), (std::vector<std::string>{"2024.03.15 14:30 Blinky"}));
}

TEST(VersionStore, TwiceInAMinuteSharesTheFolderAndAnEmptiedCommentIsOneBlank) {
  ArchiveFixture f;
  // The clock is not moved between the two stores, so both arrive at 240315_1430 and the second
  // writes over the files of the first.
  f.archive->Store(false);
  f.Put("Leds.pas", "unit Leds; {2}\r\n");
  // A queued empty string stands for a comment the user has cleared, while an empty queue would
  // keep the proposed text.
  f.windows.texts = {""};
  f.archive->Store(false);
  EXPECT_EQ(f.archive->Folders().size(), 1u);
  EXPECT_EQ(f.dir.Read("My Pröjects/Blinky 'x'/_sccs_/sccs_240315_1430(Blinky)/Leds.pas"), "unit Leds; {2}\r\n");
  EXPECT_EQ(f.dir.Read("My Pröjects/Blinky 'x'/_sccs_/sccs_240315_1430(Blinky)/Backup.info"), " \r\n");
}

TEST(VersionStore, AFolderThatCannotBeMadeEndsTheStore) {
  ArchiveFixture f;
  // _sccs_ is the parent of the version folder. A plain file of that name makes the creation fail
  // whatever rights the test runs with.
  f.Put("_sccs_", "a file in the way");
  TArchiveResult r = f.archive->Store(false);
  EXPECT_EQ(r.Status, TArchiveStatus::Failed);
  EXPECT_EQ(f.host.LastText(), "can not create\r\n" + f.Version());
  // The failure has to end the store before the user is asked for a comment.
  EXPECT_TRUE(f.windows.shown.empty());
}

TEST(VersionStore, ProjectCloseAsksWithAutoVersionAndStoresOnYes) {
  struct Case {
    TMsgButton answer;
    bool stored;
  } cases[] = {{mbCancel, false}, {mbYes, true}};
  for (const Case& c : cases) {
    // Each answer gets a fixture of its own because closing empties the slot.
    ArchiveFixture f(kBlinky, "AlwaysProtect=False\r\nAutoVersion=True\r\n");
    f.host.answers = {c.answer};
    f.Slots().CloseCurrent();
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages[0].text, "Automatic SCCS backup selected for:\r\nBlinky\r\nPlease confirm operation");
    EXPECT_EQ(f.host.messages[0].buttons, mbYes | mbCancel);
    EXPECT_EQ(DirectoryExists(f.Version()), c.stored);
    // Cancel turns down the backup only; the project is closed either way.
    EXPECT_TRUE(f.Slot(0).ProjectName.empty());
  }
}

TEST(VersionContents, ChecksNeedTheStoredCopyAndViewFollowsThem) {
  ArchiveFixture f;
  f.archive->Store(false);
  f.Select();
  std::vector<std::string> rows;
  for (const TArchiveRow& r : f.archive->Contents())
    rows.push_back((r.Header ? "# " : r.Checked ? "x " : "_ ") + r.Text);
  // The any file Lcd.pas is checked although the store skipped it, because a file of that bare
  // name, the unit's, lies in the version. Old has no stored copy, and the notes file was not
  // marked for storing.
  EXPECT_EQ(rows, (std::vector<std::string>{"# Project", "x Blinky", "# Units", "x Lcd", "x Leds", "_ Old",
                                            "# Includes", "x Defs", "# AnyFiles", "x Lcd.pas", "_ notes ö.txt"}));
  EXPECT_TRUE(f.archive->RestoreEnabled());
  EXPECT_FALSE(f.archive->ViewEnabled());
  // The index counts header rows too: 4 is Leds, 5 is Old without a stored copy, and 2 is the "#
  // Units" header.
  EXPECT_EQ(f.archive->ViewFile(4), TViewResult::Shown);
  EXPECT_EQ(f.windows.shown.back().caption, "View backup file Leds.pas");
  EXPECT_EQ(f.windows.shown.back().text, "unit Leds;\r\n");
  EXPECT_FALSE(f.windows.shown.back().editable);
  EXPECT_EQ(f.archive->ViewFile(5), TViewResult::NoRow);
  EXPECT_EQ(f.archive->ViewFile(2), TViewResult::NoRow);

  // A stored compiled unit only beeps.
  f.Put("_sccs_/sccs_240315_1430(Blinky)/Old.pcu", "bin");
  // Selecting again makes the contents take in the file just added, so row 5 changes from NoRow to
  // a row that can be chosen.
  f.Select();
  const int beeps = f.host.beeps;
  EXPECT_EQ(f.archive->ViewFile(5), TViewResult::Beep);
  EXPECT_EQ(f.host.beeps, beeps + 1);

  std::filesystem::remove(f.Version() + "Backup.info");
  f.windows.texts = {"new comment"};
  f.host.answers = {mbYes};
  // The lost file is reported first, yet the text window still opens, and the changed text then
  // brings up the save question. The last two messages are therefore checked in that order.
  EXPECT_FALSE(f.archive->ViewInfo());
  EXPECT_EQ(f.host.messages[f.host.messages.size() - 2].text, "File\r\n" + f.Version() + "Backup.info\r\nnot found!");
  EXPECT_EQ(f.host.LastText(), "Backup info modified\r\nSave info to file?");
  EXPECT_EQ(f.Get("_sccs_/sccs_240315_1430(Blinky)/Backup.info"), "new comment\r\n");
}

TEST(VersionContents, AMissingStoredProjectFileListsOnlyHeaders) {
  ArchiveFixture f;
  std::filesystem::create_directories(f.Version());
  f.Select();
  // These are Project, Units, Includes and AnyFiles. The names below them come from the stored
  // project file, so without it no further rows appear.
  EXPECT_EQ(f.archive->Contents().size(), 4u);
}

TEST(VersionDelete, MovesToTheTrashWithoutAQuestion) {
  ArchiveFixture f;
  f.archive->Store(false);
  f.Select();
  // Cleared so that the text check below sees only what Delete itself reports.
  f.host.messages.clear();
  EXPECT_EQ(f.archive->Delete().Status, TArchiveStatus::Done);
  EXPECT_EQ(f.host.trashed, (std::vector<std::string>{f.P + "_sccs_/sccs_240315_1430(Blinky)"}));
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Version moved to RecycleBin"}));
  EXPECT_EQ(f.archive->SelectedVersion(), -1);
}

TEST(ProjectNames, ProposalSkipsUsedNumbersAndRefusedNamesSayWhy) {
  ArchiveFixture f;
  TIniEditor mi(f.prog + "VESK32.ini");
  mi.WriteStr("Projects_Brask", "B|Blinky_1", "x");
  mi.WriteStr("Projects_Brask", "B|Blinky_2", "y");
  mi.WriteStr("Projects_Brask", "A|Blinky_3", "z");
  // Numbers are counted within the archive's own group B. Blinky_1 and Blinky_2 are taken there,
  // while Blinky_3 belongs to group A and does not block the proposal.
  EXPECT_EQ(f.archive->ProposeName(), "Blinky_3");
  // ".." is reported as invalid, not as too short, so the character rules are applied before the
  // length. "abc" has one character too few, and "blinky_2" meets the listed Blinky_2 regardless
  // of case.
  struct Case {
    std::string name, message;
  } cases[] = {
      {"A|a=b", "Invalid Project Name!"}, {"x/yz", "Invalid Project Name!"}, {"x\\yz", "Invalid Project Name!"},
      {" Blink", "Invalid Project Name!"}, {"Blink ", "Invalid Project Name!"}, {"..", "Invalid Project Name!"},
      {"ab\tcd", "Invalid Project Name!"}, {"abc", "Project Name too short!"}, {"", "Project Name too short!"},
      {"blinky_2", "Project already exists!"}, {"Blinky_3", ""},    {"Blinky ö", ""},
  };
  for (const Case& c : cases) {
    // Accepted names expect an empty last text, so the refusal of the case before must be gone.
    f.host.messages.clear();
    EXPECT_EQ(f.archive->AcceptProjectName(c.name), c.message.empty()) << c.name;
    EXPECT_EQ(f.host.LastText(), c.message) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(f.host.messages.back().buttons, mbRetry);
    }
  }
}

TEST(VersionRestore, IntoAnotherFolderMakesANewListedProject) {
  ArchiveFixture f;
  f.archive->Store(false);
  f.Select();
  const std::string T = f.dir.Path() + "Neu 'T'/";
  std::filesystem::create_directories(T);
  f.windows.folders = {T};
  // The first name is refused for its length, which sends the dialog on to the second.
  f.windows.names = {"abc", "Blinky Kopie"};
  f.host.messages.clear();
  TArchiveResult r = f.archive->Restore();
  ASSERT_EQ(r.Status, TArchiveStatus::Done);
  // One entry, not two: the refusal is handled inside the open dialog and no new name is proposed.
  EXPECT_EQ(f.windows.proposed, (std::vector<std::string>{"Blinky_1"}));
  EXPECT_EQ(r.ProjectFile, T + "Blinky Kopie.ppro");
  EXPECT_EQ(r.ListedKey, "B|Blinky Kopie");
  // The stored set still holds the twin "Lcd.pas": its target is named.
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"This will copy files of the stored version into a different folder!",
                                                 "Project Name too short!",
                                                 "Same file name, skipped:\r\n" + T + "Lcd.pas"}));
  // Only the .ppro and .ispe files take the new project name; the sources keep theirs.
  // Blinky.pdpro and Backup.info stay behind in the version.
  EXPECT_EQ(f.Files(T), (std::vector<std::string>{"Blinky Kopie.ispe", "Blinky Kopie.ppro", "Blinky.pas", "Defs.inc",
                                                  "Lcd.pas", "Leds.pas"}));
  TIniEditor n(T + "Blinky Kopie.ppro");
  EXPECT_EQ(n.ReadStr("MainParams", "MainFile", ""), T + "Blinky.pas");
  // The stored set is flat, so the unit's lib folder is gone from its path: "lib\Lcd.pas" becomes
  // Lcd.pas directly in the new folder.
  EXPECT_EQ(n.ReadStr("Units", "Lcd", ""), T + "Lcd.pas");
  EXPECT_EQ(n.ReadStr("AnyFiles", "notes ö.txt", ""), T + "notes ö.txt");  // rewritten, not copied
  EXPECT_FALSE(n.SectionExists("Output Paths"));
  EXPECT_EQ(n.ReadStr("Files", "File1", ""), T + "Blinky.pas");
  EXPECT_EQ(n.ReadStr("Files", "TopLine1", ""), "1");
  EXPECT_EQ(n.ReadStr("Files", "File", ""), T + "Blinky.pas");
  TIniEditor mi(f.prog + "VESK32.ini");
  EXPECT_EQ(mi.ReadStr("Projects_Brask", "B|Blinky Kopie", ""), T + "Blinky Kopie.ppro");
  EXPECT_EQ(f.Slot(0).ProjectName, "Blinky");  // the new project is not loaded
}

TEST(VersionRestore, HostileEntriesNeverWriteOutsideTheNewFolder) {
  ArchiveFixture f;
  f.archive->Store(false);
  // The stored project file gains entries without a usable file name and
  // with a path that leaves the folder.
  TIniEditor stored(f.Version() + "Blinky.ppro");
  stored.WriteStr("Units", "Dot", "..");
  stored.WriteStr("Units", "Slash", "lib\\");
  stored.WriteStr("Units", "Up", "..\\..\\..\\Leds.pas");
  stored.WriteStr("SCCS", "Dot", "True");
  stored.WriteStr("SCCS", "Slash", "True");
  stored.WriteStr("SCCS", "Up", "True");
  const std::string T = f.dir.Path() + "T/";
  std::filesystem::create_directories(T);
  // The plan lists copies and ini changes as data, so the targets can be checked without running a
  // restore.
  TRestorePlan plan = PlanRestore(stored, f.Version(), f.P, "Blinky.ppro", T, "Other");
  // A result of 0 from rfind with start 0 means that the text begins with T.
  for (const TPlannedCopy& c : plan.Copies) EXPECT_EQ(c.Target.rfind(T, 0), 0u) << c.Target;
  for (const TIniChange& c : plan.Changes) EXPECT_EQ(c.Value.rfind(T, 0), 0u) << c.Value;
  // Nothing usable is left of these two as a file name: one is the parent folder itself, the other
  // ends in a delimiter. They are reported as key and value instead of being copied.
  EXPECT_EQ(plan.NoName, (std::vector<std::string>{"Dot=..", "Slash=lib\\"}));
  // Only the bare name of Up counts, so its target is T + Leds.pas. The unit Leds has claimed that
  // already, and Up is listed as a twin.
  EXPECT_EQ(plan.SameName, (std::vector<std::string>{T + "Lcd.pas", T + "Leds.pas"}));

  // An empty folder and an empty name ask for a restore into the project's own folder.
  TRestorePlan inPlace = PlanRestore(stored, f.Version(), f.P, "Blinky.ppro", "", "");
  EXPECT_EQ(inPlace.NoName, (std::vector<std::string>{"Dot=..", "Slash=lib\\"}));
  for (const TPlannedCopy& c : inPlace.Copies) EXPECT_NE(c.Target, NormalizePath(f.P + ".."));
}

TEST(VersionRestore, InPlaceWithAutoVersionRestoresTheChosenVersion) {
  ArchiveFixture f(kBlinky, "AlwaysProtect=False\r\nAutoVersion=False\r\n");
  f.archive->Store(false);
  // The files change; a second store within the same minute would
  // overwrite the version while the project closes.
  f.Put("Leds.pas", "unit Leds; {changed}\r\n");
  f.archive->SetAutoVersion(true);
  f.Select();
  // Another spelling of the project folder. It has to be recognised as the same place, or the
  // restore would ask for a new project name.
  f.windows.folders = {f.P + "lib/.."};
  f.host.messages.clear();
  TArchiveResult r = f.archive->Restore();
  ASSERT_EQ(r.Status, TArchiveStatus::Done);
  EXPECT_EQ(f.host.messages[0].text, "This will overwrite files of the current version!");
  // The text from the store must come back, not the one written after it, although AutoVersion is
  // on while the project closes.
  EXPECT_EQ(f.Get("Leds.pas"), "unit Leds;\r\n");
  EXPECT_EQ(f.Get("Lcd.pas"), "unit Lcd; {top}\r\n");  // the skipped twin is left alone
  EXPECT_EQ(f.Get("lib/Lcd.pas"), "unit Lcd; {lib}\r\n");
  EXPECT_EQ(f.Slot(0).ProjectName, "Blinky");
  EXPECT_TRUE(f.Slot(0).Loaded);
  // The user's setting has to outlast the restore, also in the ini file.
  EXPECT_TRUE(TIniEditor(f.prog + "VESK32.ini").ReadBool("Editor", "AutoVersion", false));
}

TEST(VersionRestore, AReadOnlyTargetIsReported) {
  ArchiveFixture f;
  f.archive->Store(false);
  f.Select();
  ::chmod((f.P + "Leds.pas").c_str(), 0444);
  f.windows.folders = {f.P};
  f.host.messages.clear();
  TArchiveResult r = f.archive->Restore();
  EXPECT_TRUE(r.NotCopied);
  // Only the start of the text is compared, so the test does not depend on what follows the first
  // file.
  EXPECT_EQ(f.host.LastText().rfind("Not copied:\r\n" + f.Version() + "Leds.pas", 0), 0u) << f.host.LastText();
}

TEST(SaveProjectAs, CopiesIntoAnotherFolderAndListsOnYes) {
  ArchiveFixture f;
  // "sub" must exist, since "sub/.." can be resolved on disk only through a real folder.
  std::filesystem::create_directories(f.P + "sub");
  f.windows.folders = {f.P + "sub/.."};
  EXPECT_EQ(f.archive->SaveProjectAs().Status, TArchiveStatus::Failed);
  EXPECT_EQ(f.host.LastText(), "Select a different directory!");

  // The test does not create this folder, so the save has to.
  const std::string D = f.dir.Path() + "Kopie ä/";
  f.windows.folders = {D};
  f.windows.saveNames = {"Leds.pas"};  // its bare name is taken by the unit Leds
  f.host.messages.clear();
  f.host.answers = {mbYes};
  TArchiveResult r = f.archive->SaveProjectAs();
  ASSERT_EQ(r.Status, TArchiveStatus::Done);
  EXPECT_EQ(r.ProjectFile, D + "Leds.ppro");
  EXPECT_EQ(r.ListedKey, "B|Leds");
  // The project file is copied byte for byte, whereas a restore into another folder rewrites its
  // paths.
  EXPECT_EQ(f.dir.Read("Kopie ä/Leds.ppro"), f.Get("Blinky.ppro"));
  EXPECT_EQ(f.Files(D), (std::vector<std::string>{"Blinky.pas", "Defs.inc", "Lcd.pas", "Leds.ispe", "Leds.pas",
                                                  "Leds.ppro"}));
  EXPECT_EQ(f.host.messages[0].text, "Add new project to project list?");
  EXPECT_EQ(TIniEditor(f.prog + "VESK32.ini").ReadStr("Projects_Brask", "B|Leds", ""), D + "Leds.ppro");
}

}  // namespace
}  // namespace vesk
