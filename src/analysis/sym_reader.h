#pragma once
// Reading the compiler's symbol file (the main file's path with ".u") into
// a slot's symbol table, then filling the System and Project trees.
//
// The file is a list of lines (split at CR LF, LF or CR). Three passes run
// over it: the address pass (ROM addresses of "SYM" lines patched into the
// definitions, and the memory map after ".ROMSTART"), the definitions pass
// (every line before ".CODESTART") and the code pass (routine addresses
// and the line map from ".CODESTART" on). See sym_reader.cpp for the token
// rules and the capacities guarded.
//
// Contract on failures (messages go through TSymReadContext::Message):
// - no file: false, trees with their group nodes only, no message;
// - no ".CODESTART" (or only on the first line): nothing read, the
//   "Errors found" message; true;
// - a capacity that ends the reading (files, units, nested records): an
//   Abort box, no further line interpreted, what was read stays;
// - the symbol budget (TSymPool) or node budget spent, or the allocator
//   failing: "not enough memory", the table released, trees with their
//   group nodes only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sym_table.h"
#include "app/host.h"

namespace vesk {

struct TSymReadContext {
  std::string ProjectName;  // shown in the "Errors found" message
  std::string CPUname;      // "MainParams" / "CPUname" of the project file
  // Shows a message (with the error sound when sounds are on); may be empty.
  std::function<TMsgButton(TMsgKind kind, const std::string& text, TMsgButtons buttons)> Message;
};

// Splits a file's text into lines at CR LF, LF or CR.
std::vector<std::string> SplitSymLines(std::string_view text);

// Empties the four trees, makes the group nodes of the System, Project and
// Local trees and releases the table.
void ClearSymTrees(tSlotSymbols& table);

// Reads `path`; false (trees emptied) when it does not exist.
bool ReadSymFile(tSlotSymbols& table, const std::string& path, const TSymReadContext& ctx);
// Reads lines already loaded; the same steps as ReadSymFile after the file
// was found.
void ReadSymLines(tSlotSymbols& table, std::vector<std::string> lines, const TSymReadContext& ctx);

// Finds or adds a file (trimmed name, no case). Found: kind and unitIndex
// become the stored ones. Returns the 1-based index, or 0 when the table
// is full (129th file).
int RegisterFile(tSlotSymbols& table, const std::string& name, uint8_t& kind, int32_t& unitIndex);

// The text of a constant's value.
std::string SymValueText(const tSymbDef& sym);

// Conversions of the symbol file: a signed decimal within 64 bits, or "$"
// and up to 16 hexadecimal digits taken as the bit pattern.
bool SymStrToInt64(std::string_view text, int64_t& value);

}  // namespace vesk
