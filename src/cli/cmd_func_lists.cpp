// vesk32-cli info, funcs and unit-infos: the project information window,
// the function list windows and the unit information texts of a project
// loaded as the program loads it.
#include <cstdio>

#include "cli/cli_escape.h"
#include "cli/commands.h"
#include "cli/project_session.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

constexpr const char* kInfoUsage = "info PROJECT [functions|variables]";
constexpr const char* kFuncsUsage = "funcs PROJECT 1|2|3 [--family avr|xmega]";
constexpr const char* kUnitInfosUsage = "unit-infos PROJECT [ITEM]";

// The lines go out unescaped, so a TAB or other control byte in a list reaches the output as it
// is.
void PrintList(const std::string& caption, const std::vector<std::string>& lines) {
  PrintLine("caption: " + caption);
  for (const std::string& l : lines) PrintLine(l);
}

int RunInfo(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return UsageError(std::string("usage: ") + kInfoUsage);
  const std::string button = args.size() == 2 ? args[1] : "";
  // The word is checked before the session is created, so a mistyped one costs no project load.
  if (!button.empty() && button != "functions" && button != "variables") {
    return UsageError(std::string("usage: ") + kInfoUsage);
  }
  TFuncListSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  TInfoFigures info = s.funcs.Info();
  // Applies to all three forms: without valid figures, neither list is attempted.
  if (!info.Valid) return ExitFailed;
  std::string caption;
  std::vector<std::string> lines;
  if (button.empty()) {
    for (const std::string& l : ProjectInfoLines(info)) PrintLine(l);
  } else if (button == "functions") {
    if (!s.funcs.FunctionSizes(caption, lines)) return ExitFailed;
    PrintList(caption, lines);
  } else {
    s.funcs.Variables(caption, lines);
    PrintList(caption, lines);
  }
  return ExitOk;
}

int RunFuncs(TCliContext& ctx, std::vector<std::string>& args) {
  std::string family;
  // Removes the option and its value, leaving PROJECT and the list number to be counted.
  const bool hasFamily = TakeOption(args, "--family", family);
  if (args.size() != 2 || (args[1] != "1" && args[1] != "2" && args[1] != "3")) {
    return UsageError(std::string("usage: ") + kFuncsUsage);
  }
  bool xmega = false;
  if (hasFamily) {
    if (SameText(family, "xmega")) xmega = true;
    else if (!SameText(family, "avr")) return UsageError(std::string("usage: ") + kFuncsUsage);
  }
  TFuncListSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  // The check above admits only "1", "2" or "3", so the subtraction gives 1 to 3. A null pointer
  // means no family was given, which differs from pointing at false, the result of "--family avr".
  TFuncListView v = s.funcs.View(args[1][0] - '0', hasFamily ? &xmega : nullptr);
  PrintList(v.Caption, v.Lines);
  return ExitOk;
}

// Reduces each doubled "&" to one and keeps a single "&" as it stands: "A&&B&C" becomes "A&B&C".
// Skipping the second of a pair keeps it from starting another, so "&&&&" gives "&&".
std::string MenuText(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    out += caption[i];
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') ++i;
  }
  return out;
}

int RunUnitInfos(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return UsageError(std::string("usage: ") + kUnitInfosUsage);
  TFuncListSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  std::vector<TUnitInfoItem> items = s.funcs.UnitInfoMenu();
  // Without ITEM the menu is listed in the same text form that ITEM is compared with below, so a
  // printed line can be passed back as the argument.
  if (args.size() == 1) {
    for (const TUnitInfoItem& item : items) PrintLine(MenuText(item.Caption));
    return ExitOk;
  }
  for (const TUnitInfoItem& item : items) {
    // The first matching item decides the result; later ones with the same text are not tried.
    if (!SameText(MenuText(item.Caption), args[1])) continue;
    TUnitInfoResult r = s.funcs.UnitInfos(item);
    if (!r.Shown) return ExitFailed;
    PrintList(r.Caption, r.Lines);
    return ExitOk;
  }
  // Reached only when no item matched. It is reported as a usage error, unlike an item that was
  // found but could not be shown, which gives ExitFailed.
  return UsageError("no unit file " + args[1]);
}

// The && chain registers in this order and stops at the first call that returns false, leaving the
// commands after it unregistered.
const bool registered = RegisterCommand({"info", kInfoUsage, RunInfo}) &&
                        RegisterCommand({"funcs", kFuncsUsage, RunFuncs}) &&
                        RegisterCommand({"unit-infos", kUnitInfosUsage, RunUnitInfos});

}  // namespace
}  // namespace vesk::cli
