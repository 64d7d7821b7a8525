/*
 * Checks how projects are loaded into the four slots, moved between them, closed, and brought back
 * after a restart. Tests that need projects write them to disk before Start, then select a page
 * and load, since a load fills the current slot. Results are read from the slot records, from the
 * files on disk, and from the messages and hook calls the fixture collects. What survives a
 * restart goes through VESK32.ini: Stop writes it, and RestoreLastProjects reads it after the next
 * Start.
 */
#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "project_fixture.h"

namespace vesk {
namespace {

using test::Lines;
using test::ProjectFixture;

// Four projects P1..P4 in group A, each with one source file.
void AddFour(ProjectFixture& f) {
  // For i = 1 this gives the key "A|P1", the project P1/P1.ppro and the source P1/P1.pas. Twenty
  // lines leave room for the caret positions 9 and 15 used further down.
  for (int i = 1; i <= 4; ++i) {
    std::string n = "P" + std::to_string(i);
    // File1 has no folder: it is resolved against the folder of the project file, so "P1.pas"
    // means P1/P1.pas.
    f.AddProject("A|" + n, n + "/" + n + ".ppro", "[MainParams]\r\n[Files]\r\nFile1=" + n + ".pas\r\n");
    f.dir.Write(n + "/" + n + ".pas", Lines(20));
  }
}

// Gives the names in page order, with "" for an empty slot, so a comparison also shows where the
// gaps are.
std::vector<std::string> Names(ProjectFixture& f) {
  std::vector<std::string> r;
  for (int i = 0; i < 4; ++i) r.push_back(f.Slot(i).ProjectName);
  return r;
}

// Pages 0 and 2 are filled and page 1 is left empty. The gap is not remembered: the keys are
// numbered 0 and 1, so P3 comes back on page 1.
TEST(Slots, OpenProjectsComeBackIntoConsecutiveSlots) {
  ProjectFixture f;
  AddFour(f);
  f.Start();
  f.Slots().SelectPage(0);
  f.Load("P1");
  f.Slots().SelectPage(2);
  f.Load("P3");
  f.Stop();

  TIniEditor main(f.prog + "VESK32.ini");
  EXPECT_EQ(main.ReadStr("ProjectLoad", "0", ""), "A|P1");
  EXPECT_EQ(main.ReadStr("ProjectLoad", "1", ""), "A|P3");
  EXPECT_EQ(main.ReadInt("ProjectLoad", "Files", -1), 2);
  // The active project is named by its place among the remembered ones.
  EXPECT_EQ(main.ReadInt("ProjectLoad", "OpenProj", -1), 1);

  // A second run on the same folder. Start alone does not bring the projects back; that takes the
  // call after it.
  f.Start();
  f.Slots().RestoreLastProjects();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"P1", "P3", "", ""}));
  EXPECT_EQ(f.app->CurSlot, 1);
  EXPECT_EQ(f.TabFiles(1), (std::vector<std::string>{f.dir / "P3/P3.pas"}));
  EXPECT_EQ(f.Slot(2).PageCaption, "  ---");
}

// Key by key: "K|P1" gives P1, "Brask|Smp" the sample, "|P2" gives P2, and "A|" names no project
// and leaves its slot empty without a message. "Files" says 9, yet no more than the four slots are
// filled.
TEST(Slots, RestoreReadsKeysAsWritten) {
  ProjectFixture f;
  AddFour(f);
  f.dir.Write("prog/Samples.ini", "[Projects]\r\nBrask|Smp=" + (f.dir / "S/Smp.ppro") + "\r\n");
  f.dir.Write("S/Smp.ppro", "[MainParams]\r\n");
  TIniEditor main(f.prog + "VESK32.ini");
  // A foreign letter and a missing group both mean group A; a long group
  // part a sample; "OpenProj" may name an empty page.
  main.WriteSection("ProjectLoad", {{"0", "K|P1"}, {"1", "Brask|Smp"}, {"2", "|P2"}, {"3", "A|"},
                                    {"Files", "9"}, {"OpenProj", "3"}});
  f.Start();
  f.Slots().RestoreLastProjects();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"P1", "Smp", "P2", ""}));
  EXPECT_EQ(f.Slot(1).Key, "Brask|Smp");
  // The slot holds the corrected key, not the "K|P1" that was read.
  EXPECT_EQ(f.Slot(0).Key, "A|P1");
  EXPECT_EQ(f.app->CurSlot, 3);
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();

  // "Files" 0: nothing is loaded, whatever keys stand there.
  f.Stop();
  // Stop writes "ProjectLoad" itself, so the section is set up only after it; done earlier, it
  // would be overwritten.
  TIniEditor again(f.prog + "VESK32.ini");
  again.WriteSection("ProjectLoad", {{"0", "A|P1"}, {"Files", "0"}, {"OpenProj", "0"}});
  f.Start();
  f.Slots().RestoreLastProjects();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"", "", "", ""}));
}

