/*
 * Turns command-line arguments into absolute paths and project references. ResolveProject and
 * ProjectArgumentLetter parse the same argument separately, so a change to the .ppro test or to
 * the fallback to group A must be made in both.
 */
#include "cli/project_arg.h"

#include <filesystem>

#include "platform/paths.h"
#include "projects/history.h"

namespace vesk::cli {

std::string CurrentFolder() { return IncludeTrailingDelim(std::filesystem::current_path().string()); }

std::string AbsoluteArgument(const std::string& path) { return NativePath(ExpandPath(path, CurrentFolder())); }

std::string AbsoluteFolder(const std::string& folder) { return IncludeTrailingDelim(AbsoluteArgument(folder)); }

TProjectRef ResolveProject(const TVeskApp& app, const std::string& arg) {
  if (EndsWithNoCase(arg, ".ppro")) {
    TProjectRef ref;
    ref.Path = AbsoluteArgument(arg);
    ref.Name = ChangeFileExt(ExtractFileName(ref.Path), "");
    return ref;
  }
  std::string group, name;
  SplitProjectKey(arg, group, name);
  // Without a '|' the whole argument is the name, whatever the split above produced.
  if (arg.find('|') == std::string::npos) {
    name = arg;
    group = "A";
  }
  // Only the length of the group marks a sample: "Brask|Sample" gives sample true with letter 'A',
  // while "b|Name" gives sample false with letter 'B'.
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

}  // namespace vesk::cli
