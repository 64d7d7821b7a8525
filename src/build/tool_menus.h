#pragma once
// The auxiliary programs of the "Tools" and "&Info" menus and their speed
// buttons: the fixed tools with relocatable programs (section "Tools" of
// the main settings), the calculator, the user tools (section
// "UserTools"), the manuals (section "DOCs" of the control file) and the
// help files. Every program is started without waiting and never checked
// afterwards.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vesk_app.h"
#include "platform/process_launcher.h"

namespace vesk {

inline constexpr const char* SecTools = "Tools";
inline constexpr const char* SecUserTools = "UserTools";

// What a fixed tool gets as its one argument.
enum class TToolArg { ProjectDir, ProjectFile, HexFile, ProjectName, DashR };

struct TFixedTool {
  const char* caption;  // menu caption; the terminal's is its button's
  const char* key;      // key in section "Tools"; its lower case names the default program
  TToolArg arg;
  bool shell;           // a shell start (a document opens with its program)
  const char* action;   // the menu entry's object name, nullptr for none
  const char* button;   // the speed button's object name, nullptr for none
};
// The fourteen fixed tools in menu order.
const std::vector<TFixedTool>& FixedTools();
const TFixedTool* FindFixedTool(std::string_view caption);

enum class TToolState { Stored, Default, Missing, SdFormatter };
const char* ToolStateName(TToolState state);  // "stored", "default", ...

struct TFixedToolPlan {
  TToolState state = TToolState::Missing;
  std::string path;  // the program that would start (the default when missing)
};

// One user tool: the value split at its first two bars, parts trimmed.
struct TUserTool {
  std::string title;
  std::string program;
  std::string folder;
  std::string params;
};
TUserTool SplitUserTool(const std::string& title, std::string_view value);
std::string JoinUserTool(const TUserTool& tool);
// The user tools in file order, from the main settings or an INI text.
std::vector<TUserTool> ReadUserTools(const TIniEditor& mainIni);
std::vector<TUserTool> ReadUserToolsFromText(std::string_view iniText);

struct TManual {
  const char* caption;
  const char* key;       // key in section "DOCs"
  const char* fileName;  // default file name in "..\DOCs\"
  const char* action;
};
// The manuals in menu order.
const std::vector<TManual>& Manuals();

// A program started (after the launcher rule).
struct TStarted {
  std::string program;
  std::vector<std::string> args;
  std::string workDir;
};

class TToolMenus {
 public:
  TToolMenus(TVeskApp& app, IProcessLauncher& launcher);

  // --- Fixed tools.
  std::string DefaultProgram(const TFixedTool& tool) const;
  // Which program a click would start; writes nothing.
  TFixedToolPlan PlanFixedTool(const TFixedTool& tool) const;
  // A click on the tool's entry or button. False when nothing started.
  bool RunFixedTool(const TFixedTool& tool);
  // "Programmers\rCalculator".
  bool RunCalculator();
  // "Picture Editor PDF": the picture editor's manual, the beep when it fails.
  bool OpenPictureEditorPdf();

  // --- User tools.
  std::vector<TUserTool> UserTools() const { return ReadUserTools(m_app.MainIni); }
  // A click on the user tool titled `title`.
  bool RunUserTool(const std::string& title);

  // --- Manuals.
  std::string ManualPath(const TManual& manual) const;
  // Opens the manual, or asks where it is and remembers the answer.
  bool OpenManual(const TManual& manual);

  // --- Help.
  bool HelpEnabled() const;
  std::string HelpPath() const;        // "IDE VESK32 Help"
  std::string SyntaxHelpPath() const;  // "Help &Syntax"
  bool ShowHelp();
  bool ShowSyntaxHelp(bool editorHasFocus);

  // The last program started, as the launcher got it.
  const TStarted& LastStarted() const { return m_last; }
  // Called after every start.
  std::function<void(const TStarted&)> OnStarted;

 private:
  // The fixed tool's own steps: stored program, default, or missing.
  TFixedToolPlan PlanSteps(const TFixedTool& tool) const;
  std::string Program(std::string_view stored) const;
  std::string ProjectDir() const;
  std::string ArgumentOf(TToolArg arg) const;
  bool Start(const std::string& program, std::vector<std::string> args, bool shell, bool quiet = false);
  bool OpenFile(const std::string& path);
  void NotFound(const std::string& what);
  // A help file: "" opens nothing, a missing one is reported, one the
  // desktop cannot open beeps.
  bool OpenHelpFile(const std::string& path);

  TVeskApp& m_app;
  IProcessLauncher& m_launcher;
  TStarted m_last;
};

// The tool file locations window.
class TToolLocs {
 public:
  struct TRow {
    const char* label;
    const char* key;
    std::string path;
  };

  TToolLocs(TIniEditor& mainIni, std::string programFolder);

  // Window shown: each row's stored program, or its default (written at once).
  void FormShow();
  std::vector<TRow>& Rows() { return m_rows; }
  bool Changed() const { return m_changed; }
  // The file dialog of the row's "location" button.
  TFileDialogRequest LocationRequest(size_t row) const;
  void SetLocation(size_t row, const std::string& path);
  // "save all".
  void SaveAll();
  // Window closed: asks whether to save while something changed.
  void FormClose(IHost& host);

 private:
  TIniEditor& m_ini;
  std::string m_programFolder;
  std::vector<TRow> m_rows;
  bool m_changed = false;
};

// The "User Tools Setup" window and its properties window.
class TUserToolsSetup {
 public:
  TUserToolsSetup(TIniEditor& mainIni, std::string programFolder);

  // The titles, sorted: ASCII letters without case, then bytes.
  const std::vector<std::string>& Titles() const { return m_titles; }
  bool Listed(const std::string& title) const;
  // A title the store can keep as a key (blanks around it are dropped).
  static bool TitleAccepted(const std::string& title);
  // The entry of a title as "Edit" shows it.
  TUserTool Entry(const std::string& title) const;

  // OK of the properties window after "Add ..." or "Edit"; false (and
  // nothing written) for a title that is not accepted or an old title that
  // is not listed.
  bool Add(TUserTool tool);
  bool Edit(const std::string& oldTitle, TUserTool tool);
  bool Delete(const std::string& title);

  // The folder dialogs start in the program's folder, else in this one.
  std::string ProgramDialogFolder(const std::string& program) const;

 private:
  void Insert(const std::string& title);
  TIniEditor& m_ini;
  std::string m_programFolder;
  std::vector<std::string> m_titles;
};

// Sort order of the setup list.
bool UserTitleLess(const std::string& a, const std::string& b);

}  // namespace vesk
