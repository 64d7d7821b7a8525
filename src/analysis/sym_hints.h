#pragma once
// What the symbol table says about an identifier of the edited file: the
// scope of that file, the lookups of the status line, the Ctrl link and
// the record items, the status line text, the declarations window's lines
// and the fields a dotted path leads to. Plain functions on a slot's
// table; the gestures that use them are in hint_service.h.
#include <string>
#include <vector>

#include "analysis/sym_table.h"

namespace vesk {

// File name without folder ("\" and "/" both separate) and the same
// without its extension.
std::string SymNamePart(const std::string& path);
std::string SymBaseName(const std::string& path);

// The scope (TDict entry) of an edited file: the entry whose FileName has
// the same name part; failing that, the unit entry the file table gives
// the file (include files). -1 when neither knows the file.
int ScopeOfFile(const tSlotSymbols& table, const std::string& editorFile);
// The file table entry (1-based) of an edited file by name part, or 0.
int FileEntryOf(const tSlotSymbols& table, const std::string& editorFile);

// The scope's LocalDict, then its ExportDict; null when scope is -1.
tSymbDef* FindInScope(const tSlotSymbols& table, int scope, const std::string& word);
// FindExported: the global map when there is no scope, else the scope's
// ExportDict, then the ExportDict of every entry in order; `allMaps` tells
// whether the hit came from that last search.
tSymbDef* FindExported(const tSlotSymbols& table, int scope, const std::string& word, bool* allMaps = nullptr);
// A built-in symbol of the global map, or null.
tSymbDef* FindSystem(const tSlotSymbols& table, const std::string& word);
// The status line's lookup: the scope, FindExported, then a built-in one.
tSymbDef* FindForStatus(const tSlotSymbols& table, const std::string& editorFile, const std::string& word);

// The status panel's text for a symbol; `word` is what it shows for types
// it does not describe; other kinds than type, variable and constant give
// an empty text.
std::string SymStatusText(const tSymbDef& sym, const std::string& word);
// The type text of the status line ("Array[0..9] of Byte", "Pointer to Record").
std::string SymTypeText(const tSymbDef& sym);

// The declarations window's lines for a symbol; empty when it shows
// nothing for it.
std::vector<std::string> DeclarationLines(const tSymbDef& sym);

// The fields a dotted path ends in (record, or pointer to a record), with
// the scope's LocalDict, ExportDict and every ExportDict for its first
// part. False when the path leads to no record.
bool RecordPathFields(const tSlotSymbols& table, int scope, const std::string& path, std::vector<std::string>& fields);

// The listing line the file table maps a source row (0-based) of a file
// to, or -1.
int ListingLineOf(const tSlotSymbols& table, const std::string& editorFile, int row);

// A frequency of the report file: MHz above 999 999 Hz, else kHz, with
// three decimals ("16.000MHz").
std::string ClockText(int64_t hertz);

// The first item beginning with an upper-case prefix (no case), or -1.
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& prefix);

}  // namespace vesk
