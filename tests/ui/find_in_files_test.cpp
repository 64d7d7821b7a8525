// Find, replace and find in files in the windows: Ctrl+R's options, the
// regular-expression find through the core, Replace All around the caret,
// the find-in-files dialog, the result rows, choosing one, and the result
// window's place at shut-down.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "find_child.h"
#include "ui/find_in_files_dlg.h"
#include "ui/find_replace.h"
#include "ui/main_window.h"
#include "ui/search_results.h"
#include "ui/synt_memo.h"
#include "ui/vesk_application.h"

using namespace vesk;

namespace {

// Puts a tab straight into slot 0 without going through the file commands, so the named file need
// not exist and the text may differ from the one on disk. The returned pointer is not owned: the
// tab owns the editor, and the pointer dies when the slot's tabs are cleared.
TSyntMemo* AddTab(TVESKMainForm& form, const std::string& file, const std::string& text) {
  auto tab = std::make_unique<TEditorTab>();
  tab->Editor = form.EditorFactory().CreateEditor(0);
  tab->Editor->SetText(text);
  tab->FileName = file;
  // Taken before the tab is moved into the slot. Moving the unique_ptr leaves the editor where it
  // is, so the pointer stays valid. The cast relies on the form's factory creating a TSyntMemo.
  auto* memo = static_cast<TSyntMemo*>(tab->Editor.get());
  tProjRec& s = form.App().Slots[0];
  s.Tabs.push_back(std::move(tab));
  s.ActiveTab = static_cast<int>(s.Tabs.size()) - 1;
  return memo;
}

// Runs `fill` on the modal dialog that `trigger` opens.
template <class Dlg>
void WithModal(const std::function<void(Dlg&)>& fill, const std::function<void()>& trigger) {
  // Stays false when no dialog opens or when the active one is of another type, and the check at
  // the end then reports it.
  bool seen = false;
  QTimer timer;  // dies with this call, so it never fires into a later test
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    seen = true;
    fill(*dlg);
  });
  // The timer has to be started before the trigger, because the trigger does not return while the
  // modal dialog is open. It fires inside the dialog's own event loop, and fill must close the
  // dialog there so that the trigger can come back.
  timer.start(0);
  trigger();
  QVERIFY(seen);
}

}  // namespace

class FindInFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlRSetsWholeWordsOnly();
  void regularExpressionsFindThroughTheCore();
  void replaceAllTakesTheOccurrenceHoldingTheCaret();
  void dialogEnablingAndBrowse();
  void rowsDrawTheMatchInBold();
  void searchShowsRowsAndAClickOpensAtTheMatch();
  void searchWithoutEditorAndWithoutMatch();
  void resultWindowPlaceIsWrittenAtShutDown();
};

void FindInFilesTest::ctrlRSetsWholeWordsOnly() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TSyntMemo* memo = AddTab(form, dir / "a.pas", "alpha beta gamma");
  // Offset 7 lies inside "beta", which covers 6 to 9, so that word must be offered as the text to
  // find.
  memo->SetCaret(7, 0);
  // Each value here is the opposite of what the dialog must show, so an option carried over from
  // the last find would be noticed.
  TFindOptions left;  // what an earlier find left behind
  left.text = "x";
  left.caseSensitive = true;
  left.regex = true;
  left.forward = false;
  form.Finder().SetOptions(left);
  WithModal<QDialog>(
      [](QDialog& dlg) {
        QCOMPARE(dlg.objectName(), QString("ReplaceDialog"));
        QVERIFY(Find<QCheckBox>(dlg, "WholeWords")->isChecked());
        QVERIFY(!Find<QCheckBox>(dlg, "CaseSensitive")->isChecked());
        QVERIFY(!Find<QCheckBox>(dlg, "RegularExpressions")->isChecked());
        QVERIFY(!Find<QCheckBox>(dlg, "Backwards")->isChecked());
        QCOMPARE(Find<QComboBox>(dlg, "FindText")->currentText(), QString("beta"));
        dlg.reject();
      },
      [&] { form.Finder().ShowReplace(); });
  // Drops the hand-made tab, and the memo with it, while the form is still alive.
  form.App().Slots[0].Tabs.clear();
}

