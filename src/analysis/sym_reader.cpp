// The symbol file reader: token rules, the three passes and the pending
// type references. Positions are 0-based here; the file format's columns
// are 1-based, so "column 4" is index 3.
//
// Capacities guarded (each message once per reading unless it ends it):
//   129th file, 101st unit, records nested deeper than 32: Abort box,
//   reading stops;
//   129th field / 130th local: "max 128 Fields possible!", the rest of the
//   list is read but not stored;
//   1002nd pending type: "max 1001 unresolved Types possible!", the symbol
//   keeps type 0;
//   34th memory section: "max 33 Memory sections possible!", counted in
//   CodeTotal but not listed;
//   LINE / XLINE before any FILE of the code part: dropped, one message.
#include "analysis/sym_reader.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <unordered_map>

#include "analysis/hex_text.h"
#include "analysis/sym_nodes.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// Resolved entries stay in m_pending, because m_waiting and m_ready refer to entries by index. The
// limit therefore counts every symbol queued during one reading, not just those still open.
constexpr int kMaxPending = 1001;
constexpr int kMaxRecordDepth = 32;
// One step is a move into a field, a pointer target or an array element. DeepCopy treats a deeper
// chain like spent memory, which empties the whole table.
constexpr int kMaxCopyDepth = 256;

// Reading ends at once (the message was shown).
struct TStop {};
// The symbol or node budget is spent, or the allocator failed.
struct TNoMemory {};

// The comparison respects case. A line shorter than the prefix simply compares unequal, because
// substr cuts at the end of the text.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Keeps the low 32 bits and reads them as signed: 0x100000005 becomes 5 and 0xFFFFFFFF becomes -1.
// The steps through unsigned types avoid signed overflow while narrowing.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// ---- tokens --------------------------------------------------------------------------------

class TCursor {
 public:
  // The cursor keeps a reference to the line, so the string must outlive it and must not change
  // meanwhile. A start past the end is pulled back to the end, where the readers return empty
  // words or 0.
  TCursor(const std::string& s, size_t p = 0) : m_s(s), m_p(std::min(p, s.size())) {}

  bool At(char c) const { return m_p < m_s.size() && m_s[m_p] == c; }
  bool AtEnd() const { return m_p >= m_s.size(); }
  void SkipBlanks() {
    while (m_p < m_s.size() && m_s[m_p] == ' ') ++m_p;
  }

  // From column 1: past the first word and its blanks, up to a blank, ",", ";", "=".
  std::string Name() {
    // Goes back to the line's start wherever the cursor stands, so it is called before the other
    // readers. For "VAR Cnt, BYTE" it returns "Cnt" and leaves the cursor on the comma.
    m_p = 0;
    while (m_p < m_s.size() && m_s[m_p] != ' ') ++m_p;
    SkipBlanks();
    return Take(" ,;=");
  }
  std::string Word(bool stopAtDot = false) {
    // Word also skips ";" and "=", while Type does not. With the cursor at ";12", Word returns
    // "12" but Type returns an empty word, so a missing type is not replaced by the source line
    // number.
    Skip(" ,;=");
    return Take(stopAtDot ? " ,;=." : " ,;=");
  }
  std::string Type() {
    Skip(" ,");
    return Take(" ,;=");
  }
  // A lone "$" is an unknown value: -1 and `unknown` set.
  int64_t Number(bool* unknown = nullptr) {
    // Type words ahead of the number are consumed and the next group is tried; other unreadable
    // text gives 0. As ";" is not skipped, repeated calls at a ";" or at the end of the line keep
    // giving 0, which ReadArrayLine uses for absent bounds.
    if (unknown) *unknown = false;
    for (;;) {
      Skip(" ,=|");
      std::string t = Take(" ,;|");
      if (t == "$") {
        if (unknown) *unknown = true;
        return -1;
      }
      int64_t v = 0;
      if (SymStrToInt64(t, v)) return v;
      static const char* const skipped[] = {"BYTE", "CHAR", "WORD", "INTEGER", "INT8", "LONGINT", "LONGWORD", "WORD64"};
      bool typeWord = false;
      for (const char* w : skipped) typeWord = typeWord || t == w;
      if (!typeWord) return 0;
    }
  }
  // The declaration's source line after the groups of ",..."; 1 when none.
  int32_t Tail() {
    // Only works when the cursor stands directly on "," or ";". From ",RAM,$60;12" it passes both
    // groups and returns 12. A ";" with nothing after it gives 1, like a line without one.
    while (At(',')) {
      ++m_p;
      while (m_p < m_s.size() && m_s[m_p] != ',' && m_s[m_p] != ';' && m_s[m_p] != '\r' && m_s[m_p] != '\n') ++m_p;
    }
    if (At(';') && m_p + 1 < m_s.size()) {
      ++m_p;
      return Wrap32(Number());
    }
    return 1;
  }

 private:
  static bool In(char c, const char* set) {
    for (; *set; ++set)
      if (*set == c) return true;
    return false;
  }
  void Skip(const char* set) {
    while (m_p < m_s.size() && In(m_s[m_p], set)) ++m_p;
  }
  // Leaves the cursor on the stop character, so At can then tell which separator ended the word.
  // The result is empty when the cursor already stands on one.
  std::string Take(const char* stop) {
    size_t a = m_p;
    while (m_p < m_s.size() && !In(m_s[m_p], stop)) ++m_p;
    return m_s.substr(a, m_p - a);
  }
  const std::string& m_s;
  size_t m_p;
};

// Blank-separated words of a code-part line, each cut at "," or ";".
std::vector<std::string> CodeTokens(const std::string& s) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && s[p] == ' ') ++p;
    if (p >= s.size()) break;
    size_t a = p;
    while (p < s.size() && s[p] != ' ') ++p;
    std::string w = s.substr(a, p - a);
    // A word made only of a separator becomes an empty token but still takes a place. "FUNC Foo ,
    // $10" gives four tokens with "$10" at index 3, and CodePass reads its numbers by such fixed
    // indexes.
    size_t cut = w.find_first_of(",;");
    out.push_back(cut == std::string::npos ? w : w.substr(0, cut));
  }
  return out;
}

