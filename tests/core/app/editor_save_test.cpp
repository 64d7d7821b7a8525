// Saving, save as, saving all editors of a slot, closing and the reload of
// files changed on disk.
#include <sys/stat.h>

#include <filesystem>

#include "editor_fixture.h"

namespace vesk::test {
namespace {

using EditorSave = EditorFilesTest;

// Mixes CRLF, LF and a lone CR, has bytes that are not valid UTF-8 and ends without a line break,
// so any conversion or tidying on load or save would show up as a difference.
const std::string Odd = "program \xe4\xf6\xfc;\r\nbegin\nend.\r  x := 1;\r\n\r\nlast line without break";

std::string ReadOnlyText(const std::string& name) {
  return "Destination of File " + name + "\r\nis read-only !\r\ncan not save File";
}

TEST_F(EditorSave, BytesComeBackExactlyAndAnEditChangesOnlyItsLine) {
  std::string p = dir.Write("odd.pas", Odd);
  ASSERT_TRUE(files->OpenFile(p, false, false));
  CurEd().SetModified(true);  // saved without any edit
  ASSERT_TRUE(files->SaveCurrent());
  EXPECT_EQ(dir.Read("odd.pas"), Odd);

  // SetCaret takes the column first and then the line, both counted from 0, so this is the start
  // of the second line, the one with "begin".
  CurEd().SetCaret(0, 1);
  CurEd().InsertAtCaret("  ");
  ASSERT_TRUE(files->SaveCurrent());
  std::string expected = Odd;
  expected.insert(expected.find("begin"), "  ");
  EXPECT_EQ(dir.Read("odd.pas"), expected);
  EXPECT_FALSE(CurEd().Modified());
  EXPECT_TRUE(CurEd().CanUndo());  // "Undo after save" is on by default
}

TEST_F(EditorSave, SaveKeepsPermissionsAndStoresTheDiskDate) {
  std::string p = dir.Write("perm.pas", "a\r\n");
  ::chmod(p.c_str(), 0640);
  files->OpenFile(p, false, false);
  CurEd().ReplaceText("b\r\n");
  ASSERT_TRUE(files->SaveCurrent());
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask covers the special bits as well as the rwx bits, so a save that recreated the file
  // with default rights would fail here.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The tab must hold the date of the file it has just written; otherwise the next date check
  // would take the editor's own save for a change made by another program.
  EXPECT_EQ(Cur()->FileDate, FileDateDos(p));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EditorSave, NonameGoesToSaveAs) {
  files->NewFile();
  CurEd().ReplaceText("x");
  std::filesystem::create_directory(dir / "sub");
  host.saveAnswers.push_back(dir / "sub/named.pas");
  // A NONAME tab has no file yet, so SaveCurrent goes through the Save as dialog and returns its
  // outcome.
  EXPECT_TRUE(files->SaveCurrent());
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].title, "Save NONAME1 As");
  EXPECT_TRUE(host.dialogs[0].confirmOverwrite);
  EXPECT_EQ(host.dialogs[0].initialFolder, dir.Path());
  EXPECT_EQ(dir.Read("sub/named.pas"), "x");
  EXPECT_EQ(Cur()->FileName, dir / "sub/named.pas");
  // Outside the project folder the caption is the shortened full path.
  std::string c = Cur()->Caption;
  // The temp folder's name is not fixed, so only the length limit and the end of the path are
  // compared. The .pas extension is cut here as well.
  EXPECT_LE(c.size(), 40u);
  EXPECT_EQ(c.substr(c.size() - 10), "/sub/named");
  EXPECT_EQ(CurEd().Analyzer(), "Pascal");
}

TEST_F(EditorSave, SaveAsInTheProjectFolderCaptionsTheBareName) {
  files->OpenFile(dir.Write("old.txt", "t"), false, false);
  host.saveAnswers.push_back(dir / "New.PAS");
  ASSERT_TRUE(files->SaveAs());
  EXPECT_EQ(Cur()->Caption, "New");
  EXPECT_EQ(dir.Read("New.PAS"), "t");
  // Save as writes a second file and moves the tab over to it; the first file stays as it was.
  EXPECT_EQ(dir.Read("old.txt"), "t");
  EXPECT_EQ(files->Caption(), "VARDO VESK32  [Demo]-[New]");
  // With no answer left the dialog counts as cancelled, and the tab has to keep its name and
  // caption.
  host.saveAnswers.clear();
  EXPECT_FALSE(files->SaveAs());  // cancelled
  EXPECT_EQ(Cur()->Caption, "New");
}

