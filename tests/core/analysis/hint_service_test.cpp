// Identifier hints and jumps: the scanner, the status texts, the Ctrl and
// Shift clicks with the jump stack, the declarations window, record paths,
// the popup text and the words of context help.
#include <gtest/gtest.h>

#include "analysis/dictionary.h"
#include "analysis/func_lists.h"
#include "analysis/hint_service.h"
#include "analysis/sym_hints.h"
#include "app/editor_files.h"
#include "app/memory_editor.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"

namespace vesk {
namespace {

// ---- the scanner -------------------------------------------------------------------------------

TEST(IdentScan, FindsIdentifiersOutsideCommentsStringsAndNumbers) {
  // Columns count from 0, and start is the lexical state that the line begins in, as if carried
  // over from the line above. With atCaret set, a column just behind a word still finds it, as for
  // a caret at the end of what was typed.
  struct Case {
    const char* line;
    TLexState start;
    int column;
    bool atCaret;
    const char* word;
  };
  const Case cases[] = {
      {"  Count := Limit;", lsCode, 2, false, "Count"},
      {"  Count := Limit;", lsCode, 6, false, "Count"},
      {"  Count := Limit;", lsCode, 7, false, ""},       // the blank after it
      {"  Count := Limit;", lsCode, 7, true, "Count"},   // at the caret: the word before counts
      {"  Count := Limit;", lsCode, 12, false, "Limit"},
      {"  _x1 := 0;", lsCode, 3, false, "_x1"},
      {"  x := $1F;", lsCode, 8, false, ""},             // hexadecimal number
      {"  x := 1E5;", lsCode, 8, false, ""},
      {"  c := #13;", lsCode, 8, false, ""},
      {"  s := 'Count';", lsCode, 9, false, ""},          // string
      {"  s := 'a' + Count;", lsCode, 15, false, "Count"},
      {"  { Count } Limit", lsCode, 4, false, ""},        // brace comment
      {"  { Count } Limit", lsCode, 13, false, "Limit"},
      {"  (* Count *) Limit", lsCode, 5, false, ""},
      {"  x := 1; // Count", lsCode, 13, false, ""},
      {"Count } Limit", lsBrace, 1, false, ""},           // line starts inside a comment
      {"Count } Limit", lsBrace, 9, false, "Limit"},
      {"Count *) Limit", lsParen, 1, false, ""},
      {"{$IFDEF Debug} Count", lsCode, 3, false, ""},
      {"  x := 0;", lsCode, 40, false, ""},              // beyond the end
  };
  for (const Case& c : cases) {
    const TIdentSpan s = IdentAt(c.line, c.start, c.column, c.atCaret);
    EXPECT_EQ(s.Text, c.word) << c.line << " @" << c.column;
  }
}

// Language words are matched without case and as a whole: BEGIN is one because of "begin", while
// "Byte" in the list does not hide Bytes.
TEST(IdentScan, LanguageWordsAreNoIdentifiersAndCommentsSpanLines) {
  TReservedWords words;
  words.Assign({"begin", "Byte"});
  auto reserved = [&](std::string_view w) { return words.Contains(w); };
  EXPECT_EQ(IdentAt("  BEGIN x", lsCode, 3, false, reserved).Text, "");
  EXPECT_EQ(IdentAt("  Bytes x", lsCode, 3, false, reserved).Text, "Bytes");

  TMemoryEditor ed;
  ed.SetText("a { open\r\nstill Count\r\n} Count (* b\r\nc *) Count\r\n");
  TLexCache cache;
  // Each value is the state at the start of its row. Row 2 begins inside the brace comment, closes
  // it and opens a parenthesis comment, so row 3 begins in that one and row 4 is code again.
  const TLexState expected[] = {lsCode, lsBrace, lsBrace, lsParen, lsCode};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(cache.StateAt(ed, row), expected[row]) << row;
  // An edit seen through Invalidate changes the states.
  ed.ReplaceText("a\r\nstill Count\r\n");
  // The cache is told of the edit by hand. Without this call it could still answer for row 1 from
  // the old text, where a brace was open.
  cache.Invalidate();
  EXPECT_EQ(cache.StateAt(ed, 1), lsCode);
}

// Help words follow looser rules than identifiers: no lexical state is passed, words in comments
// count, and a dollar sign before the word turns into an underscore, so $1F gives _1F.
TEST(IdentScan, HelpWordsAndRecordPaths) {
  struct HelpCase {
    const char* line;
    int column;
    bool atCaret;
    const char* word;
  };
  const HelpCase help[] = {
      {"{$IFDEF Debug}", 2, false, "_IFDEF"},
      {"  x := $1F;", 8, false, "_1F"},
      {"  WriteLn(x);", 4, false, "WriteLn"},
      {"  WriteLn(x);", 9, true, "WriteLn"},
      {"  WriteLn(x);", 9, false, ""},
      {"  { comment word }", 5, false, "comment"},
  };
  for (const HelpCase& c : help) EXPECT_EQ(HelpWordAt(c.line, c.column, c.atCaret), c.word) << c.line;

  // The column is that of the dot itself, and the path is read backwards from there. The closing
  // parenthesis of a call cannot be part of a path, so f(a) gives none.
  EXPECT_EQ(RecordPathBefore("  x := Station.Position.", 23), "Station.Position");
  EXPECT_EQ(RecordPathBefore("  Latest^.", 9), "Latest^");
  EXPECT_EQ(RecordPathBefore("  f(a).", 6), "");

  // A caret after a name is not kept in the name but sets Deref on that part.
  const auto parts = SplitRecordPath("Cur^.Next^.Val");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Name, "Cur");
  EXPECT_TRUE(parts[0].Deref);
  EXPECT_EQ(parts[2].Name, "Val");
  EXPECT_FALSE(parts[2].Deref);
  // A hundred parts are far more than the splitter keeps; the surplus is dropped and the result
  // stays at the limit.
  std::string many;
  for (int i = 0; i < 100; ++i) many += "a.";
  EXPECT_EQ(SplitRecordPath(many).size(), static_cast<size_t>(MaxPathParts));
}

// Both units show three decimals: 999999 stays in kHz, 16000000 is shown in MHz. The prefix search
// ignores case and returns the first matching index from 0, or -1 when nothing matches.
TEST(SymHints, ClockTextsAndPrefixSearch) {
  EXPECT_EQ(ClockText(16000000), "16.000MHz");
  EXPECT_EQ(ClockText(999999), "999.999kHz");
  EXPECT_EQ(ClockText(0), "0.000kHz");
  const std::vector<std::string> items = {"Name", "Position", "_Pad", "Last"};
  EXPECT_EQ(FindItemByPrefix(items, "PO"), 1);
  EXPECT_EQ(FindItemByPrefix(items, "_"), 2);
  EXPECT_EQ(FindItemByPrefix(items, "Q"), -1);
}

// ---- a project ---------------------------------------------------------------------------------

const char* const kMain =
    "program Main;\r\n"                                 // 1
    "{$I Config.inc}\r\n"                              // 2
    "var Count: Byte;\r\n"                              // 3
    "eeprom Saved: Word;\r\n"                           // 4
    "var Buf: array[0..9] of Byte;\r\n"                 // 5
    "var Pt: TPoint;\r\n"                               // 6
    "const Neg = -5;\r\n"                               // 7
    "type PPoint = ^TPoint;\r\n"                        // 8
    "var Cur: PPoint; Mode: TMode;\r\n"                 // 9
    "var Lock1: DeviceLock;\r\n"                        // 10
    "uses Sensor;\r\n"                                  // 11
    "procedure Run;\r\n"                                // 12
    "begin Count := Limit; { Count } Level := Read; Nop; Fast; OSCTYPE; end;\r\n"  // 13
    "begin Run; Cur^.X := 'Count'; PORTB := $1F; end.\r\n";                       // 14

// The symbol text below names these lines by number, so a line put in or taken out here moves the
// targets of the jumps. Read stands twice on purpose, declared at 9 and with its body at 14, and
// PORTB is used in a unit that does not declare it.
const char* const kSensor =
    "unit Sensor;\r\n"             // 1
    "interface\r\n"                // 2
    "type\r\n"                     // 3
    "  TPoint = record\r\n"        // 4
    "    X: Integer;\r\n"          // 5
    "    Y: Integer;\r\n"          // 6
    "  end;\r\n"                   // 7
    "var Level: Word;\r\n"         // 8
    "function Read: Byte;\r\n"     // 9
    "implementation\r\n"           // 10
    "var\r\n"                      // 11
    "  Raw: Byte;\r\n"             // 12
    "\r\n"                         // 13
    "function Read: Byte;\r\n"     // 14
    "begin Read := Raw + PORTB; end;\r\n";  // 15

const char* const kSymbols =
    ".DEFINITIONS\r\nFILE Main.pas\r\nPROGRAM Main\r\n"
    "PROC Nop\r\nCOMMENT   procedure Nop;0\r\nENDLOCAL\r\n"
    "VAR PORTB, BYTE, RAM, $0038\r\n"
    "FILE units\\Sensor.pas UNIT\r\nUNIT Sensor;IF\r\n"
    "TYPE TPoint, RECORD;4\r\nFIELD X, INTEGER;5\r\nFIELD Y, INTEGER;6\r\nEND\r\n"
    "VAR Level, WORD, RAM, $0060;8\r\n"
    "X_FUNC Read, BYTE;9\r\nCOMMENT   function Read: Byte;9\r\n"
    "IMPLEMENT Sensor\r\n"
    "VAR Raw, BYTE, RAM, $0062;12\r\n"
    "FUNC Read, BYTE;14\r\nCOMMENT   function Read: Byte;14\r\nENDLOCAL\r\n"
    "END_UNIT\r\n"
    "FILE Main.pas\r\nIMPLEMENT Main\r\nMAIN\r\n"
    "INCLUDE\r\nFILE Config.inc\r\nCONST Limit, WORD, imm, 1000;2\r\nEND_INCLUDE\r\n"
    "FILE Main.pas\r\nMAIN\r\n"
    "VAR Count, BYTE, RAM, $0060;3\r\n"
    "VAR Saved, WORD, EEPROM, $0004;4\r\n"
    "VAR Buf, ARRAY, RAM, $0068;5\r\n   BYTE, 0, 10, 0, 0, 0, 0, 0, 0;5\r\n"
    "VAR Pt, TPoint, RAM, $0062;6\r\n"
    "CONST Neg, INTEGER, imm, -5;7\r\n"
    "TYPE PPoint, POINTER, TPoint;8\r\n"
    "TYPE TMode, ENUM;9\r\n   2, Idle, Busy;9\r\n"
    "VAR Cur, PPoint, RAM, $0070;9\r\n"
    "VAR Lock1, DEVICELOCK, RAM, $0072;10\r\n"
    "PROC Run;12\r\nCOMMENT   procedure Run;12\r\nENDLOCAL\r\n"
    "END_PROG\r\n"
    ".CODESTART\r\nUNIT Main\r\nFILE Main.pas\r\nFUNC Run, 12, $000080\r\n"
    "LINE 13 $000082 40\r\nLINE 14 $000084 41\r\n";

// Records the windows the service opens.
class RecordingView : public IHintView {
 public:
  std::vector<std::vector<std::string>> declarations;
  std::vector<std::string> itemCaptions;
  // The index handed back as the user's choice: 1 picks the second field of the record.
  int choose = -1;
  void ShowDeclarations(const std::vector<std::string>& lines) override { declarations.push_back(lines); }
  int ShowRecordItems(const std::string& caption, const std::vector<std::string>&) override {
    itemCaptions.push_back(caption);
    return choose;
  }
};

// Builds a small project on disk and runs the hint service on it with a fake host and editors held
// in memory. Each test starts with a fresh directory, application and service, so jump stacks,
// messages and settings do not carry over.
class HintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("prog/Brask.Ctrl", "[Controls]\r\nErrorFile=%Mp\\%Mb.err\r\n");
    // Ends in a slash because Path simply puts the file name behind it. The blank, the quotes and
    // the letter outside ASCII take such names through every lookup in these tests.
    proj = dir / "pröj 'x'/";
    dir.Write("pröj 'x'/Demo.ppro", "[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\nFile=Main.pas\r\n");
    dir.Write("pröj 'x'/Main.pas", kMain);
    dir.Write("pröj 'x'/Config.inc", "const\r\n  Limit = 1000;\r\n");
    dir.Write("pröj 'x'/units/Sensor.pas", kSensor);
    dir.Write("pröj 'x'/Main.u", kSymbols);
    dir.Write("pröj 'x'/Main.enu", "[Main]\r\nFast=1\r\n");
    dir.Write("pröj 'x'/Main.rept", "[CPU]\r\nClock=16000000\r\nPeriphClock2=32000000\r\n");
    dir.Write("pröj 'x'/Main.asm", std::string(60, '\n'));
    app = std::make_unique<TVeskApp>(host, editors, dir / "prog/");
    app->Settings.Editor.AlwaysProtect = false;
    symbols = std::make_unique<TSymbolService>(*app);
    hints = std::make_unique<THintService>(*app, *symbols);
    hints->SetView(&view);
    TProjectRef ref{"Demo", "A|Demo", dir / "pröj 'x'/Demo.ppro", false};
    app->ProjectFile().Load(ref);
    // Loading the project must have opened an editor; the tests use the current one without
    // checking for null.
    ASSERT_TRUE(app->Cur().CurEditor());
  }
  // The hint service was made with the application and the symbol service, and the symbol service
  // with the application, so they go in the opposite order while the application still exists.
  void TearDown() override {
    hints.reset();
    symbols.reset();
  }
  std::string Path(const std::string& name) { return proj + name; }
  // The reference belongs to the current tab and must not be used after that tab is closed; open
  // the file again to get a new one.
  IEditor& Open(const std::string& name) {
    EXPECT_TRUE(app->EditorFiles().OpenFile(Path(name), false, false)) << name;
    return *app->Cur().CurEditor()->Editor;
  }
  // A Ctrl click the way the editor sends it: caret there, a Ctrl move, the release.
  std::vector<std::string> CtrlClick(const std::string& name, int line, int column) {
    IEditor& ed = Open(name);
    // Cases count lines and columns from 1, the editor and the service from 0. Note the order too:
    // SetCaret takes the column first, the mouse calls the row first. The move comes before the
    // release because it is what sets up the link that the release follows.
    ed.SetCaret(column - 1, line - 1);
    hints->MouseMove(line - 1, column - 1, ksCtrl);
    return JumpOutputLines(*app, hints->MouseUp(line - 1, column - 1, ksCtrl | ksLeft));
  }
  // The text expected for a jump, with line and column counted from 1 like the cases.
  std::string Jump(const std::string& name, int line, int column) {
    return "jump: " + Path(name) + ":" + std::to_string(line) + ":" + std::to_string(column);
  }
  int Stack() { return app->Cur().Jumps.Count(); }

  // Destruction runs from the last member to the first, so the host, editors and view must stay
  // above the application and services that are given their addresses.
  test::TempDir dir;
  std::string proj;
  test::FakeHost host;
  test::MemoryEditorFactory editors;
  RecordingView view;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TSymbolService> symbols;
  std::unique_ptr<THintService> hints;
};

