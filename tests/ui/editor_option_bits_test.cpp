// Every option bit of the editor options window either changes what the
// editor does, as its caption says, or is shown disabled with the reason.
// Each offered bit has a probe: the same gesture on an editor with the bit
// on and with it off, and what the editor shows afterwards.
#include <QtTest>

#include <QCheckBox>
#include <Qsci/qscilexerpascal.h>
#include <functional>
#include <map>

#include "app/editor_options.h"
#include "find_child.h"
#include "ui/editor_options_dlg.h"
#include "ui/synt_memo.h"

using namespace vesk;

namespace {

// The options both editors of a probe start from. Memo() then forces one bit, so the two runs
// differ in that bit alone.
constexpr uint32_t kDefault = 5646277;

std::unique_ptr<TSyntMemo> Memo(int bit, bool on, const std::string& text) {
  auto memo = std::make_unique<TSyntMemo>();
  TEditorLook look;
  look.options = WithBit(kDefault, bit, on);
  // With smart tabs off and a width of 4, the tab stops are fixed; the probe of bit 9 counts on
  // them.
  look.tabWidth = 4;
  look.smartTabs = false;
  memo->ApplyLook(look);
  memo->SetText(text);
  memo->resize(500, 300);
  memo->show();
  memo->activateWindow();
  memo->setFocus();
  return memo;
}

// Point in the viewport for a byte position. Scintilla gives the top left corner of the character;
// the small offset moves the point inside it, so that a click hits that character.
QPoint PointOf(TSyntMemo& m, int pos) {
  int x = static_cast<int>(m.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0ul, static_cast<long>(pos)));
  int y = static_cast<int>(m.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, static_cast<long>(pos)));
  return QPoint(x + 2, y + 4);
}

QString Text(const TSyntMemo& m) { return QString::fromStdString(m.GetText()); }

// One gesture on an editor whose options hold `bit` as given; the result
// as text. `text` is the editor's text before the gesture.
struct Probe {
  std::string text;
  std::function<QString(TSyntMemo&)> run;
  // What `run` must return with the bit set and with it clear. The two must differ, or the probe
  // could not tell whether the bit acts.
  QString on, off;
};

// Probes by bit number, built once on first use. An offered bit without an entry fails
// everyBitActsOrSaysWhyNot, except bit 18, which returns before the lookup.
const std::map<int, Probe>& Probes() {
  static const std::map<int, Probe> probes = {
      {0, {"abcd", [](TSyntMemo& m) {
             // "ab" is selected when x is typed: with the bit it is replaced, giving "xcd";
             // without it the x goes in after the selection, giving "abxcd".
             m.SetSelectionBytes(0, 2);
             QTest::keyClick(&m, Qt::Key_X);
             return Text(m);
           }, "xcd", "abxcd"}},
      {2, {"abc\r\nabc", [](TSyntMemo& m) {
             m.SetSelMode(TSelMode::Column);
             return QString(m.SelMode() == TSelMode::Column ? "column" : "normal");
           }, "column", "normal"}},
      {3, {"alpha beta", [](TSyntMemo& m) {
             // Double-clicks the "l" of "alpha". Only a selection of the whole line counts as
             // "line"; a single word reads as "other".
             QTest::mouseDClick(m.viewport(), Qt::LeftButton, {}, PointOf(m, 1));
             std::string sel = m.GetText().substr(static_cast<size_t>(m.SelStart()), static_cast<size_t>(m.SelLength()));
             return QString(sel == "alpha beta" ? "line" : "other");
           }, "line", "other"}},
      {4, {"ab\r\ncd", [](TSyntMemo& m) {
             m.SetCaret(2, 0);
             QTest::keyClick(&m, Qt::Key_Right);
             return QString("%1:%2").arg(m.CaretLine()).arg(m.CaretColumn());
           }, "1:0", "0:2"}},
      {6, {"abc def", [](TSyntMemo& m) {
             m.SetSelectionBytes(0, 3);
             // The event is sent straight to the editor, so no second window has to take the
             // focus.
             QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
             QApplication::sendEvent(&m, &out);
             return QString(m.SelectionHidden() ? "hidden" : "shown");
           }, "hidden", "shown"}},
      {8, {"  x", [](TSyntMemo& m) {
             m.SetCaret(3, 0);
             QTest::keyClick(&m, Qt::Key_Return);
             return QString::fromStdString(m.GetLine(1)) + "|";
           }, "  |", "|"}},
      {9, {"        x", [](TSyntMemo& m) {
             // From column 8, Backspace goes back to the tab stop at 4 or removes one blank and
             // stops at 7.
             m.SetCaret(8, 0);
             QTest::keyClick(&m, Qt::Key_Backspace);
             return QString::number(m.CaretColumn());
           }, "4", "7"}},
      {10, {"", [](TSyntMemo& m) {
              // One undo takes back all three typed letters as a group, or just the "c".
              QTest::keyClicks(&m, "abc");
              m.undo();
              return Text(m);
            }, "", "ab"}},
      {13, {"alpha beta", [](TSyntMemo& m) {
              m.SetSelectionBytes(0, 5);
              QTest::mousePress(m.viewport(), Qt::LeftButton, {}, PointOf(m, 2));
              // Read between press and release: a press inside the selection keeps it for a
              // possible drag, but a release without a move would clear it as well.
              QString r = m.HasSelection() ? "drag" : "caret";
              QTest::mouseRelease(m.viewport(), Qt::LeftButton, {}, PointOf(m, 2));
              return r;
            }, "drag", "caret"}},
      {14, {"", [](TSyntMemo& m) {
              // The Pascal analyzer has to be set first, since the cast below relies on its lexer.
              m.SetAnalyzer("Pascal");
              auto* lexer = static_cast<QsciLexerPascal*>(m.lexer());
              return QString(lexer && lexer->foldCompact() ? "compact" : "apart");
            }, "compact", "apart"}},
      {16, {"x  ", [](TSyntMemo& m) {
              m.SetCaret(3, 0);
              QTest::keyClick(&m, Qt::Key_Return);
              return QString::fromStdString(m.GetLine(0)) + "|";
            }, "x  |", "x|"}},
      {19, {"abc", [](TSyntMemo& m) {
              // This bit works in reverse: when it is set, Shift+Right must select nothing.
              m.SetCaret(0, 0);
              QTest::keyClick(&m, Qt::Key_Right, Qt::ShiftModifier);
              return QString(m.HasSelection() ? "selected" : "none");
            }, "none", "selected"}},
      {20, {"abc", [](TSyntMemo& m) {
              // In Scintilla, caret style 1 is a line and 0 is invisible, so the bit keeps the
              // caret visible in a read-only editor.
              m.SetReadOnly(true);
              return QString::number(m.SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE));
            }, "1", "0"}},
      {21, {"abc", [](TSyntMemo& m) {
              return QString(m.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) ? "line" : "plain");
            }, "line", "plain"}},
      {22, {"abc", [](TSyntMemo& m) {
              QTest::keyClick(&m, Qt::Key_A);
              return QString(m.viewport()->cursor().shape() == Qt::BlankCursor ? "hidden" : "shown");
            }, "hidden", "shown"}},
      {23, {"abc", [](TSyntMemo& m) {
              // Scintilla's flag has the opposite sense: true stops scrolling at the last line, so
              // the bit must clear it.
              return QString(m.SendScintilla(QsciScintillaBase::SCI_GETENDATLASTLINE) ? "last line" : "beyond");
            }, "beyond", "last line"}},
      {30, {"abc", [](TSyntMemo& m) {
              return QString(m.SendScintilla(QsciScintillaBase::SCI_GETSCROLLWIDTHTRACKING) ? "tracks" : "fixed");
            }, "tracks", "fixed"}},
  };
  return probes;
}

}  // namespace

