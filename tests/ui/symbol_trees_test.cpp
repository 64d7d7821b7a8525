// The symbol trees in the main window: the models show the slot's trees,
// removed routines in maroon, a double click jumps, a dragged name drops
// into the editor, and the Unit page follows the tab.
#include <QtTest>

#include <QMimeData>
#include <QTreeView>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "ui/symbol_trees.h"

using namespace vesk;

// Loads a small project with a symbol file into a main window and checks the trees built from it,
// from model data to mouse and drop events in the views. Prepare sets up folder, window and
// project for a test; Find then looks up nodes by caption, and TSymbolTrees hands out the model
// for a slot and page. Tests that click, drop or check visibility first show the window and wait
// until it is exposed, since positions mean nothing before the layout. The others work on models
// and views of a window that is never shown.
class SymbolTreesTest : public QObject {
  Q_OBJECT

 private slots:
  void modelsShowTheTreesWithMaroonRemovals();
  void doubleClickOpensTheDeclaration();
  void dropInsertsTheName();
  void unitPageFollowsTheTabAndSlotsMove();
  void viewsAreMadeWhenFirstShown();

 private:
  // What one test needs, in order of lifetime: the form is declared after the folder and the host
  // it uses and so goes first. `trees` is looked up from the form and not owned here.
  struct TSetup {
    test::TempDir dir;
    test::FakeHost host;
    std::unique_ptr<TVESKMainForm> form;
    TSymbolTrees* trees = nullptr;
  };
  static void Prepare(TSetup& s);
  static QModelIndex Find(TSymbolTreeModel* m, const QString& text, const QModelIndex& parent = {});
};

void SymbolTreesTest::Prepare(TSetup& s) {
  s.dir.Write("prog/Brask.Ctrl", "[Controls]\r\nErrorFile=%Mp\\%Mb.err\r\n");
  // The folder name has an umlaut, so loading, jumping and opening are all tried with a path that
  // is not plain ASCII.
  s.dir.Write("prög/Demo.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\nFile=Main.pas\r\n");
  s.dir.Write("prög/Main.pas", "program Main;\r\nvar\r\n  x: Byte;\r\n  Count: Byte;\r\nbegin\r\nend.\r\n");
  s.dir.Write("prög/units/Sensor.pas", "unit Sensor;\r\ninterface\r\nvar Level: Word;\r\n");
  // The number after a semicolon is a source line counted from 1: Count has 4 and stands on the
  // fourth line of Main.pas, Level has 3 in Sensor.pas. Nop has 0 and no FUNC line under
  // .CODESTART, and shows as removed; Run has both a line and a FUNC entry. These texts and the
  // sources above must be changed together.
  s.dir.Write("prög/Main.u",
              ".DEFINITIONS\r\nFILE Main.pas\r\nPROGRAM Main\r\nPROC Nop\r\nCOMMENT   procedure Nop;0\r\nENDLOCAL\r\n"
              "FILE units\\Sensor.pas UNIT\r\nUNIT Sensor;IF\r\nVAR Level, WORD, RAM, $0060;3\r\nIMPLEMENT Sensor\r\n"
              "VAR Raw, BYTE, RAM, $0062;6\r\nEND_UNIT\r\nFILE Main.pas\r\nIMPLEMENT Main\r\nMAIN\r\n"
              "VAR Count, BYTE, RAM, $0063;4\r\nPROC Run;7\r\nCOMMENT   procedure Run;7\r\nENDLOCAL\r\n"
              ".CODESTART\r\nUNIT Main\r\nFUNC Run, 7, $000080\r\n");
  s.form = std::make_unique<TVESKMainForm>(&s.host, s.dir / "prog/");
  // Set before the project is loaded, because the drop test needs an editor that can be written
  // to.
  s.form->App().Settings.Editor.AlwaysProtect = false;
  s.trees = TSymbolTrees::Of(*s.form);
  QVERIFY(s.trees);
  TProjectRef ref{"Demo", "A|Demo", s.dir / "prög/Demo.ppro", false};
  s.form->App().ProjectFile().Load(ref);
  // Only Main.pas is open after loading. Sensor.pas is known from the symbol file alone, so a jump
  // to it has to open it.
  QCOMPARE(static_cast<int>(s.form->App().Cur().Tabs.size()), 1);
}