void FindInFilesTest::regularExpressionsFindThroughTheCore() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  // Byte offsets used below: "abbc" starts at 0, "x" is at 5, and "abc" starts at 8 after the
  // first CR LF. The long run of "a" closed by "!" makes the nested repeat of the last pattern
  // backtrack without end in sight, so the search has to give up with a message.
  TSyntMemo* memo = AddTab(form, dir / "a.pas", "abbc x\r\nabc\r\n" + std::string(20000, 'a') + "!");
  TFindReplace& f = form.Finder();
  struct TCase {
    const char* pattern;
    bool forward;
    int caret;  // byte position
    int selStart, selLength;
    std::string message;
  };
  // From caret 2 the match at 0 is already behind, so "abc" at 8 is found. From caret 10 nothing
  // follows, so the search wraps round to 0. Backwards from 10, "^ab" matches at 8 and ends
  // exactly at the caret. A selStart of -1 marks a row that expects an error message instead of a
  // match.
  const TCase cases[] = {
      {"ab+c", true, 0, 0, 4, ""},
      {"ab+c", true, 2, 8, 3, ""},        // from the caret
      {"ab+c", true, 10, 0, 4, ""},       // round the end
      {"^ab", false, 10, 8, 2, ""},        // backwards: the last one before the caret
      {"x$", true, 0, 5, 1, ""},          // "$" anchors at the line's end
      {"(", true, 0, -1, 0, "Invalid regular expression '('"},
      {"^(a+)+$", true, 0, -1, 0, "Pattern too complex: '^(a+)+$'"},
  };
  for (const TCase& c : cases) {
    // Each row must see only its own messages, and the empty selection set next removes the match
    // the previous row left behind.
    host.messages.clear();
    memo->SetSelectionBytes(c.caret, 0);
    TFindOptions o;
    o.text = c.pattern;
    o.regex = true;
    o.forward = c.forward;
    f.SetOptions(o);
    f.FindNext();
    if (c.selStart >= 0) {
      QCOMPARE(memo->SelStart(), c.selStart);
      QCOMPARE(memo->SelLength(), c.selLength);
      QVERIFY(host.messages.empty());
    } else {
      QCOMPARE(memo->SelStart(), c.caret);  // nothing changed
      QCOMPARE(memo->SelLength(), 0);
      QCOMPARE(host.LastText(), c.message);
      QCOMPARE(host.messages.back().kind, TMsgKind::Error);
    }
  }
  form.App().Slots[0].Tabs.clear();
}

void FindInFilesTest::replaceAllTakesTheOccurrenceHoldingTheCaret() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TSyntMemo* memo = AddTab(form, dir / "a.pas", "count := count + 1; counter");
  // The search must not start behind the word that holds the caret: "count" covers 9 to 13 and has
  // to be replaced as well.
  memo->SetCaret(11, 0);  // inside the second "count"
  WithModal<QDialog>(
      [](QDialog& dlg) {
        // Only the replacement is typed in. The text to find comes from the word at the caret,
        // with whole words on, which is why "counter" stays as it is.
        Find<QComboBox>(dlg, "ReplaceText")->setCurrentText("n");
        Find<QPushButton>(dlg, "btnAll")->click();
      },
      [&] { form.Finder().ShowReplace(); });
  QCOMPARE(memo->GetText(), std::string("n := n + 1; counter"));
  memo->undo();  // one edit for all of them
  QCOMPARE(memo->GetText(), std::string("count := count + 1; counter"));

  // Literal replacement of a regular expression, asked for each.
  TFindOptions o;
  o.text = "c[a-z]+";
  o.regex = true;
  o.replaceWith = "$0";
  form.Finder().SetOptions(o);
  memo->SetCaret(0, 0);
  // One answer for each match in text order: "count", "count" and "counter". Only the second is
  // accepted, so ReplaceAll returns the number of replacements made, 1, and not the 3 matches.
  host.answers = {mbNo, mbYes, mbNo};
  QCOMPARE(form.Finder().ReplaceAll(*memo, true), 1);
  // "$0" goes in as two plain characters; it does not stand for the matched text.
  QCOMPARE(memo->GetText(), std::string("count := $0 + 1; counter"));
  form.App().Slots[0].Tabs.clear();
}