TEST_F(EditorSave, ReadOnlyFileReportsAndOffersSaveAs) {
  std::string p = dir.Write("ro.pas", "old\r\n");
  ::chmod(p.c_str(), 0444);
  files->OpenFile(p, false, false);
  CurEd().ReplaceText("new\r\n");
  // SaveCurrent opens the dialog itself after the message, so the answer must be waiting
  // beforehand. It returns true because the text did reach a file, though a different one.
  host.saveAnswers.push_back(dir / "copy.pas");
  EXPECT_TRUE(files->SaveCurrent());
  EXPECT_EQ(host.messages.at(0).text, ReadOnlyText(p));
  EXPECT_EQ(dir.Read("ro.pas"), "old\r\n");
  EXPECT_EQ(dir.Read("copy.pas"), "new\r\n");

  // Save as onto a read-only file: the message and nothing saved.
  CurEd().ReplaceText("newer\r\n");
  // The tab belongs to copy.pas by now, so this aims Save as at the first, still protected file.
  host.saveAnswers.push_back(p);
  EXPECT_FALSE(files->SaveAs());
  EXPECT_EQ(host.LastText(), ReadOnlyText(p));
  EXPECT_EQ(dir.Read("ro.pas"), "old\r\n");
  // The text must stay marked as modified after a refused save, or a later close would drop it
  // without asking.
  EXPECT_TRUE(CurEd().Modified());
}

TEST_F(EditorSave, ReadOnlyFolderReportsTheDestination) {
  std::string p = dir.Write("locked/prog.pas", "old\r\n");
  ::chmod((dir / "locked").c_str(), 0555);
  files->OpenFile(p, false, false);
  CurEd().ReplaceText("new\r\n");
  // The file itself may be written but its folder may not, and that is reported with the same
  // message as a read-only file.
  EXPECT_FALSE(files->SaveCurrent());  // Save as offered and cancelled
  EXPECT_EQ(host.messages.at(0).text, ReadOnlyText(p));
  EXPECT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(dir.Read("locked/prog.pas"), "old\r\n");
  EXPECT_TRUE(CurEd().Modified());
}

TEST_F(EditorSave, FailedWriteKeepsFileAndText) {
  std::string p = dir.Write("full.pas", "old\r\n");
  // Replaces the function that puts bytes on disk, so the failure comes after the read-only checks
  // have passed and leads to a different message.
  files->SetFileWriter([](const std::string&, const std::string&) { return false; });  // a full disk
  files->OpenFile(p, false, false);
  CurEd().ReplaceText("new\r\n");
  EXPECT_FALSE(files->SaveCurrent());
  EXPECT_EQ(host.LastText(), "File " + p + "\r\ncould not be written !\r\nthe file on disk is unchanged");
  EXPECT_EQ(dir.Read("full.pas"), "old\r\n");
  EXPECT_TRUE(CurEd().Modified());
  EXPECT_EQ(CurEd().GetText(), "new\r\n");
}

TEST_F(EditorSave, SaveAllAsksPerFileAndGoesOnAfterAFailure) {
  std::string a = dir.Write("a.pas", "a"), b = dir.Write("b.pas", "b"), c = dir.Write("c.pas", "c"),
              d = dir.Write("d.pas", "d");
  for (const auto& p : {a, b, c, d}) files->OpenFile(p, false, false);
  for (int i = 0; i < 4; ++i) Ed(Tab(i)).ReplaceText("changed");
  // ReplaceText has set the flag, and clearing it again leaves a text that differs from the disk
  // but must be neither asked about nor written.
  Ed(Tab(3)).SetModified(false);
  files->SetFileWriter([&](const std::string& path, const std::string& data) {
    return path != b && WriteFileAtomic(path, data);
  });
  files->ActivateTab(1);
  // The answers are used in order: Yes for a.pas, Yes for b.pas, OK for the report of its failed
  // write, and No for c.pas. d.pas takes none, so an extra or missing question would shift the
  // rest.
  host.answers = {mbYes, mbYes, mbOK, mbNo};  // the failed write of b.pas is reported
  files->SaveAllEditors(0, true, true);
  ASSERT_GE(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].text, "Confirm save editor file:\r\n" + a);
  EXPECT_EQ(host.messages[0].buttons, mbYes | mbNo);
  EXPECT_EQ(dir.Read("a.pas"), "changed");
  EXPECT_EQ(dir.Read("b.pas"), "b");         // its write failed
  EXPECT_EQ(dir.Read("c.pas"), "c");         // answered No
  EXPECT_EQ(dir.Read("d.pas"), "d");         // not modified
  EXPECT_TRUE(Ed(Tab(1)).Modified());
  // Tab 1 was active before the run and must be active afterwards, whatever happened to the files
  // in between.
  EXPECT_EQ(Slot().ActiveTab, 1);
}