// A plain move without modifier keys is enough for the status text. The numbers come from the
// symbol text: Buf takes 10 bytes for indexes 0 to 9, Pt takes 4 for its two Integer fields, and
// 1000 is also shown as $03E8. An EEPROM address carries the prefix EEp.
TEST_F(HintServiceTest, StatusTextsOfEachKindAndScope) {
  struct Case {
    const char* file;
    int line, column;  // from 1
    const char* text;
  };
  const Case cases[] = {
      {"Main.pas", 3, 5, " Var Count Byte [addr: $0060]"},
      {"Main.pas", 4, 8, " Var Saved Word [addr: EEp$0004]"},
      {"Main.pas", 5, 5, " Var Buf Array[0..9] of Byte [addr: $0068  bytes : 10]"},
      {"Main.pas", 6, 5, " Var Pt Record [addr: $0062  bytes: 4]"},
      {"Main.pas", 13, 16, " Const Limit : Word = $03E8 [1000]"},
      {"Config.inc", 2, 3, " Const Limit : Word = $03E8 [1000]"},  // include: its unit entry
      {"Main.pas", 7, 7, " Const Neg : Integer = -5 [-5]"},
      {"units/Sensor.pas", 4, 3, " Type TPoint : Record [bytes: 4]"},
      {"Main.pas", 8, 6, " Type PPoint : Pointer to Record$0000^"},
      {"Main.pas", 9, 5, " Var Cur Pointer to Record [addr: $0070]"},
      {"Main.pas", 10, 5, "Lock1"},  // DEVICELOCK: the word
      {"Main.pas", 12, 11, "Run"},   // routines: the word
      {"Main.pas", 13, 53, "type enum : Fast = 1"},
      {"Main.pas", 13, 25, ""},      // in a comment
      {"Main.pas", 14, 24, ""},      // in a string
      {"Main.pas", 14, 41, ""},      // a number
      {"Main.pas", 13, 1, ""},       // a language word
      {"Main.pas", 13, 59, "OSCTYPE"},  // unknown: the word itself
      {"units/Sensor.pas", 12, 3, " Var Raw Byte [addr: $0062]"},
      {"units/Sensor.pas", 15, 21, " Var PORTB Byte [addr: $0038]"},  // built-in, from a unit
  };
  // Needed for the case on "begin": an unknown word is shown as itself, like OSCTYPE, so without
  // the word list the expected empty text would not be certain.
  app->Dictionary->LoadFromText("PASCAL.PAS.lng", "begin | 1\r\nend | 1\r\nvar | 1\r\n");
  for (const Case& c : cases) {
    Open(c.file);
    hints->MouseMove(c.line - 1, c.column - 1, 0);
    EXPECT_EQ(hints->Status(), c.text) << c.file << ":" << c.line << ":" << c.column;
  }
}