void FindInFilesTest::dialogEnablingAndBrowse() {
  test::TempDir dir;
  test::FakeHost host;
  TFindInFilesDlg dlg(host);
  TFindInFilesParams p;
  p.text = "needle";
  // With open files chosen, the folder controls must start out disabled; they are enabled by
  // selecting rbDirectories further down.
  p.where = swOpenFiles;
  p.directory = "/src/*.pas";
  p.directoryHistory = {"/src/*.inc", "/src/*.*"};
  p.projectSelectable = false;
  dlg.Load(p);
  auto* dirs = Find<QRadioButton>(dlg, "rbDirectories");
  auto* combo = Find<QComboBox>(dlg, "DirCombo");
  QVERIFY(!Find<QRadioButton>(dlg, "rbProject")->isEnabled());
  QVERIFY(Find<QRadioButton>(dlg, "rbOpenFiles")->isChecked());
  QVERIFY(!combo->isEnabled());
  QVERIFY(!Find<QPushButton>(dlg, "btnBrowse")->isEnabled());
  QVERIFY(!Find<QCheckBox>(dlg, "cbSubdirs")->isEnabled());
  // A disabled folder box takes the button colour as its background, and gets the normal base
  // colour back once it can be used.
  QCOMPARE(combo->palette().color(QPalette::Base), dlg.palette().color(QPalette::Button));
  dirs->setChecked(true);
  QVERIFY(combo->isEnabled());
  QVERIFY(Find<QPushButton>(dlg, "btnBrowse")->isEnabled());
  QVERIFY(Find<QCheckBox>(dlg, "cbSubdirs")->isEnabled());
  QCOMPARE(combo->palette().color(QPalette::Base), dlg.palette().color(QPalette::Base));
  // The list holds the two history entries only; the current directory is not added to it by
  // loading.
  QCOMPARE(combo->count(), 2);

  // "&OK" follows the text.
  auto* text = Find<QComboBox>(dlg, "TextCombo");
  auto* ok = Find<QPushButton>(dlg, "btnOK");
  text->setEditText("");
  QVERIFY(!ok->isEnabled());
  text->setEditText("x");
  QVERIFY(ok->isEnabled());

  // "&Browse ..." keeps the mask.
  host.folderAnswers = {dir.Path() + "chosen dir"};
  dlg.BrowseClick();
  QCOMPARE(combo->currentText(), QString::fromStdString(dir.Path() + "chosen dir/*.pas"));
  host.folderAnswers = {};  // cancelled: unchanged
  dlg.BrowseClick();
  QCOMPARE(combo->currentText(), QString::fromStdString(dir.Path() + "chosen dir/*.pas"));

  Find<QCheckBox>(dlg, "cbRegularExpressions")->setChecked(true);
  Find<QCheckBox>(dlg, "cbWholeWords")->setChecked(false);
  Find<QCheckBox>(dlg, "cbSubdirs")->setChecked(true);
  // Take writes the dialog's state back into the same parameters that were loaded. The history
  // then holds "x" but not "needle", which was loaded and never accepted, and the new directory
  // stands at the front of its own history.
  dlg.Take(p);
  QCOMPARE(p.text, std::string("x"));
  QCOMPARE(p.textHistory, std::vector<std::string>{"x"});
  // An exact comparison: the regular expression flag is set and no other option is.
  QCOMPARE(p.options, soRegExpr);
  QCOMPARE(p.where, int(swDirectories));
  QCOMPARE(p.directory, dir.Path() + "chosen dir/*.pas");
  QCOMPARE(p.directoryHistory.front(), p.directory);
  QVERIFY(p.includeSubdirs);
}

