/*
 * Finds the symbol behind a word of an edited file and words it for display. A file name is first
 * turned into a scope number, lookups then search that scope's maps and widen to the exports of
 * other entries and the global map, and the text functions render the symbol they are given.
 * Nothing here keeps state between calls or changes the table. A failed step is told by -1, 0,
 * null, false or an empty text, and the lookups accept the -1 of a file without scope.
 */
#include "analysis/sym_hints.h"

#include <algorithm>
#include <cstdio>

#include "analysis/hex_text.h"
#include "analysis/ident_scan.h"
#include "analysis/sym_reader.h"

namespace vesk {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) { return TNoCaseEqual()(a, b); }

// Changes ASCII letters only; other bytes pass through as they are, so the result does not depend
// on the locale and keeps its length.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string HexDec(int64_t v, int digits) { return DollarHex(v, digits) + " [" + std::to_string(v) + "]"; }

const char* Shown(int code) { return TypeInfo(code).Shown; }

// Slot 0 of a field list stands for the record itself and the fields start at slot 1, so its size
// is preferred; the symbol's own Size serves when there is no list or slot 0 is empty.
int32_t RecordSize(const tSymbDef& sym) {
  if (sym.Fields && sym.Fields->Slots[0]) return sym.Fields->Slots[0]->Size;
  return sym.Size;
}

// Each dimension text brings its own brackets, so "[0..6]" and "[0..23]" join to "[0..6][0..23]".
std::string DimTexts(const tSymbDef& sym) {
  std::string s;
  for (const std::string& d : sym.ArrDef.DimText) s += d;
  return s;
}

// Types whose status line is the bare word: declared types, DOUBLE,
// DEVICELOCK, FILE and every code from the routine types up.
bool ShowsWordOnly(int code) { return code == tcNamed || code == tcDouble || code == tcDevLock || code == tcFile || code >= tcProcedure; }

// The text after the type of a constant or a type. The array and record texts start with blanks
// because SymStatusText appends them to a type without a separator.
std::string ValueTextOf(const tSymbDef& sym) {
  switch (sym.TypeCode) {
    // The mask keeps the low byte, so a stored -1 is shown as 255 and fits the two hex digits.
    case tcByte: return HexDec(sym.Value & 0xFF, 2);
    case tcChar: return "\"" + std::string(1, static_cast<char>(sym.Value & 0xFF)) + "\"";
    case tcBoolean: return sym.Value ? "true" : "false";
    case tcInteger:
    case tcLongInt:
    case tcInt64: return std::to_string(sym.Value) + " [" + std::to_string(sym.Value) + "]";
    case tcWord: return HexDec(sym.Value, 4);
    case tcPointer: return DollarHex(sym.Value, 4) + "^";
    case tcLongWord: return HexDec(sym.Value, 8);
    // The float format is forced on a copy, which leaves the table's symbol with the Format it
    // had.
    case tcFloat: {
      tSymbDef f = sym;
      f.Format = fmFlt;
      return SymValueText(f);
    }
    // Value is signed, so the decimal is cast: a stored -1 reads 18446744073709551615 instead of a
    // negative number.
    case tcWord64: return DollarHex(sym.Value, 16) + " [" + std::to_string(static_cast<uint64_t>(sym.Value)) + "]";
    case tcArray: return "  bytes : " + std::to_string(sym.ArrDef.TotalSize);
    // The empty text makes SymStatusText leave out " = " for a string constant.
    case tcString: return {};
    case tcRecord: return " [bytes: " + std::to_string(RecordSize(sym)) + "]";
    default: return SymValueText(sym);  // FIX64, bit sets, ENUM, SEMAPHORE, PIPE, BIT8, BIT16
  }
}

