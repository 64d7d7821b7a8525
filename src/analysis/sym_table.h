#pragma once
// The symbol table of one project slot, as read from the compiler's symbol
// file (sym_reader.h): symbols, the scopes of the main program and its
// units, the file table with its line map, the flash memory map, the
// project function list and the four symbol trees (sym_tree.h).
//
// Everything here belongs to one tSlotSymbols, which the slot record owns
// through a pointer (tProjRec::Symbols) so that it travels with the record
// when slots are reordered and keeps its addresses meanwhile. Symbols, field
// lists and name lists come from the slot's pool and are released together.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/slot_symbols_ptr.h"
#include "analysis/sym_tree.h"

namespace vesk {

// ---- codes ----------------------------------------------------------------------------------

// Type codes as the symbol file names them; 0 is a declared type's name,
// 33 the target of a pointer shown in a tree.
enum TTypeCode : uint8_t {
  tcNamed = 0, tcByte, tcChar, tcBoolean, tcInteger, tcWord, tcPointer, tcLongInt, tcLongWord, tcFloat,
  tcWord64, tcInt64, tcFix64, tcDouble, tcArray, tcString, tcBitSet8, tcBitSet16, tcEnum, tcRecord,
  tcDevLock, tcSema, tcPipe, tcFile, tcBit8, tcBit16, tcProcedure, tcFunction, tcProcess, tcTask,
  tcSysTimer8, tcSysTimer, tcSysTimer32, tcPtrTarget, tcInt8
};
inline constexpr int TypeCodeCount = 35;

// Display formats.
enum TSymFormat : uint8_t { fmHex = 0, fmDec, fmChr, fmBin, fmBool, fmEnum, fmFlt, fmStr, fmArray, fmRecord, fmFile, fmNone };

// Storage areas.
enum TSymArea : uint8_t {
  arNone = 0, arRegister, arPorts, arIData, arRam, arXData, arEeprom, arLocal, arLocalVar, arUser, arBank, arRom, arImm
};

// Symbol kinds.
enum TSymKind : uint8_t {
  skType = 0, skVar = 1, skConst = 2, skLocalV = 5, skLocalP = 6, skLocalT = 7, skLocalC = 8,
  skProc = 9, skFunc = 10, skProcess = 11
};

// Keyword, shown name, size in bytes and default format of a type code.
struct TTypeInfo {
  const char* Keyword;
  const char* Shown;
  int Size;
  uint8_t Format;
};
// Out-of-range codes answer like code 0.
const TTypeInfo& TypeInfo(int code);
// The code of a type keyword (case-sensitive); 0 for any other word.
int TypeCodeOf(std::string_view word);
const char* FormatName(int format);  // "hex" ... "" for none
const char* AreaName(int area);      // "???" ... "imm"

// ---- records --------------------------------------------------------------------------------

struct tSymbDef;

struct tArrDef {
  std::array<std::string, 4> DimText;  // "[0..15]" for each present dimension
  int32_t TotalSize = 0;               // element size times element count
  int32_t ElemCount = 0;
  tSymbDef* ElemSym = nullptr;
  std::array<int32_t, 4> Low{};
  std::array<int32_t, 4> Len{};
};

// Record fields (slot 0: auxiliary symbol with the record size and line;
// fields from slot 1) or the locals of a routine (from slot 0). An empty
// slot ends the list.
struct tFieldList {
  static constexpr int Capacity = 129;
  std::array<tSymbDef*, Capacity> Slots{};
};

// Names of an enumeration: slot 0 the type's name, slot n+1 the n-th item.
struct tNameList {
  static constexpr int Capacity = 257;
  std::vector<std::string> Names;  // grows up to Capacity; missing slots are empty
  const std::string& Slot(int i) const;
  void Set(int i, std::string name);
};

struct tSymbDef {
  std::string Name;
  std::string Decl;        // declaration of a routine (its COMMENT line)
  uint8_t TypeCode = 0;
  uint8_t ElemType = 0;    // element of ARRAY, FILE, PIPE; target of POINTER
  uint8_t Area = 0;
  std::string UnitName;    // unit file name; "SYSTEM"; "Global" for the main program
  uint8_t Kind = 0;
  uint8_t Format = fmNone;
  int64_t Value = 0;       // constant value or address; routines: code address
  int32_t Size = 0;        // bytes; for an ARRAY the element size
  int32_t Count = 0;       // PIPE capacity
  int64_t CodeAddr = 0;    // word address of a routine
  std::string RefName;     // constant of a routine type: the routine
  tSymbDef* BaseType = nullptr;  // copy of the declared type a POINTER points to
  tSymbDef* Parent = nullptr;    // owner when shown in a tree
  tArrDef ArrDef;
  tFieldList* Fields = nullptr;
  tNameList* Names = nullptr;
  TSymTree* Tree = nullptr;      // tree and node that show the symbol last
  tNodeData* Node = nullptr;
  int32_t Line = 0;        // 1-based source line of the declaration
  int32_t FileNo = 0;      // 1-based index into the file table
  bool Exported = false;
};

inline bool IsRoutineKind(int kind) { return kind >= skProc && kind <= skProcess; }

// Case-insensitive (ASCII letters) map from name to symbol.
struct TNoCaseHash {
  size_t operator()(std::string_view s) const noexcept;
};
struct TNoCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};
using TSymMap = std::unordered_map<std::string, tSymbDef*, TNoCaseHash, TNoCaseEqual>;

