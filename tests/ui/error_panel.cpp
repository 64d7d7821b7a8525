// The build feature in the main window: build buttons on the tool
// definitions, a real build through a button, the error panel with its
// rows, clicks, pop-up and the red error count.
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <filesystem>

#include "app/editor_marks.h"
#include "core/build/process_tooltest.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"
#include "ui/error_panel.h"
#include "ui/main_window.h"
#include "ui/pick_box.h"
#include "ui/synt_memo.h"
#include "ui/tool_buttons.h"

using namespace vesk;

// The first three tests work on the small project that Prepare lays out, with a test tool in the
// compiler's place. The last one runs the real demo program folder and sets up its own window.
class ErrorPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonsFollowTheToolDefinitions();
  void aFailedBuildShowsThePanelMarksAndCount();
  void popupAndFilterItems();
  void demoSampleWithAnErrorAndAWarning();

 private:
  // The form is declared after the folder and the host, so it is destroyed before them. The build
  // pointer is not owned; it is looked up from the form and must not be used after it.
  struct TSetup {
    test::TempDir dir;
    test::FakeHost host;
    std::string proj;
    std::unique_ptr<TVESKMainForm> form;
    TToolButtons* build = nullptr;
  };
  static void Prepare(TSetup& s);
};

// All files must be in place before the form is created, because the form is given the prog folder
// with the tool definitions in it. The project is loaded last, once the tool buttons have been
// found.
void ErrorPanelTest::Prepare(TSetup& s) {
  std::string tools = s.dir / "tools/";
  std::filesystem::create_directories(tools);
  // The test tool is linked in as comp, the name the Compiler entry runs and the one that opens
  // the plan line of the failing build.
  std::filesystem::create_symlink(test::ToolTestPath(), tools + "comp");
  // Make is present but left empty, which is what keeps btnMake disabled. The ErrorFile pattern
  // leads to proj/main.err for the main file main.pas, the file that the tests below fill.
  s.dir.Write("prog/Brask.Ctrl", "[Controls]\r\nCompiler=" + tools + "comp %Proj\r\nMake=\r\nErrorFile=%Mp\\%Mb.err\r\n");
  s.proj = s.dir / "proj/";
  s.dir.Write("proj/demo.ppro", "[MainParams]\r\nMainFile=main.pas\r\n[Files]\r\nFile1=main.pas\r\nFile2=unit1.pas\r\n");
  std::string text;
  // Thirty lines give the reported positions 12, 3 and 2 a real line to stand on.
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  s.dir.Write("proj/main.pas", text);
  s.dir.Write("proj/unit1.pas", text);
  s.form = std::make_unique<TVESKMainForm>(&s.host, s.dir / "prog/");
  s.form->App().Settings.Editor.AlwaysProtect = false;
  s.build = TToolButtons::Of(*s.form);
  QVERIFY(s.build);
  TProjectRef ref;
  ref.Name = "demo";
  ref.Key = "A|demo";
  ref.Path = s.proj + "demo.ppro";
  s.form->App().ProjectFile().Load(ref);
  // One tab for each of the two files listed in the project; the later tests rely on unit1.pas
  // being among them.
  QCOMPARE(static_cast<int>(s.form->App().Cur().Tabs.size()), 2);
}

void ErrorPanelTest::buttonsFollowTheToolDefinitions() {
  TSetup s;
  Prepare(s);
  // The Compiler entry alone enables both btnComp and btnSyntax. An empty command, as for Make,
  // counts as no tool.
  QVERIFY(s.form->Action("btnComp")->isEnabled());
  QVERIFY(s.form->Action("btnSyntax")->isEnabled());
  QVERIFY(!s.form->Action("btnMake")->isEnabled());
  QVERIFY(!s.form->Action("btnWizz")->isEnabled());
  // The form must hand out the very object the build service runs, not another one. The cast is
  // needed so that both sides are compared as pointers to the same base class.
  QCOMPARE(s.form->BuildCommands(), static_cast<IBuildCommands*>(&s.build->Service().Exec()));
}