// Searches depth first, a node before its children, and returns the first whose whole caption is
// equal. With no match the index is invalid, which callers test with isValid().
QModelIndex SymbolTreesTest::Find(TSymbolTreeModel* m, const QString& text, const QModelIndex& parent) {
  for (int r = 0; r < m->rowCount(parent); ++r) {
    QModelIndex i = m->index(r, 0, parent);
    if (i.data().toString() == text) return i;
    QModelIndex deeper = Find(m, text, i);
    if (deeper.isValid()) return deeper;
  }
  return {};
}

void SymbolTreesTest::modelsShowTheTreesWithMaroonRemovals() {
  TSetup s;
  Prepare(s);
  QTreeView* view = s.form->SymbolTree(0, TSymbolPage::Project);
  auto* project = qobject_cast<TSymbolTreeModel*>(view->model());
  QVERIFY(project);
  QCOMPARE(project->rowCount(), 4);
  QCOMPARE(project->index(2, 0).data().toString(), QString("variables"));
  // The project tree gathers variables from all the units, so this caption adds the file in
  // brackets, with the symbol file's backslash and without the extension.
  QVERIFY(Find(project, "Level : Word [units\\Sensor]").isValid());
  QVERIFY(view->isExpanded(project->index(2, 0)));  // the project's groups open

  auto* system = s.trees->Model(0, tpSystem);
  QModelIndex nop = Find(system, "Nop <REMOVED>");
  QVERIFY(nop.isValid());
  QCOMPARE(nop.data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
  // A routine in use has black set explicitly, whereas a group has no colour of its own.
  QCOMPARE(Find(project, "Run").data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  QVERIFY(!project->index(0, 0).data(Qt::ForegroundRole).isValid());  // groups keep the tree's colour
  // A group is no name to insert, so only the entries below it can be dragged.
  QVERIFY(!(project->flags(project->index(0, 0)) & Qt::ItemIsDragEnabled));
  QVERIFY(project->flags(Find(project, "Run")) & Qt::ItemIsDragEnabled);
}

void SymbolTreesTest::doubleClickOpensTheDeclaration() {
  TSetup s;
  Prepare(s);
  s.form->resize(1000, 700);
  s.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
  QTreeView* view = s.form->SymbolTree(0, TSymbolPage::Project);
  s.form->SymbolPages()->setCurrentIndex(static_cast<int>(TSymbolPage::Project));
  auto* model = s.trees->Model(0, tpProject);
  QModelIndex level = Find(model, "Level : Word [units\\Sensor]");
  QVERIFY(level.isValid());
  QTRY_VERIFY(view->isVisible());
  view->scrollTo(level);
  // Waits until the whole node lies inside the viewport; a click at a point outside it would not
  // reach the node.
  QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(level)));
  // In viewport coordinates, which is why the clicks go to the viewport and not to the view
  // itself.
  const QPoint at = view->visualRect(level).center();
  // A person's double click: the first click presses the node, the second
  // one doubles it (a double click alone has no pressed node to act on).
  QSignalSpy spy(view, &QTreeView::doubleClicked);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  // Exactly one double click must arrive from the two calls, or the jump below would be made more
  // than once.
  QCOMPARE(spy.count(), 1);
  TEditorTab* tab = s.form->CurrentTab();
  QVERIFY(tab);
  QCOMPARE(QString::fromStdString(tab->FileName), QString::fromStdString(s.dir / "prög/units/Sensor.pas"));
  QCOMPARE(tab->Editor->CaretLine(), 2);
  // The position left is on the jump stack; the target row is marked.
  QCOMPARE(s.form->App().Cur().Jumps.Count(), 1);
  QCOMPARE(tab->Editor->MarkedRow(), 2);
}

void SymbolTreesTest::dropInsertsTheName() {
  TSetup s;
  Prepare(s);
  s.form->resize(1000, 700);
  s.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
  TSyntMemo* memo = s.form->CurrentMemo();
  QVERIFY(memo);
  auto* model = s.trees->Model(0, tpProject);
  // mimeData returns a new object that belongs to the caller. It must outlive the events below,
  // which only point to it.
  std::unique_ptr<QMimeData> data(model->mimeData({Find(model, "Count : Byte")}));
  QVERIFY(data);
  // Six blanks right of "var" on the second line.
  const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 1);
  // The width of one blank in the default style, used as the unit for distances beyond the end of
  // the line.
  const long blank = memo->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, " ");
  // Three blank widths past the end of "var", where there is no text yet. The drop has to fill the
  // gap with blanks, which gives "var", three blanks and "Count".
  const int x = static_cast<int>(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end) + 3 * blank);
  // Half a text height below the top of the row, so that rounding cannot move the point into a
  // neighbouring row.
  const int y = static_cast<int>(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, end) +
                                 memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 1) / 2);
  // A drop is preceded by an enter event, as in a real drag, and the editor has to accept both.
  // They go to the viewport, the widget that receives them in a scroll area.
  QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(x, y), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo->viewport(), &drop);
  QVERIFY(drop.isAccepted());
  // Only the name goes in, not the type that the node's caption shows as well.
  QCOMPARE(QString::fromStdString(memo->GetLine(1)), QString("var   Count"));
  QVERIFY(memo->Modified());

  // A read-only editor refuses.
  memo->SetReadOnly(true);
  // A new event with the same data, so its accepted state comes from this delivery alone.
  QDropEvent refused(QPointF(x, y), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo->viewport(), &refused);
  QVERIFY(!refused.isAccepted());
  QCOMPARE(QString::fromStdString(memo->GetLine(1)), QString("var   Count"));
}