// A missing or unreadable token counts as 0. Hex values may have up to eight digits and wrap to
// signed, so "$FFFFFFFF" gives -1, whereas a decimal outside the 32-bit range gives 0.
int32_t CodeNumber(const std::vector<std::string>& tok, size_t k) {
  if (k >= tok.size()) return 0;
  const std::string& t = tok[k];
  int64_t v = 0;
  if (t.size() > 1 && t[0] == '$') {
    if (t.size() > 9 || !SymStrToInt64(t, v)) return 0;
    return Wrap32(v);
  }
  if (!SymStrToInt64(t, v) || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// ---- the reader ----------------------------------------------------------------------------

enum class TRoutineLine { Process, Proc, XProc, Func, XFunc };

// A definition whose type name was not known yet. `entry` is the scope its names are looked up in
// and `line` the index of its text. `sym` is rewritten in place when the type turns up, so maps
// and field lists already pointing to it stay valid.
struct TPending {
  int entry = 0;
  int line = 0;
  uint8_t kind = 0;
  int area = -1;  // area a local line sets after it is read; -1 none
  tSymbDef* sym = nullptr;
  bool resolved = false;
};

// Holds references to the table, the lines and the context, and serves one Run. The address pass
// edits the lines; the later passes read the edited text and move through it with one shared
// position, m_next.
class TReader {
 public:
  TReader(tSlotSymbols& t, std::vector<std::string>& lines, const TSymReadContext& ctx)
      : m_t(t), m_lines(lines), m_ctx(ctx) {}
  void Run();

 private:
  // messages
  TMsgButton Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    // Without a callback nothing is shown and reading goes on as if the box had been answered. The
    // answer is not used by the callers here; they decide themselves whether to stop.
    return m_ctx.Message ? m_ctx.Message(kind, text, buttons) : mbNone;
  }
  void Once(bool& shown, const std::string& text) {
    if (shown) return;
    shown = true;
    Message(TMsgKind::Error, text, mbOK);
  }
  // The exception unwinds to Run, which still builds the trees from what was stored so far.
  // [[noreturn]] lets callers use their index afterwards without another check.
  [[noreturn]] void Abort(const std::string& text) {
    Message(TMsgKind::Error, text, mbAbort);
    throw TStop();
  }
  // The table goes, the function list keeps its two header lines.
  void NoMemory() {
    // Symbols read so far may be half built, so none are kept. The first two function list lines
    // are the project header that ReadSymLines put there.
    Message(TMsgKind::Error, "not enough memory", mbOK);
    ClearSymTrees(m_t);
    if (m_t.FuncLines.size() > 2) m_t.FuncLines.resize(2);
  }
  void ErrorsFound() {
    Message(TMsgKind::Error, "\"" + m_ctx.ProjectName + "\"\r\nErrors found\r\nrecompile project!", mbOK);
  }

  // passes
  void FindMarks();
  void AddressPass();
  void SymLine(const std::string& line);
  std::vector<std::pair<int, std::string>> RomKeys(size_t i) const;
  void IndexLine(size_t i, bool add);
  void RebuildRomIndex();
  void MemoryPass();
  void DefinitionsPass();
  void Dispatch(size_t i);
  void FileLine(const std::string& l);
  void UnitLine(const std::string& l);
  void ImplementLine(const std::string& l);
  void CodePass();
  void FillTrees();

  // definitions
  size_t NextIndex();  // npos when the next line is ".CODESTART" or past it
  const std::string& NextLine();
  tSymbDef* NewSym();
  tSymbDef* ReadDef(size_t lineIdx, int kind, tSymbDef* into, int depth);
  void ReadTyped(TCursor& c, tSymbDef* s, size_t lineIdx, int kind, const std::string& typeWord, int32_t& lineNo,
                 int depth);
  void Storage(TCursor& c, tSymbDef* s, int kind);
  void ElementFollow(TCursor& c, tSymbDef* s, int code, int kind);
  void ReadArrayLine(tSymbDef* s, int kind);
  void ReadRecordFields(tSymbDef* s, int kind, const std::string& owner, int depth);
  tSymbDef* Lookup(const std::string& name) const;
  tSymbDef* DeepCopy(const tSymbDef* from, int area, int kind, int depth);
  tFieldList* CopyFields(const tFieldList* from, int area, int kind, int depth);
  void BecomeCopyOf(tSymbDef* s, const tSymbDef* type);
  void Queue(tSymbDef* s, size_t lineIdx, int kind, const std::string& awaited);
  void WalkPending();
  void Definition(size_t i, int kind);
  void Routine(size_t i, TRoutineLine what);
  void ReadLocals(tSymbDef* routine, size_t first, bool process);

  // storing
  void AddTo(TSymMap& map, std::vector<std::string>* names, tSymbDef* s, bool localDict);
  bool StoreGlobal(tSymbDef* s, bool withList, bool alsoExport, bool exportBox);
  bool StoreLocal(tSymbDef* s);
  void Duplicate(const std::string& name, bool global);
  void Show(tSymbDef* s, TTreePage page) { m_shown.emplace_back(s, page); }

  tSlotSymbols& m_t;
  std::vector<std::string>& m_lines;
  const TSymReadContext& m_ctx;
  // Also the end of the definitions: lines below this index belong to the definitions pass, the
  // rest to the code part. A mark on the very first line leaves no definitions and counts as none.
  size_t m_codeStart = 0;  // 0: none
  size_t m_romLine = 0;    // first .ROMSTART / .ROMEND after the mark; 0: none
  size_t m_firstSym = 0;

  // address pass: definition lines holding "ROM, $" by (unit, upper name),
  // each key with the lines that answer to it in file order
  std::vector<std::string> m_unitNames;   // unit names met while walking
  std::vector<int> m_lineUnit;            // unit (index into m_unitNames) of each definition line
  std::map<std::pair<int, std::string>, std::set<size_t>> m_romIndex;

  // definitions pass
  size_t m_next = 0;
  int m_curFile = 0;
  uint8_t m_fileKind = fkProgram;
  int m_curEntry = 0;  // unit entry of new files and export maps
  int m_scope = 0;     // TDict entry of the current scope
  bool m_system = true, m_global = true, m_interface = false;
  bool m_unitOpened = false;
  // Indexed by unit entry, with 0 unused. A unit whose current file has no name leaves its entry's
  // FileName empty, and without this flag the next UNIT line would take the same entry again.
  std::array<bool, tSlotSymbols::MaxUnits + 1> m_taken{};
  // Set while WalkPending reads a line again. It stops Queue from adding the symbol a second time
  // and makes ReadDef and BecomeCopyOf keep the file number found at the first reading.
  bool m_reread = false;
  bool m_found = false;  // a re-read found its type
  int m_localArea = -1;  // area a local line sets after it is read
  std::vector<TPending> m_pending;
  // Maps an awaited type name to indexes in m_pending. AddTo moves the open ones to m_ready when
  // that name is stored, and WalkPending empties m_ready.
  std::unordered_map<std::string, std::vector<int>, TNoCaseHash, TNoCaseEqual> m_waiting;
  std::vector<int> m_ready;
  // Symbols are only collected here and become nodes in FillTrees. Nodes made earlier would lose
  // their links, since BecomeCopyOf clears Tree and Node when a pending type is resolved.
  std::vector<std::pair<tSymbDef*, TTreePage>> m_shown;

  bool m_fieldsFull = false, m_pendingFull = false, m_memFull = false, m_lineNoFile = false;
};


// ---- address pass --------------------------------------------------------------------------

void TReader::FindMarks() {
  // The last .CODESTART before the first ROM mark counts. ROM marks ahead of any .CODESTART are
  // ignored, and once one is accepted the search ends, so later .CODESTART lines change nothing.
  size_t mark = 0;
  bool marked = false;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const std::string& l = m_lines[i];
    if (StartsWith(l, ".CODESTART")) {
      mark = i;
      marked = true;
    } else if (marked && (StartsWith(l, ".ROMSTART") || StartsWith(l, ".ROMEND"))) {
      m_romLine = i;
      break;
    }
  }
  m_codeStart = marked ? mark : 0;
  if (m_codeStart == 0) return;
  for (size_t i = m_codeStart + 1; i < m_lines.size(); ++i)
    if (StartsWith(m_lines[i], "SYM")) {
      m_firstSym = i;
      break;
    }
}

// Whether `line` holds "ROM, $" in any case (a "$" is rare, so it leads).
bool NamesRomAddress(std::string_view line) {
  // The search starts at index 5 because "ROM, $" has five characters before the "$", which keeps
  // the look back inside the line. Only letters are folded to upper case, without copying the
  // line.
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (size_t at = line.find('$', 5); at != std::string_view::npos; at = line.find('$', at + 1))
    if (line[at - 1] == ' ' && line[at - 2] == ',' && up(line[at - 3]) == 'M' && up(line[at - 4]) == 'O' &&
        up(line[at - 5]) == 'R')
      return true;
  return false;
}

// The keys a definition line answers to: its unit and every name that
// stands between a blank and ", " in a line holding "ROM, $".
std::vector<std::pair<int, std::string>> TReader::RomKeys(size_t i) const {
  std::vector<std::pair<int, std::string>> keys;
  // Few lines name a flash address: the others are passed over without an
  // upper-case copy.
  if (!NamesRomAddress(m_lines[i])) return keys;
  // Every word before ", " becomes a key, not just the declared name: "CONST Tab, BYTE, ROM, $"
  // gives TAB, BYTE and ROM. A word that starts the line has no blank before it and gives none.
  const std::string up = UpperCase(m_lines[i]);
  for (size_t at = up.find(", "); at != std::string::npos; at = up.find(", ", at + 1)) {
    size_t b = at;
    while (b > 0 && up[b - 1] != ' ') --b;
    if (b > 0) keys.emplace_back(m_lineUnit[i], up.substr(b, at - b));
  }
  return keys;
}

// The keys are computed from the line's present text. To take a line out of the index, call this
// before the text is changed; otherwise the old keys are not found and keep pointing to the line.
void TReader::IndexLine(size_t i, bool add) {
  for (auto& key : RomKeys(i)) {
    if (add) {
      m_romIndex[key].insert(i);
    } else if (auto it = m_romIndex.find(key); it != m_romIndex.end()) {
      it->second.erase(i);
    }
  }
}

// A UNIT or IMPLEMENT line sets the unit for itself and the lines after it, and lines before the
// first one belong to SYSTEM. The `ids` map gives each name one number, so an IMPLEMENT line
// returns to the number its UNIT line received.
void TReader::RebuildRomIndex() {
  m_romIndex.clear();
  m_unitNames.assign(1, "SYSTEM");
  m_lineUnit.assign(m_codeStart, 0);
  std::map<std::string, int> ids{{"SYSTEM", 0}};
  int unit = 0;
  for (size_t i = 0; i < m_codeStart; ++i) {
    const std::string& l = m_lines[i];
    const bool isUnit = l.size() >= 4 && SameText(l.substr(0, 4), "UNIT");
    const bool isImpl = l.size() >= 9 && SameText(l.substr(0, 9), "IMPLEMENT");
    if (isUnit || isImpl) {
      std::string name = TCursor(l, isUnit ? 4 : 9).Word();
      auto [it, added] = ids.emplace(name, static_cast<int>(m_unitNames.size()));
      if (added) m_unitNames.push_back(name);
      unit = it->second;
    }
    m_lineUnit[i] = unit;
    IndexLine(i, true);
  }
}

