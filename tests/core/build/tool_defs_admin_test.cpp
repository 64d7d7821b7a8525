/*
 * Drives the administration window's logic on real control files in a temp folder, with the host
 * and the sub-dialogs faked. A typical test writes Brask.Ctrl, loads it with FormShow, edits
 * through RowClick, SetEditText and StoreClick or through a scripted dialog, saves, and reads the
 * file back. Path values have two forms: the rows hold them resolved against the program folder,
 * and the file gets them relative to it with backslashes. Edits stay in memory until Save or a
 * close answered with Yes, and Changed tells whether any are pending.
 */
#include <gtest/gtest.h>

#include <functional>

#include "build/sys_admin.h"
#include "build/tool_defs.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using test::FakeHost;
using test::TempDir;

// Both dialogs act as cancelled by default. A test swaps in a function that edits the values in
// place and returns true, which stands for OK.
class FakeAdminDialogs : public ISysAdminDialogs {
 public:
  std::function<bool(TErrDefValues&)> errDef = [](TErrDefValues&) { return false; };
  std::function<bool(TMaskValues&)> masks = [](TMaskValues&) { return false; };
  std::vector<TMaskValues> maskCalls;
  bool EditErrorDefinitions(TErrDefValues& v) override { return errDef(v); }
  bool EditSyntaxAndMasks(TMaskValues& v) override {
    // Recorded before the function runs, so maskCalls holds what the window passed in and not what
    // the test made of it.
    maskCalls.push_back(v);
    return masks(v);
  }
};

// A program folder "bin/" inside a temp folder, with its control file.
class SysAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both folders end in a delimiter and top is the parent of pf, so a stored "..\KORVO\make.exe"
    // is expected in a row as top + "KORVO/make.exe".
    pf = dir.Path() + "bin/";
    top = dir.Path();
    dir.Write("bin/VESK32.ini", "[Languages]\r\nLang2=PASCAL.PAS\r\nLang5=BASIC.BAS\r\n");
  }
  void WriteCtrl(const std::string& text) { dir.Write("bin/Brask.Ctrl", text); }
  std::string Ctrl() const { return dir.Read("bin/Brask.Ctrl"); }
  // The default "<missing>" tells an absent key from one that is present but empty, a difference
  // several tests depend on. A new reader is opened for each call.
  std::string Stored(const std::string& section, const std::string& key) const {
    TIniEditor ini(pf + "Brask.Ctrl");
    return ini.ReadStr(section, key, "<missing>");
  }
  // Built on first use, so a test can write the control file beforehand; later calls return the
  // same window with its pending edits.
  TSysAdmin& Admin() {
    if (!admin) {
      mainIni = std::make_unique<TIniEditor>(pf + "VESK32.ini");
      admin = std::make_unique<TSysAdmin>(host, dialogs, *mainIni, pf);
    }
    return *admin;
  }

  TempDir dir;
  std::string pf, top;
  FakeHost host;
  FakeAdminDialogs dialogs;
  // Declared before admin and so destroyed after it, because the window is constructed with a
  // reference to this editor.
  std::unique_ptr<TIniEditor> mainIni;
  std::unique_ptr<TSysAdmin> admin;
};

// Mixes the value forms that are treated differently: relative with "..", marked with {$i},
// absolute, quoted, and starting with "|". Some keys are left out on purpose, such as TLeftDelim
// and SimulatorW, to show how absent values are displayed and saved.
const char* kCtrl =
    "[Controls]\r\n"
    "Make=..\\KORVO\\make.exe %Proj\r\n"
    "Compiler={$i}\\comp.exe %Proj -x\r\n"
    "PostProc=|2|8|7\r\n"
    "Simulator=/usr/bin/sim %Proj\r\n"
    "DisAsm=\"..\\quoted.exe\" %Proj\r\n"
    "ErrorFile=%Mp\\%Mb.err\r\n"
    "HelpFile=help\\k.chm\r\n"
    "Template={$i}\\unit.tmpl\r\n"
    "DOSpath=false\r\n"
    "[Diverse]\r\nLanguage=PASCAL.PAS\r\nFileMasks=Pascal|*.pas|Inc|*.inc\r\n"
    "[Waits]\r\nDebugW=False\r\n"
    "[Delimiters]\r\nNLeftDelim=*\r\nTComDel1L={\r\n"
    "[System Paths]\r\nPath0=C:\\lib\r\n";

