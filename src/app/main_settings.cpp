/*
 * Moves settings between the main settings file and TMainSettings, and works out window placement,
 * tab position and file paths. The "Editor" keys sit in one table of member pointers that both
 * Read and Write walk, so an entry added there is loaded and saved alike; the "Diverse" keys are
 * listed by hand in each method. Read falls back to default-constructed structs for missing keys.
 * Write takes the window's geometry and panel sizes from its caller, not from Diverse.
 * LocateSettings needs only the program folder, so it can run before any settings are read.
 */
#include "app/main_settings.h"

#include <variant>

#include "platform/paths.h"

namespace vesk {

namespace {

const char* const kEditor = "Editor";
const char* const kDiverse = "Diverse";

// One key of the "Editor" table, in the order it is written at shut-down.
struct TEditorKey {
  // The spelling used in the file, which can differ from the member's: "Fontsize" belongs to
  // FontSize.
  const char* key;
  // The type of the member picks the alternative, and with it the store call made in Read and
  // Write. A member of a further type needs its own alternative here and its own branch in both
  // visitors, since their last branch assumes uint32_t.
  std::variant<int TEditorSettings::*, bool TEditorSettings::*, std::string TEditorSettings::*,
               uint32_t TEditorSettings::*> field;
};

// Write follows this order, so a new key belongs before "Folding".
const TEditorKey kEditorKeys[] = {
    {"TabSize", &TEditorSettings::TabSize},
    {"RightEdge", &TEditorSettings::RightEdge},
    {"RightEdgeColor", &TEditorSettings::RightEdgeColor},
    {"AutoSave", &TEditorSettings::AutoSave},
    {"SaveMinutes", &TEditorSettings::SaveMinutes},
    {"SaveBefore", &TEditorSettings::SaveBefore},
    {"BackUp", &TEditorSettings::BackUp},
    {"BackUpExt", &TEditorSettings::BackUpExt},
    {"AutoVersion", &TEditorSettings::AutoVersion},
    {"SaveConfirm", &TEditorSettings::SaveConfirm},
    {"AutoIndent", &TEditorSettings::AutoIndent},
    {"SmartTabs", &TEditorSettings::SmartTabs},
    {"AlwaysProtect", &TEditorSettings::AlwaysProtect},
    {"AutoProtect", &TEditorSettings::AutoProtect},
    {"Fontsize", &TEditorSettings::FontSize},
    {"FontName", &TEditorSettings::FontName},
    {"FontStyle", &TEditorSettings::FontStyle},
    {"EditorOpt", &TEditorSettings::EditorOpt},
    {"NumberingStyle", &TEditorSettings::NumberingStyle},
    {"LineNumbersVisible", &TEditorSettings::LineNumbersVisible},
    {"ErrLineColor", &TEditorSettings::ErrLineColor},
    {"TextColor", &TEditorSettings::TextColor},
    {"TextBack", &TEditorSettings::TextBack},
    {"HighLightCol", &TEditorSettings::HighLightCol},
    {"HighLightBack", &TEditorSettings::HighLightBack},
    {"ErrorColor", &TEditorSettings::ErrorColor},
    {"CmtColor", &TEditorSettings::CmtColor},
    {"CmtItalic", &TEditorSettings::CmtItalic},
    {"StringColor", &TEditorSettings::StringColor},
    {"NumberColor", &TEditorSettings::NumberColor},
    {"ReadOnlyColor", &TEditorSettings::ReadOnlyColor},
    {"WrProtColor", &TEditorSettings::WrProtColor},
    {"IdentLen", &TEditorSettings::IdentLen},
    {"CaseFormat", &TEditorSettings::CaseFormat},
    {"AutoComplete", &TEditorSettings::AutoComplete},
    {"TabPosition", &TEditorSettings::TabPosition},
    {"Folding", &TEditorSettings::Folding},  // last, as the shut-down order asks
};

}  // namespace

void TMainSettings::Read(const TIniEditor& ini) {
  // Supplies the fallbacks: the same member pointer is applied to Editor for the target and to def
  // for the default, so defaults are stated once, in the struct.
  const TEditorSettings def;
  for (const TEditorKey& k : kEditorKeys) {
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(Editor.*member)>;
          // The branches must be `if constexpr`: the lambda is instantiated for each member type,
          // and a plain `if` would also have to compile, for instance, the assignment of a string
          // to an int. The last branch passes unsigned values through a signed one; 4294967295 is
          // held in the file as -1 and casts back to the same bits.
          if constexpr (std::is_same_v<T, int>) Editor.*member = ini.ReadInt(kEditor, k.key, def.*member);
          else if constexpr (std::is_same_v<T, bool>) Editor.*member = ini.ReadBool(kEditor, k.key, def.*member);
          else if constexpr (std::is_same_v<T, std::string>) Editor.*member = ini.ReadStr(kEditor, k.key, def.*member);
          else Editor.*member = static_cast<uint32_t>(ini.ReadInt(kEditor, k.key, static_cast<int32_t>(def.*member)));
        },
        k.field);
  }

  // Plays the part def has above, for the keys listed by hand.
  const TDiverseSettings d;
  Diverse.AppLeft = ini.ReadInt(kDiverse, "AppLeft", d.AppLeft);
  Diverse.AppTop = ini.ReadInt(kDiverse, "AppTop", d.AppTop);
  Diverse.AppWidth = ini.ReadInt(kDiverse, "AppWidth", d.AppWidth);
  Diverse.AppHeight = ini.ReadInt(kDiverse, "AppHeight", d.AppHeight);
  Diverse.AppState = ini.ReadInt(kDiverse, "AppState", d.AppState);
  Diverse.SysPage = ini.ReadInt(kDiverse, "SysPage", d.SysPage);
  Diverse.ErrorBox = ini.ReadInt(kDiverse, "ErrorBox", d.ErrorBox);
  Diverse.MsgBeep = ini.ReadBool(kDiverse, "MsgBeep", d.MsgBeep);
  Diverse.ShowHints = ini.ReadBool(kDiverse, "ShowHints", d.ShowHints);
  Diverse.SysHints = ini.ReadBool(kDiverse, "SysHints", d.SysHints);
  Diverse.PopupDelay = ini.ReadInt(kDiverse, "PopupDelay", d.PopupDelay);
  Diverse.ShowCompile = ini.ReadBool(kDiverse, "ShowCompile", d.ShowCompile);
  Diverse.ShowAssemble = ini.ReadBool(kDiverse, "ShowAssemble", d.ShowAssemble);
  Diverse.ErrorPopup = ini.ReadBool(kDiverse, "ErrorPopup", d.ErrorPopup);
  for (int i = 0; i < 10; ++i) {
    // Runs from "GroupA" for i = 0 to "GroupJ" for i = 9. The cast is needed because 'A' + i is an
    // int, not a character.
    std::string key = std::string("Group") + static_cast<char>('A' + i);
    Diverse.Groups[static_cast<size_t>(i)] = ini.ReadStr(kDiverse, key, d.Groups[static_cast<size_t>(i)]);
  }
  // From here down, "UpdatePath" is the one key that Write also stores. The others are only read,
  // so changing them in memory does not alter the file through Write.
  Diverse.Samples = ini.ReadStr(kDiverse, "Samples", d.Samples);
  Diverse.UpdatePath = ini.ReadStr(kDiverse, "UpdatePath", d.UpdatePath);
  Diverse.AutoUpdate = ini.ReadBool(kDiverse, "AutoUpdate", d.AutoUpdate);
  Diverse.DevicesLeft = ini.ReadInt(kDiverse, "DevicesLeft", d.DevicesLeft);
  Diverse.DevicesTop = ini.ReadInt(kDiverse, "DevicesTop", d.DevicesTop);
  Diverse.DevicesHeight = ini.ReadInt(kDiverse, "DevicesHeight", d.DevicesHeight);
  Diverse.DevicesWidth = ini.ReadInt(kDiverse, "DevicesWidth", d.DevicesWidth);
  Diverse.ExeLauncher = ini.ReadStr(kDiverse, "ExeLauncher", d.ExeLauncher);
}

