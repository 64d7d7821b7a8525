// vesk32-cli expand, expand-fname, build and errors: command templates,
// tool runs and the error list on a project loaded headlessly.
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/vesk_app.h"
#include "build/build_service.h"
#include "build/command_line.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "platform/paths.h"
#include "projects/project_file.h"

namespace vesk::cli {

namespace {

constexpr const char* kExpandUsage =
    "expand PROJECT TEMPLATE [--work FILE] [--args]   (program: and params:; --args adds one arg: line per argument)";
constexpr const char* kFNameUsage = "expand-fname PROJECT TEMPLATE [--work FILE]";
constexpr const char* kBuildUsage = "build PROJECT make|compile|syntax|optimize|fast|asm|prog|sim";
constexpr const char* kErrorsUsage = "errors PROJECT   (the error list as loading the project shows it)";

std::string CurrentFolder() { return IncludeTrailingDelim(std::filesystem::current_path().string()); }

// A ".ppro" path, or a key ("A|Name", "Brask|Sample", or a bare name in group A).
TProjectRef ResolveProject(const TVeskApp& app, const std::string& arg) {
  if (EndsWithNoCase(arg, ".ppro")) {
    TProjectRef ref;
    ref.Path = NativePath(ExpandPath(arg, CurrentFolder()));
    ref.Name = ChangeFileExt(ExtractFileName(ref.Path), "");
    return ref;
  }
  size_t bar = arg.find('|');
  std::string group = bar == std::string::npos ? "A" : arg.substr(0, bar);
  std::string name = bar == std::string::npos ? arg : arg.substr(bar + 1);
  const bool sample = group.size() > 1;
  return LookupProject(app, name, sample, sample ? 'A' : UpperCase(group)[0]);
}

// One headless program with a project loaded into the current slot.
struct TSession {
  explicit TSession(TCliContext& ctx) : host(ctx.answers), app(host, editors, ctx.programFolder), build(app) {}
  bool Load(const std::string& arg) {
    TProjectRef ref = ResolveProject(app, arg);
    if (ref.Name.empty()) return false;
    app.ProjectFile().Load(ref);
    return !app.Cur().ProjectFile.empty();
  }
  THeadlessHost host;
  TMemoryEditorFactory editors;
  TVeskApp app;
  TBuildService build;
};

void PrintEntries(TErrorList& errors) {
  const TErrorState& st = errors.State();
  const auto& rows = errors.Rows();
  for (int i = 0; i < static_cast<int>(rows.size()) && i < TErrorState::MaxEntries; ++i) {
    const TErrRec& e = st.table[static_cast<size_t>(i)];
    const std::string& row = rows[static_cast<size_t>(i)];
    if (e.pcu) {
      std::printf("PCU: %s\n", row.c_str());
      continue;
    }
    const char* kind = e.kind == TErrKind::Error ? "error" : e.kind == TErrKind::Warning ? "warning" : "note";
    std::printf("%s:%d:%d: %s: %s\n", e.file.c_str(), e.line + 1, e.column + 1, kind, Trim(row).c_str());
  }
}

int RunExpand(TCliContext& ctx, std::vector<std::string>& args, bool fname) {
  std::string work;
  bool hasWork = TakeOption(args, "--work", work);
  bool showArgs = TakeFlag(args, "--args");
  if (args.size() != 2) return UsageError(std::string("usage: ") + (fname ? kFNameUsage : kExpandUsage));
  TSession s(ctx);
  if (!s.Load(args[0])) {
    std::fprintf(stderr, "vesk32-cli: project %s not loaded\n", args[0].c_str());
    return ExitFailed;
  }
  TExpandValues values = ExpandValuesOf(s.app.Cur());
  if (hasWork) values.WorkFile = work.empty() ? work : NativePath(ExpandPath(work, CurrentFolder()));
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
  static const std::map<std::string, void (TToolExec::*)()> kCommands = {
      {"make", &TToolExec::MakeBtnClick},         {"compile", &TToolExec::CompBtnClick},
      {"syntax", &TToolExec::SyntaxBtnClick},     {"optimize", &TToolExec::OptimizeBtnClick},
      {"fast", &TToolExec::GoBtnClick},           {"asm", &TToolExec::AsmBtnClick},
      {"prog", &TToolExec::RomSimBtnClick},       {"sim", &TToolExec::SimBtnClick},
  };
  if (args.size() != 2 || !kCommands.count(args[1])) return UsageError(std::string("usage: ") + kBuildUsage);
  TSession s(ctx);
  if (!s.Load(args[0])) {
    std::fprintf(stderr, "vesk32-cli: project %s not loaded\n", args[0].c_str());
    return ExitFailed;
  }
  TToolExec& exec = s.build.Exec();
  if (!exec.HaveEditor()) std::fprintf(stderr, "vesk32-cli: the project has no editor tab open\n");
  (exec.*kCommands.at(args[1]))();
  PrintEntries(s.build.Errors());
  if (exec.LastRunStopped()) {
    std::printf("build: stopped (%zu entries)\n", s.build.Errors().Rows().size());
    return ExitFailed;
  }
  std::printf("build: ok\n");
  return ExitOk;
}

int RunErrors(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(std::string("usage: ") + kErrorsUsage);
  TSession s(ctx);
  if (!s.Load(args[0])) {
    std::fprintf(stderr, "vesk32-cli: project %s not loaded\n", args[0].c_str());
    return ExitFailed;
  }
  PrintEntries(s.build.Errors());
  return ExitOk;
}

}  // namespace

static bool regExpand = RegisterCommand(
    {"expand", kExpandUsage, [](TCliContext& c, std::vector<std::string>& a) { return RunExpand(c, a, false); }});
static bool regFName = RegisterCommand(
    {"expand-fname", kFNameUsage, [](TCliContext& c, std::vector<std::string>& a) { return RunExpand(c, a, true); }});
static bool regBuild = RegisterCommand({"build", kBuildUsage, RunBuild});
static bool regErrors = RegisterCommand({"errors", kErrorsUsage, RunErrors});

}  // namespace vesk::cli
