/*
 * Turns the text of the compiler, optimiser and symbol files into the lines that the function list
 * and information windows show. LoadFuncList fills a TSysFuncList that SystemFunctionsView formats
 * later, and the two rely on the interrupt entries being the last InterruptCount ones. The other
 * public functions keep no state between calls. A line that lacks a needed field is skipped or
 * given a default, so one odd line does not stop the rest.
 */
#include "analysis/func_lists.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "app/ini_editor.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {
// Folds ASCII letters alone; other bytes keep their value and compare as unsigned. As the folding
// goes to upper case, "_" (95) sorts after "Z" (90).
unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

std::string Dashes(size_t n) { return std::string(n, '-'); }

// Pads to `width`; a field that fills it gets one blank instead.
std::string PadField(const std::string& s, size_t width) {
  // With width 9, "1234" gets five blanks and a text of nine or more characters gets one, so
  // neighbouring columns do not run together.
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s + " ";
}

// The search goes on from the place of the erased text. The text to remove must not be empty, or
// the loop would not end.
void RemoveAll(std::string& s, std::string_view what) {
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

// Takes decimal, or hexadecimal after "$", and the whole trimmed text has to be the number: "$1F"
// gives 31, "12 bytes" fails. On failure the output value is left as it was.
bool ParseNumber(std::string_view s, int64_t& out) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  char* end = nullptr;
  int base = 10;
  const char* p = t.c_str();
  if (*p == '$') {
    base = 16;
    ++p;
  }
  // strtoll sets errno on overflow but does not clear it, so an old error would reject a good
  // number.
  errno = 0;
  long long v = std::strtoll(p, &end, base);
  if (end == p || *end != '\0' || errno != 0) return false;
  out = v;
  return true;
}
}  // namespace

// Whole entries are compared, "=" included. That character (61) lies between the digits and the
// letters, so "Add1=" comes before "Add=" and "Add=" before "AddX=". When one text begins the
// other, the shorter comes first.
bool FuncEntryLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool LoadFuncList(TSysFuncList& list, const std::string& funcsFile, const TIniEditor* projectIni) {
  std::string bytes;
  if (funcsFile.empty() || !ReadFileBytes(funcsFile, bytes)) return false;
  list.Entries = SplitTextLines(bytes);
  // Sorting has to come before the interrupts are appended: they must stay last and in project
  // order.
  std::stable_sort(list.Entries.begin(), list.Entries.end(),
                   [](const std::string& a, const std::string& b) { return FuncEntryLess(a, b); });
  list.InterruptCount = 0;
  if (projectIni) {
    int count = projectIni->ReadInt("Interrupts", "count", 0);
    for (int n = 1; n <= count; ++n) {
      std::string v = projectIni->ReadStr("Interrupts", std::to_string(n), "");
      // "TIMER0" becomes "Interrupt TIMER0=Interrupt Interrupt TIMER0;". The doubled word is
      // expected by SystemFunctionsView, which cuts one of the two.
      list.Entries.push_back("Interrupt " + v + "=Interrupt Interrupt " + v + ";");
      ++list.InterruptCount;
    }
  }
  return true;
}

