// TSyntMemo on the offscreen platform: bytes, line ends, flags, gutter
// objects, position markers, line-change marks, options and analyzers.
#include <QtTest>

#include "ui/synt_memo.h"

using namespace vesk;

// Drives a TSyntMemo through its own methods and through simulated keys, then compares the text,
// counts, flags and raw Scintilla state that come back. Each test builds its own memo, so nothing
// carries over and the order of the tests does not matter. A test usually loads its text with
// SetText, which leaves the memo unmodified, and edits from there. Columns, lines and object
// indexes count from 0, and SetCaret takes the column before the line.
class SyntMemoTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs the two by the _data suffix: this one fills the table, and the other then runs
  // once per row.
  void textRoundTripsByteForByte_data();
  void textRoundTripsByteForByte();
  void linesCountLikeTheCore();
  void typedLineBreaksAreCrLf();
  void modifiedFlagAndUndo();
  void readOnlyRefusesEdits();
  void caretAndTopLine();
  void gutterObjectsLandInTheirBandAndLine();
  void gutterObjectsFollowEditsAndDelete();
  void positionMarkersAreAStack();
  void lineChangeMarks();
  void replaceTabsToTabStops();
  void insertAtCaretAndSelection();
  void optionBitsReachTheEditor();
  void columnModeNeedsItsOptionBit();
  void analyzerByName();
  void programKeyGoesToTheWindow();
};

void SyntMemoTest::textRoundTripsByteForByte_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("crlf") << QByteArray("program P;\r\nbegin\r\nend.\r\n");
  // Holds CR LF, LF and CR ends, then an LF followed by a CR; normalizing any of them to a single
  // style would change the bytes.
  QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n\re");
  QTest::newRow("no final newline") << QByteArray("unit U;\r\ninterface");
  // This run of bytes is not valid UTF-8, so a memo that decoded and encoded it as UTF-8 would not
  // give it back.
  QTest::newRow("cp1252 bytes") << QByteArray("x := '\x80\xe4\xf6\xfc\xdf\xa9\xff';\r\n");
  QTest::newRow("empty") << QByteArray();
  // The explicit length 7 keeps the NUL inside the array; without it the array would stop after
  // "a".
  QTest::newRow("nul and tab") << QByteArray("a\0b\tc\r\n", 7);
}

void SyntMemoTest::textRoundTripsByteForByte() {
  QFETCH(QByteArray, bytes);
  TSyntMemo memo;
  // Built from pointer and length, because the row with the NUL would be cut short by a plain C
  // string.
  std::string in(bytes.constData(), static_cast<size_t>(bytes.size()));
  memo.SetText(in);
  QCOMPARE(memo.GetText(), in);
  // Loading is no edit: the memo starts unmodified, and undo cannot go back to before the load.
  QVERIFY(!memo.Modified());
  QVERIFY(!memo.CanUndo());
  memo.SetAnalyzer("Pascal");
  QCOMPARE(memo.GetText(), in);  // the analyzer does not touch bytes
}

// A line end closes its line and does not open another: "one\r\n" counts 1 and "a\r\n\r\n" counts
// 2, where Scintilla's own count would give 2 and 3.
void SyntMemoTest::linesCountLikeTheCore() {
  struct Case {
    const char* text;
    int lines;
    const char* line1;
  } cases[] = {
      {"", 0, ""},
      {"one", 1, ""},
      {"one\r\n", 1, ""},
      {"one\r\ntwo", 2, "two"},
      {"one\r\ntwo\r\n", 2, "two"},
      {"a\nb\rc", 3, "b"},
      {"a\r\n\r\n", 2, ""},
  };
  TSyntMemo memo;
  for (const Case& c : cases) {
    memo.SetText(c.text);
    QCOMPARE(memo.LineCount(), c.lines);
    QCOMPARE(memo.GetLine(1), std::string(c.line1));
  }
  memo.SetText("alpha\r\nbeta");
  QCOMPARE(memo.GetLine(0), std::string("alpha"));
  QCOMPARE(memo.GetLine(5), std::string());
  QCOMPARE(memo.GetLine(-1), std::string());
}

