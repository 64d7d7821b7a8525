// vesk32-cli projects list | import: the project list of the main settings
// file as the project administration shows it, and "Import" of an existing
// project file.
#include <algorithm>
#include <cstdio>

#include "cli/commands.h"
#include "cli/project_session.h"
#include "platform/paths.h"
#include "projects/project_admin.h"

namespace vesk::cli {

namespace {

constexpr const char* kUsage = "projects list | projects import FILE.ppro [--group LETTER]";

// One line per entry of "Projects_Brask" in file order (after the older
// section was moved), with the group it is listed in, then the samples.
int ProjectsList(TVeskApp& app, TProjectAdmin& admin) {
  admin.FillProjectLists();
  TStrings keys;
  app.MainIni.ReadSection(kProjectsSection, keys);
  for (const std::string& key : keys) {
    std::string prefix, name;
    TProjectAdmin::SplitKey(key, prefix, name);
    name = Trim(name);
    if (name.empty()) continue;
    int group = std::max(0, TProjectAdmin::GroupOfPrefix(Trim(prefix)));
    std::string path = TProjectAdmin::ResolveProjectPath(app.MainIni.ReadStr(kProjectsSection, key, ""), false,
                                                         app.Settings, app.ProgramFolder());
    std::printf("%c|%s %s\n", 'A' + group, name.c_str(), path.c_str());
  }
  for (const std::string& sample : admin.SampleNames()) {
    std::string stored = admin.SamplesIni().ReadStr(kOldProjectsSection, std::string(kSamplePrefix) + "|" + sample, "");
    std::string path = TProjectAdmin::ResolveProjectPath(stored, true, app.Settings, app.ProgramFolder());
    std::printf("%s|%s %s\n", kSamplePrefix, sample.c_str(), path.c_str());
  }
  return ExitOk;
}

int ProjectsImport(TVeskApp& app, TProjectAdmin& admin, const std::string& file, const std::string& group) {
  admin.FillProjectLists();
  if (!group.empty()) {
    if (TProjectAdmin::GroupOfPrefix(UpperCase(group)) < 0) return UsageError("group must be a letter A to J");
    admin.SelectGroup(UpperCase(group));
  }
  std::string path = AbsoluteArgument(file);
  if (!admin.ImportFile(path)) return ExitFailed;
  std::printf("%s|%s %s\n", admin.GroupLetter().c_str(), admin.SelectedName.c_str(), path.c_str());
  return ExitOk;
}

int RunProjects(TCliContext& ctx, std::vector<std::string>& args) {
  std::string group;
  TakeOption(args, "--group", group);
  TProjectSession s(ctx);
  TVeskApp& app = s.app;
  TProjectAdmin admin(app);
  if (args.size() == 1 && args[0] == "list" && group.empty()) return ProjectsList(app, admin);
  if (args.size() == 2 && args[0] == "import") return ProjectsImport(app, admin, args[1], group);
  return UsageError("usage: " + std::string(kUsage));
}

}  // namespace

static bool reg = RegisterCommand({"projects", kUsage, RunProjects});

}  // namespace vesk::cli
