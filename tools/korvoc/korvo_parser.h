#pragma once
// Parser and checker of one module (program or unit). Declarations are
// entered into scopes as they are read (declare before use); statements are
// parsed far enough to resolve every identifier they use.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "korvo_lexer.h"
#include "korvo_model.h"
#include "korvo_project.h"

namespace korvo {

struct TTarget {
  TDevice device;
  bool haveDevice = false;
  int64_t clock = 8000000;
  int vcc = 50;  // tenths of a volt
  std::map<std::string, int64_t> defines;  // upper-case name -> value
  int64_t ramNext = 0;
  int64_t eepromNext = 0;
  std::set<std::string> usedVectors;
};

class TParser {
 public:
  // Returns the module of a unit named in a uses clause, compiling it when
  // needed; reports and returns nullptr when it cannot be had.
  using TUnitLoader = std::function<TModule*(const TToken& name)>;
  // Called once the main program has named its device.
  using TDeviceHook = std::function<void(const TToken& at)>;

  TParser(TCompilation& c, TModule* m, std::vector<TToken> toks, TTarget& target,
          TUnitLoader loader, TDeviceHook deviceHook);
  void ParseModule();  // throws TSyntaxError

 private:
  // tokens
  const TToken& Cur() const { return m_toks[m_pos]; }
  const TToken& Peek(size_t n = 1) const;
  void Next();
  bool Accept(const char* s);
  void Expect(const char* s);
  TToken ExpectIdent();
  [[noreturn]] void Fail(const TToken& at, const std::string& what);
  [[noreturn]] void Expected(const std::string& what);
  void Error(const TToken& at, const std::string& text);
  void Warning(const TToken& at, const std::string& text);

  // module parts
  void ParseProgramHeader();
  void ParseUses();
  void ParseDeclarations(bool iface, TRoutine* routine);
  void ParseConstSection(bool iface, TRoutine* routine);
  void ParseTypeSection(bool iface, TRoutine* routine);
  void ParseVarSection(bool iface, TRoutine* routine, Area area);
  void ParseRoutine(SK kind, bool iface, bool interrupt);
  void ParseParams(TRoutine* r);
  void AllocateFrame(TRoutine* r);
  bool IsDeclStart() const;

  // types and constants
  TType* ParseType(const std::string& name, TRoutine* routine);
  TType* ParseNamedType(const TToken& t);
  TType* BasicType(const std::string& upper) const;
  int64_t ConstExpr(TType** typeOut = nullptr, double* realOut = nullptr, std::string* strOut = nullptr);
  void CheckRange(const TToken& at, int64_t v, TType* t);

  // statements
  void ParseBody(TRoutine* r);
  void StatementList(TRoutine* r, std::initializer_list<const char*> stops);
  void Statement(TRoutine* r);
  void Expression();
  void SimpleExpression();
  void Term();
  void Factor();
  TType* Designator(TRoutine* r, bool* isRoutineCall, bool* assignedResult);
  void ArgList();
  void RecordLine(TRoutine* r, const TToken& at, bool call);

  // scopes
  TSymbol* Lookup(const TToken& t, bool report);
  TSymbol* LookupIn(TModule* unit, const TToken& t, bool report);
  void Declare(TSymbol* s, const TToken& at, bool iface, TRoutine* routine);
  TSymbol* MakeSymbol(const TToken& at, SK kind, TType* type);
  void DeclareEnumItems(TType* t, const TToken& at, bool iface, TRoutine* routine);

  TCompilation& m_c;
  TModule* m_m;
  std::vector<TToken> m_toks;
  size_t m_pos = 0;
  TTarget& m_target;
  TUnitLoader m_loader;
  TDeviceHook m_deviceHook;
  TRoutine* m_routine = nullptr;          // routine being parsed
  TScope* m_routineScope = nullptr;
  std::vector<TType*> m_with;             // record types opened by "with"
  int m_withUnknown = 0;                  // "with" on a value of unknown type
  bool m_inIface = false;
  bool m_lastWasExit = false;
  int m_depth = 0;  // nesting of statements, expressions and types

 public:
  // Guards the recursion: deeply nested input is an error, not a crash.
  struct TNest {
    TParser& p;
    TNest(TParser& parser) : p(parser) {
      if (++p.m_depth > 200) p.Fail(p.Cur(), " Error: Nested too deeply");
    }
    ~TNest() { --p.m_depth; }
  };
};

bool IsReservedWord(const std::string& upper);
std::vector<std::string> ReservedWords();

}  // namespace korvo
