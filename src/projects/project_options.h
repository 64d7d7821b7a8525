#pragma once
// TCompOpt: the project options behind their window — conditional symbols,
// unit search folders, the hex output folder and where rebuilt precompiled
// units are copied. Values are read from the active project's file each
// time the window is shown and written back by OK.
//
// The folder helpers here are shared with the system options (TSysOpt).
#include <functional>
#include <string>
#include <vector>

#include "projects/project_admin.h"

namespace vesk {

class TVeskApp;
struct tProjRec;

inline constexpr const char* SecConditionals = "Conditionals";
inline constexpr const char* SecUnitPaths = "Unit Paths";
inline constexpr const char* SecOutputPaths = "Output Paths";

// Opens the shared folder window; returns the chosen folder, "" when cancelled.
using TFolderChooser = std::function<std::string(const TDirEditRequest&)>;

// The combo box lists with their edit field ("Add" / "Delete").
struct TEditList {
  std::vector<std::string> Items;
  std::string Edit;

  // Adds the edit text when it is non-empty and not listed (case ignored).
  // Returns false when nothing was added.
  bool Add();
  // Removes the entry equal to the edit text (case ignored); empties the field.
  void Delete();
  // Shows the first entry in the field; an empty first entry is dropped.
  void ShowFirst();
};

// A folder made relative to the project's folder for storing ("\" steps,
// trailing delimiter kept); relative values, and folders on another drive
// or with no common root, stay as they are.
std::string ProjectRelativeFolder(const std::string& folder, const std::string& projectFolder);

// The "..." of a folder field: opens the folder window starting at `current`
// (resolved against `baseFolder`), puts the choice with a trailing delimiter
// into `field`, and offers to create a folder that does not exist.
// Returns true when a folder was chosen.
bool BrowseForFolder(TVeskApp& app, const TFolderChooser& chooser, const std::string& caption,
                     const std::string& name, const std::string& mask, const std::string& baseFolder,
                     std::string& field);

class TCompOpt {
 public:
  TCompOpt(TVeskApp& app, TFolderChooser chooser);

  // The menu item works only while the active project has an editor tab;
  // otherwise it beeps and returns false.
  static bool CanOpen(TVeskApp& app);

  TEditList Conds;      // `CondBox`
  TEditList UnitPaths;  // `UnitPathBox`
  std::string HexPath;  // `HexPathBox`
  std::string PCUPath;  // `PCUPathBox`
  bool PCUsys = false;    // `PCUsysChk`
  bool PCUother = false;  // `PCUotherChk`
  bool PCUPathEnabled() const { return PCUother; }
  const std::string& Caption() const { return m_caption; }

  // Window shown: reads the active project's file.
  void FormShow();
  void CondAddClick() { Conds.Add(); }
  void CondDeleteClick() { Conds.Delete(); }
  void UnitAddClick() { UnitPaths.Add(); }
  void UnitDeleteClick() { UnitPaths.Delete(); }
  void UnitBrowseClick();
  void HexBrowseClick();
  void PcuBrowseClick();
  // Empties the field and the stored "HexPath" at once (Cancel keeps it so).
  void HexDeleteClick();
  void PCUsysClick(bool checked);
  void PCUotherClick(bool checked);
  // Writes the project file.
  void OkClick();

 private:
  tProjRec& Project();

  TVeskApp& m_app;
  TFolderChooser m_chooser;
  int m_slot = 0;
  std::string m_caption;
};

}  // namespace vesk
