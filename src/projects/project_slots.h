#pragma once
// TProjectSlots: the four project slots of the main window — switching,
// closing one or the others, saving all, the project read-only switch,
// reordering by dragging a project page, the "&Reopen..." menu, and the
// projects remembered across runs ("ProjectLoad").
#include <array>
#include <string>
#include <vector>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"

namespace vesk {

inline constexpr uint32_t PageNormalColor = 0;     // black
inline constexpr uint32_t PageProtectedColor = 128; // maroon

// How a project page caption is drawn.
struct TPageLook {
  std::string Caption;
  bool Bold = false;      // the active page
  uint32_t Color = PageNormalColor;
};

// The projects that were open before all slots were closed: the key of
// each slot (empty for an empty one) and the page that was active.
struct TOpenProjects {
  std::array<std::string, TVeskApp::SlotCount> Keys;
  int Active = 0;
  bool AllClosed = true;  // false: a slot stayed open (its text was not saved)
};

class TProjectSlots {
 public:
  static constexpr int MaxRestored = 4;

  TProjectSlots(TVeskApp& app, TEditorFiles& files, TProjectFile& project, TProjectHistory& history,
                IProjectHooks& hooks);

  // The user activated another project page.
  void SwitchTo(int index) { Switch(index, false); }
  // A right click: the page and its slot become current, nothing else runs.
  void SelectPage(int index);

  // Closes the current slot: saves the project file and the modified
  // files, removes the tabs and empties the record. False (and the slot
  // stays open) when a modified file the user did not decline stays
  // unsaved, e.g. its save-as was cancelled.
  bool CloseCurrent();
  // Closes every slot but the current one, then checks file dates asking.
  void CloseOthers();
  // Closes the current slot and loads a project into it; false when the
  // slot could not be closed.
  bool LoadIntoCurrent(const std::string& name, bool sample, char group);
  bool LoadIntoCurrent(const TProjectRef& ref);

  // Either "Project read only" entry was clicked.
  void ToggleProjectReadOnly();
  // Both entries show the current slot's read-only flag.
  bool ProjectReadOnlyChecked() const { return m_app.Slots[static_cast<size_t>(m_app.CurSlot)].ReadOnly; }

  // Dragging a project page: a drop is allowed only on another page.
  bool CanDrop(int from, int to) const;
  // Moves the slot at `from` to `to`; the others keep their order and the
  // target becomes the current slot.
  void MoveSlot(int from, int to);

  // The "&Reopen..." menu: entries, and choosing one.
  std::vector<TReopenEntry> ReopenEntries() const { return m_history.ReopenEntries(); }
  bool ReopenEnabled() const { return !m_history.Empty(); }
  void Reopen(int entry);

  // First activation: converts the older history and reads it.
  void ReadHistory();
  // First activation: loads the projects of the last run into consecutive
  // slots and activates the page that was active.
  void RestoreLastProjects();
  // End of a start-up restore: page `index` becomes active and current,
  // with the switching steps but the editor place left as loaded.
  void FinishRestore(int index) { Switch(index, true); }
  // Shut-down: closes slots 4 to 1 and writes "ProjectLoad". False when a
  // slot could not be closed: the exit stops there, that slot current.
  bool ShutDown();

  // Around the system administration: hides the error list, closes every
  // slot (4 to 1) and returns what was open; ReopenAll loads each project
  // back into its own slot and activates the page that was active.
  TOpenProjects CloseAll();
  void ReopenAll(const TOpenProjects& open);

  // Pages and records share their order: page i shows slot i.
  TPageLook PageLook(int index) const;

 private:
  void Switch(int index, bool startingUp);
  // Loads the project of a remembered key ("group|name") into the current
  // slot; a group part longer than one letter marks a sample project.
  // `shown`: the slot's page comes to the front after the restore.
  void LoadKey(const std::string& key, bool shown);

  TVeskApp& m_app;
  TEditorFiles& m_files;
  TProjectFile& m_project;
  TProjectHistory& m_history;
  IProjectHooks& m_hooks;
};

}  // namespace vesk
