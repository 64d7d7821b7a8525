// The main window on the offscreen platform: layout and captions, the
// feature hook, window geometry from the settings, the F9 key watch,
// periodic save, first activation, confirm close, shut-down and the
// general exception report.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "app/editor_files.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "ui/feature_installers.h"
#include "ui/find_replace.h"
#include "ui/key_mapping_dlg.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "ui/vesk_application.h"

using namespace vesk;

namespace {

// Tests the main window from construction to shut-down: its layout, settings, build keys, periodic
// save, search, key mapping and error reports. A form takes its settings and lexer library from
// the folder it is given, so tests write those files before they build the form. AddTab puts
// editors straight into the application's slots, and tests that use it empty those slots before
// the form goes. An installer registered during static initialisation runs for every form and is
// counted here. The file has its own main because the error reports come from the application
// class.
int g_installed = 0;
// The empty handler gives actAbout a receiver, and the test on unbuilt actions expects it to be
// enabled for that reason.
void TestInstaller(TVESKMainForm& form) {
  ++g_installed;
  QObject::connect(form.Action("actAbout"), &QAction::triggered, &form, [] {});
}
// Registration happens while this constant is initialised, before main runs, so the installer is
// in place for the first form.
const bool g_reg = RegisterFeatureInstaller(&TestInstaller, 500);

// Keeps the names in call order, so a test can tell which command a key chose and that there was
// just one.
class FakeBuild : public IBuildCommands {
 public:
  QStringList calls;
  void MakeAndOptimize() override { calls << "MakeAndOptimize"; }
  void MakeProject() override { calls << "MakeProject"; }
  void CompileFile() override { calls << "CompileFile"; }
  void MakeAndFastOptimize() override { calls << "MakeAndFastOptimize"; }
};

// Adds a tab to a slot and makes it the active one, without giving it a page in the window. The
// slot owns the tab; the returned pointer is taken before the move and is valid until the slot is
// emptied.
TEditorTab* AddTab(TVESKMainForm& form, int slot, const std::string& file, const std::string& text) {
  auto tab = std::make_unique<TEditorTab>();
  tab->Editor = form.EditorFactory().CreateEditor(slot);
  tab->Editor->SetText(text);
  tab->FileName = file;
  TEditorTab* t = tab.get();
  tProjRec& s = form.App().Slots[static_cast<size_t>(slot)];
  s.Tabs.push_back(std::move(tab));
  // The index of the tab just added: 0 for the first, 1 for the second.
  s.ActiveTab = static_cast<int>(s.Tabs.size()) - 1;
  return t;
}

// Throws from inside event handling. It has no Q_OBJECT, so Qt knows it by the class name QObject,
// which is the name the reports are expected to show.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::out_of_range("List index out of bounds (7)");
    return QObject::event(e);
  }
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutAndCaptions();
  void installersRunAndUnbuiltActionsAreDisabled();
  void geometryFromTheSettings_data();
  void geometryFromTheSettings();
  void maximisedStateIgnoresTheStoredRectangle();
  void buildKeyWatch();
  void periodicSave();
  void firstActivationBuildsTheConstantsMenu();
  void lexerLibraryLoadErrorIsReported();
  void confirmCloseAsksAboutTheLexerLibrary();
  void shutDownWritesTheSettingsInOrder();
  void exceptionsReachingTheLoopAreReported();
  void projectPagesSwitchTheView();
  void findAndReplaceOnTheCurrentEditor();
  void keyMappingEditorChangesTheBeautifierKey();
};

