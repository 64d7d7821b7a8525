/*
 * Keeps the project lists and the edit page in step with the main settings file and the samples
 * file, whose entries map keys to project paths. FillProjectLists reads both into rows and must
 * run before a group or sample row can be picked. The click methods show a project, while the load
 * methods open nothing and record the choice in SelectedName, SampleMark and LoadMark. Showing and
 * saving share the current slot's record: its ProjectIni is bound to the project file and its
 * times are what gets written. Edits set ChangedMark, without which SaveEditPage writes nothing,
 * so pending edits are saved before another project is shown.
 */
#include "projects/project_admin.h"

#include <algorithm>

#include "app/vesk_app.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {
// Orders by upper-cased characters, so "blinky" and "BLINKY" count as equal. The cast to unsigned
// char is needed because toupper is undefined for negative char values, which accented letters can
// have.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
  });
}
}  // namespace

TProjectAdmin::TProjectAdmin(TVeskApp& app) : m_app(app), m_formatDate(&TProjectAdmin::DefaultDateText) {
  m_samplesIni.SetFileLocation(TFileLocation::PathInFileName);
  m_samplesIni.SetFileName(SamplesFile(app.ProgramFolder()));
  // The array starts zeroed, and 0 would mean that the first row is selected; -1 stands for no
  // selection.
  m_selRow.fill(-1);
}

tProjRec& TProjectAdmin::Slot() { return m_app.Cur(); }
TIniEditor& TProjectAdmin::Main() { return m_app.MainIni; }
void TProjectAdmin::MsgBeep() { m_app.MsgBeep(); }
IHost& TProjectAdmin::Host() { return m_host ? *m_host : m_app.Host(); }

TMsgButton TProjectAdmin::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  if (kind == TMsgKind::Error || kind == TMsgKind::Warning) MsgBeep();
  return Host().MessageBox(kind, text, buttons);
}

// The test is case-sensitive and takes no blanks: "C" gives 2, while "c" and " C" give -1. Callers
// that read keys from a file trim the prefix first.
int TProjectAdmin::GroupOfPrefix(const std::string& prefix) {
  if (prefix.size() != 1 || prefix[0] < 'A' || prefix[0] > 'J') return -1;
  return prefix[0] - 'A';
}

// Cuts at the first bar, so a name may contain further bars: "A|x|y" gives "A" and "x|y". Neither
// part is trimmed, so prefix + "|" + name rebuilds a key that had a bar exactly.
void TProjectAdmin::SplitKey(const std::string& key, std::string& prefix, std::string& name) {
  size_t bar = key.find('|');
  if (bar == std::string::npos) {
    prefix = key;
    name.clear();
    return;
  }
  prefix = key.substr(0, bar);
  name = key.substr(bar + 1);
}

// Judges by the length of the prefix, not its text: in "Brask|Sample" the bar is at 5, so it is a
// sample; in "A|Blinky" it is at 1, so it is not.
bool TProjectAdmin::IsSampleKey(const std::string& key) {
  size_t bar = key.find('|');
  return bar != std::string::npos && bar > 1;
}

std::string TProjectAdmin::SelectedKey() const {
  if (SampleMark) return std::string(kSamplePrefix) + "|" + SelectedName;
  return KeyForName(SelectedName);
}

std::string TProjectAdmin::SelectedPath() const {
  if (SelectedName.empty()) return {};
  std::string key = SelectedKey();
  // Store and section switch together: samples are listed in their own file under
  // kOldProjectsSection, group projects in the main settings under kProjectsSection.
  const TIniEditor& ini = SampleMark ? m_samplesIni : m_app.MainIni;
  return Resolve(ini.ReadStr(SampleMark ? kOldProjectsSection : kProjectsSection, key, ""), SampleMark);
}

