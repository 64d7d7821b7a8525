// vesk32-cli expand, expand-fname, build and errors: command templates,
// tool runs and the error list on a project loaded headlessly.
#include <cstdio>
#include <map>

#include "build/command_line.h"
#include "cli/commands.h"
#include "cli/project_session.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

constexpr const char* kExpandUsage =
    "expand PROJECT TEMPLATE [--work FILE] [--args]   (program: and params:; --args adds one arg: line per argument)";
constexpr const char* kFNameUsage = "expand-fname PROJECT TEMPLATE [--work FILE]";
constexpr const char* kBuildUsage = "build PROJECT make|compile|syntax|optimize|fast|asm|prog|sim";
constexpr const char* kErrorsUsage = "errors PROJECT   (the error list as loading the project shows it)";

// Rows and table entries belong together by index: the row gives the text, the table the position
// and kind. The loop stops at the shorter of the row count and MaxEntries, so the table is never
// read past its end.
void PrintEntries(TErrorList& errors) {
  const TErrorState& st = errors.State();
  const auto& rows = errors.Rows();
  for (int i = 0; i < static_cast<int>(rows.size()) && i < TErrorState::MaxEntries; ++i) {
    const TErrRec& e = st.table[static_cast<size_t>(i)];
    const std::string& row = rows[static_cast<size_t>(i)];
    // These entries are printed as the row text alone, without file or position.
    if (e.pcu) {
      std::printf("PCU: %s\n", row.c_str());
      continue;
    }
    const char* kind = e.kind == TErrKind::Error ? "error" : e.kind == TErrKind::Warning ? "warning" : "note";
    // Line and column are stored from zero and printed from one: a stored 11 and 4 appear as 12:5.
    std::printf("%s:%d:%d: %s: %s\n", e.file.c_str(), e.line + 1, e.column + 1, kind, Trim(row).c_str());
  }
}

int RunExpand(TCliContext& ctx, std::vector<std::string>& args, bool fname) {
  std::string work;
  // Options are taken out first, so the count below sees just PROJECT and TEMPLATE, wherever the
  // options stood.
  bool hasWork = TakeOption(args, "--work", work);
  bool showArgs = TakeFlag(args, "--args");
  if (args.size() != 2) return UsageError(std::string("usage: ") + (fname ? kFNameUsage : kExpandUsage));
  TBuildSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  TExpandValues values = ExpandValuesOf(s.app.Cur());
  // An explicitly empty --work stays empty; made absolute, it would no longer mean "no work file".
  // Without the option, the project's own value is kept.
  if (hasWork) values.WorkFile = work.empty() ? work : AbsoluteArgument(work);
  if (fname) {
    std::printf("%s\n", ExtendFName(args[1], values).c_str());
    return ExitOk;
  }
  std::string program;
  TParamText params;
  ExtendString(args[1], values, program, params);
  std::printf("program: %s\nparams: %s\n", program.c_str(), params.Text().c_str());
  if (showArgs)
    for (const std::string& a : params.Args()) std::printf("arg: %s\n", a.c_str());
  return ExitOk;
}

int RunBuild(TCliContext& ctx, std::vector<std::string>& args) {
  // The keys are the words the user types, so a new one has to be added to kBuildUsage as well.
  static const std::map<std::string, void (TToolExec::*)()> kCommands = {
      {"make", &TToolExec::MakeBtnClick},         {"compile", &TToolExec::CompBtnClick},
      {"syntax", &TToolExec::SyntaxBtnClick},     {"optimize", &TToolExec::OptimizeBtnClick},
      {"fast", &TToolExec::GoBtnClick},           {"asm", &TToolExec::AsmBtnClick},
      {"prog", &TToolExec::RomSimBtnClick},       {"sim", &TToolExec::SimBtnClick},
  };
  // An unknown word is refused here, before the project is loaded, so the later at() cannot throw.
  if (args.size() != 2 || !kCommands.count(args[1])) return UsageError(std::string("usage: ") + kBuildUsage);
  TBuildSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  TToolExec& exec = s.build.Exec();
  // Only a notice on the error stream; the command still runs.
  if (!exec.HaveEditor()) std::fprintf(stderr, "vesk32-cli: the project has no editor tab open\n");
  (exec.*kCommands.at(args[1]))();
  // Printed before the verdict, so the entries appear for a stopped run too.
  PrintEntries(s.build.Errors());
  // The exit code follows the stopped state and not the number of entries: a run that leaves
  // warnings but was not stopped still ends with "build: ok".
  if (exec.LastRunStopped()) {
    std::printf("build: stopped (%zu entries)\n", s.build.Errors().Rows().size());
    return ExitFailed;
  }
  std::printf("build: ok\n");
  return ExitOk;
}

// Starts no tool; the entries are those present once the project is loaded.
int RunErrors(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(std::string("usage: ") + kErrorsUsage);
  TBuildSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  PrintEntries(s.build.Errors());
  return ExitOk;
}

}  // namespace

// The variable exists for its initializer, which registers the command during static
// initialization. The lambda supplies the flag that lets "expand" and "expand-fname" share
// RunExpand.
static bool regExpand = RegisterCommand(
    {"expand", kExpandUsage, [](TCliContext& c, std::vector<std::string>& a) { return RunExpand(c, a, false); }});
static bool regFName = RegisterCommand(
    {"expand-fname", kFNameUsage, [](TCliContext& c, std::vector<std::string>& a) { return RunExpand(c, a, true); }});
static bool regBuild = RegisterCommand({"build", kBuildUsage, RunBuild});
static bool regErrors = RegisterCommand({"errors", kErrorsUsage, RunErrors});

}  // namespace vesk::cli