void MainWindowTest::layoutAndCaptions() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  QCOMPARE(form.windowTitle(), QString("VARDO VESK32"));
  QStringList menus;
  for (QAction* a : form.menuBar()->actions()) menus << a->text();
  QCOMPARE(menus, QStringList({"&File", "View", "&Edit", "&Search", "&Project", "System", "&IDE", "Tools", "&Info",
                               "Lexers"}));
  QStringList pages;
  for (int i = 0; i < form.ProjectTabs()->count(); ++i) pages << form.ProjectTabs()->tabText(i);
  QCOMPARE(pages, QStringList({"Project", "  ---", "  ---", "   ---"}));
  QTabWidget* sym = form.SymbolPages();
  QCOMPARE(sym->count(), 4);
  QCOMPARE(sym->tabText(0), QString("System"));
  QCOMPARE(sym->tabText(1), QString("Project"));
  QCOMPARE(sym->tabText(2), QString("Unit"));
  QCOMPARE(sym->tabText(3), QString("Local"));
  // The Local page exists from the start but stays hidden.
  QVERIFY(!sym->isTabVisible(3));
  for (int slot = 0; slot < 4; ++slot) {
    QVERIFY(form.SlotTabs(slot));
    QVERIFY(form.SymbolTree(slot, TSymbolPage::Unit));
  }
  // Slots run from 0 to 3; one past the end gives null instead of a tree.
  QVERIFY(!form.SymbolTree(4, TSymbolPage::Unit));
  QVERIFY(form.ErrorPanelHost());
  QVERIFY(form.StatusPanel(TStatusPanel::Errors));
  QCOMPARE(form.StatusPanel(TStatusPanel::Position)->objectName(), QString("pnlPosition"));
  // Captions and keys the program names.
  QCOMPARE(form.Action("actFind")->text(), QString("&Find..."));
  QCOMPARE(form.Action("actFind")->shortcut(), QKeySequence("Ctrl+F"));
  QCOMPARE(form.Action("actSearchAgain")->shortcut(), QKeySequence("F3"));
  QCOMPARE(form.Action("actReplace")->shortcut(), QKeySequence("Ctrl+R"));
  QCOMPARE(form.Action("actSearchInFiles")->shortcut(), QKeySequence("Ctrl+Shift+F"));
  // This key is part of the caption, after a tab character, and not a shortcut read from the
  // action. The key mapping test expects the caption to follow a changed key.
  QCOMPARE(form.Action("actBeautifier")->text(), QString("Beautifier\tCtrl+D"));
  QCOMPARE(form.Action("btnMake")->toolTip(), QString("Make Project\nCtrl+F9"));
  QCOMPARE(form.Action("btnMake")->statusTip(), QString("Make Project = Ctrl+F9"));
  // An action with no key gets the plain text, with no " = " part.
  QCOMPARE(form.Action("btnAsm")->statusTip(), QString("start Assembler"));
  QVERIFY(!form.Action("btnGo")->icon().isNull());
  QVERIFY(form.Menu("mnuReopen"));
  QVERIFY(form.Menu("mnuUserTools"));
  QVERIFY(form.Action("actToggleFolding")->isChecked());  // "Folding" default True
  // Every action has a name and is found by it.
  for (QAction* a : form.Actions()) QCOMPARE(form.Action(a->objectName()), a);
  QVERIFY(!form.Action("actNoSuchThing"));
}

void MainWindowTest::installersRunAndUnbuiltActionsAreDisabled() {
  test::TempDir dir;
  test::FakeHost host;
  // The counter runs on across all tests of the program, so the increase is what counts.
  int before = g_installed;
  TVESKMainForm form(&host, dir.Path());
  QCOMPARE(g_installed, before + 1);
  QVERIFY(form.Action("actAbout")->isEnabled());
  QVERIFY(form.Action("actEditorOptions")->isEnabled());  // the window's own
  QVERIFY(form.Action("actKeyMapping")->isEnabled());
  // The program update has no feature in this build.
  QVERIFY(form.Action("actUpdate")->property("vesk_unbuilt").toBool());
  QVERIFY(!form.Action("actShowFoundList")->property("vesk_unbuilt").toBool());
  // Checked in one direction: an unbuilt action must be disabled, but a disabled action need not
  // be unbuilt.
  for (QAction* a : form.Actions())
    if (a->property("vesk_unbuilt").toBool()) QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
}