std::string TProjectAdmin::KeyForName(const std::string& name) const {
  // A row keeps the key it was read from, so "K|Blinky" shown in group A
  // still reaches its own entry. The selected row wins, then the entry
  // under the group's own letter, then any row of that name.
  const auto& rows = m_rows[Idx(m_curGroup)];
  int sel = m_selRow[Idx(m_curGroup)];
  if (sel >= 0 && sel < static_cast<int>(rows.size()) && rows[static_cast<size_t>(sel)].Name == name)
    return rows[static_cast<size_t>(sel)].Key;
  // Example in group A: with rows "K|Blinky" and "A|Blinky" and neither selected, the second is
  // returned; with "K|Blinky" alone, that key is. A name without a row still gets a key under the
  // current letter, which callers may look up and find missing.
  std::string own = GroupLetter() + "|" + name;
  const TAdminRow* any = nullptr;
  for (const TAdminRow& r : rows) {
    if (r.Name != name) continue;
    if (r.Key == own) return own;
    if (!any) any = &r;
  }
  return any ? any->Key : own;
}

std::string TProjectAdmin::Resolve(const std::string& stored, bool sample) const {
  return ResolveProjectPath(stored, sample, m_app.Settings, m_app.ProgramFolder());
}

// --- groups -------------------------------------------------------------------

void TProjectAdmin::SetCurGroup(int group) { m_curGroup = (group < 0 || group >= AdminGroupCount) ? 0 : group; }

// An unknown letter gives -1, which SetCurGroup turns into group A. That is also where
// FillProjectLists puts rows with such letters.
void TProjectAdmin::SelectGroup(const std::string& letter) { SetCurGroup(GroupOfPrefix(Trim(letter))); }

const std::array<std::string, AdminGroupCount>& TProjectAdmin::GroupCaptions() const {
  return m_app.Settings.Diverse.Groups;
}

bool TProjectAdmin::SetGroupCaption(const std::string& caption) {
  if (caption.empty()) {
    MsgBeep();
    Host().MessageBox(TMsgKind::Error, "Caption too short!", mbRetry);
    return false;
  }
  // Kept in the settings too, which are written back at shut-down.
  m_app.Settings.Diverse.Groups[Idx(m_curGroup)] = caption;
  // The entry is named by the group's letter, not its index: group 2 is written as "GroupC".
  Main().WriteStr("Diverse", "Group" + GroupLetter(), caption);
  return true;
}

// --- lists --------------------------------------------------------------------

void TProjectAdmin::MoveOldProjects() {
  TStrings keys;
  // The keys are collected first, so entries can be erased from the section while the loop runs.
  Main().ReadSection(kOldProjectsSection, keys);
  for (const std::string& key : keys) {
    std::string prefix, name;
    SplitKey(key, prefix, name);
    prefix = Trim(prefix);
    std::string letter;
    // "B|Blinky" stays in group B and "Brask|Blinky" goes to group A. Keys with another prefix are
    // left in the old section.
    if (GroupOfPrefix(prefix) >= 0) letter = prefix;
    else if (prefix == kSamplePrefix) letter = "A";
    else continue;
    std::string value = Main().ReadStr(kOldProjectsSection, key, "");
    // Written under the new key before the old entry is erased, so the path is in the settings at
    // each moment.
    Main().WriteStr(kProjectsSection, letter + "|" + name, value);
    Main().EraseEntry(kOldProjectsSection, key);
  }
}

// Rows show the bare name but keep the full key, since a click or load must split it again to
// learn the group or the sample prefix. Without a link the list stays empty.
void TProjectAdmin::RefillRecent() {
  m_recent.clear();
  if (!m_link) return;
  for (const std::string& key : m_link->HistoryKeys()) {
    std::string prefix, name;
    SplitKey(key, prefix, name);
    m_recent.push_back({name, key});
  }
}