TEST_F(HintServiceTest, CtrlClicksJumpAndPushOnce) {
  // The stack and beep numbers are those after the one click. rowSelected says whether the target
  // row is left selected, which a jump to a unit's name does not do.
  struct Case {
    const char* file;
    int line, column;
    std::vector<std::string> out;
    int stack, beeps;
    bool rowSelected;
  };
  // Nop has no source line, so its declaration is shown in place of a jump and nothing is pushed.
  // A click on the declaration of Run stays where it is but still pushes a return position.
  const std::vector<Case> cases = {
      {"Main.pas", 13, 16, {Jump("Config.inc", 2, 1)}, 1, 0, true},        // into the include
      {"Main.pas", 13, 34, {Jump("units/Sensor.pas", 8, 1)}, 1, 0, true},  // an exported variable
      {"Main.pas", 13, 43, {Jump("units/Sensor.pas", 9, 1)}, 1, 0, true},  // an exported function
      {"Main.pas", 14, 7, {Jump("Main.pas", 12, 1)}, 1, 0, true},          // local
      {"Main.pas", 12, 11, {Jump("Main.pas", 12, 1)}, 1, 0, true},         // on its declaration: stays
      {"units/Sensor.pas", 14, 10, {Jump("units/Sensor.pas", 9, 1)}, 1, 0, true},  // body to interface
      {"Main.pas", 11, 6, {Jump("units/Sensor.pas", 1, 1)}, 1, 0, false},  // a unit's name
      {"Main.pas", 13, 49, {"declarations", "Export from Unit: SYSTEM", "", "  procedure Nop"}, 0, 0, false},
      {"units/Sensor.pas", 15, 21, {"none"}, 0, 1, false},  // built-in without declarations: beep
      {"Main.pas", 13, 25, {"none"}, 0, 0, false},         // a comment: no link, no beep
  };
  for (const Case& c : cases) {
    // Tabs, stack and beeps are reset for each case, so a stack of 1 proves that this click pushed
    // exactly once.
    app->EditorFiles().CloseAllTabs(app->CurSlot);
    app->Cur().Jumps.Clear();
    host.beeps = 0;
    const auto out = CtrlClick(c.file, c.line, c.column);
    EXPECT_EQ(out, c.out) << c.file << ":" << c.line << ":" << c.column;
    EXPECT_EQ(Stack(), c.stack) << c.file << ":" << c.line;
    EXPECT_EQ(host.beeps, c.beeps) << c.file << ":" << c.line;
    // The cast holds because the fixture's factory makes memory editors; it gives access to
    // MarkedRow.
    auto* ed = static_cast<TMemoryEditor*>(app->Cur().CurEditor()->Editor.get());
    EXPECT_EQ(ed->HasSelection(), c.rowSelected) << c.file << ":" << c.line;
    if (c.rowSelected) EXPECT_EQ(ed->MarkedRow(), ed->CaretLine());
  }
}

