#pragma once
// TSysAdmin: the logic of the system administration window, the only place
// where the control file is edited. Sixteen rows (the ten tools, language,
// error file, help file, unit template, wizard and the short-path switch),
// one edit field with "store", folder icons, three wait check boxes, and the
// values kept outside the rows (file masks, error and comment delimiters).
//
// What is saved takes effect in the main window at the next start.
#include <array>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/ini_editor.h"
#include "build/tool_defs.h"

namespace vesk {

// What the error definitions window shows and returns.
struct TErrDefValues {
  std::string ErrorFile;
  TErrorDelims Delims;
};

// What the syntax and file masks window shows and returns.
struct TMaskValues {
  std::vector<std::string> Languages;  // the language list
  std::string Language;                // the current choice
  std::string FileMasks;
  TCommentDelims Comments;
};

// The two small windows the administration opens; true when closed with OK
// (the values are then taken back).
class ISysAdminDialogs {
 public:
  virtual ~ISysAdminDialogs() = default;
  virtual bool EditErrorDefinitions(TErrDefValues& values) = 0;
  virtual bool EditSyntaxAndMasks(TMaskValues& values) = 0;
};

class TSysAdmin {
 public:
  static constexpr int RowCount = 16;
  static constexpr int RowLanguage = 11, RowErrorFile = 12, RowHelpFile = 13, RowTemplate = 14, RowAppWiz = 15,
                       RowDosPath = 16;
  enum TWaitBox { SimWait = 0, DebugWait = 1, RomSimWait = 2 };

  TSysAdmin(IHost& host, ISysAdminDialogs& dialogs, const TIniEditor& mainIni, const std::string& programFolder);

  static std::string RowCaption(int row);
  // Rows 1 to 10 and 15 have a folder icon that picks a program file.
  static bool HasFolderIcon(int row) { return (row >= 1 && row <= 10) || row == RowAppWiz; }
  // The wait check box beside a row (5, 6, 10), or -1.
  static int WaitBoxOfRow(int row);

  const std::string& Row(int row) const { return m_rows.at(static_cast<size_t>(row - 1)); }
  bool ListEnabled() const { return m_listEnabled; }
  int SelectedRow() const { return m_selected; }
  const std::string& EditText() const { return m_editText; }
  void SetEditText(const std::string& text) { m_editText = text; }
  bool EditEnabled() const { return m_editEnabled; }
  bool Wait(TWaitBox box) const { return m_waits[box]; }
  bool Changed() const { return m_changed; }
  const std::string& FileMasks() const { return m_fileMasks; }
  const TErrorDelims& Delims() const { return m_delims; }
  const TCommentDelims& Comments() const { return m_comments; }
  const std::string& ControlFile() const { return m_ctrl.FileName(); }

  // Window shown: empties and loads everything, definitions unchanged.
  void FormShow();
  void RowClick(int row);
  // "store": the edit field's text goes into the selected row.
  void StoreClick();
  void FolderIconClick(int row);
  void WaitClick(TWaitBox box, bool checked);
  // "Save": writes the control file without asking.
  void Save();
  // Window closed (also "Exit"): asks "Control changed. Save?" when changed.
  void FormClose();

 private:
  void Load();
  void FileRowDialog(int row, const std::string& title, const std::string& filterCaption,
                     const std::string& patterns, const std::string& defaultExt);
  std::string& RowRef(int row) { return m_rows.at(static_cast<size_t>(row - 1)); }

  IHost& m_host;
  ISysAdminDialogs& m_dialogs;
  const TIniEditor& m_mainIni;
  std::string m_programFolder;
  TIniEditor m_ctrl;

  std::array<std::string, RowCount> m_rows;
  bool m_listEnabled = false;
  int m_selected = 0;
  std::string m_editText;
  bool m_editEnabled = false;
  std::array<bool, 3> m_waits{true, true, true};
  bool m_changed = false;
  std::string m_fileMasks;
  TErrorDelims m_delims;
  // Error delimiter keys missing from the file when it was loaded.
  std::array<bool, 4> m_delimMissing{};
  TErrorDelims m_loadedDelims;
  TCommentDelims m_comments;
};

}  // namespace vesk
