#pragma once
// TUnitNew: the logic of the new-unit window. It checks the typed name,
// forms the target path from the chosen folder, and writes the unit made
// from the unit template.
#include <string>
#include <vector>

#include "projects/project_units.h"

namespace vesk {

enum class TUnitFolder { UnitPaths, Project, Compiler };

class TUnitNew {
 public:
  explicit TUnitNew(TProjectUnits& units);

  // The window opens: state cleared, unit paths and template read.
  void Open(bool addAllowed);
  // First paint: false (after its message) when the template is missing;
  // the window then closes as by "Abort".
  bool CheckTemplate();

  // The name field, the folder choice and the unit path list.
  void SetField(const std::string& text) { m_field = text; }
  const std::string& Field() const { return m_field; }
  void SetFolder(TUnitFolder folder) { m_folder = folder; }
  TUnitFolder Folder() const { return m_folder; }
  const std::vector<std::string>& UnitPaths() const { return m_unitPaths; }
  void SetUnitPath(int index) { m_unitPath = index; }
  int UnitPath() const { return m_unitPath; }
  // Refills the unit path list (after the project options changed it).
  void ReadUnitPaths();

  // Checks name and target; false when the focus goes back to the field
  // (a refused name).
  bool CheckName();

  const std::string& UnitName() const { return m_unitName; }
  const std::string& TargetPath() const { return m_target; }
  const std::string& PanelText() const { return m_target; }
  bool NameValid() const { return m_nameValid; }
  bool TargetValid() const { return m_targetValid; }
  bool OkEnabled() const { return m_nameValid && m_targetValid; }
  bool AddEnabled() const { return OkEnabled() && m_addAllowed; }
  const std::vector<std::string>& TemplateLines() const { return m_template; }

  // "OK": writes and opens the unit; the created path, or "" when nothing
  // was made (the window closes only when a file was made).
  std::string Ok();
  // "add to Unit list": adds, then writes and opens. The window closes
  // either way; `added` tells whether the project lists it now.
  std::string AddToUnitList(bool* added = nullptr);

  // The unit's text: "Unit NAME;", the template lines, "end NAME.", one
  // empty line, each ended by CR LF.
  static std::string UnitText(const std::string& name, const std::vector<std::string>& templateLines);
  // Lines of a template (CR LF, LF or CR end a line; a final line end adds none).
  static std::vector<std::string> SplitLines(const std::string& bytes);

 private:
  std::string ChosenFolder() const;
  bool WriteUnit();

  TProjectUnits& m_units;
  bool m_addAllowed = false;
  std::string m_field;
  TUnitFolder m_folder = TUnitFolder::Project;
  std::vector<std::string> m_unitPaths;
  int m_unitPath = -1;
  std::string m_unitName, m_target;
  bool m_nameValid = false, m_targetValid = false;
  std::vector<std::string> m_template;
  std::string m_templatePath;
  bool m_templateFound = false;
};

}  // namespace vesk
