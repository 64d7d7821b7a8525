// The tool menus in the main window, the tool file locations window and
// the user tools setup with its properties window.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/main_window.h"
#include "ui/tool_menu_dlgs.h"
#include "find_child.h"

using namespace vesk;

// Drives the menus and tool windows through actions and child widgets found by object name.
// Results are checked in three places: the widgets, what FakeHost recorded (last text, beeps,
// dialog requests) and the ini file read back from disk. QtTest calls init() before each test
// function, and it writes both files anew, so edits made by one test do not reach the next. Dialog
// answers have to be queued in the host, or set in RunProps, before the click that opens the
// dialog.
class ToolMenusUiTest : public QObject {
  Q_OBJECT

 private:
  test::TempDir dir;
  std::string pf;

  // Opens its own TIniEditor on each call, so the value comes from the file and not from the
  // editor object the window works with. The default "<missing>" tells an absent key from an empty
  // value.
  std::string Stored(const std::string& section, const std::string& key) {
    TIniEditor ini(pf + "VESK32.ini");
    return ini.ReadStr(section, key, "<missing>");
  }

 private slots:
  void init() {
    pf = dir.Path() + "bin/";
    // Each line is title=program||parameters: Zeta has no parameters, Alpha has "-x". Neither
    // program exists, which the not-found check relies on. Zeta stands first so that file order
    // and the order of the setup list can be told apart.
    dir.Write("bin/VESK32.ini",
              "[UserTools]\r\nZeta T\xC3\xBCl=/gone/zeta||\r\n&Alpha=/gone/alpha|| -x\r\n");
    dir.Write("bin/Brask.Ctrl", "[Controls]\r\nErrorFile=%Mp\\%Mb.err\r\n");
  }

  void MenuEntriesAreConnected() {
    test::FakeHost host;
    TVESKMainForm form(&host, pf);
    for (const char* name : {"actCharSetEditor", "actDiskFormatter", "btnTerminal", "btnCalc", "actToolLocations",
                             "actConfigureTools", "actManualExtDriver", "actManualProgrammer", "actReleaseNews",
                             "actPictureEditorPdf"})
      QVERIFY2(form.Action(name)->isEnabled(), name);
    // Not built here, and no help file: off.
    for (const char* name : {"actNetTools", "actHelp", "actHelpSyntax"}) QVERIFY2(!form.Action(name)->isEnabled(), name);

    form.Action("actCharSetEditor")->trigger();
    QCOMPARE(QString::fromStdString(host.LastText()), QString::fromStdString("File\r" + pf + "charsetedit\rnot found!"));
    // A manual that cannot be opened: the beep and the locate dialog.
    const int beeps = host.beeps;
    form.Action("actManualProgrammer")->trigger();
    // Compared with a count taken just before the trigger, so beeps from the steps above do not
    // matter.
    QCOMPARE(host.beeps, beeps + 1);
    QCOMPARE(QString::fromStdString(host.dialogs.back().title), QString("Locate an KORVO Manual"));
    QCOMPARE(QString::fromStdString(host.dialogs.back().fileName), QString("DocuProgrammer.pdf"));
  }

  void UserToolsMenuFollowsTheFile() {
    test::FakeHost host;
    TVESKMainForm form(&host, pf);
    // The form is not shown in this test, so no activation arrives by itself; the step is called
    // directly before the menu is read.
    form.RunFirstActivation();
    QMenu* menu = form.Menu("mnuUserTools");
    QList<QAction*> items = menu->actions();
    // One configure action, a separator and the two tools, in file order: Zeta before Alpha.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0]->objectName(), QString("actConfigureTools"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QString::fromUtf8("Zeta T\xC3\xBCl"));
    QCOMPARE(items[3]->text(), QString("&Alpha"));
    items[3]->trigger();
    QCOMPARE(QString::fromStdString(host.LastText()), QString("File for Tool\r&Alpha\rnot found!"));
  }

