#pragma once
// Data model of the demo compiler: types, symbols, routines and modules.
// Everything is owned by one TCompilation and freed with it.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvo {

inline std::string UpperOf(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
inline bool SameName(const std::string& a, const std::string& b) { return UpperOf(a) == UpperOf(b); }

// Type codes as the symbol file names them.
enum class TC : uint8_t {
  Named = 0, Byte, Char, Boolean, Integer, Word, Pointer, LongInt, LongWord, Float,
  Word64, Int64, Fix64, Double, Array, String, BitSet8, BitSet16, Enum, Record,
  DeviceLock, Semaphore, Pipe, File, Bit8, Bit16, Procedure, Function, Process, Task,
  SysTimer8, SysTimer, SysTimer32, PtrTarget, Int8
};
const char* TypeKeyword(TC code);   // "BYTE", ... ; "" for Named/PtrTarget
const char* TypeShownName(TC code); // "Byte", ...
int TypeDefaultSize(TC code);
bool IsOrdinal(TC code);

struct TModule;
struct TSourceFile;

struct TField;
struct TType {
  TC code = TC::Byte;
  std::string name;       // declared name; empty for an anonymous type
  TModule* module = nullptr;
  bool local = false;     // declared inside a routine
  int size = 1;           // bytes; for arrays the total
  // array: element and up to four dimensions
  TType* elem = nullptr;
  int dims = 0;
  int64_t low[4] = {0, 0, 0, 0};
  int64_t len[4] = {0, 0, 0, 0};
  // record
  std::vector<TField> fields;
  // enumeration (also the base of a bit set)
  std::vector<std::pair<std::string, int64_t>> items;
  TType* enumType = nullptr;  // bit sets
  TType* target = nullptr;    // pointers, files and pipes: element
  int count = 0;              // pipe capacity
  int64_t ElemCount() const;
};

struct TField {
  std::string name;
  TType* type = nullptr;
  int line = 1;
};

enum class SK : uint8_t { Type, Var, Const, Proc, Func, Process, Unit, EnumItem, Param };
enum class Area : uint8_t { None, Ram, Eeprom, Rom, Imm, Local, LocalRef };

struct TRoutine;
struct TSymbol {
  std::string name;
  SK kind = SK::Var;
  TType* type = nullptr;
  TModule* module = nullptr;
  TSourceFile* file = nullptr;
  int line = 1, col = 1;
  bool exported = false;
  bool local = false;        // declared inside a routine
  bool system = false;
  Area area = Area::None;
  int64_t addr = 0;          // RAM/EEPROM/ROM address, or frame offset
  // constants
  int64_t value = 0;
  std::string strValue;      // string constants (ROM)
  std::vector<int64_t> romData;  // typed array constants
  std::string refName;       // constant of a routine type
  TRoutine* routine = nullptr;
  TModule* unitRef = nullptr;  // SK::Unit
  int uses = 0;
};

struct TStmtLine {
  TSourceFile* file;
  int line;
  std::string text;   // source text of the line, trimmed
  bool call;          // the statement calls a routine
};

struct TRoutine {
  std::string name;
  SK kind = SK::Proc;        // Proc, Func or Process
  bool isInterrupt = false;
  std::string decl;          // header text shown in hints
  TType* result = nullptr;
  std::vector<TSymbol*> params;
  std::vector<TSymbol*> locals;   // constants, types and variables in order
  TSymbol* symbol = nullptr;      // the routine's own symbol
  TSymbol* ifaceSymbol = nullptr; // exported header in a unit interface
  TSourceFile* file = nullptr;
  int line = 1;
  bool hasBody = false;
  bool forward = false;
  bool resultSet = false;
  std::vector<TStmtLine> lines;
  int frameSize = 0;
  // filled by the back end
  int64_t codeStart = 0, codeEnd = 0;
};

struct TSourceFile {
  std::string path;       // native full path
  std::string storedName; // relative to the project folder, with '\'
  std::string text;
  std::vector<size_t> lineStarts;
  bool include = false;
  TModule* module = nullptr;
  std::string LineText(int line) const;
};

// One step of a module's declaration order, as the symbol file lists it.
struct TDeclItem {
  TSymbol* sym = nullptr;       // a declaration
  TSourceFile* file = nullptr;  // the file it came from
  bool iface = false;
};

struct TScope {
  std::unordered_map<std::string, TSymbol*> map;  // upper-case name
  TSymbol* Find(const std::string& upper) const {
    auto it = map.find(upper);
    return it == map.end() ? nullptr : it->second;
  }
};

struct TModule {
  std::string name;
  bool isUnit = false;
  bool fromPcu = false;
  TSourceFile* file = nullptr;
  std::vector<TModule*> uses;
  TScope iface, impl;
  std::vector<TDeclItem> order;
  std::vector<TRoutine*> routines;   // routines with a body, in source order
  TRoutine* body = nullptr;          // main program body / unit initialisation
  std::vector<std::string> infoLines; // "|||" lines
  std::string pcuPath;                // written container
  int index = 0;                      // 0 main program, 1.. units
};

struct TDiag {
  std::string file;  // native path
  int line = 1, col = 1;
  std::string text;  // message, beginning with a blank
  bool warning = false;
};

// Arena and shared state of one compiler run.
struct TCompilation {
  std::deque<std::unique_ptr<TType>> types;
  std::deque<std::unique_ptr<TSymbol>> symbols;
  std::deque<std::unique_ptr<TRoutine>> routines;
  std::deque<std::unique_ptr<TModule>> modules;
  std::deque<std::unique_ptr<TSourceFile>> files;
  std::vector<TModule*> order;  // units in dependency order, main last
  TScope system;
  std::vector<TSymbol*> systemOrder;
  std::unordered_map<std::string, TSymbol*> globalNames;  // what the reader's global map holds
  std::vector<TDiag> errors, warnings, notices;

  TType* NewType(TC code);
  TSymbol* NewSymbol(const std::string& name, SK kind);
  TRoutine* NewRoutine();
  TModule* NewModule();
  TSourceFile* NewFile();
  TType* Basic(TC code);
 private:
  std::map<int, TType*> m_basic;
};

}  // namespace korvo
