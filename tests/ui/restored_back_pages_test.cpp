// Projects restored at start-up into pages the user does not see yet: the
// shown page is complete when the window first paints; a page in the back
// gets its tabs (no editor) after that, and shows its active tab with the
// kept place when it comes to the front.
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "app/editor_marks.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "tab_pages.h"

using namespace vesk;

using test::Numbered;

class RestoredBackPagesTest : public QObject {
  Q_OBJECT

  test::TempDir m_dir;
  test::FakeHost m_host;
  std::unique_ptr<TVESKMainForm> m_form;

  TVeskApp& App() { return m_form->App(); }
  tProjRec& Slot(int s) { return App().Slots[size_t(s)]; }
  QStringList PageTexts(int slot) { return test::PageTexts(*m_form, slot); }
  TSyntMemo* MemoOfPage(int slot, int i) { return test::MemoOfPage(*m_form, slot, i); }
  std::vector<bool> LoadedTabs(int slot) {
    std::vector<bool> r;
    for (const auto& t : Slot(slot).Tabs) r.push_back(t->Loaded());
    return r;
  }

 private slots:
  void init() {
    // "Vorn" is shown at the start, "Hinten 'B'" restored behind it with its
    // second tab active, a bookmark and a protected tab.
    m_dir.Write("Hinten 'B'/Hinten.ppro",
                "[MainParams]\r\n[Files]\r\n"
                "File1=ä eins.pas\r\nTopLine1=1\r\nCaretY1=0\r\nReadOnly1=False\r\n"
                "File2=zwei.pas\r\nTopLine2=100\r\nCaretY2=130\r\nReadOnly2=False\r\n"
                "File3=drei.inc\r\nTopLine3=1\r\nCaretY3=5\r\nReadOnly3=True\r\n"
                "File=zwei.pas\r\n"
                "[BookMarks2]\r\nBookMarkX3=1\r\nBookMarkY3=140\r\n");
    m_dir.Write("Hinten 'B'/ä eins.pas", Numbered(300, "eins"));
    m_dir.Write("Hinten 'B'/zwei.pas", Numbered(300, "zwei"));
    m_dir.Write("Hinten 'B'/drei.inc", Numbered(300, "drei"));
    m_dir.Write("Vorn/Vorn.ppro", "[MainParams]\r\n[Files]\r\nFile1=v.pas\r\nTopLine1=1\r\nCaretY1=3\r\nFile=v.pas\r\n");
    m_dir.Write("Vorn/v.pas", Numbered(20, "vorn"));
    m_dir.Write("prog/VESK32.ini", "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\n"
                                   "A|Hinten=" + (m_dir / "Hinten 'B'/Hinten.ppro") + "\r\n"
                                   "A|Vorn=" + (m_dir / "Vorn/Vorn.ppro") + "\r\n"
                                   "[ProjectLoad]\r\n0=A|Hinten\r\n1=A|Vorn\r\nFiles=2\r\nOpenProj=1\r\n");
    m_form = std::make_unique<TVESKMainForm>(&m_host, m_dir / "prog/");
    m_form->resize(900, 700);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTRY_VERIFY(m_form->FirstActivationDone());
  }
  void cleanup() {
    m_form->close();
    m_form.reset();
  }

  void theShownPageIsCompleteAtTheFirstActivation() {
    // No event has run since the restore: what the first paint draws.
    QCOMPARE(App().CurSlot, 1);
    QCOMPARE(PageTexts(1), QStringList{"v"});
    TSyntMemo* memo = MemoOfPage(1, 0);
    QVERIFY(memo != nullptr);
    QCOMPARE(memo->CaretLine(), 3);
    QCOMPARE(LoadedTabs(0), (std::vector<bool>{false, false, false}));
    QVERIFY(m_host.messages.empty());
    // The status line and the buttons, held back during the restore, are
    // those of the shown tab.
    QCOMPARE(m_form->StatusPanel(TStatusPanel::Lines)->text(), QString("Lines: 20"));
    QCOMPARE(m_form->StatusPanel(TStatusPanel::Position)->text(), QString("4:1"));
    QVERIFY(m_form->Action("actFind")->isEnabled());
    QVERIFY(m_form->Action("actSaveFileAs")->isEnabled());
  }

  void aPageInTheBackGetsItsTabsWithoutEditors() {
    QTRY_COMPARE(PageTexts(0), (QStringList{"ä eins", "zwei", "drei.inc"}));
    QCOMPARE(m_form->SlotTabs(0)->currentIndex(), 1);
    for (int i = 0; i < 3; ++i) QVERIFY(MemoOfPage(0, i) == nullptr);
    QCOMPARE(LoadedTabs(0), (std::vector<bool>{false, false, false}));
  }

  void bringingThePageToTheFrontShowsItsActiveTabAtItsPlace() {
    QTabBar* pages = m_form->ProjectTabs();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    QCOMPARE(App().CurSlot, 0);
    QCOMPARE(PageTexts(0), (QStringList{"ä eins", "zwei", "drei.inc"}));
    QCOMPARE(m_form->SlotTabs(0)->currentIndex(), 1);
    QCOMPARE(LoadedTabs(0), (std::vector<bool>{false, true, false}));
    TSyntMemo* memo = MemoOfPage(0, 1);
    QVERIFY(memo != nullptr);
    QTRY_VERIFY(memo->isVisible());
    QCOMPARE(memo->CaretLine(), 130);
    QCOMPARE(memo->TopLine(), 99);
    QCOMPARE(BookmarkLine(*memo, 3), 140);
    QVERIFY(!memo->Modified());

    // Its other tabs are read when clicked, protection included.
    QTabBar* bar = m_form->SlotTabs(0)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(Slot(0).ActiveTab, 2);
    QVERIFY(MemoOfPage(0, 2) != nullptr);
    QCOMPARE(MemoOfPage(0, 2)->CaretLine(), 5);
    QVERIFY(MemoOfPage(0, 2)->ReadOnly());
    QVERIFY(m_host.messages.empty());
  }

  void aPageNeverShownIsWrittenBackAsItWasRead() {
    QTRY_COMPARE(PageTexts(0).size(), 3);
    QVERIFY(App().Projects().ShutDown());
    TIniEditor ini(m_dir / "Hinten 'B'/Hinten.ppro");
    QCOMPARE(ini.ReadStr("Files", "CaretY2", ""), std::string("130"));
    QCOMPARE(ini.ReadStr("Files", "TopLine2", ""), std::string("100"));
    QCOMPARE(ini.ReadStr("Files", "File", ""), std::string("zwei.pas"));
    QCOMPARE(ini.ReadStr("BookMarks2", "BookMarkY3", ""), std::string("140"));
    QCOMPARE(ini.ReadStr("Files", "ReadOnly3", ""), std::string("True"));
  }
};

QTEST_MAIN(RestoredBackPagesTest)
#include "restored_back_pages_test.moc"