// A stored panel width is kept if it fits: 900 stays 900 in a window of 1200, though that is more
// than half. It does not fit into 800, and the panel gets half the window, 400.
void MainWindowTest::geometryFromTheSettings_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("sysPage");
  QTest::addColumn<int>("leftWidth");
  QTest::newRow("wide window") << 1200 << 900 << 900;
  QTest::newRow("narrow window") << 800 << 900 << 400;
  QTest::newRow("default panel") << 1000 << 230 << 230;
}

void MainWindowTest::geometryFromTheSettings() {
  QFETCH(int, width);
  QFETCH(int, sysPage);
  QFETCH(int, leftWidth);
  test::TempDir dir;
  dir.Write("VESK32.ini", "[Diverse]\r\nAppLeft=10\r\nAppTop=20\r\nAppWidth=" + std::to_string(width) +
                              "\r\nAppHeight=600\r\nAppState=0\r\nSysPage=" + std::to_string(sysPage) +
                              "\r\nErrorBox=70\r\n[Editor]\r\nTabPosition=2\r\n");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.width(), width);
  QCOMPARE(form.height(), 600);
  QVERIFY(!form.isMaximized());
  // The splitter may take its final sizes some time after the window is shown, so this comparison
  // is repeated until it holds.
  QTRY_COMPARE(form.MainSplitter()->sizes().value(0), leftWidth);
  // TabPosition 2 puts the tabs on the right-hand side.
  QCOMPARE(form.ProjectTabs()->shape(), QTabBar::RoundedEast);
}

void MainWindowTest::maximisedStateIgnoresTheStoredRectangle() {
  test::TempDir dir;
  // AppState 2 means maximised and 1 minimised; 0 in the geometry test is the normal state.
  dir.Write("VESK32.ini", "[Diverse]\r\nAppLeft=10\r\nAppTop=20\r\nAppWidth=333\r\nAppHeight=222\r\nAppState=2\r\n");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.show();
  QVERIFY(form.windowState() & Qt::WindowMaximized);
  QCOMPARE(form.normalGeometry().size(), QSize(1024, 700));  // the stored rectangle is not applied

  // Minimised: the stored rectangle is the normal one.
  test::TempDir small;
  small.Write("VESK32.ini", "[Diverse]\r\nAppLeft=10\r\nAppTop=20\r\nAppWidth=333\r\nAppHeight=222\r\nAppState=1\r\n");
  TVESKMainForm minimised(&host, small.Path());
  minimised.show();
  QVERIFY(minimised.windowState() & Qt::WindowMinimized);
  // Read from normalGeometry, because size() of a minimised window need not be the size it returns
  // to.
  QCOMPARE(minimised.normalGeometry().size(), QSize(333, 222));

  test::TempDir fresh;  // no settings: the built-in size
  TVESKMainForm plain(&host, fresh.Path());
  plain.show();
  QCOMPARE(plain.size(), QSize(1024, 700));
  QVERIFY(!(plain.windowState() & Qt::WindowMaximized));
}

