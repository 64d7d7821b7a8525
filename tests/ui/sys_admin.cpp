// The system administration window and its two small windows.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/err_def_dlg.h"
#include "ui/mask_dlg.h"
#include "ui/pick_box.h"
#include "ui/sys_admin_dlg.h"
#include "find_child.h"

using namespace vesk;

namespace {

// Clicks and types through the system administration window and its two small windows, then checks
// both the widgets and the settings file on disk. Before each test, init writes the two settings
// files again, so no test sees the edits of another. Two tests run the main window on a FakeHost,
// whose answers must be queued before the click that raises the question. In the first of them
// this class stands in for the small windows, counting calls and handing back a fixed edit. The
// other two tests drive the real small windows alone, through SetValues, the fields and Values.
class ScriptedDialogs : public ISysAdminDialogs {
 public:
  int errDefCalls = 0, maskCalls = 0;
  bool EditErrorDefinitions(TErrDefValues& v) override {
    ++errDefCalls;
    // Changes a single field and accepts, so that "E>" can be looked for in the file after saving.
    v.Delims.TLeft = "E>";
    return true;
  }
  bool EditSyntaxAndMasks(TMaskValues&) override {
    ++maskCalls;
    return false;
  }
};

}  // namespace

class SysAdminTest : public QObject {
  Q_OBJECT

 private:
  test::TempDir dir;
  // The program folder, with its trailing slash, because file names are appended to it directly.
  std::string pf;

  // Opens the file anew on each call, so it sees what was saved and not what the window holds. The
  // default "<missing>" tells an absent key from an empty one.
  std::string Stored(const std::string& section, const std::string& key) {
    TIniEditor ini(pf + "Brask.Ctrl");
    return ini.ReadStr(section, key, "<missing>");
  }

 private slots:
  void init() {
    pf = dir.Path() + "bin/";
    dir.Write("bin/VESK32.ini", "[Languages]\r\nLang1=PASCAL.PAS\r\n");
    // Make lies outside the program folder and Compiler inside it, which exercises both forms of a
    // stored path. Only one wait is given, so the other boxes show their defaults.
    dir.Write("bin/Brask.Ctrl",
              "[Controls]\r\nMake=..\\tools\\make.exe %Proj\r\nCompiler=comp.exe %Proj\r\n"
              "ErrorFile=%Mp\\%Mb.err\r\n[Waits]\r\nSimulatorW=False\r\n");
  }

  void ShowsRowsAndStoresEdits() {
    test::FakeHost host;
    TIniEditor mainIni(pf + "VESK32.ini");
    TSysAdminDlg dlg(host, mainIni, pf);
    ScriptedDialogs sub;
    dlg.SetSubDialogs(&sub);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    TPickBox* box = dlg.ControlBox();
    QCOMPARE(box->count(), 16);
    QCOMPARE(box->BtnCapts().at(3), QString("4 MakeOptF"));
    QCOMPARE(box->BtnCapts().at(15), QString("DOS paths"));
    // Relative paths are resolved against the program folder for display: "..\tools\make.exe" from
    // bin becomes tools/make.exe beside it, with the argument kept.
    QCOMPARE(box->RowText(0), QString::fromStdString(dir.Path() + "tools/make.exe %Proj"));
    QCOMPARE(box->RowText(3), QString("|2|8|7"));
    // A text with placeholders is shown as stored; no folder is put in front of it.
    QCOMPARE(box->RowText(11), QString("%Mp\\%Mb.err"));
    auto* pages = Find<QTabWidget>(dlg, "Pages");
    QVERIFY(pages->isTabEnabled(0));
    QVERIFY(!pages->isTabEnabled(1));
    QVERIFY(!pages->isTabEnabled(2));
    QVERIFY(!Find<QCheckBox>(dlg, "SimWait")->isChecked());
    // The file has no entry for this wait, so checked is the default.
    QVERIFY(Find<QCheckBox>(dlg, "DebugWait")->isChecked());

    auto* edit = Find<QLineEdit>(dlg, "ControlEdit");
    QVERIFY(!edit->isEnabled());
    // Item views take their mouse events on the viewport, so the click goes there and not to the
    // box. The edit field stays disabled until a row is picked this way.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->TextRect(1).center());
    QVERIFY(edit->isEnabled());
    QCOMPARE(edit->text(), QString::fromStdString(pf + "comp.exe %Proj"));
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(pf + "cc.exe %Proj -q"));
    // Store moves the text into the row and disables the field again; the file is looked at only
    // after the save button.
    QTest::mouseClick(Find<QPushButton>(dlg, "StoreBtn"), Qt::LeftButton);
    QVERIFY(!edit->isEnabled());
    QCOMPARE(box->RowText(1), QString::fromStdString(pf + "cc.exe %Proj -q"));

    // Row 12 opens the error definitions.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->TextRect(11).center());
    QCOMPARE(sub.errDefCalls, 1);

    QTest::mouseClick(Find<QPushButton>(dlg, "SaveBtn"), Qt::LeftButton);
    // Saving reverses the display form: the program folder is cut off, so the full path typed
    // above is stored as "cc.exe" and the folder can be moved.
    QCOMPARE(Stored("Controls", "Compiler"), std::string("cc.exe %Proj -q"));
    // The row that was not edited goes back in its old relative form with backslashes, although
    // the window showed a full path.
    QCOMPARE(Stored("Controls", "Make"), std::string("..\\tools\\make.exe %Proj"));
    QCOMPARE(Stored("Delimiters", "TLeftDelim"), std::string("E>"));
    // The rows still show the definitions after saving.
    QCOMPARE(box->RowText(1), QString::fromStdString(pf + "cc.exe %Proj -q"));

