// The reference windows (offscreen): lists filled from the program folder,
// double clicks opening the real files, the device window's rectangle and
// print, the character table's grids, fields and buttons, and the
// windows kept by the main window.
#include <QtTest>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "find_child.h"
#include "ui/main_window.h"
#include "ui/reference_dlgs.h"
#include "ui/synt_memo.h"

using namespace vesk;

namespace {

// Runs the reference windows on files written to a temporary folder, with a fake host that records
// opened files, printed lists, clipboard text and beeps. A test writes its files, builds the
// window and calls FormShow, which fills the lists; Rows reads them back as captions. Double
// clicks, menu entries and buttons then lead to the host, whose records are compared with the real
// paths and texts. The character table works instead from a current code, which its grids select
// and its buttons collect, copy or paste.
QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// Emits the list's signal directly, so the window need not be visible or laid out. The row must
// exist, since item() gives null for one out of range.
void DoubleClick(QListWidget* list, int row) { emit list->itemDoubleClicked(list->item(row)); }

}  // namespace

// Has no members: the tests build folder, host and windows as locals, in that order, so the
// windows are destroyed before what they use.
class ReferenceDlgsTest : public QObject {
  Q_OBJECT

 private slots:
  void headersFillOnceAndOpenTheRealFile();
  void datasheetsFillThreeLists();
  void devicesRefillRestoreAndPrint();
  void charTableGridsAndFields();
  void charTablePastesBytesIntoTheEditor();
  void mainWindowKeepsItsReferenceWindows();
};

void ReferenceDlgsTest::headersFillOnceAndOpenTheRealFile() {
  test::TempDir dir;
  // The extension is matched in either case and left out of the caption, yet opening must use the
  // name as it is on disk: "Leds" opens "Leds.TXT", which a case-sensitive file system would not
  // find as "Leds.txt".
  dir.Write("Headers/Leds.TXT", "");
  dir.Write("Headers/timers.txt", "");
  test::FakeHost host;
  THeaderDlg dlg(dir.Path(), host);
  QCOMPARE(dlg.windowTitle(), QString("KORVO Driver Units Header Sources"));
  dlg.FormShow();
  QCOMPARE(Rows(dlg.List()), QStringList({"Leds", "timers"}));
  DoubleClick(dlg.List(), 0);
  QCOMPARE(host.opened, std::vector<std::string>{dir / "Headers/Leds.TXT"});
  dir.Write("Headers/Added.txt", "");
  // The list is filled at the first showing only, so Added.txt does not appear in it.
  dlg.FormShow();
  QCOMPARE(Rows(dlg.List()), QStringList({"Leds", "timers"}));
}

void ReferenceDlgsTest::datasheetsFillThreeLists() {
  test::TempDir dir;
  dir.Write("Datasheets/ATmega32.pdf", "");
  // The same base name with two extensions: the captions are equal, and the list that was clicked
  // decides which file opens.
  dir.Write("Datasheets/ATmega32.txt", "");
  dir.Write("ApplicationNotes/AN001-Blinky.PDF", "");
  test::FakeHost host;
  TDataSheetsDlg dlg(dir.Path(), "", host);
  QCOMPARE(dlg.windowTitle(), QString("Datasheets & Textfiles"));
  dlg.FormShow();
  QCOMPARE(Rows(dlg.PdfList()), QStringList({"ATmega32"}));
  QCOMPARE(Rows(dlg.NotesList()), QStringList({"AN001-Blinky"}));
  QCOMPARE(Rows(dlg.TxtList()), QStringList({"ATmega32"}));
  DoubleClick(dlg.NotesList(), 0);
  DoubleClick(dlg.TxtList(), 0);
  QCOMPARE(host.opened, (std::vector<std::string>{dir / "ApplicationNotes/AN001-Blinky.PDF",
                                                  dir / "Datasheets/ATmega32.txt"}));
  QVERIFY(!dlg.DownloadButton()->isEnabled());
  QCOMPARE(dlg.DownloadButton()->text(), QString("Goto zipped datasheets Download"));
  // Only a web address enables the button.
  for (auto [url, enabled] : {std::pair{"https://example.org/ds.zip", true}, {"file:///etc/passwd", false},
                              {"/usr/bin/xterm", false}}) {
    TDataSheetsDlg other(dir.Path(), url, host);
    QCOMPARE(other.DownloadButton()->isEnabled(), enabled);
  }
}