void FindInFilesTest::rowsDrawTheMatchInBold() {
  test::TempDir dir;
  test::FakeHost host;
  TVESKMainForm form(&host, dir.Path());
  TDlgSearchRes* win = SearchResultsOf(form);
  QVERIFY(win);
  QCOMPARE(win->windowTitle(), QString("Global search results"));
  // Start 5 and length 6 cut "x := Needle;" into "x := ", "Needle" and ";". The file name itself
  // contains a colon and a blank, quotes and a non-ASCII letter, so splitting the finished row at
  // its first ": " would give the wrong parts.
  TFoundRec rec{3, 9, 5, 6, "/w/f: \"g\" \xC3\xA4.pas", "x := Needle;"};
  // The second row is a note and not a match, so it has no bold part and is marked through srNote.
  win->SetRows({TFindInFiles::ResultRow(rec), {"Not searched, cannot be read: /w/x", true}});
  QListWidget* list = win->List();
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(0)->text(), QString::fromUtf8("f: \"g\" \xC3\xA4.pas (     3): x := Needle;"));
  QCOMPARE(list->item(0)->data(srBefore).toString(), QString::fromUtf8("f: \"g\" \xC3\xA4.pas (     3): x := "));
  QCOMPARE(list->item(0)->data(srBold).toString(), QString("Needle"));
  QCOMPARE(list->item(0)->data(srAfter).toString(), QString(";"));
  QVERIFY(!list->item(0)->data(srNote).toBool());
  QVERIFY(list->item(1)->data(srNote).toBool());
  QVERIFY(list->item(1)->data(srBold).isNull());
  win->resize(400, 100);
  // Grabbing forces both kinds of row to be painted at a small size. The look is not compared,
  // only that a picture results.
  QVERIFY(!win->grab().isNull());  // the drawing runs
}

void FindInFilesTest::searchShowsRowsAndAClickOpensAtTheMatch() {
  test::TempDir dir;
  test::FakeHost host;
  // b.pas is written first but expected second in the result list.
  dir.Write("src/b.pas", "x\r\n  y needle\r\n");
  dir.Write("src/a.pas", "needle\r\n");
  TVESKMainForm form(&host, dir.Path());
  form.show();
  TSyntMemo* memo = AddTab(form, dir / "src/a.pas", "x\r\nneedle\r\n");
  // The caret stands inside "needle" on the second line, which supplies the search text. The
  // folder offered comes from the tab's own file: its directory plus a mask with its extension.
  memo->SetCaret(2, 1);
  QVERIFY(form.Action("actSearchInFiles")->isEnabled());
  // There is no result list to show before the first search; the action is expected to be enabled
  // after it.
  QVERIFY(!form.Action("actShowFoundList")->isEnabled());
  WithModal<TFindInFilesDlg>(
      [&](TFindInFilesDlg& dlg) {
        QCOMPARE(Find<QComboBox>(dlg, "TextCombo")->currentText(), QString("needle"));
        QCOMPARE(Find<QComboBox>(dlg, "DirCombo")->currentText(), QString::fromStdString(dir / "src/*.pas"));
        QVERIFY(Find<QCheckBox>(dlg, "cbWholeWords")->isChecked());
        Find<QRadioButton>(dlg, "rbDirectories")->setChecked(true);
        Find<QPushButton>(dlg, "btnOK")->click();
      },
      [&] { form.Action("actSearchInFiles")->trigger(); });
  TDlgSearchRes* win = SearchResultsOf(form);
  QVERIFY(win->isVisible());
  // The default place reaches past the screen's right edge: the window is
  // moved until the whole of it shows, its size kept while it fits.
  QVERIFY(win->screen()->availableGeometry().contains(win->frameGeometry()));
  QCOMPARE(win->size(), QSize(650, 160));
  QVERIFY(form.Action("actShowFoundList")->isEnabled());
  QListWidget* list = win->List();
  QCOMPARE(list->count(), 2);
  // The row shows the line without its leading blanks, and the number counts from zero: the match
  // is in the second line, shown as 1.
  QCOMPARE(list->item(1)->text(), QString("b.pas (     1): y needle"));

  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the list widget itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  TEditorTab* tab = form.CurrentTab();
  QVERIFY(tab);
  QCOMPARE(tab->FileName, dir / "src/b.pas");
  QCOMPARE(tab->Editor->CaretLine(), 1);
  // The column refers to the full line, not to the shortened text in the row: in "  y needle" the
  // match starts at 4.
  QCOMPARE(tab->Editor->CaretColumn(), 4);

  // A hidden result window must come back through the action alone, without another search.
  win->hide();
  form.Action("actShowFoundList")->trigger();
  QVERIFY(win->isVisible());
}

