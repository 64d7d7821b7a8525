#pragma once
// The unit, include and other-file lists of the current project: adding a
// file under its key, opening a listed unit or include, and TUnitList, the
// logic of the project files window (its rows, headers, check boxes, the
// path panel and its commands).
#include <functional>
#include <string>
#include <vector>

#include "app/host.h"
#include "projects/project_options.h"

namespace vesk {

class TVeskApp;
struct tProjRec;

inline constexpr const char* SecUnits = "Units";
inline constexpr const char* SecIncludes = "Includes";
inline constexpr const char* SecAnyFiles = "AnyFiles";
inline constexpr const char* SecSCCS = "SCCS";
inline constexpr const char* MainFileMark = "$MainFile";

enum class TFileKind { Unit, Include, Any };

// The key a file is listed under: units and includes without extension,
// any files with it.
std::string ProjectFileKey(TFileKind kind, const std::string& path);
// The section of a kind.
const char* KindSection(TFileKind kind);

class TProjectUnits {
 public:
  explicit TProjectUnits(TVeskApp& app);
  // Messages go here instead of the program's host; nullptr restores it.
  void SetHost(IHost* host) { m_host = host; }

  bool AddProjectUnit(const std::string& path) { return Add(TFileKind::Unit, path); }
  bool AddProjectInclude(const std::string& path) { return Add(TFileKind::Include, path); }
  bool AddProjectAnyFile(const std::string& path) { return Add(TFileKind::Any, path); }
  bool Add(TFileKind kind, const std::string& path);

  void OpenProjectUnit(const std::string& key) { Open(SecUnits, "Unit ", key); }
  void OpenProjectInclude(const std::string& key) { Open(SecIncludes, "Include ", key); }

  // Full native path of a stored project path ("" stays "").
  std::string FullPath(const std::string& stored) const;
  TMsgButton Message(TMsgKind kind, const std::string& text, TMsgButtons buttons);
  TVeskApp& App() { return m_app; }

 private:
  void Open(const char* section, const std::string& what, const std::string& key);
  TVeskApp& m_app;
  IHost* m_host = nullptr;
};

struct TUnitRow {
  std::string Text;
  bool Header = false;
  bool Checked = false;
};

// What the new-unit window did when opened from the files window.
using TCreateUnitFn = std::function<std::string()>;  // created file, or ""

class TUnitList {
 public:
  static constexpr int MainRow = 1;
  static constexpr int FirstUnitRow = 3;

  explicit TUnitList(TProjectUnits& units);

  // Fills the rows from the current project file.
  void Open();

  const std::vector<TUnitRow>& Rows() const { return m_rows; }
  int IncludesRow() const { return m_includesRow; }
  int AnyFilesRow() const { return m_anyFilesRow; }
  bool IsFileRow(int row) const;
  // The section a file row belongs to by its position ("" for row 1).
  std::string SectionOf(int row) const;

  // Selecting a row: the path panel and the two buttons.
  void Select(int row);
  int Selected() const { return m_selected; }
  const std::string& PanelText() const { return m_panel; }
  bool PanelRed() const { return m_panelRed; }
  bool RemoveEnabled() const { return m_removeEnabled; }
  bool OpenEnabled() const { return m_openEnabled; }
  // Full path of a file row ("" when none is recorded).
  std::string RowPath(int row) const;
  // Panel text and colour of a row's path.
  void PanelOf(int row, std::string& text, bool& red) const;

  void DoubleClick(int row);
  void SetChecked(int row, bool checked);

  // "add Unit file" and its two siblings: the file dialog, then AddFile.
  void AddWithDialog(TFileKind kind);
  // Adds one chosen file; false when the project refused it.
  bool AddFile(TFileKind kind, const std::string& path);
  // "remove file"; false for row 1, headers and rows out of range.
  bool Remove(int row);
  // "open file"; true when the window is to close.
  bool OpenFile(int row);
  // "create Unit": `create` runs the new-unit window without adding.
  void CreateUnit(const TCreateUnitFn& create);

 private:
  void InsertRow(int at, const std::string& text, bool checked);
  tProjRec& Slot();

  TProjectUnits& m_units;
  std::vector<TUnitRow> m_rows;
  int m_includesRow = 0;
  int m_anyFilesRow = 0;
  int m_selected = -1;
  std::string m_panel;
  bool m_panelRed = false;
  bool m_removeEnabled = false;
  bool m_openEnabled = false;
};

}  // namespace vesk
