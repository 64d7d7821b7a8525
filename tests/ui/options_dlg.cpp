// The project options and system options windows.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/comp_opt_dlg.h"
#include "ui/sys_opt_dlg.h"
#include "find_child.h"

using namespace vesk;

// Each test opens a real window on an application built over small ini files, works its widgets by
// object name, then reads the files back to see what was written.
class OptionsDlgTest : public QObject {
  Q_OBJECT

 private:
  // QtTest runs all the slots on one object, so this folder outlives a single test. What keeps the
  // tests apart is that init() writes the three files anew.
  test::TempDir dir;
  std::string pf, projFolder;

  // Points the current project at demo.ppro by filling in the record, without going through a
  // load. Callers declare host and editors before the application, so both are destroyed after it.
  std::unique_ptr<TVeskApp> MakeApp(test::FakeHost& host, test::MemoryEditorFactory& editors) {
    auto app = std::make_unique<TVeskApp>(host, editors, pf);
    tProjRec& p = app->Cur();
    p.ProjectName = "demo";
    p.ProjectFile = projFolder + "demo.ppro";
    p.ProjectFolder = projFolder;
    p.ProjectIni->SetFileName(p.ProjectFile);
    return app;
  }
  // Opens the file anew, so the result is what is on disk and not what a window holds. The default
  // tells an absent key from an empty one: a deleted HexPath reads "", a condition that was never
  // saved reads "<missing>".
  std::string Read(const std::string& file, const std::string& section, const std::string& key) {
    TIniEditor ini(file);
    return ini.ReadStr(section, key, "<missing>");
  }

 private slots:
  void init() {
    pf = dir.Path() + "bin/";
    projFolder = dir.Path() + "proj/";
    // ShowCompile is left out on purpose of the contrast: its box is expected to start ticked,
    // while ShowAssemble is switched off here.
    dir.Write("bin/VESK32.ini", "[Diverse]\r\nShowAssemble=False\r\n");
    dir.Write("bin/Brask.Ctrl", "[System Paths]\r\nPath0=/opt/lib/\r\n");
    dir.Write("proj/demo.ppro",
              "[Conditionals]\r\n0=A\r\n1=B\r\n[Unit Paths]\r\nPath0=units\\\r\n"
              "[Output Paths]\r\nHexPath=hex\\\r\nPCUpathMode=1\r\n");
  }

  void ProjectOptionsShowEditAndWrite() {
    test::FakeHost host;
    test::MemoryEditorFactory editors;
    auto app = MakeApp(host, editors);
    std::vector<TDirEditRequest> asked;
    // Takes the place of the folder picker: it records the request and answers "/", which must
    // then turn up in the path field.
    TCompOptDlg dlg(*app, [&](const TDirEditRequest& r) {
      asked.push_back(r);
      return std::string("/");
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("Project Options [demo]"));
    auto* cond = Find<QComboBox>(dlg, "CondBox");
    QCOMPARE(cond->count(), 2);
    QCOMPARE(cond->currentText(), QString("A"));
    QCOMPARE(Find<QLineEdit>(dlg, "HexPathBox")->text(), QString("hex\\"));
    // PCUpathMode=1 from the file ticks this box, and the path field and its browse button are
    // then locked.
    QVERIFY(Find<QCheckBox>(dlg, "PCUsysChk")->isChecked());
    QVERIFY(!Find<QLineEdit>(dlg, "PCUPathBox")->isEnabled());
    QVERIFY(!Find<QPushButton>(dlg, "PCUBrowseBtn")->isEnabled());

    // "Add" with a new symbol, case-insensitive duplicates ignored.
    cond->setEditText("NEW");
    QTest::mouseClick(Find<QPushButton>(dlg, "CondAddBtn"), Qt::LeftButton);
    // Differs from the entry just added only in case, so the count stays at 2 + 1 = 3.
    cond->setEditText("new");
    QTest::mouseClick(Find<QPushButton>(dlg, "CondAddBtn"), Qt::LeftButton);
    QCOMPARE(cond->count(), 3);

    // Ticking "another directory" unticks the other and enables the field.
    Find<QCheckBox>(dlg, "PCUotherChk")->click();
    QVERIFY(!Find<QCheckBox>(dlg, "PCUsysChk")->isChecked());
    QVERIFY(Find<QPushButton>(dlg, "PCUBrowseBtn")->isEnabled());
    QTest::mouseClick(Find<QPushButton>(dlg, "PCUBrowseBtn"), Qt::LeftButton);
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].Caption, std::string("PCU Paths"));
    QCOMPARE(Find<QLineEdit>(dlg, "PCUPathBox")->text(), QString("/"));