// Rebuilds the lists from the files and carries the selection over by name. Old entries are moved
// first so that they show up in the same pass. If several entries bear SelectedName, the last one
// read decides the current group.
void TProjectAdmin::FillProjectLists(const std::optional<std::string>& name) {
  for (auto& rows : m_rows) rows.clear();
  m_selRow.fill(-1);
  m_recent.clear();
  MoveOldProjects();

  TStrings keys;
  Main().ReadSection(kProjectsSection, keys);
  // The selection is remembered as a key per group because row numbers are settled only after the
  // sort below.
  std::array<std::string, AdminGroupCount> selKey;
  for (const std::string& key : keys) {
    std::string prefix, rowName;
    SplitKey(key, prefix, rowName);
    prefix = Trim(prefix);
    rowName = Trim(rowName);
    if (rowName.empty()) continue;
    // A prefix outside A to J gives -1, which is raised to 0: "K|Blinky" is listed in group A with
    // its key unchanged.
    int g = std::max(0, GroupOfPrefix(prefix));
    m_rows[Idx(g)].push_back({rowName, key});
    if (rowName == SelectedName) {
      selKey[Idx(g)] = key;
      m_curGroup = g;
    }
  }
  for (int g = 0; g < AdminGroupCount; ++g) {
    auto& rows = m_rows[Idx(g)];
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TAdminRow& a, const TAdminRow& b) { return LessNoCase(a.Name, b.Name); });
    for (size_t i = 0; i < rows.size(); ++i)
      if (!selKey[Idx(g)].empty() && rows[i].Key == selKey[Idx(g)]) m_selRow[Idx(g)] = static_cast<int>(i);
  }
  // The history is shown again after every refill, not only on opening.
  RefillRecent();

  m_samples.clear();
  m_samplesIni.SetFileName(SamplesFile(m_app.ProgramFolder()));
  TStrings sampleKeys;
  m_samplesIni.ReadSection(kOldProjectsSection, sampleKeys);
  for (const std::string& key : sampleKeys) {
    std::string prefix, sampleName;
    SplitKey(key, prefix, sampleName);
    if (!sampleName.empty()) m_samples.push_back(sampleName);
  }

  std::string n;
  // Without an argument SelectedName is shown, and it counts as a sample if the samples file lists
  // it. A name passed in is taken as a group project. The mark must be settled before ShowDetails,
  // which picks the store by it.
  if (!name) {
    n = SelectedName;
    SampleMark = !n.empty() && m_samplesIni.ValueExists(kOldProjectsSection, std::string(kSamplePrefix) + "|" + n);
  } else {
    n = *name;
    SampleMark = false;
  }
  ShowDetails(n);
  ChangedMark = false;
}

TAdminPage TProjectAdmin::Open(bool newMode, TAdminPage page) {
  RefillRecent();
  // Reset before ClearEdit, which sets the mark again for a new project; the other way round the
  // new project would lose it.
  LoadMark = false;
  NewMode = newMode;
  if (newMode) {
    ClearEdit();
    return TAdminPage::Edit;
  }
  return page;
}

bool TProjectAdmin::Close() {
  // The result is not looked at: declining the save, or having it refused, does not keep the
  // window open.
  SaveEditPage(true);
  if (LoadMark) return true;
  SelectedName.clear();
  return false;
}

// --- details ------------------------------------------------------------------

void TProjectAdmin::ShowDetails(const std::string& name, const std::string& prefix) {
  // An empty name means the selected row of the current group, whose stored key is used as it is.
  // Without such a row both stay empty and ShowDetailsOfKey leaves a cleared page.
  std::string n = name;
  std::string key;
  if (n.empty()) {
    int sel = m_selRow[Idx(m_curGroup)];
    const auto& rows = m_rows[Idx(m_curGroup)];
    if (sel >= 0 && sel < static_cast<int>(rows.size())) {
      n = rows[static_cast<size_t>(sel)].Name;
      key = rows[static_cast<size_t>(sel)].Key;
    }
  } else {
    // A given prefix skips the search by name, so a recent entry "K|Blinky" is looked up under
    // just that key even if "A|Blinky" exists too.
    key = prefix.empty() ? KeyForName(n) : prefix + "|" + n;
  }
  ShowDetailsOfKey(n, key);
}

// The empty ProjectPath matters most: SaveTarget then builds the path from the fields instead of
// returning the file shown before.
void TProjectAdmin::ForgetShownProject() {
  TAdminFields cleared;
  cleared.Build = Fields.Build;
  Fields = cleared;
  ProjectPath.clear();
  m_detailName.clear();
  m_detailKey.clear();
}

