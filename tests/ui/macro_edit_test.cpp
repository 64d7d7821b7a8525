// The keyboard macro editor window and macros played in the editors of the
// main window (offscreen).
#include <QtTest>

#include <QKeySequenceEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "app/build_keys.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "find_child.h"
#include "ui/macro_edit_dlg.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"

using namespace vesk;

namespace {

// Checks how Qt key combinations become macro keys, how the editor window shows, stores and saves
// macros, and how editors play them. Apart from the key conversion, the tests write a program
// folder with these macros and build a form on it. Tests that need the macros call ReloadMacros
// after the files are written and before the window or an editor uses them. The window works on
// the form's own macro service, so a saved row can be looked up there without a reload. In the
// texts the byte FF stands for a line break.
const char* const kMacros =
    "[Macro1]\r\nHotKey=Ctrl+Shift+B\r\nMac=begin\xFF" "end;\r\n"
    "[Macro2]\r\nHotKey=F9\r\nMac=\xFE nine\r\n"
    "[Macro3]\r\nHotKey=Shift+A\r\nMac=never\r\n";

// One counter serves all four commands, because the test asks just whether F9 started a build at
// all.
class FakeBuild : public IBuildCommands {
 public:
  int calls = 0;
  void MakeAndOptimize() override { ++calls; }
  void MakeProject() override { ++calls; }
  void CompileFile() override { ++calls; }
  void MakeAndFastOptimize() override { ++calls; }
};

// The macro file has the name of the language file with another extension: PASCAL.PAS leads to
// PASCAL.macro. With language false the macro file is still written, so the missing setting is the
// sole difference.
void WriteProgramFolder(const test::TempDir& dir, bool language = true) {
  dir.Write("Brask.Ctrl", language ? "[Diverse]\r\nLanguage=PASCAL.PAS\r\n" : "[Diverse]\r\n");
  dir.Write("PASCAL.macro", kMacros);
}

}  // namespace

class MacroEditTest : public QObject {
  Q_OBJECT

 private slots:
  void keyCombinationsConvert_data();
  void keyCombinationsConvert();
  void windowShowsTheTableAndStoresRows();
  void rowChangeAsksAboutAnEditedItem();
  void textFieldTakesEightyCharacters();
  void menuEntryNeedsALanguage();
  void editorsPlayMacrosBeforeShortcutsAndF9();
  void readOnlyEditorBeeps();
  void shiftedDigitsAndEightBitTextPlay();
};

void MacroEditTest::keyCombinationsConvert_data() {
  QTest::addColumn<int>("qtKey");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::newRow("ctrl shift F5") << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                 << "Ctrl+Shift+F5";
  QTest::newRow("alt letter") << int(Qt::Key_K) << int(Qt::AltModifier) << "Alt+K";
  QTest::newRow("F24") << int(Qt::Key_F24) << 0 << "F24";
  QTest::newRow("page down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << "Ctrl+PgDn";
  QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "Ctrl+BkSp";
  // The keypad flag has to disappear: the keypad's Enter gives the same text as any Ctrl+Enter.
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                << "Ctrl+Enter";
  QTest::newRow("printable") << int(Qt::Key_NumberSign) << int(Qt::ControlModifier) << "Ctrl+#";
  // A modifier on its own is not a finished combination and gives an empty key, as does a key that
  // macros do not know.
  QTest::newRow("modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "";
  QTest::newRow("no macro key") << int(Qt::Key_Print) << 0 << "";
}

void MacroEditTest::keyCombinationsConvert() {
  QFETCH(int, qtKey);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  QKeyCombination combination{Qt::KeyboardModifiers(modifiers), Qt::Key(qtKey)};
  TMacroKey key = MacroKeyFromQt(combination);
  QCOMPARE(QString::fromStdString(MacroKeyText(key)), text);
  // The round trip compares macro keys, not Qt combinations, since the keypad flag dropped on the
  // way in need not come back. Empty keys are left out, having no combination to return to.
  if (!key.Empty()) QCOMPARE(MacroKeyFromQt(QtFromMacroKey(key)), key);
}

void MacroEditTest::windowShowsTheTableAndStoresRows() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TMacroService* service = MacroServiceOf(form);
  QVERIFY(service);
  service->ReloadMacros();
  TMacroEdit dlg(*service, host, &form);
  QCOMPARE(dlg.windowTitle(), QString("VESK32 Macro Editor [PASCAL]"));
  QTableWidget* grid = dlg.Grid();
  // The table has its 19 rows even though the file fills just the first three.
  QCOMPARE(grid->rowCount(), 19);
  QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("keys"));
  QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("macro"));
  QCOMPARE(grid->columnWidth(0), 158);
  QCOMPARE(grid->columnWidth(1), 280);
  QCOMPARE(grid->columnWidth(2), 64);
  QCOMPARE(grid->item(1, 0)->text(), QString("F9"));
  QCOMPARE(grid->currentRow(), 0);
  // The window opens on the first row with both fields filled from it; the FF byte of the file
  // shows as a newline.
  QCOMPARE(dlg.TextField()->toPlainText(), QString("begin\nend;"));
  QCOMPARE(dlg.KeyField()->keySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));

  // Row 5: a shortcut and a two-line text, stored and saved.
  grid->setCurrentCell(4, 0);
  QCOMPARE(dlg.TextField()->toPlainText(), QString());
  dlg.KeyField()->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown));
  dlg.TextField()->setPlainText("x :=\n y");
  // Storing moves the fields into the table row; the file changes with the second button.
  Find<QPushButton>(dlg, "btnStoreItem")->click();
  QCOMPARE(grid->item(4, 0)->text(), QString("Ctrl+Alt+PgDn"));
  Find<QPushButton>(dlg, "btnSaveAll")->click();
  QVERIFY(host.messages.empty());
  std::string file = dir.Read("PASCAL.macro");
  // Index 3 was left empty, yet the row at index 4 is saved as Macro4: empty rows are skipped and
  // the numbers run on without a gap.
  QVERIFY(file.find("[Macro4]\r\nHotKey=Ctrl+Alt+PgDn\r\nMac=x :=\xFF y\r\n") != std::string::npos);
  // Saved rows play at once.
  QCOMPARE(service->Lookup(ParseMacroKey("Ctrl+Alt+PgDn")), std::optional<std::string>("x :=\r\n y"));
}

