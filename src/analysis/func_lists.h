#pragma once
// The compiler's list of built-in functions, the project's routines and
// reserved words as the function list window shows them, and the routine
// size and variable lists of the project information window.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dictionary.h"  // SplitTextLines

namespace vesk {

class TIniEditor;

// Byte order with a-z taken as A-Z; equal entries keep their order.
bool FuncEntryLess(std::string_view a, std::string_view b);

// The compiler function list: "name=declaration" entries sorted, then one
// entry per interrupt of the project, in the project file's order.
struct TSysFuncList {
  std::vector<std::string> Entries;
  size_t InterruptCount = 0;  // the last entries are the interrupts
};

// Reloads the list from the compiler's ".funcs" file and the project's
// "Interrupts" section (projectIni may be null). Without the file the old
// list stays and false is returned.
bool LoadFuncList(TSysFuncList& list, const std::string& funcsFile, const TIniEditor* projectIni);

// What the function list window shows.
struct TFuncListView {
  std::string Caption;
  std::string Hint;
  std::vector<std::string> Lines;
};

// Tag 1: the compiler functions for the processor family.
TFuncListView SystemFunctionsView(const TSysFuncList& list, bool xmega);
// Tag 2: the slot's routine list.
TFuncListView ProjectFunctionsView(const std::vector<std::string>& funcLines);
// Tag 3: the reserved words (lines made by ReservedWordLines).
TFuncListView ReservedWordsView(const std::vector<std::string>& words);
// The language file's words as listed: "  '" + text before the first "|",
// trimmed, + "'".
std::vector<std::string> ReservedWordLines(std::string_view languageFileText);
// Finds "PASCAL.PAS.LNG" in the program folder whatever its letter case;
// "" when there is none.
std::string FindReservedWordFile(const std::string& programFolder);

// Routine sizes: from the optimiser report when it is there.
std::vector<std::string> OptimisedFunctionLines(std::string_view optText);
// Otherwise from the symbol file's code part.
std::vector<std::string> SymbolFileFunctionLines(std::string_view symbolText);
// The variable list: EEPROM entries, then RAM, each by address.
std::vector<std::string> VariableLines(std::string_view symText);

}  // namespace vesk
