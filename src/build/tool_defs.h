#pragma once
// The tool chain definitions of the control file ("Brask.Ctrl" in the
// program folder): the ten external tools, the compiler's error file
// template and delimiters, the language, help file, unit template,
// application wizard, comment delimiters, manuals and system paths.
//
// The main window reads them once at start-up (ReadToolDefs) and keeps the
// result for the whole run; the system administration window is the only
// place that writes the file back (see build/sys_admin.h).
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ini_editor.h"

namespace vesk {

inline constexpr int ToolCount = 10;
// Stands for "no delimiter" in the four comment delimiter keys.
inline constexpr char NoDelimiter = '\x14';
inline constexpr int SystemPathCount = 10;

inline constexpr const char* ControlFileName = "Brask.Ctrl";
inline constexpr const char* SecControls = "Controls";
inline constexpr const char* SecDiverse = "Diverse";
inline constexpr const char* SecWaits = "Waits";
inline constexpr const char* SecDelimiters = "Delimiters";
inline constexpr const char* SecDocs = "DOCs";
inline constexpr const char* SecSystemPaths = "System Paths";

// One external tool, numbered 1 to 10.
struct ToolRec {
  std::string command;  // resolved template; empty: the tool is not installed
  std::string name;     // fixed name, used in "still running" messages
  bool wait = true;     // wait for the tool's end when started by its button
};

// Fixed facts about tool n (1 to 10).
struct TToolInfo {
  const char* name;            // ToolRec name
  const char* key;             // key in section "Controls"
  const char* caption;         // row caption in the administration window
  const char* waitKey;         // key in section "Waits"; nullptr: wait is fixed
  bool fixedWait;              // the wait flag when waitKey is nullptr
  const char* exeTitle;        // title of the program file dialog
  const char* defaultCommand;  // used when the key is missing
};
const TToolInfo& ToolInfo(int number);

// Delimiters of an error line (see the error list). Defaults apply only when
// a key is missing; a present but empty key stays empty.
struct TErrorDelims {
  std::string TLeft = "# :";
  std::string NLeft = "*";
  std::string TRight;
  std::string NRight = "#";
  bool operator==(const TErrorDelims&) const = default;
};

// The language's two pairs of comment delimiters; NoDelimiter when unset.
struct TCommentDelims {
  char Del1L = NoDelimiter, Del1R = NoDelimiter, Del2L = NoDelimiter, Del2R = NoDelimiter;
  bool operator==(const TCommentDelims&) const = default;
};

// Everything the main window keeps from the control file.
struct TToolDefs {
  std::string ProgramFolder;  // with trailing delimiter
  std::array<ToolRec, ToolCount> Tools;

  std::string ErrorFile;        // name template of the error file, as read
  std::string HelpFile;         // language help file, absolute ("" when none)
  std::string ContextHelpFile;  // HelpFile with ".chm"
  bool HasContextHelp = false;  // ContextHelpFile exists
  std::string AppHelpFile;      // the environment's own help file
  std::string Template;         // unit template, absolute ("" when none)
  std::string AppWiz;           // application wizard, absolute ("" when none)
  bool DOSpath = false;         // short (8.3) project folders; no effect on POSIX
  std::string Language;         // "PASCAL.PAS"; "" when none
  std::string FileMasks;        // raw "desc|mask|desc|mask..."
  TErrorDelims Delims;
  TCommentDelims Comments;
  std::vector<std::pair<std::string, std::string>> Docs;  // key, value as stored
  std::array<std::string, SystemPathCount> SystemPaths;   // as stored

  // Tool n, 1 to 10.
  ToolRec& Tool(int n) { return Tools.at(static_cast<size_t>(n - 1)); }
  const ToolRec& Tool(int n) const { return Tools.at(static_cast<size_t>(n - 1)); }
  // The tool's button is enabled when its command is non-empty.
  bool ToolEnabled(int n) const { return !Tool(n).command.empty(); }
  bool AppWizEnabled() const { return !AppWiz.empty(); }
  // "Edit keyboard &macros" needs a language.
  bool MacrosEnabled() const { return !Language.empty(); }
  // Program folder + language + ".lng"; "" when no language is set.
  std::string LanguageFile() const;
  // Path of a manual: its "DOCs" value made absolute, or the program
  // folder + "..\DOCs\" + defaultFileName when the key is missing.
  std::string DocPath(const std::string& key, const std::string& defaultFileName) const;
  // The folder a user picked for a project, in the form "DOSpath" asks for.
  // POSIX has no short names, so the folder is returned unchanged.
  std::string ProjectFolderForm(const std::string& folder) const;
};

// Program folder + "Brask.Ctrl".
std::string ControlFilePath(const std::string& programFolder);

// Why an existing control file cannot serve: it cannot be read, or it is
// not empty and holds none of the control file's sections (some other
// file under that name). "" for a usable, empty or missing file.
std::string ControlFileProblem(const TIniEditor& ctrl);

// Reads the control file with every default (a missing file reads as empty).
TToolDefs ReadToolDefs(const TIniEditor& ctrl, const std::string& programFolder);
// The same on the bytes of a control file.
TToolDefs ReadToolDefsFromText(std::string_view text, const std::string& programFolder);

// Removes the program folder mark "{$i}" (and a delimiter right after it)
// at the start; one inside the text is replaced by the program folder.
std::string ReplaceProgramMark(std::string_view text, std::string_view programFolder);
// Resolves a command template: "{$i}", then a relative program part is made
// absolute against the program folder; parameters are kept as they are.
// Chains ("|...") and templates starting with a double quote stay unchanged.
std::string ResolveToolTemplate(std::string_view tmpl, std::string_view programFolder);
// "{$i}" resolved, then made absolute (the unit template, the wizard).
std::string ResolveProgramPath(std::string_view path, std::string_view programFolder);
// The stored form of a value: a path (with parameters) below a common root
// with the program folder becomes relative to it with "\" steps; chains,
// quoted and relative values and paths on another drive stay unchanged.
std::string RelativeToProgramFolder(std::string_view value, std::string_view programFolder);
// Program part of a template: the text before the first '%' or '|'.
// `rest` receives what follows it (blanks included).
std::string SplitProgramPart(std::string_view tmpl, std::string* rest = nullptr);

// The system search paths "Path0".."Path9" as stored in the control file.
std::array<std::string, SystemPathCount> ReadSystemPaths(const TIniEditor& ctrl);

// Languages of the main settings file: "Lang1".."Lang9" of "Languages",
// empty ones skipped (gaps are allowed).
std::vector<std::string> ReadLanguageList(const TIniEditor& mainIni);
// Source extension of a language name, from its last full stop ("PAS").
std::string LanguageSourceExt(std::string_view language);

}  // namespace vesk
