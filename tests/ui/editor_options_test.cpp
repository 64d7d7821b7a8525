// The editor options window: what it shows, what OK writes into the
// settings, and what the main window applies afterwards.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include "app/editor_options.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/editor_options_dlg.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"

using namespace vesk;

// The first two tests work on the window alone, through OptionValuesFrom and StoreOptionValues.
// The other two open it from the main window's action, where it is modal and has to be answered
// from within its own event loop.
class EditorOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheValuesWithTheirCaptions();
  void checkBoxesWriteTheirBits();
  void okInTheMainWindowAppliesTheOptions();
  void cancelChangesNothing();
};

void EditorOptionsTest::showsTheValuesWithTheirCaptions() {
  TMainSettings s;
  s.Editor.FontSize = 30;  // outside 8 to 18: shown as 10
  s.Editor.SaveMinutes = 7;
  s.Editor.NumberingStyle = 3;
  TEditorOptionsDlg dlg(OptionValuesFrom(s), nullptr);
  // Of the 32 bits, 31 have a box; bit 15 is the one without, as the next line checks. The pattern
  // leaves out boxes with other names, such as chkAutoSave.
  QCOMPARE(dlg.findChildren<QCheckBox*>(QRegularExpression("^chkOpt\\d+$")).size(), 31);
  QVERIFY(!dlg.findChild<QCheckBox*>("chkOpt15"));
  QCOMPARE(dlg.findChild<QCheckBox*>("chkOpt8")->text(), QString("Auto indent mode"));
  QVERIFY(dlg.findChild<QCheckBox*>("chkOpt8")->isChecked());
  QVERIFY(!dlg.findChild<QCheckBox*>("chkOpt1")->isChecked());
  QCOMPARE(dlg.findChild<QSpinBox*>("spnSaveMinutes")->value(), 7);
  QCOMPARE(dlg.findChild<QSpinBox*>("spnSaveMinutes")->minimum(), 1);
  QCOMPARE(dlg.findChild<QSpinBox*>("spnSaveMinutes")->maximum(), 1000);
  QCOMPARE(dlg.findChild<QSpinBox*>("spnRightEdge")->maximum(), 1024);
  QCOMPARE(dlg.findChild<QSpinBox*>("spnTabSize")->maximum(), 12);
  // Style 3 selects this entry. The text must match the window's caption letter for letter.
  QCOMPARE(dlg.findChild<QComboBox*>("cmbNumbering")->currentText(), QString("Only curent line"));
  // The replacement for 30 is also what the window hands back, so OK would store 10.
  QCOMPARE(dlg.Values().fontSize, 10);
  QVERIFY(dlg.findChild<QRadioButton*>("rbTabTop")->isChecked());
  QVERIFY(!dlg.findChild<QPushButton*>("btnFormatterSetup")->isEnabled());
  // These are looked up by caption, whatever the box is called. text() keeps the mnemonic mark,
  // hence the "&" in two of them.
  for (const char* caption : {"Line numeration", "create Backup file", "save before Tool execute",
                              "Confirm save before Project close", "&Auto Save:", "Code folding", "show Hints",
                              "message beeps", "show System Hints", "Autocomplete Records",
                              "Protect additional Projects", "Always protect Demos"}) {
    bool found = false;
    for (QCheckBox* c : dlg.findChildren<QCheckBox*>()) found |= c->text() == caption;
    QVERIFY2(found, caption);
  }
}

void EditorOptionsTest::checkBoxesWriteTheirBits() {
  TMainSettings s;
  TEditorOptionsDlg dlg(OptionValuesFrom(s), nullptr);
  dlg.findChild<QCheckBox*>("chkOpt8")->setChecked(false);   // "Auto indent mode" off
  dlg.findChild<QCheckBox*>("chkOpt27")->setChecked(true);   // "Word break on right margin"
  dlg.findChild<QCheckBox*>("chkAutoSave")->setChecked(false);
  dlg.findChild<QSpinBox*>("spnTabSize")->setValue(4);
  dlg.findChild<QRadioButton*>("rbTabBottom")->setChecked(true);
  StoreOptionValues(dlg.Values(), s);
  // Starts from the default options, clears bit 8 and sets bit 27. Comparing the whole value also
  // shows that no other box disturbed its bit.
  QCOMPARE(s.Editor.EditorOpt, (5646277u & ~(1u << 8)) | (1u << 27));
  QVERIFY(!s.Editor.AutoSave);
  QCOMPARE(s.Editor.TabSize, 4);
  QCOMPARE(s.Editor.TabPosition, 1);
}