    // A wait box marks a change; closing asks, and No leaves the file.
    std::string before = dir.Read("bin/Brask.Ctrl");
    Find<QCheckBox>(dlg, "RomSimWait")->click();
    // Queued first because the question comes up while the click on Exit is being handled.
    host.answers.push_back(mbNo);
    QTest::mouseClick(Find<QPushButton>(dlg, "ExitBtn"), Qt::LeftButton);
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(host.LastText(), std::string("Control changed. Save?"));
    // Compares the whole file, so a write of any other key would show up as well.
    QCOMPARE(dir.Read("bin/Brask.Ctrl"), before);
  }

  void FolderIconsOpenTheProgramDialog() {
    test::FakeHost host;
    TIniEditor mainIni(pf + "VESK32.ini");
    TSysAdminDlg dlg(host, mainIni, pf);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.findChild<QToolButton*>("FolderBtn12"));
    // Buttons count from 1 and rows from 0, so FolderBtn5 fills row 4. This is the path that the
    // faked open dialog returns.
    host.openAnswers.push_back({pf + "sim.exe"});
    QTest::mouseClick(Find<QToolButton>(dlg, "FolderBtn5"), Qt::LeftButton);
    QCOMPARE(host.dialogs.size(), size_t(1));
    QCOMPARE(host.dialogs[0].title, std::string("Select Exe for Simulator"));
    QCOMPARE(dlg.ControlBox()->RowText(4), QString::fromStdString(pf + "sim.exe"));
    // Yes on closing saves the picked program, again without the program folder in front.
    host.answers.push_back(mbYes);
    dlg.close();
    QCOMPARE(Stored("Controls", "Simulator"), std::string("sim.exe"));
  }

  void ErrorDefinitionsRoundTrip() {
    TErrDefDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Error Definitions"));
    // The braces fill the delimiters in the order of declaration: "# :" turns up as TLeft, "*" as
    // NLeft and the last "#" as NRight.
    TErrDefValues v{"%Mp\\%Mb.err", {"# :", "*", "", "#"}};
    dlg.SetValues(v);
    QCOMPARE(Find<QLineEdit>(dlg, "NLeftEdit")->text(), QString("*"));
    QCOMPARE(Find<QLineEdit>(dlg, "TLeftEdit")->text(), QString("# :"));
    Find<QLineEdit>(dlg, "TRightEdit")->setText("!");
    TErrDefValues out = dlg.Values();
    QCOMPARE(out.ErrorFile, v.ErrorFile);
    QCOMPARE(out.Delims.NRight, std::string("#"));
    QCOMPARE(out.Delims.TRight, std::string("!"));
  }

  void MaskWindowFieldsAndCodes() {
    TMaskDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Define Syntax and File Masks"));
    TMaskValues v;
    v.Languages = {"PASCAL.PAS", "BASIC.BAS"};
    v.Language = "PASCAL.PAS";
    // Descriptions and masks alternate, so the third pair fills Desc3 and the fourth row stays
    // empty. Values joins them again without adding bars for empty rows.
    v.FileMasks = "Pascal|*.pas|Include|*.inc|Asm|*.asm";
    v.Comments = TCommentDelims{'{', '}', NoDelimiter, NoDelimiter};
    dlg.SetValues(v);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(Find<QLineEdit>(dlg, "Desc3")->text(), QString("Asm"));
    QCOMPARE(Find<QLineEdit>(dlg, "Mask4")->text(), QString(""));
    QCOMPARE(Find<QLineEdit>(dlg, "Mask1L")->text(), QString("123"));
    QCOMPARE(Find<QLineEdit>(dlg, "Mask1R")->text(), QString("125"));
    // Codes are decimal and padded to three digits; a delimiter that is not set shows as 020.
    QCOMPARE(Find<QLineEdit>(dlg, "Mask2L")->text(), QString("020"));
    QCOMPARE(dlg.Values().FileMasks, v.FileMasks);

    // Typing a delimiter shows its code; a typed code sets the delimiter.
    auto* d2l = Find<QLineEdit>(dlg, "TComDel2L");
    d2l->clear();
    QTest::keyClicks(d2l, "(");
    QCOMPARE(Find<QLineEdit>(dlg, "Mask2L")->text(), QString("040"));
    auto* code = Find<QLineEdit>(dlg, "Mask2R");
    code->setFocus();
    code->selectAll();
    // 300 is above the largest byte value, so Return brings it down to 255 and rewrites both the
    // code field and the delimiter.
    QTest::keyClicks(code, "300");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(Find<QLineEdit>(dlg, "TComDel2R")->text(), QString(QChar(255)));
    QCOMPARE(code->text(), QString("255"));

    // A double click on a language takes it.
    auto* pick = Find<QListWidget>(dlg, "LangPick");
    QRect r = pick->visualItemRect(pick->item(1));
    // A plain click comes first because the view accepts a double click only on the item that was
    // pressed before.
    QTest::mouseClick(pick->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(pick->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(Find<QLineEdit>(dlg, "LangField")->text(), QString("BASIC.BAS"));

    TMaskValues out = dlg.Values();
    QCOMPARE(out.Language, std::string("BASIC.BAS"));
    QCOMPARE(out.Comments.Del2L, '(');
    // Character 255 is negative where char is signed; casting both sides compares the byte itself.
    QCOMPARE(static_cast<unsigned char>(out.Comments.Del2R), static_cast<unsigned char>(255));
    QCOMPARE(out.Comments.Del1L, '{');
  }
};

QTEST_MAIN(SysAdminTest)
#include "sys_admin.moc"