TEST(Slots, DraggingPageFourOntoPageOne) {
  ProjectFixture f;
  AddFour(f);
  f.Start();
  for (int i = 0; i < 4; ++i) {
    // Load fills the current slot, so without this each project would replace the one before it on
    // the same page.
    f.Slots().SelectPage(i);
    f.Load("P" + std::to_string(i + 1));
  }
  // A page cannot be dropped on itself, and index 4 in the next check lies past the last page, 3.
  EXPECT_FALSE(f.Slots().CanDrop(2, 2));
  EXPECT_FALSE(f.Slots().CanDrop(3, 4));
  EXPECT_TRUE(f.Slots().CanDrop(3, 0));
  // The page is taken out and put in at the target: P4 goes from 3 to 0, and P1, P2 and P3 each
  // move up by one. P4 was current and stays so, which takes CurSlot from 3 to 0.
  f.Slots().MoveSlot(3, 0);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"P4", "P1", "P2", "P3"}));
  EXPECT_EQ(f.app->CurSlot, 0);
  // Pages, stores and trees travel with their records.
  EXPECT_EQ(f.Slot(0).Binding, 3);
  // Each binding equalled the slot index before the move, so P1 still carries 0 although it now
  // sits in slot 1.
  EXPECT_EQ(f.Slot(1).Binding, 0);
  EXPECT_EQ(f.Slot(0).ProjectIni->FileName(), f.dir / "P4/P4.ppro");
  EXPECT_EQ(f.Slots().PageLook(0).Caption, "P4");
  EXPECT_TRUE(f.Slots().PageLook(0).Bold);

  // In the other direction only the slots in between shift: P4 goes from 0 to 2, P1 and P2 move
  // down by one, and P3 stays at 3.
  f.Slots().MoveSlot(0, 2);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"P1", "P2", "P4", "P3"}));
  EXPECT_EQ(f.app->CurSlot, 2);
}

