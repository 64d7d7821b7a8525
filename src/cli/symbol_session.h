#pragma once
// A headless program with a project loaded as the window loads it: symbol
// file read into the slot, compiler function list loaded, identifier
// hints and jumps attached to the editors.
#include <cstdio>
#include <string>

#include "analysis/func_list_service.h"
#include "analysis/hint_service.h"
#include "analysis/symbol_service.h"
#include "build/build_service.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "cli/project_arg.h"

namespace vesk::cli {

struct TSymbolSession {
  explicit TSymbolSession(TCliContext& ctx)
      : host(ctx.answers), app(host, editors, ctx.programFolder), build(app), symbols(app), funcs(app), hints(app, symbols) {
    hints.SetSysFuncs(&funcs.SysFuncList());
  }
  // Loads PROJECT; false (message printed) when it could not be loaded.
  bool Load(const std::string& arg) {
    TProjectRef ref = ResolveProject(app, arg);
    if (!ref.Name.empty()) app.ProjectFile().Load(ref);
    if (ref.Name.empty() || app.Cur().ProjectFile.empty()) {
      std::fprintf(stderr, "vesk32-cli: project %s not loaded\n", arg.c_str());
      return false;
    }
    return true;
  }
  THeadlessHost host;
  TMemoryEditorFactory editors;
  TVeskApp app;
  TBuildService build;
  TSymbolService symbols;
  TFuncListService funcs;
  THintService hints;
};

}  // namespace vesk::cli
