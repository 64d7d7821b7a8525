// The symbol file reader and the trees built from it: value texts, a
// symbol file with every line kind against the trees the rules give, the
// file table and memory map, the pending types and the damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/sym_nodes.h"
#include "analysis/sym_reader.h"

namespace vesk {
namespace {

// One message box as the reader asked for it. The buttons are kept because they differ by case:
// mbAbort for some limits, mbIgnore for duplicates, mbOK otherwise.
struct TShown {
  TMsgKind kind;
  std::string text;
  TMsgButtons buttons;
};

// A slot table read from lines, with the messages it showed.
struct TRead {
  TSlotSymbolsPtr table = NewSlotSymbols();
  std::vector<TShown> messages;
  // Only the texts, in the order shown, so that a test can compare the whole sequence at once and
  // notice an extra or missing box.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }
};

// Reads lines into a fresh table and records each message. The budget is set before reading
// starts, since it limits the symbols made on the way. The callback writes into the messages of
// the TRead on the heap, and it answers mbOK to every box, even one that offers only Abort or
// Ignore.
std::unique_ptr<TRead> ReadLines(const std::vector<std::string>& lines, size_t budget = TSymPool::DefaultBudget) {
  auto r = std::make_unique<TRead>();
  r->table->Pool.SetBudget(budget);
  TSymReadContext ctx;
  // The accented letter and the quotes must come through unchanged, both in the heading of the
  // function list and in the "Errors found" box, which puts its own double quotes around the name.
  ctx.ProjectName = "Démo 'x'";
  ctx.Message = [&messages = r->messages](TMsgKind k, const std::string& t, TMsgButtons b) {
    messages.push_back({k, t, b});
    return mbOK;
  };
  ReadSymLines(*r->table, lines, ctx);
  return r;
}

// Writes the nodes below parent in display order, a node before its children, indented two spaces
// per level. The parent itself is not written, so a call with the root starts with the group
// headings at depth 0. Colour is visible to the tests only through the " (maroon)" suffix.
void TreeLines(const tNodeData& parent, TTreePage page, int depth, std::vector<std::string>& out) {
  for (const tNodeData* n : parent.Children) {
    std::string line(static_cast<size_t>(2 * depth), ' ');
    line += TreeGetText(*n, page);
    if (TreePaintText(*n) == MaroonColor) line += " (maroon)";
    out.push_back(line);
    TreeLines(*n, page, depth + 1, out);
  }
}

std::vector<std::string> Tree(tSlotSymbols& t, TTreePage page) {
  std::vector<std::string> out;
  TreeLines(t.Tree(page).Root(), page, 0, out);
  return out;
}

// ---- value texts ---------------------------------------------------------------------------

TEST(SymValueText, FollowsTypeAndFormat) {
  // Slot 0 holds the type's name and the items start at slot 1, so value v is named by slot v + 1.
  // Enumeration value 1 gives Green, and a set of 5 has bits 0 and 2 and gives Red and Blue.
  auto names = std::make_unique<tNameList>();
  names->Set(0, "TColor");
  names->Set(1, "Red");
  names->Set(2, "Green");
  names->Set(3, "Blue");
  const struct {
    int code;
    // The format does not bind every type: a pointer keeps its hex text even with fmDec, and a
    // Boolean stays true or false. A Byte does follow it, with 200 for fmDec and $C8 by default.
    int format;  // -1: the type's default
    // The raw bits, read by type. Integer takes the low 16 bits as signed, so 65535 is -1;
    // LongWord takes 32 bits unsigned, so -1 is 4294967295. Float is an IEEE single pattern,
    // 0x3E800000 being 0.25. Fix64 counts in units of 2^-32: 6442450944 is 1.5. Its fraction is
    // cut after nine digits, not rounded, so 0xFFFFFFFF stays 0.999999999 and does not become 1.
    int64_t value;
    // A reference name goes before the value: a pointer of 0 reads NIL without one and ShowAll
    // with it.
    const char* refName;
    // Without a name list an enumeration has an empty text; with a list that has no item for the
    // value it reads "[...]".
    bool withNames;
    const char* expected;
  } cases[] = {
      {tcByte, fmDec, 200, "", false, "200"},
      {tcByte, -1, 200, "", false, "$C8"},
      {tcByte, -1, 0x1234, "", false, "$1234"},  // more digits when the value needs them
      {tcSema, -1, 7, "", false, "7"},
      {tcChar, fmDec, 65, "", false, "#65"},
      {tcChar, -1, 65, "", false, "A"},
      {tcChar, -1, 10, "", false, "#10"},
      {tcChar, fmHex, 65, "", false, "$41"},
      {tcChar, fmStr, 66, "", false, "B"},
      {tcBoolean, -1, 0, "", false, "false"},
      {tcBit16, fmDec, 5, "", false, "true"},
      {tcInteger, -1, 65535, "", false, "-1"},
      {tcInteger, -1, 32767, "", false, "32767"},
      {tcInteger, fmHex, 255, "", false, "$00FF"},
      {tcWord, -1, 258, "", false, "$0102"},
      {tcWord, fmDec, 258, "", false, "258"},
      {tcPointer, -1, 0, "", false, "NIL"},
      {tcPointer, fmDec, 0x1234, "", false, "$1234"},
      {tcPointer, -1, 0, "ShowAll", false, "ShowAll"},
      {tcPtrTarget, -1, 0, "", false, "NIL"},
      {tcLongInt, -1, -5, "", false, "-5"},
      {tcLongInt, fmHex, 255, "", false, "$000000FF"},
      {tcInt64, fmHex, 255, "", false, "$00000000000000FF"},
      {tcInt64, fmHex, -2, "", false, "$FFFFFFFFFFFFFFFE"},  // all 64 bits of a negative value
      {tcLongWord, fmDec, -1, "", false, "4294967295"},
      {tcSysTimer32, -1, 16, "", false, "16"},
      {tcFloat, -1, 0x3EAAAAAB, "", false, "0.33333334"},
      {tcFloat, -1, 0x501502F9, "", false, "1E10"},
      {tcFloat, -1, 0x3E800000, "", false, "0.25"},
      {tcFloat, -1, 0xC0490FDB, "", false, "-3.1415927"},
      {tcFloat, -1, 0x38800000, "", false, "0.000061035156"},  // exponent -5: still fixed
      {tcFloat, -1, 0x37000000, "", false, "7.6293945E-6"},    // exponent -6
      {tcFloat, -1, 0x4B800000, "", false, "16777216"},        // exponent 7
      {tcFloat, -1, 0x4D000000, "", false, "1.3421773E8"},     // exponent 8
      {tcFloat, -1, 0, "", false, "0"},
      {tcFloat, -1, 0x7FC00000, "", false, "NAN"},
      {tcFloat, -1, 0x7F800000, "", false, "INF"},
      {tcFloat, -1, 0xFF800000, "", false, "-INF"},
      {tcFloat, fmHex, 0x3E800000, "", false, "$3E800000"},
      {tcFix64, -1, 6442450944, "", false, "1.5"},
      {tcFix64, -1, 1431655765, "", false, "0.333333333"},
      {tcFix64, -1, 0, "", false, "0.0"},
      {tcFix64, -1, -6442450944, "", false, "-1.5"},
      {tcFix64, -1, INT64_MIN, "", false, "-2147483648.0"},
      {tcFix64, -1, 0xFFFFFFFF, "", false, "0.999999999"},
      {tcFix64, fmHex, 6442450944, "", false, "$0000000180000000"},
      {tcBitSet8, -1, 5, "", true, "[Red, Blue]"},
      {tcBitSet8, -1, 0x85, "", true, "[Red, Blue]"},  // bit 7 has no name
      {tcBitSet16, -1, 0, "", true, "[]"},
      {tcBitSet8, fmHex, 0x85, "", true, "$85"},
      {tcEnum, -1, 1, "", true, "Green"},
      {tcEnum, -1, 0x102, "", true, "Blue"},  // the low byte
      {tcEnum, -1, 9, "", true, "[...]"},
      {tcEnum, -1, 1, "", false, ""},
      {tcInt8, -1, 253, "", false, "-3"},
      {tcInt8, fmHex, 253, "", false, "$00FD"},
      {tcPipe, -1, 8, "", false, "8"},
      {tcString, -1, 8, "", false, ""},
      {tcWord64, -1, 8, "", false, "..."},
      {tcNamed, -1, 8, "", false, "..."},
      {tcRecord, -1, 8, "", false, "..."},
  };
  for (const auto& c : cases) {
    tSymbDef s;
    s.TypeCode = static_cast<uint8_t>(c.code);
    // The default format comes from the type table here, because a symbol has no "use the default"
    // value of its own in this test; -1 exists only in the case rows.
    s.Format = static_cast<uint8_t>(c.format < 0 ? TypeInfo(c.code).Format : c.format);
    s.Value = c.value;
    s.RefName = c.refName;
    // A plain pointer into the list owned above, which outlives each symbol of the loop.
    if (c.withNames) s.Names = names.get();
    EXPECT_EQ(SymValueText(s), c.expected) << TypeInfo(c.code).Shown << " " << c.value;
  }
}

// Hex digits fill the 64 bits directly, so $FFFFFFFFFFFFFFFF is -1, while a decimal must fit the
// signed range: 9223372036854775808 is one too many and fails. A sign or a $ without digits fails,
// as does any trailing letter.
TEST(SymStrToInt64, DecimalOrHexBitPattern) {
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"12", true, 12},           {"-3", true, -3},
      {"+4", true, 4},            {"$FF", true, 255},
      {"$ff", true, 255},         {"$FFFFFFFFFFFFFFFF", true, -1},
      {"$10000000000000000", false, 0},  // 17 digits
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"", false, 0},             {"$", false, 0},
      {"12a", false, 0},          {"-", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(SymStrToInt64(c.text, v), c.ok) << c.text;
    // The value is checked only after success; what v holds after a failure is left open.
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(SplitSymLines, AnyLineEnd) {
  // CR LF counts as one line end, but LF CR as two, which is why the last case has an empty line
  // in the middle. A line end at the very end of the text adds no empty line after it.
  EXPECT_EQ(SplitSymLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitSymLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitSymLines("a\n\rb"), (std::vector<std::string>{"a", "", "b"}));
}

// ---- a whole file --------------------------------------------------------------------------

// A program with a unit, an include file in each, every tree member kind
// and a ROM constant whose address a SYM line gives.
const std::vector<std::string> kDemo = {
    ".DEFINITIONS",
    "FILE Main.pas",
    "PROGRAM Main",
    "PROC Nop",
    "COMMENT   procedure Nop;0",
    "ENDLOCAL",
    "FUNC Hi, BYTE",
    "COMMENT   function Hi(w: Word): Byte;0",
    "ENDLOCAL",
    "VAR PORTB, BYTE, RAM, $0038",
    "CONST Ver, WORD, imm, 102",
    "FILE units\\Sensör.pas UNIT",
    "UNIT Sensör;IF",
    "TYPE TKind, ENUM;9",
    "   2, Inside, Outside=5;9",
    "X_FUNC Read, INTEGER;19",
    "COMMENT   function Read(Kind: TKind): Integer;19",
    "IMPLEMENT Sensör",
    "INCLUDE",
    "FILE units\\Tables.inc",
    "CONST Table, ARRAY, ROM, $;3",
    "   BYTE, 1, 3, 0, 0, 0, 0, 0, 0;3",
    "END_INCLUDE",
    "FILE units\\Sensör.pas",
    "FUNC Read, INTEGER;50",
    "COMMENT   function Read(Kind: TKind): Integer;50",
    "LOCALP Kind, TKind, 0;50",
    "ENDLOCAL",
    "END_UNIT",
    "FILE Main.pas",
    "IMPLEMENT Main",
    "MAIN",
    "INCLUDE",
    "FILE Cönfig.inc",
    "CONST Len, BYTE, imm, 16;3",
    "END_INCLUDE",
    "FILE Main.pas",
    "MAIN",
    "VAR Cursor, PPoint, RAM, $0060;10",
    "TYPE TPoint, RECORD;11",
    "FIELD X, INTEGER;12",
    "FIELD Y, INTEGER;13",
    "END",
    "TYPE PPoint, POINTER, TPoint;14",
    "TYPE TColor, ENUM;15",
    "   3, Red, Green, Blue;15",
    "CONST Mask, BITSET8, TColor, imm, 5;16",
    "CONST Gain, FIX64, imm, 6442450944;17",
    "VAR Grid, ARRAY, RAM, $0070;18",
    "   WORD, 1, 3, 0, 2, 0, 0, 0, 0;18",
    "VAR Spot, TPoint, RAM, $0080;19",
    "VAR Queue, PIPE, RAM, $0090;20",
    "   BYTE, 2;20",
    "PROC SelfTest;30",
    "COMMENT   procedure SelfTest;30",
    "ENDLOCAL",
    "PROC Run;40",
    "COMMENT   procedure Run;40",
    "LOCALV i, BYTE, 1;41",
    "ENDLOCAL",
    "END_PROG",
    ".CODESTART",
    "UNIT Sensör",
    "FILE units\\Sensör.pas",
    "FUNC Read, 50, $000060",
    "LINE 51 $000064 7",
    "ENDFUNC Read, $000070",
    "UNIT Main",
    "FILE Main.pas",
    "FUNC Run, 40, $000080",
    "LINE 42 $000084 12",
    "ENDFUNC Run, $000090",
    "UNIT SYSTEM",
    "FUNC Hi, 0, $0000A0",
    "ENDFUNC Hi, $0000A2",
    "SYM Sensör, TABLE, $0000B0",
    ".ROMSTART $000000",
    ".ROMEND $007FFF",
    ".ROMCONST $0000B0",
    ".SECTION CODE $000000 $0000B0",
    ".SECTION VECTTAB $000000 $000054",
    ".SECTION ROMCONST $0000B0 $000004",
};

TEST(SymbolFile, ProjectTreeShowsEveryMemberKind) {
  auto r = ReadLines(kDemo);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r->messages.empty()) << r->messages.front().text;
  // SelfTest is declared but has no FUNC line after .CODESTART, so it counts as removed; Run has
  // one. Array bounds are stored as first index and count: "1, 3, 0, 2" shows as [1..3, 0..1].
  // Cursor is read before its type PPoint and still unfolds down to TPoint.
  EXPECT_EQ(Tree(*r->table, tpProject), (std::vector<std::string>{
                                             "constants",
                                             "  Gain : Fix64=1.5",
                                             "  Len : Byte=$10",
                                             "  Mask : BitSet8=TColor",
                                             "    Mask : BitSet8 [Red, Blue]",
                                             "types",
                                             "  PPoint : Pointer=Record",
                                             "    PPoint : Record=TPoint",
                                             "  TColor : Enum",
                                             "  TKind : Enum [units\\Sensör]",
                                             "  TPoint : Record",
                                             "    X : Integer",
                                             "    Y : Integer",
                                             "variables",
                                             "  Cursor : Pointer=Record",
                                             "    Cursor : Record=TPoint",
                                             "  Grid : Array=Word",
                                             "    Grid[1..3, 0..1] : of Word",
                                             "  Queue : Pipe=Byte 0",
                                             "    Byte : Byte",
                                             "    Byte : Byte",
                                             "  Spot : Record",
                                             "    X : Integer",
                                             "    Y : Integer",
                                             "functions",
                                             "  Read [units\\Sensör]",
                                             "  Run",
                                             "  SelfTest <REMOVED> (maroon)",
                                         }));
}

TEST(SymbolFile, SystemTreeAndUnitPage) {
  auto r = ReadLines(kDemo);
  tSlotSymbols& t = *r->table;
  // These are the symbols read between PROGRAM and the first unit. Hi gets its address from the
  // code part's UNIT SYSTEM block, while Nop has no code line there and is marked removed.
  EXPECT_EQ(Tree(t, tpSystem), (std::vector<std::string>{"constants", "  Ver : Word=$0066", "types", "variables",
                                                         "  PORTB : Byte", "functions", "  Hi",
                                                         "  Nop <REMOVED> (maroon)"}));
  // The Local page has no functions group, and the unit page stays empty until ShowUnitSyms fills
  // it.
  EXPECT_EQ(Tree(t, tpLocal), (std::vector<std::string>{"constants", "types", "variables"}));
  EXPECT_TRUE(Tree(t, tpUnit).empty());

  const int entry = UnitEntryForFile(t, "/home/x/proj/units/SENSÖR.pas");
  ASSERT_EQ(entry, -1) << "letters beyond ASCII keep their case";
  ASSERT_EQ(UnitEntryForFile(t, "/home/x/proj/units/sensör.PAS"), 1);
  ShowUnitSyms(t, 1);
  // Read appears twice because the unit has two symbols of that name: the exported one from X_FUNC
  // and its own from the FUNC line after IMPLEMENT. Table comes from the include file but belongs
  // to the unit.
  EXPECT_EQ(Tree(t, tpUnit), (std::vector<std::string>{
                                 "constants export", "types     export", "  TKind : Enum", "variables export",
                                 "functions export", "  Read", "constants", "  Table : Array=Byte",
                                 "    Table[1..3] : of Byte", "types", "variables", "functions", "  Read"}));
  // Rebuilding the page makes no symbols: the copies belong to the tree.
  const size_t symbols = t.Pool.Symbols();
  // Each call builds the page again. If the copies came from the pool, the symbol count would grow
  // with every switch of the editor page and use up the budget.
  for (int i = 0; i < 3; ++i) ShowUnitSyms(t, 1);
  EXPECT_EQ(t.Pool.Symbols(), symbols);
  // None of these is a unit. The page still shows unit 1 when the first is tried, so that call
  // must clear it and not just leave it alone.
  for (const char* other : {"/p/Main.pas", "/p/units/Tables.inc", "/p/notes.txt", ""}) {
    ShowUnitSyms(t, UnitEntryForFile(t, other));
    EXPECT_TRUE(Tree(t, tpUnit).empty()) << other;
  }
}

TEST(SymbolFile, FileTableMemoryMapAndFunctionList) {
  auto r = ReadLines(kDemo);
  const tSlotSymbols& t = *r->table;
  // One row per file in order of first mention: Main.pas is named several times in the lines but
  // keeps its single entry. The last number counts the LINE entries that fell to the file in the
  // code part.
  const struct {
    const char* name;
    int kind, unit, lines;
  } files[] = {
      {"Main.pas", fkProgram, 0, 1},
      {"units\\Sensör.pas", fkUnit, 1, 1},
      {"units\\Tables.inc", fkInclude, 1, 0},  // an include of the unit belongs to it
      {"Cönfig.inc", fkInclude, 0, 0},         // the main program's to entry 0
  };
  ASSERT_EQ(t.FileCount, 4);
  for (int i = 0; i < 4; ++i) {
    // File numbers start at 1, so row i of the list is file i + 1. Symbols use the same numbers in
    // FileNo.
    const tFileDesc& f = *t.File(i + 1);
    EXPECT_EQ(f.FileName, files[i].name);
    EXPECT_EQ(f.FileKind, files[i].kind) << f.FileName;
    EXPECT_EQ(f.UnitIndex, files[i].unit) << f.FileName;
    EXPECT_EQ(f.LineCount, files[i].lines) << f.FileName;
  }
  EXPECT_EQ(t.File(1)->Lines.front(), std::make_pair(42, 12));
  EXPECT_EQ(t.File(2)->Lines.front(), std::make_pair(51, 7));

  // .ROMEND names the last address, so the size is $7FFF + 1.
  EXPECT_EQ(t.RomSize, 32768);
  EXPECT_EQ(t.RomConstStart, 0xB0);
  EXPECT_FALSE(t.BootApp);
  // CODE and ROMCONST are added up. VECTTAB is left out, as its $54 bytes lie inside CODE and
  // would be counted twice.
  EXPECT_EQ(t.CodeTotal, 0xB0 + 4);
  // Each kind of section has a fixed place: the vector table is entry 0 although its line comes
  // after CODE. The code entry then starts behind it, at 0x54, and keeps 0xB0 - 0x54 = 92 bytes.
  EXPECT_EQ(t.UsedArr[0].Name, "Vector Table");
  EXPECT_EQ(t.UsedArr[1].Name, "Code");
  EXPECT_EQ(t.UsedArr[1].Start, 0x54);
  EXPECT_EQ(t.UsedArr[1].Size, 0xB0 - 0x54);
  EXPECT_EQ(t.UsedArr[1].End, 0xAF);
  EXPECT_EQ(t.UsedArr[2].Name, "ROMconst");

  // The texts come from the COMMENT lines, without the trailing ";" and number, and stay in file
  // order, so SelfTest is before Run here while the tree sorts them. Read is listed once, although
  // the unit has both an exported and an own declaration with a COMMENT.
  EXPECT_EQ(t.FuncLines, (std::vector<std::string>{"PROJECT Démo 'x'", std::string(34, '-'), "    procedure Nop",
                                                   "    function Hi(w: Word): Byte", "", "UNIT Sensör",
                                                   "    function Read(Kind: TKind): Integer", "", "MAIN Main",
                                                   "    procedure SelfTest", "    procedure Run"}));
}

// The SYM line patches a flash constant however its line spells "ROM, $";
// a line without it keeps its address.
TEST(SymbolFile, RomAddressPatchIgnoresCase) {
  const struct {
    const char* line;
    int64_t value;
  } cases[] = {
      {"CONST Table, ARRAY, ROM, $;3", 0xB0},
      {"CONST Table, ARRAY, rom, $;3", 0xB0},
      {"CONST Table, ARRAY, Rom, $;3", 0xB0},
      {"CONST Table, ARRAY, RAM, $;3", -1},  // no address known
  };
  for (const auto& c : cases) {
    // Works on a copy, since kDemo is shared by the tests. The text searched for must stay equal
    // to the row in kDemo, because the found position is written to without a check.
    std::vector<std::string> lines = kDemo;
    *std::find(lines.begin(), lines.end(), std::string("CONST Table, ARRAY, ROM, $;3")) = c.line;
    auto r = ReadLines(lines);
    // Names are looked up without regard to case, and Dict[1] belongs to unit 1, the same number
    // that UnitEntryForFile returns.
    const tSymbDef* table = TDict::Find(r->table->Dict[1].LocalDict, "table");
    ASSERT_NE(table, nullptr) << c.line;
    EXPECT_EQ(table->Value, c.value) << c.line;
  }
}

TEST(SymbolFile, SymbolsCarryWhatTheLinesSay) {
  auto r = ReadLines(kDemo);
  tSlotSymbols& t = *r->table;
  const tSymbDef* table = TDict::Find(t.Dict[1].LocalDict, "table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Area, arRom);
  EXPECT_EQ(table->Value, 0xB0);  // patched in from the SYM line
  // The symbol carries two origins: file number and line point to Tables.inc, where it was read,
  // but UnitName is the unit that includes it.
  EXPECT_EQ(table->FileNo, 3);
  EXPECT_EQ(table->Line, 3);
  EXPECT_EQ(table->UnitName, "units\\Sensör.pas");

  const tSymbDef* cursor = TDict::Find(t.Global(), "CURSOR");
  ASSERT_NE(cursor, nullptr);
  // PPoint is declared after Cursor. Resolving the type later must not disturb the address, area,
  // line and file already read from the VAR line.
  EXPECT_EQ(cursor->TypeCode, tcPointer);  // the pending type resolved
  EXPECT_EQ(cursor->Value, 0x60);
  EXPECT_EQ(cursor->Area, arRam);
  EXPECT_EQ(cursor->Line, 10);
  EXPECT_EQ(cursor->FileNo, 1);
  EXPECT_EQ(cursor->UnitName, "Global");

  const tSymbDef* run = TDict::Find(t.Global(), "Run");
  ASSERT_NE(run, nullptr);
  // The symbol file gives byte addresses for code, and the symbol holds half of that: $80 becomes
  // 0x40.
  EXPECT_EQ(run->Value, 0x40);  // word address
  EXPECT_EQ(run->CodeAddr, 0x40);
  EXPECT_EQ(run->Decl, "procedure Run");
  ASSERT_NE(run->Fields, nullptr);
  // The locals of a routine start at slot 0. A record is different, see Spot below.
  EXPECT_EQ(run->Fields->Slots[0]->Name, "i");
  EXPECT_EQ(run->Fields->Slots[0]->Area, arLocal);
  EXPECT_EQ(run->Fields->Slots[0]->Value, 1);

  // The exported routine and the unit's own share the address.
  EXPECT_EQ(TDict::Find(t.Global(), "Read")->Value, 0x30);
  // Byte address $60 halved. The code part has only one FUNC line for Read, and it must reach both
  // symbols.
  EXPECT_EQ(TDict::Find(t.Dict[1].LocalDict, "Read")->Value, 0x30);
  EXPECT_TRUE(TDict::Find(t.Dict[1].ExportDict, "Read")->Exported);

  const tSymbDef* kind = TDict::Find(t.Global(), "TKind");
  ASSERT_NE(kind, nullptr);
  // The "=5" of the item is dropped from its name, and slot 0 is taken by the type, so the second
  // item is in slot 2.
  EXPECT_EQ(kind->Names->Slot(2), "Outside");
  EXPECT_EQ(kind->Size, 1);
  const tSymbDef* spot = TDict::Find(t.Global(), "Spot");
  ASSERT_NE(spot->Fields, nullptr);
  // In a record, slot 0 holds the total size, here two Integers of 2 bytes, and the fields start
  // at slot 1. Slot 2 is therefore Y.
  EXPECT_EQ(spot->Fields->Slots[0]->Size, 4);
  EXPECT_EQ(spot->Fields->Slots[2]->Area, arRam);  // the variable's area, not the type's
  EXPECT_EQ(spot->Fields->Slots[2]->Kind, skVar);
  // Field addresses in the tree: the record's address plus the fields before.
  const tNodeData* node = spot->Node;
  ASSERT_NE(node, nullptr);
  // Children count from 0, so this is Y: 0x80 plus the 2 bytes of X.
  EXPECT_EQ(node->Children[1]->Sym->Value, 0x82);
}

// ---- pieces of the rules -------------------------------------------------------------------

// Definitions lines, then ".CODESTART" and code lines.
std::vector<std::string> File(std::vector<std::string> defs, const std::vector<std::string>& code = {}) {
  // The lines put in front open the main program's own part, so that whatever the case defines
  // lands on the Project page and not on the System or a unit page.
  defs.insert(defs.begin(), {".DEFINITIONS", "FILE M.pas", "PROGRAM M", "FILE M.pas", "IMPLEMENT M", "MAIN"});
  defs.push_back(".CODESTART");
  defs.insert(defs.end(), code.begin(), code.end());
  return defs;
}

// Drops the group headings and two spaces of indent. Members of records and arrays keep the rest
// of their indent, and the order stays constants, types, variables, functions, which is how an
// expected list tells the groups apart.
std::vector<std::string> ProjectSymbols(tSlotSymbols& t) {
  std::vector<std::string> out;
  for (const std::string& line : Tree(t, tpProject))
    if (line.rfind("  ", 0) == 0) out.push_back(line.substr(2));
  return out;
}

TEST(SymbolFile, DefinitionRules) {
  // The sorting case depends on comparing in upper case: '_' has a code above 'Z' but below 'a',
  // so b_x comes after bz, and in lower case it would come first. The nested record also shows the
  // sorting, with B before In although the file gives In first.
  const struct {
    const char* what;
    std::vector<std::string> defs;
    std::vector<std::string> shown;  // Project tree lines below the groups
  } cases[] = {
      {"a CONST with a positive value kept (imm)", {"CONST A, BYTE, imm, 5;2"}, {"A : Byte=$05"}},
      {"an unknown ROM address: type 0", {"CONST R, WORD, ROM, $;2"}, {"R : ???"}},
      {"a known ROM address", {"CONST R, WORD, ROM, $0100;2"}, {"R : Word=ROM"}},
      {"a number token skips a type word", {"CONST W, WORD, imm, WORD, 7;2"}, {"W : Word=$0007"}},
      {"VAR in a bank", {"VAR B, BYTE, BANK2, $10;2"}, {"B : Byte"}},
      {"enumeration items beyond 255 are not read", {"TYPE E, ENUM;2", "   300, a, b;2"}, {"E : Enum"}},
      {"a procedure line followed by a plain line skips it",
       {"PROC P;3", "VAR Skipped, BYTE, RAM, 1;4", "VAR Kept, BYTE, RAM, 2;5"},
       {"Kept : Byte", "P <REMOVED> (maroon)"}},
      {"X_PROC leaves a non-COMMENT line to the main loop",
       {"X_PROC Q;3", "VAR Kept, BYTE, RAM, 2;5"},
       {"Kept : Byte", "Q [Global] <REMOVED> (maroon)"}},
      {"the line ending locals is not read",
       {"PROC P;3", "COMMENT   procedure P;3", "LOCALV a, BYTE, 0;4", "VAR Skipped, BYTE, RAM, 1;5",
        "VAR Kept, BYTE, RAM, 2;6"},
       {"Kept : Byte", "P <REMOVED> (maroon)"}},
      {"a record nested in a variable unfolds again",
       {"VAR V, RECORD, RAM, $40;2", "FIELD In, RECORD, RAM, $40;3", "FIELD A, BYTE, RAM, $40;4", "END",
        "FIELD B, WORD, RAM, $41;5", "END"},
       {"V : Record", "  B : Word", "  In : Record", "    A : Byte"}},
      {"sorting maps letters only: '_' after them",
       {"VAR b_x, BYTE, RAM, 1;2", "VAR B1, BYTE, RAM, 1;2", "VAR bz, BYTE, RAM, 1;2", "VAR BA, BYTE, RAM, 1;2"},
       {"B1 : Byte", "BA : Byte", "bz : Byte", "b_x : Byte"}},
      {"a pointer to a routine constant shows the routine",
       {"CONST H, POINTER, PROCEDURE, imm, Go;2"},
       {"H : Pointer=Procedure", "  H : Procedure=Go Go"}},
      {"an array of pointers", {"VAR Ptrs, ARRAY, RAM, $10;2", "   POINTER, WORD, 0, 4, 0, 0, 0, 0, 0, 0;2"},
       {"Ptrs : Array=Pointer", "  Ptrs[0..3] : of Pointer=to Word"}},
  };
  for (const auto& c : cases) {
    // Each case gets a table of its own, so no name from an earlier one can clash.
    auto r = ReadLines(File(c.defs));
    EXPECT_TRUE(r->messages.empty()) << c.what << ": " << r->messages.front().text;
    EXPECT_EQ(ProjectSymbols(*r->table), c.shown) << c.what;
  }
}

TEST(SymbolFile, PendingTypesResolveAndKeepTheirPlace) {
  // Early uses a type that is only declared later and in another file; the type of Never does not
  // come at all. Both must be kept while waiting, and Never has to survive the end of the file.
  auto r = ReadLines(File({"VAR Early, TLate, RAM, $20;7", "VAR Never, TMissing, RAM, $22;8", "FILE Other.inc",
                           "TYPE TLate, WORD;3"}));
  tSlotSymbols& t = *r->table;
  const tSymbDef* early = TDict::Find(t.Global(), "Early");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->TypeCode, tcWord);
  EXPECT_EQ(early->Value, 0x20);
  EXPECT_EQ(early->FileNo, 1);  // the file it was read in, not the type's
  EXPECT_EQ(early->Line, 7);
  EXPECT_EQ(early->UnitName, "Global");
  EXPECT_EQ(TDict::Find(t.Global(), "Never")->TypeCode, tcNamed);
  EXPECT_EQ(ProjectSymbols(t), (std::vector<std::string>{"TLate : Word", "Early : Word", "Never : ???"}));
}

TEST(SymbolFile, DuplicatesShowTheirBoxAndReadingGoesOn) {
  // The first definition stays and the second is dropped. Names clash without regard to case, and
  // the box shows the spelling of the refused one: T, then t, reports "t". FUNC is the exception:
  // a second one stops the definitions, so NotRead is absent where After is present in the PROC
  // case.
  const struct {
    const char* what;
    std::vector<std::string> defs;
    std::vector<std::string> messages;
    std::vector<std::string> shown;
  } cases[] = {
      {"global TYPE", {"TYPE T, BYTE;2", "TYPE t, WORD;3", "VAR After, BYTE, RAM, 1;4"},
       {"Error adding\r\nt\r\nto identifier list!"}, {"T : Byte", "After : Byte"}},
      {"global VAR", {"VAR V, BYTE, RAM, 1;2", "VAR V, WORD, RAM, 2;3"}, {"Error adding\r\nV\r\nto identifier list!"},
       {"V : Byte"}},
      {"global PROC", {"PROC P;2", "COMMENT   procedure P;2", "ENDLOCAL", "PROC P;3", "COMMENT   procedure P;3",
                       "ENDLOCAL", "VAR After, BYTE, RAM, 1;4"},
       {"Error adding\r\nP\r\nto identifier list!"}, {"After : Byte", "P <REMOVED> (maroon)"}},
      {"FUNC ends the definitions",
       {"FUNC F, BYTE;2", "COMMENT   function F;2", "ENDLOCAL", "FUNC F, BYTE;3", "COMMENT   function F;3",
        "ENDLOCAL", "VAR NotRead, BYTE, RAM, 1;4"},
       {"\"Démo 'x'\"\r\nErrors found\r\nrecompile project!"}, {"F <REMOVED> (maroon)"}},
  };
  for (const auto& c : cases) {
    auto r = ReadLines(File(c.defs));
    EXPECT_EQ(r->texts(), c.messages) << c.what;
    // Only the duplicate boxes offer Ignore. The "Errors found" text of the FUNC case is passed
    // over here.
    for (const auto& m : r->messages)
      if (m.text.rfind("Error adding", 0) == 0) EXPECT_EQ(m.buttons, mbIgnore) << c.what;
    EXPECT_EQ(ProjectSymbols(*r->table), c.shown) << c.what;
  }
  // In a unit's implementation the local map refuses.
  auto r = ReadLines({".DEFINITIONS", "FILE U.pas UNIT", "UNIT U;IF", "IMPLEMENT U", "TYPE T, BYTE;2",
                      "TYPE T, WORD;3", ".CODESTART"});
  // This text differs from the one for global names and has no closing sentence. It is the only
  // box, so the first T is accepted silently.
  EXPECT_EQ(r->texts(), std::vector<std::string>{"Attempt to add duplicate identifier\r\nT"});
}

// Calls line with 0 to n - 1, so a name made from the index has no leading zeros. That matters
// where the tests look at the sorted order.
std::vector<std::string> Repeat(int n, const std::function<std::string(int)>& line) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(line(i));
  return out;
}