void MacroEditTest::rowChangeAsksAboutAnEditedItem() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TMacroService* service = MacroServiceOf(form);
  service->ReloadMacros();
  TMacroEdit dlg(*service, host, &form);
  dlg.TextField()->setPlainText("edited");
  // The answer must be queued first, because the question comes up inside setCurrentCell.
  host.answers = {mbYes};
  dlg.Grid()->setCurrentCell(2, 0);
  QCOMPARE(host.LastText(), std::string("Item changed! Save it?"));
  // Yes stores the edit in the row being left, index 0, before the fields take over the row at
  // index 2.
  QCOMPARE(dlg.Grid()->item(0, 1)->text(), QString("edited"));
  QCOMPARE(dlg.TextField()->toPlainText(), QString("never"));
  // Closing with the stored row asks about the table; No keeps the file.
  host.answers = {mbNo};
  // The stored edit has changed the table but not the file, hence a second question with its own
  // answer.
  dlg.reject();
  QCOMPARE(host.LastText(), std::string("HotKeys changed! Save it?"));
  QCOMPARE(dir.Read("PASCAL.macro"), std::string(kMacros));
}

void MacroEditTest::textFieldTakesEightyCharacters() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TMacroEdit dlg(*MacroServiceOf(form), host, &form);
  dlg.show();
  QPlainTextEdit* text = dlg.TextField();
  text->setFocus();
  // The limit counts what is already in the field, so the count has to start from an empty one.
  text->clear();
  QTest::keyClicks(text, QString(78, 'x'));
  QTest::keyClick(text, Qt::Key_Return);  // counts two: 80
  // The field is full at 80, so this letter must be dropped.
  QTest::keyClick(text, Qt::Key_Y);
  QCOMPARE(text->toPlainText(), QString(78, 'x') + "\n");
}

void MacroEditTest::menuEntryNeedsALanguage() {
  for (bool language : {true, false}) {
    test::TempDir dir;
    WriteProgramFolder(dir, language);
    test::FakeHost host;
    TVESKMainForm form(&host, dir.Path());
    // The entry's state is checked after the first activation, not straight after construction.
    form.RunFirstActivation();
    QCOMPARE(form.Action("actEditMacros")->isEnabled(), language);
  }
}

