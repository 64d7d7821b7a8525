// The project files window, the new-unit window and the archive window show
// what the core holds, and their gestures reach the core; the main window
// hands its unit and archive commands to them.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/paths.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"
#include "ui/sccs_dlg.h"
#include "ui/unit_dlgs.h"

using namespace vesk;
using vesk::test::FakeHost;
using vesk::test::MemoryEditorFactory;
using vesk::test::TempDir;

namespace {

// The project Weather in a folder with blanks and an umlaut.
struct World {
  // Members are destroyed in reverse order, so the app goes before the editors, the host and the
  // folder it was built on. Keep app declared after them.
  TempDir dir;
  FakeHost host;
  MemoryEditorFactory editors;
  std::unique_ptr<TVeskApp> app;
  std::string P;

  World() {
    P = dir.Path() + "Wetter Pröjekt/";
    // The [SCCS] section decides the check marks seen in the tests: the main file, Lcd and Sensor
    // are True and show as checked, while Defs and "read me.txt" have no entry and show unchecked.
    // Paths are stored with backslashes.
    std::string ppro = dir.Write("Wetter Pröjekt/Weather.ppro",
                                 "[MainParams]\r\nMainFile=Weather.pas\r\n[Units]\r\nLcd=units\\Lcd.pas\r\n"
                                 "Sensor=Sensor.pas\r\n[Includes]\r\nDefs=Defs.inc\r\n[AnyFiles]\r\nread me.txt=read me.txt\r\n"
                                 "[SCCS]\r\n$MainFile=True\r\nLcd=True\r\nSensor=True\r\n[Unit Paths]\r\nPath0=units\\\r\n");
    dir.Write("Wetter Pröjekt/Weather.pas", "program Weather;\r\n");
    dir.Write("Wetter Pröjekt/units/Lcd.pas", "unit Lcd;\r\n");
    dir.Write("Wetter Pröjekt/Sensor.pas", "unit Sensor;\r\n");
    // The key "A|Weather" is group letter and project name, the same two values LoadIntoCurrent
    // gets below.
    dir.Write("prog/VESK32.ini", "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Weather=" + ppro + "\r\n");
    dir.Write("prog/Brask.Ctrl", "[Controls]\r\nTemplate=unit.tpl\r\n");
    dir.Write("prog/unit.tpl", "interface\r\n");
    // Built only after the files are written, since the app starts from the prog folder and the
    // project is loaded right after.
    app = std::make_unique<TVeskApp>(host, editors, dir.Path() + "prog/");
    app->Projects().LoadIntoCurrent("Weather", false, 'A');
  }
};

// Turns each row into one comparable string: "# " for a heading, "x " for a checked row, "_ " for
// the rest, as in "x Lcd". Headings are recognised by the missing checkable flag, which is tested
// before the check state.
QStringList Rows(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* it = list->item(i);
    QString mark = !(it->flags() & Qt::ItemIsUserCheckable) ? "# " : it->checkState() == Qt::Checked ? "x " : "_ ";
    out << mark + it->text();
  }
  return out;
}

}  // namespace