TEST_F(SysAdminTest, ShowsRowsResolved) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  EXPECT_TRUE(a.ListEnabled());
  EXPECT_FALSE(a.EditEnabled());
  EXPECT_FALSE(a.Changed());
  EXPECT_EQ(a.Row(1), top + "KORVO/make.exe %Proj");
  EXPECT_EQ(a.Row(2), pf + "comp.exe %Proj -x");
  // Row 3 has no key in the control file and no default, so it is empty, unlike rows 4 and 8,
  // which have defaults.
  EXPECT_EQ(a.Row(3), "");
  EXPECT_EQ(a.Row(4), "|2|8|7");
  EXPECT_EQ(a.Row(5), "/usr/bin/sim %Proj");
  // A leading quote keeps the value from being resolved: the ".." stays, where the unquoted Make
  // row was turned into a full path.
  EXPECT_EQ(a.Row(8), "\"..\\quoted.exe\" %Proj");
  EXPECT_EQ(a.Row(TSysAdmin::RowLanguage), pf + "PASCAL.PAS");
  EXPECT_EQ(a.Row(TSysAdmin::RowErrorFile), "%Mp\\%Mb.err");
  EXPECT_EQ(a.Row(TSysAdmin::RowHelpFile), pf + "help/k.chm");
  EXPECT_EQ(a.Row(TSysAdmin::RowTemplate), pf + "unit.tmpl");
  EXPECT_EQ(a.Row(TSysAdmin::RowAppWiz), "");
  EXPECT_EQ(a.Row(TSysAdmin::RowDosPath), "false");
  // SimulatorW is absent and counts as waiting; DebugW is switched off in the file.
  EXPECT_TRUE(a.Wait(TSysAdmin::SimWait));
  EXPECT_FALSE(a.Wait(TSysAdmin::DebugWait));
  // Error delimiters show without defaults.
  EXPECT_EQ(a.Delims().TLeft, "");
  EXPECT_EQ(a.Delims().NLeft, "*");
  EXPECT_EQ(a.Comments().Del1L, '{');
  EXPECT_EQ(a.Comments().Del2L, NoDelimiter);
}

TEST_F(SysAdminTest, CaptionsAndIcons) {
  const char* captions[] = {"1 Make", "2 Compiler", "3 MakeOpt", "4 MakeOptF", "5 Simulator", "6 Debug",
                            "7 Asm", "8 OptimiserF", "9 Optimiser", "10 Prom", "  Language", "  ErrorFile",
                            "  HelpFile", "  Template", "  AppWiz", "DOS paths"};
  // Rows count from 1 and the array from 0, so row 16 is compared with captions[15], "DOS paths".
  for (int row = 1; row <= TSysAdmin::RowCount; ++row) {
    EXPECT_EQ(TSysAdmin::RowCaption(row), captions[row - 1]);
    // The ten tool rows and AppWiz in row 15 have an icon. Help file and template open their file
    // dialog from a click on the row itself.
    EXPECT_EQ(TSysAdmin::HasFolderIcon(row), row <= 10 || row == 15) << row;
  }
  EXPECT_EQ(TSysAdmin::WaitBoxOfRow(5), TSysAdmin::SimWait);
  EXPECT_EQ(TSysAdmin::WaitBoxOfRow(10), TSysAdmin::RomSimWait);
  // A row without a wait box gives -1, so callers must check before using the result as a box
  // index.
  EXPECT_EQ(TSysAdmin::WaitBoxOfRow(4), -1);
}

