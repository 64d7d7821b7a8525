#pragma once
// TMainSettings: every key of the sections "Editor" and "Diverse" of the
// main settings file, with its default. Read once at start-up and written
// once at shut-down (see TMainSettings::Write for the order).
#include <array>
#include <cstdint>
#include <string>

#include "app/ini_editor.h"

namespace vesk {

struct TEditorSettings {
  int TabSize = 8;
  int RightEdge = 80;
  int RightEdgeColor = 0;
  bool AutoSave = true;
  int SaveMinutes = 5;
  bool SaveBefore = true;
  bool BackUp = true;
  std::string BackUpExt = ".bak";
  bool AutoVersion = false;
  bool SaveConfirm = false;
  bool AutoIndent = true;
  bool SmartTabs = true;
  bool AlwaysProtect = true;
  bool AutoProtect = false;
  int FontSize = 10;
  std::string FontName = "Courier New";
  int FontStyle = 0;
  uint32_t EditorOpt = 5646277;
  int NumberingStyle = 1;
  bool LineNumbersVisible = true;
  int ErrLineColor = 65535;
  int TextColor = 0;
  int TextBack = 16777215;
  int HighLightCol = 16777215;
  int HighLightBack = 8388608;
  int ErrorColor = 255;
  int CmtColor = 8388608;
  bool CmtItalic = true;
  int StringColor = 16711680;
  int NumberColor = 8388608;
  int ReadOnlyColor = 15780518;
  int WrProtColor = 12632256;
  int IdentLen = 16;
  bool CaseFormat = true;
  bool AutoComplete = true;
  int TabPosition = 0;
  bool Folding = true;
  bool operator==(const TEditorSettings&) const = default;
};

struct TDiverseSettings {
  static constexpr int MissingLeft = -8000;
  int AppLeft = MissingLeft;  // below -7999: never stored
  int AppTop = 0;
  int AppWidth = 800;
  int AppHeight = 600;
  int AppState = 2;  // 0 normal, 1 minimised, 2 maximised
  int SysPage = 230;
  int ErrorBox = 50;
  bool MsgBeep = true;
  bool ShowHints = true;
  bool SysHints = true;
  int PopupDelay = 2000;
  bool ShowCompile = true;
  bool ShowAssemble = true;
  bool ErrorPopup = true;
  std::array<std::string, 10> Groups = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  std::string Samples;
  std::string UpdatePath;
  bool AutoUpdate = true;
  int DevicesLeft = 100, DevicesTop = 100, DevicesHeight = 400, DevicesWidth = 480;
  // Program put in front of tools whose program ends in ".exe" (e.g. wine).
  std::string ExeLauncher;
  bool operator==(const TDiverseSettings&) const = default;
};

struct TMainSettings {
  TEditorSettings Editor;
  TDiverseSettings Diverse;

  bool AppLeftMissing() const { return Diverse.AppLeft < -7999; }

  void Read(const TIniEditor& ini);
  // Steps 2 to 6 of the shut-down order; the history (step 1) and the
  // project slots (step 7) are written by their owners around this call.
  // `window` is the window's rectangle and state at the time of closing.
  struct TWindowState {
    int left = 0, top = 0, width = 800, height = 600, state = 2;
    int sysPage = 230, errorBox = 50;
  };
  void Write(TIniEditor& ini, const TWindowState& window) const;
  bool operator==(const TMainSettings&) const = default;
};

// Width of the left panel for a window of the given width.
int SysPageWidth(int sysPage, int windowWidth);

// How the main window is placed when it is first shown.
struct TWindowPlacement {
  bool keepBuiltIn = true;  // "AppLeft" missing: nothing is applied
  int state = 2;            // "AppState": 0 normal, 1 minimised, 2 maximised
  bool applyRect = false;   // the stored rectangle is applied (not maximised)
  int left = 0, top = 0, width = 800, height = 600;
  bool operator==(const TWindowPlacement&) const = default;
};
TWindowPlacement MainWindowPlacement(const TDiverseSettings& diverse);

// Where the project page tabs sit ("TabPosition").
enum class TTabPlacement { Top, Bottom, Right, TopButtons };
TTabPlacement TabPlacementOf(int tabPosition);

// Where the program's files are.
struct TProgramFiles {
  std::string ProgramFolder;  // with trailing delimiter
  std::string HelpFile;       // "VESK32.HLP"
  std::string MainIniFile;    // "VESK32.ini" or the redirection of "VESK32R.ini"
  std::string LexerFile;      // "VESK.LXL"
  std::string ControlFile;    // "Brask.Ctrl"
  std::string FormatterLib;   // the formatter library
};
TProgramFiles LocateSettings(const std::string& programFolder);

}  // namespace vesk