TEST_F(HintServiceTest, ShiftLinksTheListingAndAltLeftReturns) {
  IEditor& main = Open("Main.pas");
  hints->MouseMove(12, 3, ksShift);
  EXPECT_EQ(hints->ListingLine(), 40);
  EXPECT_EQ(main.LinkRow(), 12);
  hints->MouseMove(11, 3, ksShift);  // a line without code
  EXPECT_EQ(hints->ListingLine(), -1);
  main.SetCaret(3, 13);
  hints->MouseMove(13, 3, ksShift);
  EXPECT_EQ(JumpOutputLines(*app, hints->MouseUp(13, 3, ksShift | ksLeft)),
            std::vector<std::string>{Jump("Main.asm", 41, 2)});
  // The click uses up the link, so a later release cannot follow it again.
  EXPECT_EQ(hints->ListingLine(), -1);
  // Row 13 and column 3 come back as 14:4, and the entry is taken off the stack.
  EXPECT_EQ(JumpOutputLines(*app, hints->JumpBack()), std::vector<std::string>{Jump("Main.pas", 14, 4)});
  EXPECT_EQ(Stack(), 0);
  // An empty stack beeps and stays.
  host.beeps = 0;
  EXPECT_EQ(JumpOutputLines(*app, hints->JumpBack()), std::vector<std::string>{"none"});
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(hints->CanJumpBack());
}

