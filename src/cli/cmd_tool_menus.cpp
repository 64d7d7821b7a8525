// vesk32-cli menus, run-tool, toollocs and usertools: the tool menus, the
// tool file locations window and the user tools setup, headless.
#include <cstdio>
#include <string>
#include <vector>

#include "build/tool_menus.h"
#include "cli/cli_escape.h"
#include "cli/commands.h"
#include "cli/project_session.h"
#include "platform/paths.h"
#include "platform/process_launcher.h"

namespace vesk::cli {

namespace {

// These commands build a TMenusSession and drive the tool menus, the locations form or the user
// tools setup through it, printing rows with PrintFields. Listing the menus needs no project,
// while running a tool first finds its caption and then loads the project. Changes to user tools
// go through the main settings file, whose write status decides whether the command succeeds. Bad
// arguments end a command before its session exists.
constexpr const char* kMenusUsage = "menus";
constexpr const char* kRunToolUsage = "run-tool PROJECT CAPTION";
constexpr const char* kLocsUsage = "toollocs";
constexpr const char* kUserToolsUsage =
    "usertools list | add TITLE PROGRAM FOLDER PARAMS | edit OLD NEW PROGRAM FOLDER PARAMS | delete TITLE";

// Written by length and not as a format string, so percent signs in a caption or path come out
// unchanged.
void Err(const std::string& text) {
  std::string line = "vesk32-cli: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Fields(const std::vector<std::string>& fields) { PrintFields(stdout, fields); }

// The order of the members matters: menus is constructed with launcher, so launcher has to be
// declared first. The app comes from the base class and exists before both.
struct TMenusSession : TProjectSession {
  explicit TMenusSession(TCliContext& ctx) : TProjectSession(ctx), menus(app, launcher) {}
  TPosixProcessLauncher launcher;
  TToolMenus menus;
};

int RunMenus(TCliContext& ctx, std::vector<std::string>& args) {
  if (!args.empty()) return UsageError(std::string("usage: ") + kMenusUsage);
  TMenusSession s(ctx);
  for (const TFixedTool& t : FixedTools()) {
    TFixedToolPlan plan = s.menus.PlanFixedTool(t);
    Fields({"fixed", t.caption, t.key, plan.path, ToolStateName(plan.state)});
  }
  Fields({"user", "Configure Tools..."});
  Fields({"user", "-"});
  for (const TUserTool& u : s.menus.UserTools()) Fields({"user", u.title, u.program, u.folder, u.params});
  for (const TManual& m : Manuals()) {
    std::string path = s.menus.ManualPath(m);
    Fields({"manual", m.caption, m.key, path, FileExists(path) ? "found" : "missing"});
  }
  // The two help rows are printed even when help is disabled; a "-" then takes the place of the
  // path.
  const bool help = s.menus.HelpEnabled();
  Fields({"help", "IDE VESK32 Help", help ? s.menus.HelpPath() : "-"});
  Fields({"help", "Help &Syntax", help ? s.menus.SyntaxHelpPath() : "-"});
  return ExitOk;
}

int RunRunTool(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError(std::string("usage: ") + kRunToolUsage);
  TMenusSession s(ctx);
  const std::string& caption = args[1];
  // A fixed tool wins over a user tool with the same title. The caption is looked up before the
  // project is loaded, so an unknown one gives ExitUsage whatever state the project is in.
  const TFixedTool* fixed = FindFixedTool(caption);
  bool user = false;
  if (!fixed)
    for (const TUserTool& u : s.menus.UserTools()) user = user || u.title == caption;
  if (!fixed && !user) {
    Err("no tool " + EscapeValue(caption));
    return ExitUsage;
  }
  if (!s.Load(args[0])) {
    Err("project " + EscapeValue(args[0]) + " not loaded");
    return ExitFailed;
  }
  // Counted after loading, so messages from the load do not matter. A message raised during the
  // run makes the command fail even if the tool reports that it started.
  const int messagesBefore = s.host.MessageCount();
  bool started = fixed ? s.menus.RunFixedTool(*fixed) : s.menus.RunUserTool(caption);
  if (!started || s.host.MessageCount() != messagesBefore) return ExitFailed;
  // A document handed to the desktop started no process of ours.
  const TStarted& st = s.menus.LastStarted();
  if (st.program.empty()) return ExitFailed;
  std::printf("program: %s\n", EscapeValue(st.program).c_str());
  for (const std::string& a : st.args) std::printf("arg: %s\n", EscapeValue(a).c_str());
  std::printf("workdir: %s\n", EscapeValue(IncludeTrailingDelim(st.workDir)).c_str());
  return ExitOk;
}

int RunToolLocs(TCliContext& ctx, std::vector<std::string>& args) {
  if (!args.empty()) return UsageError(std::string("usage: ") + kLocsUsage);
  TMenusSession s(ctx);
  TToolLocs locs(s.app.MainIni, s.app.ProgramFolder());
  locs.FormShow();
  for (const TToolLocs::TRow& r : locs.Rows()) Fields({r.label, r.key, r.path});
  locs.FormClose(s.host);
  return ExitOk;
}

int RunUserTools(TCliContext& ctx, std::vector<std::string>& args) {
  // The counts include the verb itself: "add" with its title, program, folder and params makes 5,
  // and "edit" has one title more.
  static const std::vector<std::pair<std::string, size_t>> kArity = {
      {"list", 1}, {"add", 5}, {"edit", 6}, {"delete", 2}};
  bool known = false;
  // The empty test guards args[0]. Once a verb is known, its count also guarantees that the
  // indexes used in its branch below exist.
  for (const auto& [word, n] : kArity) known = known || (!args.empty() && args[0] == word && args.size() == n);
  if (!known) return UsageError(std::string("usage: ") + kUserToolsUsage);
  TMenusSession s(ctx);
  TUserToolsSetup setup(s.app.MainIni, s.app.ProgramFolder());
  const std::string& verb = args[0];
  auto refused = [](const std::string& title) {
    Err("title refused: " + EscapeValue(title));
    return ExitFailed;
  };
  auto notListed = [](const std::string& title) {
    Err("no user tool " + EscapeValue(title));
    return ExitFailed;
  };
  if (verb == "add") {
    if (!setup.Add({args[1], args[2], args[3], args[4]})) return refused(args[1]);
  } else if (verb == "edit") {
    // Tested separately so that an unknown OLD title is told apart from a refused NEW one; a false
    // result from Edit is reported as a refusal of the new title.
    if (!setup.Listed(args[1])) return notListed(args[1]);
    if (!setup.Edit(args[1], {args[2], args[3], args[4], args[5]})) return refused(args[2]);
  } else if (verb == "delete") {
    if (!setup.Delete(args[1])) return notListed(args[1]);
  }
  // Comes before the titles are printed, so a change that did not reach the settings file is not
  // shown as if it had been made.
  if (!s.app.MainIni.LastWriteOk()) {
    Err("main settings file not written");
    return ExitFailed;
  }
  // "list" passes through the branches above without a change and arrives here. The other verbs
  // print the titles as they stand after the change.
  for (const std::string& t : setup.Titles()) Fields({t});
  return ExitOk;
}

const bool regMenus = RegisterCommand({"menus", kMenusUsage, RunMenus});
const bool regRunTool = RegisterCommand({"run-tool", kRunToolUsage, RunRunTool});
const bool regLocs = RegisterCommand({"toollocs", kLocsUsage, RunToolLocs});
const bool regUserTools = RegisterCommand({"usertools", kUserToolsUsage, RunUserTools});

}  // namespace

}  // namespace vesk::cli