// One scope: entry 0 the main program (its LocalDict is the global map,
// every globally visible symbol), entries 1..100 the units.
struct TDict {
  std::string FileName;  // empty marks a free entry
  std::string UnitName;
  TSymMap LocalDict;
  std::vector<std::string> LocalNames;  // insertion order
  TSymMap ExportDict;
  std::vector<std::string> ExportNames;
  void Clear();
  // Finds a symbol in a map; null when absent.
  static tSymbDef* Find(const TSymMap& map, std::string_view name);
};

enum TSymFileKind : uint8_t { fkProgram = 0, fkUnit = 1, fkInclude = 2 };

// One source file. Lines maps a source line to the 1-based line of the
// main file's assembler listing; at most MaxLines pairs count, a spare last
// slot takes the overflow.
struct tFileDesc {
  static constexpr int MaxLines = 10000;
  std::string FileName;  // trimmed, as written in the symbol file
  uint8_t FileKind = fkProgram;
  int32_t UnitIndex = 0;  // TDict entry of the unit the file belongs to (0: main program)
  int32_t LineCount = 0;
  std::vector<std::pair<int32_t, int32_t>> Lines;  // (source line, listing line)
  void AddLine(int32_t source, int32_t listing);
};

struct tUsedRec {
  int32_t Start = 0, End = 0, Size = 0;
  std::string Name;
};

// ---- the pool -------------------------------------------------------------------------------

// Storage of a slot's symbols and lists, released as a whole. The budget
// stands for the memory a slot may take: an allocation past it fails.
class TSymPool {
 public:
  static constexpr size_t DefaultBudget = 500000;
  explicit TSymPool(size_t budget = DefaultBudget) : m_budget(budget) {}
  // Null when the budget is spent.
  tSymbDef* NewSym();
  tFieldList* NewFields();
  tNameList* NewNames();
  void Release();
  size_t Symbols() const { return m_syms.size(); }
  void SetBudget(size_t budget) { m_budget = budget; }

 private:
  size_t m_budget;
  std::deque<tSymbDef> m_syms;
  std::deque<tFieldList> m_fields;
  std::deque<tNameList> m_names;
};

// ---- one slot's table -----------------------------------------------------------------------

enum TTreePage : uint8_t { tpSystem = 0, tpProject = 1, tpUnit = 2, tpLocal = 3 };
inline constexpr int TreePageCount = 4;

struct tSlotSymbols {
  static constexpr int MaxUnits = 100;
  static constexpr int MaxFiles = 128;
  static constexpr int MemEntries = 33;
  static constexpr size_t NodeBudget = 500000;

  tSlotSymbols();
  tSlotSymbols(const tSlotSymbols&) = delete;
  tSlotSymbols& operator=(const tSlotSymbols&) = delete;

  TSymPool Pool;
  std::array<TDict, MaxUnits + 1> Dict;
  std::array<tFileDesc, MaxFiles> Files;  // file n is Files[n - 1]
  int FileCount = 0;
  std::array<tUsedRec, MemEntries> UsedArr;
  int32_t RomSize = 0, CodeTotal = 0, RomConstStart = 0;
  bool BootApp = false;
  bool XMega = false;                   // "CPUname" begins with XMEGA
  std::vector<std::string> FuncLines;  // the project function list
  int32_t CurUnit = -1;                 // unit entry shown on the Unit page
  std::string ScanUnitName;

  // System, Project, Unit and Local trees; they share one node budget.
  TNodeBudget Nodes{NodeBudget};
  std::array<TSymTree, TreePageCount> Trees;
  TSymTree& Tree(TTreePage page) { return Trees[page]; }

  // The global map: entry 0's LocalDict.
  TSymMap& Global() { return Dict[0].LocalDict; }
  const tFileDesc* File(int fileNo) const;
  // Empties the table (not the trees): symbols, scopes, files, memory map.
  void ReleaseTable();
};

}  // namespace vesk