// Takes a by value, so the lists shared by several cases are not changed.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SymbolFile, DamagedFiles) {
  // The lists for files, units, pending types and sections go exactly one past their limits, 128,
  // 100, 1001 and 33, so that a limit moved by one in either direction would be noticed.
  const auto files129 = Repeat(129, [](int i) { return "FILE f" + std::to_string(i) + ".inc"; });
  const auto units101 = Repeat(101, [](int i) { return "FILE u" + std::to_string(i) + ".pas UNIT\nUNIT U" + std::to_string(i); });
  std::vector<std::string> unitLines;
  // Each entry of units101 holds a FILE line and a UNIT line joined by a line feed. The reader
  // takes one line per element, so they are split first.
  for (const auto& two : units101)
    for (const auto& l : SplitSymLines(two)) unitLines.push_back(l);
  std::vector<std::string> nested;
  // These are 33 records opened inside the outer R, without an END between them, against a limit
  // of 32.
  for (int i = 0; i < 33; ++i) nested.push_back("FIELD R" + std::to_string(i) + ", RECORD;2");
  // 130 fields are two more than fit, yet a single box is expected: the surplus fields must not
  // each show one.
  const auto fields = Repeat(130, [](int i) { return "FIELD F" + std::to_string(i) + ", BYTE;2"; });
  const auto pending = Repeat(1002, [](int i) { return "VAR V" + std::to_string(i) + ", TNone, RAM, 1;2"; });
  const auto sections = Repeat(34, [](int i) {
    // The decimal digits are read as hex after the $, which does no harm: the addresses still
    // differ and rise.
    return ".SECTION S" + std::to_string(i) + " $" + std::to_string(1000 + i) + " $10";
  });
  const std::string found = "\"Démo 'x'\"\r\nErrors found\r\nrecompile project!";
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    // Abort marks the limits that stop the reading, which is why NotRead is missing from the shown
    // list. With OK the outcome varies: a missing .CODESTART gives no symbols, too many fields
    // still leave After to be read.
    TMsgButtons buttons;
    std::vector<std::string> shown;
  } cases[] = {
      {"no .CODESTART", {".DEFINITIONS", "FILE M.pas", "PROGRAM M", "VAR V, BYTE, RAM, 1;2"}, {found}, mbOK, {}},
      {".CODESTART on the first line", {".CODESTART", "VAR V, BYTE, RAM, 1;2"}, {found}, mbOK, {}},
      {"129 files", File(Join(files129, {"VAR NotRead, BYTE, RAM, 1;2"})), {"max 128 Files possible!"}, mbAbort, {}},
      {"101 units", File(Join(unitLines, {"VAR NotRead, BYTE, RAM, 1;2"})), {"max 100 Units possible!"}, mbAbort, {}},
      {"records nested too deep", File(Join(Join({"VAR R, RECORD, RAM, 1;2"}, nested), {"END"})),
       {"max 32 nested Records possible!"}, mbAbort, {}},
      {"129 fields", File(Join(Join({"TYPE R, RECORD;2"}, fields), {"END", "VAR After, BYTE, RAM, 1;3"})),
       {"max 128 Fields possible!\r\nR"}, mbOK, {"R : Record", "After : Byte"}},
      {"1002 pending types", File(Join(pending, {"VAR After, BYTE, RAM, 1;3"})),
       {"max 1001 unresolved Types possible!"}, mbOK, {}},
      {"34 memory sections", Join(File({}, {".ROMSTART $0", ".ROMCONST $FFFF"}), sections),
       {"max 33 Memory sections possible!"}, mbOK, {}},
      {"LINE before FILE", File({}, {"LINE 1 $0 1", "XLINE 2 $0 2"}), {"LINE without FILE ignored!"}, mbOK, {}},
      {"FUNC of no routine", File({"VAR V, BYTE, RAM, 1;2"}, {"FUNC Nobody, 1, $10"}), {found}, mbOK,
       {"V : Byte"}},
      {"record without END", File({"TYPE R, RECORD;2", "FIELD A, BYTE;3"}, {"FUNC Nobody, 1, $10"}), {found}, mbOK,
       {"R : Record", "  A : Byte"}},
      {"cut enumeration", File({"TYPE E, ENUM;2"}), {}, mbOK, {"E : Enum"}},
      {"cut array", File({"VAR A, ARRAY, RAM, 1;2"}), {}, mbOK, {"A : Array=???"}},
      {"cut pipe", File({"VAR P, PIPE, RAM, 1;2"}), {}, mbOK, {"P : Pipe=??? 0"}},
  };
  for (const auto& c : cases) {
    auto r = ReadLines(c.lines);
    EXPECT_EQ(r->texts(), c.messages) << c.what;
    // Only the first box is looked at; each case expects one at most.
    if (!r->messages.empty()) EXPECT_EQ(r->messages.front().buttons, c.buttons) << c.what;
    const auto shown = ProjectSymbols(*r->table);
    // The expected lists of two cases are too long to write out, so they are checked by length and
    // by first and last line. Their shown entries in the table above are not used for that.
    if (c.what == std::string("129 fields")) {
      ASSERT_EQ(shown.size(), 2u + 128u) << c.what;  // the record and its first 128 fields
      EXPECT_EQ(shown.front(), "R : Record");
      EXPECT_EQ(shown.back(), "After : Byte");
    } else if (c.what == std::string("1002 pending types")) {
      // 1002 variables and After. The names sort as text, so After leads and V999 comes last,
      // behind V1001. An empty place at the end would mean that the last variables were lost.
      ASSERT_EQ(shown.size(), 1003u) << c.what;  // kept with type 0, and reading went on
      EXPECT_EQ(shown.front(), "After : Byte");
      EXPECT_EQ(shown.back(), "V999 : ???");
    } else {
      EXPECT_EQ(shown, c.shown) << c.what;
    }
  }
}