void ErrorPanelTest::aFailedBuildShowsThePanelMarksAndCount() {
  TSetup s;
  Prepare(s);
  s.form->resize(1000, 700);
  s.form->show();
  // The doubled backslashes keep \r\n as written characters inside the plan, so the plan stays a
  // single line ended by the one real \n. The two messages come out as separate rows later.
  s.dir.Write("proj/tooltest.plan",
              "comp write main.err main.pas *12,5# : Error: Unknown identifier\\r\\n"
              "unit1.pas *3# : Warning: unused\\r\\n\n");
  // Without this switch the warning would not be listed, and both the row count and the error
  // count below would miss it.
  s.form->App().Cur().WarningsX = true;
  s.form->Action("btnComp")->trigger();
  // Exactly one run shows that the button started the compiler once. The panel is then waited for,
  // since it may appear only after events have been handled.
  QCOMPARE(static_cast<int>(test::ToolRuns(s.proj).size()), 1);

  QWidget* host = s.form->ErrorPanelHost();
  QTRY_VERIFY(host->isVisible());
  auto* box = s.form->findChild<TPickBox*>("ErrorBox");
  QVERIFY(box);
  QCOMPARE(box->count(), 2);
  // The row's text is what follows "# :" in the error file, leading blank included; the file name
  // and position are not part of it.
  QCOMPARE(box->RowText(0), QString(" Error: Unknown identifier"));
  QCOMPARE(box->BtnCapts().at(9), QString("9"));
  QCOMPARE(box->currentRow(), 0);
  QLabel* count = s.form->StatusPanel(TStatusPanel::Errors);
  QCOMPARE(count->text(), QString("Errors: 2"));
  QCOMPARE(count->palette().color(QPalette::WindowText), QColor(Qt::red));

  // Click on the second row: unit1.pas with its green mark.
  emit box->RowClicked(1);
  TEditorTab* tab = s.form->CurrentTab();
  QVERIFY(tab);
  QVERIFY(tab->FileName.find("unit1.pas") != std::string::npos);
  QCOMPARE(tab->Editor->CaretLine(), 2);
  QCOMPARE(box->currentRow(), 1);
  // The gutter is searched as a whole, because the position of the mark among the gutter objects
  // is not fixed here.
  bool green = false;
  for (int i = 0; i < tab->Editor->GutterObjectCount(); ++i)
    green |= tab->Editor->GutterObject(i).backColor == WarningMarkColor;
  QVERIFY(green);
}

void ErrorPanelTest::popupAndFilterItems() {
  TSetup s;
  Prepare(s);
  // The error file is written by hand, so the list can be filled by CheckForErrors without running
  // a tool.
  s.dir.Write("proj/main.err", "main.pas *2# : Warning: w\r\n");
  TErrorList& errors = s.build->Service().Errors();
  s.form->App().Cur().WarningsX = true;
  errors.CheckForErrors("", true);
  auto* panel = s.form->findChild<TErrorPanel*>("ErrorPanel");
  QVERIFY(panel);
  QAction* remove = panel->Popup()->findChild<QAction*>("actRemoveWarnings");
  QVERIFY(remove);
  QCOMPARE(remove->text(), QString("remove Warnings"));
  // The only entry is a warning, so removing warnings empties the list and hides it, and the
  // project's switch must go off with it.
  remove->trigger();
  QVERIFY(!errors.Visible());
  QVERIFY(!s.form->App().Cur().WarningsX);

  // Context menu items: enabled without errors and with a tab, checked by switch.
  s.form->App().Cur().UnusedProcsX = true;
  // Set before the items are added, so that the new item comes up checked. UnusedVars is left
  // alone and must come up unchecked.
  QMenu menu;
  s.build->AddFilterItems(menu);
  QAction* procs = menu.findChild<QAction*>("actUnusedProcs");
  QVERIFY(procs && procs->isEnabled() && procs->isChecked());
  QVERIFY(!menu.findChild<QAction*>("actUnusedVars")->isChecked());
  QCOMPARE(menu.findChild<QAction*>("actCommonWarnings")->text(), QString("show/hide common Warnings CTR+W"));
  procs->trigger();
  QVERIFY(!s.form->App().Cur().UnusedProcsX);
}