TFuncListView SystemFunctionsView(const TSysFuncList& list, bool xmega) {
  const std::string family = xmega ? "[XMega]" : "[AVR]";
  TFuncListView v;
  v.Caption = "KORVO System/Library/Driver Functions " + family;
  v.Hint = "List of all system functions. Leftclick to open Printer dialog.";
  std::vector<std::string> lines;
  lines.push_back("  List of all KORVO System/Library/Driver Functions " + family);
  lines.push_back("  " + Dashes(xmega ? 57 : 55));
  // The min keeps the unsigned subtraction from wrapping. With no interrupts the result equals the
  // entry count, so the second heading is not written.
  const size_t firstInterrupt = list.Entries.size() - std::min(list.InterruptCount, list.Entries.size());
  for (size_t i = 0; i < list.Entries.size(); ++i) {
    const std::string& e = list.Entries[i];
    size_t eq = e.find('=');
    std::string line = "  " + (eq == std::string::npos ? std::string() : e.substr(eq + 1));
    if (i >= firstInterrupt) {
      if (i == firstInterrupt) {
        lines.emplace_back();
        lines.push_back("  List of all possible Interrupts " + family);
        lines.push_back("  " + Dashes(xmega ? 38 : 37));
      }
      line.erase(2, 10);  // "Interrupt " of the appended declaration
    }
    lines.push_back(std::move(line));
  }
  // Lines marked for the other family are dropped, lines marked for this one lose the mark, and
  // unmarked lines stay for both.
  const std::string skip = xmega ? "// AVR" : "// XMega";
  const std::string keep = xmega ? "// XMega" : "// AVR";
  for (std::string& line : lines) {
    if (line.find(skip) != std::string::npos) continue;
    RemoveAll(line, keep);
    v.Lines.push_back(std::move(line));
  }
  return v;
}

TFuncListView ProjectFunctionsView(const std::vector<std::string>& funcLines) {
  TFuncListView v;
  v.Caption = "User Functions";
  v.Hint = "List of all project functions. Leftclick to open Printer dialog.";
  for (const std::string& l : funcLines) v.Lines.push_back("  " + l);
  return v;
}

TFuncListView ReservedWordsView(const std::vector<std::string>& words) {
  TFuncListView v;
  v.Caption = "KORVO reserved words";
  v.Hint = "List of all reserved words. Leftclick to open Printer dialog.";
  v.Lines.push_back("  List of all KORVO reserved words");
  v.Lines.push_back("  " + Dashes(32));
  v.Lines.insert(v.Lines.end(), words.begin(), words.end());
  return v;
}

std::vector<std::string> ReservedWordLines(std::string_view languageFileText) {
  std::vector<std::string> out;
  for (const std::string& line : SplitTextLines(languageFileText)) {
    // A line without "|" gives npos, and substr then takes the whole line.
    std::string word = line.substr(0, line.find('|'));
    out.push_back("  '" + Trim(word) + "'");
  }
  return out;
}

std::string FindReservedWordFile(const std::string& programFolder) {
  std::string exact = IncludeTrailingDelim(programFolder) + "PASCAL.PAS.LNG";
  std::string found = ResolveCase(exact);
  return FileExists(found) ? found : std::string();
}

// Each row has the form name, size before, size after. "Main,120,100" adds 20 to the total and
// "Init,50,REMOVED" adds 50; a line with fewer than two commas is skipped.
std::vector<std::string> OptimisedFunctionLines(std::string_view optText) {
  std::vector<std::string> out{">>>>>>> Project Procedures and Functions optimised [bytes] <<<<<<<<"};
  int64_t removed = 0;
  for (const std::string& line : SplitTextLines(optText)) {
    size_t c1 = line.find(',');
    size_t c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
    if (c2 == std::string::npos) continue;
    std::string name = Trim(std::string_view(line).substr(0, c1));
    std::string before = Trim(std::string_view(line).substr(c1 + 1, c2 - c1 - 1));
    std::string after = Trim(std::string_view(line).substr(c2 + 1));
    int64_t b = 0, a = 0;
    if (!ParseNumber(before, b)) b = 0;
    // A new size that is neither "REMOVED" nor a number counts as unchanged and adds nothing to
    // the total.
    if (SameText(after, "REMOVED")) a = 0;
    else if (!ParseNumber(after, a)) a = b;
    // Sizes come from a file: any 64-bit values may stand there, so the
    // sum wraps instead of overflowing.
    removed = static_cast<int64_t>(static_cast<uint64_t>(removed) + static_cast<uint64_t>(b) - static_cast<uint64_t>(a));
    // The sizes are shown as the file has them, not as parsed, so an unreadable one remains
    // visible.
    out.push_back(PadField(name, 32) + PadField(before, 9) + " ->  " + after);
  }
  out.push_back(">>>>>>> Optimiser removed total <<<<<<<<");
  out.push_back("        " + std::to_string(removed) + " bytes");
  return out;
}