void TProjectAdmin::ShowDetailsOfKey(const std::string& name, const std::string& key) {
  ForgetShownProject();
  if (name.empty()) {
    m_infoEnabled = false;
    return;
  }
  Fields.Name = name;
  m_detailName = name;
  m_detailKey = key;
  // For a sample the key is built from the name and the key argument is not used for the lookup.
  std::string stored = SampleMark ? m_samplesIni.ReadStr(kOldProjectsSection, std::string(kSamplePrefix) + "|" + name, "")
                                  : Main().ReadStr(kProjectsSection, key, "");
  std::string path = Resolve(stored, SampleMark);
  if (path.empty()) return;

  ProjectPath = path;
  Fields.Directory = ExtractFilePath(path);
  // Binding comes before the reads: ReadAccounting and the lines below go through the slot's
  // store, which until here points to whatever file was bound earlier.
  BindProjectIni(path);
  TIniEditor& ini = *Slot().ProjectIni;
  Fields.MainFile = ExtractFileName(ini.ReadStr("MainParams", "MainFile", ""));
  ReadAccounting();
  ShowTimes();
  BuildNumber = ini.ReadInt("MainParams", "PROJECTBUILD", 0);
  Fields.Build = std::to_string(BuildNumber);
  m_infoEnabled = ReadProjectInfo(ProjectSummaryFileName(path), m_info);
}

void TProjectAdmin::ReadAccounting() {
  TIniEditor& ini = *Slot().ProjectIni;
  tProjRec& s = Slot();
  s.FirstAccess = ini.ReadReal("MainParams", "FirstAccess", 0);
  s.LastAccess = ini.ReadReal("MainParams", "LastAccess", 0);
  s.CurAccount = ini.ReadReal("MainParams", "CurAccount", 0);
  s.TotAccount = ini.ReadReal("MainParams", "TotAccount", 0);
  // Order matters: a missing first date becomes now, then the last date is raised to it. With both
  // entries missing, both end up at the same moment, and the last access does not lie before the
  // first.
  if (s.FirstAccess <= 0) s.FirstAccess = NowAsDays();
  if (s.FirstAccess > s.LastAccess) s.LastAccess = s.FirstAccess;
}

// Turns the slot's numbers into text, so it has to follow each change of them. Saving writes the
// numbers, not these texts.
void TProjectAdmin::ShowTimes() {
  const tProjRec& s = Slot();
  Fields.First = m_formatDate(s.FirstAccess);
  Fields.Last = m_formatDate(s.LastAccess);
  Fields.Total = HoursText(s.TotAccount);
  Fields.Current = HoursText(s.CurAccount);
}

void TProjectAdmin::BindProjectIni(const std::string& path) {
  // Full paths only: the store must not complete a POSIX root path.
  Slot().ProjectIni->SetFileLocation(TFileLocation::PathInFileName);
  Slot().ProjectIni->SetFileName(path);
}

// --- selecting and loading ------------------------------------------------------

void TProjectAdmin::ClickGroupRow(int row) {
  auto& rows = m_rows[Idx(m_curGroup)];
  m_selRow[Idx(m_curGroup)] = (row >= 0 && row < static_cast<int>(rows.size())) ? row : -1;
  SampleMark = false;
  // Must come before ShowDetails, which replaces the fields, the times and the store's file with
  // those of the new row. A save may append a row but does not reorder them, so the index set
  // above stays right.
  SaveEditPage(true);
  ShowDetails();
  ChangedMark = false;
}

void TProjectAdmin::ClickRecentRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_recent.size())) return;
  SampleMark = false;
  SaveEditPage(true);
  std::string prefix, name;
  SplitKey(m_recent[static_cast<size_t>(row)].Key, prefix, name);
  ShowDetails(name, prefix);
  ChangedMark = false;
}