TEST_F(EditorSave, SaveAllWithoutSaveAsLeavesReadOnlyAndNonameFiles) {
  std::string ro = dir.Write("ro.pas", "r");
  ::chmod(ro.c_str(), 0444);
  std::string w = dir.Write("w.pas", "w");
  files->OpenFile(ro, false, false);
  files->NewFile();
  files->OpenFile(w, false, false);
  for (int i = 0; i < 3; ++i) Ed(Tab(i)).ReplaceText("changed");
  // The timed save must not open dialogs, so the read-only file gets only its message and the
  // NONAME tab is passed over in silence. Neither stops w.pas, the last tab, from being written.
  files->AutoSaveAll();
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, ReadOnlyText(ro));
  EXPECT_EQ(dir.Read("w.pas"), "changed");
  EXPECT_TRUE(Ed(Tab(0)).Modified());
  EXPECT_TRUE(Ed(Tab(1)).Modified());
  // The name has no folder, so this looks in the working directory, where a save under the bare
  // tab name would have ended up.
  EXPECT_FALSE(FileExists("NONAME1"));
}

TEST_F(EditorSave, SaveAllWithSaveAsActivatesTheReadOnlyTab) {
  std::string ro = dir.Write("ro.pas", "r");
  ::chmod(ro.c_str(), 0444);
  files->OpenFile(ro, false, false);
  files->OpenFile(dir.Write("w.pas", "w"), false, false);
  Ed(Tab(0)).ReplaceText("changed");
  host.saveAnswers.push_back(dir / "elsewhere.pas");
  // The modified read-only file is on tab 0 while tab 1 is current, so its Save as runs for a tab
  // the user was not on.
  files->SaveProject();
  EXPECT_EQ(host.dialogs.at(0).title, "Save " + ro + " As");
  EXPECT_EQ(dir.Read("elsewhere.pas"), "changed");
  EXPECT_EQ(Slot().ActiveTab, 1);  // the previous editor is current again
}

TEST_F(EditorSave, CloseAsksForModifiedText) {
  std::string a = dir.Write("a.pas", "a"), b = dir.Write("b.pas", "b"), c = dir.Write("c.pas", "c");
  for (const auto& p : {a, b, c}) files->OpenFile(p, false, false);
  files->ActivateTab(1);
  CurEd().ReplaceText("B");
  host.answers = {mbNo};
  ASSERT_TRUE(files->CloseFile());
  EXPECT_EQ(host.messages.at(0).text, "Confirm save editor file:\r\n" + b);
  EXPECT_EQ(dir.Read("b.pas"), "b");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "c"}));
  // The tab that moves into the closed one's place becomes current: c slides from 2 to 1. Closing
  // c, the last tab, further down makes its left neighbour a current instead.
  EXPECT_EQ(Cur()->Caption, "c");

  CurEd().ReplaceText("C");
  host.answers = {mbYes};
  ASSERT_TRUE(files->CloseFile());
  EXPECT_EQ(dir.Read("c.pas"), "C");
  EXPECT_EQ(Cur()->Caption, "a");
}

TEST_F(EditorSave, CloseKeepsTheTabWhenTheSaveDidNotHappen) {
  std::string ro = dir.Write("ro.pas", "r");
  ::chmod(ro.c_str(), 0444);
  files->OpenFile(ro, false, false);
  CurEd().ReplaceText("mine");
  host.answers = {mbYes};  // save; Save as is then cancelled
  // CloseFile may remove the tab only when the save succeeded; Yes followed by a cancelled Save as
  // has to leave tab and text in place.
  EXPECT_FALSE(files->CloseFile());
  ASSERT_EQ(Slot().Tabs.size(), 1u);
  EXPECT_EQ(CurEd().GetText(), "mine");
}

TEST_F(EditorSave, CloseAllTabsEmptiesTheSlot) {
  std::string m = dir.Write("m.pas", "m");
  Slot().MainFile = m;
  files->OpenFile(m, false, false);
  files->NewFile();
  files->CloseAllTabs(0);
  EXPECT_TRUE(Slot().Tabs.empty());
  EXPECT_EQ(Slot().ActiveTab, -1);
  // MainEditor points to a tab that the slot owns, so it has to be cleared when that tab goes, or
  // it would dangle.
  EXPECT_EQ(Slot().MainEditor, nullptr);
  EXPECT_FALSE(app->Closing);
  EXPECT_EQ(files->Caption(), "VARDO VESK32  [Demo]");
}