TEST(Slots, ClosingSavesFilesAsTheSettingsSay) {
  struct Case {
    const char* name;
    const char* settings;
    bool modify;
    std::vector<TMsgButton> answers;
    // Only the fixed start of each question. The full path is added in the loop, once the
    // fixture's folder is known.
    std::vector<std::string> questions;
    bool saved;
    bool version;
  } cases[] = {
      {"unmodified asks nothing", "SaveConfirm=True\r\n", false, {}, {}, false, false},
      {"confirmed yes", "SaveConfirm=True\r\n", true, {mbYes}, {"Confirm save editor file:\r\n"}, true, false},
      {"confirmed no", "SaveConfirm=True\r\n", true, {mbNo}, {"Confirm save editor file:\r\n"}, false, false},
      {"without asking", "SaveConfirm=False\r\n", true, {}, {}, true, false},
      {"auto version", "SaveConfirm=True\r\nAutoVersion=True\r\n", true, {}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f(std::string("AlwaysProtect=False\r\n") + c.settings);
    AddFour(f);
    f.Start();
    f.Load("P1");
    ASSERT_EQ(f.Slot(0).Tabs.size(), 1u);
    // Changes the text in the editor only; whether it reaches the disk is up to the close.
    if (c.modify) f.Shown(*f.Slot(0).Tabs[0]).ReplaceText("changed\r\n");
    for (auto a : c.answers) f.host.answers.push_back(a);
    f.Slots().CloseCurrent();
    std::vector<std::string> expected;
    for (const auto& q : c.questions) expected.push_back(q + (f.dir / "P1/P1.pas"));
    // Compares the whole list, so an unexpected extra message fails the case too. With AutoVersion
    // on, the list is empty even though SaveConfirm is set.
    EXPECT_EQ(f.Texts(), expected);
    EXPECT_EQ(f.dir.Read("P1/P1.pas") == "changed\r\n", c.saved);
    EXPECT_EQ(f.hooks.Called("version 0"), c.version);
    // The clear hook runs in every case, also when the changes were declined.
    EXPECT_TRUE(f.hooks.Called("clear 0"));
    EXPECT_TRUE(f.Slot(0).Tabs.empty());
    EXPECT_TRUE(f.Slot(0).Key.empty());
    EXPECT_FALSE(f.Slot(0).Loaded);
  }
}

// The slot keeps its starting caption, and not even the "clear 0" of a real close is called.
TEST(Slots, ClosingAnEmptySlotDoesNothing) {
  ProjectFixture f;
  f.Start();
  f.Slots().CloseCurrent();
  EXPECT_EQ(f.Slot(0).PageCaption, "Project");
  EXPECT_TRUE(f.hooks.calls.empty());
}

TEST(Slots, CloseOthersKeepsTheCurrentProject) {
  ProjectFixture f;
  AddFour(f);
  f.Start();
  for (int i = 0; i < 3; ++i) {
    f.Slots().SelectPage(i);
    f.Load("P" + std::to_string(i + 1));
  }
  // The loop leaves page 2 current, so P2 has to be brought to the front before the others are
  // closed.
  f.Slots().SwitchTo(1);
  f.Slots().CloseOthers();
  EXPECT_EQ(Names(f), (std::vector<std::string>{"", "P2", "", ""}));
  EXPECT_EQ(f.app->CurSlot, 1);
  // Page 0 was called "Project" at the start; after a close it shows the mark of an empty page.
  EXPECT_EQ(f.Slot(0).PageCaption, " ---");
  EXPECT_EQ(f.Slot(3).PageCaption, "   ---");  // never loaded, never closed
  // Each closed project wrote its tabs.
  EXPECT_EQ(TIniEditor(f.dir / "P3/P3.ppro").ReadStr("Files", "File1", ""), "P3.pas");
}

// Unlike the restore from "ProjectLoad", gaps count here: the position in Keys is the slot, so the
// empty page 2 stays empty and Q returns to page 3.
TEST(Slots, CloseAllAndReopenAllKeepEachProjectInItsSlot) {
  ProjectFixture f("AlwaysProtect=False\r\nSaveConfirm=False\r\n");
  AddFour(f);
  f.dir.Write("prog/Samples.ini", "[Projects]\r\nBrask|Smp=" + (f.dir / "S/Smp.ppro") + "\r\n");
  f.dir.Write("S/Smp.ppro", "[MainParams]\r\n[Files]\r\nFile1=Smp.pas\r\n");
  f.dir.Write("S/Smp.pas", Lines(5));
  f.AddProject("C|Q", "Q/Q.ppro", "[MainParams]\r\n[Files]\r\nFile1=Q.pas\r\n");
  f.dir.Write("Q/Q.pas", Lines(20));
  f.Start();
  f.Load("P1");
  f.Slots().SelectPage(1);
  // The flag true asks for a sample. The group letter passed with it does not show up in the key,
  // which becomes "Brask|Smp".
  f.app->Projects().LoadIntoCurrent("Smp", true, 'A');
  f.Slots().SelectPage(3);
  f.Load("Q", 'C');
  // With SaveConfirm off, this edit must be written by CloseAll without a question.
  f.Slot(3).CurEditor()->Editor->ReplaceText("edited\r\n");
  f.Slots().SwitchTo(1);
  // Drops the calls made while loading, so that the first entry checked below comes from CloseAll.
  f.hooks.calls.clear();

  const TOpenProjects open = f.Slots().CloseAll();
  EXPECT_EQ(open.Active, 1);
  EXPECT_EQ(open.Keys, (std::array<std::string, 4>{"A|P1", "Brask|Smp", "", "C|Q"}));
  EXPECT_EQ(Names(f), (std::vector<std::string>{"", "", "", ""}));
  // The error list goes first; slots close from the last one.
  ASSERT_FALSE(f.hooks.calls.empty());
  EXPECT_EQ(f.hooks.calls.front(), "hide errors");
  EXPECT_EQ(f.dir.Read("Q/Q.pas"), "edited\r\n");  // saved on the way out

  f.Slots().ReopenAll(open);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"P1", "Smp", "", "Q"}));
  EXPECT_EQ(f.Slot(1).Key, "Brask|Smp");
  EXPECT_EQ(f.Slot(3).Key, "C|Q");
  // Q on page 3 is the last one in the list, yet the page that was active before the close is in
  // front again.
  EXPECT_EQ(f.app->CurSlot, 1);
  EXPECT_EQ(f.TabFiles(3), (std::vector<std::string>{f.dir / "Q/Q.pas"}));
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
}

