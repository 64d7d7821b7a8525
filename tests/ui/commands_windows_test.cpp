// Commands and small windows of the main window as a user meets them:
// bookmarks by key and in the gutter, kept in the project file; printing
// and its preview; "Search Again" without a search text; the status line
// under the tool bar; the window font after the options; the look of the
// build buttons; the key mapping window; the tool bar of a narrow window.
#include <QtTest>

#include <Qsci/qscilexerpascal.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/editor_files.h"
#include "app/editor_marks.h"
#include "app/ini_editor.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"
#include "ui/find_replace.h"
#include "ui/key_mapping_dlg.h"
#include "ui/main_window.h"
#include "ui/print_support.h"
#include "ui/synt_memo.h"

using namespace vesk;

namespace {

// Mean colour saturation (0..255) of the visible pixels of an icon.
int Saturation(const QIcon& icon) {
  QImage img = icon.pixmap(22, 22, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
  long sum = 0, n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = img.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      sum += c.hsvSaturation();
      ++n;
    }
  return n ? static_cast<int>(sum / n) : 0;
}

template <class T>
T* WaitForModal() {
  for (int i = 0; i < 500; ++i) {
    if (T* found = qobject_cast<T*>(QApplication::activeModalWidget())) return found;
    QTest::qWait(10);
  }
  return nullptr;
}

}  // namespace

class CommandsWindowsTest : public QObject {
  Q_OBJECT

  test::TempDir m_dir;
  test::FakeHost m_host;
  std::unique_ptr<TVESKMainForm> m_form;
  std::string m_proj;

  TVeskApp& App() { return m_form->App(); }

  // A program folder and the project "Grüße Bob's Proj" with one source file.
  void MakeForm(const std::string& editorKeys = "") {
    m_proj = m_dir / "Grüße Bob's Proj/Grüße Bob's Proj.ppro";
    m_dir.Write("Grüße Bob's Proj/Grüße Bob's Proj.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\n");
    m_dir.Write("Grüße Bob's Proj/Main.pas", "program Main;\r\nvar a: byte;\r\nbegin\r\n  a := 1;\r\n  a := 2;\r\nend.\r\n");
    m_dir.Write("prog/VESK32.ini", "[Editor]\r\n" + editorKeys + "[Projects_Brask]\r\nA|Grüße Bob's Proj=" +
                                       m_proj + "\r\n");
    m_form = std::make_unique<TVESKMainForm>(&m_host, m_dir / "prog/");
    m_form->resize(1024, 700);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
  }

  TSyntMemo* LoadProject() {
    App().Projects().LoadIntoCurrent("Grüße Bob's Proj", false, 'A');
    TSyntMemo* memo = m_form->CurrentMemo();
    if (memo) memo->setFocus();
    return memo;
  }

 private slots:
  void cleanup() {
    if (m_form) m_form->close();
    m_form.reset();
  }