void TProjectAdmin::ClickSampleRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_samples.size())) return;
  SaveEditPage(true);
  // Set before ShowDetails, because the mark decides that the path is read from the samples file.
  SampleMark = true;
  ShowDetails(m_samples[static_cast<size_t>(row)], kSamplePrefix);
  ChangedMark = false;
}

// The key is not stored here: SelectedKey finds it later through m_selRow, since the selected row
// wins in KeyForName.
void TProjectAdmin::LoadGroupRow() {
  int sel = m_selRow[Idx(m_curGroup)];
  if (sel < 0 || sel >= static_cast<int>(m_rows[Idx(m_curGroup)].size())) return;
  SelectedName = m_rows[Idx(m_curGroup)][static_cast<size_t>(sel)].Name;
  SampleMark = false;
  LoadMark = true;
}

void TProjectAdmin::LoadRecentRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_recent.size())) return;
  std::string prefix, name;
  SplitKey(m_recent[static_cast<size_t>(row)].Key, prefix, name);
  SelectedName = name;
  SampleMark = prefix.size() > 1;
  if (!SampleMark) {
    SelectGroup(prefix);
    // The loader looks the name up under the row's own key.
    auto& rows = m_rows[Idx(m_curGroup)];
    // Cleared first, so that another row of the same name cannot win in KeyForName. For "K|Blinky"
    // SelectGroup has chosen group A, where that row is listed, and the loop finds it by its full
    // key.
    m_selRow[Idx(m_curGroup)] = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Key == m_recent[static_cast<size_t>(row)].Key) m_selRow[Idx(m_curGroup)] = static_cast<int>(i);
  }
  LoadMark = true;
}

void TProjectAdmin::LoadSampleRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_samples.size())) return;
  SelectedName = m_samples[static_cast<size_t>(row)];
  SampleMark = true;
  LoadMark = true;
}

// --- edit page ----------------------------------------------------------------

void TProjectAdmin::SetNameText(const std::string& text) {
  Fields.Name = text;
  ChangedMark = true;
}

void TProjectAdmin::SetMainFileText(const std::string& text) {
  Fields.MainFile = text;
  ChangedMark = true;
}

void TProjectAdmin::ClearEdit() {
  // A new project must never be written into the file shown before.
  ForgetShownProject();
  // The star makes SaveButton refuse the page until a real file is named, and the extension gives
  // BrowseMainFile its "*.pas" mask.
  Fields.MainFile = "*.pas";
  m_infoEnabled = false;
  // A new project goes into a group, whatever was shown before (a sample
  // would keep the page locked).
  SampleMark = false;
  // Makes SaveButton add a list entry and Close report a project to load.
  LoadMark = true;
  NewMode = true;
}

// Example: the entry "Blinky" names "old.ppro". While name and folder stay unchanged, saving goes
// on into "old.ppro"; renamed to "Blink2", it goes to "Blink2.ppro" in the chosen folder.
std::string TProjectAdmin::SaveTarget() const {
  std::string target = NativePath(IncludeTrailingDelim(Fields.Directory) + Fields.Name + ".ppro");
  if (ProjectPath.empty()) return target;
  if (SameText(target, ProjectPath)) return ProjectPath;
  // An entry may name a file that is not called like the project: the
  // project shown is written to its own file while its name is unchanged.
  if (!NewMode && Fields.Name == m_detailName &&
      SameText(IncludeTrailingDelim(NativePath(Fields.Directory)), ExtractFilePath(ProjectPath)))
    return ProjectPath;
  return target;
}

