// Module structure and declarations.
#include "korvo_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace korvo {

namespace {

// Upper-case words that cannot serve as identifiers. The closing nullptr ends the loops over this
// table, so it must stay last. Basic type names are kept in kBasic, and IsReservedWord() joins the
// two lists.
const char* const kReserved[] = {
    "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DEVICE", "DEFINE", "DIV", "DO", "DOWNTO",
    "EEPROM", "ELSE", "END", "EXIT", "FALSE", "FILE", "FOR", "FORWARD", "FUNCTION", "IF",
    "IMPLEMENTATION", "IN", "INITIALIZATION", "INTERFACE", "INTERRUPT", "MOD", "NIL", "NOT",
    "OF", "OR", "PIPE", "PROCEDURE", "PROCESS", "PROGRAM", "RECORD", "REPEAT", "SET", "SHL",
    "SHR", "STRING", "THEN", "TO", "TRUE", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "WHILE",
    "WITH", "XOR", nullptr};

struct TBasicName {
  const char* name;
  TC code;
};
// Maps a type name in source to its type code. Two names may share a code, as FLOAT and REAL do.
// The last row is a terminator: loops stop on its null name, so its code is not read.
const TBasicName kBasic[] = {
    {"BYTE", TC::Byte},         {"CHAR", TC::Char},           {"BOOLEAN", TC::Boolean},
    {"INTEGER", TC::Integer},   {"WORD", TC::Word},           {"LONGINT", TC::LongInt},
    {"LONGWORD", TC::LongWord}, {"FLOAT", TC::Float},         {"REAL", TC::Float},
    {"WORD64", TC::Word64},     {"INT64", TC::Int64},         {"FIX64", TC::Fix64},
    {"DOUBLE", TC::Double},     {"DEVICELOCK", TC::DeviceLock}, {"SEMAPHORE", TC::Semaphore},
    {"BIT8", TC::Bit8},         {"BIT16", TC::Bit16},         {"SYSTIMER8", TC::SysTimer8},
    {"SYSTIMER", TC::SysTimer}, {"SYSTIMER32", TC::SysTimer32}, {"INT8", TC::Int8},
    {"TASK", TC::Task},         {nullptr, TC::Byte}};

// Names accepted on the left of "=" in the DEFINE section, in upper case because they are compared
// with the token's upper form.
const char* const kDefines[] = {
    "PROCCLOCK", "PERIPHCLOCK2", "PERIPHCLOCK4", "STACKSIZE", "FRAMESIZE",
    "UART0BAUD", "UART1BAUD", "UART2BAUD", "UART3BAUD",
    "UARTC0BAUD", "UARTC1BAUD", "UARTD0BAUD", "UARTD1BAUD",
    "UARTE0BAUD", "UARTE1BAUD", "UARTF0BAUD", "UARTF1BAUD",
    "DMACHAN0", "DMACHAN1", "DMACHAN2", "DMACHAN3", nullptr};

// Turns each run of blanks, tabs and line breaks into one space. A blank is written just before
// the next visible character, so leading and trailing blanks vanish: " a \n b " gives "a b".
std::string CollapseBlanks(const std::string& s) {
  std::string r;
  bool blank = false;
  for (char c : s) {
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') { blank = true; continue; }
    if (blank && !r.empty()) r.push_back(' ');
    blank = false;
    r.push_back(c);
  }
  return r;
}

// Bytes needed for an enumeration, judged by its highest value and not by its item count: 255
// gives 1, 256 gives 2 and 65536 gives 4.
int EnumSize(int64_t maxValue) { return maxValue <= 255 ? 1 : maxValue <= 65535 ? 2 : 4; }

}  // namespace

// Expects the word in upper case already, since the lookup compares exactly. Besides the two
// tables it knows three type words that appear in neither.
bool IsReservedWord(const std::string& upper) {
  // Built once, on the first call, and shared by later calls.
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> w = {"POINTER", "BITSET8", "BITSET16"};
    for (int i = 0; kReserved[i]; ++i) w.insert(kReserved[i]);
    for (int i = 0; kBasic[i].name; ++i) w.insert(kBasic[i].name);
    return w;
  }();
  return words.count(upper) > 0;
}

// Returns the kReserved words in table order. Basic type names are left out, so this list is
// smaller than what IsReservedWord() accepts.
std::vector<std::string> ReservedWords() {
  std::vector<std::string> r;
  for (int i = 0; kReserved[i]; ++i) r.push_back(kReserved[i]);
  return r;
}

// The token list must not be empty, because Peek() clamps to size() - 1. It should end with an Eof
// token, which the skipping loops and the end-of-file messages test for.
TParser::TParser(TCompilation& c, TModule* m, std::vector<TToken> toks, TTarget& target,
                 TUnitLoader loader, TDeviceHook deviceHook)
    : m_c(c), m_m(m), m_toks(std::move(toks)), m_target(target), m_loader(std::move(loader)),
      m_deviceHook(std::move(deviceHook)) {}

// ---- tokens and messages ----

const TToken& TParser::Peek(size_t n) const {
  // Looking beyond the end yields the last token again, so callers can look ahead without a bounds
  // check.
  return m_toks[std::min(m_pos + n, m_toks.size() - 1)];
}

void TParser::Next() {
  // Stays on the last token once it is reached. A loop that skips tokens must therefore test for
  // Eof itself, or it would spin there forever.
  if (m_pos + 1 < m_toks.size()) ++m_pos;
}

bool TParser::Accept(const char* s) {
  // Consumes the token just when it matches; otherwise the position is unchanged, so alternatives
  // can be tried one after the other.
  if (Cur().kind == TK::Eof || !Cur().Is(s)) return false;
  Next();
  return true;
}

// Ends the parse by throwing, unlike Error(), which records a message and lets parsing go on. Code
// after a call to Fail() or Expected() relies on not being reached.
void TParser::Fail(const TToken& at, const std::string& what) {
  throw TSyntaxError{at.file, at.line, at.col, what};
}

void TParser::Expected(const std::string& what) {
  const TToken& t = Cur();
  // At the end of the input the missing item is not named; the reader is told that the final
  // "end." is absent.
  if (t.kind == TK::Eof) Fail(t, " Error: Unexpected end of file, \"end.\" missing");
  std::string found = t.kind == TK::Str ? "string" : t.text;
  Fail(t, " Error: Syntax error, " + what + " expected but \"" + found + "\" found");
}

void TParser::Expect(const char* s) {
  if (!Accept(s)) {
    std::string shown = s;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Expected("\"" + shown + "\"");
  }
}

// Reserved words also arrive as Ident tokens, so the kind alone is not enough. The token is
// returned as a copy because Next() moves the current position on.
TToken TParser::ExpectIdent() {
  if (Cur().kind != TK::Ident || IsReservedWord(Cur().upper)) Expected("identifier");
  TToken t = Cur();
  Next();
  return t;
}