void MacroEditTest::editorsPlayMacrosBeforeShortcutsAndF9() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  FakeBuild build;
  // With a build command set, F9 has two possible takers, and the test can tell which one got the
  // key.
  form.SetBuildCommands(&build);
  MacroServiceOf(form)->ReloadMacros();
  // A window shortcut on the macro's key, and one on a key with no macro.
  auto* taken = new QAction(&form);
  taken->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
  form.addAction(taken);
  auto* free = new QAction(&form);
  free->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
  form.addAction(free);
  QSignalSpy takenSpy(taken, &QAction::triggered);
  QSignalSpy freeSpy(free, &QAction::triggered);

  // The unique_ptr owns the editor although it is also put on a tab page. Being declared after the
  // form, it deletes the editor while the form still exists.
  auto memo = std::unique_ptr<IEditor>(form.EditorFactory().CreateEditor(0));
  auto* m = static_cast<TSyntMemo*>(memo.get());
  form.SlotTabs(0)->addTab(m, "a.pas");
  m->SetText("x\r\n");
  form.show();
  QApplication::setActiveWindow(&form);
  m->setFocus();
  // Key handling depends on the focus, which may arrive late, so the test waits for it.
  QTRY_VERIFY(m->hasFocus());

  // Column 1 is behind the "x", so the macro text lands between it and the line break.
  m->SetCaret(1, 0);
  QTest::keyClick(m, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(m->GetText(), std::string("xbegin\r\nend;\r\n"));
  QCOMPARE(takenSpy.count(), 0);
  // The first macro left the caret behind "end;", where this one goes on.
  QTest::keyClick(m, Qt::Key_F9);
  QCOMPARE(m->GetText(), std::string("xbegin\r\nend; nine\r\n"));
  QCOMPARE(build.calls, 0);
  // One undo step per macro.
  m->undo();
  QCOMPARE(m->GetText(), std::string("xbegin\r\nend;\r\n"));
  // Character keys are typed, never played; other shortcuts still work.
  QTest::keyClick(m, Qt::Key_A, Qt::ShiftModifier);
  QVERIFY(m->GetText().find("never") == std::string::npos);
  QTest::keyClick(m, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(freeSpy.count(), 1);
  // Takes the page out before the unique_ptr deletes the editor.
  form.SlotTabs(0)->removeTab(0);
}

void MacroEditTest::readOnlyEditorBeeps() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  form.App().Settings.Diverse.MsgBeep = true;
  MacroServiceOf(form)->ReloadMacros();
  auto memo = std::unique_ptr<IEditor>(form.EditorFactory().CreateEditor(0));
  auto* m = static_cast<TSyntMemo*>(memo.get());
  form.SlotTabs(0)->addTab(m, "a.pas");
  m->SetText("keep");
  m->SetReadOnly(true);
  form.show();
  QApplication::setActiveWindow(&form);
  m->setFocus();
  QTRY_VERIFY(m->hasFocus());
  // Counted after showing and focusing, so the difference belongs to the key press alone.
  int beeps = host.beeps;
  QTest::keyClick(m, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(m->GetText(), std::string("keep"));
  QCOMPARE(host.beeps, beeps + 1);
  form.SlotTabs(0)->removeTab(0);
}

// Ctrl+Shift+1 arrives as the symbol the layout puts over the 1 ("!" on a
// US keyboard); the macro plays all the same. Its 8-bit text goes into a
// UTF-8 file as characters and into an 8-bit file as bytes.
void MacroEditTest::shiftedDigitsAndEightBitTextPlay() {
  test::TempDir dir;
  WriteProgramFolder(dir);
  // Replaces the file written a line earlier, keeping the three macros and adding a fourth; it
  // must be in place before ReloadMacros.
  dir.Write("PASCAL.macro", std::string(kMacros) + "[Macro4]\r\nHotKey=Ctrl+Shift+1\r\nMac=Gr\xFC\xDF" "e\r\n");
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  MacroServiceOf(form)->ReloadMacros();
  const struct {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"UTF-8 file", "x", "Gr\xC3\xBC\xC3\x9F" "ex"},
      {"8-bit file", "\xE4", "Gr\xFC\xDF" "e\xE4"},
  };
  // A lone E4 byte is not valid UTF-8, so that text stands for an 8-bit file, while plain "x" is
  // treated as UTF-8. The macro byte FC thus goes in as C3 BC in the first case and unchanged in
  // the second. Each case gets a new editor, so nothing carries over from the text before.
  for (const auto& c : cases) {
    auto memo = std::unique_ptr<IEditor>(form.EditorFactory().CreateEditor(0));
    auto* m = static_cast<TSyntMemo*>(memo.get());
    form.SlotTabs(0)->addTab(m, "a.pas");
    m->SetText(c.before);
    form.show();
    QApplication::setActiveWindow(&form);
    m->setFocus();
    QTRY_VERIFY(m->hasFocus());
    m->SetCaret(0, 0);
    QTest::keyClick(m, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(m->GetText() == c.after, c.name);
    form.SlotTabs(0)->removeTab(0);
  }
}

QTEST_MAIN(MacroEditTest)
#include "macro_edit_test.moc"