// The file has 15 lines, so i % 15 stays on existing rows. The first push is the one that is lost:
// the loop pops 63 entries, from row 63 % 15 = 3 back to row 1, and then the stack is empty. Equal
// counts of entries and markers show that neither the lost entry nor a popped one leaves its
// marker behind.
TEST_F(HintServiceTest, SixtyFourPushesDropTheOldestWithItsMarker) {
  IEditor& ed = Open("units/Sensor.pas");
  for (int i = 0; i < 64; ++i) {
    ed.SetCaret(0, i % 15);
    hints->StoreJmpRec();
  }
  EXPECT_EQ(Stack(), TJumpStack::Capacity);
  EXPECT_EQ(ed.MarkerCount(), TJumpStack::Capacity);
  for (int i = 63; i >= 1; --i) {
    ASSERT_EQ(hints->JumpBack().Kind, TJumpResult::TKind::Jump);
    EXPECT_EQ(ed.CaretLine(), i % 15) << i;
  }
  EXPECT_EQ(Stack(), 0);
  EXPECT_EQ(ed.MarkerCount(), 0);
}

TEST_F(HintServiceTest, MarkersFollowEditsAndClosedTabsFallBackToTheOffset) {
  // A closed tab opens again at the stored offset.
  Open("units/Sensor.pas").SetCaret(3, 14);
  // Stores the position both as a marker in the editor and as a text offset. The marker goes with
  // the tab that is closed next, so the return has to open the file and use the offset.
  hints->StoreJmpRec();
  app->EditorFiles().CloseFile();
  Open("Main.pas");
  EXPECT_EQ(JumpOutputLines(*app, hints->JumpBack()), std::vector<std::string>{Jump("units/Sensor.pas", 15, 4)});

  // Edits above a marker move it.
  IEditor& ed = Open("units/Sensor.pas");
  ed.SetCaret(2, 11);  // "  Raw"
  hints->StoreJmpRec();
  ed.SetCaret(0, 0);
  // Two lines of 9 characters each go in above the marker, so row 11 becomes 13 while column 2
  // stays. The stored offset alone would land 18 characters too early, which shows that a living
  // marker comes first.
  ed.InsertAtCaret("{ one }\r\n{ two }\r\n");
  ed.SetCaret(0, 0);
  hints->JumpBack();
  EXPECT_EQ(ed.CaretLine(), 13);
  EXPECT_EQ(ed.CaretColumn(), 2);

  // Cleared markers: the stored offset.
  ed.SetCaret(4, 5);
  // Taken before the jump, and still exact afterwards because the text does not change in between.
  const int offset = ed.CaretOffset();
  hints->StoreJmpRec();
  ed.ClearMarkers();
  ed.SetCaret(0, 0);
  hints->JumpBack();
  EXPECT_EQ(ed.CaretOffset(), offset);

  // An offset beyond a shorter text is clamped to its end.
  ed.SetCaret(0, 15);
  hints->StoreJmpRec();
  ed.ClearMarkers();
  // The new text has 12 characters, far fewer than the stored offset at the end of the old one.
  ed.ReplaceText("unit Sensor;");
  hints->JumpBack();
  EXPECT_EQ(ed.CaretOffset(), 12);
}

