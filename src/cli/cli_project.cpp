/*
 * Turns a PROJECT argument into a project reference and loads it into a headless application. An
 * argument ending in ".ppro" is taken as a path, and anything else is looked up as a key.
 * TCliProject keeps the application together with the host and editors it runs on.
 */
#include "cli/cli_project.h"

#include <filesystem>

#include "platform/paths.h"
#include "projects/history.h"

namespace vesk::cli {

std::string AbsoluteArgument(const std::string& path) {
  std::string cwd = IncludeTrailingDelim(std::filesystem::current_path().string());
  return NativePath(NormalizePath(ExpandPath(path, cwd)));
}

TProjectRef ResolveProjectArgument(const TVeskApp& app, const std::string& arg) {
  if (EndsWithNoCase(arg, ".ppro")) {
    TProjectRef ref;
    ref.Path = AbsoluteArgument(arg);
    ref.Name = ChangeFileExt(ExtractFileName(ref.Path), "");
    return ref;
  }
  std::string group, name;
  SplitProjectKey(arg, group, name);
  if (arg.find('|') == std::string::npos) {
    name = arg;
    group = "A";
  }
  // A group longer than one character names a sample's group, as in "Brask|Sample"; its letter
  // then falls back to 'A'.
  const bool sample = group.size() > 1;
  const char letter = (!sample && GroupIndexOf(UpperCase(group)) >= 0) ? UpperCase(group)[0] : 'A';
  return LookupProject(app, name, sample, letter);
}

std::string ProjectArgumentLetter(const std::string& arg) {
  if (EndsWithNoCase(arg, ".ppro") || arg.find('|') == std::string::npos) return "A";
  std::string group, name;
  SplitProjectKey(arg, group, name);
  if (group.size() != 1 || GroupIndexOf(UpperCase(group)) < 0) return "A";
  return UpperCase(group);
}

TCliProject::TCliProject(TCliContext& ctx) : m_host(ctx.answers) {
  // The application is handed m_host and m_editors, which are declared before m_app and so outlive
  // it.
  m_app = std::make_unique<TVeskApp>(m_host, m_editors, ctx.programFolder);
}

bool TCliProject::Load(const std::string& arg) {
  TProjectRef ref = ResolveProjectArgument(*m_app, arg);
  if (ref.Name.empty()) return false;
  m_letter = ProjectArgumentLetter(arg);
  m_app->ProjectFile().Load(ref);
  return m_app->Cur().Loaded;
}

}  // namespace vesk::cli
