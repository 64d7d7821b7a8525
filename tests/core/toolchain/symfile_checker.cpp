/*
 * Reads a symbol file the way the environment's reader would and collects each breach of its rules
 * as text instead of stopping at the first. CheckSymbolFile splits the text and runs TChecker,
 * whose Run first copies SYM addresses into the ROM constants, then walks the definitions, then
 * the memory map and the code part. The order matters: constants need their addresses filled in,
 * and the code pass looks up names and files the definitions pass gathered. A TCursor takes single
 * lines apart, and results go into the shared TSymFileReport.
 */
#include "core/toolchain/symfile_checker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <map>

namespace vesk::test {

namespace {

std::string Up(std::string s) {
  // The cast matters: toupper is undefined for negative char values, which bytes from 0x80 up may
  // be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Tests a prefix, not a whole word, so "PROCESS" also begins with "PROC"; callers must order or
// delimit their keywords accordingly.
bool Begins(const std::string& s, const char* kw) { return s.rfind(kw, 0) == 0; }

const char* const kKeywords[] = {"BYTE", "CHAR", "BOOLEAN", "INTEGER", "WORD", "POINTER", "LONGINT", "LONGWORD",
                                 "FLOAT", "WORD64", "INT64", "FIX64", "DOUBLE", "ARRAY", "STRING", "BITSET8",
                                 "BITSET16", "ENUM", "RECORD", "DEVICELOCK", "SEMAPHORE", "PIPE", "FILE", "BIT8",
                                 "BIT16", "PROCEDURE", "FUNCTION", "PROCESS", "TASK", "SYSTIMER8", "SYSTIMER",
                                 "SYSTIMER32", "INT8", nullptr};

// The comparison is exact, so a lower-case type word is not a keyword and gets looked up as a type
// name instead.
bool IsKeyword(const std::string& w) {
  for (int i = 0; kKeywords[i]; ++i)
    if (w == kKeywords[i]) return true;
  return false;
}

// A line and the reader's position in it (0-based).
struct TCursor {
  // Held by reference: the line must outlive the cursor.
  const std::string& s;
  size_t pos = 0;
  explicit TCursor(const std::string& line) : s(line) {}
  bool At(char c) const { return pos < s.size() && s[pos] == c; }
  // Stops on the separator without consuming it, so At can afterwards tell which one ended the
  // token.
  std::string Take(const char* stops) {
    size_t a = pos;
    while (pos < s.size() && !std::strchr(stops, s[pos])) ++pos;
    return s.substr(a, pos - a);
  }
  void Skip(const char* chars) {
    while (pos < s.size() && std::strchr(chars, s[pos])) ++pos;
  }
  // Starts again at the line's beginning, passes over the record keyword and returns the word
  // behind it.
  std::string Name() {
    pos = 0;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    Skip(" ");
    return Take(" ,;=");
  }
  // With dot set, a period also separates, which splits "unit.name" into two calls.
  std::string Word(bool dot = false) {
    Skip(" ,;=");
    return Take(dot ? " ,;=." : " ,;=");
  }
  std::string TypeTok() {
    // Unlike Word, this does not step over ";" or "=", so a missing type gives an empty token
    // rather than part of the line tail.
    Skip(" ,");
    return Take(" ,;=");
  }
  // false when the token does not convert
  bool Number(long long& v) {
    Skip(" ,=|");
    std::string t = Take(" ,;|");
    // A bare "$" is an address not filled in yet. It converts, but to -1, so callers that need a
    // real address also test for a negative value.
    if (t == "$") { v = -1; return true; }
    // A type word in front of the value is stepped over: "WORD 5" gives 5. The position has moved
    // on, so the recursion ends with the line.
    if (IsKeyword(t)) return Number(v);
    if (t.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '-') { neg = true; i = 1; }
    int base = 10;
    // The sign comes before the "$": "-$1F" sets base 16, then 1 * 16 + 15 = 31, and returns -31.
    // Without the "$", a letter makes the conversion fail, and v keeps its old value.
    if (i < t.size() && t[i] == '$') { base = 16; ++i; }
    if (i >= t.size()) return false;
    long long r = 0;
    for (; i < t.size(); ++i) {
      int d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
              : base == 16 && std::isxdigit(static_cast<unsigned char>(t[i])) ? std::toupper(t[i]) - 'A' + 10 : -1;
      if (d < 0) return false;
      r = r * base + d;
    }
    v = neg ? -r : r;
    return true;
  }
  // line tail: the declaration line, or 1
  long long Tail() {
    while (At(',')) {
      ++pos;
      while (pos < s.size() && !std::strchr(",;\r\n", s[pos])) ++pos;
    }
    if (At(';') && pos + 1 < s.size()) {
      ++pos;
      long long v = 0;
      if (Number(v)) return v;
      return 0;
    }
    return 1;
  }
};

class TChecker {
 public:
  TChecker(const std::vector<std::string>& lines, const std::vector<std::string>& asmLines, TSymFileReport& r)
      : m_lines(lines), m_asm(asmLines), m_r(r) {}
  void Run();

 private:
  void Problem(size_t i, const std::string& what) {
    // Line numbers in messages count from 1. An index past the end is allowed and quotes an empty
    // line.
    m_r.problems.push_back("line " + std::to_string(i + 1) + " \"" + (i < m_lines.size() ? m_lines[i] : "") + "\": " + what);
  }
  bool KnownType(const std::string& name) const {
    std::string u = Up(name);
    // A type local to another unit is not found here; the lookup covers the global types and those
    // of the current scope.
    return m_globalTypes.count(u) || m_localTypes[m_scope].count(u);
  }
  bool KnownEnum(const std::string& name) const {
    std::string u = Up(name);
    auto it = m_enumNames.find(u);
    return it != m_enumNames.end();
  }
  void Storage(size_t i, TCursor& c, int kind, const std::string& typeWord, const std::string& target);
  // Reads one definition line at m_lines[i]; advances i past consumed lines.
  std::string Definition(size_t& i, int kind, bool requireTail);
  void Routine(size_t& i, const std::string& kw);
  void AddName(size_t i, const std::string& name, bool global);
  void AddressPass();
  void CodePass();
  void MemoryPass();

  // A copy, because AddressPass writes addresses into the lines. The listing and the report are
  // references and must outlive the checker.
  std::vector<std::string> m_lines;
  const std::vector<std::string>& m_asm;
  TSymFileReport& m_r;
  // Index of the .CODESTART line, the border between definitions and code; follow-up lines are
  // never read across it.
  size_t m_codeStart = 0;
  // While either of the first two is true, new names go into the global map, otherwise into the
  // map of m_scope.
  bool m_system = true, m_global = true, m_interface = false;
  // Index into m_unitNames and key of the two local maps; 0 is the main program.
  int m_scope = 0;  // TDict entry
  // Entry 0 is reserved for the program and stays empty until the PROGRAM line is read.
  std::vector<std::string> m_unitNames{""};  // entry -> UnitName
  std::map<int, std::set<std::string>> m_localNames;
  // Mutable because KnownType is const, yet looking up a scope with operator[] creates an empty
  // set for it.
  mutable std::map<int, std::set<std::string>> m_localTypes;
  std::set<std::string> m_globalNames, m_globalTypes;
  // One set for all units, so an enumeration is found whatever the scope.
  std::set<std::string> m_enumNames;
  std::set<std::string> m_files;
  // Set by the first UNIT or IMPLEMENT line and never cleared. From then on definitions must carry
  // a declaration line; the system part before it may omit them.
  bool m_afterSystem = false;
};

void TChecker::AddName(size_t i, const std::string& name, bool global) {
  // Names are folded to capitals, so two spellings of one name collide. A local name may repeat a
  // global one, or one from another unit.
  std::string u = Up(name);
  if (global) {
    if (!m_globalNames.insert(u).second) Problem(i, "duplicate in the global map: " + name);
  } else {
    if (!m_localNames[m_scope].insert(u).second) Problem(i, "duplicate in the unit's local map: " + name);
  }
}

// Checks where a value lives. The kinds are 0 type, 1 variable, 2 constant, 5 local variable, 6
// parameter, 7 local type and 8 local constant; 0, 7 and 8 have no storage part checked here. The
// cursor must stand directly behind the type words.
void TChecker::Storage(size_t i, TCursor& c, int kind, const std::string& typeWord, const std::string& target) {
  long long v = 0;
  switch (kind) {
    case 1:
      // A variable without a storage part is accepted, which lets record fields pass, as they are
      // read with the kind of their record.
      if (!c.At(',')) return;
      {
        std::string w = c.Word();
        if (w != "RAM" && w != "EEPROM" && !Begins(w, "BANK") && w != "USER") Problem(i, "storage word " + w);
        if (!c.Number(v) || v < 0) Problem(i, "address does not convert");
      }
      return;
    case 5: case 6:
      // The frame offset is optional, but once there is a comma it must be a number from 0 up.
      if (c.At(',') && (!c.Number(v) || v < 0)) Problem(i, "frame offset does not convert");
      return;
    case 2: {
      std::string w = c.Word();
      if (w == "ROM") {
        if (!c.Number(v)) Problem(i, "ROM address does not convert");
        else if (v < 0) Problem(i, "ROM constant without address (no SYM line filled it)");
        else ++m_r.romConsts;
      } else {
        if (w != "imm") Problem(i, "constant storage word " + w);
        // An immediate pointer to a routine carries the routine's name where other constants carry
        // a number.
        bool routineTarget = typeWord == "POINTER" &&
                             (target == "PROCEDURE" || target == "FUNCTION" || target == "PROCESS" || target == "TASK");
        if (routineTarget) {
          if (c.Word().empty()) Problem(i, "routine constant without the routine's name");
        } else if (!c.Number(v)) {
          Problem(i, "constant value does not convert");
        }
      }
      return;
    }
    default:
      return;
  }
}

// Reads name and type, then what that type demands, then storage and tail. On return i stands on
// the last line consumed, not behind it, so callers still step on by one. For types with follow-up
// lines the tail is checked before moving on, so that a message quotes the right line.
std::string TChecker::Definition(size_t& i, int kind, bool requireTail) {
  const std::string& line = m_lines[i];
  TCursor c(line);
  std::string name = c.Name();
  if (name.empty()) Problem(i, "empty name");
  std::string type = c.TypeTok();
  if (IsKeyword(type)) m_r.typeCodes.insert(type);
  else if (!KnownType(type)) Problem(i, "unknown type " + type);
  // The caller owns the returned cursor and wraps it in a unique_ptr. Null means the definitions
  // ended too early, which has already been reported.
  auto nextLine = [&]() -> TCursor* {
    if (i + 1 >= m_codeStart) {
      Problem(i, "follow-up line missing");
      return nullptr;
    }
    ++i;
    return new TCursor(m_lines[i]);
  };
  long long v = 0;
  std::string target;
  if (type == "BITSET8" || type == "BITSET16") {
    std::string e = c.Word();
    if (!KnownEnum(e)) Problem(i, "bit set of unknown enumeration " + e);
    Storage(i, c, kind, type, "");
  } else if (type == "FILE") {
    std::string e = c.TypeTok();
    if (e == "BITSET8" || e == "BITSET16" || e == "ENUM" || e == "RECORD" || e == "ARRAY") {
      if (!KnownType(c.Word())) Problem(i, "file element type unknown");
    }
    Storage(i, c, kind, type, "");
  } else if (type == "PIPE") {
    Storage(i, c, kind, type, "");
    if (requireTail && c.Tail() <= 1) Problem(i, "no declaration line");
    // The follow-up line holds the element type and then the count; a string element has its size
    // in between.
    std::unique_ptr<TCursor> n(nextLine());
    if (!n) return name;
    std::string e = n->TypeTok();
    if (e == "BITSET8" || e == "BITSET16" || e == "ENUM" || e == "RECORD" || e == "ARRAY") {
      if (!KnownType(n->Word())) Problem(i, "pipe element type unknown");
    } else if (e == "STRING") {
      if (!n->Number(v)) Problem(i, "string size does not convert");
    } else if (!IsKeyword(e)) Problem(i, "pipe element " + e);
    if (!n->Number(v) || v < 1) Problem(i, "pipe count does not convert");
    return name;
  } else if (type == "ENUM") {
    // Variables, constants and local variables name an existing enumeration on the same line. The
    // other kinds bring their item list on the next line.
    if (kind == 1 || kind == 2 || kind == 5) {
      std::string e = c.Word();
      if (!KnownEnum(e)) Problem(i, "unknown enumeration " + e);
      Storage(i, c, kind, type, "");
    } else {
      Storage(i, c, kind, type, "");
      if (requireTail && c.Tail() <= 1) Problem(i, "no declaration line");
      std::unique_ptr<TCursor> n(nextLine());
      if (!n) return name;
      long long count = 0;
      if (!n->Number(count) || count < 1) Problem(i, "item count does not convert");
      // For "3, Off, On=5, Auto" the count is 3; "On" ends at "=", so its value 5 is read before
      // the next item. If the count exceeds the items, the missing ones come back empty and are
      // reported. At most 255 items are read.
      for (long long k = 0; k < count && k < 255; ++k) {
        std::string item = n->Word();
        if (item.empty() || !(std::isalpha(static_cast<unsigned char>(item[0])) || item[0] == '_'))
          Problem(i, "enumeration item missing");
        if (n->At('=') && !n->Number(v)) Problem(i, "item value does not convert");
      }
      return name;
    }
  } else if (type == "ARRAY") {
    Storage(i, c, kind, type, "");
    if (requireTail && c.Tail() <= 1) Problem(i, "no declaration line");
    std::unique_ptr<TCursor> n(nextLine());
    if (!n) return name;
    std::string e = n->TypeTok();
    if (e == "BITSET8" || e == "BITSET16" || e == "ENUM") {
      if (!KnownEnum(n->Word())) Problem(i, "array of unknown enumeration");
    } else if (e == "STRING") {
      if (!n->Number(v) || v < 1) Problem(i, "string element size");
    } else if (e == "POINTER") {
      std::string t = n->TypeTok();
      // The enumeration's name is read to get past it; otherwise the bounds would start at the
      // wrong word.
      if (t == "ENUM" || t == "BITSET8" || t == "BITSET16") n->Word();
      else if (!IsKeyword(t) && !KnownType(t)) Problem(i, "pointer element target unknown");
    } else if (e == "RECORD") {
      if (!KnownType(n->Word())) Problem(i, "array of unknown record");
    } else if (!IsKeyword(e)) {
      Problem(i, "array element " + e);
    }
    // Eight numbers must follow the element type, and the second must be at least 1.
    long long dims[8];
    for (int k = 0; k < 8; ++k)
      if (!n->Number(dims[k])) Problem(i, "array bound does not convert");
    if (dims[1] < 1) Problem(i, "first dimension empty");
    return name;
  } else if (type == "RECORD") {
    Storage(i, c, kind, type, "");
    long long ln = c.Tail();
    if (requireTail && ln <= 1) Problem(i, "no declaration line");
    for (;;) {
      if (i + 1 >= m_codeStart) { Problem(i, "record without END"); return name; }
      ++i;
      if (Begins(m_lines[i], "END")) break;
      // Each field is a definition of its own with the record's kind. A nested record consumes its
      // own END, so the END seen by this loop belongs to this record.
      Definition(i, kind, requireTail);
    }
    return name;
  } else if (type == "POINTER") {
    // The target is kept for Storage, which treats pointers to routines differently.
    target = c.TypeTok();
    if (target == "ENUM" || target == "BITSET8" || target == "BITSET16") {
      if (!KnownEnum(c.Word())) Problem(i, "pointer to unknown enumeration");
    } else if (target == "STRING") {
      if (!c.Number(v)) Problem(i, "string size does not convert");
    } else if (!IsKeyword(target) && !KnownType(target)) {
      Problem(i, "pointer to unknown type " + target);
    }
    Storage(i, c, kind, type, target);
  } else if (type == "STRING") {
    if (!c.Number(v) || v < 2) Problem(i, "string size does not convert");
    Storage(i, c, kind, type, "");
  } else {
    Storage(i, c, kind, type, "");
  }
  long long ln = c.Tail();
  if (requireTail && ln <= 1) Problem(i, "no declaration line");
  return name;
}

// A routine block is the header, a COMMENT line with the declaration text and, unless it is
// exported, local definitions closed by ENDLOCAL. On success i stays on the last of these lines
// and the loop in Run steps past it.
void TChecker::Routine(size_t& i, const std::string& kw) {
  bool exported = kw == "X_PROC" || kw == "X_FUNC";
  bool process = kw == "PROCESS";
  TCursor c(m_lines[i]);
  std::string name = c.Name();
  long long ln = c.Tail();
  if (m_afterSystem && ln <= 1) Problem(i, "routine without declaration line");
  if (exported) {
    // Exported routines are global even inside a unit's implementation, where others go into the
    // unit's local map.
    AddName(i, name, true);
  } else if (m_system || m_global) {
    AddName(i, name, true);
  } else {
    AddName(i, name, false);
  }
  if (i + 1 >= m_codeStart || !Begins(m_lines[i + 1], "COMMENT")) {
    Problem(i, "routine without COMMENT line");
    return;
  }
  ++i;
  m_r.kinds.insert("COMMENT");
  // The declaration text starts at column 11, index 10.
  std::string decl = m_lines[i].size() > 10 ? m_lines[i].substr(10) : "";
  while (!decl.empty() && decl.back() == ';') decl.pop_back();
  size_t semi = decl.rfind(';');
  // Cuts at the last semicolon left. "procedure P(a: Byte; b: Word);12" loses ";12" and stays
  // whole, but without the number the cut falls between the parameters, leaving "procedure P(a:
  // Byte", which the bracket count below catches.
  if (semi != std::string::npos) decl = decl.substr(0, semi);
  if (std::count(decl.begin(), decl.end(), '(') != std::count(decl.begin(), decl.end(), ')'))
    Problem(i, "declaration text cut short: " + decl);
  if (!Begins(decl, "procedure") && !Begins(decl, "function") && !Begins(decl, "process") && !Begins(decl, "interrupt"))
    Problem(i, "declaration text does not start at column 11: " + decl);
  // The function list shows exported routines and global procedures and functions. Processes and
  // routines local to a unit are left out.
  if (exported || ((kw == "PROC" || kw == "FUNC") && (m_system || m_global))) m_r.funcLines.push_back("    " + decl);
  if (exported) return;
  // locals, then one line that ends the block and is not read
  const char* pre = process ? "PLOCAL" : "LOCAL";
  ++i;
  while (i < m_codeStart && Begins(m_lines[i], pre)) {
    std::string l = m_lines[i];
    std::string k = l.substr(0, l.find(' '));
    m_r.kinds.insert(k);
    // Locals of a process map to the kinds of global definitions, so its variables need a storage
    // word and an address instead of a frame offset.
    int kind = k == "LOCALV" ? 5 : k == "LOCALP" ? 6 : k == "LOCALT" ? 7 : k == "LOCALC" ? 8
             : k == "PLOCALV" ? 1 : k == "PLOCALT" ? 0 : k == "PLOCALC" ? 2 : -1;
    if (kind < 0) Problem(i, "unknown local kind " + k);
    else Definition(i, kind, true);
    ++i;
  }
  if (i >= m_codeStart) { Problem(i, "routine block runs into the code part"); return; }
  // The reader skips one line after the locals without looking at it, so a line other than
  // ENDLOCAL here would be lost.
  if (m_lines[i] != "ENDLOCAL") Problem(i, "this line would be swallowed as the end of the routine block");
}

// Writes the address of each SYM line into the ROM constant it names, before the definitions are
// checked. Zero can stand for "no SYM line" because the search begins at .CODESTART, which Run has
// made sure is not the first line.
void TChecker::AddressPass() {
  size_t firstSym = 0;
  for (size_t i = m_codeStart; i < m_lines.size(); ++i)
    if (Begins(m_lines[i], "SYM")) { firstSym = i; break; }
  if (!firstSym) return;
  for (size_t i = firstSym; i < m_lines.size(); ++i) {
    if (!Begins(m_lines[i], "SYM")) continue;
    TCursor c(m_lines[i]);
    c.pos = 3;
    // "SYM Main.TABLE, $1A2" gives the unit Main, the name TABLE and the address 418.
    std::string unit = c.Word(true);
    std::string name = c.Word(true);
    long long addr = 0;
    if (!c.Number(addr) || addr < 0) { Problem(i, "SYM address does not convert"); continue; }
    // Constants before the first UNIT line belong to SYSTEM.
    std::string cur = "SYSTEM";
    bool found = false;
    for (size_t d = 0; d < m_codeStart; ++d) {
      std::string up = Up(m_lines[d]);
      if (Begins(up, "UNIT")) { TCursor u(m_lines[d]); u.pos = 4; cur = u.Word(); }
      else if (Begins(up, "IMPLEMENT")) { TCursor u(m_lines[d]); u.pos = 9; cur = u.Word(); }
      // The unit must match in case, while the name is sought in a capitalised copy of the line,
      // so SYM lines must write it in capitals. The blank and comma around it keep a longer name
      // from matching.
      if (cur != unit || up.find("ROM, $") == std::string::npos || up.find(" " + name + ", ") == std::string::npos) continue;
      std::string& l = m_lines[d];
      size_t dollar = l.find('$');
      size_t end = l.find_first_of(";\r\n", dollar);
      if (end == std::string::npos) end = l.size();
      char buf[16];
      std::snprintf(buf, sizeof buf, "%06llX", addr);
      // Replaces all between "$" and the tail with six hex digits: with address 418, "ROM, $;12"
      // becomes "ROM, $0001A2;12". The tail survives for the declaration line check.
      l = l.substr(0, dollar + 1) + buf + l.substr(end);
      found = true;
      break;
    }
    if (!found) Problem(i, "SYM line matches no ROM constant");
  }
}

void TChecker::MemoryPass() {
  size_t start = 0;
  // The map starts at the first of these lines and runs to the end of the file; from there on just
  // map lines and SYM lines are accepted.
  for (size_t i = m_codeStart; i < m_lines.size(); ++i)
    if (Begins(m_lines[i], ".ROMSTART") || Begins(m_lines[i], ".ROMEND")) { start = i; break; }
  if (!start) { Problem(m_codeStart, "no .ROMSTART or .ROMEND after .CODESTART"); return; }
  long long romStart = 0, romConst = 0;
  int sections = 0;
  for (size_t i = start; i < m_lines.size(); ++i) {
    const std::string& l = m_lines[i];
    TCursor c(l);
    long long n = 0;
    if (Begins(l, ".ROMSTART") || Begins(l, ".ROMEND") || Begins(l, ".ROMCONST")) {
      m_r.kinds.insert(l.substr(0, l.find(' ')));
      c.pos = l.find(' ');
      if (!c.Number(n)) Problem(i, "number does not convert");
      // The end address is inclusive, so a start of 0 and an end of $7FFF give 32768 bytes. The
      // start line has to come first, as its value is used when the end line is read.
      if (Begins(l, ".ROMSTART")) romStart = n;
      else if (Begins(l, ".ROMEND")) m_r.romSize = n - romStart + 1;
      else romConst = n;
    } else if (Begins(l, ".SECTION")) {
      m_r.kinds.insert(".SECTION");
      c.pos = 8;
      std::string name = c.Word();
      long long s = 0, size = 0;
      if (!c.Number(s) || !c.Number(size) || size <= 0) { Problem(i, "section numbers"); continue; }
      ++sections;
      // The first section counts whatever its name. Later ones add up unless they are named
      // VECTTAB or BOOT; a later VECTTAB is subtracted. So 1000 bytes of code followed by a
      // VECTTAB of 80 give 920.
      if (sections == 1 || (l.find("VECTTAB", 1) == std::string::npos && l.find("BOOT", 1) == std::string::npos))
        m_r.codeTotal += size;
      else if (l.find("VECTTAB", 1) != std::string::npos && l.find("VECTTABB", 1) == std::string::npos)
        m_r.codeTotal -= size;  // cut off the front of the code entry
      (void)name;
      (void)romConst;
    } else if (!Begins(l, "SYM")) {
      Problem(i, "unexpected line in the memory map");
    }
  }
  if (m_r.romSize <= 0) Problem(start, "no flash size");
  if (m_r.codeTotal <= 0 || m_r.codeTotal > m_r.romSize) Problem(start, "code total out of range");
}

// Checks the records between .CODESTART and the memory map. It needs the names and files the
// definitions pass has gathered, so it runs last.
void TChecker::CodePass() {
  std::string unit = m_unitNames[0];
  // Routines entered but not yet ended, with their start address.
  std::map<std::string, long long> open;
  for (size_t i = m_codeStart + 1; i < m_lines.size(); ++i) {
    const std::string& l = m_lines[i];
    if (Begins(l, ".ROMSTART") || Begins(l, ".ROMEND")) break;
    std::vector<std::string> tok;
    {
      size_t p = 0;
      while (p < l.size()) {
        while (p < l.size() && l[p] == ' ') ++p;
        size_t a = p;
        while (p < l.size() && l[p] != ' ') ++p;
        if (p > a) {
          std::string t = l.substr(a, p - a);
          size_t cut = t.find_first_of(",;");
          tok.push_back(cut == std::string::npos ? t : t.substr(0, cut));
        }
      }
    }
    if (tok.empty()) { Problem(i, "empty line in the code part"); continue; }
    const std::string& kw = tok[0];
    m_r.kinds.insert(kw);
    auto num = [&](size_t k, long long& v) {
      if (k >= tok.size()) return false;
      TCursor c(tok[k]);
      return c.Number(v);
    };
    long long a = 0, b = 0;
    if (kw == "UNIT") {
      unit = tok.size() > 1 ? tok[1] : "";
    } else if (kw == "FILE") {
      // The file must have had a FILE line in the definitions part; case does not matter.
      if (tok.size() < 2 || !m_files.count(Up(tok[1]))) Problem(i, "file not named in the definitions part");
    } else if (kw == "LINE" || kw == "XLINE") {
      if (!num(1, a) || !num(3, b) || a < 1) { Problem(i, "line pair does not convert"); continue; }
      // Tested before the listing is indexed, which counts from 1.
      if (b < 1 || b > static_cast<long long>(m_asm.size())) { Problem(i, "listing line outside the listing"); continue; }
      // The listing line must quote the same source line number; the colon keeps 22 from matching
      // 220.
      if (!Begins(m_asm[b - 1], ("; " + std::to_string(a) + ":").c_str()))
        Problem(i, "listing line " + std::to_string(b) + " is \"" + m_asm[b - 1] + "\"");
    } else if (kw == "FUNC") {
      if (tok.size() < 4 || !num(3, a)) { Problem(i, "FUNC line form"); continue; }
      std::string name = Up(tok[1]);
      bool found = false;
      // Looks in the current unit's own names first, then falls back to the global ones, which
      // covers exported routines.
      for (size_t e = 0; e < m_unitNames.size() && !found; ++e)
        if (Up(m_unitNames[e]) == Up(unit)) found = (e == 0 ? m_globalNames : m_localNames[static_cast<int>(e)]).count(name) > 0;
      if (!found) found = m_globalNames.count(name) > 0;
      if (!found) Problem(i, "routine unknown to the reader: the code pass would end here");
      open[name] = a;
    } else if (kw == "ENDFUNC") {
      std::string name = tok.size() > 1 ? Up(tok[1]) : "";
      size_t comma = l.find(',');
      TCursor c(l);
      c.pos = comma == std::string::npos ? l.size() : comma + 1;
      // An end address equal to the start is accepted. The open test comes first, so that the
      // lookup cannot create an entry for an unknown name.
      if (!open.count(name) || !c.Number(b) || b < open[name]) Problem(i, "ENDFUNC without its FUNC or before it");
      open.erase(name);
    } else if (kw == "FRAME" || kw == "ENTRY" || kw == "RESET") {
      if (!num(1, a)) Problem(i, "number does not convert");
    } else if (kw == "SYM") {
    } else {
      Problem(i, "unknown line in the code part");
    }
  }
}

void TChecker::Run() {
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (Begins(m_lines[i], ".CODESTART")) m_codeStart = i;
  // Zero serves as "not found", so a file that begins with .CODESTART, and thus has no
  // definitions, is refused too.
  if (m_codeStart == 0) {
    Problem(0, "no .CODESTART");
    return;
  }
  m_r.kinds.insert(".CODESTART");
  AddressPass();
  for (size_t i = 0; i < m_codeStart; ++i) {
    const std::string& l = m_lines[i];
    std::string kw = l.substr(0, l.find(' '));
    // The first matching prefix wins. "PROC " carries a blank so that it cannot match PROCESS; the
    // blank is removed again for the report.
    static const char* const order[] = {"TYPE", "VAR", "CONST", "PROCESS", "PROC ", "X_PROC", "FUNC", "X_FUNC", "FILE",
                                        "PROGRAM", "UNIT", "IMPLEMENT", "END_UNIT", "INCLUDE", "MAIN", "END_INCLUDE",
                                        "END_PROG", ".DEFINITIONS", nullptr};
    const char* hit = nullptr;
    for (int k = 0; order[k]; ++k)
      if (Begins(l, order[k])) { hit = order[k]; break; }
    if (!hit) { Problem(i, "line the reader ignores"); continue; }
    std::string key = hit;
    if (key == "PROC ") key = "PROC";
    m_r.kinds.insert(key);
    bool req = m_afterSystem;
    if (key == "TYPE" || key == "VAR" || key == "CONST") {
      int kind = key == "TYPE" ? 0 : key == "VAR" ? 1 : 2;
      std::string name = Definition(i, kind, req);
      bool global = m_system || m_global;
      // The name is entered after its whole definition is read, so a type can refer to those
      // defined before it.
      AddName(i, name, global);
      if (key == "TYPE") {
        // l still refers to the first line of the definition, although i may have moved on over
        // follow-up lines.
        if (l.find(", ENUM") != std::string::npos) m_enumNames.insert(Up(name));
        if (global) m_globalTypes.insert(Up(name));
        else m_localTypes[m_scope].insert(Up(name));
      }
    } else if (key == "PROCESS" || key == "PROC" || key == "X_PROC" || key == "FUNC" || key == "X_FUNC") {
      Routine(i, key);
    } else if (key == "FILE") {
      TCursor c(l);
      std::string f = c.Name();
      if (f.empty()) Problem(i, "FILE without a name");
      m_files.insert(Up(f));
    } else if (key == "PROGRAM") {
      TCursor c(l);
      m_unitNames[0] = c.Name();
      m_r.funcLines.push_back("PROJECT");
    } else if (key == "UNIT") {
      TCursor c(l);
      std::string name = c.Name();
      // Entry 0 is the program, so the size before adding equals the number of the unit being
      // added; the 101st is reported.
      if (m_unitNames.size() > 100) Problem(i, "more than 100 units");
      m_unitNames.push_back(name);
      m_system = false;
      m_global = true;
      m_interface = true;
      m_afterSystem = true;
      // The function list takes the line without its last three characters and with the blanks
      // behind UNIT reduced to one. That equals "UNIT " and the name just when exactly three
      // characters follow the name.
      std::string header = l.size() > 3 ? l.substr(0, l.size() - 3) : "";
      while (header.size() > 5 && header[5] == ' ') header.erase(4, 1);
      if (header != "UNIT " + name) Problem(i, "unit header in the function list would be \"" + header + "\"");
      m_r.funcLines.push_back(header);
    } else if (key == "IMPLEMENT") {
      TCursor c(l);
      std::string name = c.Name();
      m_afterSystem = true;
      int found = -1;
      for (size_t e = 0; e < m_unitNames.size(); ++e)
        if (m_unitNames[e] == name) { found = static_cast<int>(e); break; }
      if (found < 0) Problem(i, "IMPLEMENT of an unknown unit");
      else if (found == 0) {
        // The main program's own part: its names are global, and the strict declaration line rule
        // now applies as well.
        m_global = true;
        m_interface = false;
        m_system = false;
        m_scope = 0;
        m_r.funcLines.push_back("MAIN");
      } else {
        // From here to the unit's END_UNIT, names go into the local map of this unit.
        m_scope = found;
        m_system = m_global = false;
      }
    } else if (key == "END_UNIT") {
      m_interface = false;
      m_global = true;
    } else if (key == "MAIN") {
      m_global = true;
    }
  }
  MemoryPass();
  CodePass();
}

}  // namespace

// Accepts both "\n" and "\r\n". Empty lines in the middle are kept, but a final line break adds
// none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t a = 0;
  while (a < text.size()) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    std::string l = text.substr(a, b - a);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
    a = b + 1;
  }
  return out;
}

TSymFileReport CheckSymbolFile(const std::string& text, const std::vector<std::string>& asmLines) {
  TSymFileReport r;
  TChecker c(SplitLines(text), asmLines, r);
  c.Run();
  return r;
}

}  // namespace vesk::test
