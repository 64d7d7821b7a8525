// Names in German, Cyrillic and CJK, with blanks and quotes, pass every
// boundary between the windows and the core unchanged; the text of a file
// keeps its bytes and is edited in the encoding its bytes have.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "ui/dir_edit_dlg.h"
#include "ui/project_admin_dlg.h"
#include "ui/project_admin_windows.h"
#include "ui/qt_convert.h"
#include "ui/qt_host.h"
#include "ui/synt_memo.h"

using namespace vesk;
using vesk::test::FakeHost;
using vesk::test::MemoryEditorFactory;
using vesk::test::TempDir;

namespace {

// Folder and file names as the file system holds them (UTF-8 bytes).
struct TName {
  const char* language;
  std::string folder, file;
};
const TName kNames[] = {
    {"German", "Grüße \"Über\"", "über 'ä'.pas"},
    {"Cyrillic", "Проект Пример", "файл \"один\".pas"},
    {"CJK", "项目 文件夹", "源代码 '一'.pas"},
};

// Picks `path` in the file dialog once it is up and accepts it (the static
// dialog functions block until it closes). An existing file is accepted once
// the dialog's list holds it selected. Anything that stays
// up (the dialog refusing the name, its message box) is closed after 3 s
// so the test fails instead of hanging.
void WhenFileDialog(const QString& path, bool mustExist) {
  auto* timer = new QTimer(qApp);  // a timer still waiting for deletion goes with the application
  timer->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, path, mustExist, ticks] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++*ticks > 150) {
      if (modal) modal->close();
      if (!modal) {
        timer->stop();
        timer->deleteLater();
      }
      return;
    }
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    if (!dlg || !dlg->isVisible()) return;
    dlg->selectFile(path);
    if (mustExist && dlg->selectedFiles() != QStringList{path}) return;
    timer->stop();
    timer->deleteLater();
    QMetaObject::invokeMethod(dlg, "accept");
  });
  timer->start();
}

// Types `text` as a keyboard with those letters would (QTest::keyClicks
// takes ASCII only).
void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

}  // namespace

class UnicodeNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  void conversionPairKeepsTheBytes() {
    for (const TName& n : kNames) {
      const std::string path = "/home/user/" + n.folder + "/" + n.file;
      const QString q = ToQ(path);
      QVERIFY2(q.contains(QString::fromUtf8(n.file.c_str())), n.language);
      QCOMPARE(FromQ(q), path);
    }
    // What the user types comes back as UTF-8.
    QCOMPARE(FromQ(QString("grün.pas")), std::string("gr\xc3\xbcn.pas"));
  }

  void openAndSaveDialogsGiveTheFileSystemsBytes() {
    for (const TName& n : kNames) {
      TempDir dir;
      // Qt's own file dialog reads a double quote in its name line as the
      // start of a list of names, so the file names in it carry single
      // quotes (folders keep theirs).
      std::string file = n.file;
      std::replace(file.begin(), file.end(), '"', '\'');
      const std::string existing = dir.Write(n.folder + "/" + file, "x\r\n");
      TQtHost host;
      TFileDialogRequest r;
      r.title = "Open File";
      r.filters = {{"All files", "*.*"}};
      r.initialFolder = dir / n.folder;
      WhenFileDialog(ToQ(existing), true);
      const std::vector<std::string> chosen = host.OpenFileDialog(r);
      QVERIFY2(chosen.size() == 1u, n.language);
      QCOMPARE(chosen[0], existing);
      QVERIFY(FileExists(chosen[0]));

      const std::string target = dir / (n.folder + "/neu " + file);
      r.title = "Save NONAME1 As";
      WhenFileDialog(ToQ(target), false);
      QCOMPARE(host.SaveFileDialog(r), target);
    }
  }

  void administrationShowsAndTakesNonAsciiNames() {
    for (const TName& n : kNames) {
      TempDir dir;
      const std::string name = std::string(n.language) + " " + n.folder;
      const std::string ppro = dir.Write(n.folder + "/p.ppro", "[MainParams]\r\nMainFile=" + n.file + "\r\n");
      dir.Write("prog/VESK32.ini", "[Projects_Brask]\r\nA|" + name + "=" + ppro + "\r\n");
      FakeHost fake;
      MemoryEditorFactory editors;
      TVeskApp app(fake, editors, dir.Path() + "prog/");
      TProjectAdmin admin(app);
      admin.FillProjectLists();
      TProjectAdminDlg dlg(app, admin);
      dlg.Prepare(TAdminPage::Groups, false);
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      TGroupList* list = dlg.GroupList();
      QCOMPARE(list->count(), 1);
      QCOMPARE(list->item(0)->text(), ToQ(name));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      QCOMPARE(dlg.findChild<QLineEdit*>("NameEdit")->text(), QString::fromUtf8(name.c_str()));
      QCOMPARE(dlg.findChild<QLineEdit*>("MainFileEdit")->text(), QString::fromUtf8(n.file.c_str()));
      QCOMPARE(dlg.findChild<QLineEdit*>("DirEdit")->text(), QString::fromUtf8((dir / (n.folder + "/")).c_str()));

      QLineEdit* edit = dlg.findChild<QLineEdit*>("NameEdit");
      edit->clear();
      TypeText(edit, QString::fromUtf8(n.folder.c_str()));
      QCOMPARE(admin.Fields.Name, n.folder);
    }
  }

  void folderWindowReturnsTheFolder() {
    for (const TName& n : kNames) {
      TempDir dir;
      dir.Write(n.folder + "/" + n.file, "");
      TDirEditDlg dlg;
      TDirEditRequest req{"Project Path", true, n.folder, "*.pas", dir / (n.folder + "/")};
      dlg.Setup(req);
      QCOMPARE(dlg.findChild<QLabel*>("ProjectLabel")->text(), QString::fromUtf8(n.folder.c_str()));
      QCOMPARE(dlg.Files()->count(), 1);
      QCOMPARE(dlg.Files()->item(0)->text(), QString::fromUtf8(n.file.c_str()));
      QTimer::singleShot(0, &dlg, [&dlg] { dlg.accept(); });
      QCOMPARE(dlg.Execute(req), dir / n.folder);
    }
  }

  void commentFileKeepsItsEncoding() {
    struct Case {
      const char* name;
      std::string bytes;  // comment file as on disk
      QString shown;
    } cases[] = {
        {"UTF-8", "Gr\xc3\xbc\xc3\x9f" "e \xd0\x9f \xe9\xa1\xb9\r\n", QString::fromUtf8("Grüße П 项")},
        {"8-bit", "Gr\xfc\xdf" "e\r\n", QString::fromUtf8("Grüße")},
    };
    for (const Case& c : cases) {
      TempDir dir;
      FakeHost fake;
      MemoryEditorFactory editors;
      TVeskApp app(fake, editors, dir.Path());
      const std::string path = dir.Write("c.ppri", c.bytes);
      TCmtEdit edit(app, path, true);
      QCOMPARE(edit.Memo()->toPlainText(), c.shown);
      QVERIFY(edit.Save());
      QCOMPARE(dir.Read("c.ppri"), c.bytes);
    }
  }

  void editorTypesInTheEncodingOfTheFile() {
    struct Case {
      const char* name;
      std::string bytes;
      std::string typedBytes;  // what typing "ä€" at the end adds
    } cases[] = {
        {"German UTF-8", "x := 'Gr\xc3\xbc\xc3\x9f" "e';\r\n", "\xc3\xa4\xe2\x82\xac"},
        {"Cyrillic UTF-8", "// \xd0\x9f\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82\r\n", "\xc3\xa4\xe2\x82\xac"},
        {"CJK UTF-8", "// \xe9\xa1\xb9\xe7\x9b\xae\r\n", "\xc3\xa4\xe2\x82\xac"},
        {"plain ASCII", "program P;\r\n", "\xc3\xa4\xe2\x82\xac"},
        {"8-bit Latin-1", "x := 'Gr\xfc\xdf" "e';\r\n", "\xe4?"},
        {"8-bit with Windows-1252 euro", "s := '\x80';\r\n", "\xe4?"},
    };
    TSyntMemo memo;  // one editor for all: each text brings its own encoding
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    for (const Case& c : cases) {
      memo.SetText(c.bytes);
      QCOMPARE(memo.GetText(), c.bytes);  // untouched: the same bytes
      memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
      TypeText(&memo, QString::fromUtf8("ä€"));
      QVERIFY2(memo.GetText() == c.bytes + c.typedBytes, c.name);
      const bool utf8 = c.typedBytes[0] != '\xe4';
      QCOMPARE(Bytes(memo.BytesOf(QString::fromUtf8("ä"))), c.typedBytes.substr(0, utf8 ? 2 : 1));
    }
  }

  void findAndReplaceCountsTheBytesOfTheEncoding() {
    // "ü" is two bytes in UTF-8: a replace that counted one byte per
    // character would look at the wrong place after the first hit.
    TSyntMemo memo;
    memo.SetText("a\xc3\xbc" "a a\xc3\xbc" "a\r\n");
    QVERIFY(memo.findFirst(QString::fromUtf8("aüa"), false, true, false, false, true, 0, 0));
    QCOMPARE(memo.SelLength(), 4);
    QCOMPARE(Bytes(memo.BytesOf(QString::fromUtf8("Grüße"))), std::string("Gr\xc3\xbc\xc3\x9f" "e"));
    memo.SetText("a\xfc" "a\r\n");
    QCOMPARE(Bytes(memo.BytesOf(QString::fromUtf8("Grüße"))), std::string("Gr\xfc\xdf" "e"));
  }
};

QTEST_MAIN(UnicodeNamesTest)
#include "unicode_names_test.moc"