// The demo tool chain on a copy of a sample: the compiler's error and
// warning in the list, red and green marks, a red count. With VESK_SCREENSHOT
// set, the window is saved there as a picture.
void ErrorPanelTest::demoSampleWithAnErrorAndAWarning() {
  const std::string prog = std::string(VESK_PROGRAM_DIR) + "/";
  if (!FileExists(prog + "korvoc") || !FileExists(prog + "Samples/Blinky/Blinky.ppro"))
    QSKIP("the demo program folder is not laid out");
  test::TempDir dir;
  // The sample is changed below, so the test works on a copy and leaves the program folder's own
  // sample as it is.
  std::filesystem::copy(prog + "Samples/Blinky", dir / "Blinky", std::filesystem::copy_options::recursive);
  std::string src = dir.Read("Blinky/Blinky.pas");
  size_t at = src.find("  Round := 0;");
  QVERIFY(at != std::string::npos);
  // 13 is the length of the searched text, two blanks included. The replacement starts with the
  // same statement, so three statements are inserted after it. The check above matters because
  // replace throws when given npos.
  src.replace(at, 13, "  Round := 0;\r\n  Blink(Round);\r\n  Exit;\r\n  Round := 1;");
  dir.Write("Blinky/Blinky.pas", src);

  test::FakeHost host;
  TVESKMainForm form(&host, prog);
  form.App().Settings.Editor.AlwaysProtect = false;
  form.resize(1280, 800);
  form.show();
  // The projects of the last session come back first; the copy replaces them.
  if (!form.FirstActivationDone()) form.RunFirstActivation();
  form.App().Projects().CloseCurrent();
  TProjectRef ref;
  ref.Name = "Blinky";
  ref.Key = "Brask|Blinky";
  ref.Path = dir / "Blinky/Blinky.ppro";
  form.App().ProjectFile().Load(ref);
  form.App().Cur().WarningsX = true;
  form.Action("btnMake")->trigger();

  auto* box = form.findChild<TPickBox*>("ErrorBox");
  QTRY_VERIFY(form.ErrorPanelHost()->isVisible());
  // Only a lower bound, since the real compiler may report more than the two messages the test
  // needs.
  QVERIFY(box->count() >= 2);
  QLabel* count = form.StatusPanel(TStatusPanel::Errors);
  QCOMPARE(count->palette().color(QPalette::WindowText), QColor(Qt::red));
  bool red = false, green = false;
  // Tabs without marks may still wait unread; the marked ones were read.
  for (const auto& tab : form.App().Cur().Tabs)
    for (int i = 0; tab->Editor && i < tab->Editor->GutterObjectCount(); ++i) {
      // The flags gather over all tabs, so the red and the green mark may be in different files.
      red |= tab->Editor->GutterObject(i).backColor == ErrorMarkColor;
      green |= tab->Editor->GutterObject(i).backColor == WarningMarkColor;
    }
  QVERIFY(red && green);
  QVERIFY(host.LastText().find("errors found") != std::string::npos);
  if (qEnvironmentVariableIsSet("VESK_SCREENSHOT")) {
    // Lets outstanding paint events run before the window is grabbed. The variable's value is the
    // file name, and a picture that cannot be saved fails the test.
    QTest::qWait(300);
    QVERIFY(form.grab().save(qEnvironmentVariable("VESK_SCREENSHOT")));
  }
}

QTEST_MAIN(ErrorPanelTest)
#include "error_panel.moc"