// One row is edited and the whole file is then checked, because Save writes the untouched rows as
// well and must not change what they mean.
TEST_F(SysAdminTest, SaveWritesPathsRelativeToTheProgramFolder) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  a.RowClick(5);
  ASSERT_TRUE(a.EditEnabled());
  EXPECT_EQ(a.EditText(), "/usr/bin/sim %Proj");
  // The new program lies beside the program folder, so pf is left by one step and the stored text
  // becomes "..\KORVO\Sim.exe %Proj".
  a.SetEditText(top + "KORVO/Sim.exe %Proj");
  a.StoreClick();
  EXPECT_FALSE(a.EditEnabled());
  EXPECT_TRUE(a.Changed());
  a.RowClick(12);  // leaves the edit field shut
  a.Save();
  EXPECT_FALSE(a.Changed());
  EXPECT_EQ(Stored("Controls", "Simulator"), "..\\KORVO\\Sim.exe %Proj");
  EXPECT_EQ(Stored("Controls", "Make"), "..\\KORVO\\make.exe %Proj");
  // The {$i} mark is not kept: "{$i}\comp.exe" was resolved on loading and comes back as plain
  // "comp.exe", which resolves to the same file.
  EXPECT_EQ(Stored("Controls", "Compiler"), "comp.exe %Proj -x");
  EXPECT_EQ(Stored("Controls", "PostProc"), "|2|8|7");
  EXPECT_EQ(Stored("Controls", "DisAsm"), "\"..\\quoted.exe\" %Proj");
  EXPECT_EQ(Stored("Controls", "ErrorFile"), "%Mp\\%Mb.err");
  EXPECT_EQ(Stored("Controls", "HelpFile"), "help\\k.chm");
  EXPECT_EQ(Stored("Controls", "Template"), "unit.tmpl");
  EXPECT_EQ(Stored("Controls", "DOSpath"), "false");
  EXPECT_EQ(Stored("Diverse", "Language"), "PASCAL.PAS");
  EXPECT_EQ(Stored("Diverse", "FileMasks"), "Pascal|*.pas|Inc|*.inc");
  EXPECT_EQ(Stored("Waits", "DebugW"), "False");
  // This key was absent before; a wait setting is written out even where it equals the default.
  EXPECT_EQ(Stored("Waits", "SimulatorW"), "True");
  EXPECT_EQ(Stored("Delimiters", "TComDel1L"), "{");
  // Absent comment delimiters are also written out, as the byte 0x14 that they read as when
  // missing. Absent error delimiters are treated differently and stay absent.
  EXPECT_EQ(Stored("Delimiters", "TComDel2R"), "\x14");
  // Sections this window does not own are left alone.
  EXPECT_EQ(Stored("System Paths", "Path0"), "C:\\lib");
}

// The comparison is made on resolved definitions and not on the file text, since Save may rewrite
// a value in another form, as it does with {$i}.
TEST_F(SysAdminTest, SavedDefinitionsReadBackAsBefore) {
  WriteCtrl(kCtrl);
  TIniEditor ctrl(pf + "Brask.Ctrl");
  TToolDefs before = ReadToolDefs(ctrl, pf);
  Admin().FormShow();
  Admin().Save();
  TToolDefs after = ReadToolDefs(ctrl, pf);
  for (int n = 1; n <= ToolCount; ++n) EXPECT_EQ(after.Tool(n).command, before.Tool(n).command) << n;
  EXPECT_EQ(after.Template, before.Template);
  EXPECT_EQ(after.HelpFile, before.HelpFile);
  EXPECT_EQ(after.Language, before.Language);
  EXPECT_EQ(after.Comments, before.Comments);
  // Missing error delimiters stay missing, so their defaults still apply.
  EXPECT_EQ(after.Delims, before.Delims);
  EXPECT_EQ(Stored("Delimiters", "TLeftDelim"), "<missing>");
}

// After a save the rows must still hold resolved paths, for the second save derives the stored
// text from them again. Storing row 2 without a change in between must not alter it either.
TEST_F(SysAdminTest, ASecondSaveNeverWritesEmptyValues) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  a.Save();
  EXPECT_EQ(a.Row(1), top + "KORVO/make.exe %Proj");
  a.RowClick(2);
  a.StoreClick();
  a.Save();
  EXPECT_EQ(Stored("Controls", "Make"), "..\\KORVO\\make.exe %Proj");
  EXPECT_EQ(Stored("Controls", "Compiler"), "comp.exe %Proj -x");
  EXPECT_EQ(Stored("Controls", "ErrorFile"), "%Mp\\%Mb.err");
}

TEST_F(SysAdminTest, ClosingAsksOnlyWhenChanged) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  a.FormClose();
  EXPECT_TRUE(host.messages.empty());

  a.FormShow();
  a.WaitClick(TSysAdmin::RomSimWait, false);
  // The fake host takes its answers from this queue, so the answer has to be there before
  // FormClose asks.
  host.answers.push_back(mbNo);
  a.FormClose();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Control changed. Save?");
  EXPECT_EQ(host.messages[0].kind, TMsgKind::Confirmation);
  EXPECT_EQ(host.messages[0].buttons, mbYes | mbNo);
  // The whole text is compared, so even a rewrite with equal values would fail after a No.
  EXPECT_EQ(Ctrl(), kCtrl);  // untouched

  a.FormShow();
  a.WaitClick(TSysAdmin::RomSimWait, false);
  host.answers.push_back(mbYes);
  a.FormClose();
  EXPECT_EQ(Stored("Waits", "RomSimW"), "False");
}