// Answers the modal options window when it shows.
static void WhenOptionsShow(std::function<void(TEditorOptionsDlg&)> act) {
  // Must be called before the action is triggered, because trigger() does not return until the
  // modal window closes. The zero timer fires inside that window's event loop; `act` is captured
  // by copy since this function has returned by then.
  QTimer::singleShot(0, [act] {
    auto* dlg = qobject_cast<TEditorOptionsDlg*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    act(*dlg);
  });
}

void EditorOptionsTest::okInTheMainWindowAppliesTheOptions() {
  test::TempDir dir;
  test::FakeHost host;
  // Declared after the folder and the host, so it is destroyed before both; it holds on to neither
  // once they are gone.
  TVESKMainForm form(&host, dir.Path());
  form.show();
  // An editor of the current slot gets the new look.
  auto tab = std::make_unique<TEditorTab>();
  // Made by the form's own factory, so that the editor is the TSyntMemo the cast further down
  // expects.
  tab->Editor = form.EditorFactory().CreateEditor(0);
  tab->FileName = dir / "main.pas";
  // The tab object stays where it is when its unique_ptr moves into the slot, so this pointer is
  // good until the tabs are cleared.
  TEditorTab* t = tab.get();
  form.App().Slots[0].Tabs.push_back(std::move(tab));
  form.App().Slots[0].ActiveTab = 0;
  // Automatic saving is on at first; without this check, the stopped timer below would prove
  // nothing.
  QVERIFY(form.AutoSaveTimer()->isActive());

  WhenOptionsShow([](TEditorOptionsDlg& dlg) {
    dlg.findChild<QCheckBox*>("chkOpt8")->setChecked(false);
    dlg.findChild<QCheckBox*>("chkAutoSave")->setChecked(false);
    dlg.findChild<QSpinBox*>("spnRightEdge")->setValue(100);
    dlg.findChild<QRadioButton*>("rbTabBottom")->setChecked(true);
    dlg.findChild<QPushButton*>("btnOK")->click();
  });
  // Has to be connected before the trigger, as the signal comes while the action runs.
  QSignalSpy applied(&form, &TVESKMainForm::editorOptionsApplied);
  form.Action("actEditorOptions")->trigger();
  QCOMPARE(applied.count(), 1);
  const TEditorSettings& e = form.App().Settings.Editor;
  QVERIFY(!(e.EditorOpt & (1u << 8)));
  QVERIFY(!form.AutoSaveTimer()->isActive());  // the periodic save restarts at once: off
  QCOMPARE(form.ProjectTabs()->shape(), QTabBar::RoundedSouth);
  // The tab already in the slot must get the new look, not just editors created later.
  QCOMPARE(t->Editor->Look().rightEdge, 100);
  QVERIFY(!(t->Editor->Options() & (1u << 8)));
  QVERIFY(!static_cast<TSyntMemo*>(t->Editor.get())->autoIndent());

  // The second round turns saving on again: 3 minutes give an interval of 180000 ms.
  WhenOptionsShow([](TEditorOptionsDlg& dlg) {
    dlg.findChild<QCheckBox*>("chkAutoSave")->setChecked(true);
    dlg.findChild<QSpinBox*>("spnSaveMinutes")->setValue(3);
    dlg.findChild<QPushButton*>("btnOK")->click();
  });
  form.Action("actEditorOptions")->trigger();
  QVERIFY(form.AutoSaveTimer()->isActive());
  QCOMPARE(form.AutoSaveTimer()->interval(), 3 * 60000);
  // Releases the tab and its editor while the form still exists; `t` dangles from here on.
  form.App().Slots[0].Tabs.clear();
}

void EditorOptionsTest::cancelChangesNothing() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  // A copy taken before the window opens; the final comparison covers the settings as a whole, not
  // just the box that was changed.
  TMainSettings before = form.App().Settings;
  WhenOptionsShow([](TEditorOptionsDlg& dlg) {
    dlg.findChild<QCheckBox*>("chkOpt8")->setChecked(false);
    dlg.findChild<QPushButton*>("btnCancel")->click();
  });
  form.Action("actEditorOptions")->trigger();
  QVERIFY(form.App().Settings == before);
}

QTEST_MAIN(EditorOptionsTest)
#include "editor_options_test.moc"
