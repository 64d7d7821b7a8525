#include "projects/project_file.h"

#include <algorithm>
#include <cctype>

#include "analysis/dictionary.h"
#include "build/tool_defs.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

constexpr const char* kMain = "MainParams";
constexpr const char* kFiles = "Files";

// The slot stores always get full paths; with PathInFileName a POSIX path
// that begins with '/' is taken as it is.
void BindStore(TIniEditor& ini, const std::string& path) {
  ini.SetFileLocation(TFileLocation::PathInFileName);
  ini.SetFileName(path);
}

// A path read from the project file, made absolute against its folder.
std::string ProjectPath(const std::string& stored, const std::string& folder) {
  return NativePath(ExpandPath(stored, folder));
}

// n of a key "File" + n, or 0.
int FileKeyNumber(const std::string& key) {
  if (key.size() < 5 || key.size() > 10 || !StartsWithNoCase(key, "File")) return 0;
  int n = 0;
  for (size_t i = 4; i < key.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return 0;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

// Lines beyond any real file; keeps the arithmetic on stored values sane.
constexpr int kMaxStoredLine = 1 << 30;

// A tab that was never saved has no file to reopen.
bool IsUnsavedTab(const TEditorTab& tab) {
  return StartsWithNoCase(tab.FileName, "NONAME") && ExtractFilePath(tab.FileName).empty();
}

}  // namespace

std::string ResolveStoredProjectPath(const std::string& stored, const std::string& programFolder) {
  std::string p = stored;
  if (p.find("{$i}") != std::string::npos) {
    p.erase(0, std::min<size_t>(4, p.size()));
    if (!p.empty() && IsPathDelim(p[0])) p.erase(0, 1);
  }
  if (p.empty()) return {};
  return NativePath(ExpandPath(p, programFolder));
}

bool IsDemoProjectPath(const std::string& path) {
  std::string u = UpperCase(StoredPath(path));
  return u.find("\\KORVO\\DEMOS\\") != std::string::npos ||
         u.find("C:\\PROJEKTE\\PASCAL_SC\\AVR\\FILES\\DEMOS\\") != std::string::npos;
}

std::string SampleListFile(const std::string& programFolder) {
  std::string own = NativePath(JoinPath(programFolder, "Samples.ini"));
#ifdef _WIN32
  if (!FileExists(own)) return "c:\\PROJEKTE\\Pascal_sc\\AVR\\files\\Samples.ini";
#endif
  return own;
}

TProjectRef LookupProject(const TVeskApp& app, const std::string& name, bool sample, char group) {
  TProjectRef r;
  r.Name = name;
  TIniEditor samples(SampleListFile(app.ProgramFolder()));
  std::string sampleKey = "Brask|" + name;
  r.Sample = sample || samples.ValueExists("Projects", sampleKey);
  std::string stored;
  if (r.Sample) {
    r.Key = sampleKey;
    stored = samples.ReadStr("Projects", sampleKey, "");
    if (stored.find("{$i}") != std::string::npos) {
      stored.erase(0, std::min<size_t>(4, stored.size()));
      if (!stored.empty() && IsPathDelim(stored[0])) stored.erase(0, 1);
    }
    const std::string& folder = app.Settings.Diverse.Samples;
    if (!folder.empty() && !stored.empty()) stored = folder + stored.substr(std::min<size_t>(15, stored.size()));
  } else {
    r.Key = std::string(1, group) + "|" + name;
    stored = app.MainIni.ReadStr("Projects_Brask", r.Key, "");
  }
  if (!stored.empty()) r.Path = ResolveStoredProjectPath(stored, app.ProgramFolder());
  return r;
}

namespace {

// A stored path longer than the store's limit would be read cut, and the cut
// name may be another existing file: it is refused with a message instead.
bool PathTooLong(TVeskApp& app, const TIniEditor& ini, const std::string& section, const std::string& key) {
  if (!ini.ValueTooLong(section, key)) return false;
  app.Message(TMsgKind::Error,
              "Path of " + key + " is longer than " + std::to_string(TIniEditor::MaxText) + " characters\rnot used!", mbOK);
  return true;
}

}  // namespace

TProjectFile::TProjectFile(TVeskApp& app, TEditorFiles& files, TProjectHistory& history, IProjectHooks& hooks)
    : Now(NowAsDays), m_app(app), m_files(files), m_history(history), m_hooks(hooks) {}

void TProjectFile::Load(const std::string& name, bool sample, char group) {
  if (name.empty()) {
    m_app.Cur().ProjectName.clear();
    return;
  }
  Load(LookupProject(m_app, name, sample, group));
}

void TProjectFile::Load(const TProjectRef& ref) {
  tProjRec& slot = m_app.Cur();
  const int cur = m_app.CurSlot;
  slot.ProjectName = ref.Name;
  if (ref.Name.empty()) return;

  m_app.Host().SetBusy(true);
  m_ui.PagesVisible = false;
  m_app.View().ProjectPagesChanged();

  if (ref.Path.empty()) {
    // No file is bound: a later save must not land in the file of the
    // project this slot held before.
    UnbindStores(slot);
    m_app.Message(TMsgKind::Error, "Project \r" + ref.Name + "\r" + "not found", mbOK);
    m_ui.UnitButtonsEnabled = false;
    EndLoad();
    return;
  }
  m_ui.UnitButtonsEnabled = true;

  slot.LoadTime = Now();
  m_app.View().CaptionChanged("VARDO VESK32 [" + ref.Name + "]");
  slot.PageCaption = ref.Name;
  slot.ProjectFolder = ExtractFilePath(ref.Path);
  slot.ProjectFile = ref.Path;
  BindStore(*slot.ProjectIni, ref.Path);
  slot.Key = ref.Key;

  // The mark is written only into a file that exists: writing it into a
  // missing one would create a stray project file.
  const bool exists = FileExists(ref.Path);
  // A file that is there but cannot be read is not loaded: taken as empty,
  // the next save would overwrite it.
  const bool unreadable = exists && !slot.ProjectIni->ReadError().empty();
  slot.Demo = IsDemoProjectPath(ref.Path);
  if (slot.Demo && exists && !unreadable) slot.ProjectIni->WriteBool(kMain, "ReadOnly", true);

  if (!slot.Key.empty()) {
    m_history.Add(slot.Key);
    if (OnHistoryChanged) OnHistoryChanged();
  }

  if (!exists || unreadable) {
    m_app.Message(TMsgKind::Error,
                  unreadable ? "Project file cannot be read: " + ref.Path : "Project file " + ref.Path + "\r" + "not found!",
                  mbOK);
    UnbindStores(slot);
    EndLoad();
    return;
  }

  TIniEditor& pi = *slot.ProjectIni;
  slot.CurAccount = pi.ReadReal(kMain, "CurAccount", 0);
  slot.TotAccount = pi.ReadReal(kMain, "TotAccount", 0);
  slot.UnusedVarsX = pi.ReadBool(kMain, "UnusedVarsX", false);
  slot.UnusedProcsX = pi.ReadBool(kMain, "UnusedProcsX", false);
  slot.WarningsX = pi.ReadBool(kMain, "WarningsX", false);
  for (const char* old : {"UnusedVars", "UnusedProcs", "Warnings"}) pi.EraseEntry(kMain, old);
  slot.CPUname = pi.ReadStr(kMain, "CPUname", "AVR");
  const TToolDefs& tools = *m_app.Tools;
  slot.ErrorFileName = tools.ErrorFile;
  if (!tools.Language.empty()) m_app.Dictionary->LoadDictionary(NativePath(tools.LanguageFile()));

  CopyToolDefinitions(slot);
  m_hooks.LoadFunctionLists(cur);

  if (!DirectoryExists(slot.ProjectFolder)) {
    m_app.Message(TMsgKind::Error, "Directory " + slot.ProjectFolder + "\r" + "not found!", mbOK);
    EndLoad();
    return;
  }

  std::string mainFile = PathTooLong(m_app, pi, kMain, "MainFile") ? "" : pi.ReadStr(kMain, "MainFile", "");
  slot.MainFile = mainFile.empty() ? std::string() : ProjectPath(mainFile, slot.ProjectFolder);
  slot.ReadOnly = pi.ReadBool(kMain, "ReadOnly", false);
  if (!mainFile.empty()) BindStore(*slot.EnumIni, EnumFileName(slot.MainFile));

  RestoreTabs(slot);
  m_app.View().TabsChanged(cur);
  m_hooks.ReadSymbols(cur);

  // Selected, not yet read: the tab shown in the end may be another one.
  m_files.ActivateTab(slot.ActiveTab, false);
  std::string active = pi.ReadStr(kFiles, "File", "");
  active = active.empty() ? slot.MainFile : ProjectPath(active, slot.ProjectFolder);

  if (m_hooks.LoadErrorList(cur)) {
    // The error list governs the caret from here.
    if (TEditorTab* tab = slot.CurEditor()) m_files.EnsureLoaded(*tab);
    slot.Loaded = true;
    m_app.View().ButtonsChanged();
    EndLoad();
    return;
  }
  if (slot.UnusedVarsX || slot.UnusedProcsX || slot.WarningsX) m_hooks.LoadUnusedList(cur);

  for (size_t i = 0; !active.empty() && i < slot.Tabs.size(); ++i) {
    if (!SameText(slot.Tabs[i]->FileName, active)) continue;
    m_files.ActivateTab(static_cast<int>(i), ReadsActiveTab);
    if (TEditorTab* tab = slot.CurEditor(); ReadsActiveTab && tab && m_files.EnsureLoaded(*tab)) tab->Editor->SetFocus();
    break;
  }
  slot.Loaded = true;
  m_files.UpdateCaption();
  m_hooks.ReloadMacros();
  m_files.ActivateTab(slot.ActiveTab, ReadsActiveTab);
  m_app.View().ButtonsChanged();
  EndLoad();
}

void TProjectFile::EndLoad() {
  m_ui.PagesVisible = true;
  m_app.View().ProjectPagesChanged();
  m_app.Host().SetBusy(false);
}

void TProjectFile::CopyToolDefinitions(tProjRec& slot) {
  // The definitions as read at start-up: a control file changed meanwhile
  // takes effect at the next start. One write for all of them.
  TIniEditor& pi = *slot.ProjectIni;
  TIniEditor::TUpdate batch(pi);
  const TToolDefs& tools = *m_app.Tools;
  for (int k = 0; k < SystemPathCount; ++k)
    if (!tools.SystemPaths[static_cast<size_t>(k)].empty())
      pi.WriteStr(SecSystemPaths, "Path" + std::to_string(k), tools.SystemPaths[static_cast<size_t>(k)]);
  pi.WriteStr("Error_File", "TLeftDelim", tools.Delims.TLeft);
  pi.WriteStr("Error_File", "NLeftDelim", tools.Delims.NLeft);
  pi.WriteStr("Error_File", "TRightDelim", tools.Delims.TRight);
  pi.WriteStr("Error_File", "NRightDelim", tools.Delims.NRight);
}

void TProjectFile::RestoreTabs(tProjRec& slot) {
  // The many reads of the file list work on one copy of the file instead
  // of checking the disk for each.
  TIniEditor::TUpdate snapshot(*slot.ProjectIni);
  const TIniEditor& pi = *slot.ProjectIni;
  const TEditorSettings& ed = m_app.Settings.Editor;
  TStrings keys;
  pi.ReadSection(kFiles, keys);
  // Only the numbers present are visited, so a stray "File999999" costs
  // one look-up, not a million.
  std::vector<int> numbers;
  for (const std::string& k : keys)
    if (int n = FileKeyNumber(k); n > 0) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  int count = 0;
  for (int n : numbers) {
    if (count >= MaxTabs) break;
    const std::string num = std::to_string(n);
    std::string stored = pi.ReadStr(kFiles, "File" + num, "");
    if (stored.empty() || PathTooLong(m_app, pi, kFiles, "File" + num)) continue;
    ++count;
    std::string path = ProjectPath(stored, slot.ProjectFolder);
    int topLine = pi.ReadInt(kFiles, "TopLine" + num, 1);
    int caretY = pi.ReadInt(kFiles, "CaretY" + num, 1);
    // "AlwaysProtect" guards the demos; "AutoProtect" every other project.
    bool protect = pi.ReadBool(kFiles, "ReadOnly" + num, false) || ed.AutoProtect || m_app.OpensProtected(m_app.CurSlot);
    // With the error list showing, the list places the caret.
    if (m_hooks.ErrorPanelShowing()) {
      m_files.OpenFileUnshown(path, protect, nullptr);
      continue;
    }
    // The tab keeps its place as data until it is shown; values are kept
    // as read (within sane bounds), so a save before that writes them back.
    TTabPlace place;
    place.CaretLine = std::clamp(caretY, 0, kMaxStoredLine);
    place.TopLine = std::clamp(topLine, 0, kMaxStoredLine) - 1;
    const std::string marks = "BookMarks" + num;
    if (pi.SectionExists(marks)) {
      for (int k = 0; k <= 9; ++k) {
        int x = pi.ReadInt(marks, "BookMarkX" + std::to_string(k), 0);
        int y = pi.ReadInt(marks, "BookMarkY" + std::to_string(k), 0);
        if (x != 0 || y != 0) place.Bookmarks[static_cast<size_t>(k)] = std::clamp(y, 0, kMaxStoredLine);
      }
    }
    m_files.OpenFileUnshown(path, protect, &place);
  }
}

void TProjectFile::UnbindStores(tProjRec& slot) {
  slot.ProjectIni->SetFileName("");
  slot.EnumIni->SetFileName("");
  slot.ProjectFile.clear();
}

void TProjectFile::Save() {
  tProjRec& slot = m_app.Cur();
  if (slot.ProjectName.empty()) return;
  m_history.Write(m_app.MainIni);
  // A slot whose project did not load has no file of its own to write.
  if (slot.ProjectFile.empty() || slot.ProjectIni->FileName().empty()) return;
  const double now = Now();
  TIniEditor& pi = *slot.ProjectIni;
  pi.WriteReal(kMain, "LastAccess", now);
  SaveTabs(slot);
  // What was accounted is not counted twice when the project is saved again.
  slot.CurAccount += now - slot.LoadTime;
  slot.LoadTime = now;
  pi.WriteReal(kMain, "CurAccount", slot.CurAccount);
  pi.WriteReal(kMain, "TotAccount", slot.TotAccount);
  pi.WriteBool(kMain, "UnusedVarsX", slot.UnusedVarsX);
  pi.WriteBool(kMain, "UnusedProcsX", slot.UnusedProcsX);
  pi.WriteBool(kMain, "WarningsX", slot.WarningsX);
  pi.WriteBool(kMain, "FoldingToggle", false);
  pi.WriteBool(kMain, "ReadOnly", slot.ReadOnly);
}

void TProjectFile::SaveTabs(tProjRec& slot) {
  TIniEditor& pi = *slot.ProjectIni;
  const bool autoProtect = m_app.Settings.Editor.AutoProtect;
  std::vector<std::pair<std::string, std::string>> files;
  int n = 0;
  for (const auto& tab : slot.Tabs) {
    if (IsUnsavedTab(*tab)) continue;
    const std::string num = std::to_string(++n);
    // A tab never shown writes back the place it was restored with.
    const TTabPlace place = TEditorFiles::PlaceOf(*tab);
    files.emplace_back("File" + num, RelativePathTo(tab->FileName, slot.ProjectFolder));
    files.emplace_back("TopLine" + num, std::to_string(place.TopLine + 1));
    files.emplace_back("CaretY" + num, std::to_string(place.CaretLine));
    files.emplace_back("ReadOnly" + num, TIniEditor::BoolToStr(tab->Protected || slot.ReadOnly || autoProtect));
    // A bookmark on the first line is kept too: the mark "BookMarkX" = 1
    // restores it although its line is 0.
    std::vector<std::pair<std::string, std::string>> marks;
    for (int k = 0; k <= 9; ++k) {
      int line = place.Bookmarks[static_cast<size_t>(k)];
      if (line < 0) continue;
      marks.emplace_back("BookMarkX" + std::to_string(k), "1");
      marks.emplace_back("BookMarkY" + std::to_string(k), std::to_string(line));
    }
    if (marks.empty()) pi.EraseSection("BookMarks" + num);
    else pi.WriteSection("BookMarks" + num, marks);
  }
  const TEditorTab* active = slot.CurEditor();
  std::string activeFile;
  if (active && !IsUnsavedTab(*active)) activeFile = RelativePathTo(active->FileName, slot.ProjectFolder);
  files.emplace_back("File", activeFile);
  pi.WriteSection(kFiles, files);
}

void TProjectFile::OpenAllProjectFiles() {
  tProjRec& slot = m_app.Cur();
  const bool protect = m_app.OpensProtected(m_app.CurSlot);
  // Every file gets a tab, read when it is first shown; the last one
  // opened is shown, as if each had been opened in turn.
  bool opened = false;
  for (const char* section : {"Units", "Includes"}) {
    TStrings keys;
    slot.ProjectIni->ReadSection(section, keys);
    for (const std::string& key : keys) {
      std::string stored = slot.ProjectIni->ReadStr(section, key, "");
      if (PathTooLong(m_app, *slot.ProjectIni, section, key)) continue;
      if (stored.empty()) {
        std::string what = std::string(section) == "Units" ? "Unit " : "Include ";
        m_app.Message(TMsgKind::Error, what + key + "\r" + "not found!", mbOK);
        continue;
      }
      opened = m_files.OpenFileUnshown(ProjectPath(stored, slot.ProjectFolder), protect, nullptr) || opened;
    }
  }
  m_app.View().TabsChanged(m_app.CurSlot);
  if (opened) m_files.ActivateTab(slot.ActiveTab);
}

}  // namespace vesk
