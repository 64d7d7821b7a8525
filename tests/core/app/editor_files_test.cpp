// Tabs of a slot: numbering of new files, opening, captions and the main
// window caption.
#include <sys/stat.h>
#include <unistd.h>

#include "app/editor_marks.h"
#include "editor_fixture.h"
#include "fakes/unprivileged.h"

namespace vesk::test {
namespace {

using EditorOpen = EditorFilesTest;

// A number counts as taken from NewFile until SaveAs gives that tab a real name; a closed tab does
// not give its number back. The steps run 1, 2, 3, then 4 after NONAME2 is closed, then 1 again
// once NONAME1 has become first.pas.
TEST_F(EditorOpen, NonameNumbersTakeTheLowestFreeAndAreFreedOnlyBySaveAs) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(files->NewFile(), nullptr);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"NONAME1", "NONAME2", "NONAME3"}));

  // Closing an unsaved NONAME tab keeps its number taken.
  files->ActivateTab(1);
  ASSERT_TRUE(files->CloseFile());
  files->NewFile();
  EXPECT_EQ(Cur()->FileName, "NONAME4");

  // Saving NONAME1 under a name frees 1: with NONAME3 and NONAME4 open the next is 1.
  files->ActivateTab(0);
  // The fake host answers the save dialog from this list, so the path has to be queued before
  // SaveAs runs; an empty list acts as a cancelled dialog.
  host.saveAnswers.push_back(dir / "first.pas");
  ASSERT_TRUE(files->SaveAs());
  EXPECT_FALSE(files->NonameUsed(1));
  files->NewFile();
  // Number 2 is still taken here although no tab shows it, so the result also proves that the
  // search starts again from the bottom instead of going on after 4.
  EXPECT_EQ(Cur()->FileName, "NONAME1");
  EXPECT_TRUE(Ed(Cur()).GetText().empty());
}

TEST_F(EditorOpen, AllNumbersHandedOutReusesThoseNotShown) {
  // Closing right after opening leaves the numbers 1 to 255 taken with no tab on screen, which
  // forces the fallback: the lowest number that no open tab shows.
  for (int i = 0; i < 255; ++i) {
    ASSERT_NE(files->NewFile(), nullptr);
    files->CloseFile();
  }
  files->NewFile();  // every number was taken once; none is on a tab
  EXPECT_EQ(Cur()->FileName, "NONAME1");
  // NONAME1 now sits on a tab, so the fallback has to pass over it and hand out 2.
  files->NewFile();
  EXPECT_EQ(Cur()->FileName, "NONAME2");
}

// Only a final .pas is cut, in either case of letters. Main.pas.bak ends in .bak and Prog.ppas in
// .ppas, so both stay whole. The files lie in the project folder, which is why no path appears in
// the caption.
TEST_F(EditorOpen, CaptionsLeaveOutThePasExtensionOnly) {
  struct Case {
    const char* file;
    const char* caption;
  } cases[] = {{"Main.PAS", "Main"}, {"unit1.pas", "unit1"}, {"Main.pas.bak", "Main.pas.bak"},
               {"defs.inc", "defs.inc"}, {"out.asm", "out.asm"}, {"Prog.ppas", "Prog.ppas"}};
  for (const auto& c : cases) {
    std::string p = dir.Write(c.file, "x\r\n");
    // The second argument lets a missing file open as an empty tab, the third asks for a
    // write-protected tab; both are off here.
    ASSERT_TRUE(files->OpenFile(p, false, false)) << c.file;
    EXPECT_EQ(Cur()->Caption, c.caption);
  }
}