// Reads unit, name and address, as in "SYM SYSTEM, TAB, $1A2", and writes the address into the
// text of the matching definition line. Lines whose unit or name is not in the index are ignored.
void TReader::SymLine(const std::string& line) {
  TCursor c(line, 3);
  const std::string unit = c.Word(true);
  const std::string name = c.Word(true);
  const int64_t addr = c.Number();
  auto u = std::find(m_unitNames.begin(), m_unitNames.end(), unit);
  if (u == m_unitNames.end()) return;
  auto it = m_romIndex.find({static_cast<int>(u - m_unitNames.begin()), name});
  if (it == m_romIndex.end() || it->second.empty()) return;
  // The set is ordered by line index, so with several candidates the one earliest in the file gets
  // the address.
  const size_t i = *it->second.begin();
  std::string& l = m_lines[i];
  const size_t dollar = l.find('$');
  if (dollar == std::string::npos) return;
  // Whatever stands between the "$" and the ";" or line end is replaced, so the source line number
  // after the ";" survives for Tail.
  size_t end = l.find_first_of("\r\n;", dollar + 1);
  if (end == std::string::npos) end = l.size();
  // Must come before the assignment below, as IndexLine derives the keys to remove from the old
  // text.
  IndexLine(i, false);
  l = l.substr(0, dollar + 1) + HexDigits(addr, 6) + l.substr(end);
  // A patched unit line could name another unit for the lines after it.
  const bool unitLine = (l.size() >= 4 && SameText(l.substr(0, 4), "UNIT")) ||
                        (l.size() >= 9 && SameText(l.substr(0, 9), "IMPLEMENT"));
  if (unitLine) RebuildRomIndex();
  else IndexLine(i, true);
}

// Has to run before the definitions pass, because Storage takes flash addresses from the patched
// text. A "$" that no SYM line filled is then read as an unknown address. Without SYM lines the
// index is not built at all.
void TReader::AddressPass() {
  if (!m_firstSym) return;
  RebuildRomIndex();
  for (size_t i = m_firstSym; i < m_lines.size(); ++i)
    if (StartsWith(m_lines[i], "SYM")) SymLine(m_lines[i]);
}

void TReader::MemoryPass() {
  if (!m_romLine) return;
  // Sizes and addresses are summed in 64 bits without sign (the file may
  // hold any number) and stored wrapped to 32.
  auto add = [](int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); };
  // romStart and RomConstStart are used by the lines that follow them, so the result depends on
  // the order in the file. The boot section is held back in bootStart and bootSize and gets the
  // last entry after the loop.
  int64_t romStart = 0, bootStart = 0, bootSize = 0, codeTotal = 0;
  int entry = 1;
  bool first = true;
  auto record = [&](int index, int64_t start, int64_t size, const std::string& name, bool counts) {
    // Added before the capacity check, so a section that no longer fits in the list still counts
    // in the total.
    if (counts) codeTotal = add(codeTotal, size);
    if (index >= tSlotSymbols::MemEntries) {
      Once(m_memFull, "max 33 Memory sections possible!");
      return;
    }
    tUsedRec& r = m_t.UsedArr[static_cast<size_t>(index)];
    r.Start = Wrap32(start);
    // End is the last address inside the section: start $100 with size $20 gives $11F. An empty
    // section ends one below its start.
    r.End = Wrap32(add(start, add(size, -1)));
    r.Size = Wrap32(size);
    r.Name = name;
  };
  for (size_t i = m_romLine; i < m_lines.size(); ++i) {
    const std::string& l = m_lines[i];
    if (StartsWith(l, ".ROMSTART")) {
      romStart = TCursor(l, 9).Number();
      m_t.BootApp = romStart > 0;
    } else if (StartsWith(l, ".ROMEND")) {
      // The end address is inclusive, hence the added 1: with start 0 and end $7FFF the size is
      // 32768. Without a .ROMSTART line the start is taken as 0.
      m_t.RomSize = Wrap32(static_cast<int64_t>(static_cast<uint64_t>(TCursor(l, 7).Number()) -
                                                static_cast<uint64_t>(romStart) + 1u));
    } else if (StartsWith(l, ".ROMCONST")) {
      m_t.RomConstStart = Wrap32(TCursor(l, 9).Number());
    } else if (StartsWith(l, ".SECTION")) {
      TCursor c(l, 8);
      // Passes over the section's name so that the two numbers after it can be read.
      c.Word();
      const int64_t start = c.Number(), size = c.Number();
      const bool boot = l.find("BOOT", 1) != std::string::npos;
      if (boot) {
        bootStart = start;
        bootSize = size;
      }
      // The first section is entry 1, whatever it is called; entry 0 is kept for the vector table.
      // `entry` starts at 1, so the next section listed gets 2.
      if (first) {
        first = false;
        // VECTTABB has to be tested before VECTTAB in the branches below, because the shorter word
        // is also found inside the longer one.
        record(1, start, size, "Code", true);
      } else if (l.find("VECTTABB", 1) != std::string::npos) {
        record(++entry, start, size, "Boot Vectors", false);
      } else if (l.find("VECTTAB", 1) != std::string::npos) {
        record(0, start, size, "Vector Table", false);
        // The table is cut from the front of the code entry. With code at 0 of size $1000 and a
        // table at 0 of size $8C, code starts at $8C with size $F74 and its End stays $FFF.
        // CodeTotal keeps the full size of the first section, so the table is not counted again.
        tUsedRec& code = m_t.UsedArr[1];
        code.Start = Wrap32(add(start, size));
        code.Size = Wrap32(static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(code.Size)) - static_cast<uint64_t>(size)));
      } else if (!boot) {
        // The address decides first: below RomConstStart a section is code whatever its name.
        // "ROMC" is tested before "CONST" because a name with ROMCONST contains both.
        std::string name = start < m_t.RomConstStart                   ? "Code"
                           : l.find("ROMC", 1) != std::string::npos  ? "ROMconst"
                           : l.find("CONST", 1) != std::string::npos ? (l.size() > 9 ? l.substr(9, 6) : std::string())
                                                                     : "Constants";
        record(++entry, start, size, name, true);
      }
    }
  }
  if (bootSize != 0) record(++entry, bootStart, bootSize, "Boot", true);
  m_t.CodeTotal = Wrap32(codeTotal);
}

// ---- definitions: lines and copies ---------------------------------------------------------

size_t TReader::NextIndex() { return m_next < m_codeStart ? m_next++ : std::string::npos; }

const std::string& TReader::NextLine() {
  // Static because callers keep the reference in a TCursor after this method has returned.
  static const std::string empty;  // a follow-up line past the definitions reads as empty
  const size_t i = NextIndex();
  return i == std::string::npos ? empty : m_lines[i];
}

tSymbDef* TReader::NewSym() {
  // Symbols come from the table's pool and are not deleted here. An empty pool becomes an
  // exception, so callers can use the result without a null check.
  tSymbDef* s = m_t.Pool.NewSym();
  if (!s) throw TNoMemory();
  return s;
}

tSymbDef* TReader::Lookup(const std::string& name) const {
  // Names in the current scope hide those of entry 0, which holds both the system's and the
  // project's global symbols. Null means the name has not been stored yet, not that the file is
  // wrong.
  if (tSymbDef* s = TDict::Find(m_t.Dict[static_cast<size_t>(m_scope)].LocalDict, name)) return s;
  return TDict::Find(m_t.Dict[0].LocalDict, name);
}

tFieldList* TReader::CopyFields(const tFieldList* from, int area, int kind, int depth) {
  if (!from) return nullptr;
  tFieldList* to = m_t.Pool.NewFields();
  if (!to) throw TNoMemory();
  // Field lists are filled without gaps, so the first empty slot ends the copy. For records slot 0
  // is copied too, which carries the record size along.
  for (size_t i = 0; i < from->Slots.size() && from->Slots[i]; ++i)
    to->Slots[i] = DeepCopy(from->Slots[i], area, kind, depth + 1);
  return to;
}

tSymbDef* TReader::DeepCopy(const tSymbDef* from, int area, int kind, int depth) {
  if (!from) return nullptr;
  // Types that hold each other over and over would copy without end.
  if (depth > kMaxCopyDepth) throw TNoMemory();
  // The assignment below also copies pointers. Fields, BaseType and ElemSym are then replaced by
  // own copies with the new area and kind, while Names stays shared with the source. Tree and Node
  // are cleared because a node belongs to the original symbol.
  tSymbDef* c = NewSym();
  *c = *from;
  c->Area = static_cast<uint8_t>(area);
  c->Kind = static_cast<uint8_t>(kind);
  c->Tree = nullptr;
  c->Node = nullptr;
  c->Fields = CopyFields(from->Fields, area, kind, depth);
  c->BaseType = DeepCopy(from->BaseType, area, kind, depth + 1);
  c->ArrDef.ElemSym = DeepCopy(from->ArrDef.ElemSym, area, kind, depth + 1);
  return c;
}