namespace {
// The value after a "FUNC"/"ENDFUNC" line's last comma: "$" + hex.
bool LineAddress(const std::string& line, int64_t& addr) {
  size_t c = line.rfind(',');
  if (c == std::string::npos) return false;
  return ParseNumber(std::string_view(line).substr(c + 1), addr);
}
}  // namespace

std::vector<std::string> SymbolFileFunctionLines(std::string_view symbolText) {
  std::vector<std::string> lines = SplitTextLines(symbolText);
  // Without a ".CODESTART" line the search ends at the end of the list, and the result is the
  // heading alone.
  auto start = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return StartsWithNoCase(l, ".CODESTART"); });
  std::vector<std::string> rows;
  for (auto it = start; it != lines.end(); ++it) {
    if (!StartsWithNoCase(*it, "FUNC ")) continue;
    size_t comma = it->find(',');
    std::string name = Trim(std::string_view(*it).substr(5, comma == std::string::npos ? std::string::npos : comma - 5));
    int64_t addr = 0;
    if (!LineAddress(*it, addr)) continue;
    int64_t size = 0;
    // The first "ENDFUNC" that follows gives the end address, whose own two bytes are added: $0100
    // to $011E gives 30 + 2 = 32. The size stays 0 when there is none or its address cannot be
    // read.
    for (auto e = it + 1; e != lines.end(); ++e) {
      if (StartsWithNoCase(*e, "ENDFUNC")) {
        int64_t end = 0;
        // Addresses from the file may be anything: wrap, never overflow.
        if (LineAddress(*e, end)) size = static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(addr) + 2);
        break;
      }
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "$%06" PRIX64, static_cast<uint64_t>(addr) & 0xFFFFFFFFu);
    rows.push_back(PadField(name, 32) + "addr: " + hex + "    size: " + std::to_string(size));
  }
  // Rows begin with the name, so this sorts by name; the heading goes in afterwards to stay on
  // top.
  std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) { return FuncEntryLess(a, b); });
  rows.insert(rows.begin(), ">>>>>>> Project Procedures and Functions [bytes] <<<<<<<<");
  return rows;
}

std::vector<std::string> VariableLines(std::string_view symText) {
  struct TRow {
    std::string key, line;
  };
  std::vector<TRow> eeprom, ram;
  for (const std::string& line : SplitTextLines(symText)) {
    if (Trim(line).empty()) continue;
    // The columns are fixed and counted from 0: the address is looked for from 47, the memory
    // letter from 31. A line too short for them gets address "00000" and goes to RAM.
    size_t p = 47;
    // Leading zeros go, but never past the address itself: "0000" is 0.
    while (p < line.size() && line[p] == ' ') ++p;
    while (p < line.size() && line[p] == '0') ++p;
    size_t e = p;
    while (e < line.size() && line[e] != ' ') ++e;
    std::string addr = p < line.size() ? line.substr(p, e - p) : std::string();
    // Padding makes the text order follow the numeric one: unpadded, "1F00" would sort before
    // "200", while "01F00" comes after "00200".
    if (addr.size() < 5) addr.insert(0, 5 - addr.size(), '0');
    size_t q = 31;
    while (q < line.size() && line[q] == ' ') ++q;
    bool inEeprom = q < line.size() && line[q] == 'E';
    (inEeprom ? eeprom : ram).push_back({addr, line});
  }
  auto byAddress = [](const TRow& a, const TRow& b) { return a.key < b.key; };
  std::stable_sort(eeprom.begin(), eeprom.end(), byAddress);
  std::stable_sort(ram.begin(), ram.end(), byAddress);
  // Both headings are written even when their groups are empty.
  std::vector<std::string> out{">>>>>>> EEprom vars and const <<<<<<<<"};
  for (const TRow& r : eeprom) out.push_back(r.line);
  out.emplace_back();
  out.push_back(">>>>>>> Variables in RAM <<<<<<<<");
  for (const TRow& r : ram) out.push_back(r.line);
  return out;
}

}  // namespace vesk