TEST_F(EditorOpen, OpeningAnOpenFileActivatesItsTabIgnoringCase) {
  std::string a = dir.Write("A.pas", "a\r\n");
  std::string b = dir.Write("B.pas", "b\r\n");
  files->OpenFile(a, false, false);
  files->OpenFile(b, false, false);
  ASSERT_EQ(Slot().ActiveTab, 1);
  // On a case-sensitive file system a.PAS names no file at all, so success depends on comparing
  // with the open tabs before looking at the disk.
  EXPECT_TRUE(files->OpenFile(dir / "a.PAS", false, false));
  EXPECT_EQ(Slot().Tabs.size(), 2u);
  EXPECT_EQ(Slot().ActiveTab, 0);
  // Going back to an already open tab puts the full path in the caption, spelled as it was first
  // opened, with one space before the bracket. MainCaption instead uses the tab's short caption
  // and two spaces.
  EXPECT_EQ(files->Caption(), "VARDO VESK32 [Demo]-[" + a + "]");

  // Another slot may show the same file at the same time.
  app->CurSlot = 1;
  // The search for an open tab stays within the current slot, so slot 1 gets a tab of its own
  // instead of a jump to slot 0.
  EXPECT_TRUE(files->OpenFile(a, false, false));
  EXPECT_EQ(app->Slots[1].Tabs.size(), 1u);
}

TEST_F(EditorOpen, PcuMissingAndNewFiles) {
  std::string pcu = dir.Write("unit.pcu", "bin");
  EXPECT_FALSE(files->OpenFile(pcu, false, false));
  // The refusal of .pcu ignores case and comes before the permission to create a file, and it
  // stays silent: no message and no tab.
  EXPECT_FALSE(files->OpenFile(dir / "gone.PCU", true, false));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(Slot().Tabs.empty());

  std::string missing = "C:\\very\\long\\folder\\name\\that\\goes\\on\\and\\on\\for\\ever\\Missing.pas";
  EXPECT_FALSE(files->OpenFile(missing, false, false));
  ASSERT_EQ(host.messages.size(), 1u);
  // The path in the message is shortened by dropping leading folders after the drive. Here 65
  // characters become 59; dropping "very" alone would still leave 64.
  EXPECT_EQ(host.LastText(), "File \"C:\\...\\folder\\name\\that\\goes\\on\\and\\on\\for\\ever\\Missing.pas\" not found");
  EXPECT_EQ(host.beeps, 1);

  EXPECT_TRUE(files->OpenFile(dir / "fresh.pas", true, false));
  EXPECT_EQ(Cur()->Caption, "fresh");
  EXPECT_EQ(CurEd().GetText(), "");
  EXPECT_FALSE(FileExists(dir / "fresh.pas"));  // nothing is written before a save
}

TEST_F(EditorOpen, UnreadableFileGivesNoTab) {
  // A file that exists but fails every read, for root as for anyone: the
  // process's own memory file, read at address 0, which is never mapped.
  std::string p = dir / "locked.pas";
  ASSERT_EQ(::symlink("/proc/self/mem", p.c_str()), 0);
  // FileExists has to follow the link and succeed, otherwise the test would end in the "not found"
  // branch and never reach the failing read.
  ASSERT_TRUE(FileExists(p));
  EXPECT_FALSE(files->OpenFile(p, false, false));
  EXPECT_TRUE(Slot().Tabs.empty());
  EXPECT_EQ(host.LastText(), "File \"" + p + "\" can not be read");
}

TEST_F(EditorOpen, FileWithoutReadRightGivesNoTab) {
  ::chmod(dir.Path().c_str(), 0755);
  std::string p = dir.Write("locked.pas", "secret\r\n");
  ::chmod(p.c_str(), 0);
  // Root reads every file: the check runs as a user without its rights.
  int rc = test::RunUnprivileged([&] {
    if (files->OpenFile(p, false, false)) return 1;
    if (!Slot().Tabs.empty()) return 2;
    return host.LastText() == "File \"" + p + "\" can not be read" ? 0 : 3;
  });
  // This special result means the body could not be run without root's rights, which says nothing
  // about OpenFile, so the test is skipped and not failed.
  if (rc == test::NoPrivilegeDrop) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(rc, 0);
}