void ReferenceDlgsTest::devicesRefillRestoreAndPrint() {
  test::TempDir dir;
  // The device files are looked for in the folder of this compiler entry, here Comp; its backslash
  // has to work as a separator on the test's platform too.
  dir.Write("Brask.Ctrl", "[Controls]\r\nCompiler=Comp\\korvoc %Proj\r\n");
  // The caption drops the leading p and the extension and is put in capitals: p90s8515.dsc becomes
  // 90S8515, ATmega8.DSC becomes ATMEGA8.
  dir.Write("Comp/p90s8515.dsc", "");
  dir.Write("Comp/ATmega8.DSC", "");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  // A reference into the live settings: FormShow reads what is set here, and what FormClose stores
  // can be read back through it.
  TDiverseSettings& d = form.App().Settings.Diverse;
  d.DevicesLeft = 120;
  d.DevicesTop = 130;
  d.DevicesWidth = 300;
  d.DevicesHeight = 250;
  TDeviceDlg dlg(form.App());
  QCOMPARE(dlg.windowTitle(), QString("KORVO Supported Devices"));
  dlg.FormShow();
  QCOMPARE(Rows(dlg.List()), QStringList({"90S8515", "ATMEGA8"}));
  QCOMPARE(dlg.geometry(), QRect(120, 130, 300, 250));
  dir.Write("Comp/pXMega.dsc", "");
  // Unlike the headers, the devices are read again at each showing, so the new file turns up.
  dlg.FormShow();
  QCOMPARE(Rows(dlg.List()), QStringList({"90S8515", "ATMEGA8", "XMEGA"}));
  dlg.PopupMenu()->actions().at(0)->trigger();
  QCOMPARE(host.printed.size(), size_t(1));
  QCOMPARE(host.printed[0].first, std::string("KORVO supported devices"));
  QCOMPARE(host.printed[0].second, (std::vector<std::string>{"  90S8515", "  ATMEGA8", "  XMEGA"}));
  dlg.setGeometry(140, 150, 320, 260);
  dlg.FormClose();
  QCOMPARE(d.DevicesLeft, 140);
  QCOMPARE(d.DevicesWidth, 320);
  QCOMPARE(d.DevicesHeight, 260);
  // A rectangle on no screen comes back onto the primary one.
  d.DevicesLeft = -9000;
  d.DevicesTop = 9000;
  dlg.FormShow();
  // Asks only for an overlap, as the size of the primary screen depends on where the test runs.
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(dlg.geometry()));
  // An empty list prints nothing.
  dir.Write("Brask.Ctrl", "[Controls]\r\nCompiler=\r\n");
  TVESKMainForm empty(&host, dir.Path());
  TDeviceDlg none(empty.App());
  none.FormShow();
  QCOMPARE(none.List()->count(), 0);
  none.Print();
  // Both main windows share one host, so the count still holds the print made earlier and must not
  // grow.
  QCOMPARE(host.printed.size(), size_t(1));
}

void ReferenceDlgsTest::charTableGridsAndFields() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TCharSetDlg dlg(form.App(), [] { return nullptr; });
  QCOMPARE(dlg.windowTitle(), QString("VESK32 Character table   [Courier new]"));
  // 7 rows of 32 columns are 224 cells, for the codes 32 to 255. A cell's code is 32 + row * 32 +
  // column: cell (3, 1) is 32 + 96 + 1 = 129, or $81.
  QCOMPARE(dlg.MainGrid()->rowCount(), 7);
  QCOMPARE(dlg.MainGrid()->columnCount(), 32);
  QCOMPARE(dlg.MainGrid()->columnWidth(0), 15);
  QCOMPARE(dlg.MainGrid()->rowHeight(0), 20);
  QCOMPARE(dlg.ControlGrid()->columnWidth(0), 31);
  // The control codes lie 16 to a row, starting at 0: row 1, column 11 is 16 + 11 = 27, which is
  // ESC.
  QCOMPARE(dlg.ControlGrid()->item(1, 11)->text(), QString("ESC"));
  QCOMPARE(dlg.MainGrid()->item(3, 1)->text(), QString(QChar(0x81)));
  QCOMPARE(dlg.CharField()->text(), QString(" "));
  QCOMPARE(dlg.DecimalField()->text(), QString("32"));
  QCOMPARE(dlg.HexField()->text(), QString("$20"));
  QVERIFY(!dlg.DecimalField()->toolTip().isEmpty());
  dlg.show();
  dlg.MainGrid()->setCurrentCell(3, 1);
  QCOMPARE(dlg.DecimalField()->text(), QString("129"));
  QCOMPARE(dlg.HexField()->text(), QString("$81"));
  dlg.ControlGrid()->setCurrentCell(1, 11);
  QCOMPARE(dlg.DecimalField()->text(), QString("27"));
  QCOMPARE(dlg.HexField()->text(), QString("$1B"));
  // A choice in one grid clears the other, so just one code is marked at a time.
  QVERIFY(dlg.MainGrid()->selectedItems().isEmpty());
  dlg.MainGrid()->setCurrentCell(1, 1);  // A
  QVERIFY(dlg.ControlGrid()->selectedItems().isEmpty());
  dlg.AppendButton()->click();
  dlg.AppendButton()->click();
  QCOMPARE(dlg.Collection()->text(), QString("AA"));
  Find<QPushButton>(dlg, "btnCopyClipboard")->click();
  QCOMPARE(host.clipboard, std::string("AA"));
  Find<QPushButton>(dlg, "btnPasteEditor")->click();  // no editor: nothing
  Find<QPushButton>(dlg, "btnClear")->click();
  QCOMPARE(dlg.Collection()->text(), QString());
  // Leftover text, to show that a new showing starts with an empty collection and no marked cell.
  dlg.Collection()->setText("kept?");
  dlg.FormShow();
  QCOMPARE(dlg.Collection()->text(), QString());
  QVERIFY(dlg.MainGrid()->selectedItems().isEmpty());
  QVERIFY(dlg.ControlGrid()->selectedItems().isEmpty());
}

