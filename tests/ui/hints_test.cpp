// Identifier hints and jumps in the main window: Ctrl over an identifier
// underlines it, a Ctrl click jumps without selecting from the click, Alt+Left
// on an empty stack beeps, and the declaration popup shows after the delay.
#include <QtTest>

#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"
#include "ui/hints_feature.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"

using namespace vesk;

// Drives the main window with synthetic mouse and key events and checks the link, the jump stack
// and the hint popup that follow. Prepare writes a small project with its symbol file, loads it
// and shows the window; every test calls it first, because the pointers in TSetup are filled
// there. PointOf turns a row and column into a viewport point, and Send delivers a mouse event at
// that point.
class HintsTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlMoveUnderlinesAndClickJumps();
  void altLeftOnAnEmptyStackBeeps();
  void popupShowsAfterTheDelay();

 private:
  // Members are destroyed in reverse order, so the form goes before the host and the folder it
  // works with. hints and memo are plain pointers that own nothing and must not be used once the
  // form is gone.
  struct TSetup {
    test::TempDir dir;
    test::FakeHost host;
    std::unique_ptr<TVESKMainForm> form;
    THintsFeature* hints = nullptr;
    TSyntMemo* memo = nullptr;
  };
  static void Prepare(TSetup& s);
  // The centre of byte `column` of a row in the editor's viewport.
  static QPoint PointOf(TSyntMemo& memo, int row, int column);
  static void Send(TSyntMemo& memo, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers mods);
};

void HintsTest::Prepare(TSetup& s) {
  s.dir.Write("prog/Brask.Ctrl", "[Controls]\r\nErrorFile=%Mp\\%Mb.err\r\n");
  // The folder name holds an umlaut, a blank and quotes, so loading the project also covers paths
  // that are not plain ASCII.
  s.dir.Write("prög 'a'/Demo.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\nFile=Main.pas\r\n");
  s.dir.Write("prög 'a'/Main.pas",
              "program Main;\r\nvar Count: Byte;\r\nprocedure Run;\r\nbegin\r\n  Count := 1;\r\nend;\r\nbegin\r\n  Run;\r\nend.\r\n");
  s.dir.Write("prög 'a'/Main.u",
              ".DEFINITIONS\r\nFILE Main.pas\r\nPROGRAM Main\r\nIMPLEMENT Main\r\nMAIN\r\nVAR Count, BYTE, RAM, $0060;2\r\n"
              "PROC Run;3\r\nCOMMENT   procedure Run;3\r\nENDLOCAL\r\n.CODESTART\r\nUNIT Main\r\nFUNC Run, 3, $000080\r\n");
  s.form = std::make_unique<TVESKMainForm>(&s.host, s.dir / "prog/");
  s.form->App().Settings.Editor.AlwaysProtect = false;
  s.hints = THintsFeature::Of(*s.form);
  QVERIFY(s.hints);
  TProjectRef ref{"Demo", "A|Demo", s.dir / "prög 'a'/Demo.ppro", false};
  s.form->App().ProjectFile().Load(ref);
  QVERIFY(s.form->CurrentTab());
  // The tab holds its editor through an interface; the tests need the concrete type to send
  // Scintilla messages and read the link.
  s.memo = dynamic_cast<TSyntMemo*>(s.form->CurrentTab()->Editor.get());
  QVERIFY(s.memo);
  s.form->resize(1000, 700);
  s.form->show();
  // Pixel positions and mouse events need a window that is laid out, so the tests start after it
  // is exposed.
  QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
}

// Adds the column to the byte position of the row's start and asks Scintilla for its pixels. Two
// pixels right and half a line down put the point inside the character instead of on its border.
QPoint HintsTest::PointOf(TSyntMemo& memo, int row, int column) {
  const long pos = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, row) + column;
  const int x = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
  const int y = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
  const int h = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, row));
  return {x + 2, y + h / 2};
}

void HintsTest::Send(TSyntMemo& memo, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                     Qt::KeyboardModifiers mods) {
  // Qt reports the buttons held after the event, so the button is in the set for a press but not
  // for a release or a move.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
  QMouseEvent e(type, QPointF(at), memo.viewport()->mapToGlobal(QPointF(at)), button, held, mods);
  // sendEvent returns after the event was handled, so the tests can check the result at once.
  QApplication::sendEvent(memo.viewport(), &e);
}

