#pragma once
// TProjectFile: the project file of the current slot — loading a project
// into the slot (every step, messages included), saving the open tabs and
// the time accounting back, and opening all units and includes.
#include <functional>
#include <string>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "projects/history.h"
#include "projects/project_hooks.h"

namespace vesk {

// Where a project is found: its key and its project file.
struct TProjectRef {
  std::string Name;
  std::string Key;   // "A|Name", or "Brask|Name" for a sample
  std::string Path;  // full native path; empty when the key is not listed
  bool Sample = false;
};

// Window state of the project commands that the main window shows.
struct TProjectUiState {
  bool PagesVisible = true;            // hidden while a project loads
  bool UnitButtonsEnabled = false;     // unit and version archive buttons
};

// Resolves a stored project path: "{$i}" (with the delimiter after it)
// dropped, then made absolute against the program folder.
std::string ResolveStoredProjectPath(const std::string& stored, const std::string& programFolder);
// True for a project under a protected demo folder.
bool IsDemoProjectPath(const std::string& path);
// The sample list: "Samples.ini" in the program folder.
std::string SampleListFile(const std::string& programFolder);
// Looks a project up like the load does: the sample list when `sample` is
// set or it lists "Brask|" + name, else "Projects_Brask" under group|name.
TProjectRef LookupProject(const TVeskApp& app, const std::string& name, bool sample, char group);

class TProjectFile {
 public:
  static constexpr int MaxTabs = 32;

  TProjectFile(TVeskApp& app, TEditorFiles& files, TProjectHistory& history, IProjectHooks& hooks);

  // Fills the current slot (which must be empty) from the project file.
  void Load(const std::string& name, bool sample, char group);
  // The same for a project already looked up (or given by its path).
  void Load(const TProjectRef& ref);
  // Writes history, time accounting, switches and the open tabs of the
  // current slot; nothing without a loaded project file.
  void Save();
  // Leaves the slot without project and information file.
  static void UnbindStores(tProjRec& slot);
  // Opens every unit, then every include of the project.
  void OpenAllProjectFiles();

  TProjectUiState& Ui() { return m_ui; }
  // The clock, in days since 30 December 1899; tests replace it.
  std::function<double()> Now;
  // Called when the history changed (the "&Reopen..." menu is rebuilt).
  std::function<void()> OnHistoryChanged;
  // False while projects are restored into pages that are not shown: the
  // load then selects the active tab without reading it; it is read when
  // its page comes to the front.
  bool ReadsActiveTab = true;

 private:
  void CopyToolDefinitions(tProjRec& slot);
  void RestoreTabs(tProjRec& slot);
  void SaveTabs(tProjRec& slot);
  void EndLoad();

  TVeskApp& m_app;
  TEditorFiles& m_files;
  TProjectHistory& m_history;
  IProjectHooks& m_hooks;
  TProjectUiState m_ui;
};

}  // namespace vesk
