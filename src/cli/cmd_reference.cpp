// vesk32-cli reference: the lists of the reference windows and the cells
// of the character table.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ini_editor.h"
#include "build/tool_defs.h"
#include "cli/commands.h"
#include "cli/cli_escape.h"
#include "platform/paths.h"
#include "reference/char_table.h"
#include "reference/reference_lists.h"

namespace vesk::cli {

namespace {

// Prints the entries of the reference windows, one per line, and the values of single cells of the
// character table. RunReference chooses the list by its one argument and builds it from the
// program folder; "char" goes to RunChar, which needs no folder. Shown names are escaped, and a
// prefix can mark the list that a line comes from.
void PrintNames(const TRefList& list, const std::string& prefix = {}) {
  for (const TRefEntry& e : list) PrintLine(prefix + EscapeValue(e.shown));
}

int RunChar(std::vector<std::string>& args) {
  // The count of 4 includes the word "char" in front.
  if (args.size() != 4 || (args[1] != "main" && args[1] != "control"))
    return UsageError("reference char main|control ROW COL");
  int row = 0, col = 0;
  if (!ParseDigits(args[2], 4, row) || !ParseDigits(args[3], 4, col)) return UsageError("ROW and COL are decimal numbers");
  TCharTable table;
  // ROW and COL reach the table just as typed, without a shift by one. The table decides whether
  // the cell exists, and the result is printed only if it does.
  bool inGrid = args[1] == "main" ? table.ChooseMain(row, col) : table.ChooseControl(row, col);
  if (!inGrid) return UsageError("cell outside the grid");
  PrintLine(EscapeValue(table.Character()) + "\t" + table.Decimal() + "\t" + table.Hex());
  return ExitOk;
}

int RunReference(TCliContext& ctx, std::vector<std::string>& args) {
  std::string sub = args.empty() ? std::string() : args[0];
  const std::string& folder = ctx.programFolder;
  // Handled before the count check, because "char" takes further arguments while every other list
  // takes none.
  if (sub == "char") return RunChar(args);
  if (args.size() != 1) return UsageError("reference headers | datasheets | devices | constants | char main|control ROW COL");
  if (sub == "headers") {
    PrintNames(HeaderEntries(folder));
  } else if (sub == "datasheets") {
    TDatasheetLists d = DatasheetEntries(folder);
    // Three lists share one output, so the first column tells them apart.
    PrintNames(d.pdf, "pdf\t");
    PrintNames(d.notes, "note\t");
    PrintNames(d.txt, "txt\t");
  } else if (sub == "devices") {
    TIniEditor ctrl(ControlFilePath(folder), TFileLocation::PathInFileName);
    std::string devices = DeviceFolder(ReadToolDefs(ctrl, folder).Tool(2).command, folder);
    // With no device folder nothing is printed and the command still succeeds, so empty output is
    // a valid answer.
    if (devices.empty()) return ExitOk;
    PrintLine("folder: " + EscapeValue(devices));
    PrintNames(DeviceEntries(devices));
  } else if (sub == "constants") {
    // Each constant entry prints two columns, its shown name and the title of its list.
    for (const TRefEntry& e : ConstantEntries(folder))
      PrintLine(EscapeValue(e.shown) + "\t" + EscapeValue(ConstantListTitle(e)));
  } else {
    return UsageError("reference headers | datasheets | devices | constants | char main|control ROW COL");
  }
  return ExitOk;
}

const bool registered = RegisterCommand(
    {"reference", "reference headers | datasheets | devices | constants | char main|control ROW COL", RunReference});

}  // namespace

}  // namespace vesk::cli
