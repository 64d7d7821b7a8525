// The save dialog of the desktop: a name typed without an extension gets the
// one of the filter chosen when the dialog closes, and the overwrite question
// is asked about the file that will really be written.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/host.h"
#include "fakes/temp_dir.h"
#include "ui/qt_convert.h"
#include "ui/qt_host.h"

using namespace vesk;
using vesk::test::TempDir;

namespace {

struct TDialogScript {
  int switchToFilter = -1;  // filter chosen in the dialog's list, -1: none
  QString typed;            // the file name line
  bool overwriteAsked = false;
};

// Plays `script` once the save dialog is up: chooses the filter, types the
// name and presses Save; answers an overwrite question with Yes. Anything
// left open after 3 s is closed so the test fails instead of hanging.
void WhenSaveDialog(std::shared_ptr<TDialogScript> script) {
  // Owned by the application: the last script's timer may still wait for
  // its deferred deletion when the test ends.
  auto* timer = new QTimer(qApp);
  timer->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  // The dialog this script played; it ends with it, so a later dialog and
  // its questions belong to the next script only.
  auto played = std::make_shared<QPointer<QFileDialog>>();
  auto hasPlayed = std::make_shared<bool>(false);
  auto done = [timer] {
    timer->stop();
    timer->deleteLater();
  };
  QObject::connect(timer, &QTimer::timeout, [script, ticks, played, hasPlayed, done] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++*ticks > 150) {
      if (modal) modal->close();
      else done();
      return;
    }
    if (*hasPlayed) {
      QFileDialog* dlg = played->data();
      if (!dlg || !dlg->isVisible()) return done();
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && box->parentWidget() == dlg) {
        script->overwriteAsked = true;
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      }
      return;
    }
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    if (!dlg || !dlg->isVisible()) return;
    if (script->switchToFilter >= 0) {
      auto* combo = dlg->findChild<QComboBox*>("fileTypeCombo");
      if (!combo) return;
      // What the combo reports when a user picks an entry of its list.
      combo->setCurrentIndex(script->switchToFilter);
      emit combo->activated(script->switchToFilter);
      emit combo->textActivated(combo->currentText());
    }
    auto* line = dlg->findChild<QLineEdit*>("fileNameEdit");
    if (!line) return;
    line->setText(script->typed);
    *played = dlg;
    *hasPlayed = true;
    QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
  });
  timer->start();
}

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  void typedNameGetsTheChosenFiltersExtension() {
    struct Case {
      const char* name;
      int filterIndex;     // preselected by the program
      int switchTo;        // chosen by the user, -1: kept
      const char* typed;
      const char* written;  // file name returned
      bool existing;        // the returned file exists before
    } cases[] = {
        {"source files", 1, -1, "Neu Grüße 'x'", "Neu Grüße 'x'.pas", false},
        {"own extension kept", 1, -1, "Neu.inc", "Neu.inc", false},
        {"text files", 0, -1, "notes", "notes.txt", false},
        {"switched to all files", 1, 2, "Makefile", "Makefile", false},
        {"switched to source files", 2, 1, "Haupt", "Haupt.pas", false},
        {"switched to output files", 1, 3, "listing", "listing.asm", false},
        {"existing NAME.pas is asked about", 1, -1, "alt", "alt.pas", true},
    };
    for (const Case& c : cases) {
      TempDir dir;
      const std::string folder = dir / "Проект \"Ä\"";
      if (c.existing) dir.Write(std::string("Проект \"Ä\"/") + c.written, "old\r\n");
      else dir.Write("Проект \"Ä\"/.keep", "");
      TQtHost host;
      TFileDialogRequest r;
      r.title = "Save NONAME1 As";
      r.filters = {{"Text files (*.txt)", "*.txt"},
                   {"Source files (*.pas;*.inc)", "*.pas;*.inc"},
                   {"All files (*.*)", "*.*"},
                   {"Output files", "*.asm;*.lst"}};
      r.filterIndex = c.filterIndex;
      r.initialFolder = folder;
      r.fileName = "NONAME1";
      auto script = std::make_shared<TDialogScript>();
      script->switchToFilter = c.switchTo;
      script->typed = QString::fromUtf8(c.typed);
      WhenSaveDialog(script);
      const std::string chosen = host.SaveFileDialog(r);
      QVERIFY2(chosen == folder + "/" + c.written, (std::string(c.name) + ": " + chosen).c_str());
      QVERIFY2(script->overwriteAsked == c.existing, c.name);
    }
  }
};

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