  // Ctrl+Shift+n sets bookmark n on the caret line, Ctrl+n goes there; a
  // click in the bookmark band sets the lowest free one; the project file
  // keeps them and the next load shows them again.
  void bookmarksByKeyAndGutterAreKept() {
    MakeForm();
    TSyntMemo* memo = LoadProject();
    QVERIFY(memo);
    memo->SetCaret(0, 3);
    QTest::keyClick(memo, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(BookmarkLine(*memo, 3), 3);
    memo->SetCaret(0, 0);
    QTest::keyClick(memo, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(memo->CaretLine(), 3);
    QCOMPARE(memo->GetText().find("3"), std::string::npos);  // no key reached the text

    // The band is the second margin: a click there on line 4.
    int x = memo->marginWidth(0) + memo->marginWidth(1) / 2;
    long pos = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 4ul);
    int y = static_cast<int>(memo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, pos)) + 3;
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QCOMPARE(BookmarkLine(*memo, 0), 4);

    App().ProjectFile().Save();
    TIniEditor ini(m_proj);
    QCOMPARE(ini.ReadInt("BookMarks1", "BookMarkY3", -1), 3);
    QCOMPARE(ini.ReadInt("BookMarks1", "BookMarkY0", -1), 4);

    App().Projects().CloseCurrent();
    memo = LoadProject();
    QVERIFY(memo);
    QCOMPARE(BookmarkLine(*memo, 3), 3);
    QCOMPARE(BookmarkLine(*memo, 0), 4);
    // The same key again on the bookmark's line takes it away.
    memo->SetCaret(0, 3);
    QTest::keyClick(memo, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(BookmarkLine(*memo, 3), -1);
  }

  void bookmarkKeysAreInTheKeyMapping() {
    MakeForm();
    const TKeyCommand* toggle = m_form->Keys().Find(kToggleBookmarkCommand + 5);
    const TKeyCommand* go = m_form->Keys().Find(kGoToBookmarkCommand + 5);
    QVERIFY(toggle && go);
    QCOMPARE(QString::fromStdString(ShortCutToText(toggle->shortCut)), QString("Ctrl+Shift+5"));
    QCOMPARE(QString::fromStdString(ShortCutToText(go->shortCut)), QString("Ctrl+5"));
    // A changed key reaches the editors.
    m_form->Keys().SetShortCut(kGoToBookmarkCommand + 5, *TextToShortCut("Alt+F5"));
    TSyntMemo* memo = LoadProject();
    QVERIFY(memo);
    SetBookmark(*memo, 5, 2);
    QTest::keyClick(memo, Qt::Key_F5, Qt::AltModifier);
    QCOMPARE(memo->CaretLine(), 2);
  }

  // The preview shows the current editor's pages under its file name; the
  // entries are there only while there is text to print.
  void printPreviewOfTheCurrentEditor() {
    MakeForm();
    QAction* preview = m_form->Action("actPrintPreview");
    QAction* setup = m_form->Action("actPageSetup");
    QVERIFY(preview && setup);
    m_form->ButtonsChanged();
    QVERIFY(!preview->isEnabled());
    QVERIFY(setup->isEnabled());
    QVERIFY(LoadProject());
    m_form->ButtonsChanged();
    QVERIFY(preview->isEnabled());
    QVERIFY(m_form->Action("actPrint")->isEnabled());

    int pages = -1;
    QString title, docName;
    QTimer::singleShot(0, this, [&] {
      auto* dlg = WaitForModal<QPrintPreviewDialog>();
      if (!dlg) return;
      title = dlg->windowTitle();
      auto* widget = dlg->findChild<QPrintPreviewWidget*>();
      if (widget) {
        widget->updatePreview();
        pages = widget->pageCount();
      }
      docName = dlg->printer()->docName();
      dlg->reject();
    });
    preview->trigger();
    QString file = QString::fromStdString(m_dir / "Grüße Bob's Proj/Main.pas");
    QCOMPARE(docName, file);
    QVERIFY2(title.contains(file), qPrintable(title));
    QCOMPARE(pages, 1);
  }

  void searchAgainNeedsASearchText() {
    MakeForm();
    QVERIFY(LoadProject());
    m_form->ButtonsChanged();
    QAction* again = m_form->Action("actSearchAgain");
    QVERIFY(!again->isEnabled());
    TFindOptions o;
    o.text = "a :=";
    m_form->Finder().SetOptions(o);
    QVERIFY(again->isEnabled());
  }

  // Moving over a tool button shows its long hint in the text panel; the
  // other panels stay.
  void statusPanelsStayOverTheToolBar() {
    MakeForm();
    QVERIFY(LoadProject());
    m_form->ButtonsChanged();
    QString lines = m_form->StatusPanel(TStatusPanel::Lines)->text();
    QVERIFY(!lines.isEmpty());
    QStatusTipEvent tip("open a file");
    QApplication::sendEvent(m_form->ToolBar(), &tip);
    QCOMPARE(m_form->statusBar()->currentMessage(), QString());
    for (int i = 0; i < kStatusPanelCount; ++i)
      QVERIFY(m_form->StatusPanel(static_cast<TStatusPanel>(i))->isVisible());
    QCOMPARE(m_form->StatusPanel(TStatusPanel::Lines)->text(), lines);
    QCOMPARE(m_form->StatusPanel(TStatusPanel::Text)->text(), QString("open a file"));
  }

  void optionsFontReachesTheEditorsOnly() {
    MakeForm();
    TSyntMemo* memo = LoadProject();
    QVERIFY(memo);
    const QFont window = m_form->font();
    const QFont menus = m_form->menuBar()->font();
    App().Settings.Editor.FontSize = 18;
    m_form->ApplyEditorOptions();
    QCOMPARE(m_form->font(), window);
    QCOMPARE(m_form->menuBar()->font(), menus);
    QVERIFY(memo->lexer());  // a Pascal file: its styles carry the font
    QCOMPARE(memo->lexer()->defaultFont().pointSize(), 18);
    QCOMPARE(memo->lexer()->font(QsciLexerPascal::Keyword).pointSize(), 18);
  }

  // The build buttons are drawn in colour while they are enabled, also
  // where the icon theme has pale grey pictures for them.
  void buildButtonsLookEnabled() {
    QIcon::setThemeSearchPaths({"/usr/share/icons"});
    QIcon::setThemeName("Adwaita");
    MakeForm();
    for (const char* name : {"btnGo", "btnMake", "btnComp", "btnOptimize", "btnSyntax"}) {
      QAction* a = m_form->Action(name);
      QVERIFY(a);
      QVERIFY2(Saturation(a->icon()) > 60, name);
    }
  }

  void keyMappingRowsAreOneLineAndShortcutsFit() {
    MakeForm();
    TKeyMappingDlg dlg(m_form->Keys(), m_form.get());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* table = dlg.findChild<QTableWidget*>("KeyTable");
    QVERIFY(table);
    const int line = table->fontMetrics().height();
    QVERIFY2(table->rowHeight(0) <= line + 8, qPrintable(QString::number(table->rowHeight(0))));
    int widest = 0;
    for (int r = 0; r < table->rowCount(); ++r)
      widest = std::max(widest, table->fontMetrics().horizontalAdvance(table->item(r, 2)->text()));
    QVERIFY2(table->columnWidth(2) >= widest, qPrintable(QString("%1 < %2").arg(table->columnWidth(2)).arg(widest)));
    QVERIFY(table->columnViewportPosition(2) + table->columnWidth(2) <= table->viewport()->width());
  }

  // At 1024 pixels every tool button is reachable and none lies over the
  // project tabs.
  void narrowWindowKeepsTheToolBarOffTheProjectTabs() {
    MakeForm();
    m_form->resize(1024, 700);
    QTest::qWait(50);
    QToolBar* bar = m_form->ToolBar();
    QRect tabs(m_form->ProjectTabs()->mapTo(m_form.get(), QPoint(0, 0)), m_form->ProjectTabs()->size());
    for (QToolButton* b : bar->findChildren<QToolButton*>()) {
      if (!b->defaultAction() || b->objectName() == "qt_toolbar_ext_button") continue;
      QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
      QRect r(b->mapTo(m_form.get(), QPoint(0, 0)), b->size());
      QVERIFY2(!r.intersects(tabs), qPrintable(b->objectName()));
    }
  }
};

QTEST_MAIN(CommandsWindowsTest)
#include "commands_windows_test.moc"