TEST_F(EditorOpen, MainFileAndFirstErrorPositionOfTheFile) {
  std::string main = dir.Write("Main.pas", "program x;\r\nbegin\r\n  y := 1;\r\nend.\r\n");
  Slot().MainFile = main;
  Slot().ErrorPositions[0] = {dir / "other.pas", 1, 1, false};
  Slot().ErrorPositions[3] = {main, 2, 4, true};
  Slot().ErrorPositions[5] = {main, 1, 0, false};  // only the first match counts
  ASSERT_TRUE(files->OpenFile(main, false, false));
  // Opening the path stored in MainFile also links the slot's MainEditor to the new tab.
  EXPECT_EQ(Slot().MainEditor, Cur());
  EXPECT_EQ(CurEd().CaretLine(), 2);
  EXPECT_EQ(CurEd().CaretColumn(), 4);
  ASSERT_EQ(CurEd().GutterObjectCount(), 1);
  TGutterObject mark = CurEd().GutterObject(0);
  EXPECT_EQ(mark.id, 103);
  EXPECT_EQ(mark.image, 13);
  EXPECT_EQ(mark.backColor, WarningMarkColor);
}

TEST_F(EditorOpen, ReadOnlyFileBeepsOnOpen) {
  std::string p = dir.Write("ro.pas", "x\r\n");
  ::chmod(p.c_str(), 0444);
  files->OpenFile(p, false, false);
  EXPECT_EQ(host.beeps, 1);
  app->Settings.Diverse.MsgBeep = false;
  files->CloseFile();
  files->OpenFile(p, false, false);
  // The count stays at 1 because MsgBeep was switched off before the second opening; the same
  // setting would otherwise have made it 2.
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(EditorOpen, MainCaptionFollowsTheSlot) {
  EXPECT_EQ(files->MainCaption(), "VARDO VESK32  [Demo]");
  files->OpenFile(dir.Write("Main.pas", ""), false, false);
  EXPECT_EQ(files->MainCaption(), "VARDO VESK32  [Demo]-[Main]");
  files->CloseFile();
  EXPECT_EQ(files->Caption(), "VARDO VESK32  [Demo]");
  // The window learns of the change through CaptionChanged, so the last recorded caption must
  // already lack the tab part once the last tab is closed.
  EXPECT_EQ(view.captions.back(), "VARDO VESK32  [Demo]");
}

TEST_F(EditorOpen, TabSetupAppliesTheEditorSettings) {
  TEditorSettings& e = app->Settings.Editor;
  e.TabSize = 4;
  e.FontName = "Liberation Mono";
  e.FontSize = 12;
  e.RightEdge = 100;
  e.EditorOpt = 0x1234;
  // Column selection is set while no tab is open, so the files object has to remember it and apply
  // it when the next editor is set up.
  files->SetColumnSelection(true);
  files->OpenFile(dir.Write("u.pas", "a\r\nb\r\n"), false, false);
  TEditorLook look = CurEd().Look();
  EXPECT_EQ(look.tabWidth, 4);
  EXPECT_EQ(look.fontName, "Liberation Mono");
  EXPECT_EQ(look.fontSize, 12);
  EXPECT_EQ(look.rightEdge, 100);
  EXPECT_EQ(look.options, 0x1234u);
  EXPECT_EQ(CurEd().SelMode(), TSelMode::Column);
  EXPECT_EQ(CurEd().Analyzer(), "Pascal");
  // No error position is stored for this file, so caret and view start at the top.
  EXPECT_EQ(CurEd().CaretLine(), 0);
  EXPECT_EQ(CurEd().TopLine(), 0);
}

TEST_F(EditorOpen, ProtectionLookByFlagProjectAndExtension) {
  const TEditorSettings& e = app->Settings.Editor;
  struct Case {
    const char* file;
    // flag is passed to OpenFile as its third argument, projectReadOnly is set on the slot; either
    // one is enough to protect a file, except for .asm listings.
    bool flag, projectReadOnly;
    bool readOnly;
    uint32_t back, text;
  } cases[] = {
      {"a.pas", false, false, false, (uint32_t)e.TextBack, (uint32_t)e.TextColor},
      {"b.pas", true, false, true, (uint32_t)e.ReadOnlyColor, (uint32_t)e.WrProtColor},
      {"c.inc", false, true, true, (uint32_t)e.ReadOnlyColor, (uint32_t)e.WrProtColor},
      {"d.asm", true, true, false, (uint32_t)e.TextBack, (uint32_t)e.TextColor},  // listings stay writable
      {"e.txt", false, false, false, (uint32_t)e.TextBack, 0},
      {"f.txt", true, false, true, (uint32_t)e.ReadOnlyColor, (uint32_t)e.WrProtColor},
  };
  for (const auto& c : cases) {
    Slot().ReadOnly = c.projectReadOnly;
    ASSERT_TRUE(files->OpenFile(dir.Write(c.file, "x\r\n"), false, c.flag));
    EXPECT_EQ(CurEd().ReadOnly(), c.readOnly) << c.file;
    EXPECT_EQ(CurEd().Look().backColor, c.back) << c.file;
    EXPECT_EQ(CurEd().Look().textColor, c.text) << c.file;
    // The check mark follows the request and not the result: for d.asm it is set although the
    // editor stays writable, while the tab colour below follows the real state.
    EXPECT_EQ(files->FileReadOnlyChecked(), c.flag || c.projectReadOnly) << c.file;
    EXPECT_EQ(files->CaptionStyle(0, Slot().ActiveTab).color, c.readOnly ? TabProtectedColor : TabActiveColor);
  }
}

TEST_F(EditorOpen, OpenDialogProtectsWithAlwaysProtect) {
  app->Settings.Editor.AlwaysProtect = true;
  Slot().Demo = true;  // "Always protect Demos"
  // One entry holds all files picked in a single dialog, so both paths open from one OpenDialog
  // call and the last one becomes current.
  host.openAnswers.push_back({dir.Write("a.pas", "a\r\n"), dir.Write("b.txt", "b\r\n")});
  files->OpenDialog();
  ASSERT_EQ(host.dialogs.size(), 1u);
  const TFileDialogRequest& r = host.dialogs[0];
  EXPECT_EQ(r.title, "Open File");
  EXPECT_TRUE(r.multiSelect);
  EXPECT_EQ(r.initialFolder, dir.Path());
  ASSERT_EQ(r.filters.size(), 4u);
  EXPECT_EQ(r.filters[r.filterIndex].caption, "Source files (*.pas;*.inc)");
  EXPECT_EQ(r.filters[3].patterns, "*.asm;*.lst");
  ASSERT_EQ(Slot().Tabs.size(), 2u);
  EXPECT_TRUE(Ed(Tab(0)).ReadOnly());
  EXPECT_TRUE(Ed(Tab(1)).ReadOnly());
  EXPECT_EQ(files->Caption(), "VARDO VESK32  [Demo]-[b.txt]");

  // The files of a user's own project open writable.
  Slot().Demo = false;
  host.openAnswers.push_back({dir.Write("c.pas", "c\r\n")});
  files->OpenDialog();
  ASSERT_EQ(Slot().Tabs.size(), 3u);
  EXPECT_FALSE(Ed(Tab(2)).ReadOnly());
}

TEST_F(EditorOpen, TabDragMovesThePageAndKeepsTheActiveEditor) {
  for (const char* n : {"a.pas", "b.pas", "c.pas", "d.pas"}) files->OpenFile(dir.Write(n, ""), false, false);
  files->ActivateTab(1);  // b
  // The arguments are slot, old place and new place. Moving a from 0 to 3 shifts b, c and d one
  // place left, so the active index has to go from 1 to 0 for b to stay current.
  files->MoveTab(0, 0, 3);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"b", "c", "d", "a"}));
  EXPECT_EQ(Cur()->Caption, "b");
  files->MoveTab(0, 3, 0);
  files->MoveTab(0, 0, 9);  // out of range: nothing moves
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(files->CaptionStyle(0, 1), (TTabCaptionStyle{"b", true, TabActiveColor}));
  EXPECT_EQ(files->CaptionStyle(0, 0), (TTabCaptionStyle{"a", false, TabNormalColor}));
}

}  // namespace
}  // namespace vesk::test