// False has two meanings that ChangedMark tells apart: it is clear if there was nothing to save,
// and still set after a declined or refused save. SaveButton relies on this. The checks on target
// and folder run before the store is rebound, so a refusal there leaves the slot's store as it
// was.
bool TProjectAdmin::SaveEditPage(bool ask) {
  if (Fields.Name.empty() || !ChangedMark) return false;
  if (ask && Host().MessageBox(TMsgKind::Confirmation, "Project " + Fields.Name + "\r" + "changed. Save?",
                                     mbYes | mbNo) != mbYes)
    return false;
  std::string target = SaveTarget();
  // A target equal to ProjectPath is the project's own file and may be overwritten.
  if (!SameText(target, ProjectPath) && FileExists(target)) {
    // Saving under another name must not overwrite a different project.
    Message(TMsgKind::Error, "Project file " + target + "\r" + "already exists!", mbCancel);
    return false;
  }
  if (!DirectoryExists(ExtractFilePath(target))) {
    // The store would fail quietly and leave an entry without a file.
    Message(TMsgKind::Error, "Directory " + ExtractFilePath(target) + "\r" + "not found!", mbCancel);
    return false;
  }
  BindProjectIni(target);
  TIniEditor& ini = *Slot().ProjectIni;
  tProjRec& s = Slot();
  ini.WriteInt("MainParams", "PROJECTBUILD", BuildNumber);
  ini.WriteStr("MainParams", "MainFile", ExtractFileName(Fields.MainFile));
  ini.WriteReal("MainParams", "FirstAccess", s.FirstAccess);
  s.LastAccess = NowAsDays();
  ini.WriteReal("MainParams", "LastAccess", s.LastAccess);
  ini.WriteReal("MainParams", "CurAccount", s.CurAccount);
  ini.WriteReal("MainParams", "TotAccount", s.TotAccount);
  ini.WriteBool("SCCS", "$MainFile", true);
  // Tests the outcome by looking for the file. ChangedMark is still set on this way out, so the
  // save can be tried again.
  if (!FileExists(target)) {
    Message(TMsgKind::Error, "Project file " + target + "\r" + "could not be written!", mbCancel);
    return false;
  }

  auto& rows = m_rows[Idx(m_curGroup)];
  bool listed = std::any_of(rows.begin(), rows.end(), [&](const TAdminRow& r) { return r.Name == Fields.Name; });
  // This adds the row in memory, at the end and unsorted; the entry in the main settings is
  // written by SaveButton, whose refill then sorts the list.
  if (!listed) rows.push_back({Fields.Name, GroupLetter() + "|" + Fields.Name});
  ChangedMark = false;
  ShowTimes();
  return true;
}

bool TProjectAdmin::NewEntryAllowed(const std::string& target) {
  // An existing entry is replaced only when it names the same file;
  // otherwise the other project would silently drop out of the list.
  std::string key = GroupLetter() + "|" + Fields.Name;
  if (!Main().ValueExists(kProjectsSection, key)) return true;
  std::string existing = Resolve(Main().ReadStr(kProjectsSection, key, ""), false);
  // The key is free if its entry has no path or names the very file about to be written, letter
  // case ignored.
  if (existing.empty() || SameText(existing, target)) return true;
  Message(TMsgKind::Error, "Project already exists!", mbCancel);
  return false;
}

// Checks the fields, then the group, then the list entry, and writes only after that, so a refusal
// in these steps leaves neither a new file nor a new entry behind.
void TProjectAdmin::SaveButton() {
  const char* error = nullptr;
  if (Fields.Name.empty()) error = "illegal project name in \"Name\" field";
  else if (Fields.Directory.empty()) error = "illegal directory in \"Directory\" field";
  else if (Fields.MainFile.find('*') != std::string::npos) error = "illegal file name in \"MainFile\" field";
  if (error) {
    Message(TMsgKind::Error, error, mbCancel);
    return;
  }
  // The group is chosen before NewEntryAllowed runs, because the key tested there starts with the
  // group's letter. Closing the choice gives -1 and ends the save with nothing written.
  if (NewMode) {
    int g = m_windows ? m_windows->ChooseGroup(m_curGroup, GroupCaptions()) : m_curGroup;
    if (g < 0) return;
    SetCurGroup(g);
  }
  std::string target = NativePath(IncludeTrailingDelim(Fields.Directory) + Fields.Name + ".ppro");
  if (LoadMark && !NewEntryAllowed(target)) return;
  bool saved = SaveEditPage(false);
  // A refused save leaves the page changed: nothing more is written.
  if (!saved && ChangedMark) return;
  if (LoadMark) {
    Main().WriteStr(kProjectsSection, GroupLetter() + "|" + Fields.Name, target);
    // Set before the refill, which finds the row to select by comparing names with SelectedName.
    SelectedName = Fields.Name;
    FillProjectLists(SelectedName);
  } else {
    FillProjectLists();
  }
}