// All four keys are empty, so the page number is all that CloseAll hands over to ReopenAll.
TEST(Slots, ReopenAllWithNothingOpenOnlyKeepsThePage) {
  ProjectFixture f;
  f.Start();
  f.Slots().SelectPage(2);
  const TOpenProjects open = f.Slots().CloseAll();
  f.Slots().ReopenAll(open);
  EXPECT_EQ(f.app->CurSlot, 2);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"", "", "", ""}));
}

// Switching shows the slot's error list again, which may move the caret. The user's place has to
// outlast that jump.
TEST(Slots, SwitchingKeepsTheEditorPlaceAgainstTheErrorList) {
  ProjectFixture f;
  AddFour(f);
  f.Start();
  f.Load("P1");
  f.Slot(0).CurEditor()->Editor->SetCaret(2, 9);
  f.Slots().SelectPage(1);
  f.Load("P2");
  f.hooks.calls.clear();
  f.hooks.moveCaretTo = 15;  // the error list jumps elsewhere
  f.Slots().SwitchTo(0);
  EXPECT_EQ(f.app->CurSlot, 0);
  EXPECT_EQ(f.Slot(0).CurEditor()->Editor->CaretLine(), 9);
  EXPECT_EQ(f.Slot(0).CurEditor()->Editor->CaretColumn(), 2);
  // Shows that the error list really was called; without that call there would be no jump and the
  // caret checks would prove nothing.
  EXPECT_EQ(f.hooks.calls, (std::vector<std::string>{"errors 0"}));
}