// A symbol of a declared type takes the type's definition (a deep copy
// unless it is a type itself), keeping its own name, kind, address and
// area; line and export flag are cleared. A pending symbol read again also
// keeps its file, unit and export flag.
void TReader::BecomeCopyOf(tSymbDef* s, const tSymbDef* type) {
  // Saved first because the assignment overwrites the whole symbol. Its address and area must
  // therefore already have been read by Storage.
  const std::string name = s->Name, unitName = s->UnitName;
  const int64_t value = s->Value;
  const uint8_t area = s->Area, kind = s->Kind;
  const int32_t fileNo = s->FileNo;
  const bool exported = s->Exported;
  // A type that names another type takes a plain copy and shares its fields and element symbols.
  // Variables, constants and the like get their own deep copy, since area and kind are set on
  // every member.
  if (kind != skType) {
    const tSymbDef* copy = DeepCopy(type, area, kind, 0);
    *s = *copy;
  } else if (s != type) {
    *s = *type;
  }
  s->Name = name;
  s->Value = value;
  s->Area = area;
  s->Kind = kind;
  // ReadDef sets the line again from the text, and Definition sets the export flag, so the type's
  // own values do not leak into the symbol.
  s->Line = 0;
  s->Exported = false;
  s->Tree = nullptr;
  s->Node = nullptr;
  if (m_reread) {
    s->FileNo = fileNo;
    s->UnitName = unitName;
    s->Exported = exported;
    // Tells WalkPending that the awaited type was found and the entry is finished.
    m_found = true;
  }
}

// Reads the storage group at the cursor into Area and Value. Type, element type and similar words
// must have been consumed before. Kinds not listed here, such as types, have no storage and leave
// the cursor alone.
void TReader::Storage(TCursor& c, tSymbDef* s, int kind) {
  switch (kind) {
    case skVar: {
      if (!c.At(',')) return;
      const std::string w = c.Word();
      if (w == "RAM" || w == "EEPROM" || w == "USER") {
        s->Value = c.Number();
        s->Area = w == "RAM" ? arRam : w == "EEPROM" ? arEeprom : arUser;
      } else if (StartsWith(w, "BANK")) {
        // The bank number goes above the 16-bit address: "BANK2, $100" gives 2 * 65536 + 256 =
        // 131328. "BANK" without a readable number means bank 1.
        int64_t bank = 1;
        if (!SymStrToInt64(std::string_view(w).substr(4), bank)) bank = 1;
        const int64_t addr = c.Number();
        s->Value = static_cast<int64_t>(static_cast<uint64_t>(bank) * 65536u + static_cast<uint64_t>(addr));
        s->Area = arBank;
      } else {
        s->Area = arNone;
        s->Value = 0;
      }
      return;
    }
    case skLocalV:
    case skLocalP:
      if (!c.At(',')) return;
      s->Value = c.Number();
      s->Area = kind == skLocalV ? arLocal : arLocalVar;
      return;
    case skConst: {
      const std::string w = c.Word();
      if (w != "ROM") {
        // A constant pointer to a routine holds the routine's name instead of a number. ElemType
        // must be set before Storage is called, and the test relies on the routine type codes
        // being consecutive from tcProcedure to tcTask.
        if (s->TypeCode == tcPointer && s->ElemType >= tcProcedure && s->ElemType <= tcTask) {
          s->RefName = c.Word();
          s->Value = 0;
        } else {
          s->Value = c.Number();
        }
        s->Area = arImm;
        return;
      }
      bool unknown = false;
      const int64_t addr = c.Number(&unknown);
      // The constant stays in the table without area or type. Its value of -1 also lets it pass
      // the test in Definition that drops constants with a positive value and no constant area.
      if (unknown) {  // no SYM line gave the address
        s->TypeCode = tcNamed;
        s->Area = arNone;
        s->Value = -1;
      } else {
        s->Value = addr;
        s->Area = arRom;
      }
      return;
    }
    default:
      return;
  }
}

// Record size: the auxiliary symbol in slot 0 of a record's field list.
int32_t RecordSizeOf(const tSymbDef* s) { return (s && s->Fields && s->Fields->Slots[0]) ? s->Fields->Slots[0]->Size : 0; }

// The element word after BITSET8, BITSET16, ENUM, RECORD and ARRAY in a
// FILE or PIPE definition.
void TReader::ElementFollow(TCursor& c, tSymbDef* s, int code, int kind) {
  // The word after the element type is consumed even if the type is unknown, so the cursor is
  // right for the storage or count that follows. An unknown name leaves the symbol without names,
  // fields or dimensions and is not queued.
  if (code == tcBitSet8 || code == tcBitSet16 || code == tcEnum) {
    if (tSymbDef* t = Lookup(c.Word())) s->Names = t->Names;
  } else if (code == tcRecord) {
    if (tSymbDef* t = Lookup(c.Word())) {
      s->Fields = CopyFields(t->Fields, s->Area, kind, 0);
      s->Size = RecordSizeOf(t);
    }
  } else if (code == tcArray) {
    if (tSymbDef* t = Lookup(c.Word())) {
      // The structure assignment copies the ElemSym pointer as well; the next line replaces it so
      // that the two symbols do not share one element.
      s->ArrDef = t->ArrDef;
      s->ArrDef.ElemSym = DeepCopy(t->ArrDef.ElemSym, s->Area, kind, 0);
      s->Size = t->Size;
    }
  }
}

// An array takes a second line: the element type, its details, then four pairs of lower bound and
// length. Area is copied from the array to its element, so Storage has to run first.
void TReader::ReadArrayLine(tSymbDef* s, int kind) {
  TCursor c(NextLine());
  const int code = TypeCodeOf(c.Type());
  s->ElemType = static_cast<uint8_t>(code);
  tSymbDef* e = NewSym();
  e->TypeCode = static_cast<uint8_t>(code);
  e->Format = TypeInfo(code).Format;
  e->Size = TypeInfo(code).Size;
  e->Area = s->Area;
  e->Kind = static_cast<uint8_t>(kind);
  if (code == tcBitSet8 || code == tcBitSet16 || code == tcEnum) {
    if (tSymbDef* t = Lookup(c.Word())) e->Names = t->Names;
  } else if (code == tcString) {
    e->Size = Wrap32(c.Number());
  } else if (code == tcPointer) {
    const std::string target = c.Type();
    const int tc = TypeCodeOf(target);
    e->ElemType = static_cast<uint8_t>(tc);
    if (tc == tcNamed) {
      // The declared target becomes what the element points to.
      if (tSymbDef* t = Lookup(target)) {
        e->ElemType = t->TypeCode;
        e->Names = t->Names;
        e->BaseType = DeepCopy(t, s->Area, kind, 0);
      }
    } else if (tc == tcBitSet8 || tc == tcBitSet16 || tc == tcEnum) {
      if (tSymbDef* t = Lookup(c.Word())) e->Names = t->Names;
    }
    e->Size = 2;
  } else if (code == tcRecord) {
    if (tSymbDef* t = Lookup(c.Word())) {
      // The declared record replaces the element made above. Its size is taken from slot 0 of its
      // fields, since the type symbol's own Size is not the sum of the fields.
      e = DeepCopy(t, s->Area, kind, 0);
      e->Size = RecordSizeOf(t);
    }
  }
  tArrDef& a = s->ArrDef;
  int64_t bounds[8];
  // With "0|10|1|3" and 2-byte elements the texts are "[0..9]" and "[1..3]", ElemCount is 30 and
  // TotalSize 60. Missing numbers read as 0 and so end the dimensions.
  for (int64_t& b : bounds) b = c.Number();
  uint64_t count = 1;
  bool considered = true;
  for (size_t d = 0; d < 4; ++d) {
    a.Low[d] = Wrap32(bounds[2 * d]);
    a.Len[d] = Wrap32(bounds[2 * d + 1]);
    a.DimText[d].clear();
    // The first dimension counts even when its length is 0. From the second on, the first length
    // of 0 or less switches off all later dimensions, which keep an empty text.
    if (d > 0) considered = considered && a.Len[d] > 0;
    if (!considered) continue;
    a.DimText[d] = "[" + std::to_string(a.Low[d]) + ".." +
                   std::to_string(static_cast<int64_t>(a.Low[d]) + a.Len[d] - 1) + "]";
    count *= static_cast<uint64_t>(static_cast<int64_t>(a.Len[d]));
  }
  a.ElemCount = Wrap32(static_cast<int64_t>(count));
  a.TotalSize = Wrap32(static_cast<int64_t>(count * static_cast<uint64_t>(static_cast<int64_t>(e->Size))));
  a.ElemSym = e;
  // Size of an array symbol is the size of one element. Code that needs the whole array, such as
  // the record sum, must use ArrDef.TotalSize.
  s->Size = e->Size;
}