void TProjectAdmin::TimeUpdate() {
  tProjRec& s = Slot();
  // Added before it is cleared: a total of 2.5 and a current 0.5 become 3.0 and 0. The project
  // file gets the new values only with the next save.
  s.TotAccount += s.CurAccount;
  s.CurAccount = 0;
  ShowTimes();
  ChangedMark = true;
}

void TProjectAdmin::TimeClear() {
  tProjRec& s = Slot();
  // Both dates get the same moment, which keeps the rule of ReadAccounting that the last access is
  // not before the first.
  s.FirstAccess = s.LastAccess = NowAsDays();
  s.CurAccount = s.TotAccount = 0;
  ShowTimes();
  ChangedMark = true;
}

void TProjectAdmin::BrowseDirectory() {
  if (Fields.Name.empty()) {
    Message(TMsgKind::Error, "Project name not specified! In \"Name\" field", mbAbort);
    return;
  }
  if (!m_windows) return;
  TDirEditRequest req;
  req.Caption = "Project Path";
  req.ShowPathPanel = true;
  req.ProjectName = Fields.Name;
  req.Mask = "*.pas;*.ppro";
  req.StartFolder = Fields.Directory;
  // A missing start folder is signalled but does not stop the choice.
  if (!Fields.Directory.empty() && !DirectoryExists(NativePath(Fields.Directory))) MsgBeep();
  std::string path = m_windows->ChooseFolder(req);
  if (path.empty()) return;
  // Short 8.3 names mean nothing outside Windows: the folder is kept as chosen.
  Fields.Directory = IncludeTrailingDelim(path);
  std::string native = NativePath(Fields.Directory);
  // The steps depend on each other from left to right: the question comes up only for a missing
  // folder, and creation is tried only after a yes. After a no the directory stays in the field,
  // and SaveEditPage refuses it while it does not exist.
  if (!DirectoryExists(native) &&
      Host().MessageBox(TMsgKind::Confirmation, "Create new directory?", mbYes | mbNo) == mbYes &&
      !ForceDirectories(native))
    Message(TMsgKind::Error, "Directory " + native + "\r" + "could not be created!", mbCancel);
  ChangedMark = true;
}

void TProjectAdmin::BrowseMainFile() {
  if (Fields.Directory.empty()) {
    Message(TMsgKind::Error, "Project path not specified! In \"Directory\" field", mbAbort);
    return;
  }
  std::string folder = NativePath(Fields.Directory);
  if (!DirectoryExists(folder)) {
    Message(TMsgKind::Error, "Project path not found! In \"Directory\" field", mbAbort);
    return;
  }
  if (!m_windows) return;
  TMainFileRequest req;
  req.Caption = "MainFile: " + ShortenFolder(Fields.Directory, 35);
  req.Folder = folder;
  std::string ext = ExtractFileExt(Fields.MainFile);
  // "Blinky.pas" gives the mask "*.pas"; a name without an extension gives "*.*".
  req.Mask = ext.empty() ? "*.*" : "*" + ext;
  req.Current = ExtractFileName(Fields.MainFile);
  TMainFileChoice choice = m_windows->ChooseMainFile(req);
  if (!choice.Ok) return;
  // A typed name wins over the one picked in the list. Blanks alone count as no name and leave the
  // page as it was.
  std::string name = Trim(choice.NewFile.empty() ? choice.Chosen : choice.NewFile);
  if (name.empty()) return;
  // A bare "main" becomes "main.PAS"; a name that has an extension keeps it.
  if (ExtractFileExt(name).empty()) name += ".PAS";
  Fields.MainFile = name;
  ChangedMark = true;
}

}  // namespace vesk