std::string AddressTextOf(const tSymbDef& sym) {
  std::string a = DollarHex(sym.Value, 4);
  switch (sym.TypeCode) {
    case tcArray: return a + "  bytes : " + std::to_string(sym.ArrDef.TotalSize);
    case tcRecord: return a + "  bytes: " + std::to_string(RecordSize(sym));
    case tcBit8:
    // The dot goes in front of the last four characters, so "$0123" becomes "$.0123".
    case tcBit16: return a.insert(a.size() - 4, ".");
    default: return a;
  }
}

tSymbDef* FindIn(const TSymMap& map, const std::string& word) { return TDict::Find(map, word); }

}  // namespace

// A path that ends in a separator gives an empty name, which FileEntryOf and ScopeOfFile answer
// with "not found".
std::string SymNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Only the last dot counts: "a.b.pas" gives "a.b", and a name without a dot stays whole.
std::string SymBaseName(const std::string& path) {
  std::string name = SymNamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Folders are ignored, so of two files with the same name in different folders the first entry
// wins. Entries count from 1, which leaves 0 free for "none".
int FileEntryOf(const tSlotSymbols& table, const std::string& editorFile) {
  const std::string name = SymNamePart(editorFile);
  if (name.empty()) return 0;
  for (int i = 1; i <= table.FileCount; ++i) {
    const tFileDesc* f = table.File(i);
    if (f && SameNoCase(SymNamePart(f->FileName), name)) return i;
  }
  return 0;
}

// The entries' own file names are tried before the file table, so a file that has an entry of its
// own is never resolved through the unit it is listed under.
int ScopeOfFile(const tSlotSymbols& table, const std::string& editorFile) {
  const std::string name = SymNamePart(editorFile);
  if (name.empty()) return -1;
  for (int i = 0; i <= tSlotSymbols::MaxUnits; ++i) {
    const TDict& d = table.Dict[static_cast<size_t>(i)];
    if (!d.FileName.empty() && SameNoCase(SymNamePart(d.FileName), name)) return i;
  }
  const int file = FileEntryOf(table, editorFile);
  if (file == 0) return -1;
  const int unit = table.File(file)->UnitIndex;
  // UnitIndex comes from the table's data and is checked before it indexes Dict.
  if (unit < 0 || unit > tSlotSymbols::MaxUnits) return -1;
  const TDict& d = table.Dict[static_cast<size_t>(unit)];
  // An entry with neither a file name nor a unit name counts as unfilled, and the file is then
  // treated as having no scope.
  return d.FileName.empty() && d.UnitName.empty() ? -1 : unit;
}

// The local map comes first, so a local symbol hides an exported one of the same name. A scope out
// of range gives null, which lets callers pass on the -1 of ScopeOfFile unchecked.
tSymbDef* FindInScope(const tSlotSymbols& table, int scope, const std::string& word) {
  if (scope < 0 || scope > tSlotSymbols::MaxUnits || word.empty()) return nullptr;
  const TDict& d = table.Dict[static_cast<size_t>(scope)];
  if (tSymbDef* s = FindIn(d.LocalDict, word)) return s;
  return FindIn(d.ExportDict, word);
}

tSymbDef* FindExported(const tSlotSymbols& table, int scope, const std::string& word, bool* allMaps) {
  // Cleared before the first return, so the caller's flag is defined on each path, also when
  // nothing is found.
  if (allMaps) *allMaps = false;
  if (word.empty()) return nullptr;
  if (scope < 0 || scope > tSlotSymbols::MaxUnits) return FindIn(table.Dict[0].LocalDict, word);
  if (tSymbDef* s = FindIn(table.Dict[static_cast<size_t>(scope)].ExportDict, word)) return s;
  // The scope's own exports are visited again here but have already missed, so a hit comes from
  // another entry; with duplicates the lowest entry wins.
  for (const TDict& d : table.Dict)
    if (tSymbDef* s = FindIn(d.ExportDict, word)) {
      if (allMaps) *allMaps = true;
      return s;
    }
  return nullptr;
}

tSymbDef* FindSystem(const tSlotSymbols& table, const std::string& word) {
  tSymbDef* s = word.empty() ? nullptr : FindIn(table.Dict[0].LocalDict, word);
  // The global map can hold other symbols too, so the unit name decides; the comparison is exact,
  // upper case included.
  return s && s->UnitName == "SYSTEM" ? s : nullptr;
}

// The order sets which of several equal names is shown. Without a scope the first step gives null
// and FindExported searches the global map; with one, that map is reached only through FindSystem,
// and then only for built-in symbols.
tSymbDef* FindForStatus(const tSlotSymbols& table, const std::string& editorFile, const std::string& word) {
  const int scope = ScopeOfFile(table, editorFile);
  if (tSymbDef* s = FindInScope(table, scope, word)) return s;
  if (tSymbDef* s = FindExported(table, scope, word)) return s;
  return FindSystem(table, word);
}

std::string SymTypeText(const tSymbDef& sym) {
  std::string t = Shown(sym.TypeCode);
  switch (sym.TypeCode) {
    case tcPointer: return t + " to " + Shown(sym.ElemType);
    case tcArray: return t + DimTexts(sym) + " of " + Shown(sym.ElemType);
    // Size is one more than the length shown: a Size of 21 gives "[20]".
    case tcString: return t + "[" + std::to_string(sym.Size - 1) + "]";
    case tcPipe:
      // Only a pipe variable shows its element count and type; a pipe constant or type gets the
      // bare word.
      if (sym.Kind == skVar) return t + "[" + std::to_string(sym.Count) + "] of " + Shown(sym.ElemType);
      return t;
    default: return t;
  }
}

std::string SymStatusText(const tSymbDef& sym, const std::string& word) {
  // Comes before the kind is looked at, so a routine or a declared type shows its word whatever
  // its Kind is.
  if (ShowsWordOnly(sym.TypeCode)) return word;
  switch (sym.Kind) {
    case skVar:
      return " Var " + sym.Name + " " + SymTypeText(sym) + " [addr: " + (sym.Area == arEeprom ? "EEp" : "") +
             AddressTextOf(sym) + "]";
    case skConst: {
      const std::string v = ValueTextOf(sym);
      return " Const " + sym.Name + " : " + SymTypeText(sym) + (v.empty() ? "" : " = " + v);
    }
    case skType: return " Type " + sym.Name + " : " + SymTypeText(sym) + ValueTextOf(sym);
    default: return {};
  }
}

// The first two lines are a heading for the unit. Cases with nothing to show return a fresh empty
// list instead of `lines`, because a lone heading would look like a result to the caller.
std::vector<std::string> DeclarationLines(const tSymbDef& sym) {
  std::vector<std::string> lines = {"Export from Unit: " + SymBaseName(sym.UnitName), ""};
  switch (sym.TypeCode) {
    case tcEnum:
      lines.push_back("Enumeration " + sym.Name);
      if (sym.Names)
        for (int i = 1; i < tNameList::Capacity && !sym.Names->Slot(i).empty(); ++i) lines.push_back("  " + sym.Names->Slot(i));
      return lines;
    case tcProcedure:
    case tcFunction:
      lines.push_back("  " + sym.Decl);
      return lines;
    case tcArray:
      lines.push_back(sym.Name);
      lines.push_back("   array" + DimTexts(sym) + " of " + Shown(sym.ElemType));
      return lines;
    case tcRecord:
      if (!sym.Fields) return {};
      lines.push_back(sym.Name);
      for (int i = 1; i < tFieldList::Capacity && sym.Fields->Slots[static_cast<size_t>(i)]; ++i) {
        const tSymbDef& f = *sym.Fields->Slots[static_cast<size_t>(i)];
        lines.push_back("  " + f.Name + " : " + Shown(f.TypeCode));
      }
      return lines;
    case tcPointer: {
      lines.push_back(sym.Name);
      std::string l = std::string("  Pointer to ") + Shown(sym.ElemType);
      // The target's name is added only for arrays, enumerations and records, as in: Pointer to
      // Record "TItem".
      if ((sym.ElemType == tcArray || sym.ElemType == tcEnum || sym.ElemType == tcRecord) && sym.BaseType)
        l += " \"" + sym.BaseType->Name + "\"";
      lines.push_back(l);
      return lines;
    }
    default: return {};
  }
}

// Walks the path part by part, with `cur` as the symbol reached so far, then lists the fields of
// the last one. `fields` is cleared first and is empty whenever the result is false.
bool RecordPathFields(const tSlotSymbols& table, int scope, const std::string& path, std::vector<std::string>& fields) {
  fields.clear();
  const std::vector<TPathPart> parts = SplitRecordPath(path);
  if (parts.empty() || parts[0].Name.empty()) return false;
  tSymbDef* cur = FindInScope(table, scope, parts[0].Name);
  if (!cur)
    for (const TDict& d : table.Dict)
      if ((cur = FindIn(d.ExportDict, parts[0].Name))) break;
  if (!cur) return false;
  for (size_t p = 1; p < parts.size(); ++p) {
    tSymbDef* next = nullptr;
    if (cur->Fields)
      for (int i = 1; i < tFieldList::Capacity && cur->Fields->Slots[static_cast<size_t>(i)]; ++i) {
        tSymbDef* f = cur->Fields->Slots[static_cast<size_t>(i)];
        if (SameNoCase(f->Name, parts[p].Name)) {
          next = f;
          break;
        }
      }
    // An unknown part ends the walk but keeps the last match, so "rec.xy" lists the fields of rec
    // when rec has no field xy.
    if (!next) break;
    cur = next;
  }
  const bool record = cur->TypeCode == tcRecord || (cur->TypeCode == tcPointer && cur->ElemType == tcRecord);
  const tFieldList* list = cur->Fields;
  // A pointer may have no field list of its own; the record type it points to then supplies it.
  if (!list && cur->TypeCode == tcPointer && cur->BaseType) list = cur->BaseType->Fields;
  if (!record || !list) return false;
  for (int i = 1; i < tFieldList::Capacity && list->Slots[static_cast<size_t>(i)]; ++i)
    fields.push_back(list->Slots[static_cast<size_t>(i)]->Name);
  // A record without any fields counts as not found.
  return !fields.empty();
}

int ListingLineOf(const tSlotSymbols& table, const std::string& editorFile, int row) {
  const int entry = FileEntryOf(table, editorFile);
  if (entry == 0) return -1;
  const tFileDesc& f = *table.File(entry);
  // Both the count and the vector limit the search. A negative count is raised to 0 before the
  // cast, which would otherwise make it huge and let the whole vector be searched.
  const size_t n = std::min(f.Lines.size(), static_cast<size_t>(std::max(f.LineCount, 0)));
  for (size_t i = 0; i < n; ++i)
    if (f.Lines[i].first == row + 1) return f.Lines[i].second;
  return -1;
}

std::string ClockText(int64_t hertz) {
  char buf[48];
  // The limit lies just below a million: 999999 gives "999.999kHz" and 1000000 gives "1.000MHz".
  if (hertz > 999999) std::snprintf(buf, sizeof buf, "%.3fMHz", static_cast<double>(hertz) / 1e6);
  else std::snprintf(buf, sizeof buf, "%.3fkHz", static_cast<double>(hertz) / 1e3);
  return buf;
}

// Both sides are put in upper case, so the case of the prefix does not matter. An empty prefix
// matches the first item; rfind with position 0 tests only the start of the text.
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& prefix) {
  const std::string p = Upper(prefix);
  for (size_t i = 0; i < items.size(); ++i)
    if (Upper(items[i]).rfind(p, 0) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace vesk
