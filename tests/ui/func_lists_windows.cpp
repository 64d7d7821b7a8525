// The project information window and its place in the main window.
#include <QAction>
#include <QTableWidget>
#include <QtTest>

#include "analysis/func_list_service.h"
#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/info_dlg.h"
#include "ui/main_window.h"

using namespace vesk;

// Checks against a fake host that the information dialog splits each flash section line into four
// table cells, and that the information button beeps and shows no message while no editor is open.
// Each test builds its own temp folder and host, so neither depends on the other.
class FuncListsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Section names may hold blanks; the figures are the last three words.
  void flashSectionsKeepTheirNames() {
    test::TempDir dir;
    test::FakeHost host;
    test::MemoryEditorFactory editors;
    TVeskApp app(host, editors, dir.Path() + "prog/");
    TFuncListService service(app);
    TInfoFigures info;
    info.Valid = true;
    // Two names have two words and one has a single word, so a split counted from the left would
    // put "Table" where $00000 belongs.
    info.FlashSections = {"Vector Table $00000 $00053 84", "Code $00054 $0029B 584", "Boot Vectors $3F000 $3F0FF 256"};
    TInfoDlg dlg(service, host, info);
    auto* grid = dlg.findChild<QTableWidget*>();
    QVERIFY(grid);
    const char* expected[3][4] = {{"Vector Table", "$00000", "$00053", "84"},
                                  {"Code", "$00054", "$0029B", "584"},
                                  {"Boot Vectors", "$3F000", "$3F0FF", "256"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        // item() gives null for a cell that was not filled, so this check must come before text()
        // is read.
        QVERIFY2(grid->item(r, c), qPrintable(QString("row %1 column %2").arg(r).arg(c)));
        QCOMPARE(grid->item(r, c)->text(), QString(expected[r][c]));
      }
  }

  // Without an open editor the information button only beeps.
  void informationWithoutAnEditorBeeps() {
    test::TempDir dir;
    test::FakeHost host;
    TVESKMainForm form(&host, dir.Path());
    QAction* info = form.Action("btnInfo");
    QVERIFY(info->isEnabled());
    // Comparing with an earlier count keeps out beeps made while the form was built.
    const int beeps = host.beeps;
    info->trigger();
    QCOMPARE(host.beeps, beeps + 1);
    QVERIFY(host.messages.empty());
  }
};

QTEST_MAIN(FuncListsWindowsTest)
#include "func_lists_windows.moc"