TEST(SymbolFile, MemoryMap) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    // The vector sections are not counted: 588 + 42 = 630 leaves out the 84 bytes of VECTTAB, and
    // the second sum leaves out the $20 of VECTTABB.
    int32_t codeTotal;
    bool bootApp;
    // In the first case the 84 bytes of vectors shorten Code from 588 to 504. The boot vectors do
    // not shorten Boot, which keeps its full 2048 bytes although both start at 28672.
    std::vector<std::string> entries;  // "n name start end size"
  } cases[] = {
      {"the vector table is cut off the code, not off the total",
       {".ROMSTART $0", ".ROMEND $7FFF", ".ROMCONST 588", ".SECTION CODE 0 588", ".SECTION VECTTAB 0 84",
        ".SECTION ROMCONST 588 42"},
       630, false, {"0 Vector Table 0 83 84", "1 Code 84 587 504", "2 ROMconst 588 629 42"}},
      {"boot range and names",
       {".ROMSTART $1000", ".ROMCONST 100", ".SECTION CODE $1000 $10", ".SECTION BOOTLOADER $7000 $800",
        ".SECTION VECTTABB $7000 $20", ".SECTION LOW 16 8", ".SECTION XCONSTANT 200 4", ".SECTION DATA 300 6"},
       0x10 + 8 + 4 + 6 + 0x800, true,
       {"1 Code 4096 4111 16", "2 Boot Vectors 28672 28703 32", "3 Code 16 23 8", "4 XCONST 200 203 4",
        "5 Constants 300 305 6", "6 Boot 28672 30719 2048"}},
  };
  for (const auto& c : cases) {
    auto r = ReadLines(File({}, c.lines));
    const tSlotSymbols& t = *r->table;
    EXPECT_EQ(t.CodeTotal, c.codeTotal) << c.what;
    EXPECT_EQ(t.BootApp, c.bootApp) << c.what;
    std::vector<std::string> entries;
    for (size_t i = 0; i < t.UsedArr.size(); ++i) {
      const tUsedRec& e = t.UsedArr[i];
      // Unused entries are skipped, but the number written is the place in the array, so a section
      // that moves to another entry fails the test.
      if (e.Size > 0)
        entries.push_back(std::to_string(i) + " " + e.Name + " " + std::to_string(e.Start) + " " +
                          std::to_string(e.End) + " " + std::to_string(e.Size));
    }
    EXPECT_EQ(entries, c.entries) << c.what;
  }
}