// The first line names the origin: the unit for exported names, Global for those of the main
// program and SYSTEM for built-in ones. An empty line follows, then the declaration, with a record
// or enumeration written one item to a line.
TEST_F(HintServiceTest, DeclarationsWindowLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"TPoint", {"Export from Unit: Sensor", "", "TPoint", "  X : Integer", "  Y : Integer"}},
      {"PPoint", {"Export from Unit: Global", "", "PPoint", "  Pointer to Record \"TPoint\""}},
      {"Buf", {"Export from Unit: Global", "", "Buf", "   array[0..9] of Byte"}},
      {"Read", {"Export from Unit: Sensor", "", "  function Read: Byte"}},
      {"Nop", {"Export from Unit: SYSTEM", "", "  procedure Nop"}},
      {"TMode", {"Export from Unit: Global", "", "Enumeration TMode", "  Idle", "  Busy"}},
      {"Run", {"Export from Unit: Global", "", "  procedure Run"}},
      {"Count", {}},  // a plain variable shows nothing
  };
  for (const Case& c : cases) EXPECT_EQ(hints->DeclarationsOf(c.name), c.lines.empty() ? std::vector<std::string>{} : c.lines) << c.name;
}

// When a later part of the path is not found, the fields of the last record reached are offered,
// so a half typed name still gets a list. Pt.X is found but is an Integer, so there is nothing to
// list.
TEST_F(HintServiceTest, RecordPathsAndTheItemsWindowInsertsTheChoice) {
  struct Case {
    const char* path;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"Pt", {"X", "Y"}},
      {"Cur^", {"X", "Y"}},       // a pointer to a record
      {"pt.Nope", {"X", "Y"}},    // a part not found ends the walk
      {"Pt.X", {}},               // not a record
      {"Nothing", {}},
  };
  Open("Main.pas");
  for (const Case& c : cases) {
    std::string caption;
    std::vector<std::string> items;
    const bool found = hints->RecordItems(c.path, caption, items);
    // The return value and the list must agree: a path that counts as found has at least one
    // field.
    EXPECT_EQ(found, !c.items.empty()) << c.path;
    if (found) {
      EXPECT_EQ(caption, std::string("Record Items for [") + c.path + "]");
      EXPECT_EQ(items, c.items) << c.path;
    }
  }
  // Typing "." after a record: the chosen field goes in at the caret.
  IEditor& ed = Open("Main.pas");
  // The main source has 14 lines, so the added text becomes row 14. Typed is told of a character
  // that is already in the editor, and so the dot is there and the caret stands behind it at
  // column 3.
  ed.ReplaceText(std::string(kMain) + "Pt.");
  ed.SetCaret(3, 14);
  view.choose = 1;
  hints->Typed('.');
  EXPECT_EQ(view.itemCaptions, std::vector<std::string>{"Record Items for [Pt]"});
  EXPECT_EQ(ed.GetLine(14), "Pt.Y");
  app->Settings.Editor.AutoComplete = false;
  ed.InsertAtCaret(" Pt.");
  hints->Typed('.');
  // Still one caption, so with AutoComplete off the second dot opened no window.
  EXPECT_EQ(view.itemCaptions.size(), 1u);
}

