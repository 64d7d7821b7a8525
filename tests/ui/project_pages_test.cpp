// The project pages: a click switches the slot, a drag reorders the slots
// and takes the editors along, a right click selects, the "&Reopen..."
// menu and the read-only entries reach the core and show what it holds.
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_hooks.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"
#include "ui/project_pages.h"
#include "ui/tool_defs_install.h"

using namespace vesk;

namespace {

// Drives a real main window over a fake host and a temporary program folder, and checks after a
// mouse or menu action that the core's slots, the project bar and the editor tabs agree. init
// writes the projects One and Two and an ini that lists them, then shows a fresh window; cleanup
// takes it down again. LoadIntoCurrent fills whichever slot is current, so a test that needs both
// projects open switches pages between the two loads. Drags are played as separate press, move and
// release events delivered at once through Send.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // Both positions come from the same widget point, so a handler may read the local or the global
  // one. `button` is the one that changed and `buttons` those still held: a drag move passes
  // NoButton with LeftButton, the release LeftButton with NoButton.
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

class ProjectPagesTest : public QObject {
  Q_OBJECT

  test::TempDir m_dir;
  // Declared before m_form, which keeps a pointer to it, so the host is destroyed after the
  // window.
  test::FakeHost m_host;
  std::unique_ptr<TVESKMainForm> m_form;

  TVeskApp& App() { return m_form->App(); }
  QTabBar* Bar() { return m_form->ProjectTabs(); }
  // Asks the bar at each call, because the page rectangles can change with the captions. The point
  // is in the bar's own coordinates.
  QPoint PageCentre(int i) { return Bar()->tabRect(i).center(); }

 private slots:
  void init() {
    // Protection is off here because the read-only and colour tests start from a writable project
    // and switch it on themselves.
    std::string ini = "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\n";
    for (const char* n : {"One", "Two"}) {
      std::string name(n);
      m_dir.Write(name + "/" + name + ".ppro", "[Files]\r\nFile1=" + name + ".pas\r\n");
      m_dir.Write(name + "/" + name + ".pas", "program " + name + ";\r\nbegin\r\nend.\r\n");
      // The key joins the letter and the name that the tests later give to LoadIntoCurrent, as in
      // "A|One" for ("One", false, 'A').
      ini += "A|" + name + "=" + (m_dir / (name + "/" + name + ".ppro")) + "\r\n";
    }
    m_dir.Write("prog/VESK32.ini", ini);
    m_form = std::make_unique<TVESKMainForm>(&m_host, m_dir / "prog/");
    m_form->resize(900, 600);
    m_form->show();
    // A failed check in init makes Qt Test skip the test function, so no test runs without the
    // project view.
    QVERIFY(ProjectPagesViewOf(*m_form) != nullptr);
  }
  void cleanup() {
    // Closed first: shut-down runs while every view is still in place.
    m_form->close();
    // Destroyed here and not by the next assignment in init, which would build the new window
    // while the old one still exists.
    m_form.reset();
  }