    // The text standing in the box at OK becomes entry 0 and the rest keep their order: A, B, NEW
    // is saved as B, A, NEW.
    cond->setEditText("B");
    QTest::mouseClick(Find<QPushButton>(dlg, "OkBtn"), Qt::LeftButton);
    QTRY_VERIFY(!dlg.isVisible());
    const std::string file = projFolder + "demo.ppro";
    QCOMPARE(Read(file, "Conditionals", "0"), std::string("B"));
    QCOMPARE(Read(file, "Conditionals", "1"), std::string("A"));
    QCOMPARE(Read(file, "Conditionals", "2"), std::string("NEW"));
    // Nothing in this window touched the unit paths, so saving must leave them as they were.
    QCOMPARE(Read(file, "Unit Paths", "Path0"), std::string("units\\"));
    QCOMPARE(Read(file, "Output Paths", "PCUpathMode"), std::string("2"));
    QCOMPARE(Read(file, "Output Paths", "PCUpath"), std::string("/"));
  }

  // The two edits differ in when they reach the disk: the added condition waits for OK and is lost
  // on Cancel, while the hex path is already emptied in the file.
  void ProjectOptionsCancelKeepsTheFileButHexDeleteIsAtOnce() {
    test::FakeHost host;
    test::MemoryEditorFactory editors;
    auto app = MakeApp(host, editors);
    TCompOptDlg dlg(*app, [](const TDirEditRequest&) { return std::string(); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Find<QComboBox>(dlg, "CondBox")->setEditText("ZZZ");
    QTest::mouseClick(Find<QPushButton>(dlg, "CondAddBtn"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(dlg, "HexDeleteBtn"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(dlg, "HexPathBox")->text(), QString());
    QTest::mouseClick(Find<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
    const std::string file = projFolder + "demo.ppro";
    QCOMPARE(Read(file, "Output Paths", "HexPath"), std::string(""));
    QCOMPARE(Read(file, "Conditionals", "2"), std::string("<missing>"));
  }

  void SystemOptionsShowAndWrite() {
    test::FakeHost host;
    test::MemoryEditorFactory editors;
    auto app = MakeApp(host, editors);
    TSysOptDlg dlg(*app, [](const TDirEditRequest&) { return std::string(); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QString("System Options"));
    QVERIFY(Find<QCheckBox>(dlg, "ShowCompileChk")->isChecked());
    QVERIFY(!Find<QCheckBox>(dlg, "ShowAssembleChk")->isChecked());
    auto* paths = Find<QComboBox>(dlg, "UnitPathBox");
    QCOMPARE(paths->currentText(), QString("/opt/lib/"));
    paths->setEditText("/usr/lib/korvo/");
    QTest::mouseClick(Find<QPushButton>(dlg, "AddBtn"), Qt::LeftButton);
    QCOMPARE(paths->count(), 2);
    Find<QCheckBox>(dlg, "ShowAssembleChk")->click();
    QTest::mouseClick(Find<QPushButton>(dlg, "OkBtn"), Qt::LeftButton);
    QVERIFY(app->Settings.Diverse.ShowAssemble);
    // The paths go to the control file and to the project file, which had no such section before.
    // The old entry stays first and the added one follows as Path1.
    for (const std::string& file : {pf + "Brask.Ctrl", projFolder + "demo.ppro"}) {
      QCOMPARE(Read(file, "System Paths", "Path0"), std::string("/opt/lib/"));
      QCOMPARE(Read(file, "System Paths", "Path1"), std::string("/usr/lib/korvo/"));
    }
  }
};

// Defines main() with a QApplication and runs the private slots. The moc output is included below
// because the Q_OBJECT class lives in a source file.
QTEST_MAIN(OptionsDlgTest)
#include "options_dlg.moc"