  void SetupAddsEditsAndDeletes() {
    test::FakeHost host;
    TIniEditor ini(pf + "VESK32.ini");
    TUserToolsSetup setup(ini, pf);
    TUserToolsDlg dlg(setup, host, "/proj/");
    QListWidget* list = Find<QListWidget>(dlg, "Tools");
    QCOMPARE(list->count(), 2);
    // The file lists Zeta first, yet row 0 is Alpha: this list does not follow the file order as
    // the menu does.
    QCOMPARE(list->item(0)->text(), QString("&Alpha"));

    // Nothing selected: Edit and Delete beep.
    list->clearSelection();
    // clearSelection() leaves the current row as it is, so that is reset as well.
    list->setCurrentRow(-1);
    Find<QPushButton>(dlg, "EditBtn")->click();
    Find<QPushButton>(dlg, "DeleteBtn")->click();
    QCOMPARE(host.beeps, 2);

    QString placeholder;
    // Takes the place of running the properties window: the lambda fills the fields and returns
    // true, as if the user had accepted.
    dlg.RunProps = [&](TUserToolPropsDlg& props) {
      placeholder = Find<QLineEdit>(props, "WorkingDir")->placeholderText();
      Find<QLineEdit>(props, "Title")->setText("Beta");
      Find<QLineEdit>(props, "Program")->setText("{$i}\\beta");
      Find<QLineEdit>(props, "Parameters")->setText("-b");
      return true;
    };
    Find<QPushButton>(dlg, "AddBtn")->click();
    QCOMPARE(placeholder, QString("/proj/"));
    QCOMPARE(list->count(), 3);
    // The Edit click further down depends on this: no other step selects the new row first.
    QCOMPARE(list->currentItem()->text(), QString("Beta"));
    // The title is the key; program and parameters are joined by "||", so "{$i}\beta" and "-b"
    // become "{$i}\beta||-b", with "{$i}" stored unexpanded.
    QCOMPARE(QString::fromStdString(Stored("UserTools", "Beta")), QString("{$i}\\beta||-b"));

    // Edit shows the entry and renames it.
    QString shownProgram;
    dlg.RunProps = [&](TUserToolPropsDlg& props) {
      shownProgram = Find<QLineEdit>(props, "Program")->text();
      Find<QLineEdit>(props, "Title")->setText("Gamma");
      return true;
    };
    Find<QPushButton>(dlg, "EditBtn")->click();
    QCOMPARE(shownProgram, QString("{$i}\\beta"));
    // As the title is the key, a rename has to drop the old key as well as write the new one, or
    // the tool would be listed twice.
    QCOMPARE(QString::fromStdString(Stored("UserTools", "Beta")), QString("<missing>"));
    QCOMPARE(QString::fromStdString(Stored("UserTools", "Gamma")), QString("{$i}\\beta||-b"));

    Find<QPushButton>(dlg, "DeleteBtn")->click();
    QCOMPARE(list->count(), 2);
    QCOMPARE(QString::fromStdString(Stored("UserTools", "Gamma")), QString("<missing>"));
  }

  void PropertiesRefuseTitlesTheStoreCannotKey() {
    test::FakeHost host;
    TIniEditor ini(pf + "VESK32.ini");
    TUserToolsSetup setup(ini, pf);
    TUserToolPropsDlg props(host, setup, "");
    props.show();
    QVERIFY(QTest::qWaitForWindowExposed(&props));
    QLineEdit* title = Find<QLineEdit>(props, "Title");
    // An empty title gives no key, "a=b" would be split at its first equals sign, and a leading
    // semicolon marks a comment in an ini file.
    for (const char* bad : {"", "a=b", ";x"}) {
      title->setText(bad);
      // Focus is moved away from the title first; otherwise the check below would pass even if the
      // refusal did not bring it back.
      Find<QLineEdit>(props, "Program")->setFocus();
      Find<QPushButton>(props, "OkBtn")->click();
      QVERIFY2(props.isVisible(), bad);
      QCOMPARE(props.focusWidget(), static_cast<QWidget*>(title));
    }
    QCOMPARE(host.beeps, 3);
    title->setText("Fine");
    Find<QPushButton>(props, "OkBtn")->click();
    QVERIFY(!props.isVisible());
    QCOMPARE(props.result(), int(QDialog::Accepted));
  }

  void LocationsShowDefaultsAndAskOnClose() {
    test::FakeHost host;
    TIniEditor ini(pf + "VESK32.ini");
    TToolLocs locs(ini, pf);
    TToolLocsDlg dlg(locs, host);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(Find<QLineEdit>(dlg, "Path_Terminal")->text(), QString::fromStdString(pf + "terminal"));
    // init() writes no [Tools] section, so the default path was stored by opening the window,
    // before the user changed anything.
    QCOMPARE(QString::fromStdString(Stored("Tools", "Terminal")), QString::fromStdString(pf + "terminal"));
    host.openAnswers.push_back({"/opt/term"});
    Find<QPushButton>(dlg, "Location_Terminal")->click();
    QCOMPARE(QString::fromStdString(host.dialogs.back().title), QString("Tool location Serial Terminal"));
    QCOMPARE(Find<QLineEdit>(dlg, "Path_Terminal")->text(), QString("/opt/term"));
    // Queued before the click, because closing with a changed path asks at once; Yes is what
    // brings "/opt/term" into the file.
    host.answers = {mbYes};
    Find<QPushButton>(dlg, "ExitBtn")->click();
    QCOMPARE(QString::fromStdString(host.LastText()), QString("Setup has changed!\r        Save it?"));
    QCOMPARE(QString::fromStdString(Stored("Tools", "Terminal")), QString("/opt/term"));
  }
};

QTEST_MAIN(ToolMenusUiTest)
#include "tool_menus_ui.moc"