void TParser::Error(const TToken& at, const std::string& text) {
  // A token without a file gets an empty path. The last field tells the two lists apart: false
  // here, true in Warning().
  m_c.errors.push_back({at.file ? at.file->path : "", at.line, at.col, text, false});
}

void TParser::Warning(const TToken& at, const std::string& text) {
  m_c.warnings.push_back({at.file ? at.file->path : "", at.line, at.col, text, true});
}

// ---- scopes ----

TSymbol* TParser::MakeSymbol(const TToken& at, SK kind, TType* type) {
  // Creates a symbol stamped with its module and source position but enters it in no scope. The
  // caller must pass it to Declare(), or store it itself as ParseParams() does, before it can be
  // found by name.
  TSymbol* s = m_c.NewSymbol(at.text, kind);
  s->type = type;
  s->module = m_m;
  s->file = at.file;
  s->line = at.line;
  s->col = at.col;
  return s;
}

// Enters a symbol in the scope that fits: the routine's, the unit's interface, or the module's
// own. A duplicate is reported, yet the new symbol still replaces the old one in the map, so
// parsing continues with the later declaration. A non-null routine requires m_routineScope to be
// set.
void TParser::Declare(TSymbol* s, const TToken& at, bool iface, TRoutine* routine) {
  std::string up = at.upper;
  bool reported = false;
  auto dup = [&]() {
    if (!reported) Error(at, " Error: Duplicate identifier " + at.text);
    reported = true;
  };
  // Enumeration items and unit names stay out of the program-wide name table, so two units may
  // export items of the same name without a clash there.
  bool inGlobalMap = s->kind != SK::EnumItem && s->kind != SK::Unit;
  // Locals are checked against their own routine's scope alone and may hide names from outside.
  // They return before the order list is reached.
  if (routine) {
    s->local = true;
    if (m_routineScope->Find(up)) dup();
    m_routineScope->map[up] = s;
    return;
  }
  if (m_m->isUnit && iface) {
    s->exported = true;
    if (m_m->iface.Find(up) || (inGlobalMap && m_c.globalNames.count(up))) dup();
    m_m->iface.map[up] = s;
    if (inGlobalMap) m_c.globalNames[up] = s;
  } else if (m_m->isUnit) {
    // A name in the implementation part must differ from the unit's own names in both parts. It is
    // not entered in globalNames, so other units may use the same private name.
    if (m_m->impl.Find(up) || m_m->iface.Find(up)) dup();
    m_m->impl.map[up] = s;
  } else {
    if (m_m->impl.Find(up) || (inGlobalMap && m_c.globalNames.count(up))) dup();
    m_m->impl.map[up] = s;
    if (inGlobalMap) m_c.globalNames[up] = s;
  }
  // Records the module's declarations in source order. ParseRoutine() later adds or moves entries
  // here when a body follows an earlier header.
  if (s->kind != SK::EnumItem && s->kind != SK::Unit) m_m->order.push_back({s, at.file, iface});
}

TSymbol* TParser::LookupIn(TModule* unit, const TToken& t, bool report) {
  // Searches just the unit's interface scope, so a qualified name cannot reach what the unit
  // declares in its implementation part.
  TSymbol* s = unit->iface.Find(t.upper);
  if (s) ++s->uses;
  else if (report) Error(t, " Error: Unknown identifier " + unit->name + "." + t.text);
  return s;
}

TSymbol* TParser::Lookup(const TToken& t, bool report) {
  // Searches from the inside out: routine scope, RESULT, implementation, interface, used units,
  // then the system scope. The first hit wins, so among used units the one listed earlier takes
  // precedence.
  const std::string& up = t.upper;
  TSymbol* s = nullptr;
  if (m_routineScope) s = m_routineScope->Find(up);
  // Inside a function RESULT stands for the function's own symbol. The routine scope is searched
  // first, so a parameter or local of that name hides it.
  if (!s && m_routine && m_routine->kind == SK::Func && up == "RESULT") s = m_routine->symbol;
  // While the interface part is being parsed, implementation names are not considered.
  if (!s && !m_inIface) s = m_m->impl.Find(up);
  if (!s) s = m_m->iface.Find(up);
  if (!s)
    for (TModule* u : m_m->uses)
      if ((s = u->iface.Find(up)) != nullptr) break;
  if (!s) s = m_c.system.Find(up);
  if (s) {
    ++s->uses;
    // An exported routine can have one symbol for its interface header and another for its body. A
    // hit on either marks both as used.
    if (s->kind == SK::Proc || s->kind == SK::Func || s->kind == SK::Process) {
      if (s->routine && s->routine->ifaceSymbol) ++s->routine->ifaceSymbol->uses;
      if (s->routine && s->routine->symbol) ++s->routine->symbol->uses;
    }
    return s;
  }
  // The message is held back while m_withUnknown is above zero; the caller still receives null and
  // must cope with it.
  if (report && m_withUnknown == 0) Error(t, " Error: Unknown identifier " + t.text);
  return nullptr;
}