// Reads fields up to END, with nested records consuming their own END through ReadDef. Fields go
// to slots from 1 up. Slot 0 is kept for an auxiliary symbol with the record's size, which
// RecordSizeOf reads.
void TReader::ReadRecordFields(tSymbDef* s, int kind, const std::string& owner, int depth) {
  if (depth >= kMaxRecordDepth) Abort("max 32 nested Records possible!");
  tFieldList* fl = m_t.Pool.NewFields();
  if (!fl) throw TNoMemory();
  s->Fields = fl;
  int slot = 1;
  int64_t size = 0;
  // A record without END ends where the definitions end.
  while (m_next < m_codeStart) {
    const size_t i = m_next++;
    if (StartsWith(m_lines[i], "END")) break;
    // Read before the capacity check, so that follow-up lines of a field that is not stored are
    // consumed too and the END matches the right record. Such a field adds nothing to the size.
    tSymbDef* f = ReadDef(i, kind, nullptr, depth + 1);
    if (slot >= tFieldList::Capacity) {
      Once(m_fieldsFull, "max 128 Fields possible!\r\n" + owner);
      continue;
    }
    fl->Slots[static_cast<size_t>(slot++)] = f;
    // Arrays and records keep their full size outside Size. A byte, an array of ten 2-byte
    // elements and a pointer make 1 + 20 + 2 = 23.
    size += f->TypeCode == tcArray    ? f->ArrDef.TotalSize
            : f->TypeCode == tcRecord ? RecordSizeOf(f)
            : f->TypeCode == tcPointer ? 2
                                       : f->Size;
  }
  tSymbDef* aux = NewSym();
  aux->Size = Wrap32(size);
  aux->Line = s->Line;
  fl->Slots[0] = aux;
}

// ---- definitions: one line -----------------------------------------------------------------

void TReader::ReadTyped(TCursor& c, tSymbDef* s, size_t lineIdx, int kind, const std::string& typeWord,
                        int32_t& lineNo, int depth) {
  // Each case consumes the words of its type in file order and normally leaves the cursor where
  // Tail can find the source line. Only a record sets lineNo itself.
  switch (s->TypeCode) {
    case tcBitSet8:
    case tcBitSet16:
      if (tSymbDef* t = Lookup(c.Word())) s->Names = t->Names;
      Storage(c, s, kind);
      return;
    case tcFile: {
      const int code = TypeCodeOf(c.Type());
      s->ElemType = static_cast<uint8_t>(code);
      s->Size = 2;
      ElementFollow(c, s, code, kind);
      Storage(c, s, kind);
      return;
    }
    case tcPipe: {
      // Storage is on the pipe's own line, while the element type and the number of elements are
      // on the next one. The count comes last, so the string size or element type name must be
      // read before it.
      Storage(c, s, kind);
      TCursor n(NextLine());
      const int code = TypeCodeOf(n.Type());
      s->ElemType = static_cast<uint8_t>(code);
      s->Size = TypeInfo(code).Size;
      if (code == tcString) s->Size = Wrap32(n.Number());
      else ElementFollow(n, s, code, kind);
      s->Count = Wrap32(n.Number());
      return;
    }
    case tcEnum: {
      // These kinds refer to a declared enum and share its names. The others define an enum here,
      // with the values on the next line.
      if (kind == skVar || kind == skConst || kind == skLocalV) {
        if (tSymbDef* t = Lookup(c.Word())) s->Names = t->Names;
        Storage(c, s, kind);
        return;
      }
      Storage(c, s, kind);
      tNameList* names = m_t.Pool.NewNames();
      if (!names) throw TNoMemory();
      // Slot 0 holds the enum's own name, so the value names start at 1.
      names->Set(0, s->Name);
      s->Names = names;
      TCursor n(NextLine());
      const int64_t count = std::clamp<int64_t>(n.Number(), 0, 255);
      int64_t largest = 0;
      for (int64_t k = 1; k <= count; ++k) {
        names->Set(static_cast<int>(k), n.Word());
        n.SkipBlanks();
        // A value without "=" counts as its position from 0. "3, red, green, blue=300" gives 0, 1
        // and 300; the largest is 300, so the enum takes two bytes.
        const int64_t value = n.At('=') ? n.Number() : k - 1;
        largest = std::max(largest, value);
      }
      s->Size = largest <= 255 ? 1 : largest <= 65535 ? 2 : 4;
      return;
    }
    case tcArray:
      Storage(c, s, kind);
      ReadArrayLine(s, kind);
      return;
    case tcRecord:
      Storage(c, s, kind);
      // Read before the fields because ReadRecordFields copies Line into the auxiliary symbol.
      lineNo = c.Tail();
      s->Line = lineNo;
      ReadRecordFields(s, kind, s->Name, depth);
      return;
    case tcPointer: {
      const std::string target = c.Type();
      const int tc = TypeCodeOf(target);
      s->ElemType = static_cast<uint8_t>(tc);
      if (tc == tcNamed) {
        Storage(c, s, kind);
        const tSymbDef* t = Lookup(target);
        // The address was already read, so the symbol is usable for now and only lacks its target.
        // It is completed when WalkPending reads the line again.
        if (!t) {
          Queue(s, lineIdx, kind, target);
          return;
        }
        // A target that is itself a pointer type replaces the symbol's definition. For other
        // targets the symbol stays a pointer, with a deep copy of the target in BaseType and
        // copies of its dimensions and fields.
        if (t->TypeCode == tcPointer) {
          BecomeCopyOf(s, t);
        } else {
          s->ElemType = t->TypeCode;
          s->Names = t->Names;
          s->ArrDef = t->ArrDef;
          s->BaseType = DeepCopy(t, s->Area, kind, 0);
          s->ArrDef.ElemSym = DeepCopy(t->ArrDef.ElemSym, s->Area, kind, 0);
          s->Fields = CopyFields(t->Fields, s->Area, kind, 0);
          // This branch does not go through BecomeCopyOf, so it reports success to WalkPending
          // itself.
          if (m_reread) m_found = true;
        }
        Storage(c, s, kind);
        return;
      }
      if (tc == tcBitSet8 || tc == tcBitSet16 || tc == tcEnum) {
        if (tSymbDef* t = Lookup(c.Word())) s->Names = t->Names;
      } else if (tc == tcString) {
        c.Number();  // the target's size; the pointer stays two bytes
      }
      Storage(c, s, kind);
      return;
    }
    case tcString:
      s->Size = Wrap32(c.Number());
      Storage(c, s, kind);
      return;
    case tcNamed:
      // Storage comes before the type is looked up, because BecomeCopyOf passes the symbol's area
      // on to all copied members and keeps its address.
      Storage(c, s, kind);
      if (const tSymbDef* t = Lookup(typeWord)) BecomeCopyOf(s, t);
      else Queue(s, lineIdx, kind, typeWord);
      return;
    default:
      Storage(c, s, kind);
      return;
  }
}

// One definition line (TYPE, VAR, CONST, a field or a local) with the lines
// it consumes. `into`: the symbol of a pending entry read again.
tSymbDef* TReader::ReadDef(size_t lineIdx, int kind, tSymbDef* into, int depth) {
  // Rereading rewrites the existing symbol, so pointers to it stay valid. Only lines with a named
  // type or a pointer to one are queued, and those need no follow-up lines.
  tSymbDef* s = into ? into : NewSym();
  TCursor c(m_lines[lineIdx]);
  s->Name = c.Name();
  s->Kind = static_cast<uint8_t>(kind);
  const std::string typeWord = c.Type();
  const int code = TypeCodeOf(typeWord);
  s->TypeCode = static_cast<uint8_t>(code);
  s->Size = TypeInfo(code).Size;
  s->Format = TypeInfo(code).Format;
  int32_t lineNo = 0;
  ReadTyped(c, s, lineIdx, kind, typeWord, lineNo, depth);
  // The record case has already moved the cursor past its line number, so Tail is asked only when
  // no number is known.
  if (lineNo <= 0) lineNo = c.Tail();
  s->Line = lineNo;
  if (!m_reread) s->FileNo = m_curFile;
  return s;
}

void TReader::Queue(tSymbDef* s, size_t lineIdx, int kind, const std::string& awaited) {
  if (m_reread) return;
  if (static_cast<int>(m_pending.size()) >= kMaxPending) {
    Once(m_pendingFull, "max 1001 unresolved Types possible!");
    return;
  }
  TPending p;
  // The scope is stored because the type may turn up while another unit is being read, and the
  // name must then be looked up from where the symbol was declared.
  p.entry = m_scope;
  p.line = static_cast<int>(lineIdx);
  p.kind = static_cast<uint8_t>(kind);
  p.area = m_localArea;
  p.sym = s;
  // The index is taken before the entry is added, so it is the position the entry gets in the next
  // line.
  m_waiting[awaited].push_back(static_cast<int>(m_pending.size()));
  m_pending.push_back(p);
}