TEST(SymbolFile, BudgetSpentReleasesTheTable) {
  // A budget of 20 runs out partway through the demo. What was read up to then is given back too:
  // no half table may remain, as the other pages would show it as if it were complete.
  auto r = ReadLines(kDemo, 20);
  EXPECT_EQ(r->texts(), std::vector<std::string>{"not enough memory"});
  tSlotSymbols& t = *r->table;
  EXPECT_EQ(t.Pool.Symbols(), 0u);
  EXPECT_EQ(t.FileCount, 0);
  // The heading and the line of dashes stay, and the tree below keeps its four empty groups.
  EXPECT_EQ(t.FuncLines.size(), 2u);
  EXPECT_EQ(Tree(t, tpProject), (std::vector<std::string>{"constants", "types", "variables", "functions"}));
  // The same table reads a whole file again.
  TSymReadContext ctx;
  // The small budget would still apply to the second read, so it has to be raised first.
  t.Pool.SetBudget(TSymPool::DefaultBudget);
  ReadSymLines(t, kDemo, ctx);
  EXPECT_EQ(ProjectSymbols(t).size(), 24u);
}

TEST(SymbolFile, TypesThatHoldEachOtherEndInABudgetNotAStackOverflow) {
  // Each record holds two of the one before: copies double per level.
  std::vector<std::string> defs = {"TYPE T0, RECORD;1", "FIELD A, BYTE;1", "END"};
  // T1 holds two copies of T0, T2 holds four, and T39 would need 2^39, more than 500 thousand
  // million. The nesting is only 40 deep, so it is the number of symbols that must be limited; the
  // default budget is what stops it.
  for (int i = 1; i < 40; ++i) {
    const std::string prev = "T" + std::to_string(i - 1);
    defs.insert(defs.end(), {"TYPE T" + std::to_string(i) + ", RECORD;1", "FIELD A, " + prev + ";1",
                             "FIELD B, " + prev + ";1", "END"});
  }
  defs.push_back("VAR Big, T39, RAM, 1;2");
  auto r = ReadLines(File(defs));
  EXPECT_EQ(r->texts(), std::vector<std::string>{"not enough memory"});
}