void SyntMemoTest::typedLineBreaksAreCrLf() {
  TSyntMemo memo;
  memo.SetText("ab\ncd");  // an LF file keeps its LF
  memo.SetCaret(1, 0);
  // Return splits "ab" after the "a" and inserts CR LF even though the loaded text uses LF; the
  // old LF stays, so line ends can become mixed.
  QTest::keyClick(&memo, Qt::Key_Return);
  QCOMPARE(memo.GetText(), std::string("a\r\nb\ncd"));
  QVERIFY(memo.Modified());
}

void SyntMemoTest::modifiedFlagAndUndo() {
  TSyntMemo memo;
  memo.SetText("begin\r\nend.");
  QVERIFY(!memo.Modified());
  memo.InsertAtCaret("x");
  QVERIFY(memo.Modified());
  QVERIFY(memo.CanUndo());
  // The flag can be set both ways by hand, without any edit to the text.
  memo.SetModified(false);
  QVERIFY(!memo.Modified());
  memo.SetModified(true);
  QVERIFY(memo.Modified());
  memo.ClearUndo();
  QVERIFY(!memo.CanUndo());
  memo.ReplaceText("new\r\n");
  QCOMPARE(memo.GetText(), std::string("new\r\n"));
  // ClearUndo dropped the step that inserted "x", so the replacement is the only one left. Undoing
  // it returns to the text with the "x", not to the loaded text.
  memo.undo();
  QCOMPARE(memo.GetText(), std::string("xbegin\r\nend."));
  memo.Clear();
  QCOMPARE(memo.LineCount(), 0);
  QVERIFY(!memo.Modified());
}

void SyntMemoTest::readOnlyRefusesEdits() {
  TSyntMemo memo;
  memo.SetText("keep\r\n");
  memo.SetReadOnly(true);
  QVERIFY(memo.ReadOnly());
  // Protection covers edits made by code as well as typed keys, so a caller has to lift it before
  // it inserts or replaces.
  memo.InsertAtCaret("x");
  memo.ReplaceText("gone");
  memo.ReplaceTabs(0, 0);
  QTest::keyClicks(&memo, "typed");
  QCOMPARE(memo.GetText(), std::string("keep\r\n"));
  QVERIFY(!memo.Modified());
  memo.SetText("loaded");  // loading still works on a protected editor
  QCOMPARE(memo.GetText(), std::string("loaded"));
  QVERIFY(memo.ReadOnly());
}

void SyntMemoTest::caretAndTopLine() {
  TSyntMemo memo;
  // 200 lines cannot fit into this height, which leaves room to scroll to the top line set below.
  memo.resize(400, 200);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo.SetText(text);
  memo.SetCaret(3, 150);
  QCOMPARE(memo.CaretLine(), 150);
  QCOMPARE(memo.CaretColumn(), 3);
  memo.SetCaret(99, 2);  // past the end of the line: at its end
  QCOMPARE(memo.CaretColumn(), 6);
  memo.SetCaret(0, 5000);
  QCOMPARE(memo.CaretLine(), 200);
  memo.SetTopLine(40);
  QCOMPARE(memo.TopLine(), 40);
  // A new load puts caret and scroll position back to the start; a caller that wants to keep them
  // must save them first.
  memo.SetText("short");
  QCOMPARE(memo.CaretLine(), 0);
  QCOMPARE(memo.TopLine(), 0);
}

