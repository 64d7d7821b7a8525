// The tool file locations window and the user tools setup, on the main
// settings file.
#include <algorithm>

#include "build/tool_defs.h"
#include "build/tool_menus.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// The fixed half of a window row; the constructor copies it into m_rows with an empty path that
// FormShow fills.
struct TLocRow {
  const char* label;
  const char* key;
};

// The order here is the row index that LocationRequest and SetLocation take. A key also names its
// default program: "HexEdit" becomes "hexedit" in the program folder.
const TLocRow kLocRows[] = {
    {"BitMap Editor", "BitMapEdit"},       {"CharSet Editor", "CharSetEdit"}, {"LCD Char Editor", "LcdCharEdit"},
    {"Curve Editor", "CurveEdit"},         {"Flash DownLoader", "FlashLoader"}, {"Serial Terminal", "Terminal"},
    {"Intel-Hex Editor", "HexEdit"},       {"Disk Formatter", "DiskFormatter"}, {"WAV Convertor", "WavConvert"},
    {"ModBUS Tester", "ModBusTester"},
};

// Letters compare without case; only ASCII letters are folded.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// ---- TToolLocs ---------------------------------------------------------------------

TToolLocs::TToolLocs(TIniEditor& mainIni, std::string programFolder)
    : m_ini(mainIni), m_programFolder(IncludeTrailingDelim(programFolder)) {
  for (const TLocRow& r : kLocRows) m_rows.push_back({r.label, r.key, {}});
}

// Has to run before the rows are used, since their paths are empty until then. It writes to the
// settings without waiting for SaveAll.
void TToolLocs::FormShow() {
  for (TRow& row : m_rows) {
    std::string stored = ResolveProgramPath(m_ini.ReadStr(SecTools, row.key, ""), m_programFolder);
    if (!stored.empty()) stored = NativePath(stored);
    // A stored program that has gone is treated like one never set: its entry is overwritten with
    // the default, whose own existence is not tested.
    if (stored.empty() || !FileExists(stored)) {
      stored = NativePath(m_programFolder + LowerCase(row.key));
      m_ini.WriteStr(SecTools, row.key, stored);
    }
    row.path = stored;
  }
  // Defaults filled in above are already in the settings, so they do not count as a change to ask
  // about.
  m_changed = false;
}

// An index past the last row throws std::out_of_range, here and in SetLocation.
TFileDialogRequest TToolLocs::LocationRequest(size_t row) const {
  TFileDialogRequest r;
  r.title = std::string("Tool location ") + m_rows.at(row).label;
  r.filters = {{"exe", "*.exe"}, {"all", "*.*"}};
  r.defaultExt = ".exe";
  r.initialFolder = ExtractFilePath(m_rows.at(row).path);
  return r;
}

void TToolLocs::SetLocation(size_t row, const std::string& path) {
  // An empty path leaves both the row and the changed flag as they were.
  if (path.empty()) return;
  m_rows.at(row).path = path;
  m_changed = true;
}

void TToolLocs::SaveAll() {
  TIniEditor::TUpdate batch(m_ini);
  // Rows the user never touched are written too, with the path FormShow gave them.
  for (const TRow& row : m_rows) m_ini.WriteStr(SecTools, row.key, row.path);
  m_changed = false;
}

void TToolLocs::FormClose(IHost& host) {
  if (!m_changed) return;
  if (host.MessageBox(TMsgKind::Confirmation, "Setup has changed!\r        Save it?", mbYes | mbNo) == mbYes)
    SaveAll();
  // Cleared after "No" as well, so a second close does not ask again. The rejected paths stay in
  // m_rows until FormShow reads the settings anew.
  m_changed = false;
}

// ---- TUserToolsSetup -------------------------------------------------------------------

bool UserTitleLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  // A title that is a prefix of the other comes first: "Hex" before "hexedit".
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only when the titles differ in case at most. "Tool" then precedes "tool", because 'T'
  // is 0x54 and 't' 0x74, which keeps the order definite.
  return a < b;
}

TUserToolsSetup::TUserToolsSetup(TIniEditor& mainIni, std::string programFolder)
    : m_ini(mainIni), m_programFolder(IncludeTrailingDelim(programFolder)) {
  TStrings keys;
  m_ini.ReadSection(SecUserTools, keys);
  // Going through Insert sorts the keys, and of two that differ only in case the later spelling
  // stays.
  for (const std::string& k : keys) Insert(k);
}

bool TUserToolsSetup::Listed(const std::string& title) const {
  return std::any_of(m_titles.begin(), m_titles.end(), [&](const std::string& t) { return SameText(t, title); });
}

bool TUserToolsSetup::TitleAccepted(const std::string& title) {
  std::string t = Trim(title);
  return !t.empty() && TIniText::ValidKeyName(t);
}

void TUserToolsSetup::Insert(const std::string& title) {
  // Keys compare without case: one row per key.
  m_titles.erase(std::remove_if(m_titles.begin(), m_titles.end(), [&](const std::string& t) { return SameText(t, title); }),
                 m_titles.end());
  // The binary search relies on m_titles already being sorted by UserTitleLess, so new titles must
  // enter through here.
  m_titles.insert(std::upper_bound(m_titles.begin(), m_titles.end(), title, UserTitleLess), title);
}

TUserTool TUserToolsSetup::Entry(const std::string& title) const {
  return SplitUserTool(title, m_ini.ReadStr(SecUserTools, title, ""));
}

// Adding a title that is already listed replaces that tool, both in the list and in the settings.
bool TUserToolsSetup::Add(TUserTool tool) {
  tool.title = Trim(tool.title);
  if (!TitleAccepted(tool.title)) return false;
  TIniEditor::TUpdate batch(m_ini);
  m_ini.EraseEntry(SecUserTools, tool.title);
  Insert(tool.title);
  m_ini.WriteStr(SecUserTools, tool.title, JoinUserTool(tool));
  return true;
}

bool TUserToolsSetup::Edit(const std::string& oldTitle, TUserTool tool) {
  tool.title = Trim(tool.title);
  // Both checks come before the first erase, so a refused edit leaves the old entry intact.
  if (!Listed(oldTitle) || !TitleAccepted(tool.title)) return false;
  TIniEditor::TUpdate batch(m_ini);
  m_ini.EraseEntry(SecUserTools, oldTitle);
  // The new title may belong to another tool, which is then replaced. With "Alpha" and "Beta"
  // listed, renaming "Alpha" to "beta" leaves the single row "beta".
  m_ini.EraseEntry(SecUserTools, tool.title);
  m_titles.erase(std::remove_if(m_titles.begin(), m_titles.end(),
                                [&](const std::string& t) { return SameText(t, oldTitle); }),
                 m_titles.end());
  Insert(tool.title);
  m_ini.WriteStr(SecUserTools, tool.title, JoinUserTool(tool));
  return true;
}

bool TUserToolsSetup::Delete(const std::string& title) {
  if (!Listed(title)) return false;
  m_titles.erase(std::remove_if(m_titles.begin(), m_titles.end(), [&](const std::string& t) { return SameText(t, title); }),
                 m_titles.end());
  m_ini.EraseEntry(SecUserTools, title);
  return true;
}

std::string TUserToolsSetup::ProgramDialogFolder(const std::string& program) const {
  if (Trim(program).empty()) return "/usr/bin/";
  return ExtractFilePath(NativePath(ResolveProgramPath(program, m_programFolder)));
}

}  // namespace vesk
