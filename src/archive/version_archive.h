#pragma once
// TVersionArchive: the version archive of the current project, the logic
// behind its window. A version is a flat folder P/_sccs_/sccs_yymmdd_hhmm(MAIN)
// holding the project file, its two companions, the marked files under
// their bare names and the comment "Backup.info". The archive lists and
// shows versions, stores one (on demand or at project close), restores one
// in place or into another folder as a new project, deletes one, and
// copies the current project into another folder.
#include <functional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/ini_editor.h"
#include "projects/project_hooks.h"

namespace vesk {

class TVeskApp;

// The windows the archive opens besides message boxes. The Qt program
// shows its dialogs; the command line and tests answer without a person.
class IArchiveWindows {
 public:
  virtual ~IArchiveWindows() = default;
  // Folder selection; "" when cancelled.
  virtual std::string ChooseFolder(const std::string& title, const std::string& initialFolder) = 0;
  // File save dialog; the chosen path or "" when cancelled.
  virtual std::string ChooseSaveName(const TFileDialogRequest& request) = 0;
  // The project name window: `accept` is asked on OK and returns false to
  // keep the window open. False when cancelled.
  virtual bool AskProjectName(std::string& name, const std::function<bool(const std::string&)>& accept) = 0;
  // The text window: shows `text` (editable or not) and returns the text
  // as it stands when the window closes.
  virtual std::string ShowText(const std::string& caption, const std::string& text, bool editable) = 0;
};

// One file of a version: the key it is marked under, where it is taken
// from and the name it has in the version folder.
struct TSetEntry {
  std::string Key;     // "$MainFile" or a key of the three file sections
  std::string Value;   // the recorded path (main: its full path)
  std::string Source;  // full native path
  std::string Bare;    // file name in the version folder
};

struct TArchiveRow {
  std::string Text;
  bool Header = false;
  bool Checked = false;
  std::string Key;  // "$MainFile" for the main row, else the row text
};

struct TPlannedCopy {
  std::string Source, Target;
};

struct TIniChange {
  std::string Section, Key, Value;
};

// What a restore does, worked out before anything is touched.
struct TRestorePlan {
  bool InPlace = true;
  std::string ProjectTarget;         // the project file written (into T: the new one)
  std::vector<TPlannedCopy> Copies;  // project file first; only sources S holds
  std::vector<TIniChange> Changes;   // into T: entries of the new project file
  std::string NewMainPath;           // into T: "" when the main file has no usable name
  std::vector<std::string> NoName;   // "KEY=VALUE" of entries without a file name
  std::vector<std::string> SameName; // targets skipped for a name already taken
};

enum class TArchiveStatus { Done, Cancelled, Failed };

struct TArchiveResult {
  TArchiveStatus Status = TArchiveStatus::Cancelled;
  std::string Folder;       // store: the version folder's name
  std::string ProjectFile;  // restore, save-as: the project file written
  std::string ListedKey;    // the entry added to the project list, if any
  bool NotCopied = false;   // "Not copied" was reported
};

enum class TViewResult { Shown, Beep, NotFound, NoRow };

// --- pure helpers (also used by the command line and the fuzz target) -------

// "sccs_" + yymmdd_hhmm + "(" + main name + ")" for a time in days since
// 30 December 1899.
std::string VersionFolderName(double days, const std::string& mainFile);
// "sccs_240315_1430(Blinky)" -> "2024.03.15 14:30 Blinky".
std::string VersionRowText(const std::string& folderName);
// "yy.mm.dd hh:mm".
std::string CommentTimeText(double days);
// "YYYY-MM-DD HH:MM" -> days; false when it is no such time.
bool ParseVersionTime(const std::string& text, double& days);
// A bare name that can be a file of its own (not "", "." or "..").
bool UsableFileName(const std::string& bare);
// The marked files of a project file in key order (absolute recorded
// paths skipped); `mainFull` is the main file's full path.
std::vector<TSetEntry> MarkedSet(const TIniEditor& ini, const std::string& projectFolder, const std::string& mainFull);
// Claims the bare names in set order; an entry whose name is reserved or
// already claimed goes to `skipped` instead.
std::vector<TSetEntry> ClaimNames(const std::vector<TSetEntry>& set, const std::vector<std::string>& reserved,
                                  std::vector<TSetEntry>& skipped);
// The restore of version folder S (stored project file `projectFileName`)
// in place in P, or into T as project `newName` when T is not empty.
TRestorePlan PlanRestore(const TIniEditor& stored, const std::string& S, const std::string& P,
                         const std::string& projectFileName, const std::string& T, const std::string& newName);
// The version folders below P, ascending by upper-cased bytes.
std::vector<std::string> ListVersionFolders(const std::string& projectFolder);

class TVersionArchive : public IProjectHooks {
 public:
  explicit TVersionArchive(TVeskApp& app);
  ~TVersionArchive() override;