  void clickSwitchesAndLoadsShowCaptions() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    QCOMPARE(Bar()->tabText(0), QString("One"));
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, PageCentre(1));
    // Page 1 holds no project yet; an empty slot can be made current all the same, and the next
    // load goes there.
    QCOMPARE(App().CurSlot, 1);
    QCOMPARE(m_form->SlotStack()->currentIndex(), 1);
    App().Projects().LoadIntoCurrent("Two", false, 'A');
    QCOMPARE(Bar()->tabText(1), QString("Two"));
    QCOMPARE(m_form->SlotTabs(1)->count(), 1);
  }

  void dragMovesTheSlotWithItsEditors() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, PageCentre(1));
    App().Projects().LoadIntoCurrent("Two", false, 'A');
    // Kept as a pointer, so the check after the drag proves that this very widget moved and was
    // not created anew.
    QWidget* twoEditor = m_form->SlotTabs(1)->widget(0);
    QVERIFY(twoEditor);

    Send(Bar(), QEvent::MouseButtonPress, PageCentre(1), Qt::LeftButton, Qt::LeftButton);
    Send(Bar(), QEvent::MouseMove, PageCentre(0), Qt::NoButton, Qt::LeftButton);
    Send(Bar(), QEvent::MouseButtonRelease, PageCentre(0), Qt::LeftButton, Qt::NoButton);

    QCOMPARE(App().Slots[0].ProjectName, std::string("Two"));
    QCOMPARE(App().Slots[1].ProjectName, std::string("One"));
    // The dragged project stays the current one: the current slot goes from 1 to 0 along with it.
    QCOMPARE(App().CurSlot, 0);
    QCOMPARE(Bar()->currentIndex(), 0);
    QCOMPARE(Bar()->tabText(0), QString("Two"));
    QCOMPARE(m_form->SlotTabs(0)->widget(0), twoEditor);
    QCOMPARE(m_form->SlotTabs(1)->count(), 1);
  }

  void dropOnTheSamePageChangesNothing() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    Send(Bar(), QEvent::MouseButtonPress, PageCentre(0), Qt::LeftButton, Qt::LeftButton);
    // The pointer wanders 30 pixels to the right and is released 3 pixels from where it was
    // pressed, so the drag ends on its own page.
    Send(Bar(), QEvent::MouseMove, PageCentre(0) + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    Send(Bar(), QEvent::MouseButtonRelease, PageCentre(0) + QPoint(3, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(App().Slots[0].ProjectName, std::string("One"));
  }

  void rightClickSelectsWithoutSwitchSteps() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    // Only the press is sent, with no release, so the selection has to happen on the press. Slot 2
    // is empty, which does not prevent it.
    Send(Bar(), QEvent::MouseButtonPress, PageCentre(2), Qt::RightButton, Qt::RightButton);
    QCOMPARE(App().CurSlot, 2);
    QCOMPARE(Bar()->currentIndex(), 2);
  }

  void reopenMenuLoadsIntoTheCurrentSlot() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    // Replaces One in slot 0, since no page was clicked in between. The menu then lists the newest
    // first: Two at 0, One at 1.
    App().Projects().LoadIntoCurrent("Two", false, 'A');
    QMenu* menu = m_form->Menu("mnuReopen");
    QVERIFY(menu);
    QVERIFY(menu->isEnabled());
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), QString("Two"));
    menu->actions().at(1)->trigger();
    QCOMPARE(App().Slots[0].ProjectName, std::string("One"));
    // Reopening moves the entry to the front instead of adding a third, so One is now at 0.
    QCOMPARE(menu->actions().at(0)->text(), QString("One"));
  }

  void readOnlyEntriesStayInStep() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    QAction* a = m_form->Action("actProjectReadOnly");
    QAction* b = m_form->Action("actProjectReadOnly2");
    QVERIFY(a && b);
    QVERIFY(a->isEnabled());
    a->trigger();
    // One trigger has to reach three places: the flag in the core and the check marks of both
    // actions. The second action then takes the flag back, which shows that either one works in
    // both directions.
    QVERIFY(App().Cur().ReadOnly);
    QVERIFY(a->isChecked());
    QVERIFY(b->isChecked());
    b->trigger();
    QVERIFY(!App().Cur().ReadOnly);
    QVERIFY(!a->isChecked());
  }

  // While a project loads its pages are hidden and the status line names
  // it; afterwards both are back as before.
  void loadingIsShown() {
    // A hook called in the middle of LoadIntoCurrent, the one moment at which the loading state
    // can be observed from outside.
    struct Watch : IProjectHooks {
      std::function<void()> during;
      void LoadFunctionLists(int) override { during(); }
    } watch;
    // Starts as the opposite of what is expected, so the test also fails if the hook is never
    // called.
    bool visible = true;
    QString status;
    watch.during = [&] {
      visible = Bar()->isVisible();
      status = m_form->StatusPanel(TStatusPanel::Text)->text();
    };
    App().ProjectHooks().Add(&watch);
    App().Projects().LoadIntoCurrent("One", false, 'A');
    // `watch` is a local object while the window lives on until cleanup, so it must be taken off
    // the list before it goes out of scope.
    App().ProjectHooks().Remove(&watch);
    QVERIFY(!visible);
    QCOMPARE(status, QString("loading project One ..."));
    QVERIFY(Bar()->isVisible());
    QCOMPARE(m_form->StatusPanel(TStatusPanel::Text)->text(), QString());
  }

  // What the pages draw: the caption in maroon while the project is
  // write-protected, in black otherwise.
  void pagesDrawTheProtectionColour() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    auto colouredPixels = [this](bool maroon) {
      QImage img = Bar()->grab(Bar()->tabRect(0)).toImage();
      int n = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          QColor c = img.pixelColor(x, y);
          // Wide limits also catch blended edge pixels of the letters: (128, 0, 0) counts as
          // maroon, (0, 0, 0) as dark. Red above 90 and red below 60 exclude each other, so no
          // pixel counts as both.
          bool isMaroon = c.red() > 90 && c.green() < 50 && c.blue() < 50;
          bool isDark = c.red() < 60 && c.green() < 60 && c.blue() < 60;
          n += maroon ? isMaroon : isDark;
        }
      return n;
    };
    QVERIFY(!App().Cur().ReadOnly);
    QCOMPARE(colouredPixels(true), 0);
    // Shows that a caption was drawn at all; without it the zero above could come from a blank
    // page.
    QVERIFY(colouredPixels(false) > 10);
    m_form->Action("actProjectReadOnly")->trigger();
    QVERIFY(App().Cur().ReadOnly);
    QVERIFY(colouredPixels(true) > 10);
  }

  void closeProjectEmptiesThePage() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    QAction* close = m_form->Action("actCloseProject");
    QVERIFY(close && close->isEnabled());
    close->trigger();
    QCOMPARE(Bar()->tabText(0), QString(" ---"));
    QCOMPARE(m_form->SlotTabs(0)->count(), 0);
  }

  // The system administration runs with every project closed; the
  // projects come back into their own slots afterwards.
  void systemAdministrationClosesAndReopensTheProjects() {
    App().Projects().LoadIntoCurrent("One", false, 'A');
    // Slot 1 is left empty between the two projects, so putting them back one after the other from
    // slot 0 would be noticed.
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, PageCentre(2));
    App().Projects().LoadIntoCurrent("Two", false, 'A');

    bool shown = false;
    std::vector<std::string> namesWhileShown;
    // Must be queued before ShowSysAdmin, which blocks while its dialog is open; the timer then
    // fires inside the dialog's event loop, notes the slot names and closes it. Capturing locals
    // by reference works because the call returns only afterwards.
    QTimer::singleShot(0, [&] {
      QWidget* dlg = QApplication::activeModalWidget();
      shown = dlg != nullptr;
      for (const tProjRec& s : App().Slots) namesWhileShown.push_back(s.ProjectName);
      if (dlg) dlg->close();
    });
    ShowSysAdmin(*m_form);

    QVERIFY(shown);
    QCOMPARE(namesWhileShown, (std::vector<std::string>{"", "", "", ""}));
    QCOMPARE(App().Slots[0].ProjectName, std::string("One"));
    QCOMPARE(App().Slots[1].ProjectName, std::string(""));
    QCOMPARE(App().Slots[2].ProjectName, std::string("Two"));
    QCOMPARE(App().CurSlot, 2);
    QCOMPARE(Bar()->tabText(2), QString("Two"));
    QCOMPARE(m_form->SlotTabs(2)->count(), 1);
    QCOMPARE(m_form->SlotTabs(0)->count(), 1);
  }
};

QTEST_MAIN(ProjectPagesTest)
#include "project_pages_test.moc"