// Choosing a file replaces the parameters too: "old.exe %Proj -x" becomes just the path of
// new.exe, without "%Proj".
TEST_F(SysAdminTest, FolderIconReplacesTheWholeValue) {
  WriteCtrl("[Controls]\r\nOptimiser=" + top + "tools/old.exe %Proj -x\r\n");
  TSysAdmin& a = Admin();
  a.FormShow();
  a.RowClick(9);
  host.openAnswers.push_back({top + "tools/new.exe"});
  a.FolderIconClick(9);
  ASSERT_EQ(host.dialogs.size(), 1u);
  const TFileDialogRequest& r = host.dialogs[0];
  EXPECT_EQ(r.title, "Select Exe for Optimiser");
  // The start folder comes from the program part of the current value, with the parameters cut
  // off.
  EXPECT_EQ(r.initialFolder, top + "tools/");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].caption, "Exe Files");
  EXPECT_EQ(r.filters[0].patterns, "*.exe");
  EXPECT_EQ(r.filters[1].patterns, "*.*");
  EXPECT_EQ(r.defaultExt, ".exe");
  EXPECT_EQ(a.Row(9), top + "tools/new.exe");
  // The edit field is open on the same row and has to follow, or a later StoreClick would put the
  // old text back.
  EXPECT_EQ(a.EditText(), top + "tools/new.exe");
  EXPECT_TRUE(a.Changed());

  // No answer is queued for the next two dialogs; just the recorded requests matter. Make offers
  // one filter where Optimiser offered two.
  a.FolderIconClick(1);
  EXPECT_EQ(host.dialogs.back().title, "Select Exe for Make");
  EXPECT_EQ(host.dialogs.back().filters.size(), 1u);
  a.FolderIconClick(15);
  EXPECT_EQ(host.dialogs.back().title, "Select Exe for Application Wizard");
  size_t n = host.dialogs.size();
  a.FolderIconClick(12);  // no icon
  EXPECT_EQ(host.dialogs.size(), n);
  a.Save();
  EXPECT_EQ(Stored("Controls", "Optimiser"), "..\\tools\\new.exe");
}

TEST_F(SysAdminTest, HelpAndTemplateRowsUseFileDialogs) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  host.openAnswers.push_back({pf + "docs/lang.chm"});
  // A click on this row opens the file dialog at once and leaves the edit field shut. The dialog
  // starts in "help/", the folder of the resolved current value.
  a.RowClick(13);
  EXPECT_EQ(host.dialogs.back().title, "HelpFile for Brask");
  EXPECT_EQ(host.dialogs.back().filters[0].caption, "Help Files");
  EXPECT_EQ(host.dialogs.back().filters[0].patterns, "*.chm");
  EXPECT_EQ(host.dialogs.back().defaultExt, ".chm");
  EXPECT_EQ(host.dialogs.back().initialFolder, pf + "help/");
  EXPECT_FALSE(a.EditEnabled());
  a.RowClick(14);  // cancelled: nothing changes
  EXPECT_EQ(host.dialogs.back().title, "Template for Brask");
  EXPECT_EQ(host.dialogs.back().filters[0].patterns, "*.tmpl");
  EXPECT_EQ(a.Row(14), pf + "unit.tmpl");
  a.Save();
  EXPECT_EQ(Stored("Controls", "HelpFile"), "docs\\lang.chm");
}

TEST_F(SysAdminTest, LanguageRowOpensTheMaskWindow) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  a.RowClick(11);  // cancelled
  ASSERT_EQ(dialogs.maskCalls.size(), 1u);
  EXPECT_EQ(dialogs.maskCalls[0].Languages, (std::vector<std::string>{"PASCAL.PAS", "BASIC.BAS"}));
  // The current language arrives resolved, while the list to choose from holds bare names. A
  // choice from the list therefore puts the bare "BASIC.BAS" into the row.
  EXPECT_EQ(dialogs.maskCalls[0].Language, pf + "PASCAL.PAS");
  EXPECT_EQ(dialogs.maskCalls[0].FileMasks, "Pascal|*.pas|Inc|*.inc");
  EXPECT_EQ(dialogs.maskCalls[0].Comments.Del1L, '{');
  EXPECT_FALSE(a.Changed());

  dialogs.masks = [](TMaskValues& v) {
    v.Language = "BASIC.BAS";
    v.FileMasks = "Basic|*.bas";
    v.Comments.Del1L = '\'';
    // A zero character is saved as the byte 0x14, the same as an absent delimiter, so no NUL gets
    // into the control file.
    v.Comments.Del1R = '\0';  // a cleared code field
    return true;
  };
  a.RowClick(11);
  EXPECT_TRUE(a.Changed());
  EXPECT_EQ(a.Row(11), "BASIC.BAS");
  a.Save();
  EXPECT_EQ(Stored("Diverse", "Language"), "BASIC.BAS");
  EXPECT_EQ(Stored("Diverse", "FileMasks"), "Basic|*.bas");
  EXPECT_EQ(Stored("Delimiters", "TComDel1L"), "'");
  EXPECT_EQ(Stored("Delimiters", "TComDel1R"), "\x14");
}