// Newest to oldest, every entry whose awaited name was stored in a scope
// map since: read its line again into the same symbol. An entry whose name
// was not stored cannot resolve, so it is not read again.
void TReader::WalkPending() {
  if (m_ready.empty()) return;
  std::vector<int> ready;
  // Swapping takes the present batch and leaves m_ready empty for names stored later. An index can
  // occur twice if its name was stored in two scopes, hence the removal of duplicates after
  // sorting.
  ready.swap(m_ready);
  std::sort(ready.begin(), ready.end(), std::greater<int>());
  ready.erase(std::unique(ready.begin(), ready.end()), ready.end());
  const int scope = m_scope;
  const size_t next = m_next;
  for (int idx : ready) {
    TPending& p = m_pending[static_cast<size_t>(idx)];
    if (p.resolved) continue;
    m_scope = p.entry;
    m_reread = true;
    m_found = false;
    try {
      ReadDef(static_cast<size_t>(p.line), p.kind, p.sym, 0);
    } catch (...) {
      m_reread = false;
      m_scope = scope;
      m_next = next;
      throw;
    }
    m_reread = false;
    // An entry that found nothing stays open: the name was stored in a scope it cannot see.
    // Storing the name again in another scope makes it ready once more.
    if (m_found) {
      p.resolved = true;
      // Reading a local again sets its area from the line's text, so the area that ReadLocals had
      // forced is put back.
      if (p.area >= 0) p.sym->Area = static_cast<uint8_t>(p.area);
    }
  }
  m_scope = scope;
  m_next = next;
}

// ---- definitions: storing ------------------------------------------------------------------

void TReader::AddTo(TSymMap& map, std::vector<std::string>* names, tSymbDef* s, bool localDict) {
  // emplace does not replace an existing entry, so callers must have ruled out a duplicate.
  // Otherwise the name list would gain an entry that the map does not have.
  map.emplace(s->Name, s);
  if (names) names->push_back(s->Name);
  // Lookup does not search export maps, so storing there cannot resolve a waiting symbol.
  if (!localDict) return;
  auto it = m_waiting.find(s->Name);
  if (it == m_waiting.end()) return;
  for (int idx : it->second)
    if (!m_pending[static_cast<size_t>(idx)].resolved) m_ready.push_back(idx);
}

void TReader::Duplicate(const std::string& name, bool global) {
  if (global) Message(TMsgKind::Error, "Error adding\r\n" + name + "\r\nto identifier list!", mbIgnore);
  else Message(TMsgKind::Error, "Attempt to add duplicate identifier\r\n" + name, mbIgnore);
}

// Into the global map (and its list), and into the current unit's export
// map and list. A name present already is refused with its box.
bool TReader::StoreGlobal(tSymbDef* s, bool withList, bool alsoExport, bool exportBox) {
  TDict& g = m_t.Dict[0];
  TDict& u = m_t.Dict[static_cast<size_t>(m_curEntry)];
  // Both maps are checked before either is changed, so a refused symbol is not left in just one of
  // them. The first symbol of a name stays; later ones are reported and skipped.
  if (TDict::Find(g.LocalDict, s->Name) || (alsoExport && TDict::Find(u.ExportDict, s->Name))) {
    Duplicate(s->Name, !exportBox);
    return false;
  }
  AddTo(g.LocalDict, withList ? &g.LocalNames : nullptr, s, true);
  if (alsoExport) AddTo(u.ExportDict, &u.ExportNames, s, false);
  return true;
}

bool TReader::StoreLocal(tSymbDef* s) {
  TDict& d = m_t.Dict[static_cast<size_t>(m_scope)];
  if (TDict::Find(d.LocalDict, s->Name)) {
    Duplicate(s->Name, false);
    return false;
  }
  AddTo(d.LocalDict, &d.LocalNames, s, true);
  return true;
}

void TReader::Definition(size_t i, int kind) {
  m_localArea = -1;
  tSymbDef* s = ReadDef(i, kind, nullptr, 0);
  // Constants with a positive value but neither a flash nor an immediate area are read, so their
  // lines are consumed, but are not stored.
  const bool keep = kind != skConst || s->Value <= 0 || s->Area == arRom || s->Area == arImm;
  if (keep) {
    if (m_system) {
      s->UnitName = "SYSTEM";
      // Symbols refused as duplicates are not shown either. Those in a unit's implementation go to
      // the unit's local map and are not collected for the System or Project tree.
      if (StoreGlobal(s, true, false, false)) Show(s, tpSystem);
    } else if (m_global) {
      s->UnitName = m_t.ScanUnitName;
      if (m_interface) s->Exported = true;
      if (StoreGlobal(s, true, m_interface, false)) Show(s, tpProject);
    } else {
      s->UnitName = m_t.ScanUnitName;
      StoreLocal(s);
    }
  }
  // Only a new type can complete a waiting symbol, so entries are read again right after each one.
  // DefinitionsPass makes a last call for what is left.
  if (kind == skType) WalkPending();
}

// The text of a COMMENT line from column 11 up to its last ";" that
// follows other text.
std::string DeclOf(const std::string& line) {
  std::string d = line.size() > 10 ? line.substr(10) : std::string();
  while (!d.empty() && d.back() == ';') d.pop_back();
  // For "COMMENT   procedure Foo(a: byte);12;" the trailing ";" goes first and the cut at the last
  // remaining one removes "12", leaving "procedure Foo(a: byte)".
  const size_t semi = d.rfind(';');
  if (semi != std::string::npos && semi > 0) d.erase(semi);
  return d;
}

void TReader::ReadLocals(tSymbDef* routine, size_t first, bool process) {
  tFieldList* fl = m_t.Pool.NewFields();
  if (!fl) throw TNoMemory();
  routine->Fields = fl;
  const std::string prefix = process ? "PLOCAL" : "LOCAL";
  struct TLocalKind {
    char letter;
    int kind, area;
  };
  // The letter after the prefix selects the row, so LOCALV is a variable and LOCALP a parameter.
  // Locals of a process are read as ordinary variables, types and constants. Lines with other
  // letters are passed over.
  static const TLocalKind kLocal[] = {{'V', skLocalV, arLocal}, {'P', skLocalP, arLocalVar}, {'T', skLocalT, arNone},
                                      {'C', skLocalC, arImm}};
  static const TLocalKind kProcess[] = {{'V', skVar, arRam}, {'T', skType, arNone}, {'C', skConst, arImm}};
  // Locals start at slot 0, unlike record fields, because a routine has no size to keep there.
  int slot = 0;
  for (size_t i = first;;) {
    const std::string& l = m_lines[i];
    const char letter = l.size() > prefix.size() ? l[prefix.size()] : '\0';
    const TLocalKind* kinds = process ? kProcess : kLocal;
    const size_t count = process ? std::size(kProcess) : std::size(kLocal);
    for (size_t k = 0; k < count; ++k) {
      if (kinds[k].letter != letter) continue;
      // Handed to Queue through the member, so that a local of a still unknown type gets this area
      // again after it has been reread.
      m_localArea = kinds[k].area;
      tSymbDef* d = ReadDef(i, kinds[k].kind, nullptr, 0);
      m_localArea = -1;
      d->Area = static_cast<uint8_t>(kinds[k].area);
      d->UnitName = m_t.ScanUnitName;
      if (slot < tFieldList::Capacity) fl->Slots[static_cast<size_t>(slot++)] = d;
      else Once(m_fieldsFull, "max 128 Fields possible!\r\n" + routine->Name);
      break;
    }
    // The first line after the block ends it and is not read.
    const size_t next = NextIndex();
    if (next == std::string::npos || !StartsWith(m_lines[next], prefix)) return;
    i = next;
  }
}

// Ends the definitions but, unlike TStop, lets Run go on with the code pass.
struct TEndDefinitions {};