class EditorOptionBitsTest : public QObject {
  Q_OBJECT

 private slots:
  // One row per option box, named by bit and caption, so a failure tells which option broke.
  void everyBitActsOrSaysWhyNot_data() {
    QTest::addColumn<int>("bit");
    for (const TOptionBox& b : kEditorOptionBoxes)
      QTest::newRow(QString("%1 %2").arg(b.bit).arg(b.caption).toUtf8()) << b.bit;
  }

  // Finds the box for the bit and compares its caption with the window's. A box that is not
  // offered must be disabled and give its reason as the tool tip; an offered one has its probe run
  // on two fresh editors, first with the bit set, then clear.
  void everyBitActsOrSaysWhyNot() {
    QFETCH(int, bit);
    const TOptionBox* box = nullptr;
    for (const TOptionBox& b : kEditorOptionBoxes)
      if (b.bit == bit) box = &b;
    QVERIFY(box);
    TEditorOptionValues values;
    values.editorOpt = kDefault;
    TEditorOptionsDlg dlg(values, {});
    auto* check = Find<QCheckBox>(dlg, QString("chkOpt%1").arg(bit).toUtf8().constData());
    QCOMPARE(check->text(), QString::fromUtf8(box->caption));
    if (box->notOffered) {
      QVERIFY(!check->isEnabled());
      QCOMPARE(check->toolTip(), QString::fromUtf8(box->notOffered));
      // The comparison above would also pass for an empty reason.
      QVERIFY(!check->toolTip().isEmpty());
      return;
    }
    QVERIFY2(check->isEnabled(), "an offered bit is not disabled");
    // "Undo after save" acts in the file commands' save and is tested with them.
    if (bit == 18) return;
    auto it = Probes().find(bit);
    QVERIFY2(it != Probes().end(), "an offered bit needs a probe of what it does");
    const Probe& p = it->second;
    auto on = Memo(bit, true, p.text);
    // The mouse probes need a window that is laid out and shown, or their points would miss the
    // text.
    QVERIFY(QTest::qWaitForWindowExposed(on.get()));
    QCOMPARE(p.run(*on), p.on);
    auto off = Memo(bit, false, p.text);
    QVERIFY(QTest::qWaitForWindowExposed(off.get()));
    QCOMPARE(p.run(*off), p.off);
  }

  // The window writes the boxes back; a disabled box keeps the stored bit.
  void disabledBoxesKeepTheStoredBit() {
    // All bits clear catches a box that sets its bit by itself, all bits set one that loses it.
    // Bits without a box must come back unchanged too.
    for (uint32_t stored : {0u, 0xFFFFFFFFu}) {
      TEditorOptionValues values;
      values.editorOpt = stored;
      TEditorOptionsDlg dlg(values, {});
      QCOMPARE(dlg.Values().editorOpt, stored);
    }
  }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests.
// The .moc below is included because the Q_OBJECT class stands in a source file.
QTEST_MAIN(EditorOptionBitsTest)
#include "editor_option_bits_test.moc"