// Makes each item a symbol in the same scope as its type. Items carry no position of their own, so
// the token passed in supplies file, line and column, and messages about an item point there.
void TParser::DeclareEnumItems(TType* t, const TToken& at, bool iface, TRoutine* routine) {
  for (size_t i = 0; i < t->items.size(); ++i) {
    TToken it = at;
    it.text = t->items[i].first;
    it.upper = it.text;
    for (char& c : it.upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TSymbol* s = MakeSymbol(it, SK::EnumItem, t);
    s->value = t->items[i].second;
    s->area = Area::Imm;
    Declare(s, it, iface, routine);
  }
}

// ---- module structure ----

void TParser::ParseModule() {
  // A module is either a program or a unit. In a program the header comes before USES, so the
  // device and the defines are settled and the device hook has run before the first unit is
  // loaded.
  if (Accept("PROGRAM")) {
    TToken name = ExpectIdent();
    m_m->name = name.text;
    Expect(";");
    ParseProgramHeader();
    if (Cur().Is("USES")) ParseUses();
    ParseDeclarations(false, nullptr);
    TRoutine* body = m_c.NewRoutine();
    body->name = m_m->name;
    body->file = m_m->file;
    body->line = Cur().line;
    m_m->body = body;
    ParseBody(body);
  } else if (Accept("UNIT")) {
    TToken name = ExpectIdent();
    m_m->name = name.text;
    m_m->isUnit = true;
    Expect(";");
    Expect("INTERFACE");
    // The flag changes two things until it is cleared: Lookup() skips implementation names, and
    // ParseType() declares enumeration items as exported.
    m_inIface = true;
    if (Cur().Is("USES")) ParseUses();
    ParseDeclarations(true, nullptr);
    Expect("IMPLEMENTATION");
    m_inIface = false;
    if (Cur().Is("USES")) ParseUses();
    ParseDeclarations(false, nullptr);
    // Can run only after the implementation part, since ParseRoutine() sets hasBody when it meets
    // the body. The token is assembled from the symbol so that the message points at the header's
    // position.
    for (auto& [up, s] : m_m->iface.map)
      if (s->routine && !s->routine->hasBody)
        Error(TToken{TK::Ident, s->name, up, 0, 0, s->file, s->line, s->col},
              " Error: Routine " + s->name + " declared but not implemented");
    // The start-up part is optional. The statement list stops in front of END, which the common
    // Expect() below consumes whether or not this part was present.
    if (Cur().Is("INITIALIZATION") || Cur().Is("BEGIN")) {
      TRoutine* body = m_c.NewRoutine();
      body->name = m_m->name;
      body->file = m_m->file;
      body->line = Cur().line;
      m_m->body = body;
      Next();
      // m_routine is set for the duration of the statements, as ParseRoutine() does for a routine,
      // and restored afterwards.
      TRoutine* saved = m_routine;
      m_routine = body;
      StatementList(body, {"END"});
      m_routine = saved;
    }
    Expect("END");
  } else {
    Expected("\"PROGRAM\" or \"UNIT\"");
  }
  // A name after END may be present or absent and is not compared with the module's name.
  if (Cur().kind == TK::Ident && !IsReservedWord(Cur().upper)) Next();  // end Name.
  if (Cur().kind == TK::Eof) Fail(Cur(), " Error: Unexpected end of file, \"end.\" missing");
  Expect(".");
}

void TParser::ParseProgramHeader() {
  // The position handed to the device hook: the device name if one is given, otherwise the first
  // token after the program heading. The hook runs even when both sections are missing.
  TToken at = Cur();
  if (Cur().Is("DEVICE")) {
    Next();
    Expect("=");
    TToken dev = ExpectIdent();
    m_target.device.name = dev.text;
    at = dev;
    while (Accept(",")) {
      TToken key = ExpectIdent();
      Expect("=");
      if (key.upper != "VCC") Error(key, " Error: Unknown device option " + key.text);
      // The value is kept as a whole number of tenths: 3.3 becomes 33, and the integer 5 becomes
      // 50 in the branch below. Rounding avoids losing a tenth when the product lands just under a
      // whole number.
      if (Cur().kind == TK::Real) m_target.vcc = static_cast<int>(std::lround(Cur().fval * 10));
      else if (Cur().kind == TK::Int) m_target.vcc = static_cast<int>(Cur().ival * 10);
      else Expected("number");
      Next();
    }
    Expect(";");
  }
  if (Accept("DEFINE")) {
    // Entries go on until a reserved word or a non-identifier appears, so the section needs no
    // closing mark; USES or CONST ends it.
    while (Cur().kind == TK::Ident && !IsReservedWord(Cur().upper)) {
      TToken name = Cur();
      Next();
      Expect("=");
      int64_t v = ConstExpr();
      bool known = false;
      for (int i = 0; kDefines[i]; ++i) known = known || name.upper == kDefines[i];
      if (!known) Error(name, " Error: Unknown define " + name.text);
      // The value is stored under the upper-case name even after an unknown name was reported, so
      // parsing continues normally.
      m_target.defines[name.upper] = v;
      Expect(";");
    }
  }
  // the system library needs the device and the clock
  m_deviceHook(at);
}

void TParser::ParseUses() {
  Next();
  for (;;) {
    TToken name = ExpectIdent();
    // The loader may return null; the name is then skipped and parsing goes on with the rest of
    // the list.
    TModule* u = m_loader(name);
    if (u) {
      if (std::find(m_m->uses.begin(), m_m->uses.end(), u) != m_m->uses.end()) {
        Error(name, " Error: Duplicate identifier " + name.text);
      } else {
        // The order of this list matters, because Lookup() takes the first unit that knows a name.
        // A unit's two USES clauses add to the same list, so naming a unit in both is reported as
        // a duplicate.
        m_m->uses.push_back(u);
        // The unit symbol is what makes qualified names work: ConstExpr() and ParseNamedType()
        // recognise its kind and then accept "." and a member.
        TSymbol* s = MakeSymbol(name, SK::Unit, nullptr);
        s->unitRef = u;
        Declare(s, name, m_inIface, nullptr);
      }
    }
    if (!Accept(",")) break;
  }
  Expect(";");
}

// Must list the same keywords that ParseDeclarations() handles at module level. Inside a routine
// that method takes just CONST, TYPE and VAR.
bool TParser::IsDeclStart() const {
  const TToken& t = Cur();
  return t.Is("CONST") || t.Is("TYPE") || t.Is("VAR") || t.Is("EEPROM") || t.Is("PROCEDURE") ||
         t.Is("FUNCTION") || t.Is("PROCESS") || t.Is("INTERRUPT");
}

// Takes sections in any order and any number, and stops in front of the first token that opens
// none, leaving it to the caller. With a routine given, nested routines and EEPROM also end the
// loop.
void TParser::ParseDeclarations(bool iface, TRoutine* routine) {
  for (;;) {
    const TToken& t = Cur();
    if (t.Is("CONST")) ParseConstSection(iface, routine);
    else if (t.Is("TYPE")) ParseTypeSection(iface, routine);
    else if (t.Is("VAR")) ParseVarSection(iface, routine, Area::Ram);
    else if (t.Is("EEPROM") && !routine) ParseVarSection(iface, routine, Area::Eeprom);
    else if (!routine && t.Is("PROCEDURE")) ParseRoutine(SK::Proc, iface, false);
    else if (!routine && t.Is("FUNCTION")) ParseRoutine(SK::Func, iface, false);
    else if (!routine && t.Is("PROCESS")) {
      if (iface) Fail(t, " Error: A process cannot be exported");
      ParseRoutine(SK::Process, iface, false);
    } else if (!routine && t.Is("INTERRUPT")) {
      if (iface) Fail(t, " Error: An interrupt cannot be exported");
      ParseRoutine(SK::Proc, iface, true);
    } else break;
  }
}

// ---- constants ----

void TParser::CheckRange(const TToken& at, int64_t v, TType* t) {
  // Merely warns; the caller keeps the value as written. Types outside the list are not checked,
  // and a null type is accepted. For example, 300 for a BYTE and -1 for a WORD both warn.
  if (!t) return;
  int64_t lo = 0, hi = 0;
  switch (t->code) {
    case TC::Byte: case TC::Char: lo = 0; hi = 255; break;
    case TC::Int8: lo = -128; hi = 127; break;
    case TC::Word: lo = 0; hi = 65535; break;
    case TC::Integer: lo = -32768; hi = 32767; break;
    case TC::LongWord: lo = 0; hi = 4294967295LL; break;
    case TC::LongInt: lo = -2147483648LL; hi = 2147483647LL; break;
    default: return;
  }
  if (v < lo || v > hi)
    Warning(at, " Warning: Constant " + std::to_string(v) + " out of range for " + TypeShownName(t->code));
}

void TParser::ParseConstSection(bool iface, TRoutine* routine) {
  Next();
  while (Cur().kind == TK::Ident && !IsReservedWord(Cur().upper)) {
    TToken name = Cur();
    Next();
    // The symbol is created now but declared after its value has been parsed, so a constant's
    // expression cannot refer to the constant itself.
    TSymbol* s = MakeSymbol(name, SK::Const, nullptr);
    s->area = Area::Imm;
    if (Accept(":")) {
      TType* t = ParseType("", routine);
      s->type = t;
      Expect("=");
      TToken at = Cur();
      // Values form one flat list even for several dimensions, and their number must equal
      // ElemCount(). Inner parentheses would be read as grouping within an expression, not as
      // rows.
      if (t->code == TC::Array) {
        Expect("(");
        for (;;) {
          s->romData.push_back(ConstExpr());
          if (!Accept(",")) break;
        }
        Expect(")");
        if (static_cast<int64_t>(s->romData.size()) != t->ElemCount())
          Error(at, " Error: Array constant needs " + std::to_string(t->ElemCount()) + " values");
        s->area = Area::Rom;
      } else if (t->code == TC::String) {
        std::string str;
        ConstExpr(nullptr, nullptr, &str);
        // A string type's size includes one byte beyond its characters, so STRING[8] has size 9
        // and the warning starts at nine characters.
        if (static_cast<int>(str.size()) > t->size - 1) Warning(at, " Warning: String constant truncated");
        s->strValue = str;
        s->area = Area::Rom;
      } else if (t->code == TC::Record) {
        Expect("(");
        int depth = 1;
        while (depth > 0 && Cur().kind != TK::Eof) {
          if (Cur().Is("(")) ++depth;
          if (Cur().Is(")")) --depth;
          Next();
        }
        s->area = Area::Rom;
      } else if (t->code == TC::Pointer && t->target &&
                 (t->target->code == TC::Procedure || t->target->code == TC::Function ||
                  t->target->code == TC::Process)) {
        // The constant keeps the routine's name, not an address. The lookup checks that it names a
        // routine and counts the use.
        TToken ref = ExpectIdent();
        TSymbol* r = Lookup(ref, true);
        if (r && !r->routine) Error(ref, " Error: Routine expected: " + ref.text);
        s->refName = ref.text;
      } else if (t->code == TC::Float || t->code == TC::Double || t->code == TC::Fix64) {
        TType* vt = nullptr;
        double real = 0;
        int64_t iv = ConstExpr(&vt, &real);
        double x = vt && vt->code == TC::Float ? real : static_cast<double>(iv);
        if (t->code == TC::Fix64) {
          // Fixed point with 32 fraction bits, since the factor is 2 to the power 32: 1.5 is
          // stored as 6442450944.
          s->value = static_cast<int64_t>(std::llround(x * 4294967296.0));
        } else {
          // The value field holds the bit pattern of a 32-bit float, so 1.0 is stored as
          // 0x3F800000. memcpy copies the bits without the undefined behaviour of a pointer cast.
          float f = static_cast<float>(x);
          uint32_t bits;
          std::memcpy(&bits, &f, 4);
          s->value = bits;
        }
      } else {
        s->value = ConstExpr();
        CheckRange(at, s->value, t);
      }
    } else {
      Expect("=");
      TType* vt = nullptr;
      double real = 0;
      std::string str;
      TToken at = Cur();
      int64_t v = ConstExpr(&vt, &real, &str);
      if (vt && vt->code == TC::String) {
        TType* st = m_c.NewType(TC::String);
        // One byte more than the text, as in ParseType(): 'abc' gets size 4. A one-character
        // literal does not come here, because ConstExpr() types it as Char.
        st->size = static_cast<int>(str.size()) + 1;
        s->type = st;
        s->strValue = str;
        s->area = Area::Rom;
      } else if (vt && vt->code == TC::Float) {
        float f = static_cast<float>(real);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        s->value = bits;
        s->type = m_c.Basic(TC::Float);
      } else {
        s->value = v;
        // Characters, booleans and enumeration items keep their type. A plain integer takes a type
        // from its value, with unsigned types for non-negative numbers: 200 is Byte, 300 Word and
        // 70000 LongWord, while -5 is Int8 and -200 Integer.
        if (vt && (vt->code == TC::Char || vt->code == TC::Boolean || vt->code == TC::Enum)) s->type = vt;
        else if (v >= 0 && v <= 255) s->type = m_c.Basic(TC::Byte);
        else if (v >= -128 && v < 0) s->type = m_c.Basic(TC::Int8);
        else if (v >= 0 && v <= 65535) s->type = m_c.Basic(TC::Word);
        else if (v >= -32768 && v < 0) s->type = m_c.Basic(TC::Integer);
        else if (v >= 0 && v <= 4294967295LL) s->type = m_c.Basic(TC::LongWord);
        else if (v >= -2147483648LL) s->type = m_c.Basic(TC::LongInt);
        else s->type = m_c.Basic(TC::Int64);
        (void)at;
      }
    }
    Expect(";");
    Declare(s, name, iface, routine);
    // Local constants and types join the variables in this list. AllocateFrame() passes over them,
    // but they count towards the limit of 128.
    if (routine) routine->locals.push_back(s);
  }
}

// A small evaluator for constant expressions: literals, constants,
// enumeration items, unary minus and not, + - * div mod and or xor shl shr.
int64_t TParser::ConstExpr(TType** typeOut, double* realOut, std::string* strOut) {
  // An intermediate result. The flags say which member counts: r when real is set, s when str is
  // set, otherwise i. A null type means a plain number or a joined string.
  struct TVal {
    int64_t i = 0;
    double r = 0;
    bool real = false;
    bool str = false;
    std::string s;
    TType* type = nullptr;
  };
  // Declared before primary because the two call each other: primary needs expr for parentheses,
  // and expr needs primary for its operands.
  std::function<TVal(int)> expr;
  std::function<TVal()> primary = [&]() -> TVal {
    TNest nest(*this);
    TVal v;
    const TToken& t = Cur();
    if (t.kind == TK::Int) { v.i = t.ival; Next(); return v; }
    if (t.kind == TK::Real) { v.r = t.fval; v.real = true; Next(); return v; }
    if (t.kind == TK::Str) {
      v.s = t.text;
      // A one-character literal counts as a character with its code as value, so 'A' is 65. Its
      // text is kept in s as well, which lets 'A' + 'bc' join to 'Abc'.
      if (t.text.size() == 1) { v.i = static_cast<unsigned char>(t.text[0]); v.type = m_c.Basic(TC::Char); }
      else v.str = true;
      Next();
      return v;
    }
    if (Accept("(")) { v = expr(0); Expect(")"); return v; }
    // The sign applies to the next primary alone and so binds tighter than any binary operator.
    // Both number members are negated, which saves testing which one counts.
    if (Accept("-")) { v = primary(); v.i = -v.i; v.r = -v.r; return v; }
    if (Accept("+")) return primary();
    // A boolean flips between 0 and 1, while a number has its bits inverted: NOT 5 is -6. Like the
    // sign, it binds to the next primary.
    if (Accept("NOT")) { v = primary(); v.i = v.type && v.type->code == TC::Boolean ? !v.i : ~v.i; return v; }
    if (Accept("TRUE")) { v.i = 1; v.type = m_c.Basic(TC::Boolean); return v; }
    if (Accept("FALSE")) { v.i = 0; v.type = m_c.Basic(TC::Boolean); return v; }
    if (t.kind == TK::Ident && !IsReservedWord(t.upper)) {
      TToken id = t;
      Next();
      // These names act as functions just when "(" follows; otherwise they are looked up like
      // other identifiers.
      if ((id.upper == "ORD" || id.upper == "LO" || id.upper == "HI" || id.upper == "SIZEOF") && Accept("(")) {
        TVal a;
        if (id.upper == "SIZEOF") {
          TToken tn = Cur();
          // Basic type names are tried first and need no symbol. Otherwise a symbol that has a
          // type will do, a variable as well as a type name. An unknown name counts as 0.
          TType* ty = BasicType(tn.upper);
          if (!ty) {
            TSymbol* ts = Lookup(tn, true);
            ty = ts ? ts->type : nullptr;
          }
          Next();
          a.i = ty ? ty->size : 0;
        } else {
          a = expr(0);
          // LO keeps bits 0 to 7 and HI bits 8 to 15: for 0x1234 they give 0x34 and 0x12.
          if (id.upper == "LO") a.i &= 0xFF;
          if (id.upper == "HI") a.i = (a.i >> 8) & 0xFF;
          // Dropping the type is all that ORD does: ORD('A') leaves a plain 65.
          a.type = nullptr;
        }
        Expect(")");
        return a;
      }
      TSymbol* s = Lookup(id, true);
      if (s && s->kind == SK::Unit && Accept(".")) {
        TToken m = ExpectIdent();
        s = LookupIn(s->unitRef, m, true);
      }
      if (!s) return v;
      if (s->kind == SK::Const || s->kind == SK::EnumItem) {
        v.i = s->value;
        v.type = s->type;
        // The type test is needed for a string constant without characters, which strValue alone
        // would not reveal.
        if (!s->strValue.empty() || (s->type && s->type->code == TC::String)) { v.str = true; v.s = s->strValue; }
        // Reverses the storage in ParseConstSection(): the value holds the bits of a 32-bit float
        // and must be turned back into a number before use.
        if (s->type && s->type->code == TC::Float && s->kind == SK::Const) {
          float f;
          uint32_t bits = static_cast<uint32_t>(s->value);
          std::memcpy(&f, &bits, 4);
          v.real = true;
          v.r = f;
        }
        return v;
      }
      Error(id, " Error: Constant expression expected");
      return v;
    }
    Expected("constant");
  };
  // Binding strength of a binary operator, or -1 for a token that ends the expression. The kind is
  // tested first so that a string literal reading "+" is not taken for an operator.
  auto prec = [](const TToken& t) -> int {
    if (t.kind != TK::Sym && t.kind != TK::Ident) return -1;
    const std::string& u = t.upper;
    if (u == "OR" || u == "XOR" || u == "+" || u == "-") return 1;
    if (u == "*" || u == "/" || u == "DIV" || u == "MOD" || u == "AND" || u == "SHL" || u == "SHR") return 2;
    return -1;
  };
  // Precedence climbing: operators are folded into lhs for as long as they bind at least as
  // tightly as minPrec.
  expr = [&](int minPrec) -> TVal {
    TVal lhs = primary();
    for (;;) {
      int p = prec(Cur());
      if (p < minPrec || p < 0) break;
      TToken op = Cur();
      Next();
      // Asking for p + 1 makes equal operators group from the left: 10 - 4 - 3 is (10 - 4) - 3 =
      // 3. In 2 + 3 * 4 the right side is read at level 2 and takes the whole 3 * 4, giving 14.
      TVal rhs = expr(p + 1);
      const std::string& u = op.upper;
      // One real operand makes the result real, and "/" does so even for two integers: 7 / 2 is
      // 3.5, whereas 7 DIV 2 is 3.
      if (lhs.real || rhs.real || u == "/") {
        double a = lhs.real ? lhs.r : static_cast<double>(lhs.i);
        double b = rhs.real ? rhs.r : static_cast<double>(rhs.i);
        lhs.real = true;
        lhs.type = nullptr;
        if (u == "+") lhs.r = a + b;
        else if (u == "-") lhs.r = a - b;
        else if (u == "*") lhs.r = a * b;
        else if (u == "/") {
          // After the report the divisor becomes 1, so evaluation can go on and find further
          // errors.
          if (b == 0) { Error(op, " Error: Division by zero"); b = 1; }
          lhs.r = a / b;
        } else Error(op, " Error: Integer operands expected");
        continue;
      }
      if (lhs.str || rhs.str) {
        if (u == "+") { lhs.s += rhs.s; lhs.str = true; lhs.type = nullptr; continue; }
        Error(op, " Error: Operator not allowed on strings");
        continue;
      }
      int64_t a = lhs.i, b = rhs.i;
      if ((u == "DIV" || u == "MOD") && b == 0) { Error(op, " Error: Division by zero"); b = 1; }
      if (u == "+") a += b;
      else if (u == "-") a -= b;
      else if (u == "*") a *= b;
      else if (u == "DIV") a /= b;
      else if (u == "MOD") a %= b;
      else if (u == "AND") a &= b;
      else if (u == "OR") a |= b;
      else if (u == "XOR") a ^= b;
      else if (u == "SHL") a = b >= 0 && b < 63 ? a << b : 0;
      else if (u == "SHR") a = b >= 0 && b < 63 ? a >> b : 0;
      lhs.i = a;
      // Logic on a boolean left operand stays boolean. Other integer results lose their type, so
      // 'A' + 1 is the plain number 66.
      if (!(lhs.type && lhs.type->code == TC::Boolean && (u == "AND" || u == "OR" || u == "XOR"))) lhs.type = nullptr;
    }
    return lhs;
  };
  TVal v = expr(0);
  // The outputs are optional. A plain integer yields a null type, so callers must test the pointer
  // before reading its code.
  if (typeOut) {
    if (v.str) *typeOut = m_c.Basic(TC::String);
    else if (v.real) *typeOut = m_c.Basic(TC::Float);
    else *typeOut = v.type;
  }
  if (realOut) *realOut = v.real ? v.r : static_cast<double>(v.i);
  // A character is handed out as a string of one, so a STRING constant can be given as 'A'.
  if (strOut) *strOut = v.str ? v.s : (v.type && v.type->code == TC::Char ? std::string(1, static_cast<char>(v.i)) : std::string());
  // A real result is cut towards zero for callers that want an integer: 2.9 returns 2.
  return v.real ? static_cast<int64_t>(v.r) : v.i;
}

// ---- types ----

TType* TParser::BasicType(const std::string& upper) const {
  for (int i = 0; kBasic[i].name; ++i)
    if (upper == kBasic[i].name) return m_c.Basic(kBasic[i].code);
  return nullptr;
}

TType* TParser::ParseNamedType(const TToken& t) {
  // The token t must already be consumed; just "." and a member may still follow. After an error
  // the Byte type is returned, so callers can go on without testing for null.
  if (TType* b = BasicType(t.upper)) return b;
  TSymbol* s = Lookup(t, false);
  if (s && s->kind == SK::Unit && Accept(".")) {
    TToken m = ExpectIdent();
    s = LookupIn(s->unitRef, m, true);
    if (!s) return m_c.Basic(TC::Byte);
  }
  if (!s) {
    Error(t, " Error: Unknown identifier " + t.text);
    return m_c.Basic(TC::Byte);
  }
  if (s->kind != SK::Type) {
    Error(t, " Error: Type identifier expected: " + t.text);
    return m_c.Basic(TC::Byte);
  }
  return s->type;
}

// An empty name asks for a type in place, and a plain type name then returns the existing type
// object itself. With a name, the result carries that name. A non-null routine marks a new type as
// local.
TType* TParser::ParseType(const std::string& name, TRoutine* routine) {
  TNest nest(*this);
  TToken at = Cur();
  bool iface = m_inIface;
  TType* t = nullptr;
  if (Accept("(")) {
    t = m_c.NewType(TC::Enum);
    int64_t next = 0, maxv = 0;
    for (;;) {
      TToken item = ExpectIdent();
      int64_t v = next;
      if (Accept("=")) v = ConstExpr();
      if (v < 0) Error(item, " Error: Enumeration values must not be negative");
      for (auto& [n, val] : t->items)
        if (SameName(n, item.text)) Error(item, " Error: Duplicate identifier " + item.text);
      t->items.push_back({item.text, v});
      maxv = std::max(maxv, v);
      // Numbering continues from the last value, explicit or not: (A, B = 5, C) gives 0, 5 and 6.
      next = v + 1;
      if (!Accept(",")) break;
    }
    Expect(")");
    if (t->items.size() > 255) Error(at, " Error: Too many enumeration items (255 at most)");
    t->size = EnumSize(maxv);
    t->name = name;
    t->module = m_m;
    t->local = routine != nullptr;
    // Done here with an early return, after name, module and local flag have been set, because the
    // items become symbols that refer to this type.
    DeclareEnumItems(t, at, iface, routine);
    return t;
  }
  if (Accept("ARRAY")) {
    t = m_c.NewType(TC::Array);
    Expect("[");
    for (;;) {
      // Checked before low and len are written at index dims, and fatal so that no fifth entry is
      // stored.
      if (t->dims == 4) Fail(Cur(), " Error: Too many array dimensions (4 at most)");
      int64_t lo = 0, hi = 0;
      TToken dt = Cur();
      TType* idx = nullptr;
      // A single identifier may name an enumeration as index type. If ".." follows, it is a
      // constant used as lower bound and goes to ConstExpr() instead.
      if (dt.kind == TK::Ident && !IsReservedWord(dt.upper) && !Peek().Is("..")) {
        TSymbol* s = Lookup(dt, false);
        if (s && s->kind == SK::Type) { idx = s->type; Next(); }
      }
      if (idx) {
        if (idx->code != TC::Enum) Error(dt, " Error: Ordinal type expected");
        // The index runs from 0 to the highest item value, so (A = 1, B = 5) gives six elements,
        // not two.
        for (auto& it : idx->items) hi = std::max(hi, it.second);
      } else {
        lo = ConstExpr();
        Expect("..");
        hi = ConstExpr();
      }
      if (hi < lo) Error(dt, " Error: Upper bound below lower bound");
      t->low[t->dims] = lo;
      // The bounds are inclusive: [1..10] has low 1 and length 10. Reversed bounds, already
      // reported, give length 0 rather than a negative one.
      t->len[t->dims] = std::max<int64_t>(0, hi - lo + 1);
      ++t->dims;
      if (!Accept(",")) break;
    }
    Expect("]");
    Expect("OF");
    TType* elem = ParseType("", routine);
    // An unnamed inner array is merged into the outer one: ARRAY[0..1] OF ARRAY[0..2] OF BYTE
    // becomes one array with lengths 2 and 3. A named array type stays a separate element type.
    if (elem->code == TC::Array && elem->name.empty()) {
      if (t->dims + elem->dims > 4) Fail(at, " Error: Too many array dimensions (4 at most)");
      for (int d = 0; d < elem->dims; ++d) {
        t->low[t->dims] = elem->low[d];
        t->len[t->dims] = elem->len[d];
        ++t->dims;
      }
      elem = elem->elem;
    }
    t->elem = elem;
    // Calculated in 64 bits so that a large product can be compared with the limit before it is
    // cut down to int.
    int64_t total = static_cast<int64_t>(elem->size) * t->ElemCount();
    if (total > 65535) Error(at, " Error: Array too large");
    t->size = static_cast<int>(std::min<int64_t>(total, 65535));
  } else if (Accept("RECORD")) {
    t = m_c.NewType(TC::Record);
    int size = 0;
    while (!Cur().Is("END")) {
      std::vector<TToken> names;
      for (;;) {
        names.push_back(ExpectIdent());
        if (!Accept(",")) break;
      }
      Expect(":");
      TType* ft = ParseType("", routine);
      for (auto& n : names) {
        for (auto& f : t->fields)
          if (SameName(f.name, n.text)) Error(n, " Error: Duplicate identifier " + n.text);
        if (t->fields.size() >= 128) Fail(n, " Error: Too many record fields (128 at most)");
        t->fields.push_back({n.text, ft, n.line});
        // Fields are packed without padding, so the record's size is the sum of its field sizes.
        size += ft->size;
      }
      if (!Accept(";")) break;
    }
    Expect("END");
    t->size = size;
  } else if (Accept("^")) {
    t = m_c.NewType(TC::Pointer);
    TToken tn = Cur();
    if (tn.kind != TK::Ident) Expected("type identifier");
    Next();
    // The target type must already be declared, since the name is resolved at once.
    t->target = ParseNamedType(tn);
  } else if (Accept("POINTER")) {
    t = m_c.NewType(TC::Pointer);
    t->target = m_c.Basic(TC::Byte);
  } else if (Accept("STRING")) {
    t = m_c.NewType(TC::String);
    // A STRING without a length holds 16 characters. The size is one byte larger, so 17 here.
    int n = 16;
    if (Accept("[")) {
      TToken nt = Cur();
      int64_t v = ConstExpr();
      if (v < 1 || v > 254) Error(nt, " Error: String length must be 1 to 254");
      n = static_cast<int>(std::clamp<int64_t>(v, 1, 254));
      Expect("]");
    }
    t->size = n + 1;
  } else if (Cur().Is("SET") || Cur().Is("BITSET8") || Cur().Is("BITSET16")) {
    std::string kw = Cur().upper;
    Next();
    Expect("OF");
    TToken en = Cur();
    TType* e = nullptr;
    if (Cur().Is("(")) e = ParseType("", routine);
    else { Next(); e = ParseNamedType(en); }
    if (e->code != TC::Enum) Error(en, " Error: Enumeration type expected");
    int64_t maxv = 0;
    for (auto& it : e->items) maxv = std::max(maxv, it.second);
    // A plain SET picks its width from the highest item value: up to 7 gives BitSet8, above that
    // BitSet16. With BITSET8 or BITSET16 the width is fixed, and the next check rejects items that
    // do not fit.
    TC code = kw == "BITSET16" || (kw == "SET" && maxv > 7) ? TC::BitSet16 : TC::BitSet8;
    if (maxv > (code == TC::BitSet8 ? 7 : 15)) Error(en, " Error: Too many elements for a bit set");
    t = m_c.NewType(code);
    t->enumType = e;
  } else if (Accept("PIPE")) {
    t = m_c.NewType(TC::Pipe);
    Expect("[");
    int64_t n = ConstExpr();
    Expect("]");
    Expect("OF");
    t->target = ParseType("", routine);
    // The count is brought into 1 to 255 without a message. The size adds three bytes to the
    // elements: ten elements of 2 bytes take 23.
    t->count = static_cast<int>(std::clamp<int64_t>(n, 1, 255));
    t->size = t->target->size * t->count + 3;
  } else if (Accept("FILE")) {
    t = m_c.NewType(TC::File);
    Expect("OF");
    t->target = ParseType("", routine);
    t->size = 2;
  } else if (Cur().Is("PROCEDURE") || Cur().Is("FUNCTION") || Cur().Is("PROCESS")) {
    TC target = Cur().Is("PROCEDURE") ? TC::Procedure : Cur().Is("FUNCTION") ? TC::Function : TC::Process;
    Next();
    t = m_c.NewType(TC::Pointer);
    t->target = m_c.Basic(target);
    if (Accept("(")) {
      // Starts at 1 for the parenthesis just accepted and ends past its partner. The Eof test
      // stops the loop when the partner is missing, since Next() does not leave the last token.
      int depth = 1;
      while (depth > 0 && Cur().kind != TK::Eof) {
        if (Cur().Is("(")) ++depth;
        if (Cur().Is(")")) --depth;
        Next();
      }
    }
    if (target == TC::Function) {
      Expect(":");
      TToken rt = Cur();
      Next();
      // The result type is resolved so that an unknown name is reported, but the pointer type does
      // not record it.
      ParseNamedType(rt);
    }
  } else if (Cur().kind == TK::Ident) {
    TToken tn = Cur();
    // Basic type names count as reserved words, so they must be let through here while the other
    // keywords are refused.
    if (IsReservedWord(tn.upper) && !BasicType(tn.upper)) Expected("type");
    Next();
    TType* named = ParseNamedType(tn);
    if (name.empty()) return named;
    // an alias gets a type of its own so that it carries its name
    t = m_c.NewType(named->code);
    *t = *named;
  } else {
    Expected("type");
  }
  t->name = name;
  t->module = m_m;
  t->local = routine != nullptr;
  return t;
}

void TParser::ParseTypeSection(bool iface, TRoutine* routine) {
  Next();
  while (Cur().kind == TK::Ident && !IsReservedWord(Cur().upper)) {
    TToken name = Cur();
    Next();
    Expect("=");
    // The new name is declared after its definition is complete, so a definition cannot refer to
    // the type it is creating.
    TType* t = ParseType(name.text, routine);
    TSymbol* s = MakeSymbol(name, SK::Type, t);
    Expect(";");
    Declare(s, name, iface, routine);
    if (routine) routine->locals.push_back(s);
  }
}

void TParser::ParseVarSection(bool iface, TRoutine* routine, Area area) {
  TToken kw = Cur();
  Next();
  while (Cur().kind == TK::Ident && !IsReservedWord(Cur().upper)) {
    std::vector<TToken> names;
    for (;;) {
      names.push_back(ExpectIdent());
      if (!Accept(",")) break;
    }
    Expect(":");
    TType* t = ParseType("", routine);
    if (Accept("=")) {
      TToken at = Cur();
      int64_t v = ConstExpr();
      CheckRange(at, v, t);
    }
    Expect(";");
    for (auto& n : names) {
      TSymbol* s = MakeSymbol(n, SK::Var, t);
      // Variables of a process get fixed RAM like those of a module; variables of procedures and
      // functions live in a frame.
      bool staticRam = !routine || routine->kind == SK::Process;
      if (staticRam) {
        s->area = area;
        if (area == Area::Eeprom) {
          // Addresses are handed out in declaration order from counters in the target. With a
          // 2-byte type and a counter at 100, "a, b" get 100 and 102.
          s->addr = m_target.eepromNext;
          m_target.eepromNext += t->size;
          if (m_target.haveDevice && m_target.eepromNext > m_target.device.eeprom)
            Error(n, " Error: Out of EEPROM memory");
        } else {
          s->addr = m_target.ramNext;
          m_target.ramNext += t->size;
          // ramNext is the next free address, so the last used one is ramNext - 1, compared with
          // the device's last RAM address. The EEPROM counter is compared directly with the size.
          // Neither limit applies until a device is known.
          if (m_target.haveDevice && m_target.ramNext - 1 > m_target.device.ramEnd)
            Error(n, " Error: Out of RAM memory");
        }
      } else {
        // The offset is filled in later by AllocateFrame(), which selects its variables by this
        // area.
        s->area = Area::Local;
      }
      Declare(s, n, iface, routine);
      if (routine) routine->locals.push_back(s);
    }
  }
  (void)kw;
}

// ---- routines ----

void TParser::ParseParams(TRoutine* r) {
  // A body that repeats its parameter list replaces the one from the earlier header. Without "("
  // ParseRoutine() does not call this method, and the earlier list stays valid.
  r->params.clear();
  if (!Accept("(")) return;
  if (Accept(")")) return;
  for (;;) {
    bool byRef = Accept("VAR");
    if (!byRef) Accept("CONST");
    std::vector<TToken> names;
    for (;;) {
      names.push_back(ExpectIdent());
      if (!Accept(",")) break;
    }
    Expect(":");
    TToken tn = Cur();
    TType* t = nullptr;
    if (Cur().Is("STRING")) t = ParseType("", nullptr);
    else {
      if (tn.kind != TK::Ident) Expected("type identifier");
      Next();
      t = ParseNamedType(tn);
    }
    for (auto& n : names) {
      TSymbol* p = MakeSymbol(n, SK::Param, t);
      p->area = Area::LocalRef;
      p->local = true;
      // For a parameter, value holds the passing mode: 1 for VAR, 0 otherwise. CONST is accepted
      // but treated as passing by value. AllocateFrame() reads this mode.
      p->value = byRef ? 1 : 0;
      r->params.push_back(p);
    }
    if (!Accept(";")) break;
  }
  Expect(")");
}

// Lays out parameters first, then local variables, without gaps. A VAR parameter takes 2 bytes
// whatever its type. With a VAR parameter, a 1-byte value and a 2-byte local, the offsets are 0, 2
// and 3 and the frame size is 5.
void TParser::AllocateFrame(TRoutine* r) {
  int off = 0;
  for (TSymbol* p : r->params) {
    p->addr = off;
    off += p->value ? 2 : std::max(1, p->type ? p->type->size : 1);
  }
  for (TSymbol* l : r->locals) {
    // Skips local constants and types, and the variables of a process, which already have RAM
    // addresses.
    if (l->kind != SK::Var || l->area != Area::Local) continue;
    l->addr = off;
    off += std::max(1, l->type ? l->type->size : 1);
  }
  r->frameSize = off;
}

void TParser::ParseRoutine(SK kind, bool iface, bool interrupt) {
  TToken kw = Cur();
  Next();
  TToken name = ExpectIdent();
  if (interrupt) {
    bool known = false;
    for (auto& v : m_target.device.interrupts) known = known || SameName(v, name.text);
    if (!known) Error(name, " Error: Unknown interrupt " + name.text + " for " + m_target.device.name);
    // The set belongs to the target, not to this parser, so a second handler for the same
    // interrupt is noticed across modules sharing that target.
    if (!m_target.usedVectors.insert(name.upper).second) Error(name, " Error: Duplicate interrupt " + name.text);
  }
  // the body of a routine declared in the interface or forward
  TRoutine* r = nullptr;
  TSymbol* existing = nullptr;
  if (!iface) {
    // The interface is searched before the implementation. A match needs the same kind and no body
    // yet; otherwise a new routine is made, and Declare() reports the clash of names.
    existing = m_m->isUnit ? m_m->iface.Find(name.upper) : nullptr;
    if (!existing) existing = m_m->impl.Find(name.upper);
    if (existing && existing->routine && !existing->routine->hasBody &&
        (existing->routine->forward || existing->exported) && existing->kind == kind) {
      r = existing->routine;
    } else {
      existing = nullptr;
    }
  }
  bool implementing = r != nullptr;
  if (!r) {
    r = m_c.NewRoutine();
    r->name = name.text;
    r->kind = kind;
    r->isInterrupt = interrupt;
  }
  r->file = name.file;
  r->line = name.line;
  if (Cur().Is("(")) {
    if (kind == SK::Process) {
      Next();
      int depth = 1;
      while (depth > 0 && Cur().kind != TK::Eof) {
        if (Cur().Is("(")) ++depth;
        if (Cur().Is(")")) --depth;
        Next();
      }
    } else {
      ParseParams(r);
    }
  }
  // A body may leave out the result type that its earlier header gave; if it is repeated, it
  // replaces the stored one.
  if (kind == SK::Func && (Cur().Is(":") || !implementing)) {
    Expect(":");
    TToken rt = Cur();
    if (rt.kind != TK::Ident) Expected("type identifier");
    Next();
    r->result = ParseNamedType(rt);
  }
  TToken semi = Cur();
  Expect(";");
  if (!implementing || r->decl.empty()) {
    // Converts line and column, both counted from 1, into offsets in the file's text: column 5 of
    // a line starting at offset 40 is 44. The copied header runs up to the semicolon. If that lies
    // in another file, the text is left empty.
    size_t a = kw.file->lineStarts[kw.line - 1] + kw.col - 1;
    size_t b = semi.file == kw.file ? semi.file->lineStarts[semi.line - 1] + semi.col - 1 : a;
    r->decl = CollapseBlanks(kw.file->text.substr(a, b > a ? b - a : 0));
  }
  // Declared before the body is parsed, so the routine can call itself.
  if (!implementing) {
    TSymbol* s = MakeSymbol(name, kind, r->result);
    s->routine = r;
    s->area = Area::None;
    if (iface) r->ifaceSymbol = s;
    else r->symbol = s;
    Declare(s, name, iface, nullptr);
  }
  if (iface) return;
  if (Accept("FORWARD")) {
    Expect(";");
    if (implementing) Error(name, " Error: Duplicate identifier " + name.text);
    r->forward = true;
    return;
  }
  if (implementing && !r->symbol) {
    // the implementation of an exported routine is listed in the unit's own scope
    TSymbol* s = MakeSymbol(name, kind, r->result);
    s->routine = r;
    // This symbol goes into the order list but into no scope map, so lookups by name still find
    // the interface symbol. Lookup() counts uses on both.
    r->symbol = s;
    m_m->order.push_back({s, name.file, false});
  } else if (implementing && r->forward) {
    // keep the order of the symbol file: the routine appears where its body is
    auto it = std::find_if(m_m->order.begin(), m_m->order.end(), [&](const TDeclItem& d) { return d.sym == r->symbol; });
    if (it != m_m->order.end()) m_m->order.erase(it);
    m_m->order.push_back({r->symbol, name.file, false});
    r->symbol->line = name.line;
  }
  // From here on a second body of the same name no longer matches the earlier header and is
  // treated as a duplicate.
  r->hasBody = true;
  TScope scope;
  TRoutine* savedRoutine = m_routine;
  TScope* savedScope = m_routineScope;
  m_routine = r;
  m_routineScope = &scope;
  // Parameters were stored by ParseParams() without Declare(), so they are entered now and checked
  // for duplicates. They must precede the locals, which are checked against them.
  for (TSymbol* p : r->params) {
    if (scope.Find(UpperOf(p->name))) Error(TToken{TK::Ident, p->name, UpperOf(p->name), 0, 0, p->file, p->line, p->col}, " Error: Duplicate identifier " + p->name);
    scope.map[UpperOf(p->name)] = p;
  }
  r->locals.clear();
  ParseDeclarations(false, r);
  // the environment keeps at most 128 parameters and locals of a routine
  if (r->params.size() + r->locals.size() > 128)
    Error(name, " Error: Too many parameters and locals in " + name.text + " (128 at most)");
  // Must follow the declarations, which supply the locals, and precede the body, so that
  // statements see final offsets.
  AllocateFrame(r);
  ParseBody(r);
  Expect(";");
  if (kind == SK::Func && !r->resultSet)
    Warning(name, " Warning: Function result of " + name.text + " may be undefined");
  m_m->routines.push_back(r);
  // Both pointers are put back before scope is destroyed, as m_routineScope points to it.
  m_routine = savedRoutine;
  m_routineScope = savedScope;
}

}  // namespace korvo
