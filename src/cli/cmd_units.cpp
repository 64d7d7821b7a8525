// vesk32-cli units PROJECT ...: the project files window without a window.
// Rows are numbered from 0 as the window shows them.
#include <cstdio>
#include <set>

#include "app/vesk_app.h"
#include "cli/project_session.h"
#include "cli/commands.h"
#include "platform/paths.h"
#include "projects/project_units.h"
#include "projects/unit_new.h"

namespace vesk::cli {

namespace {

// Loads a project, opens its unit list and applies one subcommand to it, printing the resulting
// rows after a change. Creating a unit takes another path: it drives the TUnitNew dialog directly,
// without opening a list. The row numbers printed here are the ones that the remove and check
// subcommands take back. Unknown subcommands are refused before the project is loaded, while most
// of their arguments are checked afterwards.
constexpr const char* kUsage =
    "units PROJECT list | add FILE... [--kind unit|include|any] | remove ROW... | check ROW on|off | "
    "new NAME [--folder project|compiler|unitpath:N] [--add]";

// Headers take up a number too, so the files below them can be addressed by the printed index as
// it stands.
void PrintRows(const TUnitList& list) {
  const auto& rows = list.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const TUnitRow& r = rows[i];
    if (r.Header) {
      std::printf("%zu\t# %s\n", i, r.Text.c_str());
      continue;
    }
    std::string text;
    bool red = false;
    list.PanelOf(static_cast<int>(i), text, red);
    std::printf("%zu\t%s %s", i, r.Checked ? "[x]" : "[ ]", r.Text.c_str());
    // Drops the first character of the panel text. The empty test keeps substr(1) within range and
    // leaves out the "=" part when there is no text.
    if (!text.empty()) std::printf(" = %s%s", text.substr(1).c_str(), red ? " (red)" : "");
    std::printf("\n");
  }
}

// At most six digits are read, so the value stays below 1000000. Whether such a row exists is left
// to the caller.
bool ParseRow(const std::string& s, int& row) { return ParseDigits(s, 6, row); }

// The extension is compared in upper case, so "defs.Inc" counts as an include. Extensions not
// named here give Any.
TFileKind KindOfFile(const std::string& path) {
  std::string ext = UpperCase(ExtractFileExt(path));
  if (ext == ".PAS" || ext == ".PCU") return TFileKind::Unit;
  if (ext == ".INC") return TFileKind::Include;
  return TFileKind::Any;
}

int Add(TUnitList& list, std::vector<std::string>& args) {
  std::string kindText;
  bool forced = TakeOption(args, "--kind", kindText);
  TFileKind kind = TFileKind::Any;
  if (forced) {
    if (kindText == "unit") kind = TFileKind::Unit;
    else if (kindText == "include") kind = TFileKind::Include;
    else if (kindText == "any") kind = TFileKind::Any;
    else return UsageError("unknown kind " + kindText);
  }
  if (args.empty()) return UsageError("no file to add");
  // The paths are collected and tested before the first one is added, so a missing file leaves the
  // list unchanged.
  std::vector<std::string> files;
  for (const std::string& a : args) {
    std::string path = AbsoluteArgument(a);
    if (!FileExists(path)) return UsageError("no file " + a);
    files.push_back(path);
  }
  // A refused file does not stop the loop: the rest are still tried, the rows are printed, and the
  // exit code reports the failure.
  int rc = ExitOk;
  for (const std::string& f : files)
    if (!list.AddFile(forced ? kind : KindOfFile(f), f)) rc = ExitFailed;
  PrintRows(list);
  return rc;
}

int Remove(TUnitList& list, std::vector<std::string>& args) {
  if (args.empty()) return UsageError("no row to remove");
  // Sorted from high to low, because removing a row moves up the rows below it. For "2 5 2" row 5
  // goes first and then row 2; in rising order the old row 5 would already be row 4. The set also
  // drops the duplicate.
  std::set<int, std::greater<int>> rows;
  for (const std::string& a : args) {
    int row = 0;
    // Every argument has to pass before anything is removed. The main file's row is refused.
    if (!ParseRow(a, row) || !list.IsFileRow(row) || row == TUnitList::MainRow) return UsageError("no file row " + a);
    rows.insert(row);
  }
  for (int row : rows) list.Remove(row);
  PrintRows(list);
  return ExitOk;
}

int Check(TUnitList& list, std::vector<std::string>& args) {
  int row = 0;
  if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return UsageError("usage: check ROW on|off");
  if (!ParseRow(args[0], row) || !list.IsFileRow(row)) return UsageError("no file row " + args[0]);
  list.SetChecked(row, args[1] == "on");
  PrintRows(list);
  return ExitOk;
}

// Follows the dialog's order: open, choose the folder, check the template, enter the name, check
// it, and only then confirm. A failure in any earlier step returns before AddToUnitList or Ok is
// called.
int New(TProjectUnits& units, std::vector<std::string>& args) {
  std::string folder = "project";
  TakeOption(args, "--folder", folder);
  const bool add = TakeFlag(args, "--add");
  if (args.size() != 1) return UsageError("usage: new NAME [--folder project|compiler|unitpath:N] [--add]");
  TUnitNew dlg(units);
  dlg.Open(add);
  if (folder == "project") {
    dlg.SetFolder(TUnitFolder::Project);
  } else if (folder == "compiler") {
    dlg.SetFolder(TUnitFolder::Compiler);
  } else if (StartsWithNoCase(folder, "unitpath:")) {
    int n = 0;
    // The prefix is nine characters long and the index counts from 0, so "unitpath:2" needs at
    // least three unit paths.
    if (!ParseRow(folder.substr(9), n) || n >= static_cast<int>(dlg.UnitPaths().size()))
      return UsageError("no unit path " + folder.substr(9));
    dlg.SetFolder(TUnitFolder::UnitPaths);
    dlg.SetUnitPath(n);
  } else {
    return UsageError("unknown folder " + folder);
  }
  if (!dlg.CheckTemplate()) return ExitFailed;
  dlg.SetField(args[0]);
  if (!dlg.CheckName() || !dlg.OkEnabled()) return ExitFailed;
  if (add) {
    bool added = false;
    std::string made = dlg.AddToUnitList(&added);
    // Both the flag and a path are needed; a unit that was made but not added counts as a failure.
    if (!added || made.empty()) return ExitFailed;
    std::printf("added: %s\n", ProjectFileKey(TFileKind::Unit, made).c_str());
    std::printf("created: %s\n", made.c_str());
    return ExitOk;
  }
  std::string made = dlg.Ok();
  if (made.empty()) return ExitFailed;
  std::printf("created: %s\n", made.c_str());
  return ExitOk;
}

int RunUnits(TCliContext& ctx, std::vector<std::string>& args) {
  TakeAnswers(ctx, args);
  if (args.size() < 2) return UsageError("usage: " + std::string(kUsage));
  // Copies, because the erase below shifts the elements of args.
  const std::string project = args[0], sub = args[1];
  if (sub != "list" && sub != "add" && sub != "remove" && sub != "check" && sub != "new")
    return UsageError("unknown units command " + sub);
  args.erase(args.begin(), args.begin() + 2);
  if (sub == "list" && !args.empty()) return UsageError("usage: list takes no arguments");

  TProjectSession s(ctx);
  // A failed load that leaves no project name is reported as a wrong argument. With a name set,
  // only the failure code is returned.
  if (!s.Load(project)) return s.app.Cur().ProjectName.empty() ? UsageError("no project " + project) : ExitFailed;
  TProjectUnits units(s.app);
  if (sub == "new") return New(units, args);
  TUnitList list(units);
  list.Open();
  if (sub == "list") {
    PrintRows(list);
    return ExitOk;
  }
  if (sub == "add") return Add(list, args);
  if (sub == "remove") return Remove(list, args);
  return Check(list, args);
}

}  // namespace

static bool reg = RegisterCommand({"units", kUsage, RunUnits});

}  // namespace vesk::cli
