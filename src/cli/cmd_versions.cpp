// vesk32-cli versions PROJECT ...: the version archive without a window.
// The folder and name dialogs are answered from the command's arguments.
#include <algorithm>
#include <cstdio>

#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "cli/project_session.h"
#include "cli/commands.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

// Loads a project and runs one archive operation on it, with TCliArchiveWindows standing in for
// the dialogs. A subcommand first puts its options into that object, then calls the archive, which
// gets its answers back through the callbacks. Windows, group letter and project hooks are set up
// before the archive is filled. Results of storing, restoring, deleting and copying are turned
// into exit codes by Outcome.
constexpr const char* kUsage =
    "versions PROJECT list | show NAME | comment NAME | view NAME ROW | store [--comment TEXT] "
    "[--time \"YYYY-MM-DD HH:MM\"] | restore NAME [--to DIR] [--name NAME] | delete NAME | save-as DIR [--name FILE]";

// The archive's windows, answered from the command line.
class TCliArchiveWindows : public IArchiveWindows {
 public:
  std::string Folder;        // what the folder selection returns
  std::string SaveName;      // what the save dialog returns ("" : the proposal)
  bool HasName = false;      // the project name window gets Name
  std::string Name;
  bool HasComment = false;   // the comment window returns Comment
  std::string Comment;
  bool PrintShown = false;   // a shown text goes to standard output

  std::string ChooseFolder(const std::string&, const std::string&) override { return Folder; }
  // The folder is the one the request proposes; only the file name can be replaced. With folder
  // "/a" and proposal "x.prj", an empty SaveName gives "/a/x.prj".
  std::string ChooseSaveName(const TFileDialogRequest& r) override {
    return IncludeTrailingDelim(r.initialFolder) + (SaveName.empty() ? r.fileName : SaveName);
  }
  // The answer of accept is final: a refused name ends the dialog with false, as there is nobody
  // to ask again. Without HasName the proposed name is tested as it came in.
  bool AskProjectName(std::string& name, const std::function<bool(const std::string&)>& accept) override {
    if (HasName) name = Name;
    return accept(name);
  }
  // Comment replaces the text only where editing is allowed. In other cases the text goes back
  // unchanged, as if the window had been closed without an edit.
  std::string ShowText(const std::string&, const std::string& text, bool editable) override {
    if (PrintShown) std::fwrite(text.data(), 1, text.size(), stdout);
    if (editable && HasComment) return Comment;
    return text;
  }
};

// A result can be Done and still have NotCopied set; that counts as a failure.
int Outcome(const TArchiveResult& r) {
  return r.Status == TArchiveStatus::Done && !r.NotCopied ? ExitOk : ExitFailed;
}

bool ParseRow(const std::string& s, int& row) { return ParseDigits(s, 6, row); }

// Selects version NAME; false when there is none of that name.
bool SelectNamed(TVersionArchive& archive, const std::string& name) {
  int index = archive.FolderIndex(name);
  if (index < 0) return false;
  archive.SelectVersion(index);
  return true;
}

// Headers are numbered as well, so the index shown is the one that "view" expects as ROW.
int Show(TVersionArchive& archive) {
  const auto& rows = archive.Contents();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Header) std::printf("%zu\t# %s\n", i, rows[i].Text.c_str());
    else std::printf("%zu\t%s %s\n", i, rows[i].Checked ? "[x]" : "[ ]", rows[i].Text.c_str());
  }
  return ExitOk;
}

int Store(TVersionArchive& archive, TCliArchiveWindows& windows, std::vector<std::string>& args) {
  std::string text, time;
  // HasComment is set apart from the text, so an empty comment given on purpose still replaces the
  // proposed one.
  if (TakeOption(args, "--comment", text)) {
    windows.HasComment = true;
    windows.Comment = text;
  }
  if (TakeOption(args, "--time", time)) {
    double days = 0;
    if (!ParseVersionTime(time, days)) return UsageError("no time " + time);
    // Captured by value, because days goes out of scope at the end of this block, before Store
    // runs.
    archive.Now = [days] { return days; };
  }
  // Whatever is left after both options is refused before anything is stored.
  if (!args.empty()) return UsageError("unknown argument " + args[0]);
  TArchiveResult r = archive.Store(false);
  if (r.Status == TArchiveStatus::Done) std::printf("stored: %s\n", r.Folder.c_str());
  return Outcome(r);
}

int Restore(TVersionArchive& archive, TCliArchiveWindows& windows, TVeskApp& app, std::vector<std::string>& args) {
  std::string to, name;
  bool hasTo = TakeOption(args, "--to", to);
  // The name goes straight into the windows object; HasName keeps a missing option apart from an
  // empty name.
  windows.HasName = TakeOption(args, "--name", windows.Name);
  if (args.size() != 1) return UsageError("usage: restore NAME [--to DIR] [--name NAME]");
  if (hasTo) {
    // A folder given with --to must already exist. Without the option the answer is the folder of
    // the loaded project.
    windows.Folder = AbsoluteArgument(to);
    if (!DirectoryExists(windows.Folder)) return UsageError("no folder " + to);
  } else {
    windows.Folder = app.Cur().ProjectFolder;
  }
  // Restore takes no name and works on the selection, so the version has to be selected first.
  if (!SelectNamed(archive, args[0])) return UsageError("no version " + args[0]);
  TArchiveResult r = archive.Restore();
  if (r.Status != TArchiveStatus::Done) return ExitFailed;
  // Printed for any Done status; Outcome can still return a failure afterwards if NotCopied is
  // set.
  std::printf("restored: %s\n", r.ProjectFile.c_str());
  if (!r.ListedKey.empty()) std::printf("listed: %s\n", r.ListedKey.c_str());
  return Outcome(r);
}