void TReader::Routine(size_t i, TRoutineLine what) {
  tSymbDef* s = NewSym();
  TCursor c(m_lines[i]);
  s->Name = c.Name();
  s->Line = c.Tail();
  s->FileNo = m_curFile;
  s->UnitName = m_t.ScanUnitName;
  const bool exported = what == TRoutineLine::XProc || what == TRoutineLine::XFunc;
  const bool func = what == TRoutineLine::Func || what == TRoutineLine::XFunc;
  const int code = what == TRoutineLine::Process ? tcProcess : func ? tcFunction : tcProcedure;
  s->TypeCode = static_cast<uint8_t>(code);
  s->Size = TypeInfo(code).Size;
  s->Format = TypeInfo(code).Format;
  s->Kind = what == TRoutineLine::Process ? skProcess : func ? skFunc : skProc;
  s->Exported = exported;

  // The next line may be the routine's COMMENT, the first of its locals or something unrelated,
  // and NextIndex has already moved past it.
  const size_t n = NextIndex();
  size_t now = n;  // the line after the routine or its comment
  if (n != std::string::npos && StartsWith(m_lines[n], "COMMENT")) {
    s->Decl = DeclOf(m_lines[n]);
    const bool plain = what == TRoutineLine::Proc || what == TRoutineLine::Func;
    // Declarations of exported, system and global procedures and functions go to the function
    // list. Processes and routines local to a unit keep Decl but are not listed.
    if (exported || (plain && (m_system || m_global))) m_t.FuncLines.push_back("    " + s->Decl);
    now = exported ? std::string::npos : NextIndex();
  } else if (exported) {
    // An exported routine has no block of locals here, so a line that is not its comment is given
    // back by resetting the position.
    if (n != std::string::npos) m_next = n;  // left for the main loop
    now = std::string::npos;
  }
  if (now != std::string::npos) {
    const bool process = what == TRoutineLine::Process;
    if (StartsWith(m_lines[now], process ? "PLOCAL" : "LOCAL")) ReadLocals(s, now, process);
  }

  switch (what) {
    case TRoutineLine::XProc:
    case TRoutineLine::XFunc:
      // Exported routines go to the global map and to the export map of the current unit, and the
      // last argument selects the wording of the duplicate box.
      if (StoreGlobal(s, true, true, true)) Show(s, tpProject);
      return;
    case TRoutineLine::Process:
      if (m_system || m_global) {
        if (StoreGlobal(s, false, false, false)) Show(s, tpProject);
      } else {
        StoreLocal(s);
      }
      return;
    case TRoutineLine::Proc:
    case TRoutineLine::Func: {
      const bool global = m_system || m_global;
      // Checked ahead of storing because the two kinds differ: a duplicate function ends the
      // definitions, while a duplicate procedure is refused with a box and reading continues.
      const bool taken = global ? TDict::Find(m_t.Global(), s->Name) != nullptr
                                : TDict::Find(m_t.Dict[static_cast<size_t>(m_scope)].LocalDict, s->Name) != nullptr;
      if (taken && what == TRoutineLine::Func) {
        ErrorsFound();
        throw TEndDefinitions();
      }
      if (m_system) s->UnitName = "SYSTEM";
      if (!global) StoreLocal(s);
      else if (StoreGlobal(s, false, false, false)) Show(s, m_system ? tpSystem : tpProject);
      return;
    }
  }
}

// ---- definitions: the pass -----------------------------------------------------------------

std::string CurFileName(const tSlotSymbols& t, int fileNo) {
  const tFileDesc* f = t.File(fileNo);
  return f ? f->FileName : std::string();
}

// "MAIN" heads the main program's routines with its file name, without
// folder or extension.
std::string MainNameOf(const std::string& fileName) {
  // Both kinds of slash are accepted: "C:\prj\demo.pas" gives "demo". A dot at the very start is
  // not taken as an extension.
  size_t slash = fileName.find_last_of("/\\");
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

void TReader::FileLine(const std::string& l) {
  TCursor c(l);
  const std::string name = c.Name();
  if (c.Word() == "UNIT") m_fileKind = fkUnit;
  uint8_t kind = m_fileKind;
  int32_t unit = m_curEntry;
  // RegisterFile overwrites kind and unit when the file is known already. Coming back to a unit's
  // file after another one thus restores that unit as the current entry.
  const int idx = RegisterFile(m_t, name, kind, unit);
  if (idx == 0) Abort("max 128 Files possible!");
  m_curFile = idx;
  m_fileKind = kind;
  m_curEntry = unit;
}

void TReader::UnitLine(const std::string& l) {
  int entry = 0;
  for (int k = 1; k <= tSlotSymbols::MaxUnits && !entry; ++k)
    if (!m_taken[static_cast<size_t>(k)] && m_t.Dict[static_cast<size_t>(k)].FileName.empty()) entry = k;
  if (!entry) Abort("max 100 Units possible!");
  m_taken[static_cast<size_t>(entry)] = true;
  TDict& d = m_t.Dict[static_cast<size_t>(entry)];
  // Entries 1 and up belong to units, entry 0 to the program and system. From here definitions are
  // global and exported until END_UNIT or IMPLEMENT changes the flags.
  d.Clear();
  d.FileName = CurFileName(m_t, m_curFile);
  d.UnitName = TCursor(l).Name();
  m_t.ScanUnitName = d.FileName;
  // File numbers start at 1, with 0 for none. The link is what RegisterFile gives back when the
  // file is named again.
  if (m_curFile > 0) m_t.Files[static_cast<size_t>(m_curFile - 1)].UnitIndex = entry;
  m_curEntry = entry;
  m_scope = entry;
  m_fileKind = fkUnit;
  m_system = false;
  m_global = true;
  m_interface = true;
  // A PROGRAM line after this no longer names entry 0.
  m_unitOpened = true;
  // The function list shows "UNIT NAME": the line without its last three
  // characters (";IF"), the blanks after the keyword shrunk to one.
  std::string header = l.size() > 3 ? l.substr(0, l.size() - 3) : std::string();
  while (header.size() > 5 && header[5] == ' ') header.erase(4, 1);
  m_t.FuncLines.push_back("");
  m_t.FuncLines.push_back(header);
}

void TReader::ImplementLine(const std::string& l) {
  const std::string name = TCursor(l).Name();
  int found = -1;
  for (int k = 0; k <= m_curEntry && found < 0; ++k)
    if (SameText(m_t.Dict[static_cast<size_t>(k)].UnitName, name)) found = k;
  // Entry 0 means the main program's own part: definitions go back to the global scope and are not
  // exported. The first registered file is taken as the program's file.
  if (found == 0) {
    m_t.ScanUnitName = "Global";
    m_curFile = 1;
    m_fileKind = fkProgram;
    m_global = true;
    m_interface = false;
    m_system = false;
    m_t.FuncLines.push_back("");
    m_t.FuncLines.push_back("MAIN " + MainNameOf(m_t.Dict[0].FileName));
    m_curEntry = 0;
    m_scope = 0;
    return;
  }
  // Definitions now go to the unit's local map and lookups start there. If the name is unknown,
  // the scope stays as it was, but definitions are still treated as local.
  if (found > 0) m_scope = found;
  m_system = false;
  m_global = false;
  m_fileKind = fkUnit;
}

void TReader::Dispatch(size_t i) {
  const std::string& l = m_lines[i];
  // The checks respect case and unknown lines are skipped. "PROC " includes its blank so that it
  // does not match PROCESS.
  if (StartsWith(l, "TYPE")) Definition(i, skType);
  else if (StartsWith(l, "VAR")) Definition(i, skVar);
  else if (StartsWith(l, "CONST")) Definition(i, skConst);
  else if (StartsWith(l, "PROCESS")) Routine(i, TRoutineLine::Process);
  else if (StartsWith(l, "PROC ")) Routine(i, TRoutineLine::Proc);
  else if (StartsWith(l, "X_PROC")) Routine(i, TRoutineLine::XProc);
  else if (StartsWith(l, "FUNC")) Routine(i, TRoutineLine::Func);
  else if (StartsWith(l, "X_FUNC")) Routine(i, TRoutineLine::XFunc);
  else if (StartsWith(l, "FILE")) FileLine(l);
  else if (StartsWith(l, "PROGRAM")) {
    if (!m_unitOpened) {
      m_t.Dict[0].FileName = CurFileName(m_t, m_curFile);
      m_t.Dict[0].UnitName = TCursor(l).Name();
    }
    // m_system is left as it is, so definitions still count as the system's until a UNIT or
    // IMPLEMENT line ends that part.
    m_scope = 0;
    m_fileKind = fkProgram;
    m_t.ScanUnitName = "Global";
    m_global = true;
    m_interface = false;
  } else if (StartsWith(l, "UNIT")) UnitLine(l);
  else if (StartsWith(l, "IMPLEMENT")) ImplementLine(l);
  else if (StartsWith(l, "END_UNIT")) {
    m_interface = false;
    m_global = true;
  } else if (StartsWith(l, "INCLUDE")) m_fileKind = fkInclude;
  else if (StartsWith(l, "MAIN")) {
    m_global = true;
    m_fileKind = fkProgram;
  }
}

void TReader::DefinitionsPass() {
  try {
    // The position is already past line i when Dispatch runs, so handlers that call NextIndex get
    // the line after it.
    m_next = 0;
    while (m_next < m_codeStart) Dispatch(m_next++);
  } catch (const TEndDefinitions&) {
  }
  // Names stored after the last type definition have had no walk yet. This also runs when a
  // duplicate function ended the loop early.
  WalkPending();
}

// ---- code pass -----------------------------------------------------------------------------

void TReader::CodePass() {
  // Uses the symbols from the definitions pass: FUNC lines give routines their addresses, and LINE
  // lines fill the line table of the file named last.
  std::string unitName = m_t.Dict[0].UnitName;
  int unitEntry = -2;  // not looked up yet for unitName
  int curFile = 0;
  auto setAddr = [](tSymbDef* s, int64_t addr) {
    s->CodeAddr = addr;
    s->Value = addr;
  };
  for (size_t i = m_codeStart; i < m_lines.size(); ++i) {
    const std::string& l = m_lines[i];
    if (StartsWith(l, "UNIT")) {
      const auto tok = CodeTokens(l);
      unitName = tok.size() > 1 ? tok[1] : std::string();
      unitEntry = -2;
    } else if (StartsWith(l, "FILE")) {
      const auto tok = CodeTokens(l);
      // Only files not met in the definitions get these values; a known file keeps its kind and
      // unit.
      uint8_t kind = fkInclude;
      int32_t unit = 0;
      curFile = RegisterFile(m_t, tok.size() > 1 ? tok[1] : std::string(), kind, unit);
      if (curFile == 0) Abort("max 128 Files possible!");
    } else if (StartsWith(l, "LINE") || StartsWith(l, "XLINE")) {
      if (curFile == 0) {
        Once(m_lineNoFile, "LINE without FILE ignored!");
        continue;
      }
      const auto tok = CodeTokens(l);
      m_t.Files[static_cast<size_t>(curFile - 1)].AddLine(CodeNumber(tok, 1), CodeNumber(tok, 3));
    } else if (StartsWith(l, "FUNC")) {
      const auto tok = CodeTokens(l);
      const std::string name = tok.size() > 1 ? tok[1] : std::string();
      // The address in the file is halved: "$1A2" is 418 and gives 209.
      const int64_t addr = CodeNumber(tok, 3) / 2;
      // The entry is searched once per UNIT line and then reused. -2 means not searched yet, -1
      // that no unit has this name.
      if (unitEntry == -2) {
        unitEntry = -1;
        for (int k = 0; k <= tSlotSymbols::MaxUnits && unitEntry < 0; ++k)
          if (SameText(m_t.Dict[static_cast<size_t>(k)].UnitName, unitName)) unitEntry = k;
      }
      tSymbDef* s = unitEntry >= 0 ? TDict::Find(m_t.Dict[static_cast<size_t>(unitEntry)].LocalDict, name) : nullptr;
      if (s) {
        setAddr(s, addr);
        // An exported routine has two symbols, one from the interface in the global map and one
        // from the implementation in the unit's map. Both get the address, but a global routine of
        // the same name from another unit is left alone.
        tSymbDef* g = TDict::Find(m_t.Global(), name);
        if (g && SameText(g->UnitName, s->UnitName)) setAddr(g, addr);
        continue;
      }
      tSymbDef* g = TDict::Find(m_t.Global(), name);
      // A routine that no definition mentions means the file's two parts do not belong together.
      // The pass ends here, so the lines after it add no addresses or line entries.
      if (!g) {
        ErrorsFound();
        return;
      }
      setAddr(g, addr);
    }
  }
}

// ---- trees and the whole reading -----------------------------------------------------------

void TReader::FillTrees() {
  // Runs last so that nodes show the final types and addresses. Each tree is sorted once after
  // everything has been added.
  for (auto& [sym, page] : m_shown) {
    const int group = SymGroupIndex(*sym, page);
    if (group < 0) continue;
    TSymTree& tree = m_t.Tree(page);
    // A spent node budget is handled like spent memory: the table is cleared rather than shown in
    // part.
    if (!AddSymNode(tree, *sym, tree.Group(static_cast<size_t>(group)))) throw TNoMemory();
  }
  m_t.Tree(tpSystem).SortAll();
  m_t.Tree(tpProject).SortAll();
}

void TReader::Run() {
  try {
    FindMarks();
    if (m_codeStart == 0) {
      ErrorsFound();
      return;
    }
    AddressPass();
    MemoryPass();
    // After an abort in the definitions the code part would name routines that were never read, so
    // it is skipped. Waiting types are still completed and the trees show what was stored.
    bool stopped = false;
    try {
      DefinitionsPass();
    } catch (const TStop&) {
      stopped = true;
      WalkPending();
    }
    if (!stopped) {
      try {
        CodePass();
      } catch (const TStop&) {
      }
    }
    FillTrees();
  } catch (const TNoMemory&) {
    NoMemory();
  } catch (const std::bad_alloc&) {
    NoMemory();
  }
}

}  // namespace