void SyntMemoTest::gutterObjectsLandInTheirBandAndLine() {
  TSyntMemo memo;
  memo.SetText("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n");
  TGutterObject err;
  err.band = 0;
  err.line = 3;
  err.column = 7;
  err.image = 12;
  err.backColor = 255;
  err.textColor = 16777215;
  err.hint = "Error: x";
  err.tag = 5;
  err.id = 102;
  TGutterObject warn = err;
  warn.line = 1;
  warn.backColor = 32768;
  warn.image = 10;
  warn.id = 100;
  TGutterObject mark;
  mark.band = 1;
  mark.line = 4;
  mark.image = 3;
  QCOMPARE(memo.AddGutterObject(err), 0);
  QCOMPARE(memo.AddGutterObject(warn), 1);
  QCOMPARE(memo.AddGutterObject(mark), 2);
  QCOMPARE(memo.GutterObjectCount(), 3);
  TGutterObject got = memo.GutterObject(0);
  QCOMPARE(got.band, 0);
  QCOMPARE(got.line, 3);
  QCOMPARE(got.column, 7);
  QCOMPARE(got.id, 102);
  QCOMPARE(got.backColor, 255u);
  QCOMPARE(got.hint, std::string("Error: x"));
  QCOMPARE(got.tag, 5);
  QCOMPARE(memo.GutterObject(2).band, 1);
  QCOMPARE(memo.GutterObject(2).image, 3);
  // Each band shows only its own marks.
  long errMask = memo.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, 0);
  // Scintilla draws a marker in a margin only if the marker's bit is in that margin's mask. Bands
  // 0 and 1 are margins 0 and 1, so testing a line's marker bits against both masks shows where
  // its object appears.
  long bookMask = memo.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, 1);
  long onLine3 = memo.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 3);
  long onLine4 = memo.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 4);
  QVERIFY(onLine3 & errMask);
  QVERIFY(!(onLine3 & bookMask));
  QVERIFY(onLine4 & bookMask);
  QVERIFY(!(onLine4 & errMask));
  QCOMPARE(memo.GutterObject(7).id, 0);  // out of range: an empty object
}

void SyntMemoTest::gutterObjectsFollowEditsAndDelete() {
  TSyntMemo memo;
  memo.SetText("a\r\nb\r\nc\r\nd\r\n");
  TGutterObject o;
  o.line = 2;
  o.id = 101;
  o.image = 11;
  o.backColor = 255;
  memo.AddGutterObject(o);
  o.line = 3;
  o.id = 102;
  memo.AddGutterObject(o);
  memo.SetCaret(0, 0);
  // Two new lines above the objects move them from 2 to 4 and from 3 to 5; the line is read back
  // from the live text, not as it was passed in.
  memo.InsertAtCaret("new\r\nnew\r\n");
  QCOMPARE(memo.GutterObject(0).line, 4);
  QCOMPARE(memo.GutterObject(1).line, 5);
  // Deleting closes the gap, so object 102 moves from index 1 to 0. Indexes held from before a
  // delete are stale.
  memo.DeleteGutterObject(0);
  QCOMPARE(memo.GutterObjectCount(), 1);
  QCOMPARE(memo.GutterObject(0).id, 102);
  QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 4) &
               memo.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, 0),
           0L);
  memo.DeleteGutterObject(5);  // ignored
  QCOMPARE(memo.GutterObjectCount(), 1);
  // Many marks of many looks: the marker pool is reused, nothing is lost.
  for (int i = 0; i < 60; ++i) {
    TGutterObject m;
    m.line = i % 4;
    m.image = 10 + (i % 10);
    // Each pass brings a new color, so 60 looks go through although Scintilla has only 32 marker
    // numbers; those of deleted objects must become free again.
    m.backColor = static_cast<uint32_t>(i);
    m.id = 100 + i;
    memo.AddGutterObject(m);
    if (i % 2) memo.DeleteGutterObject(memo.GutterObjectCount() - 1);
  }
  // One object was left, 60 are added and the 30 with odd i are deleted at once: 1 + 60 - 30 = 31.
  QCOMPARE(memo.GutterObjectCount(), 31);
  memo.SetText("reloaded");
  QCOMPARE(memo.GutterObjectCount(), 0);
}

