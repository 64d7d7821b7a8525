// vesk32-cli project show PROJECT: loads a project headlessly, the way the
// program does, and prints what the slot holds afterwards.
#include <cstdio>

#include "app/editor_files.h"
#include "archive/version_archive.h"
#include "cli/commands.h"
#include "cli/project_session.h"
#include "projects/project_slots.h"

namespace vesk::cli {

namespace {

// Loads one project without a window and either prints what its slot holds or closes it as the
// program would. Showing tolerates a failed load as long as the slot got a project name, and
// closing does not. For closing, a version archive is hooked into the application first, so that
// it can act while the project goes away.
constexpr const char* kUsage =
    "project show|close PROJECT   (PROJECT: a .ppro file or a key such as A|Blinky or Brask|Sample; lines counted "
    "from 1)";

int ProjectShow(TCliContext& ctx, const std::string& arg) {
  TProjectSession s(ctx);
  // One that did not load is still shown: the slot says what it got.
  if (!s.Load(arg) && s.app.Cur().ProjectName.empty()) return UsageError("no project name in " + arg);
  TVeskApp& app = s.app;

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
    // A tab whose editor could not be loaded is left out of the list, and the others still print.
    if (!ed) continue;
    const IEditor& e = *ed;
    std::printf("tab: %s caret=%d top=%d ro=%d\n", tab->FileName.c_str(), e.CaretLine() + 1, e.TopLine() + 1,
                e.ReadOnly() ? 1 : 0);
  }
  const TEditorTab* active = slot.CurEditor();
  std::printf("active: %s\n", active ? active->FileName.c_str() : "");
  // A partly loaded project prints its data and still returns the failure code, so callers can
  // tell the two apart.
  return slot.Loaded ? ExitOk : ExitFailed;
}

// "close Project": with "AutoVersion" on a version is stored first.
class TCloseWindows : public IArchiveWindows {
 public:
  // Nobody can answer here: the choices of folder and file name come back empty and the question
  // for a project name is declined, while ShowText returns its text unchanged.
  std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
  std::string ChooseSaveName(const TFileDialogRequest&) override { return {}; }
  bool AskProjectName(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  std::string ShowText(const std::string&, const std::string& text, bool) override { return text; }
};

int ProjectClose(TCliContext& ctx, const std::string& arg) {
  TProjectSession s(ctx);
  if (!s.Load(arg)) return s.app.Cur().ProjectName.empty() ? UsageError("no project name in " + arg) : ExitFailed;
  TVeskApp& app = s.app;
  // Declared before the archive, which gets a pointer to it, so it is destroyed after the archive.
  TCloseWindows windows;
  TVersionArchive archive(app);
  archive.SetWindows(&windows);
  // Must be added before CloseCurrent to take part in it, and removed afterwards, because the
  // archive is destroyed before the session that holds the hooks.
  app.ProjectHooks().Add(&archive);
  // Read before closing, while the slot still holds the project. Without a key the name is put
  // into group A, so "Blinky" becomes "A|Blinky".
  const std::string key = app.Cur().Key.empty() ? "A|" + app.Cur().ProjectName : app.Cur().Key;
  app.Projects().CloseCurrent();
  app.ProjectHooks().Remove(&archive);
  std::printf("closed: %s\n", key.c_str());
  return ExitOk;
}

int RunProject(TCliContext& ctx, std::vector<std::string>& args) {
  TakeAnswers(ctx, args);
  if (args.size() != 2 || (args[0] != "show" && args[0] != "close")) return UsageError("usage: " + std::string(kUsage));
  if (args[0] == "close") return ProjectClose(ctx, args[1]);
  return ProjectShow(ctx, args[1]);
}

}  // namespace

static bool reg = RegisterCommand({"project", kUsage, RunProject});

}  // namespace vesk::cli