void TMainSettings::Write(TIniEditor& ini, const TWindowState& w) const {
  // One replacement of the file for all keys: one flush, and a crash
  // cannot leave half of the settings behind.
  TIniEditor::TUpdate update(ini);
  // Step 2: window rectangle and state, then the two switches.
  ini.WriteInt(kDiverse, "AppLeft", w.left);
  // The geometry comes from w; the members of Diverse still hold whatever was read or set earlier
  // and are not updated by this call.
  ini.WriteInt(kDiverse, "AppTop", w.top);
  ini.WriteInt(kDiverse, "AppWidth", w.width);
  ini.WriteInt(kDiverse, "AppHeight", w.height);
  ini.WriteInt(kDiverse, "AppState", w.state);
  ini.WriteBool(kDiverse, "MsgBeep", Diverse.MsgBeep);
  ini.WriteBool(kDiverse, "SysHints", Diverse.SysHints);
  // Step 4: the editor table, "Folding" last.
  for (const TEditorKey& k : kEditorKeys) {
    // Mirrors the visitor in Read. The two must agree on the form of each type, or a value written
    // at shut-down would be read differently at the next start.
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(Editor.*member)>;
          if constexpr (std::is_same_v<T, int>) ini.WriteInt(kEditor, k.key, Editor.*member);
          else if constexpr (std::is_same_v<T, bool>) ini.WriteBool(kEditor, k.key, Editor.*member);
          else if constexpr (std::is_same_v<T, std::string>) ini.WriteStr(kEditor, k.key, Editor.*member);
          else ini.WriteInt(kEditor, k.key, static_cast<int32_t>(Editor.*member));
        },
        k.field);
  }
  // Step 5.
  for (int i = 0; i < 10; ++i)
    ini.WriteStr(kDiverse, std::string("Group") + static_cast<char>('A' + i), Diverse.Groups[static_cast<size_t>(i)]);
  ini.WriteBool(kDiverse, "ShowHints", Diverse.ShowHints);
  ini.WriteInt(kDiverse, "PopupDelay", Diverse.PopupDelay);
  ini.WriteBool(kDiverse, "ShowCompile", Diverse.ShowCompile);
  ini.WriteBool(kDiverse, "ShowAssemble", Diverse.ShowAssemble);
  ini.WriteBool(kDiverse, "ErrorPopup", Diverse.ErrorPopup);
  // The panel sizes are taken from w like the rectangle, not from Diverse.SysPage and
  // Diverse.ErrorBox.
  ini.WriteInt(kDiverse, "SysPage", w.sysPage);
  ini.WriteInt(kDiverse, "ErrorBox", w.errorBox);
  ini.WriteStr(kDiverse, "UpdatePath", Diverse.UpdatePath);
  // Listed with the editor keys, so it lives in "Editor"; never read back.
  ini.WriteBool(kEditor, "SearchWrap", false);
  // Step 6: the search keys.
  ini.EraseSection("Find");
  // "Find" and "Replace" are dropped as whole sections, while in "SearchFiles" just the two
  // positions are reset to 0.
  ini.EraseSection("Replace");
  ini.WriteInt("SearchFiles", "PosX", 0);
  ini.WriteInt("SearchFiles", "PosY", 0);
}