int SaveAs(TVersionArchive& archive, TCliArchiveWindows& windows, std::vector<std::string>& args) {
  // The result is not needed, since an empty SaveName already means the proposed name.
  TakeOption(args, "--name", windows.SaveName);
  if (args.size() != 1) return UsageError("usage: save-as DIR [--name FILE]");
  windows.Folder = AbsoluteArgument(args[0]);
  TArchiveResult r = archive.SaveProjectAs();
  if (!r.ProjectFile.empty() && r.Status == TArchiveStatus::Done) {
    std::printf("copied: %s\n", r.ProjectFile.c_str());
    if (!r.ListedKey.empty()) std::printf("listed: %s\n", r.ListedKey.c_str());
  }
  return Outcome(r);
}

int RunVersions(TCliContext& ctx, std::vector<std::string>& args) {
  TakeAnswers(ctx, args);
  if (args.size() < 2) return UsageError("usage: " + std::string(kUsage));
  const std::string project = args[0], sub = args[1];
  static const char* const known[] = {"list", "show", "comment", "view", "store", "restore", "delete", "save-as"};
  if (std::find(std::begin(known), std::end(known), sub) == std::end(known))
    return UsageError("unknown versions command " + sub);
  args.erase(args.begin(), args.begin() + 2);
  const bool oneName = sub == "show" || sub == "comment" || sub == "delete";
  // Counts for store, restore and save-as are checked in their own functions, after the project is
  // loaded.
  if ((sub == "list" && !args.empty()) || (oneName && args.size() != 1) || (sub == "view" && args.size() != 2))
    return UsageError("usage: " + std::string(kUsage));

  TProjectSession s(ctx);
  if (!s.Load(project)) return s.app.Cur().ProjectName.empty() ? UsageError("no project " + project) : ExitFailed;
  TVeskApp& app = s.app;
  TCliArchiveWindows windows;
  TVersionArchive archive(app);
  archive.SetWindows(&windows);
  // Fetched once; the lambda holds its own copy of the letter.
  const std::string letter = s.Letter();
  archive.GroupLetter = [letter] { return letter; };
  // A restore in place closes the project as the program does, storing a
  // version first under "AutoVersion".
  struct THookScope {
    TVeskApp& app;
    TVersionArchive& archive;
    THookScope(TVeskApp& a, TVersionArchive& v) : app(a), archive(v) { app.ProjectHooks().Add(&archive); }
    // Runs on every return below. The guard is declared after the session and the archive, so it
    // is destroyed before them and the hook is removed while both still exist.
    ~THookScope() { app.ProjectHooks().Remove(&archive); }
  } hooks(app, archive);
  archive.Fill();

  if (sub == "list") {
    for (size_t i = 0; i < archive.Folders().size(); ++i)
      std::printf("%s\t%s\n", archive.Folders()[i].c_str(), archive.VersionRows()[i].c_str());
    return ExitOk;
  }
  if (sub == "store") return Store(archive, windows, args);
  if (sub == "restore") return Restore(archive, windows, app, args);
  if (sub == "save-as") return SaveAs(archive, windows, args);
  // Only show, comment, view and delete get here, and the count check above made sure that args[0]
  // exists.
  if (!SelectNamed(archive, args[0])) return UsageError("no version " + args[0]);
  if (sub == "show") return Show(archive);
  if (sub == "delete") return Outcome(archive.Delete());
  // Set only now, so that just "comment" and "view" print the text shown to them; a comment shown
  // while storing stays silent.
  windows.PrintShown = true;
  if (sub == "comment") return archive.ViewInfo() ? ExitOk : ExitFailed;
  int row = 0;
  // The row is parsed first, then clicked, and only a row that accepts the click is viewed.
  if (!ParseRow(args[1], row) || !archive.ClickContent(row)) return UsageError("no stored file in row " + args[1]);
  switch (archive.ViewFile(row)) {
    case TViewResult::Shown: return ExitOk;
    case TViewResult::Beep: std::fprintf(stderr, "vesk32-cli: beep\n"); return ExitFailed;
    case TViewResult::NotFound: return ExitFailed;
    // Leaves the switch to end in the same usage error as a row that could not be clicked.
    case TViewResult::NoRow: break;
  }
  return UsageError("no stored file in row " + args[1]);
}

}  // namespace

static bool reg = RegisterCommand({"versions", kUsage, RunVersions});

}  // namespace vesk::cli
