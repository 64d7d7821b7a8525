// Tabs restored by a project load: the pages of tabs not shown yet hold no
// editor; clicking one reads its file and shows caret, top line, bookmarks
// and protection as they were stored.
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/editor_files.h"
#include "app/editor_marks.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "tab_pages.h"

using namespace vesk;

using test::Numbered;

// Loads a project of three tabs into a real main window and checks that a tab gets its editor only
// when it is first shown. Before each test, init writes the files, builds the window and loads the
// project into slot 0; cleanup takes the window down again. The tests look at each tab from two
// sides, the page in the QTabWidget and the record in the application's slot, and expect both to
// agree. Clicks go to the real tab bar, so the whole way from mouse event to file read is covered.
class TabRestoreTest : public QObject {
  Q_OBJECT

  test::TempDir m_dir;
  // Declared before the window, which is given a pointer to it, so that it is destroyed after the
  // window.
  test::FakeHost m_host;
  std::unique_ptr<TVESKMainForm> m_form;

  // This and the next helpers reach through m_form, so they work only between init and cleanup.
  TVeskApp& App() { return m_form->App(); }
  QTabWidget* Tabs() { return m_form->SlotTabs(0); }
  QTabBar* Bar() { return Tabs()->tabBar(); }
  tProjRec& Slot() { return App().Slots[0]; }
  TSyntMemo* MemoOfPage(int i) { return test::MemoOfPage(*m_form, 0, i); }
  QStringList PageTexts() { return test::PageTexts(*m_form, 0); }

 private slots:
  void init() {
    // Three tabs of 400 lines; the first one is active, the others keep
    // their place as data.
    m_dir.Write("Prüf 'A'/Prüf.ppro",
                "[MainParams]\r\nMainFile=eins.pas\r\n[Files]\r\n"
                "File1=eins.pas\r\nTopLine1=1\r\nCaretY1=0\r\nReadOnly1=False\r\n"
                "File2=zwei drei.pas\r\nTopLine2=120\r\nCaretY2=150\r\nReadOnly2=True\r\n"
                "File3=vier.inc\r\nTopLine3=300\r\nCaretY3=310\r\nReadOnly3=False\r\n"
                "File=eins.pas\r\n"
                "[BookMarks2]\r\nBookMarkX1=1\r\nBookMarkY1=140\r\nBookMarkX7=1\r\nBookMarkY7=160\r\n");
    m_dir.Write("Prüf 'A'/eins.pas", Numbered(400, "eins"));
    m_dir.Write("Prüf 'A'/zwei drei.pas", Numbered(400, "zwei"));
    m_dir.Write("Prüf 'A'/vier.inc", Numbered(400, "vier"));
    // The project is registered under its group letter and name; the load below finds the path
    // through the same 'A' and "Prüf".
    m_dir.Write("prog/VESK32.ini", "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Prüf=" +
                                       (m_dir / "Prüf 'A'/Prüf.ppro") + "\r\n");
    m_form = std::make_unique<TVESKMainForm>(&m_host, m_dir / "prog/");
    m_form->resize(900, 700);
    m_form->show();
    // The tests use tab positions and visibility, which can be relied on only once the window is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    App().Projects().LoadIntoCurrent("Prüf", false, 'A');
    QCOMPARE(Slot().Tabs.size(), size_t(3));
  }
  void cleanup() {
    m_form->close();
    m_form.reset();
  }

