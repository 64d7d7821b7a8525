/*
 * Turns type, format and area codes into text and sizes, and stores one slot's symbols. Symbols,
 * field lists and name lists live in the pool's deques, while the scope maps hold bare pointers
 * into them, so ReleaseTable drops both together. Name lookup in those maps ignores ASCII case
 * through a matching hash and equality pair.
 */
#include "analysis/sym_table.h"

namespace vesk {

namespace {

// Indexed by TTypeCode, so the row order must follow that enum.
const TTypeInfo kTypes[TypeCodeCount] = {
    {"", "???", 0, fmNone},
    {"BYTE", "Byte", 1, fmHex},
    {"CHAR", "Char", 1, fmChr},
    {"BOOLEAN", "Boolean", 1, fmBool},
    {"INTEGER", "Integer", 2, fmDec},
    {"WORD", "Word", 2, fmHex},
    {"POINTER", "Pointer", 2, fmHex},
    {"LONGINT", "LongInt", 4, fmDec},
    {"LONGWORD", "LongWord", 4, fmHex},
    {"FLOAT", "Float", 4, fmFlt},
    {"WORD64", "Word64", 8, fmHex},
    {"INT64", "Int64", 8, fmDec},
    {"FIX64", "Fix64", 8, fmDec},
    {"DOUBLE", "Double", 8, fmFlt},
    {"ARRAY", "Array", 0, fmNone},
    {"STRING", "String", 0, fmStr},
    {"BITSET8", "BitSet8", 1, fmEnum},
    {"BITSET16", "BitSet16", 2, fmEnum},
    {"ENUM", "Enum", 1, fmEnum},
    {"RECORD", "Record", 0, fmNone},
    {"DEVICELOCK", "DevLock", 1, fmBool},
    {"SEMAPHORE", "Sema", 1, fmDec},
    {"PIPE", "Pipe", 0, fmNone},
    {"FILE", "File", 0, fmHex},
    {"BIT8", "Bit8", 1, fmBool},
    {"BIT16", "Bit16", 2, fmBool},
    {"PROCEDURE", "Procedure", 2, fmNone},
    {"FUNCTION", "Function", 2, fmNone},
    {"PROCESS", "Process", 2, fmNone},
    {"TASK", "Task", 2, fmNone},
    {"SYSTIMER8", "SysTimer8", 1, fmDec},
    {"SYSTIMER", "SysTimer", 2, fmDec},
    {"SYSTIMER32", "SysTimer32", 4, fmDec},
    {"", "Pointer", 2, fmHex},  // the target of a pointer, never read from the file
    {"INT8", "Int8", 1, fmDec},
};

const char* const kFormats[] = {"hex", "dec", "chr", "bin", "bool", "enum", "flt", "str", "array", "record", "file", ""};
const char* const kAreas[] = {"???",        "Register", "Ports",     "iData",  "Global RAM", "xData", "EEPROM",
                              "Local",      "Local VAR^", "User Data", "BANK# ", "ROM",        "imm"};

inline unsigned char Up(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

const TTypeInfo& TypeInfo(int code) { return kTypes[(code >= 0 && code < TypeCodeCount) ? code : 0]; }

int TypeCodeOf(std::string_view word) {
  // Row 33 has an empty keyword too; without this test an empty word would return 33 instead of 0.
  if (word.empty()) return 0;
  for (int c = 1; c < TypeCodeCount; ++c)
    if (word == kTypes[c].Keyword) return c;
  return 0;
}

const char* FormatName(int format) { return (format >= 0 && format <= fmNone) ? kFormats[format] : ""; }
const char* AreaName(int area) { return (area >= 0 && area <= arImm) ? kAreas[area] : kAreas[0]; }

// The reference may dangle after a later Set, which can reallocate Names.
const std::string& tNameList::Slot(int i) const {
  static const std::string empty;
  return (i >= 0 && i < static_cast<int>(Names.size())) ? Names[static_cast<size_t>(i)] : empty;
}

// Grows only as far as needed: Set(3, x) on an empty list makes four slots, with 0 to 2 empty.
// Indexes outside 0..256 are ignored.
void tNameList::Set(int i, std::string name) {
  if (i < 0 || i >= Capacity) return;
  if (static_cast<size_t>(i) >= Names.size()) Names.resize(static_cast<size_t>(i) + 1);
  Names[static_cast<size_t>(i)] = std::move(name);
}

size_t TNoCaseHash::operator()(std::string_view s) const noexcept {
  size_t h = 1469598103934665603ull;
  // Folding case before mixing gives "Abc" and "ABC" the same hash, which the map needs because
  // TNoCaseEqual calls them equal.
  for (unsigned char c : s) h = (h ^ Up(c)) * 1099511628211ull;
  return h;
}

bool TNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Up(static_cast<unsigned char>(a[i])) != Up(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void TDict::Clear() {
  FileName.clear();
  UnitName.clear();
  LocalDict.clear();
  LocalNames.clear();
  ExportDict.clear();
  ExportNames.clear();
}

tSymbDef* TDict::Find(const TSymMap& map, std::string_view name) {
  auto it = map.find(std::string(name));
  return it == map.end() ? nullptr : it->second;
}

// After 10000 pairs LineCount stops, so each further pair overwrites slot 10000, which LineCount
// never covers.
void tFileDesc::AddLine(int32_t source, int32_t listing) {
  if (Lines.size() <= static_cast<size_t>(LineCount)) Lines.resize(static_cast<size_t>(LineCount) + 1);
  Lines[static_cast<size_t>(LineCount)] = {source, listing};
  if (LineCount < MaxLines) ++LineCount;
}

// The budget is compared with each deque separately, not with their sum. Appending to a deque
// leaves earlier elements in place, so pointers handed out stay valid until Release.
tSymbDef* TSymPool::NewSym() {
  if (m_syms.size() >= m_budget) return nullptr;
  return &m_syms.emplace_back();
}

tFieldList* TSymPool::NewFields() {
  if (m_fields.size() >= m_budget) return nullptr;
  return &m_fields.emplace_back();
}

tNameList* TSymPool::NewNames() {
  if (m_names.size() >= m_budget) return nullptr;
  return &m_names.emplace_back();
}

void TSymPool::Release() {
  m_syms.clear();
  m_fields.clear();
  m_names.clear();
}

tSlotSymbols::tSlotSymbols() {
  // All four trees draw on the same node budget; only the Local tree gets false.
  for (int p = 0; p < TreePageCount; ++p) Trees[static_cast<size_t>(p)].Setup(&Nodes, p != tpLocal);
}

const tFileDesc* tSlotSymbols::File(int fileNo) const {
  return (fileNo >= 1 && fileNo <= FileCount) ? &Files[static_cast<size_t>(fileNo - 1)] : nullptr;
}

// XMega, FuncLines and the trees keep their contents, so symbol pointers still held by a tree
// dangle afterwards.
void tSlotSymbols::ReleaseTable() {
  for (TDict& d : Dict) d.Clear();
  // Only the first FileCount entries are reset, so this must run before the count is zeroed.
  for (int i = 0; i < FileCount; ++i) Files[static_cast<size_t>(i)] = tFileDesc();
  FileCount = 0;
  UsedArr = {};
  RomSize = CodeTotal = RomConstStart = 0;
  BootApp = false;
  CurUnit = -1;
  ScanUnitName.clear();
  Pool.Release();
}

void TSlotSymbolsDeleter::operator()(tSlotSymbols* p) const { delete p; }

TSlotSymbolsPtr NewSlotSymbols() { return TSlotSymbolsPtr(new tSlotSymbols()); }

}  // namespace vesk