// The tests build their own folder, host and app, so they can run in any order. Most work on a
// World and go through the same path: build the model on the app, prepare and show the window, act
// on its widgets, then look at the project ini, the settings or the files on disk.
class UnitsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void FilesWindowShowsRowsPanelsAndWritesChecks() {
    World w;
    TProjectUnits units(*w.app);
    TUnitList list(units);
    TAddDlg dlg(list, [] { return std::string(); });
    dlg.Prepare();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("Add/Remove an Unit/PCode/Include file to Project's list"));
    // Headings count as rows. The numbers used below are 1 for the main file, 3 for Lcd, 4 for
    // Sensor and 6 for Defs.
    QCOMPARE(Rows(dlg.List()), (QStringList{"# Project", "x Weather", "# Units", "x Lcd", "x Sensor", "# Includes",
                                            "_ Defs", "# AnyFiles", "_ read me.txt"}));
    QCOMPARE(dlg.List()->item(2)->foreground().color(), QColor(0, 0, 128));

    dlg.List()->setCurrentRow(3);
    QCOMPARE(dlg.Panel()->text(), QString(" units/Lcd.pas"));
    QVERIFY(dlg.Panel()->styleSheet().contains("red"));
    QVERIFY(dlg.findChild<QPushButton*>("RemoveButton")->isEnabled());
    dlg.List()->setCurrentRow(1);
    QCOMPARE(dlg.Panel()->text(), QString(" Weather.pas"));
    QVERIFY(!dlg.Panel()->styleSheet().contains("red"));
    // The main file cannot be removed from its project, so the button has to follow every change
    // of row.
    QVERIFY(!dlg.findChild<QPushButton*>("RemoveButton")->isEnabled());

    // Defs had no [SCCS] entry; checking its row writes one at once, without closing the window.
    dlg.List()->item(6)->setCheckState(Qt::Checked);
    QCOMPARE(w.app->Cur().ProjectIni->ReadStr("SCCS", "Defs", ""), std::string("True"));

    dlg.List()->setCurrentRow(4);
    QTest::mouseClick(dlg.findChild<QPushButton*>("RemoveButton"), Qt::LeftButton);
    // Nine rows become eight: only Sensor goes, and the Units heading stays.
    QCOMPARE(Rows(dlg.List()).size(), 8);
    QVERIFY(!w.app->Cur().ProjectIni->ValueExists("Units", "Sensor"));
  }

  void NewUnitWindowChecksTheNameAndWritesTheUnit() {
    World w;
    TProjectUnits units(*w.app);
    TUnitNew model(units);
    TUnitNewDlg dlg(model, nullptr);
    dlg.Prepare(true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.OkButton()->isEnabled());
    // The typed extension is replaced: "Clock.txt" becomes Clock.pas. With the unit paths chosen,
    // the folder comes from Path0, which gives units/Clock.pas under the project folder.
    dlg.NameEdit()->setText("Clock.txt");
    dlg.findChild<QRadioButton*>("UseUnitPaths")->setChecked(true);
    QCOMPARE(dlg.Panel()->text(), QString::fromStdString(w.P + "units/Clock.pas"));
    QVERIFY(dlg.OkButton()->isEnabled());
    QVERIFY(dlg.AddButton()->isEnabled());
    QTest::mouseClick(dlg.AddButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    // The template's single line "interface" ends up between the generated unit line and end line.
    QCOMPARE(w.dir.Read("Wetter Pröjekt/units/Clock.pas"), std::string("Unit Clock;\r\ninterface\r\nend Clock.\r\n\r\n"));
    // The panel shows the full path with slashes, but the project stores it relative to its own
    // folder and with a backslash.
    QCOMPARE(w.app->Cur().ProjectIni->ReadStr("Units", "Clock", ""), std::string("units\\Clock.pas"));
  }

  void NewUnitWindowClosesWithoutTemplate() {
    World w;
    w.dir.Write("prog/Brask.Ctrl", "[Controls]\r\n");
    // World built its app while the control file still named a template, so a new app is made and
    // the project loaded again.
    w.app = std::make_unique<TVeskApp>(w.host, w.editors, w.dir.Path() + "prog/");
    w.app->Projects().LoadIntoCurrent("Weather", false, 'A');
    TProjectUnits units(*w.app);
    TUnitNew model(units);
    TUnitNewDlg dlg(model, nullptr);
    // Execute has to return by itself here; no step in this test would close a window left
    // waiting.
    QCOMPARE(dlg.Execute(true), std::string());
    QCOMPARE(w.host.LastText(), std::string("No Unit template file defined"));
  }

  void ArchiveWindowListsVersionsAndKeepsItsBoxes() {
    World w;
    TVersionArchive archive(*w.app);
    // The archive takes its time from Now, so fixed times make the version labels predictable.
    archive.Now = [] {
      double d = 0;
      ParseVersionTime("2024-03-15 14:30", d);
      return d;
    };
    archive.Store(false);
    // Labels go down to the minute only. Two Store calls on the real clock could share one, so the
    // second gets a later time.
    archive.Now = [] {
      double d = 0;
      ParseVersionTime("2024-03-16 09:05", d);
      return d;
    };
    archive.Store(false);
    TSCCSdialog dlg(archive);
    dlg.Prepare();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("VARDO VESK32 Source-Code-Control-System [Weather]"));
    QCOMPARE(Rows(dlg.VersionList()).size(), 2);
    // The older version comes first, and the dashes of the date appear as dots.
    QCOMPARE(dlg.VersionList()->item(0)->text(), QString("2024.03.15 14:30 Weather"));
    QVERIFY(!dlg.Button("RestoreVersionButton")->isEnabled());
    dlg.VersionList()->setCurrentRow(1);
    QVERIFY(dlg.Button("RestoreVersionButton")->isEnabled());
    QCOMPARE(Rows(dlg.ContentsList()), (QStringList{"# Project", "x Weather", "# Units", "x Lcd", "x Sensor",
                                                    "# Includes", "_ Defs", "# AnyFiles", "_ read me.txt"}));
    dlg.ContentsList()->item(3)->setCheckState(Qt::Unchecked);
    // The marks show what the version holds and cannot be edited: Lcd is checked again right after
    // being unchecked.
    QCOMPARE(dlg.ContentsList()->item(3)->checkState(), Qt::Checked);
    dlg.ContentsList()->setCurrentRow(3);
    QVERIFY(dlg.Button("ViewFileButton")->isEnabled());
    dlg.ContentsList()->setCurrentRow(6);
    // Defs is unchecked in this version, so there is no file to view, unlike Lcd above.
    QVERIFY(!dlg.Button("ViewFileButton")->isEnabled());
    dlg.findChild<QRadioButton*>("BackupOnClose")->setChecked(true);
    // The choice reaches the settings at once, while the window is still open.
    QVERIFY(w.app->Settings.Editor.AutoVersion);
  }

  void MainWindowEnablesTheUnitButtonsWithAProject() {
    TempDir dir;
    FakeHost host;
    // The folder is empty, so no project is loaded: the two menu actions stay enabled while the
    // unit and archive buttons are off.
    TVESKMainForm form(&host, dir.Path());
    QVERIFY(form.Action("actSaveProjectAs")->isEnabled());
    QVERIFY(form.Action("actSCCS")->isEnabled());
    QVERIFY(!form.Action("btnUnits")->isEnabled());
    QVERIFY(!form.Action("btnSCCS")->isEnabled());
    // Without an editor the menu entry only beeps.
    const int beeps = host.beeps;
    form.App().Settings.Diverse.MsgBeep = true;
    form.Action("actAddRemoveUnits")->trigger();
    QCOMPARE(host.beeps, beeps + 1);
    QVERIFY(UnitsWindowOf(form) == nullptr);
  }
};

QTEST_MAIN(UnitsWindowsTest)
#include "units_windows.moc"