// The build starts when F9 is released, and the modifiers choose the command: none for the fast
// optimising build, Ctrl+Shift for the full one, Ctrl for the project and Shift for the current
// file.
void MainWindowTest::buildKeyWatch() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.show();
  TEditorTab* tab = AddTab(form, 0, dir / "a.pas", "begin\r\nend.\r\n");
  auto* memo = static_cast<TSyntMemo*>(tab->Editor.get());
  memo->show();  // the watch sees keys anywhere in the program
  FakeBuild build;
  form.SetBuildCommands(&build);

  QTest::keyPress(memo, Qt::Key_F9);
  QCOMPARE(build.calls, QStringList());  // key-down alone starts nothing
  QTest::keyRelease(memo, Qt::Key_F9);
  QCOMPARE(build.calls, QStringList({"MakeAndFastOptimize"}));

  // The modifiers are sent as key presses of their own first, as a keyboard would send them.
  QTest::keyPress(memo, Qt::Key_Control);
  QTest::keyPress(memo, Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyPress(memo, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(memo, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(build.calls.last(), QString("MakeAndOptimize"));

  QTest::keyPress(memo, Qt::Key_Control);
  // There is no F9 press here; the release alone is enough. Shift was not sent as released after
  // the case before, so the modifiers carried by the events must count.
  QTest::keyRelease(memo, Qt::Key_F9, Qt::ControlModifier);
  QCOMPARE(build.calls.last(), QString("MakeProject"));
  QTest::keyRelease(memo, Qt::Key_Control);

  QTest::keyPress(memo, Qt::Key_Shift);
  QTest::keyRelease(memo, Qt::Key_F9, Qt::ShiftModifier);
  QCOMPARE(build.calls.last(), QString("CompileFile"));
  QCOMPARE(memo->GetText(), std::string("begin\r\nend.\r\n"));  // no key reached the text

  // Also drops the form's pointer to the local fake.
  form.SetBuildCommands(nullptr);
  host.beeps = 0;
  QTest::keyRelease(memo, Qt::Key_F9);
  QCOMPARE(host.beeps, 1);  // nothing to run it: the refusal beep
  // Empties the slot by hand, since AddTab filled it without the window's own functions.
  form.App().Slots[0].Tabs.clear();
}

void MainWindowTest::periodicSave() {
  test::TempDir dir;
  test::FakeHost host;
  {
    // The inner block ends this form before the settings are rewritten for the next one.
    dir.Write("VESK32.ini", "[Editor]\r\nAutoSave=False\r\n");
    TVESKMainForm off(&host, dir.Path());
    QVERIFY(!off.AutoSaveTimer()->isActive());  // off from the start
  }
  dir.Write("VESK32.ini", "[Editor]\r\nAutoSave=True\r\nSaveMinutes=2\r\n");
  TVESKMainForm form(&host, dir.Path());
  QVERIFY(form.AutoSaveTimer()->isActive());
  // Two minutes in milliseconds: 2 * 60 * 1000.
  QCOMPARE(form.AutoSaveTimer()->interval(), 120000);

  // A tick saves the modified named files of every slot, the current one
  // last, with "autosave" in the status panel meanwhile.
  std::vector<std::string> written;
  QStringList status;
  // Records each file and the status text at the moment of writing, then still writes it, so the
  // files on disk can be checked as well.
  form.App().EditorFiles().SetFileWriter([&](const std::string& path, const std::string& data) {
    written.push_back(ExtractFileName(path) + "=" + data);
    status << form.StatusPanel(TStatusPanel::Text)->text();
    // At an interval of 1 ms further ticks would follow; the third file is the last one expected,
    // so the timer stops here.
    if (written.size() == 3) form.AutoSaveTimer()->stop();
    return WriteFileAtomic(path, data);
  });
  TEditorTab* a = AddTab(form, 1, dir / "a.pas", "old");
  // The caret is at the start of the new text, so "old" becomes "new old", and the insertion marks
  // the editor as modified.
  static_cast<TSyntMemo*>(a->Editor.get())->InsertAtCaret("new ");
  // This name has no folder; the tab is modified too, so its name is what keeps it from being
  // saved.
  TEditorTab* n = AddTab(form, 1, "NONAME1", "x");
  n->Editor->InsertAtCaret("y");
  TEditorTab* c = AddTab(form, 2, dir / "c.pas", "c");
  c->Editor->InsertAtCaret("current ");
  TEditorTab* d = AddTab(form, 3, dir / "d.pas", "d");
  d->Editor->InsertAtCaret("other ");
  form.App().CurSlot = 2;
  form.AutoSaveTimer()->start(1);  // a tick of the timer
  QTRY_COMPARE(written.size(), size_t(3));
  // Slot 2 is current, so the order is slot 1, slot 3, slot 2. NONAME1 in slot 1 is passed over.
  QCOMPARE(written, (std::vector<std::string>{"a.pas=new old", "d.pas=other d", "c.pas=current c"}));
  QCOMPARE(status, QStringList({"autosave", "autosave", "autosave"}));
  QCOMPARE(dir.Read("a.pas"), std::string("new old"));
  QVERIFY(!a->Editor->Modified());
  QVERIFY(n->Editor->Modified());  // never named: left for the user
  // The text is taken away again once the saves are done.
  QCOMPARE(form.StatusPanel(TStatusPanel::Text)->text(), QString());
  // The saves gave the tabs their pages: closed as the program closes them.
  for (int slot : {1, 2, 3}) form.App().EditorFiles().CloseAllTabs(slot);
}

void MainWindowTest::firstActivationBuildsTheConstantsMenu() {
  test::TempDir dir;
  // The two extensions differ in case, and both files must appear. The text file and the file
  // outside the folder must not.
  dir.Write("const/constAVR.const", "A=1\r\n");
  dir.Write("const/XMega.CONST", "B=2\r\n");
  dir.Write("const/notes.txt", "");
  dir.Write("constOld.const", "");  // beside the folder
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  std::vector<std::string> shown;
  form.SetConstantListHandler([&](const std::string& title, const std::string&) { shown.push_back(title); });
  int steps = 0;
  // Counts the runs of the activation, which shows that the second call below does nothing.
  form.AddFirstActivationStep([&] { ++steps; });
  form.RunFirstActivation();
  form.RunFirstActivation();  // once only
  QCOMPARE(steps, 1);
  QMenu* menu = form.Menu("mnuSysConstants");
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  QCOMPARE(captions, QStringList({"constAVR", "XMega"}));
  // The caption drops the extension, but the title of the list has the file name as it is on disk.
  menu->actions().at(1)->trigger();
  QCOMPARE(shown, std::vector<std::string>{"Constant List [XMega.CONST]"});
}

void MainWindowTest::lexerLibraryLoadErrorIsReported() {
  test::TempDir dir;
  dir.Write("VESK.LXL", "garbage\r\n");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.show();
  // Exactly one message: the bad library is reported once, not again when the window is shown.
  QCOMPARE(host.messages.size(), size_t(1));
  QCOMPARE(host.messages[0].kind, TMsgKind::Error);
  // rfind with position 0 finds the text at the very start or not at all, so this is a test for
  // the prefix.
  QVERIFY(host.messages[0].text.rfind("Es ist folgender Fehler aufgetreten:\n\r", 0) == 0);
  QVERIFY(host.messages[0].text.find("vesk::TLexerLibraryError") != std::string::npos);
  // After the failed load the form still assigns .pas files to Pascal.
  QCOMPARE(form.Lexers().AnalyzerFor("a.pas"), std::string("Pascal"));  // the program goes on
}

void MainWindowTest::confirmCloseAsksAboutTheLexerLibrary() {
  struct Case {
    TMsgButton answer;
    // Cancel keeps the window open, No closes it and writes nothing, Yes closes it and writes the
    // library.
    bool closes, written;
  } cases[] = {{mbCancel, false, false}, {mbNo, true, false}, {mbYes, true, true}};
  for (const Case& c : cases) {
    test::TempDir dir;
    test::FakeHost host;
    TVESKMainForm form(&host, dir.Path());
    form.show();
    QVERIFY(form.close());  // unmodified: nothing is asked
    QVERIFY(host.messages.empty());
    TVESKMainForm again(&host, dir.Path());
    again.show();
    // Assigning an extension changes the library, which is what makes closing ask.
    again.Lexers().AssignExtension(".txt", "Pascal");
    // Must be queued before close(), which asks while it runs.
    host.answers.push_back(c.answer);
    QCOMPARE(again.close(), c.closes);
    QCOMPARE(host.LastText(), std::string("Save changes to VESK.lxl?"));
    QCOMPARE(host.messages.back().buttons, TMsgButtons(mbYes | mbNo | mbCancel));
    QCOMPARE(FileExists(dir / "VESK.LXL"), c.written);
    if (!c.closes) QVERIFY(again.isVisible());
  }
}

// The steps are registered as 7, then 1, and must run as 1, then 7: the number decides, not the
// order of registration. Each step looks whether VESK32.ini exists, which shows that the settings
// are written between the two.
void MainWindowTest::shutDownWritesTheSettingsInOrder() {
  test::TempDir dir;
  test::FakeHost host;
  std::vector<std::string> steps;
  {
    TVESKMainForm form(&host, dir.Path());
    form.show();
    form.AddShutdownStep(7, [&] {
      steps.push_back(FileExists(dir / "VESK32.ini") ? "slots after settings" : "slots before settings");
    });
    form.AddShutdownStep(1, [&] {
      steps.push_back(FileExists(dir / "VESK32.ini") ? "history after settings" : "history first");
    });
    // Changed in memory alone, so "TabSize=3" in the file proves that closing wrote the current
    // settings.
    form.App().Settings.Editor.TabSize = 3;
    QVERIFY(form.close());
  }
  // Compared after the form is gone, so a step run a second time by its destruction would show up
  // as well.
  QCOMPARE(steps, (std::vector<std::string>{"history first", "slots after settings"}));
  std::string ini = dir.Read("VESK32.ini");
  for (const char* key : {"AppLeft=", "AppState=", "MsgBeep=True", "TabSize=3", "Fontsize=10", "Folding=True",
                          "SysPage=", "ErrorBox=50", "SearchWrap=False"})
    QVERIFY2(ini.find(key) != std::string::npos, key);
  // The order of the entries counts too: Folding comes after TabSize.
  QVERIFY(ini.find("Folding=") > ini.find("TabSize="));
}

void MainWindowTest::exceptionsReachingTheLoopAreReported() {
  // This holds because main builds a TVeskApplication; under a plain QApplication the cast gives
  // null.
  auto* app = qobject_cast<TVeskApplication*>(qApp);
  QVERIFY(app);
  std::vector<std::string> reports;
  app->SetReporter([&](const std::string& t) { reports.push_back(t); });
  ThrowingObject named;
  named.setObjectName("btnMake");
  QEvent e(QEvent::User);
  // sendEvent passes through the application object, so an exception from the receiver reaches it
  // there. The test goes on because it is caught and reported.
  QCoreApplication::sendEvent(&named, &e);
  ThrowingObject anonymous;
  QCoreApplication::sendEvent(&anonymous, &e);
  QCOMPARE(reports.size(), size_t(2));
  QCOMPARE(reports[0],
           std::string("Es ist folgender Fehler aufgetreten:\n\rList index out of bounds (7)\r\n\r\n"
                       "Fehlertyp:\n\rstd::out_of_range\n\r\n\rSender:\r\nbtnMake [QObject]"));
  // With no object name the sender is the class name alone. "\r\nQObject" has 9 characters, and
  // the size check keeps substr from starting before the text.
  QVERIFY(reports[1].size() > 8 && reports[1].substr(reports[1].size() - 9) == "\r\nQObject");
  // The reporter refers to the local vector above, so it must be removed before that goes out of
  // scope.
  app->SetReporter(nullptr);
}

void MainWindowTest::projectPagesSwitchTheView() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  std::vector<int> asked;
  // The form asks the handler for the switch, and the handler sets CurSlot itself.
  form.SetSlotSwitchHandler([&](int page) {
    asked.push_back(page);
    form.App().CurSlot = page;
  });
  QSignalSpy spy(&form, &TVESKMainForm::projectPageChanged);
  form.ProjectTabs()->setCurrentIndex(3);
  QCOMPARE(asked, std::vector<int>{3});
  QCOMPARE(form.SlotStack()->currentIndex(), 3);
  // The tree's parent is the stack that holds one tree for each slot; it is read through its
  // property, so no cast is needed.
  QCOMPARE(form.SymbolTree(3, TSymbolPage::Unit)->parentWidget()->property("currentIndex").toInt(), 3);
  // How often the signal comes is left open; the first one must carry the new page.
  QVERIFY(spy.count() >= 1);
  QCOMPARE(spy.first().at(0).toInt(), 3);
}

void MainWindowTest::findAndReplaceOnTheCurrentEditor() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.App().CurSlot = 0;
  TEditorTab* tab = AddTab(form, 0, dir / "f.pas", "ab ab\r\nxab\r\nab");
  auto* memo = static_cast<TSyntMemo*>(tab->Editor.get());
  TFindReplace& f = form.Finder();

  TFindOptions o;
  o.text = "ab";
  o.replaceWith = "abab";  // contains the searched text: each match once
  f.SetOptions(o);
  memo->SetCaret(1, 1);  // from the middle, round the end, back to the start
  // Two matches in the first row and one in each of the others make 4. Searching the inserted
  // "abab" again would give more or never end.
  QCOMPARE(f.ReplaceAll(*memo, false), 4);
  QCOMPARE(memo->GetText(), std::string("abab abab\r\nxabab\r\nabab"));

  memo->SetText("one one one");
  o.text = "one";
  o.replaceWith = "1";
  f.SetOptions(o);
  // One answer for each match in turn: the first and third "one" are replaced and the second
  // stays, which gives a count of 2.
  host.answers = {mbYes, mbNo, mbYes};
  QCOMPARE(f.ReplaceAll(*memo, true), 2);
  QCOMPARE(memo->GetText(), std::string("1 one 1"));
  QCOMPARE(host.LastText(), std::string("Replace this occurence of 'one'?"));
  // Cancel at the first question ends the run, so the remaining "one" stays in the text.
  host.answers = {mbCancel};
  QCOMPARE(f.ReplaceAll(*memo, true), 0);

  o.text = "zz";
  f.SetOptions(o);
  f.FindNext();
  QCOMPARE(host.LastText(), std::string("Search string 'zz' not found."));
  o.text = "1";
  f.SetOptions(o);
  // "1 one 1" has 7 characters, so the caret is behind the last match and the search has to start
  // over at the top.
  memo->SetCaret(7, 0);
  f.FindNext();  // round the end to the first one
  QCOMPARE(memo->SelStart(), 0);
  QCOMPARE(memo->SelLength(), 1);
  memo->SetReadOnly(true);
  // A read-only text gives a count of 0 and stays as it is.
  QCOMPARE(f.ReplaceAll(*memo, false), 0);
  QCOMPARE(memo->GetText(), std::string("1 one 1"));
  form.App().Slots[0].Tabs.clear();
}