TEST_F(EditorSave, ChangedFileIsReloadedSilentlyAfterTheNextSave) {
  std::string a = dir.Write("a.pas", "a\r\n");
  std::string other = dir.Write("other.pas", "1\r\n2\r\n3\r\n4\r\n5\r\n");
  files->OpenFile(other, false, false);
  CurEd().SetCaret(1, 3);
  CurEd().SetTopLine(2);
  files->OpenFile(a, false, false);
  Touch(other, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
  CurEd().ReplaceText("A\r\n");
  // Saving one tab also checks the dates of the others. other.pas has no edits, so it is read
  // again without a question, and its caret and top line are put back.
  ASSERT_TRUE(files->SaveCurrent());
  EXPECT_TRUE(host.messages.empty());
  TMemoryEditor& ed = Ed(Tab(0));
  EXPECT_EQ(ed.GetText(), "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
  EXPECT_EQ(ed.CaretLine(), 3);
  EXPECT_EQ(ed.CaretColumn(), 1);
  EXPECT_EQ(ed.TopLine(), 2);
  EXPECT_FALSE(ed.Modified());
}

TEST_F(EditorSave, AskingCheckStoresTheDateOnCancel) {
  std::string p = dir.Write("a.pas", "a\r\n");
  files->OpenFile(p, false, false);
  Touch(p, "b\r\n");
  host.answers = {mbCancel};
  // With false the check asks even when the tab has no edits; with true it asks only where a
  // reload would lose edits.
  files->CheckFileDates(false);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "File Date/Time\r" + p + "\r+ has changed! Reload File?");
  EXPECT_EQ(host.messages[0].buttons, mbYes | mbCancel);
  EXPECT_EQ(CurEd().GetText(), "a\r\n");
  // Cancel has stored the date found on disk, so this check sees no difference, although the text
  // still differs from the file.
  files->CheckFileDates(false);  // not asked again
  EXPECT_EQ(host.messages.size(), 1u);

  // Touch sets a date 60 seconds earlier than the time before, so the file now looks older. The
  // check has to react to any different date, not just a newer one.
  Touch(p, "c\r\n");
  ::chmod(p.c_str(), 0444);
  host.answers = {mbYes};
  files->CheckFileDates(false);
  EXPECT_EQ(CurEd().GetText(), "c\r\n");
  EXPECT_TRUE(CurEd().ReadOnly());  // protection follows the attribute
}

TEST_F(EditorSave, ReloadNeverDropsEditsOrTextSilently) {
  std::string p = dir.Write("a.pas", "a\r\n");
  std::string gone = dir.Write("gone.pas", "keep me\r\n");
  files->OpenFile(gone, false, false);
  files->OpenFile(p, false, false);
  CurEd().ReplaceText("my edit\r\n");
  Touch(p, "theirs\r\n");
  std::filesystem::remove(gone);

  host.answers = {mbCancel};
  // The silent mode still has to ask for a.pas because it holds edits. The vanished file brings no
  // question, and its tab keeps the only copy of the text.
  files->CheckFileDates(true);
  EXPECT_EQ(host.messages.size(), 1u);  // asked for the modified one only
  EXPECT_EQ(CurEd().GetText(), "my edit\r\n");
  EXPECT_EQ(Ed(Tab(0)).GetText(), "keep me\r\n");

  // While a tool runs the check does nothing: a.pas has changed again and would otherwise bring a
  // second question.
  app->ToolRunning = true;
  Touch(p, "again\r\n");
  files->CheckFileDates(false);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(EditorSave, ChangeWithinTheSameTwoSecondsIsNoticed) {
  std::string p = dir.Write("a.pas", "a\r\n");
  files->OpenFile(p, false, false);
  uint32_t date = Cur()->FileDate;
  ASSERT_TRUE(WriteFileAtomic(p, "bb\r\n"));
  // File dates in DOS form count in steps of two seconds, so a quick change can leave the date
  // equal. Setting the old date back creates that case on purpose, and the change must be noticed
  // by something else; here the file grows from 3 to 4 bytes.
  SetFileDateDos(p, date);
  files->CheckFileDates(true);
  EXPECT_EQ(CurEd().GetText(), "bb\r\n");
}

TEST_F(EditorSave, CheckRefreshesTheCpuName) {
  std::string proj = dir.Write("p.ppro", "[MainParams]\r\nCPUname=XMega128A1\r\n");
  // No project is opened through the app, so the slot's project file and its ini object are
  // pointed at the file by hand.
  Slot().ProjectFile = proj;
  Slot().ProjectIni->SetFileLocation(TFileLocation::PathInFileName);
  Slot().ProjectIni->SetFileName(proj);
  // No tab is open, so the CPU name has to be read again from the project file regardless of any
  // editor.
  files->CheckFileDates(true);
  EXPECT_EQ(Slot().CPUname, "XMega128A1");
}

}  // namespace
}  // namespace vesk::test