void FindInFilesTest::searchWithoutEditorAndWithoutMatch() {
  test::TempDir dir;
  test::FakeHost host;
  dir.Write("src/a.pas", "needle\r\n");
  TVESKMainForm form(&host, dir.Path());
  form.show();
  QVERIFY(form.Action("actSearchInFiles")->isEnabled());
  WithModal<TFindInFilesDlg>(
      [&](TFindInFilesDlg& dlg) {
        // No editor and no project: folders.
        QVERIFY(Find<QRadioButton>(dlg, "rbDirectories")->isChecked());
        QVERIFY(!Find<QRadioButton>(dlg, "rbProject")->isEnabled());
        Find<QComboBox>(dlg, "TextCombo")->setEditText("zzz");
        // A plain folder without a mask is entered here. The folder does hold a file, but none
        // with "zzz" in it, so the search ends with the message.
        Find<QComboBox>(dlg, "DirCombo")->setEditText(QString::fromStdString(dir / "src"));
        Find<QPushButton>(dlg, "btnOK")->click();
      },
      [&] { form.Action("actSearchInFiles")->trigger(); });
  QCOMPARE(host.LastText(), std::string("Search string 'zzz' not found"));
  QCOMPARE(host.messages.back().kind, TMsgKind::Information);
  // The result window object exists from the start, so the test is that it was not shown.
  QVERIFY(!SearchResultsOf(form)->isVisible());
  QVERIFY(!form.Action("actShowFoundList")->isEnabled());

  // Cancel ends without a word.
  host.messages.clear();
  WithModal<TFindInFilesDlg>([](TFindInFilesDlg& dlg) { dlg.reject(); },
                             [&] { form.Action("actSearchInFiles")->trigger(); });
  QVERIFY(host.messages.empty());
}

void FindInFilesTest::resultWindowPlaceIsWrittenAtShutDown() {
  test::TempDir dir;
  test::FakeHost host;
  {
    // The form lives in an inner block so that it is closed and destroyed before the ini file is
    // read back from disk.
    TVESKMainForm form(&host, dir.Path());
    form.show();
    TDlgSearchRes* win = SearchResultsOf(form);
    QCOMPARE(win->geometry(), QRect(700, 480, 650, 160));  // the defaults
    win->setGeometry(30, 40, 500, 200);
    QVERIFY(form.close());
  }
  TIniEditor ini(dir / "VESK32.ini");
  ini.SetFileLocation(TFileLocation::PathInFileName);
  // The default 0 differs from each expected value, so an entry that was not written cannot pass
  // unnoticed.
  QCOMPARE(ini.ReadInt("SearchForm", "PosX", 0), 30);
  QCOMPARE(ini.ReadInt("SearchForm", "PosY", 0), 40);
  QCOMPARE(ini.ReadInt("SearchForm", "sizeX", 0), 500);
  QCOMPARE(ini.ReadInt("SearchForm", "sizeY", 0), 200);
  // A second form over the same folder must take up the stored place. The geometry is read without
  // showing the window, so no fitting to the screen comes into it.
  TVESKMainForm again(&host, dir.Path());
  QCOMPARE(SearchResultsOf(again)->geometry(), QRect(30, 40, 500, 200));
}

// The main function is written out because these tests run under TVeskApplication, which
// QTEST_MAIN would not create. It must exist before the first widget, and the result of qExec
// becomes the exit code, so a failed test gives a non-zero one.
int main(int argc, char** argv) {
  TVeskApplication app(argc, argv);
  FindInFilesTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "find_in_files_test.moc"