// An entry of the function list can hold several declarations separated by ^M, and each of them
// gets the SYSTEM prefix. Run is not in the list, so its text comes from the symbols and has no
// prefix.
TEST_F(HintServiceTest, PopupTextFromTheFunctionListThenTheScope) {
  Open("Main.pas");
  TSysFuncList funcs;
  funcs.Entries = {"Nop=procedure Nop^Mprocedure Nop(n: Byte)"};
  hints->SetSysFuncs(&funcs);
  app->Dictionary->DictExt = ".PAS";
  EXPECT_EQ(hints->PopupText(12, 48), "SYSTEM procedure Nop^MSYSTEM procedure Nop(n: Byte)");
  EXPECT_EQ(hints->PopupText(13, 7), "procedure Run");  // not in the list: the symbol's declaration
  EXPECT_EQ(hints->PopupText(2, 5), "");               // a variable has none
  app->Settings.Diverse.SysHints = false;
  // The same position gave "procedure Run" above, so the setting silences the text taken from the
  // symbols too, not just the function list.
  EXPECT_EQ(hints->PopupText(13, 7), "");
}

// Row 12 and columns 59 and 60 both lie in OSCTYPE. The clock values come from the report file,
// and PeriphClock4, which it does not hold, is shown as 0.
TEST_F(HintServiceTest, CtrlOverOsctypeShowsTheClocksAndKeyUpDisarms) {
  IEditor& ed = Open("Main.pas");
  hints->MouseMove(12, 59, ksCtrl);
  hints->MouseMove(12, 60, ksCtrl);  // the same word: no second box
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "ProcClock = 16.000MHz\r\nPeriphClock2 = 32.000MHz\r\nPeriphClock4 = 0.000kHz");
  hints->MouseMove(12, 7, ksCtrl);
  EXPECT_EQ(hints->LinkWord(), "Count");
  EXPECT_EQ(ed.LinkRow(), 12);
  // No modifier is held any longer, so both the link kept by the service and the row marked in the
  // editor must go.
  hints->KeyUp(0);
  EXPECT_EQ(hints->LinkLine(), -1);
  EXPECT_EQ(ed.LinkRow(), -1);
}

}  // namespace
}  // namespace vesk