  void SetWindows(IArchiveWindows* windows) { m_windows = windows; }
  // Messages go here instead of the program's host; nullptr restores it.
  void SetHost(IHost* host) { m_host = host; }
  // The clock, in days since 30 December 1899.
  std::function<double()> Now;
  // The group letter of new projects.
  std::function<std::string()> GroupLetter;

  // --- window ---------------------------------------------------------------
  std::string Caption() const;
  void Fill();
  const std::vector<std::string>& Folders() const { return m_folders; }
  const std::vector<std::string>& VersionRows() const { return m_versionRows; }
  int FolderIndex(const std::string& name) const;
  void SelectVersion(int row);
  int SelectedVersion() const { return m_selected; }
  const std::string& SelectedFolder() const { return m_selectedFolder; }
  const std::vector<TArchiveRow>& Contents() const { return m_contents; }
  // A click on a contents row; true when "view file" is enabled after it.
  bool ClickContent(int row);
  bool RestoreEnabled() const { return m_selected >= 0; }
  bool DeleteEnabled() const { return m_selected >= 0; }
  bool InfoEnabled() const { return m_selected >= 0; }
  bool ViewEnabled() const { return m_viewEnabled; }
  bool AutoVersion() const;
  void SetAutoVersion(bool on);

  // --- commands ---------------------------------------------------------------
  TArchiveResult Store(bool automatic);
  TViewResult ViewFile(int row);
  // False when the comment file is missing (reported).
  bool ViewInfo();
  TArchiveResult Delete();
  // The window's "restore version" with its dialogs.
  TArchiveResult Restore();
  // "Save Pro&ject as...".
  TArchiveResult SaveProjectAs();

  // Project name window check: true when `name` may be used.
  bool AcceptProjectName(const std::string& name);
  std::string ProposeName() const;

  // Close with "AutoVersion" on.
  void StoreVersion(int slot) override;

 private:
  TMsgButton Message(TMsgKind kind, const std::string& text, TMsgButtons buttons);
  IHost& Host();
  std::string P() const;
  std::string ArchiveRoot() const;
  std::string ProjectFileName() const;
  std::string Letter() const;
  void SaveProject();
  std::string Comment(const std::string& caption, const std::string& text);
  void ReportSkips(const std::string& head, const std::vector<std::string>& paths);
  bool ReportNotCopied(const std::vector<std::string>& sources);
  TArchiveResult RestoreInPlace(const std::string& S);
  TArchiveResult RestoreInto(const std::string& S, const std::string& T, const std::string& name);

  TVeskApp& m_app;
  IArchiveWindows* m_windows = nullptr;
  IHost* m_host = nullptr;
  std::vector<std::string> m_folders;
  std::vector<std::string> m_versionRows;
  int m_selected = -1;
  std::string m_selectedFolder;
  std::vector<TArchiveRow> m_contents;
  bool m_viewEnabled = false;
  TIniEditor IniEditor;
  TIniEditor DestIni;
};

}  // namespace vesk
