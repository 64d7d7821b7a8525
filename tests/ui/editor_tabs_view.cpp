// The editor tab bars, the status line and the notepad key against the core.
#include "ui/editor_tabs_view.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/editor_files.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/main_window.h"
#include "ui/notepad_window.h"

using namespace vesk;

namespace {

// Pixels in a rectangle whose colour is near a given one (text is
// anti-aliased, so only the darkest pixels carry the pen colour exactly).
int PixelsNear(const QImage& img, const QRect& r, QColor c) {
  // The edges are inclusive because QRect::bottom() and right() name the last row and column
  // inside the rectangle, so <= covers it exactly once.
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QColor p = img.pixelColor(x, y);
      // The tolerance applies to each channel by itself. The colours compared later, navy, maroon
      // and black, differ from one another by 128 in at least one channel, so no pixel can count
      // for two of them.
      if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24 &&
          std::abs(p.blue() - c.blue()) < 24)
        ++n;
    }
  return n;
}

}  // namespace

// Each test, and each row of the column test, builds its own Fixture, so tabs, files on disk and
// settings do not carry over and the tests may run in any order.
class EditorTabsViewTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Member order matters: members are destroyed in reverse, so the form goes first, while the
    // host it was given a pointer to and the folder it works in still exist. The raw pointer files
    // leads into the form's App and is valid only as long as the form.
    test::TempDir dir;
    test::FakeHost host;
    std::unique_ptr<TVESKMainForm> form;
    TEditorFiles* files = nullptr;
    Fixture() {
      form = std::make_unique<TVESKMainForm>(&host, dir.Path());
      files = &form->App().EditorFiles();
      // Switched off before any file is opened, so that a file is protected only where a test asks
      // for it through the last argument of OpenFile.
      form->App().Settings.Editor.AlwaysProtect = false;
      form->App().Cur().ProjectFolder = dir.Path();
      // This name is the [Demo] part of the window titles compared below.
      form->App().Cur().ProjectName = "Demo";
      form->resize(900, 600);
      form->show();
    }
    QTabWidget* Tabs() { return form->SlotTabs(0); }
    QTabBar* Bar() { return form->SlotTabs(0)->tabBar(); }
    tProjRec& Slot() { return form->App().Slots[0]; }
    // Writes a real file first and then opens it from disk. The returned full path is what the
    // window title shows for a named file.
    std::string Open(const std::string& name, const std::string& text) {
      std::string p = dir.Write(name, text);
      files->OpenFile(p, false, false);
      return p;
    }
    QStringList PageTexts() {
      QStringList l;
      for (int i = 0; i < Tabs()->count(); ++i) l << Tabs()->tabText(i);
      return l;
    }
  };

 private slots:
  void PagesFollowTheCore() {
    Fixture f;
    QVERIFY(EditorTabsViewOf(*f.form) != nullptr);
    f.Open("a.pas", "a\r\n");
    f.Open("b.txt", "b\r\n");
    f.files->NewFile();
    // The caption drops the .pas extension but keeps others: a.pas becomes "a", b.txt stays
    // "b.txt".
    QCOMPARE(f.PageTexts(), (QStringList{"a", "b.txt", "NONAME1"}));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(f.Tabs()->widget(i), dynamic_cast<QWidget*>(f.Slot().Tabs[size_t(i)]->Editor.get()));
    // The page opened last is the current one, here index 2 of three.
    QCOMPARE(f.Tabs()->currentIndex(), 2);

    f.files->ActivateTab(1);
    QCOMPARE(f.Tabs()->currentIndex(), 1);
    QVERIFY(f.files->CloseFile());
    QCOMPARE(f.PageTexts(), (QStringList{"a", "NONAME1"}));
    // After the middle tab closes, the index is compared with the core's own value, and the title
    // below pins down which file that is: NONAME1, not "a".
    QCOMPARE(f.Tabs()->currentIndex(), f.Slot().ActiveTab);
    // The comparison is exact, including the two spaces before the bracket for an unnamed file.
    // The title for a file on disk in ClicksActivateTabs has one space and the full path.
    QCOMPARE(f.form->windowTitle(), QString("VARDO VESK32  [Demo]-[NONAME1]"));
    f.files->CloseAllTabs(0);
    QCOMPARE(f.Tabs()->count(), 0);
  }

  void ClicksActivateTabs() {
    Fixture f;
    f.Open("a.pas", "a\r\n");
    std::string b = f.Open("b.pas", "b\r\n");
    f.Open("c.pas", "c\r\n");
    // The tab rectangles are used as click targets, so the window has to be on screen and laid out
    // before they are read.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QTest::mouseClick(f.Bar(), Qt::LeftButton, {}, f.Bar()->tabRect(0).center());
    QCOMPARE(f.Slot().ActiveTab, 0);
    // The right button has to activate a tab too, not only the left one.
    QTest::mouseClick(f.Bar(), Qt::RightButton, {}, f.Bar()->tabRect(1).center());
    QCOMPARE(f.Slot().ActiveTab, 1);
    QCOMPARE(f.form->windowTitle(), QString::fromStdString("VARDO VESK32 [Demo]-[" + b + "]"));
  }

  void DraggingATabOntoAnotherMovesIt() {
    Fixture f;
    for (const char* n : {"a.pas", "b.pas", "c.pas"}) f.Open(n, "");
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // No move event is sent between press and release, so the two end points alone must decide the
    // move. Tab 0 is taken out and put in at index 2, which turns a, b, c into b, c, a; a swap
    // would give c, b, a.
    QTest::mousePress(f.Bar(), Qt::LeftButton, {}, f.Bar()->tabRect(0).center());
    QTest::mouseRelease(f.Bar(), Qt::LeftButton, {}, f.Bar()->tabRect(2).center());
    QCOMPARE(f.PageTexts(), (QStringList{"b", "c", "a"}));
    // The core's tab list is checked as well as the pages, since both must be reordered alike. The
    // moved tab must also be the current one afterwards.
    QCOMPARE(QString::fromStdString(f.Slot().Tabs[2]->Caption), QString("a"));
    QCOMPARE(f.Tabs()->widget(2), dynamic_cast<QWidget*>(f.Slot().Tabs[2]->Editor.get()));
    QCOMPARE(f.Slot().CurEditor()->Caption, std::string("a"));
    // A press and release on the same tab moves nothing.
    QTest::mousePress(f.Bar(), Qt::LeftButton, {}, f.Bar()->tabRect(1).center());
    QTest::mouseRelease(f.Bar(), Qt::LeftButton, {}, f.Bar()->tabRect(1).center());
    QCOMPARE(f.PageTexts(), (QStringList{"b", "c", "a"}));
  }

  void CaptionColours() {
    Fixture f;
    // Opened first, so that it is no longer active when the picture is taken; the active tab has a
    // colour of its own and would hide the protected one.
    f.files->OpenFile(f.dir.Write("prot.pas", "x\r\n"), false, true);  // protected
    f.Open("plain.pas", "y\r\n");
    f.Open("active.pas", "z\r\n");
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Only the bar is grabbed, so the rectangles from tabRect can serve as image coordinates,
    // given a device pixel ratio of 1.
    QImage img = f.Bar()->grab().toImage();
    const QColor navy(0, 0, 128), maroon(128, 0, 0), black(0, 0, 0);
    QRect prot = f.Bar()->tabRect(0), plain = f.Bar()->tabRect(1), active = f.Bar()->tabRect(2);
    // A handful of matching pixels is enough to show the pen colour, as smoothed glyph edges are
    // blends. The colour that must not appear is held to exactly zero.
    QVERIFY(PixelsNear(img, prot, maroon) > 5);
    QCOMPARE(PixelsNear(img, prot, navy), 0);
    QVERIFY(PixelsNear(img, plain, black) > 5);
    QCOMPARE(PixelsNear(img, plain, maroon), 0);
    QVERIFY(PixelsNear(img, active, navy) > 5);
    QCOMPARE(PixelsNear(img, active, maroon), 0);
  }

  void StatusLineAndButtons() {
    Fixture f;
    QVERIFY(!f.form->Action("btnSave")->isEnabled());
    QVERIFY(f.form->StatusPanel(TStatusPanel::Lines)->text().isEmpty());
    int errors = 2;
    // Set before the file is opened, so that the status line filled for the new tab already has a
    // count to show. The hook ignores its argument and reports 2.
    f.files->Hooks.ErrorCount = [&](int) { return errors; };
    f.Open("a.pas", "ab\r\ncd\r\n");
    TEditorTab* tab = f.Slot().CurEditor();
    // SetCaret takes column and line, both from zero, while the panel shows line and column from
    // one: (1, 1) is shown as 2:2.
    tab->Editor->SetCaret(1, 1);
    QCOMPARE(f.form->StatusPanel(TStatusPanel::Position)->text(), QString("2:2"));
    QCOMPARE(f.form->StatusPanel(TStatusPanel::Lines)->text(), QString("Lines: 2"));
    // Line ends count as bytes: two letters and CR LF, twice, make 8. The final line end does not
    // open a third line, so the line count is 2.
    QCOMPARE(f.form->StatusPanel(TStatusPanel::Size)->text(), QString("Bytes: 8"));
    QCOMPARE(f.form->StatusPanel(TStatusPanel::Errors)->text(), QString("Errors: 2"));
    QCOMPARE(f.form->StatusPanel(TStatusPanel::Errors)->palette().color(QPalette::WindowText), QColor(Qt::red));
    // btnSave is enabled as soon as a file is open, whereas actSaveFile waits until the text has
    // been modified.
    QVERIFY(f.form->Action("btnSave")->isEnabled());
    QVERIFY(!f.form->Action("actSaveFile")->isEnabled());

    tab->Editor->ReplaceText("changed\r\n");
    QCOMPARE(f.form->StatusPanel(TStatusPanel::State)->text(), QString("Modified"));
    QVERIFY(f.form->Action("actSaveFile")->isEnabled());
    QVERIFY(f.form->Action("actSaveProject")->isEnabled());
    // Saving writes the text with its CR LF unchanged and clears the modified state, which
    // disables the action again.
    f.form->Action("actSaveFile")->trigger();
    QCOMPARE(f.dir.Read("a.pas"), std::string("changed\r\n"));
    QVERIFY(!f.form->Action("actSaveFile")->isEnabled());
  }

  // The column shown counts characters, whatever bytes they take.
  void StatusColumnCountsCharacters() {
    // byteColumn is an offset into the line's bytes. "Grüße " is 8 bytes in UTF-8 but 6
    // characters, so the caret after it stands in column 7. The next character adds four bytes but
    // one column: 12 bytes, 7 characters, column 8. In the Latin-1 row 6 bytes are 6 characters,
    // again column 7. Its literal is split after \xDF because the following e would otherwise be
    // read as another hex digit.
    const struct {
      const char* file;
      std::string text;
      int byteColumn;
      const char* shown;
    } cases[] = {
        {"utf8.pas", "Grüße \xF0\x9F\x98\x80x\r\n", 8, "1:7"},   // after "Grüße "
        {"utf8b.pas", "Grüße \xF0\x9F\x98\x80x\r\n", 12, "1:8"},  // after the four-byte one
        {"ascii.pas", "abc def\r\n", 4, "1:5"},
        {"latin1.pas", "Gr\xFC\xDF" "e x\r\n", 6, "1:7"},  // one byte per character
    };
    for (const auto& c : cases) {
      Fixture f;
      f.Open(c.file, c.text);
      TEditorTab* tab = f.Slot().CurEditor();
      tab->Editor->SetCaret(c.byteColumn, 0);
      QCOMPARE(f.form->StatusPanel(TStatusPanel::Position)->text(), QString(c.shown));
    }
  }

  void FileCommandsReachTheCore() {
    Fixture f;
    f.form->Action("actNewFile")->trigger();
    QCOMPARE(f.PageTexts(), (QStringList{"NONAME1"}));
    // The fake host answers the open dialog from this queue, so the answer has to be there before
    // the action is triggered.
    f.host.openAnswers.push_back({f.dir.Write("o.pas", "o\r\n")});
    f.form->Action("actOpenFile")->trigger();
    QCOMPARE(f.PageTexts(), (QStringList{"NONAME1", "o"}));
    // This acts on the current tab, the file just opened, and must change both the action's check
    // mark and the editor itself.
    f.form->Action("actFileReadOnly")->trigger();
    QVERIFY(f.form->Action("actFileReadOnly")->isChecked());
    QVERIFY(f.Slot().CurEditor()->Editor->ReadOnly());
    f.form->Action("actCloseFile")->trigger();
    QCOMPARE(f.PageTexts(), (QStringList{"NONAME1"}));
  }

  void EscapeOpensTheNotepad() {
    Fixture f;
    f.form->activateWindow();
    // Keyboard focus and window shortcuts in Qt depend on the active window, so the keys are sent
    // only after activation has gone through.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keyClick(f.form.get(), Qt::Key_Escape, Qt::ControlModifier);
    // Either no notepad exists yet or it exists hidden. Accepting both leaves open when the window
    // is created; only Ctrl+Escape showing it is ruled out.
    QVERIFY(f.form->findChild<TNotepadWindow*>() == nullptr || !f.form->findChild<TNotepadWindow*>()->isVisible());
    QTest::keyClick(f.form.get(), Qt::Key_Escape);
    auto* pad = f.form->findChild<TNotepadWindow*>();
    QVERIFY(pad != nullptr);
    QTRY_VERIFY(pad->isVisible());
    pad->Editor()->setPlainText("note");
    pad->close();
    QVERIFY(!pad->isVisible());
    // Closing the notepad stores its size. The default of -1 makes a missing entry fail the check.
    QVERIFY(f.form->App().MainIni.ReadInt("Diverse", "NotePadWidth", -1) > 0);
    NotepadOf(*f.form)->Open();
    QCOMPARE(NotepadOf(*f.form)->Editor()->toPlainText(), QString("note"));
  }
};

QTEST_MAIN(EditorTabsViewTest)
#include "editor_tabs_view.moc"