void SyntMemoTest::positionMarkersAreAStack() {
  TSyntMemo memo;
  memo.SetText("0123456789\r\n0123456789\r\n0123456789\r\n0123456789\r\n0123456789\r\n");
  memo.SetCaret(2, 1);
  memo.DropMarker();
  memo.SetCaret(4, 3);
  memo.DropMarker();
  QCOMPARE(memo.MarkerCount(), 2);
  memo.SetCaret(0, 4);
  QVERIFY(memo.ReturnToMarker());
  QCOMPARE(memo.CaretLine(), 3);
  QCOMPARE(memo.CaretColumn(), 4);
  QVERIFY(memo.ReturnToMarker());
  QCOMPARE(memo.CaretLine(), 1);
  QCOMPARE(memo.CaretColumn(), 2);
  QVERIFY(!memo.ReturnToMarker());
  // A marker follows its line when lines are inserted above it.
  memo.SetCaret(1, 2);
  memo.DropMarker();
  memo.SetCaret(0, 0);
  memo.InsertAtCaret("x\r\n");
  QVERIFY(memo.ReturnToMarker());
  QCOMPARE(memo.CaretLine(), 3);
  memo.DropMarker();
  memo.DropMarker();
  memo.ClearMarkers();
  QCOMPARE(memo.MarkerCount(), 0);
  QVERIFY(!memo.ReturnToMarker());
}

void SyntMemoTest::lineChangeMarks() {
  TSyntMemo memo;
  int firstKeys = 0;
  // Only the third callback is set; it counts keys typed while the text is unmodified.
  memo.SetEvents({nullptr, nullptr, [&] { ++firstKeys; }});
  memo.SetText("a\r\nb\r\nc\r\n");
  QVERIFY(!memo.HasLineChangeMark(1));
  memo.SetCaret(1, 1);
  memo.InsertAtCaret("X");
  QVERIFY(memo.HasLineChangeMark(1));
  QVERIFY(!memo.HasLineChangeMark(0));
  memo.ClearLineChangeMarks(0, 2);
  QVERIFY(!memo.HasLineChangeMark(1));
  memo.InsertAtCaret("Y");
  memo.SetModified(false);  // saved: the next key starts over
  QTest::keyClick(&memo, Qt::Key_Z);
  // Exactly 1 although InsertAtCaret ran twice before, once on unmodified text: inserts by code do
  // not count as a first key.
  QCOMPARE(firstKeys, 1);
  QVERIFY(memo.HasLineChangeMark(1));
  QTest::keyClick(&memo, Qt::Key_Z);
  QCOMPARE(firstKeys, 1);  // the text is modified now
}

void SyntMemoTest::replaceTabsToTabStops() {
  TSyntMemo memo;
  TEditorLook look;
  look.tabWidth = 4;
  memo.ApplyLook(look);
  memo.SetText("a\tb\r\n\tc\r\nxy\t\tz");
  memo.ReplaceTabs(0, 0);
  // Each tab fills up to the next multiple of 4 instead of adding a fixed four: after "a" it
  // becomes 3 spaces, at a line start 4, and the two after "xy" become 2 + 4 = 6. Zero for both
  // arguments converts the whole text.
  QCOMPARE(memo.GetText(), std::string("a   b\r\n    c\r\nxy      z"));
  QVERIFY(memo.Modified());
  memo.SetText("\tone\r\n\ttwo\r\n\tthree");
  // Arguments are start and length in bytes: "\tone\r\n" takes bytes 0 to 5, so the second line
  // starts at 6 and is 6 bytes long with its CR LF.
  memo.ReplaceTabs(6, 6);  // the second line only
  QCOMPARE(memo.GetText(), std::string("\tone\r\n    two\r\n\tthree"));
  memo.undo();
  QCOMPARE(memo.GetText(), std::string("\tone\r\n\ttwo\r\n\tthree"));
}