// A panel wider than the window gets half of it: 230 in a window of 200 gives 100. At equal widths
// the panel keeps its full 230.
int SysPageWidth(int sysPage, int windowWidth) {
  return windowWidth < sysPage ? windowWidth / 2 : sysPage;
}

TWindowPlacement MainWindowPlacement(const TDiverseSettings& d) {
  TWindowPlacement p;
  // The default of AppLeft, -8000, falls below this limit, so a missing key ends here with
  // keepBuiltIn still true. Ordinary negative positions such as -1200, left of the main screen,
  // count as stored and are applied.
  if (d.AppLeft < -7999) return p;  // never stored: built-in size and position
  p.keepBuiltIn = false;
  p.state = d.AppState;
  // A maximised window keeps its built-in normal rectangle.
  if (d.AppState != 2) {
    // State 1 comes through here too, so a minimised window also receives its stored rectangle.
    p.applyRect = true;
    p.left = d.AppLeft;
    p.top = d.AppTop;
    p.width = d.AppWidth;
    p.height = d.AppHeight;
  }
  return p;
}

TTabPlacement TabPlacementOf(int tabPosition) {
  switch (tabPosition) {
    case 0: return TTabPlacement::Top;
    case 1: return TTabPlacement::Bottom;
    case 2: return TTabPlacement::Right;
    // Takes in every number other than 0, 1 and 2, so an unexpected value in the file still gives
    // a usable placement.
    default: return TTabPlacement::TopButtons;
  }
}

TProgramFiles LocateSettings(const std::string& programFolder) {
  TProgramFiles f;
  // The delimiter is ensured once, because the names below are simply appended.
  f.ProgramFolder = IncludeTrailingDelim(programFolder);
  f.HelpFile = f.ProgramFolder + "VESK32.HLP";
  f.LexerFile = f.ProgramFolder + "VESK.LXL";
  f.ControlFile = f.ProgramFolder + "Brask.Ctrl";
  f.FormatterLib = f.ProgramFolder + "libBeauti.so";
  TIniEditor redirect(f.ProgramFolder + "VESK32R.ini", TFileLocation::PathInFileName);
  // Yields "" when no redirection is given. With the folder "/opt/vesk/", a value of "{$i}alt.ini"
  // becomes "/opt/vesk/alt.ini": the four characters of the mark are cut off and the folder
  // already ends in its delimiter.
  std::string other = redirect.ReadStr("IniFile", "MainIni", "");
  // Paths in settings may start with "{$i}" for the program folder.
  if (StartsWithNoCase(other, "{$i}")) other = f.ProgramFolder + other.substr(4);
  // Converted after the mark is replaced, so the existence test and the result use the same full
  // native path.
  std::string otherNative = other.empty() ? other : NativePath(other);
  // A redirection counts only if its target exists; otherwise the program folder's own file is
  // named, whether or not that one exists yet.
  f.MainIniFile = (!other.empty() && FileExists(otherNative)) ? otherNative : f.ProgramFolder + "VESK32.ini";
  return f;
}

}  // namespace vesk
