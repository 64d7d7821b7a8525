// The project administration window shows what the core holds, and its
// gestures reach the core; its small windows behave as their callers expect.
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/dir_edit_dlg.h"
#include "ui/list_dialog.h"
#include "ui/main_window.h"
#include "ui/project_admin_dlg.h"
#include "ui/project_admin_windows.h"

using namespace vesk;
using vesk::test::FakeHost;
using vesk::test::MemoryEditorFactory;
using vesk::test::TempDir;

namespace {
// Ends each line with CR LF, the last one included.
std::string Ini(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A history kept in memory. The keys are public so that the fixture can fill them, and a rename
// replaces each equal key in place, leaving the order alone.
class HistoryLink : public IProjectAdminLink {
 public:
  std::vector<std::string> keys;
  std::vector<std::string> HistoryKeys() const override { return keys; }
  void RenameHistoryKey(const std::string& o, const std::string& n) override {
    for (auto& k : keys)
      if (k == o) k = n;
  }
};

// A program folder with projects in three groups, a sample list and a history.
struct World {
  // The order of these members matters: they are destroyed from the bottom up, so the window goes
  // before the admin object, that before the application, and the folder and host after all of
  // them.
  TempDir dir;
  FakeHost host;
  MemoryEditorFactory editors;
  HistoryLink link;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TProjectAdmin> admin;
  std::unique_ptr<TProjectAdminDlg> dlg;

  // The files are written before the application is created over them. The history link is set and
  // the lists are filled before the window is built on top.
  World() {
    // TotAccount is counted in days, so the 1 here appears as 24.00h in the window.
    std::string blinky = dir.Write("p/Blinky.ppro", Ini({"[MainParams]", "MainFile=blinky.pas", "TotAccount=1"}));
    dir.Write("p/Blinky.pdpro", Ini({"[Files]", "Main=/w/blinky.pas", "[SPECS]", "Clock=8000000", "VCC=50",
                                     "CPUname=ATmega8"}));
    dir.Write("prog/S/Blink.ppro", Ini({"[MainParams]", "MainFile=blink.pas"}));
    // A project key is a group letter, a bar and a name. The entries are out of order to show that
    // the list sorts them, and K lies past the ten groups A to J, so "Odd" is expected in the
    // first group. Only group B has a caption of its own.
    dir.Write("prog/VESK32.ini",
              Ini({"[Diverse]", "GroupB=Robots", "[Editor]", "ReadOnlyColor=255", "[Projects_Brask]",
                   "A|zeta=/x/z.ppro", "A|Alpha=/x/a.ppro", "A|Blinky=" + blinky, "B|Arm=/x/arm.ppro",
                   "K|Odd=/x/odd.ppro"}));
    // {$i} stands for the program folder, so the first sample leads to prog/S/Blink.ppro written
    // above. The second points to a file that is not created here.
    dir.Write("prog/Samples.ini", Ini({"[Projects]", "Brask|Blink={$i}\\S\\Blink.ppro", "Brask|Second=/s/2.ppro"}));
    app = std::make_unique<TVeskApp>(host, editors, dir.Path() + "prog/");
    admin = std::make_unique<TProjectAdmin>(*app);
    // One ordinary project and one sample, because the recent list draws the two differently.
    link.keys = {"B|Arm", "Brask|Blink"};
    admin->SetLink(&link);
    admin->FillProjectLists();
    dlg = std::make_unique<TProjectAdminDlg>(*app, *admin);
  }
  QStringList Rows(QListWidget* list) const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  template <class T>
  T* Find(const char* name) const {
    return dlg->findChild<T*>(name);
  }
  // Opens the window on the group pages; false when it never showed.
  bool ShowGroups() {
    // The page is chosen before the window is shown. The second argument is true for a new
    // project, which opens the edit page instead.
    dlg->Prepare(TAdminPage::Groups, false);
    dlg->show();
    return QTest::qWaitForWindowExposed(dlg.get());
  }
};

// A click on row `row` of a list.
void Click(QListWidget* list, int row) {
  // List views take mouse events on the viewport, and visualItemRect() is in viewport coordinates.
  // The row must exist and the list must be laid out for the click to land.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Answers the next modal window with `action` once it shows.
void WhenModal(std::function<void(QWidget*)> action) {
  // Must be called before the window is opened: the zero timer fires once the modal window runs
  // its own event loop. The callers' lambdas capture locals by reference, which stay alive because
  // opening the window blocks until it closes. With no modal window up, the action is silently
  // dropped, so callers check a result of their own.
  QTimer::singleShot(0, [action] {
    QWidget* w = QApplication::activeModalWidget();
    if (w) action(w);
  });
}
}  // namespace

// Most tests build a World of their own, drive the window through its widgets and then compare
// both the widgets and the TProjectAdmin state behind them. The smaller windows are created
// directly with just the data they need.
class ProjectAdminTest : public QObject {
  Q_OBJECT

 private slots:
  void PagesAndGroupTabs() {
    World w;
    QVERIFY(w.ShowGroups());
    QCOMPARE(w.dlg->windowTitle(), QString("Project Administration"));
    TAdminPageControl* pages = w.dlg->Pages();
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->tabText(0), QString("New-Edit-Account"));
    QCOMPARE(pages->tabText(1), QString("Project load/delete"));
    QCOMPARE(pages->tabText(2), QString("last used Projects"));
    QCOMPARE(pages->tabText(3), QString("KORVO samples"));
    QCOMPARE(pages->tabBar()->tabRect(0).width(), 130);
    QCOMPARE(pages->currentIndex(), 1);

    // Ten tabs of 100 x 20, five a row, where the drag geometry expects them.
    for (int i = 0; i < AdminGroupCount; ++i) {
      QToolButton* b = w.dlg->GroupTabs()->Button(i);
      // Button 7, for example, sits at column 7 % 5 = 2 and row 7 / 5 = 1, so its corner is (200,
      // 20).
      QCOMPARE(b->geometry(), QRect((i % 5) * 100, (i / 5) * 20, 100, 20));
      // TabAt() must map a point back to the same button. The heights 10 and 30 are the middles of
      // the two 20 pixel rows: x = 249 with y = 30 gives 2 + 5 = 7.
      QCOMPARE(TProjectAdmin::TabAt(b->geometry().center().x(), i < 5 ? 10 : 30), i);
    }
    // A caption from the settings replaces the letter, and a group without one shows its letter.
    QCOMPARE(w.dlg->GroupTabs()->Button(1)->text(), QString("Robots"));
    QCOMPARE(w.dlg->GroupTabs()->Button(2)->text(), QString("C"));
  }

  void ListsShowWhatTheCoreHolds() {
    World w;
    QVERIFY(w.ShowGroups());
    // Sorted by name, although zeta comes first in the file, and with the K entry taken into this
    // group.
    QCOMPARE(w.Rows(w.dlg->GroupList()), (QStringList{"Alpha", "Blinky", "Odd", "zeta"}));
    QVERIFY(w.dlg->GroupTabs()->Button(0)->isChecked());

    QTest::mouseClick(w.dlg->GroupTabs()->Button(1), Qt::LeftButton);
    QCOMPARE(w.admin->CurGroup(), 1);
    QCOMPARE(w.Rows(w.dlg->GroupList()), QStringList{"Arm"});

    QCOMPARE(w.Rows(w.dlg->RecentList()), (QStringList{"Arm", "Blink"}));
    QVERIFY(!w.dlg->RecentList()->item(0)->font().bold());
    // The sample is marked by bold type and a dark red colour, the ordinary project above it is
    // not.
    QVERIFY(w.dlg->RecentList()->item(1)->font().bold());
    QCOMPARE(w.dlg->RecentList()->item(1)->foreground().color(), QColor(128, 0, 0));
    QCOMPARE(w.Rows(w.dlg->SampleList()), (QStringList{"Blink", "Second"}));
    // ReadOnlyColor=255 comes out as pure red, so the lowest byte of the stored number is the red
    // part.
    QCOMPARE(w.dlg->SampleList()->palette().color(QPalette::Base), QColor(255, 0, 0));
  }

  void GroupListIsFourColumns() {
    World w;
    w.dlg->Prepare(TAdminPage::Groups, false);
    w.dlg->resize(600, 400);
    w.dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    TGroupList* list = w.dlg->GroupList();
    int quarter = list->viewport()->width() / 4;
    // The grid is worked out from the viewport width after a resize, so the check is retried until
    // the layout has settled.
    QTRY_COMPARE(list->gridSize().width(), quarter);
    QCOMPARE(list->flow(), QListView::TopToBottom);
    QVERIFY(list->isWrapping());
  }

  void SelectingShowsTheDetails() {
    World w;
    QVERIFY(w.ShowGroups());
    TGroupList* list = w.dlg->GroupList();
    // Row 1 is Blinky, the one group project here whose file really exists, so its details can be
    // read from disk.
    Click(list, 1);
    QCOMPARE(w.Find<QLineEdit>("NameEdit")->text(), QString("Blinky"));
    QCOMPARE(w.Find<QLineEdit>("MainFileEdit")->text(), QString("blinky.pas"));
    QCOMPARE(w.Find<QLineEdit>("TotEdit")->text(), QString("24.00h"));
    QCOMPARE(w.Find<QLineEdit>("DirEdit")->text(), QString::fromStdString(w.dir.Path() + "p/"));
    QVERIFY(w.Find<QPushButton>("GroupInfoBtn")->isEnabled());
    QVERIFY(w.Find<QLineEdit>("DirEdit")->isReadOnly());

    // A sample selection disables the edit page.
    w.dlg->Pages()->setCurrentIndex(3);
    QListWidget* samples = w.dlg->SampleList();
    Click(samples, 0);
    // Selecting a sample marks the core as well as locking page 0, yet the details are still
    // filled in from the sample's project file.
    QVERIFY(w.admin->SampleMark);
    QVERIFY(!w.dlg->Pages()->widget(0)->isEnabled());
    QCOMPARE(w.Find<QLineEdit>("MainFileEdit")->text(), QString("blink.pas"));
  }

  void EditGesturesReachTheCore() {
    World w;
    // Asks for the groups page but also for a new project, and the latter wins: page 0 opens with
    // the file mask in place of a main file.
    w.dlg->Prepare(TAdminPage::Groups, true);
    QCOMPARE(w.dlg->Pages()->currentIndex(), 0);
    QCOMPARE(w.Find<QLineEdit>("MainFileEdit")->text(), QString("*.pas"));
    w.dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.dlg.get()));
    // Filling the fields from code must not count as an edit. Only typing sets the mark.
    QVERIFY(!w.admin->ChangedMark);
    QTest::keyClicks(w.Find<QLineEdit>("NameEdit"), "Robot");
    QCOMPARE(w.admin->Fields.Name, std::string("Robot"));
    QVERIFY(w.admin->ChangedMark);
    // A new project has no directory yet, so the save is refused with a message through the host.
    QTest::mouseClick(w.Find<QPushButton>("SaveBtn"), Qt::LeftButton);
    QCOMPARE(w.host.LastText(), std::string("illegal directory in \"Directory\" field"));