void SymbolTreesTest::unitPageFollowsTheTabAndSlotsMove() {
  TSetup s;
  Prepare(s);
  // Fetched once and used throughout: the same model is emptied and filled again as the front tab
  // changes.
  auto* unit = s.trees->Model(0, tpUnit);
  // Main.pas is in front, and a program is no unit, so the page has nothing to show.
  QCOMPARE(unit->rowCount(), 0);
  QVERIFY(s.form->App().EditorFiles().OpenFile(s.dir / "prög/units/Sensor.pas", false, false));
  QCOMPARE(unit->rowCount(), 8);
  // Raw is declared after IMPLEMENT, so the unit's own page also lists what is private to it.
  QVERIFY(Find(unit, "Raw : Byte").isValid());
  QVERIFY(s.form->App().EditorFiles().OpenFile(s.dir / "prög/notes.txt", true, false));
  // A text file has no symbols, so the rows of Sensor must go and not stay behind from the last
  // tab.
  QCOMPARE(unit->rowCount(), 0);

  // After a move the trees of the moved project show at its new place.
  s.form->App().Projects().MoveSlot(0, 1);
  QVERIFY(Find(s.trees->Model(1, tpProject), "Run").isValid());
  // The slots change places: slot 1 was empty, so slot 0 must no longer find Run.
  QVERIFY(!Find(s.trees->Model(0, tpProject), "Run").isValid());
  QCOMPARE(s.form->SymbolTree(1, TSymbolPage::Project)->model(), s.trees->Model(1, tpProject));
}

void SymbolTreesTest::viewsAreMadeWhenFirstShown() {
  TSetup s;
  Prepare(s);
  // Counts the views that exist so far over all slots and their four pages. MadeSymbolTree gives
  // null where none has been made.
  auto made = [&s] {
    int n = 0;
    for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
      for (TSymbolPage page : {TSymbolPage::System, TSymbolPage::Project, TSymbolPage::Unit, TSymbolPage::Local})
        if (s.form->MadeSymbolTree(slot, page)) ++n;
    return n;
  };
  QCOMPARE(made(), 1);  // the one on the first page of the first slot
  s.form->resize(1000, 700);
  s.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
  s.form->SymbolPages()->setCurrentIndex(static_cast<int>(TSymbolPage::Project));
  // Not null already here, so switching the page is what made the view.
  QTreeView* view = s.form->MadeSymbolTree(0, TSymbolPage::Project);
  QVERIFY(view);
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->model(), s.trees->Model(0, tpProject));
  QVERIFY(view->isExpanded(view->model()->index(2, 0)));  // a view made late opens the groups too
  QCOMPARE(made(), 2);

  // Another project page shows its own view, made then, in the same place.
  s.form->ProjectTabs()->setCurrentIndex(1);
  // Slot 1 holds no project, yet it gets a view and a model of its own.
  QTreeView* second = s.form->MadeSymbolTree(1, TSymbolPage::Project);
  QVERIFY(second);
  QTRY_VERIFY(second->isVisible());
  QVERIFY(!view->isVisible());
  QCOMPARE(second->model(), s.trees->Model(1, tpProject));
  // Reads the property by name, so the container's class need not be known here. Its index 1 is
  // the slot's number.
  QCOMPARE(second->parentWidget()->property("currentIndex").toInt(), 1);
  s.form->ProjectTabs()->setCurrentIndex(0);
  QTRY_VERIFY(view->isVisible());
  // Going back shows the first view again and makes no new one: one from the start, one for the
  // Project page, one for the second slot.
  QCOMPARE(made(), 3);
}

QTEST_MAIN(SymbolTreesTest)
#include "symbol_trees_test.moc"