TEST_F(SysAdminTest, ErrorFileRowOpensTheErrorDefinitions) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.FormShow();
  TErrDefValues seen;
  dialogs.errDef = [&](TErrDefValues& v) {
    // Copied before the edits below, so that seen shows what the window handed over.
    seen = v;
    v.ErrorFile = pf + "out/errors.txt";
    v.Delims.TLeft = "E:";
    // TRightDelim was absent and is still empty after the dialog, so no key is created for it,
    // while TLeft gains a value and gets one.
    v.Delims.TRight = "";
    return true;
  };
  a.RowClick(12);
  EXPECT_EQ(seen.ErrorFile, "%Mp\\%Mb.err");
  EXPECT_EQ(seen.Delims.NLeft, "*");
  EXPECT_TRUE(a.Changed());
  a.Save();
  // An absolute error file is not turned relative: it is never resolved.
  EXPECT_EQ(Stored("Controls", "ErrorFile"), pf + "out/errors.txt");
  EXPECT_EQ(Stored("Delimiters", "TLeftDelim"), "E:");
  EXPECT_EQ(Stored("Delimiters", "NLeftDelim"), "*");
  EXPECT_EQ(Stored("Delimiters", "TRightDelim"), "<missing>");  // still missing, untouched
}

// Clicks that come at the wrong time are ignored: a row before FormShow, and Store while no edit
// field is open.
TEST_F(SysAdminTest, StoreNeedsAnOpenEditField) {
  WriteCtrl(kCtrl);
  TSysAdmin& a = Admin();
  a.RowClick(1);  // not shown yet: the list is disabled
  EXPECT_FALSE(a.EditEnabled());
  a.FormShow();
  a.StoreClick();
  EXPECT_FALSE(a.Changed());
  a.RowClick(16);
  EXPECT_EQ(a.EditText(), "false");
  // The text is stored as typed, without being turned into the lower case form that the file had.
  a.SetEditText("TRUE");
  a.StoreClick();
  a.StoreClick();  // the field is shut again
  a.Save();
  EXPECT_EQ(Stored("Controls", "DOSpath"), "TRUE");
}

// Without a file, just rows 4 and 8 have defaults. Save then writes them out, with the path again
// relative to the program folder.
TEST_F(SysAdminTest, MissingControlFileShowsDefaults) {
  TSysAdmin& a = Admin();
  a.FormShow();
  EXPECT_EQ(a.Row(4), "|2|8|7");
  EXPECT_EQ(a.Row(8), top + "KORVO/Optimiser/KestrelOptimiser.exe %Proj -s");
  EXPECT_EQ(a.Row(1), "");
  a.Save();
  EXPECT_EQ(Stored("Controls", "DisAsm"), "..\\KORVO\\Optimiser\\KestrelOptimiser.exe %Proj -s");
}

// The program folder does not exist, so the write must fail. This is a plain TEST because the
// fixture would create its folder. Changed stays true and the edit is kept, so the user can try
// again.
TEST(SysAdminSave, AFailedWriteIsReportedAndKeepsTheEdits) {
  TempDir dir;
  FakeHost host;
  FakeAdminDialogs dialogs;
  TIniEditor mainIni(dir / "VESK32.ini");
  TSysAdmin a(host, dialogs, mainIni, dir.Path() + "no-such-folder/");
  a.FormShow();
  a.WaitClick(TSysAdmin::SimWait, false);
  a.Save();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(host.messages[0].text,
            "Control file " + dir.Path() + "no-such-folder/Brask.Ctrl\rcould not be written!");
  EXPECT_TRUE(a.Changed());
  EXPECT_FALSE(a.Wait(TSysAdmin::SimWait));
}

}  // namespace
}  // namespace vesk