    // Half a day. The update moves it from the current account to the total, which started at
    // zero: 0.5 * 24 = 12.00h, and the current one returns to 0.00h.
    w.app->Cur().CurAccount = 0.5;
    QTest::mouseClick(w.Find<QPushButton>("UpdateBtn"), Qt::LeftButton);
    QCOMPARE(w.Find<QLineEdit>("CurEdit")->text(), QString("0.00h"));
    QCOMPARE(w.Find<QLineEdit>("TotEdit")->text(), QString("12.00h"));
  }

  void LoadClosesWithTheLoadResult() {
    World w;
    QVERIFY(w.ShowGroups());
    TGroupList* list = w.dlg->GroupList();
    // Row 2 is Odd. The point is taken before the clicks, since the double click loads the project
    // and closes the window.
    QPoint odd = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, odd);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, odd);
    QCOMPARE(w.dlg->result(), int(QDialog::Accepted));
    // The key keeps its own letter K, even though the project is listed under the first group.
    QCOMPARE(w.admin->SelectedKey(), std::string("K|Odd"));

    // "Exit" without a load: the selected name is cleared.
    w.dlg->Prepare(TAdminPage::Groups, false);
    w.dlg->show();
    QTest::mouseClick(w.Find<QPushButton>("ExitBtn"), Qt::LeftButton);
    QCOMPARE(w.dlg->result(), int(QDialog::Rejected));
    QCOMPARE(w.admin->SelectedName, std::string());
  }

  void DroppingOnAGroupTab() {
    World w;
    QVERIFY(w.ShowGroups());
    TGroupList* list = w.dlg->GroupList();
    Click(list, 0);
    // The mouse gesture that would start a drag is absent here, so the core is told directly which
    // begins from the selected row, Alpha.
    w.admin->BeginDrag();
    QMimeData mime;
    mime.setData(TGroupList::MimeType, QByteArray("1"));
    // x = 250 is column 2 and y = 30 is the second row, which makes tab 2 + 5 = 7.
    QDragMoveEvent move(QPoint(250, 30), Qt::MoveAction, &mime, Qt::LeftButton, {});
    // Delivered straight to the widget: no drag session runs in a test.
    QObject* tabs = w.dlg->GroupTabs();
    tabs->event(&move);
    QVERIFY(move.isAccepted());
    // Merely moving over a tab switches to its group. The project itself changes group only with
    // the drop below.
    QCOMPARE(w.admin->CurGroup(), 7);
    QVERIFY(w.dlg->GroupTabs()->Button(7)->isChecked());
    QDropEvent drop(QPointF(250, 30), Qt::MoveAction, &mime, Qt::LeftButton, {});
    tabs->event(&drop);
    QCOMPARE(w.Rows(list), QStringList{"Alpha"});
    // Group 0 held four projects, and the dropped one has left it.
    QCOMPARE(w.admin->GroupRows(0).size(), size_t(3));
  }

  void TabCaptionWindow() {
    World w;
    w.admin->SetCurGroup(1);
    w.dlg->Prepare(TAdminPage::Groups, false);
    bool sawEmpty = false;
    // Set up before EditTabCaption(), which blocks until the window closes. One callback covers
    // both attempts, the refused one and the accepted one.
    WhenModal([&](QWidget* m) {
      auto* dlg = qobject_cast<TTabNameDlg*>(m);
      QVERIFY(dlg);
      QCOMPARE(dlg->windowTitle(), QString("TAB Name"));
      QCOMPARE(dlg->Edit()->text(), QString("Robots"));
      dlg->Edit()->clear();
      dlg->OkButton()->click();  // refused: stays open
      sawEmpty = dlg->isVisible();
      dlg->Edit()->setText("Arms");
      dlg->OkButton()->click();
    });
    w.dlg->EditTabCaption();
    QVERIFY(sawEmpty);
    // Only the empty caption raised a message. The second attempt went through and must show both
    // on the tab and in the settings.
    QCOMPARE(w.host.messages.size(), size_t(1));
    QCOMPARE(w.host.LastText(), std::string("Caption too short!"));
    QCOMPARE(w.dlg->GroupTabs()->Button(1)->text(), QString("Arms"));
    QCOMPARE(w.app->Settings.Diverse.Groups[1], std::string("Arms"));
  }

  void GroupChoiceWindow() {
    std::array<std::string, AdminGroupCount> captions = {"A", "Robots", "C", "D", "E", "F", "G", "H", "I", "J"};
    TProjTABsel dlg(3, captions);
    QCOMPARE(dlg.windowTitle(), QString("Project Name"));
    QCOMPARE(dlg.Chosen(), 3);
    QCOMPARE(dlg.findChild<QRadioButton*>("GroupB")->text(), QString("Robots"));
    dlg.findChild<QRadioButton*>("GroupH")->click();
    QCOMPARE(dlg.Chosen(), 7);
    // An index outside the groups falls back to the first one, so there is always a valid choice.
    TProjTABsel outside(-1, captions);
    QCOMPARE(outside.Chosen(), 0);
  }

  void MainFileWindow() {
    TempDir dir;
    dir.Write("a.pas", "");
    dir.Write("Main.PAS", "");
    dir.Write("c.inc", "");
    TMainFileRequest req{"MainFile: x", dir.Path(), "*.pas", "main.pas"};
    TMainFileDlg dlg(req);
    QCOMPARE(dlg.windowTitle(), QString("MainFile: x"));
    // The mask ignores case: a.pas and Main.PAS match, c.inc does not. The requested "main.pas"
    // likewise finds Main.PAS and takes over the spelling on disk.
    QCOMPARE(dlg.FileList()->count(), 2);
    QCOMPARE(dlg.FileList()->currentItem()->text(), QString("Main.PAS"));
    QCOMPARE(dlg.ChosenEdit()->text(), QString("Main.PAS"));
    dlg.NewFileEdit()->setText("fresh");
    // Picking a file from the list clears the typed name, so the two ways of choosing cannot both
    // be in effect.
    dlg.FileList()->setCurrentRow(0);
    QCOMPARE(dlg.NewFileEdit()->text(), QString());
    QCOMPARE(dlg.ChosenEdit()->text(), QString("a.pas"));
    dlg.accept();
    TMainFileChoice c = dlg.Choice();
    QVERIFY(c.Ok);
    QCOMPARE(c.Chosen, std::string("a.pas"));
  }

  void CommentWindow() {
    TempDir dir;
    FakeHost host;
    MemoryEditorFactory editors;
    TVeskApp app(host, editors, dir.Path());
    std::string path = dir.Write("c.ppri", "old\r\n");
    {
      // With false the window is for viewing only: the text is locked and there is no save button.
      // The inner block destroys it before the same file is opened for editing.
      TCmtEdit view(app, path, false);
      QCOMPARE(view.windowTitle(), QString("Comment editor"));
      QVERIFY(view.Memo()->isReadOnly());
      QVERIFY(view.SaveButton()->isHidden());
      QCOMPARE(view.Memo()->toPlainText(), QString("old"));
    }
    TCmtEdit edit(app, path, true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit.Memo(), QString(50, 'x'));
    // The limit is on the whole text: 3 characters of "old" plus 37 of the 50 typed make 40, and
    // the rest are dropped.
    QCOMPARE(edit.Memo()->toPlainText().size(), TCmtEdit::MaxLength);
    // The answer has to be queued before accept(), which asks whether to save the changed text.
    host.answers.push_back(mbYes);
    edit.accept();
    QCOMPARE(host.LastText(), std::string("Text has been changed!\r          Save it?"));
    // The line end that was not shown in the editor is put back on saving.
    QCOMPARE(dir.Read("c.ppri"), "old" + std::string(37, 'x') + "\r\n");
  }

  void ListWindowPrintsThroughTheHost() {
    FakeHost host;
    TListDialog dlg(host);
    dlg.SetLines("Project Infos", {"   >>>>>>> Project Infos for X <<<<<<<<", "   Path", "      /w/"});
    QCOMPARE(dlg.windowTitle(), QString("Project Infos"));
    QVERIFY(dlg.Text()->isReadOnly());
    QCOMPARE(dlg.Text()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(dlg.Text()->document()->blockCount(), 3);
    QCOMPARE(dlg.PopupMenu()->actions().at(0)->text(), QString("print"));
    dlg.PopupMenu()->actions().at(0)->trigger();
    QCOMPARE(host.printed.size(), size_t(1));
    QCOMPARE(host.printed[0].first, std::string("KORVO Project Variables"));
    // The printed line has five leading spaces where the window's line has three, so printing
    // indents it by two more.
    QCOMPARE(host.printed[0].second.at(1), std::string("     Path"));
  }

  void FolderWindow() {
    TempDir dir;
    dir.Write("proj/sub/x.txt", "");
    dir.Write("proj/main.pas", "");
    dir.Write("proj/p.PPRO", "");
    dir.Write("proj/notes.txt", "");
    TDirEditDlg dlg;
    TDirEditRequest req{"Project Path", true, "Robot", "*.pas;*.ppro", dir.Path() + "proj/"};
    dlg.Setup(req);
    QCOMPARE(dlg.windowTitle(), QString("Project Path"));
    QVERIFY(!dlg.PathPanel()->isHidden());
    QCOMPARE(dlg.findChild<QLabel*>("ProjectLabel")->text(), QString("Robot"));
    // Two masks split by a semicolon, matched without regard to case: main.pas and p.PPRO count,
    // notes.txt does not.
    QCOMPARE(dlg.Files()->count(), 2);
    QCOMPARE(dlg.SelectedDirectory(), QString::fromStdString(dir.Path() + "proj"));
    QList<QListWidgetItem*> sub = dlg.Folders()->findItems("sub", Qt::MatchExactly);
    QCOMPARE(sub.size(), 1);
    // Emits the list's signal directly instead of placing a double click. The folder then changes
    // to sub, whose only file, x.txt, fits neither mask.
    emit dlg.Folders()->itemDoubleClicked(sub[0]);
    QCOMPARE(dlg.SelectedDirectory(), QString::fromStdString(dir.Path() + "proj/sub"));
    QCOMPARE(dlg.Files()->count(), 0);
    QVERIFY(dlg.Drives()->count() >= 1);

    // A start folder that is gone: its nearest existing parent.
    req.StartFolder = dir.Path() + "proj/gone/deeper/";
    req.ShowPathPanel = false;
    dlg.Setup(req);
    // Both "gone" and "deeper" are missing, so the search climbs two levels to proj. The same
    // window is set up a second time, which must also hide the panel shown before.
    QCOMPARE(dlg.Folder(), QString::fromStdString(dir.Path() + "proj"));
    QVERIFY(dlg.PathPanel()->isHidden());
  }

  void MainWindowEntryPoints() {
    TempDir dir;
    FakeHost host;
    std::string robot = dir.Write("r/Robot.ppro", Ini({"[MainParams]", "MainFile=robot.pas"}));
    dir.Write("VESK32.ini", Ini({"[Projects_Brask]", "C|Robot=" + robot}));
    TVESKMainForm form(&host, dir.Path());
    for (const char* name : {"actLoadProject", "actEditProject", "btnProject", "actOpenExampleProject", "actNewProject"}) {
      QAction* a = form.Action(name);
      QVERIFY2(a && a->isEnabled(), name);
    }
    struct Case {
      const char* action;
      int page;
    } cases[] = {{"actNewProject", 0}, {"actLoadProject", 1}, {"actOpenExampleProject", 3}};
    for (const Case& c : cases) {
      // Stays at -1 if no administration window appears, so a command that opens nothing fails the
      // comparison below.
      int shownPage = -1;
      WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<TProjectAdminDlg*>(m);
        if (!dlg) return;
        // Read before the exit button is clicked. That click ends the modal window and lets
        // trigger() return.
        shownPage = dlg->Pages()->currentIndex();
        dlg->findChild<QPushButton*>("ExitBtn")->click();
      });
      form.Action(c.action)->trigger();
      QCOMPARE(shownPage, c.page);
    }
    QVERIFY(ProjectAdminWindowOf(form));
    // Each round left the window without loading, so no project may have become the current one.
    QCOMPARE(form.App().Cur().ProjectName, std::string());
  }

  void Screenshot() {
    // With VESK_SHOT set, the window is saved as a picture to look at.
    QByteArray out = qgetenv("VESK_SHOT");
    if (out.isEmpty()) QSKIP("VESK_SHOT not set");
    World w;
    QVERIFY(w.ShowGroups());
    TGroupList* list = w.dlg->GroupList();
    Click(list, 1);
    // Gives the window time to paint before it is grabbed. The two pictures take the variable's
    // value as the start of their names, followed by -groups.png and -edit.png.
    QTest::qWait(100);
    QVERIFY(w.dlg->grab().save(QString::fromLocal8Bit(out) + "-groups.png"));
    w.dlg->Pages()->setCurrentIndex(0);
    QTest::qWait(100);
    QVERIFY(w.dlg->grab().save(QString::fromLocal8Bit(out) + "-edit.png"));
  }
};

QTEST_MAIN(ProjectAdminTest)
#include "project_admin.moc"