void MainWindowTest::keyMappingEditorChangesTheBeautifierKey() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  const TKeyCommand* b = form.Keys().Find(kBeautifierCommand);
  QVERIFY(b);
  QCOMPARE(b->category, std::string("Tools"));
  QCOMPARE(b->name, std::string("Beautifier"));
  QCOMPARE(ShortCutToText(b->shortCut), std::string("Ctrl+D"));
  QVERIFY(form.Keys().Commands().size() > 50);  // the editor's own commands are listed too
  // Triggering the action blocks until the modal dialog closes. This call is queued first and so
  // runs inside the dialog's own event loop, where the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<TKeyMappingDlg*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    auto* table = dlg->findChild<QTableWidget*>("KeyTable");
    // The row is found by its command name, since the table also lists the editor's commands.
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 1)->text() == "Beautifier") table->selectRow(r);
    dlg->SetSelectedShortCut({'B', ssCtrl | ssAlt});
    dlg->accept();
  });
  form.Action("actKeyMapping")->trigger();
  // Looked up again instead of read through the earlier pointer, which may not outlast the change.
  QCOMPARE(ShortCutToText(form.Keys().Find(kBeautifierCommand)->shortCut), std::string("Ctrl+Alt+B"));
  QCOMPARE(form.Action("actBeautifier")->text(), QString("Beautifier\tCtrl+Alt+B"));
  QVERIFY(form.Lexers().Modified());  // kept in the library: closing asks about it
  TEditorTab* tab = AddTab(form, 0, dir / "k.pas", "x\r\n");
  QSignalSpy spy(&form, &TVESKMainForm::keyCommand);
  // The key goes to the editor, but the window must answer it with one keyCommand signal.
  QTest::keyClick(static_cast<TSyntMemo*>(tab->Editor.get()), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(spy.count(), 1);
  form.Lexers().SetModified(false);
  form.App().Slots[0].Tabs.clear();
}

// QTEST_MAIN would create a plain QApplication, and the test of exceptions in the event loop needs
// this class.
int main(int argc, char** argv) {
  TVeskApplication app(argc, argv);
  MainWindowTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "main_window_test.moc"