void SyntMemoTest::insertAtCaretAndSelection() {
  TSyntMemo memo;
  memo.SetText("line1\r\nline2\r\nline3\r\n");
  memo.SetCaret(2, 1);
  memo.InsertAtCaret("AB\r\n");
  QCOMPARE(memo.GetText(), std::string("line1\r\nliAB\r\nne2\r\nline3\r\n"));
  // The caret ends behind the inserted text, here at the start of the line that the CR LF opened.
  QCOMPARE(memo.CaretLine(), 2);
  QCOMPARE(memo.CaretColumn(), 0);
  QVERIFY(!memo.HasSelection());
  memo.SetSelectionBytes(9, 9);
  QVERIFY(memo.HasSelection());
  QCOMPARE(memo.SelStart(), 9);
  QCOMPARE(memo.SelLength(), 9);
  QCOMPARE(memo.SelFirstLine(), 1);
  QCOMPARE(memo.SelLastLine(), 2);
  QCOMPARE(memo.SelMode(), TSelMode::Normal);
}

void SyntMemoTest::optionBitsReachTheEditor() {
  TSyntMemo memo;
  TEditorLook look;
  QVERIFY(memo.autoIndent());  // the default set has bit 8
  // 5646277 has bit 8 set, so the mask really turns something off; bit 21 is clear in it, so
  // setting that bit further down is a real change too.
  look.options = 5646277u & ~(1u << 8);
  look.options |= 1u << 15 | 1u << 28;  // no counterpart: kept as they are
  memo.ApplyLook(look);
  QVERIFY(!memo.autoIndent());
  QCOMPARE(memo.Options(), look.options);
  QCOMPARE(memo.Look().options, look.options);
  look.options |= 1u << 21;  // current line drawn
  memo.ApplyLook(look);
  // Asks Scintilla itself, because the memo's stored option word would look right even if the bit
  // had no effect.
  QVERIFY(memo.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE) != 0);
  look.tabWidth = 3;
  look.rightEdge = 72;
  memo.ApplyLook(look);
  QCOMPARE(memo.tabWidth(), 3);
  QCOMPARE(memo.edgeColumn(), 72);
}

void SyntMemoTest::columnModeNeedsItsOptionBit() {
  TSyntMemo memo;
  memo.SetSelMode(TSelMode::Column);  // default options allow it (bit 2)
  QCOMPARE(memo.SelMode(), TSelMode::Column);
  TEditorLook look;
  look.options &= ~(1u << 2);
  // Taking the bit away also ends a column mode that is already on, and a later request for it is
  // ignored without an error.
  memo.ApplyLook(look);
  QCOMPARE(memo.SelMode(), TSelMode::Normal);
  memo.SetSelMode(TSelMode::Column);
  QCOMPARE(memo.SelMode(), TSelMode::Normal);
}

void SyntMemoTest::analyzerByName() {
  TSyntMemo memo;
  memo.SetText("{ comment } begin end.");
  memo.SetAnalyzer("Pascal");
  QCOMPARE(memo.Analyzer(), std::string("Pascal"));
  QVERIFY(memo.lexer() != nullptr);
  memo.SetAnalyzer("Assembler");
  QVERIFY(memo.lexer() == nullptr);
  // The assembler analyzer works without a QScintilla lexer object: lexer() is null while
  // Scintilla runs its built-in lexer 34. A null lexer() therefore does not mean plain text.
  QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_GETLEXER), 34L);
  memo.SetAnalyzer("");
  QCOMPARE(memo.Analyzer(), std::string());
  QVERIFY(memo.lexer() == nullptr);
}

void SyntMemoTest::programKeyGoesToTheWindow() {
  TSyntMemo memo;
  TKeyMapping keys;
  keys.AddCommand(kBeautifierCommand, "Tools", "Beautifier", {'D', ssCtrl});
  memo.ApplyKeyMapping(keys);
  memo.SetText("abc\r\n");
  // The spy must be connected before the key is sent, since it records only signals emitted
  // afterwards.
  QSignalSpy spy(&memo, &TSyntMemo::programKeyCommand);
  QTest::keyClick(&memo, Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(spy.count(), 1);
  // The signal's first argument is the id under which the command was added to the key mapping.
  QCOMPARE(spy.at(0).at(0).toInt(), kBeautifierCommand);
  QCOMPARE(memo.GetText(), std::string("abc\r\n"));  // not the editor's line duplication
}

QTEST_MAIN(SyntMemoTest)
#include "synt_memo_test.moc"