void HintsTest::ctrlMoveUnderlinesAndClickJumps() {
  TSetup s;
  Prepare(s);
  TSyntMemo& memo = *s.memo;
  // SetCaret takes the column first, then the row. This is the place Alt+Left has to return to.
  memo.SetCaret(0, 0);
  const QPoint run = PointOf(memo, 7, 3);  // "Run" on row 7
  Send(memo, QEvent::MouseMove, run, Qt::NoButton, Qt::ControlModifier);
  // Row 7 is "  Run;" with the name in bytes 2 to 4, so the link starts at 2 and its end, 5, is
  // one past the last letter.
  QCOMPARE(memo.LinkRow(), 7);
  QCOMPARE(memo.LinkStart(), 2);
  QCOMPARE(memo.LinkEnd(), 5);
  QCOMPARE(memo.viewport()->cursor().shape(), Qt::PointingHandCursor);
  const long runPos = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 7) + 3;
  // A value other than zero means the indicator covers the letter under the mouse.
  QVERIFY(memo.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8, runPos) != 0);

  Send(memo, QEvent::MouseButtonPress, run, Qt::LeftButton, Qt::ControlModifier);
  Send(memo, QEvent::MouseButtonRelease, run, Qt::LeftButton, Qt::ControlModifier);
  // The jump selected the declaration's row and nothing else.
  QCOMPARE(memo.CaretLine(), 2);
  QCOMPARE(memo.CaretColumn(), 0);
  QCOMPARE(memo.MarkedRow(), 2);
  const int rowStart = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2));
  const int nextStart = static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 3));
  // The selection runs up to the start of row 3 and so includes the line break; a click handled as
  // a normal one would have moved the caret to row 7.
  QCOMPARE(memo.SelStart(), rowStart);
  QCOMPARE(memo.SelLength(), nextStart - rowStart);
  QCOMPARE(s.form->App().Cur().Jumps.Count(), 1);
  QVERIFY(s.form->Action("btnJumpBack")->isEnabled());

  // Alt+Left returns to where the caret was.
  QTest::keyClick(&memo, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(memo.CaretLine(), 0);
  QCOMPARE(s.form->App().Cur().Jumps.Count(), 0);
  QVERIFY(!s.form->Action("btnJumpBack")->isEnabled());

  // Releasing Ctrl disarms the link.
  Send(memo, QEvent::MouseMove, run, Qt::NoButton, Qt::ControlModifier);
  QCOMPARE(memo.LinkRow(), 7);
  QTest::keyRelease(&memo, Qt::Key_Control, Qt::ControlModifier);
  QCOMPARE(memo.LinkRow(), -1);
}

// The jump button is disabled here, yet the key is still answered: one beep, and the caret stays
// in row 4, column 2.
void HintsTest::altLeftOnAnEmptyStackBeeps() {
  TSetup s;
  Prepare(s);
  s.memo->SetCaret(2, 4);
  // Reset after Prepare, so beeps from loading do not count.
  s.host.beeps = 0;
  QVERIFY(!s.form->Action("btnJumpBack")->isEnabled());
  QTest::keyClick(s.memo, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(s.host.beeps, 1);
  QCOMPARE(s.memo->CaretLine(), 4);
  QCOMPARE(s.memo->CaretColumn(), 2);
}

void HintsTest::popupShowsAfterTheDelay() {
  TSetup s;
  Prepare(s);
  s.form->activateWindow();
  s.memo->setFocus();
  QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
  QTRY_VERIFY(s.memo->hasFocus());
  s.form->App().Settings.Diverse.SysHints = true;
  // Short enough to keep the test quick, long enough for the check right after the move to find
  // the popup still hidden.
  s.hints->Popup()->SetShowDelay(150);
  const QPoint run = PointOf(*s.memo, 7, 3);
  Send(*s.memo, QEvent::MouseMove, run, Qt::NoButton, Qt::NoModifier);
  QVERIFY(!s.hints->Popup()->isVisible());  // not before the delay
  QTRY_VERIFY(s.hints->Popup()->isVisible());
  QCOMPARE(s.hints->Popup()->text(), QString("procedure Run"));
  QCOMPARE(s.hints->Popup()->font().family(), QString("Liberation Mono"));
  // The plain move also described the identifier in the status line.
  Send(*s.memo, QEvent::MouseMove, PointOf(*s.memo, 4, 3), Qt::NoButton, Qt::NoModifier);
  QVERIFY(!s.hints->Popup()->isVisible());  // a move hides it
  QCOMPARE(s.hints->Service().Status(), std::string(" Var Count Byte [addr: $0060]"));
}

QTEST_MAIN(HintsTest)
#include "hints_test.moc"
