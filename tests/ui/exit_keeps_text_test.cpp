// Closing the main window with a modified unnamed file: a cancelled
// save-as keeps the program, its project and the text.
#include <QtTest>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "projects/project_slots.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "ui/main_window.h"

using namespace vesk;

class ExitKeepsTextTest : public QObject {
  Q_OBJECT

 private slots:
  void cancelledSaveAsStopsTheExit() {
    test::TempDir dir;
    test::FakeHost host;
    const std::string ppro = dir.Write("Проект Ü/Grün.ppro", "[MainParams]\r\n[Files]\r\nFile1=grün.pas\r\n");
    dir.Write("Проект Ü/grün.pas", "program P;\r\n");
    dir.Write("VESK32.ini", "[Editor]\r\nSaveConfirm=True\r\n[Projects_Brask]\r\nA|Grün=" + ppro + "\r\n");
    TVESKMainForm form(&host, dir.Path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TVeskApp& app = form.App();
    QVERIFY(app.Projects().LoadIntoCurrent("Grün", false, 'A'));
    TEditorTab* tab = app.EditorFiles().NewFile();
    QVERIFY(tab);
    tab->Editor->ReplaceText("typed text\r\n");

    host.answers.push_back(mbYes);  // save it? yes -- then Cancel in the save-as dialog
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(app.Cur().ProjectName, std::string("Grün"));
    QCOMPARE(app.Cur().Tabs.size(), size_t(2));
    QCOMPARE(app.Cur().Tabs[1]->Editor->GetText(), std::string("typed text\r\n"));
    QVERIFY(app.Cur().Tabs[1]->Editor->Modified());

    // Saved this time: the program ends and the text is on disk.
    host.saveAnswers.push_back(dir / "Проект Ü/neu.pas");
    QVERIFY(form.close());
    QCOMPARE(dir.Read("Проект Ü/neu.pas"), std::string("typed text\r\n"));
  }
};

QTEST_MAIN(ExitKeepsTextTest)
#include "exit_keeps_text_test.moc"
