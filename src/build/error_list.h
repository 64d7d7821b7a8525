#pragma once
// TErrorList: the compiler's error file turned into the error list of the
// active project: entries, editor marks, the list rows and the panel that
// shows them, the three filter switches and their commands.
//
// The list always describes the last file read for the active project;
// reading a file first clears entries, rows and marks.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/vesk_app.h"

namespace vesk {

enum class TErrKind { Error, Warning, Notice };

// One entry of the list.
struct TErrRec {
  std::string file;  // full path of the message's source file
  int line = 0;      // 0-based line index
  int column = 0;    // 0-based column index
  int index = -1;    // the entry's own index
  TErrKind kind = TErrKind::Error;
  bool pcu = false;  // from a precompiled unit: no editor involved
};

// Error state of one project slot.
struct TErrorState {
  static constexpr int MaxEntries = 10;
  std::array<TErrRec, MaxEntries> table;
  std::string curMessage;
  int curEntry = -1;   // shown entry; while reading, the last one taken
  int warnCount = -1;  // entries whose message holds "Warning:", minus one
  int lastEntry = -1;
  bool hasErrors = false;
  int failingTool = 0;
  int Count() const { return lastEntry + 1; }
};

// The error file's delimiters (section "Error_File" of the project file).
struct TErrDelims {
  std::string tLeft = "# :";
  std::string nLeft = "*";
  std::string tRight;
  std::string nRight = "#";
};

// How a message is listed.
enum class TMsgClass { UnusedVar, UnusedProc, UnusedBoth, Notice, Warning, Error };
TMsgClass ClassifyMessage(const std::string& message);

// One error file line taken apart (no file system, no editor).
struct TErrLine {
  bool relevant = false;  // holds a number delimiter
  std::string file;       // trimmed text before the left number delimiter
  std::string lineText;   // line number as written
  int line = 1;           // 0-based index; 1 when not a number
  int column = 1;         // 0-based index; 1 when missing or not a number
  std::string message;
};
TErrLine ParseErrorLine(const std::string& text, const TErrDelims& d);

// What the error list needs from the editor tabs of the current slot.
class IErrorListFiles {
 public:
  virtual ~IErrorListFiles() = default;
  // Opens the file in a tab of the current slot or activates its tab.
  virtual bool OpenFile(const std::string& path, bool protect) = 0;
  // Reloads, without asking, editor files changed on disk.
  virtual void ReloadChangedFiles() = 0;
  // Main window caption for the project and its active tab.
  virtual void UpdateCaption() = 0;
};

// IErrorListFiles on the program's editor tabs.
class TAppErrorListFiles : public IErrorListFiles {
 public:
  explicit TAppErrorListFiles(TVeskApp& app) : m_app(app) {}
  bool OpenFile(const std::string& path, bool protect) override;
  void ReloadChangedFiles() override;
  void UpdateCaption() override;

 private:
  TVeskApp& m_app;
};

// Enabled and checked state of the editor context menu's filter items.
struct TFilterMenuState {
  bool enabled = false;
  bool unusedVars = false, unusedProcs = false, warnings = false;
  bool operator==(const TFilterMenuState&) const = default;
};

class TErrorList {
 public:
  static constexpr int RowHeight = 17;

  TErrorList(TVeskApp& app, IErrorListFiles& files);

  // Reads the error file; `name` (may be empty) is used in the messages,
  // `position` asks for the view to follow each entry and for the sound.
  // True when the run must stop.
  bool CheckForErrors(const std::string& name, bool position);
  // Reads the ".unuv" list; true when entries were listed.
  bool CheckForUnused(bool position);
  // One line of a file; true when it became an entry.
  bool HandleError(int lineIndex, const std::string& text, bool position);
  // Shows entry i: its file, its mark, its row.
  void GetNextError(int i);

  // Commands of the list's pop-up and the editor context menu.
  void RemoveWarnings();    // "remove Warnings", "hide all Warnings CTRL+H"
  void ShowAllWarnings();   // "show all Warnings"
  void ToggleUnusedVars();  // "show/hide unused Vars CTRL+U"
  void ToggleUnusedProcs(); // "show/hide unused Procs CTRL+P"
  void ToggleWarnings();    // "show/hide common Warnings CTR+W"
  TFilterMenuState FilterMenuState() const;

  // Loading or switching to a project: the error file, then the unused
  // list when the error file left the list hidden and a switch is on.
  void LoadForProject(bool position);

  // The list as the window shows it.
  const std::vector<std::string>& Rows() const { return m_rows; }
  bool Visible() const { return m_visible; }
  int SelectedRow() const { return m_selected; }
  int PanelHeight() const { return m_panelHeight; }
  void SetPanelHeight(int height);
  void Hide();
  // "Errors: N" of the status line; red while there are rows.
  std::string StatusText() const { return "Errors: " + std::to_string(m_rows.size()); }
  bool StatusRed() const { return !m_rows.empty(); }

  TErrorState& State() { return StateOf(m_app.CurSlot); }
  TErrorState& StateOf(int slot);
  const TErrorState& StateOf(int slot) const;
  // The expanded error file name of a slot ("" without a template).
  std::string ErrorFile(int slot) const;
  TErrDelims Delims(int slot) const;

  // Rows, visibility, selection or height changed.
  std::function<void()> OnChanged;
  // The main window takes the focus.
  std::function<void()> OnFocusMain;

 private:
  enum class TReadKind { Errors, Unused };
  // Steps shared by both files; returns the number of entries made, or -1
  // when the file was missing, -2 when it was too small.
  int ReadFile(const std::string& path, TReadKind kind, bool position);
  void ResetForRead();
  void ClearRows();
  void AddRow(const std::string& text);
  void Changed();
  bool Listed(TMsgClass c) const;
  bool Protection() const;
  void ShowFirstEntry();
  void Refilter();
  void NoErrorsBox(const std::string& name);

  TVeskApp& m_app;
  IErrorListFiles& m_files;
  std::array<TErrorState, TVeskApp::SlotCount> m_states;
  TErrDelims m_delims;  // of the file being read
  std::vector<std::string> m_rows;
  bool m_visible = false;
  int m_selected = -1;
  int m_panelHeight = 50;
};

}  // namespace vesk
