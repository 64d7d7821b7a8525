/*
 * Loads the project named by a command argument into the current slot and reports a failure on
 * standard error.
 */
#include "cli/project_session.h"

#include <cstdio>

namespace vesk::cli {

TProjectSession::TProjectSession(TCliContext& ctx) : host(ctx.answers), app(host, editors, ctx.programFolder) {}

bool TProjectSession::Load(const std::string& arg) {
  TProjectRef ref = ResolveProject(app, arg);
  // Returning here keeps the earlier letter and starts no load.
  if (ref.Name.empty()) return false;
  letter = ProjectArgumentLetter(arg);
  app.ProjectFile().Load(ref);
  return app.Cur().Loaded;
}

bool TProjectSession::LoadOrSay(const std::string& arg) {
  if (Load(arg)) return true;
  std::fprintf(stderr, "vesk32-cli: project %s not loaded\n", arg.c_str());
  return false;
}

}  // namespace vesk::cli
