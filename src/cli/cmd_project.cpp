// vesk32-cli project show PROJECT: loads a project headlessly, the way the
// program does, and prints what the slot holds afterwards.
#include <cstdio>
#include <filesystem>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "cli/cli_project.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "platform/paths.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"

namespace vesk::cli {

namespace {

constexpr const char* kUsage =
    "project show|close PROJECT   (PROJECT: a .ppro file or a key such as A|Blinky or Brask|Sample; lines counted "
    "from 1)";

// A ".ppro" path, or a key looked up in the project list or the sample list.
TProjectRef ResolveArgument(const TVeskApp& app, const std::string& arg) {
  if (EndsWithNoCase(arg, ".ppro")) {
    TProjectRef ref;
    std::string cwd = IncludeTrailingDelim(std::filesystem::current_path().string());
    ref.Path = NativePath(ExpandPath(arg, cwd));
    ref.Name = ChangeFileExt(ExtractFileName(ref.Path), "");
    return ref;
  }
  std::string group, name;
  SplitProjectKey(arg, group, name);
  if (arg.find('|') == std::string::npos) {
    name = arg;
    group = "A";
  }
  const bool sample = group.size() > 1;
  const char letter = (!sample && GroupIndexOf(UpperCase(group)) >= 0) ? UpperCase(group)[0] : 'A';
  return LookupProject(app, name, sample, letter);
}

int ProjectShow(TCliContext& ctx, const std::string& arg) {
  THeadlessHost host(ctx.answers);
  TMemoryEditorFactory editors;
  TVeskApp app(host, editors, ctx.programFolder);
  TProjectRef ref = ResolveArgument(app, arg);
  if (ref.Name.empty()) return UsageError("no project name in " + arg);
  app.ProjectFile().Load(ref);

  const tProjRec& slot = app.Cur();
  std::printf("name: %s\n", slot.ProjectName.c_str());
  std::printf("file: %s\n", slot.ProjectFile.c_str());
  std::printf("folder: %s\n", slot.ProjectFolder.c_str());
  std::printf("main: %s\n", slot.MainFile.c_str());
  std::printf("cpu: %s\n", slot.CPUname.c_str());
  std::printf("readonly: %d\n", slot.ReadOnly ? 1 : 0);
  for (const auto& tab : slot.Tabs) {
    // Shown as the tab would show itself once read.
    const IEditor* ed = app.EditorFiles().EnsureLoaded(*tab);
    if (!ed) continue;
    const IEditor& e = *ed;
    std::printf("tab: %s caret=%d top=%d ro=%d\n", tab->FileName.c_str(), e.CaretLine() + 1, e.TopLine() + 1,
                e.ReadOnly() ? 1 : 0);
  }
  const TEditorTab* active = slot.CurEditor();
  std::printf("active: %s\n", active ? active->FileName.c_str() : "");
  return slot.Loaded ? ExitOk : ExitFailed;
}

// "close Project": with "AutoVersion" on a version is stored first.
class TCloseWindows : public IArchiveWindows {
 public:
  std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
  std::string ChooseSaveName(const TFileDialogRequest&) override { return {}; }
  bool AskProjectName(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  std::string ShowText(const std::string&, const std::string& text, bool) override { return text; }
};

int ProjectClose(TCliContext& ctx, const std::string& arg) {
  TCliProject cli(ctx);
  if (!cli.Load(arg)) return cli.App().Cur().ProjectName.empty() ? UsageError("no project name in " + arg) : ExitFailed;
  TVeskApp& app = cli.App();
  TCloseWindows windows;
  TVersionArchive archive(app);
  archive.SetWindows(&windows);
  app.ProjectHooks().Add(&archive);
  const std::string key = app.Cur().Key.empty() ? "A|" + app.Cur().ProjectName : app.Cur().Key;
  app.Projects().CloseCurrent();
  app.ProjectHooks().Remove(&archive);
  std::printf("closed: %s\n", key.c_str());
  return ExitOk;
}

int RunProject(TCliContext& ctx, std::vector<std::string>& args) {
  std::string answer;
  while (TakeOption(args, "--answer", answer)) ctx.answers.push_back(answer);
  if (args.size() != 2 || (args[0] != "show" && args[0] != "close")) return UsageError("usage: " + std::string(kUsage));
  if (args[0] == "close") return ProjectClose(ctx, args[1]);
  return ProjectShow(ctx, args[1]);
}

}  // namespace

static bool reg = RegisterCommand({"project", kUsage, RunProject});

}  // namespace vesk::cli