  void pagesOfUnshownTabsHoldNoEditor() {
    QCOMPARE(Tabs()->count(), 3);
    QCOMPARE(Bar()->tabText(0), QString("eins"));
    // A .pas tab shows its name without the extension, while other files keep theirs, as
    // "vier.inc" does.
    QCOMPARE(Bar()->tabText(1), QString("zwei drei"));
    QCOMPARE(Bar()->tabText(2), QString("vier.inc"));
    QCOMPARE(Tabs()->currentIndex(), 0);
    QVERIFY(MemoOfPage(0) != nullptr);
    // The cast brings both sides to IEditor pointers: the page and the slot must hold the same
    // object, not two editors for one file.
    QCOMPARE(dynamic_cast<IEditor*>(MemoOfPage(0)), Slot().Tabs[0]->Editor.get());
    QVERIFY(MemoOfPage(0)->isVisible());
    for (int i : {1, 2}) {
      QVERIFY(!Slot().Tabs[size_t(i)]->Loaded());
      QVERIFY(Tabs()->widget(i) != nullptr);
      QVERIFY(MemoOfPage(i) == nullptr);
    }
    // The protected tab is drawn in maroon before it is read.
    QImage img = Bar()->grab().toImage();
    const QRect r = Bar()->tabRect(1);
    int maroon = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QColor p = img.pixelColor(x, y);
        // Maroon is 128, 0, 0; the tolerance of 24 lets slightly blended pixels at the edges of
        // letters count too.
        if (std::abs(p.red() - 128) < 24 && p.green() < 24 && p.blue() < 24) ++maroon;
      }
    QVERIFY(maroon > 5);
  }

  void switchingToAnUnshownTabShowsItsStoredPlace() {
    struct TCase {
      int index;
      // Both count from 0, but the file stores the top line from 1 and the caret line from 0:
      // TopLine2=120 gives 119, while CaretY2=150 stays 150.
      int caret, top;
      std::vector<std::pair<int, int>> bookmarks;
      bool readOnly;
    };
    const std::vector<TCase> cases = {
        {1, 150, 119, {{1, 140}, {7, 160}}, true},
        {2, 310, 299, {}, false},
    };
    const QStringList pages = PageTexts();
    for (const TCase& c : cases) {
      QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(c.index).center());
      // A click is no drag: the tabs keep their places.
      QCOMPARE(PageTexts(), pages);
      QCOMPARE(Slot().ActiveTab, c.index);
      QCOMPARE(Tabs()->currentIndex(), c.index);
      TSyntMemo* memo = MemoOfPage(c.index);
      QVERIFY(memo != nullptr);
      QCOMPARE(dynamic_cast<IEditor*>(memo), Slot().Tabs[size_t(c.index)]->Editor.get());
      QVERIFY(memo->isVisible());
      QCOMPARE(memo->LineCount(), 400);
      QCOMPARE(memo->CaretLine(), c.caret);
      QCOMPARE(memo->TopLine(), c.top);
      // Asks the editor for its real scroll position, besides the value that TopLine reports.
      QCOMPARE(memo->firstVisibleLine(), c.top);
      for (int k = 0; k <= 9; ++k) {
        // -1 means the bookmark is not set. All ten numbers are checked, so one that leaks in from
        // another tab would be noticed.
        int want = -1;
        for (auto [n, line] : c.bookmarks)
          if (n == k) want = line;
        QCOMPARE(BookmarkLine(*memo, k), want);
      }
      QCOMPARE(memo->ReadOnly(), c.readOnly);
      // Restoring caret, bookmarks and protection must not count as an edit, or closing would ask
      // to save an untouched file.
      QVERIFY(!memo->Modified());
    }
    // The page of the first tab kept its editor; nothing was asked.
    QCOMPARE(Tabs()->count(), 3);
    QVERIFY(MemoOfPage(0) != nullptr);
    QVERIFY(m_host.messages.empty());
  }

  void aClickOnAnUnshownTabInAScrolledBarMovesNoTab() {
    // Enough tabs that the bar scrolls in a narrow window.
    std::string files = "[MainParams]\r\n[Files]\r\n";
    for (int i = 1; i <= 24; ++i) {
      const std::string n = std::to_string(i);
      m_dir.Write("Viele/datei" + n + ".pas", Numbered(50, "d" + n));
      files += "File" + n + "=datei" + n + ".pas\r\n";
    }
    files += "File=datei12.pas\r\n";
    m_dir.Write("Viele/Viele.ppro", files);
    TIniEditor(m_dir / "prog/VESK32.ini").WriteStr("Projects_Brask", "A|Viele", m_dir / "Viele/Viele.ppro");
    App().Projects().LoadIntoCurrent("Viele", false, 'A');
    m_form->resize(500, 500);
    // The new size reaches the tab bar through the layout, so the check is repeated until it has.
    QTRY_VERIFY(Bar()->width() < 500);
    // The stored active file is datei12.pas, the twelfth entry, which is index 11.
    QCOMPARE(Slot().ActiveTab, 11);
    const QStringList pages = PageTexts();
    // The rightmost tab in sight, not the active one.
    int target = -1;
    // Tabs scrolled out of sight still have a rectangle, but it lies outside the bar. Going from
    // the right, the first one whose center is inside can really be clicked.
    for (int i = Tabs()->count() - 1; i >= 0 && target < 0; --i)
      if (i != 11 && Bar()->rect().contains(Bar()->tabRect(i).center())) target = i;
    QVERIFY(target >= 0);
    QVERIFY(!Slot().Tabs[size_t(target)]->Loaded());
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(target).center());
    QCOMPARE(Slot().ActiveTab, target);
    // The bar may scroll when a tab at its edge becomes current, which shifts the tabs under the
    // pointer; that must not be taken for a drag.
    QCOMPARE(PageTexts(), pages);
    // Indexes count from 0 and file names from 1, so index 12 would be datei13.
    QCOMPARE(Slot().Tabs[size_t(target)]->Caption, "datei" + std::to_string(target + 1));
    QVERIFY(MemoOfPage(target) != nullptr);
  }

  void anUnshownTabSavedWithTheProjectKeepsItsPlace() {
    App().Projects().CloseCurrent();
    TIniEditor ini(m_dir / "Prüf 'A'/Prüf.ppro");
    // Tabs 2 and 3 are never shown in this test, so no editor can supply these numbers; they have
    // to come from the data kept with each tab.
    QCOMPARE(ini.ReadStr("Files", "TopLine3", ""), std::string("300"));
    QCOMPARE(ini.ReadStr("Files", "CaretY3", ""), std::string("310"));
    QCOMPARE(ini.ReadStr("BookMarks2", "BookMarkY7", ""), std::string("160"));
    QCOMPARE(Tabs()->count(), 0);
  }
};

QTEST_MAIN(TabRestoreTest)
#include "tab_restore_test.moc"
