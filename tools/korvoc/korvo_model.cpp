/*
 * Holds the table of built-in types and the factory methods of TCompilation. Each factory appends
 * a new object to a list owned by the compilation and returns a plain pointer, which stays valid
 * as the list grows because the objects sit on the heap. Callers must not delete these pointers.
 */
#include "korvo_model.h"

namespace korvo {

namespace {
struct TTypeInfo {
  const char* keyword;
  const char* shown;
  int size;
};
// The position of a row is its TC value, so a new code needs its row at the same place: Byte is 1
// and Int8 is 34. Size 0 marks types without a fixed size.
const TTypeInfo kTypes[] = {
    {"", "???", 0},           {"BYTE", "Byte", 1},        {"CHAR", "Char", 1},
    {"BOOLEAN", "Boolean", 1}, {"INTEGER", "Integer", 2}, {"WORD", "Word", 2},
    {"POINTER", "Pointer", 2}, {"LONGINT", "LongInt", 4}, {"LONGWORD", "LongWord", 4},
    {"FLOAT", "Float", 4},    {"WORD64", "Word64", 8},    {"INT64", "Int64", 8},
    {"FIX64", "Fix64", 8},    {"DOUBLE", "Double", 8},    {"ARRAY", "Array", 0},
    {"STRING", "String", 0},  {"BITSET8", "BitSet8", 1},  {"BITSET16", "BitSet16", 2},
    {"ENUM", "Enum", 1},      {"RECORD", "Record", 0},    {"DEVICELOCK", "DevLock", 1},
    {"SEMAPHORE", "Sema", 1}, {"PIPE", "Pipe", 0},        {"FILE", "File", 0},
    {"BIT8", "Bit8", 1},      {"BIT16", "Bit16", 2},      {"PROCEDURE", "Procedure", 2},
    {"FUNCTION", "Function", 2}, {"PROCESS", "Process", 2}, {"TASK", "Task", 2},
    {"SYSTIMER8", "SysTimer8", 1}, {"SYSTIMER", "SysTimer", 2}, {"SYSTIMER32", "SysTimer32", 4},
    {"", "Pointer", 2},       {"INT8", "Int8", 1},
};
}  // namespace

// The three lookups index the table without a range check, so the code must be a declared TC
// value.
const char* TypeKeyword(TC code) { return kTypes[static_cast<int>(code)].keyword; }
const char* TypeShownName(TC code) { return kTypes[static_cast<int>(code)].shown; }
int TypeDefaultSize(TC code) { return kTypes[static_cast<int>(code)].size; }

bool IsOrdinal(TC code) {
  switch (code) {
    case TC::Byte: case TC::Char: case TC::Boolean: case TC::Integer: case TC::Word:
    case TC::LongInt: case TC::LongWord: case TC::Enum: case TC::Int8: case TC::Word64:
    case TC::Int64:
      return true;
    default:
      return false;
  }
}

int64_t TType::ElemCount() const {
  // Starting from 1 makes the count 1 when there are no dimensions; lengths 3 and 4 give 12.
  int64_t n = 1;
  for (int d = 0; d < dims; ++d) n *= len[d];
  return n;
}

TType* TCompilation::NewType(TC code) {
  types.push_back(std::make_unique<TType>());
  TType* t = types.back().get();
  t->code = code;
  // For arrays, strings, records, pipes and files this is 0, and the creator has to fill in the
  // real size.
  t->size = TypeDefaultSize(code);
  return t;
}

TSymbol* TCompilation::NewSymbol(const std::string& name, SK kind) {
  symbols.push_back(std::make_unique<TSymbol>());
  TSymbol* s = symbols.back().get();
  s->name = name;
  s->kind = kind;
  return s;
}

TRoutine* TCompilation::NewRoutine() {
  routines.push_back(std::make_unique<TRoutine>());
  return routines.back().get();
}

TModule* TCompilation::NewModule() {
  modules.push_back(std::make_unique<TModule>());
  return modules.back().get();
}

TSourceFile* TCompilation::NewFile() {
  files.push_back(std::make_unique<TSourceFile>());
  return files.back().get();
}

TType* TCompilation::Basic(TC code) {
  // One shared object per code, so equal basic types have the same pointer. A change to it would
  // show everywhere; a type with its own details needs NewType.
  auto it = m_basic.find(static_cast<int>(code));
  if (it != m_basic.end()) return it->second;
  TType* t = NewType(code);
  m_basic[static_cast<int>(code)] = t;
  return t;
}

}  // namespace korvo