void ReferenceDlgsTest::charTablePastesBytesIntoTheEditor() {
  // The code goes in as the byte of an 8-bit file and as the character of
  // a UTF-8 one (whose text must stay valid UTF-8).
  // Codes whose bytes happen to form UTF-8 ("\xC4\xA7" reads as one
  // character) are still codes: each one is its own character.
  const struct {
    const char* name;
    // By the grid's formula {5, 4} is 32 + 160 + 4 = 196 ($C4) and {4, 7} is 32 + 128 + 7 = 167
    // ($A7). An 8-bit file takes those two bytes as they are; a UTF-8 file takes C3 84 and C2 A7.
    std::vector<std::pair<int, int>> cells;  // main grid cells appended
    // The literals below are split after a hex escape, because a following b would be read as one
    // more hex digit.
    std::string before, after;
  } cases[] = {
      {"8-bit file", {{3, 1}}, "a\xE4" "b", "a\x81\xE4" "b"},
      {"UTF-8 file", {{3, 1}}, "ab", "a\xC2\x81" "b"},
      {"8-bit file, codes that read as UTF-8", {{5, 4}, {4, 7}}, "a\xE4" "b", "a\xC4\xA7\xE4" "b"},
      {"UTF-8 file, codes that read as UTF-8", {{5, 4}, {4, 7}, {1, 1}}, "ab", "a\xC3\x84\xC2\xA7" "Ab"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    test::FakeHost host;
    TVESKMainForm form(&host, dir.Path());
    form.App().Settings.Diverse.MsgBeep = true;
    auto memo = form.EditorFactory().CreateEditor(0);
    // The cast is unchecked and relies on the form's factory making a TSyntMemo. `memo` keeps the
    // ownership; the dialog's callback holds only the plain pointer, so `memo` is declared before
    // the dialog.
    auto* m = static_cast<TSyntMemo*>(memo.get());
    m->SetText(c.before);
    // Behind the first character of the first row, so the inserted codes must land between "a" and
    // the rest.
    m->SetCaret(1, 0);
    TCharSetDlg dlg(form.App(), [m]() -> IEditor* { return m; });
    for (const auto& [row, col] : c.cells) {
      dlg.MainGrid()->setCurrentCell(row, col);
      dlg.AppendButton()->click();
    }
    Find<QPushButton>(dlg, "btnPasteEditor")->click();
    QVERIFY2(m->GetText() == c.after, c.name);
    m->SetReadOnly(true);
    // Taken just before the click, so that only the beep of the refused paste is counted.
    int beeps = host.beeps;
    Find<QPushButton>(dlg, "btnPasteEditor")->click();
    QVERIFY2(m->GetText() == c.after, c.name);
    QCOMPARE(host.beeps, beeps + 1);
  }
}

void ReferenceDlgsTest::mainWindowKeepsItsReferenceWindows() {
  test::TempDir dir;
  dir.Write("Headers/Leds.txt", "");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  for (const char* name : {"actDriverHeaders", "actDatasheets", "actSupportedDevices", "btnCharTable"}) {
    QAction* a = form.Action(name);
    QVERIFY2(a && a->isEnabled(), name);
  }
  // The window does not exist until its action is used for the first time.
  QVERIFY(!ReferenceWindowOf(form, "HeaderDlg"));
  // Queued before the trigger, which may not return while the dialog is open; the timer then
  // accepts it from within the dialog's event loop.
  QTimer::singleShot(0, [&form] {
    if (QDialog* d = ReferenceWindowOf(form, "HeaderDlg")) d->accept();
  });
  form.Action("actDriverHeaders")->trigger();
  // Still found after it was accepted: closing keeps the window and its filled list for the next
  // use. The cast relies on this name belonging to a THeaderDlg.
  auto* headers = static_cast<THeaderDlg*>(ReferenceWindowOf(form, "HeaderDlg"));
  QVERIFY(headers);
  QCOMPARE(Rows(headers->List()), QStringList({"Leds"}));
}

QTEST_MAIN(ReferenceDlgsTest)
#include "reference_dlgs_test.moc"