// ---- public --------------------------------------------------------------------------------

bool SymStrToInt64(std::string_view t, int64_t& value) {
  // `value` is written only on success, so callers can preset a default. Blanks and any other
  // stray character make the text unreadable.
  if (t.empty()) return false;
  if (t[0] == '$') {
    // One to sixteen digits are allowed and fill the 64 bits as they are, so "$FFFFFFFFFFFFFFFF"
    // gives -1.
    if (t.size() < 2 || t.size() > 17) return false;
    uint64_t u = 0;
    for (char ch : t.substr(1)) {
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
      if (d < 0) return false;
      u = (u << 4) | static_cast<uint64_t>(d);
    }
    value = static_cast<int64_t>(u);
    return true;
  }
  size_t p = 0;
  const bool negative = t[0] == '-';
  if (t[0] == '-' || t[0] == '+') p = 1;
  if (p >= t.size()) return false;
  uint64_t u = 0;
  // The negative range reaches one further than the positive one, so the smallest 64-bit value can
  // be read.
  const uint64_t limit = negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
  for (; p < t.size(); ++p) {
    if (t[p] < '0' || t[p] > '9') return false;
    const uint64_t d = static_cast<uint64_t>(t[p] - '0');
    // Tests before multiplying: u * 10 + d stays within the limit exactly when u is not above
    // (limit - d) / 10.
    if (u > (limit - d) / 10) return false;
    u = u * 10 + d;
  }
  value = negative ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
  return true;
}

std::vector<std::string> SplitSymLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t a = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(a, i - a));
    // A CR and LF pair ends one line, and a CR or LF alone ends one as well. "a\r\nb\n" gives "a"
    // and "b"; empty lines in between are kept, which keeps the indexes in step with the file.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    a = i + 1;
  }
  if (a < text.size()) lines.emplace_back(text.substr(a));
  return lines;
}

// Returns the file's number from 1, or 0 when the table is full. `kind` and `unitIndex` work both
// ways: they describe a new file, but are overwritten with the stored values when the name is
// known. Names are compared without surrounding blanks.
int RegisterFile(tSlotSymbols& t, const std::string& name, uint8_t& kind, int32_t& unitIndex) {
  size_t a = 0, b = name.size();
  while (a < b && static_cast<unsigned char>(name[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(name[b - 1]) <= ' ') --b;
  const std::string trimmed = name.substr(a, b - a);
  for (int i = 0; i < t.FileCount; ++i) {
    const tFileDesc& f = t.Files[static_cast<size_t>(i)];
    if (!SameText(f.FileName, trimmed)) continue;
    kind = f.FileKind;
    unitIndex = f.UnitIndex;
    return i + 1;
  }
  if (t.FileCount >= tSlotSymbols::MaxFiles) return 0;
  tFileDesc& f = t.Files[static_cast<size_t>(t.FileCount++)];
  // Resets the slot so that nothing from an earlier use of it remains.
  f = tFileDesc();
  f.FileName = trimmed;
  f.FileKind = kind;
  f.UnitIndex = unitIndex;
  return t.FileCount;
}

void ClearSymTrees(tSlotSymbols& t) {
  // Trees first: clearing them touches the symbols they show.
  for (TSymTree& tree : t.Trees) tree.Clear();
  // The group nodes are made again for each page, so an empty table still shows its captions.
  for (TTreePage page : {tpSystem, tpProject, tpLocal}) MakeGroupNodes(t.Tree(page), page);
  t.ReleaseTable();
}

// The lines are taken by value because the address pass changes them. The function list is set
// after clearing, and its two lines are the ones NoMemory keeps.
void ReadSymLines(tSlotSymbols& t, std::vector<std::string> lines, const TSymReadContext& ctx) {
  ClearSymTrees(t);
  t.XMega = StartsWithNoCase(ctx.CPUname, "XMEGA");
  t.FuncLines = {"PROJECT " + ctx.ProjectName, std::string(34, '-')};
  TReader reader(t, lines, ctx);
  reader.Run();
}

bool ReadSymFile(tSlotSymbols& t, const std::string& path, const TSymReadContext& ctx) {
  // Cleared before the file is tried, so a missing or unreadable file leaves an empty table
  // instead of the previous symbols. True only means that the file was read; errors in its content
  // are reported through the context's messages.
  ClearSymTrees(t);
  t.XMega = StartsWithNoCase(ctx.CPUname, "XMEGA");
  std::string text;
  if (path.empty() || !FileExists(path) || !ReadFileBytes(path, text)) return false;
  ReadSymLines(t, SplitSymLines(text), ctx);
  return true;
}

}  // namespace vesk