// The error list is always shown first, and the unused symbols follow only if the slot's switch is
// on and the panel shows no errors. The calls are compared in order.
TEST(Slots, SwitchingShowsUnusedSymbolsOnlyWhenNoErrorsShow) {
  struct Case {
    const char* name;
    bool listingSwitch;
    bool errorsShowing;
    std::vector<std::string> calls;
  } cases[] = {
      {"no switch", false, false, {"errors 0"}},
      {"switch, no errors", true, false, {"errors 0", "unused 0"}},
      {"switch, errors showing", true, true, {"errors 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    AddFour(f);
    f.Start();
    f.Load("P1");
    // Set on slot 0 while it is still in front; the page is then left so that SwitchTo has
    // something to switch.
    f.Slot(0).UnusedVarsX = c.listingSwitch;
    f.Slots().SelectPage(1);
    f.hooks.calls.clear();
    f.hooks.panelShowing = c.errorsShowing;
    f.Slots().SwitchTo(0);
    EXPECT_EQ(f.hooks.calls, c.calls);
  }
}

TEST(Slots, ProjectReadOnlyFollowsTheEntries) {
  ProjectFixture f;
  AddFour(f);
  f.Start();
  // Without an editor: cleared, with a beep.
  f.Slots().ToggleProjectReadOnly();
  EXPECT_FALSE(f.Slots().ProjectReadOnlyChecked());
  EXPECT_EQ(f.host.beeps, 1);

  f.Load("P1");
  // The toggle below must start from a writable tab, or finding it read-only would show nothing.
  ASSERT_FALSE(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly());
  // One toggle has to reach the menu state, the open editor and the page colour alike, and the
  // next one has to undo all of it.
  f.Slots().ToggleProjectReadOnly();
  EXPECT_TRUE(f.Slots().ProjectReadOnlyChecked());
  EXPECT_TRUE(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly());
  EXPECT_EQ(f.Slots().PageLook(0).Color, PageProtectedColor);
  f.Slots().ToggleProjectReadOnly();
  EXPECT_FALSE(f.Slot(0).ReadOnly);
  EXPECT_FALSE(f.Shown(*f.Slot(0).Tabs[0]).ReadOnly());
  EXPECT_EQ(f.Slots().PageLook(0).Color, PageNormalColor);
  // Still the one beep from the empty slot: with an editor open, toggling is silent.
  EXPECT_EQ(f.host.beeps, 1);

  // The flag is saved with the project.
  f.Slots().ToggleProjectReadOnly();
  f.Slots().CloseCurrent();
  // The default is false, so a key that was never written fails the check.
  EXPECT_TRUE(TIniEditor(f.dir / "P1/P1.ppro").ReadBool("MainParams", "ReadOnly", false));
}

TEST(Slots, PageLooks) {
  ProjectFixture f("AlwaysProtect=True\r\n");
  f.Start();
  std::vector<std::string> captions;
  for (int i = 0; i < 4; ++i) captions.push_back(f.Slots().PageLook(i).Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Project", "  ---", "  ---", "   ---"}));
  EXPECT_TRUE(f.Slots().PageLook(0).Bold);
  EXPECT_FALSE(f.Slots().PageLook(1).Bold);
  // "AlwaysProtect" draws the pages of demos in maroon, not every page.
  EXPECT_EQ(f.Slots().PageLook(1).Color, PageNormalColor);
  // The record is changed directly with no project loaded: the colour follows the slot's fields at
  // the time of the call.
  f.Slot(1).Demo = true;
  EXPECT_EQ(f.Slots().PageLook(1).Color, PageProtectedColor);
  f.Slot(2).ReadOnly = true;
  EXPECT_EQ(f.Slots().PageLook(2).Color, PageProtectedColor);
}

TEST(Slots, ReopenLoadsTheChosenProjectIntoTheCurrentSlot) {
  ProjectFixture f;
  AddFour(f);
  f.AddProject("C|Co&Op", "C/CoOp.ppro", "[MainParams]\r\n");
  f.dir.Write("prog/Samples.ini", "[Projects]\r\nBrask|Smp=" + (f.dir / "S/Smp.ppro") + "\r\n");
  f.dir.Write("S/Smp.ppro", "[MainParams]\r\n");
  f.Start();
  // Three loads into the same slot, each closing the one before. The "&" in the name has to come
  // through unchanged in caption and key.
  f.Load("Co&Op", 'C');
  f.Slots().LoadIntoCurrent("Smp", true, 'A');
  f.Load("P2");
  // Newest first, with the project still open at the top: P2, Smp, Co&Op. A sample has group -1,
  // while group C counts as 2.
  std::vector<TReopenEntry> entries = f.Slots().ReopenEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Caption, "P2");
  EXPECT_EQ(entries[1].Group, -1);
  EXPECT_EQ(entries[2].Caption, "Co&Op");
  EXPECT_EQ(entries[2].Group, 2);

  // Entry 2 is Co&Op. Loading it moves it to the front, which pushes Smp to the end, so the same
  // index picks another project the next time.
  f.Slots().Reopen(2);
  EXPECT_EQ(f.Slot(0).Key, "C|Co&Op");
  EXPECT_EQ(f.Slot(0).ProjectFile, f.dir / "C/CoOp.ppro");
  f.Slots().Reopen(2);  // the list is now Co&Op, P2, Smp
  EXPECT_EQ(f.Slot(0).Key, "Brask|Smp");
  EXPECT_EQ(f.Slot(0).ProjectFile, f.dir / "S/Smp.ppro");
  EXPECT_TRUE(f.host.messages.empty()) << f.host.LastText();
  // Closing Co&Op wrote the history as it stood then.
  TStrings keys;
  // Smp is still last here although it was loaded last: its own load had not been written yet.
  TIniEditor(f.prog + "VESK32.ini").ReadSection("History_Brask", keys);
  EXPECT_EQ(keys, (TStrings{"C|Co&Op", "A|P2", "Brask|Smp"}));
}

}  // namespace
}  // namespace vesk
