// Code layout, listing and the symbol file.
#include "korvo_backend.h"

#include <algorithm>

#include "korvo_system.h"

namespace korvo {

namespace {

std::string H6(int64_t v) { return "$" + Hex(v, 6); }
std::string H4(int64_t v) { return "$" + Hex(v, 4); }

// Kinds as the symbol file's storage rules know them.
constexpr int kType = 0, kVar = 1, kConst = 2, kLocalV = 5, kLocalP = 6, kLocalT = 7, kLocalC = 8;

// A null type is not a routine. WriteTyped uses this to write a pointer to a routine with the
// routine's keyword instead of a type name.
bool IsRoutineTarget(const TType* t) {
  return t && (t->code == TC::Procedure || t->code == TC::Function || t->code == TC::Process || t->code == TC::Task);
}

}  // namespace

TBackend::TBackend(TCompilation& c, const TProjectInfo& p, const TTarget& t, const std::string& programFolder)
    : m_c(c), m_p(p), m_t(t), m_programFolder(programFolder) {
  // The main program must be the last module in the order. With no modules m_main stays null,
  // which Layout reports; SymbolFileText uses it unchecked and so needs a successful Layout first.
  m_main = c.order.empty() ? nullptr : c.order.back();
}

// ---- layout and listing ----

void TBackend::EmitCode(int64_t& pc, int bytes, const std::string& text) {
  // The line shows the address before it advances. The byte count comes from the caller and is not
  // derived from the text, so the two must be kept in step by hand.
  Emit(Hex(pc, 6) + "  " + text);
  pc += bytes;
}

void TBackend::LayoutRoutine(TModule* m, TRoutine* r, int64_t& pc, bool mainBody) {
  // Places one routine at pc and moves pc behind it. A procedure at $100 with one line that makes
  // no call has its two pushes at $100 and $102, the line at $104, the pops at $108 and $10A and
  // RET at $10C. So codeEnd is $10C, the address of the last instruction, and the next routine
  // starts at $10E.
  TRoutineOut out{r, m, {}};
  r->codeStart = pc;
  Emit("");
  if (mainBody) {
    Emit("; ---- main program " + m->name + "  (" + m->file->storedName + ")");
    Emit("_RESET:");
    // Kept for the RESET record that SymbolFileText writes ahead of the main program's lines.
    m_mainEntry = pc;
    EmitCode(pc, 2, "E5CF        LDI     R28, $5F");
    EmitCode(pc, 2, "BFCD        OUT     SPL, R28");
  } else {
    std::string what = r->isInterrupt ? "interrupt" : r->kind == SK::Func ? "function" : r->kind == SK::Process ? "process" : "procedure";
    Emit("; ---- " + what + " " + r->name + "  (" + (r->file ? r->file->storedName : std::string()) + ")");
    Emit(r->name + ":");
    EmitCode(pc, 2, "93CF        PUSH    R28");
    EmitCode(pc, 2, "93DF        PUSH    R29");
  }
  for (const TStmtLine& l : r->lines) {
    Emit("; " + std::to_string(l.line) + ": " + l.text);
    // Taken right after the source text was emitted, so the listing size is the 1-based number of
    // that very line, and pc is still the address of the first instruction made for it.
    TLineOut lo{l.file, l.line, pc, static_cast<int>(m_listing.size())};
    out.lines.push_back(lo);
    int reg = 16 + (l.line % 8);
    EmitCode(pc, 2, Hex(0xE000 | (reg - 16) << 4 | (l.line & 0x0F), 4) + "        LDI     R" + std::to_string(reg) + ", $" + Hex(l.line & 0xFF, 2));
    if (l.call) EmitCode(pc, 4, "940E " + Hex((pc / 2) & 0xFFFF, 4) + "   CALL    " + H6(pc / 2));
    else EmitCode(pc, 2, "2F80        MOV     R24, R" + std::to_string(reg));
  }
  if (mainBody) {
    r->codeEnd = pc;
    EmitCode(pc, 2, "CFFF        RJMP    PC-0");
  } else {
    EmitCode(pc, 2, "91DF        POP     R29");
    EmitCode(pc, 2, "91CF        POP     R28");
    r->codeEnd = pc;
    EmitCode(pc, 2, r->isInterrupt ? "9518        RETI" : "9508        RET");
  }
  // The main body is kept apart because the symbol file introduces it with RESET where other
  // routines get FUNC records.
  if (mainBody) m_mainBody = out;
  else m_routines.push_back(out);
}

bool TBackend::Layout(std::string& problem) {
  if (!m_main) {
    problem = "Nothing to compile";
    return false;
  }
  m_listing.clear();
  Emit("; KORVO demo compiler " + std::string("1.02") + " - assembler listing of " + m_main->file->storedName);
  Emit("; device " + m_t.device.name + ", clock " + std::to_string(m_t.clock) + " Hz");
  Emit("; this listing is made up by the demo tool chain; it is not AVR code");
  Emit("");
  Emit("        .ORG    $000000");
  // One 4-byte JMP per vector, the reset vector included; 35 vectors take 140 bytes.
  m_vectorBytes = static_cast<int64_t>(m_t.device.vectors) * 4;
  int64_t pc = 0;
  EmitCode(pc, 4, "940C 0000   JMP     _RESET");
  for (int v = 1; v < m_t.device.vectors; ++v) {
    // Vector 0 is the reset jump above, so the name of vector v is at index v - 1. A vector beyond
    // the name list, or one the program does not use, jumps to _BADINT.
    std::string name = v - 1 < static_cast<int>(m_t.device.interrupts.size()) ? m_t.device.interrupts[v - 1] : "";
    bool used = !name.empty() && m_t.usedVectors.count(UpperOf(name));
    EmitCode(pc, 4, std::string("940C 0000   JMP     ") + (used ? name : "_BADINT") + (name.empty() ? "" : "    ; " + name));
  }
  // Routines of all modules come first, then the unit bodies, then the main body. This order fixes
  // the addresses and also the sequence of UNIT and FILE records in the symbol file, since
  // m_routines is filled along the way.
  for (TModule* m : m_c.order)
    for (TRoutine* r : m->routines) LayoutRoutine(m, r, pc, false);
  for (TModule* m : m_c.order)
    if (m->body && m != m_main) LayoutRoutine(m, m->body, pc, false);
  if (m_main->body) LayoutRoutine(m_main, m_main->body, pc, true);
  // The system library's routines that the program calls are linked in
  // behind it; the others are left out.
  m_systemCalled.clear();
  for (TSymbol* s : m_c.systemOrder) {
    // Needs the use counts to be final by now; a routine with a count of 0 gets no address and no
    // record.
    if (!s->routine || s->uses == 0) continue;
    TRoutine* r = s->routine;
    Emit("");
    Emit("; ---- system routine " + r->name);
    Emit(r->name + ":");
    r->codeStart = pc;
    EmitCode(pc, 2, "0000        NOP");
    r->codeEnd = pc;
    EmitCode(pc, 2, "9508        RET");
    m_systemCalled.push_back(r);
  }
  m_codeEnd = pc;
  // constants in flash follow the code
  m_romConstStart = (pc + 1) & ~int64_t(1);
  int64_t rom = m_romConstStart;
  Emit("");
  Emit("; ---- constants in flash");
  // Gives a flash constant its address and remembers it for the SYM records; other symbols pass
  // through untouched. A string takes the length of its value plus one byte, not the declared size
  // of its type. The listing shows the true size, but the address moves on by an even amount: a
  // 4-character string is 5 bytes and occupies 6.
  auto place = [&](TSymbol* s) {
    if (s->kind != SK::Const || s->area != Area::Rom) return;
    int64_t size = s->type && s->type->code == TC::String ? static_cast<int64_t>(s->strValue.size()) + 1
                 : s->type ? s->type->size : 1;
    if (size < 1) size = 1;
    s->addr = rom;
    Emit(Hex(rom, 6) + "  " + s->name + ":  .DB " + std::to_string(size) + " bytes");
    rom += (size + 1) & ~int64_t(1);
    m_romConsts.push_back(s);
  };
  for (TSymbol* s : m_c.systemOrder) place(s);
  // Constants local to a routine live in flash too, so the locals are searched as well as the
  // module's own declarations.
  for (TModule* m : m_c.order) {
    for (const TDeclItem& d : m->order) place(d.sym);
    for (TRoutine* r : m->routines)
      for (TSymbol* l : r->locals) place(l);
  }
  m_romConstEnd = rom;
  m_initStart = rom;
  // The size is repeated in the text of the listing line below; change both together.
  m_initSize = 16;
  Emit(Hex(m_initStart, 6) + "  _INITDATA:  .DB 16 bytes");
  int64_t total = m_initStart + m_initSize;
  // A total equal to the flash size still fits. By the time this refuses, addresses and listing
  // have already been filled in.
  if (total > m_t.device.flash) {
    problem = "Program too large for " + m_t.device.name + ": " + std::to_string(total) + " bytes";
    return false;
  }
  return true;
}

// ---- symbol file: definitions ----

std::string TBackend::Storage(TSymbol* s, int kind) const {
  // The result is appended directly behind a type, hence the leading comma; type definitions have
  // no storage and get an empty string. Globals name their memory and a hex address, while locals
  // and parameters give only a decimal number.
  switch (kind) {
    case kVar:
      if (s->area == Area::Eeprom) return ", EEPROM, " + H4(s->addr);
      return ", RAM, " + H4(s->addr);
    case kLocalV: case kLocalP:
      return ", " + std::to_string(s->addr);
    case kConst: case kLocalC:
      // No address is given here; the SYM records at the end of the symbol file supply it.
      if (s->area == Area::Rom) return ", ROM, $";
      // A constant that refers to another name is written by that name, so this test has to come
      // before the ones that print a value.
      if (!s->refName.empty()) return ", imm, " + s->refName;
      if (s->type && (s->type->code == TC::Float || s->type->code == TC::Double))
        return ", imm, $" + Hex(s->value, 8);
      return ", imm, " + std::to_string(s->value);
    default:
      return "";
  }
}

std::string TBackend::ElemSpec(TType* e, bool forArray) const {
  // A type local to a routine counts as unnamed here; where a type must be named and is not, BYTE
  // stands in. The element itself must not be null, which the callers check.
  auto named = [](TType* t) { return !t->name.empty() && !t->local; };
  switch (e->code) {
    case TC::String: return "STRING, " + std::to_string(e->size);
    case TC::Enum: return std::string("ENUM, ") + (named(e) ? e->name : "BYTE");
    case TC::BitSet8: case TC::BitSet16:
      return std::string(TypeKeyword(e->code)) + ", " + (e->enumType && named(e->enumType) ? e->enumType->name : "BYTE");
    case TC::Record: return "RECORD, " + e->name;
    case TC::Array: return "ARRAY, " + e->name;
    case TC::Pointer: {
      // Only array elements spell out what a pointer points to; pipes and files write the bare
      // word.
      if (!forArray) return "POINTER";
      TType* t = e->target;
      if (!t) return "POINTER, BYTE";
      if (t->code == TC::Enum) return "POINTER, ENUM, " + t->name;
      if (t->code == TC::String) return "POINTER, STRING, " + std::to_string(t->size);
      if (named(t) && (t->code == TC::Record || t->code == TC::Array || t->code == TC::Pointer)) return "POINTER, " + t->name;
      return std::string("POINTER, ") + (*TypeKeyword(t->code) ? TypeKeyword(t->code) : "BYTE");
    }
    default:
      return *TypeKeyword(e->code) ? TypeKeyword(e->code) : "BYTE";
  }
}

void TBackend::WriteTyped(std::vector<std::string>& out, const std::string& head, TType* t, int kind,
                          const std::string& storage, int line, bool byName, int64_t baseAddr) const {
  std::string tail = ";" + std::to_string(line);
  if (!t) {
    out.push_back(head + ", BYTE" + storage + tail);
    return;
  }
  // A reference to a named type takes one line. With byName off, or for a local or unnamed type,
  // the structure is written out below.
  if (byName && !t->name.empty() && !t->local) {
    out.push_back(head + ", " + t->name + storage + tail);
    return;
  }
  bool definition = kind == kType || kind == kLocalT;
  switch (t->code) {
    case TC::String:
      out.push_back(head + ", STRING, " + std::to_string(t->size) + storage + tail);
      return;
    case TC::Enum:
      if (!definition) {
        out.push_back(head + ", ENUM, " + (t->name.empty() ? std::string("BYTE") : t->name) + storage + tail);
        return;
      } else {
        out.push_back(head + ", ENUM" + storage + tail);
        // Count first, then the names; a value is added only where it differs from the position.
        // Red, Green=5, Blue becomes "3, Red, Green=5, Blue=6", as Blue has position 2 but value
        // 6. Count and loop share the limit of 255 so that they agree.
        std::string items = std::to_string(std::min<size_t>(t->items.size(), 255));
        for (size_t i = 0; i < t->items.size() && i < 255; ++i) {
          items += ", " + t->items[i].first;
          if (t->items[i].second != static_cast<int64_t>(i)) items += "=" + std::to_string(t->items[i].second);
        }
        out.push_back("   " + items + tail);
      }
      return;
    case TC::BitSet8: case TC::BitSet16:
      out.push_back(head + ", " + TypeKeyword(t->code) + ", " +
                    (t->enumType && !t->enumType->name.empty() ? t->enumType->name : std::string("BYTE")) + storage + tail);
      return;
    case TC::Pointer: {
      TType* g = t->target;
      std::string target;
      if (!g) target = "BYTE";
      else if (IsRoutineTarget(g)) target = TypeKeyword(g->code);
      else if (g->code == TC::Enum || g->code == TC::BitSet8 || g->code == TC::BitSet16) target = ElemSpec(g, false);
      else if (g->code == TC::String) target = "STRING, " + std::to_string(g->size);
      else if (!g->name.empty() && !g->local) target = g->name;
      else target = *TypeKeyword(g->code) ? TypeKeyword(g->code) : "BYTE";
      out.push_back(head + ", POINTER, " + target + storage + tail);
      return;
    }
    case TC::Array: {
      // nested arrays are written as one array of up to four dimensions
      std::vector<std::pair<int64_t, int64_t>> dims;
      TType* e = t;
      // Collects the dimensions of nested arrays while they fit into four. An inner array that
      // would exceed that stays the element type and is written by name.
      while (e->code == TC::Array && dims.size() + e->dims <= 4 && (e == t || e->name.empty() || true)) {
        for (int d = 0; d < e->dims; ++d) dims.push_back({e->low[d], e->len[d]});
        e = e->elem;
        if (!e) break;
        if (e->code == TC::Array && dims.size() + e->dims > 4) break;
      }
      out.push_back(head + ", ARRAY" + storage + tail);
      std::string spec = e ? ElemSpec(e, true) : "BYTE";
      // Always writes four pairs of lower bound and length, filling up with zeros. Dimensions (0,
      // 3) and (1, 4) give "0, 3, 1, 4, 0, 0, 0, 0" behind the element type.
      for (size_t d = 0; d < 4; ++d) {
        int64_t lo = d < dims.size() ? dims[d].first : 0;
        int64_t ln = d < dims.size() ? dims[d].second : 0;
        spec += ", " + std::to_string(lo) + ", " + std::to_string(ln);
      }
      out.push_back("   " + spec + tail);
      return;
    }
    case TC::Record: {
      out.push_back(head + ", RECORD" + storage + tail);
      // Fields follow each other without padding. At base $0100 a 2-byte field followed by a
      // 1-byte one get $0100 and $0102; a field without a type counts as 1 byte.
      int64_t off = 0;
      for (const TField& f : t->fields) {
        std::string fs;
        if (kind == kVar) fs = ", RAM, " + H4(baseAddr + off);
        else if (kind == kLocalV || kind == kLocalP) fs = ", " + std::to_string(baseAddr + off);
        else if (kind == kConst) fs = ", imm, 0";
        // Passing byName keeps a field of a named record type on one line; an unnamed record is
        // expanded in place with its own END, and the sum passed as its base keeps the inner
        // addresses absolute.
        WriteTyped(out, "FIELD " + f.name, f.type, kind, fs, f.line, true, baseAddr + off);
        off += f.type ? f.type->size : 1;
      }
      out.push_back("END");
      return;
    }
    case TC::Pipe: {
      out.push_back(head + ", PIPE" + storage + tail);
      out.push_back("   " + (t->target ? ElemSpec(t->target, false) : std::string("BYTE")) + ", " +
                    std::to_string(t->count) + tail);
      return;
    }
    case TC::File:
      out.push_back(head + ", FILE, " + (t->target ? ElemSpec(t->target, false) : std::string("BYTE")) + storage + tail);
      return;
    default:
      out.push_back(head + ", " + (*TypeKeyword(t->code) ? TypeKeyword(t->code) : "BYTE") + storage + tail);
      return;
  }
}

void TBackend::WriteDecl(std::vector<std::string>& out, TSymbol* s, const std::string& prefix, int kind,
                         const std::string& storage) const {
  // Variables and parameters may refer to their type by name, but a type or constant is written
  // out in full.
  bool byName = kind != kType && kind != kLocalT && kind != kConst && kind != kLocalC;
  // The type carries another name than the symbol, so this is an alias; it refers to the original
  // instead of repeating its definition.
  if ((kind == kType || kind == kLocalT) && s->type && s->type->name != s->name) byName = true;
  int line = s->system ? 0 : s->line;
  std::string head = prefix + " " + s->name;
  if (line == 0) {
    std::vector<std::string> tmp;
    WriteTyped(tmp, head, s->type, kind, storage, 1, byName, s->addr);
    for (auto& l : tmp) {
      size_t semi = l.rfind(";1");
      if (semi != std::string::npos && semi + 2 == l.size()) l.erase(semi);
      out.push_back(l);
    }
    return;
  }
  WriteTyped(out, head, s->type, kind, storage, line, byName, s->addr);
}

void TBackend::WriteRoutine(std::vector<std::string>& out, TSymbol* s, bool iface) const {
  TRoutine* r = s->routine;
  // A result type without a keyword, such as a record, is given by its name.
  std::string result = r && r->result ? ", " + std::string(*TypeKeyword(r->result->code) ? TypeKeyword(r->result->code) : r->result->name.c_str()) : "";
  std::string line = s->system ? "" : ";" + std::to_string(s->line);
  // Unlike the heading, the comment line carries a number even for system routines, namely 0.
  std::string comment = "COMMENT   " + (r ? r->decl : s->name) + ";" + std::to_string(s->system ? 0 : s->line);
  // An interface entry is only a heading with its comment. Parameters, locals and ENDLOCAL belong
  // to the entry from the implementation part.
  if (iface) {
    out.push_back((s->kind == SK::Func ? "X_FUNC " : "X_PROC ") + s->name + result + line);
    out.push_back(comment);
    return;
  }
  bool process = s->kind == SK::Process;
  out.push_back((process ? "PROCESS " : s->kind == SK::Func ? "FUNC " : "PROC ") + s->name + result + line);
  out.push_back(comment);
  if (r && !s->system) {
    std::string pre = process ? "PLOCAL" : "LOCAL";
    for (TSymbol* p : r->params) WriteDecl(out, p, "LOCALP", kLocalP, Storage(p, kLocalP));
    // The locals of a process are written with the kinds used for globals, so its variables show a
    // memory and an address where those of a procedure show just a number.
    for (TSymbol* l : r->locals) {
      if (l->kind == SK::Const) WriteDecl(out, l, pre + "C", process ? kConst : kLocalC, Storage(l, process ? kConst : kLocalC));
      else if (l->kind == SK::Type) WriteDecl(out, l, pre + "T", process ? kType : kLocalT, "");
      else if (l->kind == SK::Var) WriteDecl(out, l, pre + "V", process ? kVar : kLocalV, Storage(l, process ? kVar : kLocalV));
    }
  }
  // the line after a routine's comment (or after its locals) ends the block
  out.push_back("ENDLOCAL");
}

void TBackend::WriteModuleDecls(std::vector<std::string>& out, TModule* m, const std::vector<TDeclItem>& order) const {
  // Assumes the caller has already written the FILE line of the module, so nothing is written
  // until a declaration from another file turns up.
  TSourceFile* current = m->file;
  bool isMain = m == m_main;
  for (const TDeclItem& d : order) {
    if (d.file && d.file != current) {
      // An include is closed before any other file starts, even if that is another include, so
      // include blocks never nest in the output.
      if (current && current->include) out.push_back("END_INCLUDE");
      if (d.file->include) {
        out.push_back("INCLUDE");
        out.push_back("FILE " + d.file->storedName);
      } else {
        out.push_back("FILE " + d.file->storedName);
        if (isMain) out.push_back("MAIN");
      }
      current = d.file;
    }
    TSymbol* s = d.sym;
    switch (s->kind) {
      case SK::Type: WriteDecl(out, s, "TYPE", kType, ""); break;
      case SK::Var: WriteDecl(out, s, "VAR", kVar, Storage(s, kVar)); break;
      case SK::Const: WriteDecl(out, s, "CONST", kConst, Storage(s, kConst)); break;
      case SK::Proc: case SK::Func: case SK::Process:
        // A forward heading that never received a body has no code, so it is left out.
        if (s->routine && s->routine->forward && !s->routine->hasBody) break;
        WriteRoutine(out, s, d.iface);
        break;
      default: break;
    }
  }
  // Returns to the module's own file, which the next call for the same module again takes as its
  // starting point.
  if (current && current->include) {
    out.push_back("END_INCLUDE");
    out.push_back("FILE " + m->file->storedName);
    if (isMain) out.push_back("MAIN");
  }
}

std::string TBackend::SymbolFileText() const {
  // Call only after Layout has succeeded: the addresses, line records and sections all come from
  // there. The definitions run from the system library through the units to the main program, and
  // the code records follow in address order.
  std::vector<std::string> out;
  out.push_back(".DEFINITIONS");
  out.push_back("FILE " + m_main->file->storedName);
  out.push_back("PROGRAM " + m_main->name);
  for (TSymbol* s : m_c.systemOrder) {
    switch (s->kind) {
      case SK::Type: WriteDecl(out, s, "TYPE", kType, ""); break;
      case SK::Var: WriteDecl(out, s, "VAR", kVar, Storage(s, kVar)); break;
      case SK::Const: WriteDecl(out, s, "CONST", kConst, Storage(s, kConst)); break;
      case SK::Proc: case SK::Func: WriteRoutine(out, s, false); break;
      default: break;
    }
  }
  for (TModule* m : m_c.order) {
    if (m == m_main) continue;
    out.push_back("FILE " + m->file->storedName + " UNIT");
    out.push_back("UNIT " + m->name + ";IF");
    // Splits the declarations into the two parts of the unit while keeping their order within each
    // part.
    std::vector<TDeclItem> iface, impl;
    for (const TDeclItem& d : m->order) (d.iface ? iface : impl).push_back(d);
    WriteModuleDecls(out, m, iface);
    out.push_back("IMPLEMENT " + m->name);
    WriteModuleDecls(out, m, impl);
    out.push_back("END_UNIT");
  }
  out.push_back("FILE " + m_main->file->storedName);
  out.push_back("IMPLEMENT " + m_main->name);
  out.push_back("MAIN");
  WriteModuleDecls(out, m_main, m_main->order);
  out.push_back("END_PROG");
  // code part
  out.push_back(".CODESTART");
  out.push_back("RESET " + H6(0));
  // The file is passed by reference, so a FILE record appears only on a change, even from one
  // routine to the next. Lines from an include file are marked XLINE.
  auto lines = [&](const TRoutineOut& ro, TSourceFile*& file) {
    for (const TLineOut& l : ro.lines) {
      if (l.file != file) {
        out.push_back("FILE " + l.file->storedName);
        file = l.file;
      }
      out.push_back(std::string(l.file->include ? "XLINE " : "LINE ") + std::to_string(l.srcLine) + " " +
                    H6(l.addr) + " " + std::to_string(l.listLine));
    }
  };
  TModule* unit = nullptr;
  TSourceFile* file = nullptr;
  // Writes UNIT only when the module changes. As unit bodies are laid out after the routines of
  // all modules, a unit can come up a second time.
  auto enter = [&](TModule* m) {
    if (m != unit) {
      out.push_back("UNIT " + m->name);
      unit = m;
    }
  };
  for (const TRoutineOut& ro : m_routines) {
    enter(ro.module);
    TRoutine* r = ro.routine;
    if (r->file != file) {
      out.push_back("FILE " + r->file->storedName);
      file = r->file;
    }
    // The body of a unit has no FUNC, FRAME, ENTRY or ENDFUNC records; its lines stand directly
    // under the UNIT.
    bool isBody = ro.module->body == r;
    if (!isBody) {
      out.push_back("FUNC " + r->name + ", " + std::to_string(r->line) + ", " + H6(r->codeStart));
      out.push_back("FRAME " + std::to_string(r->frameSize));
      out.push_back("ENTRY " + H6(r->codeStart));
    }
    lines(ro, file);
    if (!isBody) out.push_back("ENDFUNC " + r->name + ", " + H6(r->codeEnd));
  }
  if (m_main->body) {
    enter(m_main);
    if (file != m_main->file) {
      out.push_back("FILE " + m_main->file->storedName);
      file = m_main->file;
    }
    out.push_back("RESET " + H6(m_mainEntry));
    lines(m_mainBody, file);
  }
  if (!m_systemCalled.empty()) out.push_back("UNIT SYSTEM");
  for (TRoutine* r : m_systemCalled) {
    out.push_back("FUNC " + r->name + ", 0, " + H6(r->codeStart));
    out.push_back("FRAME 0");
    out.push_back("ENTRY " + H6(r->codeStart));
    out.push_back("ENDFUNC " + r->name + ", " + H6(r->codeEnd));
  }
  for (TSymbol* s : m_romConsts) {
    // A constant local to a routine is listed under its module, so the routine's name does not
    // appear.
    std::string unitName = s->system ? "SYSTEM" : s->module ? s->module->name : "SYSTEM";
    out.push_back("SYM " + unitName + ", " + UpperOf(s->name) + ", " + H6(s->addr));
  }
  out.push_back(".ROMSTART " + H6(0));
  // The last valid address, not the size: 32768 bytes of flash end at $7FFF.
  out.push_back(".ROMEND " + H6(m_t.device.flash - 1));
  out.push_back(".ROMCONST " + H6(m_romConstStart));
  // Sections give start and length. CODE starts at 0, so its end address is also its length, and
  // it covers the vector table that is listed again on its own.
  out.push_back(".SECTION CODE " + H6(0) + " " + H6(m_codeEnd));
  out.push_back(".SECTION VECTTAB " + H6(0) + " " + H6(m_vectorBytes));
  if (m_romConstEnd > m_romConstStart)
    out.push_back(".SECTION ROMCONST " + H6(m_romConstStart) + " " + H6(m_romConstEnd - m_romConstStart));
  out.push_back(".SECTION INITDATA " + H6(m_initStart) + " " + H6(m_initSize));
  std::string text;
  for (const auto& l : out) text += l + "\r\n";
  return text;
}

std::string TBackend::ListingText() const {
  std::string text;
  // One entry is one output line, which is what the listing line numbers in the symbol file rely
  // on; text passed to Emit must therefore hold no line break.
  for (const auto& l : m_listing) text += l + "\r\n";
  return text;
}

}  // namespace korvo
