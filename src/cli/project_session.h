#pragma once
// A headless program with a project loaded into the current slot as the
// window loads it. The services a command needs are built before the load,
// as in the window: each one hooks the load to read what is its own.
#include <string>

#include "analysis/func_list_service.h"
#include "analysis/hint_service.h"
#include "analysis/symbol_service.h"
#include "app/vesk_app.h"
#include "build/build_service.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "cli/project_arg.h"

namespace vesk::cli {

struct TProjectSession {
  explicit TProjectSession(TCliContext& ctx);
  TProjectSession(const TProjectSession&) = delete;
  TProjectSession& operator=(const TProjectSession&) = delete;

  // Loads PROJECT (see ResolveProject); false when it names no project,
  // which leaves the slot's project name empty, or when it did not load.
  bool Load(const std::string& arg);
  // Load, saying "project ... not loaded" on standard error when it fails.
  bool LoadOrSay(const std::string& arg);
  // The group letter PROJECT was loaded under.
  const std::string& Letter() const { return letter; }

  THeadlessHost host;
  TMemoryEditorFactory editors;
  TVeskApp app;

 private:
  std::string letter = "A";
};

// Tool runs and the error list.
struct TBuildSession : TProjectSession {
  explicit TBuildSession(TCliContext& ctx) : TProjectSession(ctx), build(app) {}
  TBuildService build;
};

// The symbol file read into the slot and the compiler function list loaded.
struct TFuncListSession : TBuildSession {
  explicit TFuncListSession(TCliContext& ctx) : TBuildSession(ctx), symbols(app), funcs(app) {}
  TSymbolService symbols;
  TFuncListService funcs;
};

// Identifier hints and jumps attached to the editors as well.
struct TSymbolSession : TFuncListSession {
  explicit TSymbolSession(TCliContext& ctx) : TFuncListSession(ctx), hints(app, symbols) {
    hints.SetSysFuncs(&funcs.SysFuncList());
  }
  THintService hints;
};

}  // namespace vesk::cli