// The project function list heads each unit with "UNIT NAME" and the main
// program with "MAIN" and its file name, each after an empty line.
TEST(SymbolFile, FunctionListHeadings) {
  struct Case {
    std::string unitLine, mainFile, unitHeader, mainHeader;
  } cases[] = {
      {"UNIT Lcd;IF", "Main.pas", "UNIT Lcd", "MAIN Main"},
      {"UNIT     Lcd;IF", "src\\Wetter_Stätion.pas", "UNIT Lcd", "MAIN Wetter_Stätion"},
      {"UNIT Ab", "prog/o'k.v2.pas", "UNIT", "MAIN o'k.v2"},
      {"UNIT", "NoExt", "U", "MAIN NoExt"},
  };
  for (const Case& c : cases) {
    // No routine comes before the unit, so the system part is empty and the blank line of the unit
    // heading follows the dashes directly.
    auto r = ReadLines({".DEFINITIONS", "FILE " + c.mainFile, "PROGRAM M", "FILE U.pas UNIT", c.unitLine,
                        "X_PROC Go;2", "COMMENT   procedure Go;2", "END_UNIT", "FILE " + c.mainFile, "IMPLEMENT M",
                        "PROC Run;5", "COMMENT   procedure Run;5", "ENDLOCAL", ".CODESTART"});
    EXPECT_EQ(r->table->FuncLines,
              (std::vector<std::string>{"PROJECT Démo 'x'", std::string(34, '-'), "", c.unitHeader, "    procedure Go", "",
                                        c.mainHeader, "    procedure Run"}))
        << c.unitLine << " / " << c.mainFile;
  }
}

}  // namespace
}  // namespace vesk
