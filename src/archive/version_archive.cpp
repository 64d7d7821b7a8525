/*
 * Stores copies of a project's marked files in dated folders below the project folder and brings
 * them back, in place or as a new project. Free functions turn times into folder names, collect
 * the marked files, settle name clashes and plan a restore; the class carries this out for the
 * current slot. Fill lists the folders and SelectVersion picks one, on which viewing, deleting and
 * restoring then work. A version folder is flat: files from different folders lie side by side
 * under their bare names, so the first of two equal names wins and the other is reported.
 */
#include "archive/version_archive.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"
#include "projects/project_slots.h"
#include "projects/project_units.h"

namespace vesk {

namespace {

// These names are the format on disk and in the project files; with other values, versions already
// stored would no longer be found.
constexpr const char* kRoot = "_sccs_";
constexpr const char* kPrefix = "sccs_";
constexpr const char* kInfo = "Backup.info";
constexpr const char* kMain = "MainParams";
constexpr const char* kProjects = "Projects_Brask";

struct TStamp {
  int year, month, day, hour, minute;
};

// Days since 30 December 1899 to a calendar time, to the minute.
TStamp StampOfDays(double days) {
  // The small addend keeps a time that a double holds just below a full minute from being floored
  // to the minute before.
  long long minutes = static_cast<long long>(std::floor(days * 1440.0 + 1e-6));
  // Rounds down for times before the base day as well: -1 minute gives day -1 and minute 1439, not
  // day 0 and minute -1.
  long long d = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
  long long m = minutes - d * 1440;
  // Civil date from a day count (days since 1970-01-01).
  long long z = d - 25569 + 719468;
  // The year is counted from March, so the leap day comes last. Day 25569 gives z = 719468, era 4,
  // doe 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long day = doy - (153 * mp + 2) / 5 + 1;
  long long month = mp < 10 ? mp + 3 : mp - 9;
  long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(m / 60),
          static_cast<int>(m % 60)};
}

// Keeps the last two digits, with a leading zero: 2023 gives "23" and 5 gives "05". The double
// remainder keeps a negative number from printing a sign.
std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// Takes the bytes from `from` up to, not including, `to`. A start past the end gives an empty
// string, where substr alone would throw.
std::string Slice(const std::string& s, size_t from, size_t to) {
  if (from >= s.size() || to <= from) return {};
  return s.substr(from, to - from);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A key present in several sections takes its value from the first section that has a non-empty
// one, in the order of the loop.
std::string FirstValue(const TIniEditor& ini, const std::string& key) {
  for (const char* section : {SecUnits, SecIncludes, SecAnyFiles}) {
    std::string v = ini.ReadStr(section, key, "");
    if (!v.empty()) return v;
  }
  return {};
}

std::string Resolve(const std::string& value, const std::string& folder) {
  return NativePath(NormalizePath(ExpandPath(value, folder)));
}

// Text lines as the text window hands them back (CR LF, LF or CR).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // A final line end adds no empty line, so "a" and "a\r\n" both give one line. ViewInfo needs
  // this to tell a real change from a mere difference in line ends.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Puts line ends between the items only, for lists in messages; JoinCrLf also ends the last line,
// as a file needs.
std::string JoinLines(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "\r\n" : "") + items[i];
  return s;
}

}  // namespace

// --- pure helpers ---------------------------------------------------------------

std::string VersionFolderName(double days, const std::string& mainFile) {
  // 12 May 2023, 14:05 with main file Main.pas gives "sccs_230512_1405(Main)". The name goes down
  // to the minute, so two versions stored within the same minute with the same main file share a
  // folder.
  TStamp t = StampOfDays(days);
  return std::string(kPrefix) + Two(t.year) + Two(t.month) + Two(t.day) + "_" + Two(t.hour) + Two(t.minute) + "(" +
         ChangeFileExt(ExtractFileName(mainFile), "") + ")";
}

std::string VersionRowText(const std::string& folderName) {
  // Cuts off the prefix of five characters, so the slices below count from the year.
  // "sccs_230512_1405(Main)" becomes "2023.05.12 14:05 Main". A name that is too short leaves
  // parts blank instead of failing.
  const std::string s = folderName.size() > 5 ? folderName.substr(5) : std::string();
  std::string rest;
  for (char c : Slice(s, 11, s.size())) {
    if (c == '(') rest += ' ';
    else if (c != ')') rest += c;
  }
  return "20" + Slice(s, 0, 2) + "." + Slice(s, 2, 4) + "." + Slice(s, 4, 6) + " " + Slice(s, 7, 9) + ":" +
         Slice(s, 9, 11) + rest;
}

std::string CommentTimeText(double days) {
  TStamp t = StampOfDays(days);
  return Two(t.year) + "." + Two(t.month) + "." + Two(t.day) + " " + Two(t.hour) + ":" + Two(t.minute);
}

bool ParseVersionTime(const std::string& text, double& days) {
  int y, mo, d, h, mi;
  char tail;
  // The final %c catches text behind the minutes: it would make six conversions, and just five are
  // accepted.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) return false;
  // The widths in the format are upper limits, so "2023-5-1 9:05" also yields five numbers; the
  // length test refuses it.
  if (text.size() != 16 || y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || h < 0 || mi < 0)
    return false;
  // Days from civil (inverse of StampOfDays).
  long long yy = mo <= 2 ? y - 1 : y;
  long long era = (yy >= 0 ? yy : yy - 399) / 400;
  long long yoe = yy - era * 400;
  // Months count from March as 0 to February as 11, as in StampOfDays: 1 January gives (153 * 10 +
  // 2) / 5 + 0 = 306.
  long long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long unixDays = era * 146097 + doe - 719468;
  days = static_cast<double>(unixDays + 25569) + (h * 60 + mi) / 1440.0;
  // A day past the month's end runs on into the next month: 31 February 2023 comes back as 3
  // March, and 3 is not 31. `days` has been overwritten by then, so callers must go by the result.
  return StampOfDays(days).day == d;  // 31 February is no day
}

// Bare names are appended to a folder path; an empty name, "." or ".." would name a folder there
// instead of a file.
bool UsableFileName(const std::string& bare) { return !bare.empty() && bare != "." && bare != ".."; }

// Collects the files whose key is set true in the SecSCCS section. The main file has a mark of its
// own and takes its path from the caller; other keys are looked up in the file sections. The order
// of the keys is kept, and it decides in ClaimNames which of two equal names wins.
std::vector<TSetEntry> MarkedSet(const TIniEditor& ini, const std::string& projectFolder, const std::string& mainFull) {
  std::vector<TSetEntry> set;
  TStrings keys;
  ini.ReadSection(SecSCCS, keys);
  for (const std::string& key : keys) {
    if (!ini.ReadBool(SecSCCS, key, false)) continue;
    if (SameText(key, MainFileMark)) {
      if (mainFull.empty()) continue;
      set.push_back({key, mainFull, Resolve(mainFull, projectFolder), ExtractFileName(mainFull)});
      continue;
    }
    std::string value = FirstValue(ini, key);
    // A full path was never taken from the project folder: it is no file of the version.
    if (value.empty() || IsAbsolutePath(value)) continue;
    set.push_back({key, value, Resolve(value, projectFolder), ExtractFileName(value)});
  }
  return set;
}

// Gives each bare name to the first entry that asks for it, after the reserved names. With
// "a\Util.pas" before "b\Util.pas" the second goes to `skipped`. Entries without a usable name end
// up in neither list; PlanRestore reports them on its own.
std::vector<TSetEntry> ClaimNames(const std::vector<TSetEntry>& set, const std::vector<std::string>& reserved,
                                  std::vector<TSetEntry>& skipped) {
  std::vector<TSetEntry> kept;
  std::vector<std::string> taken = reserved;
  for (const TSetEntry& e : set) {
    if (!UsableFileName(e.Bare)) continue;
    bool clash = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return SameText(t, e.Bare); });
    if (clash) {
      skipped.push_back(e);
      continue;
    }
    taken.push_back(e.Bare);
    kept.push_back(e);
  }
  return kept;
}

// Works out the copies and ini changes of a restore without writing anything. An empty T means in
// place. S, P and T must end with a delimiter, as file names are appended to them directly.
TRestorePlan PlanRestore(const TIniEditor& stored, const std::string& S, const std::string& P,
                         const std::string& projectFileName, const std::string& T, const std::string& newName) {
  TRestorePlan plan;
  plan.InPlace = T.empty();
  const std::string pf = projectFileName;
  const std::string pdpro = ChangeFileExt(pf, ".pdpro"), ispe = ChangeFileExt(pf, ".ispe");
  // Keeps a listed file that happens to bear the name of a project file or of the info file from
  // being copied over it.
  std::vector<std::string> reserved = {pf, pdpro, ispe, kInfo};
  // Guards the copies: only what really lies in the version folder is planned.
  auto holds = [&](const std::string& bare) { return UsableFileName(bare) && IsRegularFile(S + bare); };

  if (plan.InPlace) {
    plan.ProjectTarget = P + pf;
    for (const std::string& name : {pf, pdpro, ispe})
      if (holds(name)) plan.Copies.push_back({S + name, P + name});
  } else {
    plan.ProjectTarget = T + newName + ".ppro";
    // The new project's own files need the same protection in T, where they have a different name
    // from the stored ones.
    reserved.push_back(newName + ".ppro");
    reserved.push_back(newName + ".ispe");
    // Must stay the first copy on this path, as RestoreInto takes the front entry for the project
    // file.
    if (holds(pf)) plan.Copies.push_back({S + pf, plan.ProjectTarget});
    if (holds(ispe)) plan.Copies.push_back({S + ispe, T + newName + ".ispe"});
  }

  const std::string mainStored = stored.ReadStr(kMain, "MainFile", "");
  const std::string mainBare = ExtractFileName(mainStored);
  // The stored project file decides what belongs to the version, but relative paths are resolved
  // against P, so Source is the place in the project, not in the archive.
  std::vector<TSetEntry> set = MarkedSet(stored, P, mainStored);

  if (plan.InPlace) {
    for (const TSetEntry& e : set)
      if (!UsableFileName(e.Bare))
        plan.NoName.push_back((SameText(e.Key, MainFileMark) ? std::string("MainFile") : e.Key) + "=" + e.Value);
  } else {
    // Into T every entry points at T, copied or not.
    if (!mainStored.empty()) {
      if (UsableFileName(mainBare)) {
        plan.NewMainPath = T + mainBare;
        plan.Changes.push_back({kMain, "MainFile", plan.NewMainPath});
      } else {
        plan.NoName.push_back("MainFile=" + mainStored);
      }
    }
    for (const char* section : {SecUnits, SecIncludes, SecAnyFiles}) {
      TStrings keys;
      stored.ReadSection(section, keys);
      // Goes through the keys of the file sections whether marked or not, as the new project must
      // not refer back to the old folder.
      for (const std::string& key : keys) {
        std::string value = stored.ReadStr(section, key, "");
        if (value.empty()) continue;
        std::string bare = ExtractFileName(value);
        if (UsableFileName(bare)) plan.Changes.push_back({section, key, T + bare});
        else plan.NoName.push_back(key + "=" + value);
      }
    }
  }

  std::vector<TSetEntry> skipped;
  std::vector<TSetEntry> kept = ClaimNames(set, reserved, skipped);
  for (const TSetEntry& e : kept) {
    if (!holds(e.Bare)) continue;
    // In place a file returns to its own folder, which may be a subfolder of the project; in T the
    // files stay flat, matching the paths set above.
    plan.Copies.push_back({S + e.Bare, plan.InPlace ? e.Source : T + e.Bare});
  }
  for (const TSetEntry& e : skipped) plan.SameName.push_back(plan.InPlace ? e.Source : T + e.Bare);
  return plan;
}

std::vector<std::string> ListVersionFolders(const std::string& projectFolder) {
  std::vector<std::string> names;
  const std::string root = IncludeTrailingDelim(projectFolder) + kRoot + "/";
  DIR* dir = ::opendir(root.c_str());
  // A project without an archive folder has no versions, which is no error.
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (!StartsWithNoCase(name, kPrefix)) continue;
    struct stat st;
    // A plain file whose name starts with the prefix is passed over.
    if (::stat((root + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  // The directory is read in no certain order. As names start with year, month, day and time in
  // two digits each, sorting them puts versions of one century in order of time.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  return names;
}

// --- TVersionArchive --------------------------------------------------------------

TVersionArchive::TVersionArchive(TVeskApp& app) : Now(NowAsDays), m_app(app) {
  IniEditor.SetFileLocation(TFileLocation::PathInFileName);
  DestIni.SetFileLocation(TFileLocation::PathInFileName);
}

TVersionArchive::~TVersionArchive() = default;

// A host set for the archive takes precedence over the one of the application.
IHost& TVersionArchive::Host() { return m_host ? *m_host : m_app.Host(); }

// Does not go through the application's Message, since that would show the box on the
// application's host even when another is set here.
TMsgButton TVersionArchive::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  if (kind == TMsgKind::Error || kind == TMsgKind::Warning) m_app.MsgBeep();
  return Host().MessageBox(kind, text, buttons);
}

// The cast is needed because Cur has no const form; the slot is only read. ArchiveRoot and others
// append to the result directly, so the folder must end with a delimiter.
std::string TVersionArchive::P() const { return const_cast<TVeskApp&>(m_app).Cur().ProjectFolder; }
std::string TVersionArchive::ArchiveRoot() const { return P() + kRoot + "/"; }
std::string TVersionArchive::ProjectFileName() const {
  return ExtractFileName(const_cast<TVeskApp&>(m_app).Cur().ProjectFile);
}
// Without a callback, or when it returns nothing, the project list group is "A".
std::string TVersionArchive::Letter() const {
  std::string l = GroupLetter ? GroupLetter() : std::string();
  return l.empty() ? std::string("A") : l;
}

std::string TVersionArchive::Caption() const {
  return "VARDO VESK32 Source-Code-Control-System [" + const_cast<TVeskApp&>(m_app).Cur().ProjectName + "]";
}

void TVersionArchive::Fill() {
  // The selection is a row number in the old list and would point at another version after a
  // refill.
  m_selected = -1;
  m_selectedFolder.clear();
  m_viewEnabled = false;
  m_contents.clear();
  m_folders = P().empty() ? std::vector<std::string>() : ListVersionFolders(P());
  m_versionRows.clear();
  // Rows and folders are kept in step, so a row number is also an index into m_folders.
  for (const std::string& f : m_folders) m_versionRows.push_back(VersionRowText(f));
}

int TVersionArchive::FolderIndex(const std::string& name) const {
  auto it = std::find(m_folders.begin(), m_folders.end(), name);
  return it == m_folders.end() ? -1 : static_cast<int>(it - m_folders.begin());
}

bool TVersionArchive::AutoVersion() const { return m_app.Settings.Editor.AutoVersion; }

void TVersionArchive::SetAutoVersion(bool on) {
  m_app.Settings.Editor.AutoVersion = on;
  m_app.MainIni.WriteBool("Editor", "AutoVersion", on);
}

void TVersionArchive::SelectVersion(int row) {
  m_viewEnabled = false;
  m_contents.clear();
  m_contents.push_back({"Project", true, false, ""});
  // A row out of range clears the selection and leaves just the "Project" heading.
  if (row < 0 || row >= static_cast<int>(m_folders.size())) {
    m_selected = -1;
    m_selectedFolder.clear();
    return;
  }
  m_selected = row;
  m_selectedFolder = ArchiveRoot() + m_folders[static_cast<size_t>(row)] + "/";
  const std::string& S = m_selectedFolder;
  // From here on IniEditor reads the project file inside the version, not the live one; ViewFile
  // depends on this.
  IniEditor.SetFileName(S + ProjectFileName());
  auto stored = [&](const std::string& value) { return IsRegularFile(S + ExtractFileName(value)) && UsableFileName(ExtractFileName(value)); };
  const std::string main = IniEditor.ReadStr(kMain, "MainFile", "");
  // A missing mark counts as true here, unlike in MarkedSet. A main file that is marked false gets
  // no row.
  if (!main.empty() && IniEditor.ReadBool(SecSCCS, MainFileMark, true))
    m_contents.push_back({ChangeFileExt(ExtractFileName(main), ""), false, stored(main), MainFileMark});
  for (const char* section : {SecUnits, SecIncludes, SecAnyFiles}) {
    m_contents.push_back({section, true, false, ""});
    TStrings keys;
    IniEditor.ReadSection(section, keys);
    for (const std::string& key : keys) {
      std::string value = IniEditor.ReadStr(section, key, "");
      // Ticked means that the file lies in the version folder and is not marked false. Unticked
      // files keep a row, but cannot be viewed.
      bool checked = stored(value) && IniEditor.ReadBool(SecSCCS, key, true);
      m_contents.push_back({key, false, checked, key});
    }
  }
}

bool TVersionArchive::ClickContent(int row) {
  m_viewEnabled = row >= 0 && row < static_cast<int>(m_contents.size()) &&
                  !m_contents[static_cast<size_t>(row)].Header && m_contents[static_cast<size_t>(row)].Checked;
  return m_viewEnabled;
}

TViewResult TVersionArchive::ViewFile(int row) {
  // ClickContent refuses headings and unticked rows, and sets the view flag on the way.
  if (m_selected < 0 || !ClickContent(row)) return TViewResult::NoRow;
  const TArchiveRow& r = m_contents[static_cast<size_t>(row)];
  // The main file is not in the file sections, so its path comes from its own entry.
  std::string path = r.Key == MainFileMark ? IniEditor.ReadStr(kMain, "MainFile", "") : FirstValue(IniEditor, r.Key);
  if (path.empty() || UpperCase(ExtractFileExt(path)) == ".PCU") {
    Host().Beep();
    return TViewResult::Beep;
  }
  const std::string bare = ExtractFileName(path);
  // Just the bare name counts, as the version folder is flat whatever path the project file holds.
  const std::string target = m_selectedFolder + bare;
  std::string bytes;
  if (!UsableFileName(bare) || !IsRegularFile(target) || !ReadFileBytes(target, bytes)) {
    Message(TMsgKind::Error, "File\r\n" + target + "\r" + "\n" + "not found!", mbAbort);
    return TViewResult::NotFound;
  }
  if (m_windows) m_windows->ShowText("View backup file " + bare, bytes, false);
  return TViewResult::Shown;
}

bool TVersionArchive::ViewInfo() {
  if (m_selected < 0) return false;
  const std::string path = m_selectedFolder + kInfo;
  std::string bytes;
  bool found = IsRegularFile(path) && ReadFileBytes(path, bytes);
  if (!found) Message(TMsgKind::Error, "File\r\n" + path + "\r" + "\n" + "not found!", mbAbort);
  // Without windows the result merely tells whether the info file could be read. With them a
  // missing file still opens an empty text, so that a comment can be added afterwards.
  if (!m_windows) return found;
  std::string text = m_windows->ShowText("View a comment for this backup version", bytes, true);
  // Compares lines rather than bytes, so a window that hands back other line ends does not cause
  // the question.
  if (TextLines(text) != TextLines(bytes) &&
      Message(TMsgKind::Confirmation, "Backup info modified\r\nSave info to file?", mbYes | mbNo) == mbYes) {
    if (!WriteFileAtomic(path, JoinCrLf(TextLines(text))))
      Message(TMsgKind::Error, "can not create\r\n" + path, mbCancel);
  }
  return found;
}

TArchiveResult TVersionArchive::Delete() {
  TArchiveResult r;
  if (m_selected < 0) return r;
  m_app.MsgBeep();
  // Taken before Fill, which empties the selection and rebuilds the list.
  r.Folder = m_folders[static_cast<size_t>(m_selected)];
  if (Host().MoveToTrash(ExcludeTrailingDelim(m_selectedFolder))) {
    Message(TMsgKind::Information, "Version moved to RecycleBin", mbOK);
    r.Status = TArchiveStatus::Done;
  } else {
    Message(TMsgKind::Error, "Version delete failed!", mbOK);
    r.Status = TArchiveStatus::Failed;
  }
  // Runs after a failure too, so the list shows what is on disk, and no version stays selected.
  Fill();
  return r;
}

void TVersionArchive::SaveProject() {
  m_app.ProjectFile().Save();
  m_app.EditorFiles().SaveProject();
}

void TVersionArchive::ReportSkips(const std::string& head, const std::vector<std::string>& paths) {
  if (!paths.empty()) Message(TMsgKind::Warning, head + JoinLines(paths), mbOK);
}

// Reports the failed files and returns true when there were any, which callers keep as NotCopied.
bool TVersionArchive::ReportNotCopied(const std::vector<std::string>& sources) {
  ReportSkips("Not copied:\r\n", sources);
  return !sources.empty();
}

std::string TVersionArchive::Comment(const std::string& caption, const std::string& text) {
  return m_windows ? m_windows->ShowText(caption, text, true) : text;
}

// Stores the current project as a new version. Done means that the version folder was made; single
// files that failed are told through NotCopied. Without an open project, or when the question is
// declined, the status stays at its default.
TArchiveResult TVersionArchive::Store(bool automatic) {
  TArchiveResult r;
  tProjRec& slot = m_app.Cur();
  if (slot.ProjectName.empty() || slot.ProjectFolder.empty()) return r;
  const double now = Now ? Now() : NowAsDays();
  r.Folder = VersionFolderName(now, slot.MainFile);
  const std::string folder = ArchiveRoot() + r.Folder + "/";
  // Asked before the folder is made, so a refusal leaves nothing on disk.
  if (automatic && Message(TMsgKind::Information,
                           "Automatic SCCS backup selected for:\r\n" + slot.ProjectName + "\r" + "\n" +
                               "Please confirm operation",
                           mbYes | mbCancel) != mbYes)
    return r;
  if (!ForceDirectories(folder)) {
    Message(TMsgKind::Error, "can not create\r\n" + folder, mbCancel);
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  // Comes after the folder is made, so that the new version is in the list; it also clears the
  // selection.
  Fill();
  // The jobs below copy files from disk, so the project must be saved before they run.
  SaveProject();

  const std::string pf = ProjectFileName();
  std::vector<TCopyJob> jobs;
  for (const std::string& name : {pf, ChangeFileExt(pf, ".pdpro"), ChangeFileExt(pf, ".ispe")})
    if (IsRegularFile(slot.ProjectFolder + name)) jobs.push_back({slot.ProjectFolder + name, folder + name});
  std::vector<TSetEntry> skipped;
  std::vector<TSetEntry> kept = ClaimNames(MarkedSet(*slot.ProjectIni, slot.ProjectFolder, slot.MainFile),
                                           {pf, ChangeFileExt(pf, ".pdpro"), ChangeFileExt(pf, ".ispe"), kInfo}, skipped);
  // A marked file that does not exist is left out without a message; only copies that were tried
  // and failed are reported.
  for (const TSetEntry& e : kept)
    if (IsRegularFile(e.Source)) jobs.push_back({e.Source, folder + e.Bare});
  std::vector<std::string> failed;
  // The copy returns the indexes of the failed jobs, which lead back to their sources.
  for (size_t i : CopyFilesAtomic(jobs)) failed.push_back(jobs[i].Source);

  std::string text = Comment("Edit a comment for this backup version",
                             "Backup of " + slot.ProjectName + " " + CommentTimeText(now));
  // An emptied comment would give no lines and thus an empty file; the blank makes it one line.
  if (text.empty()) text = " ";
  if (!WriteFileAtomic(folder + kInfo, JoinCrLf(TextLines(text)))) failed.push_back(folder + kInfo);

  std::vector<std::string> skippedPaths;
  for (const TSetEntry& e : skipped) skippedPaths.push_back(e.Source);
  ReportSkips("Same file name, skipped:\r\n", skippedPaths);
  r.NotCopied = ReportNotCopied(failed);
  r.Status = TArchiveStatus::Done;
  return r;
}

void TVersionArchive::StoreVersion(int slot) {
  // Store works on the current slot, so a call for another slot would archive the wrong project.
  if (slot == m_app.CurSlot) Store(true);
}

std::string TVersionArchive::ProposeName() const {
  const std::string name = const_cast<TVeskApp&>(m_app).Cur().ProjectName;
  const std::string letter = Letter();
  // Takes the lowest free number: with "Demo_1" and "Demo_2" listed under the letter, "Demo_3" is
  // proposed. Names listed under other letters do not count.
  for (int n = 1;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    if (!m_app.MainIni.ValueExists(kProjects, letter + "|" + candidate)) return candidate;
  }
}

bool TVersionArchive::AcceptProjectName(const std::string& name) {
  // The name becomes a file name and a key "L|NAME" of the project list.
  bool bad = name != Trim(name) || name == "." || name == "..";
  // Unsigned, so that bytes from 0x80 up, as in names with accents, do not become negative and
  // fall under the control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '|' || c == '=') bad = true;
  if (bad) {
    Message(TMsgKind::Error, "Invalid Project Name!", mbRetry);
    return false;
  }
  // Counts bytes: four are the least that is accepted.
  if (name.size() <= 3) {
    Message(TMsgKind::Error, "Project Name too short!", mbRetry);
    return false;
  }
  if (m_app.MainIni.ValueExists(kProjects, Letter() + "|" + name)) {
    Message(TMsgKind::Error, "Project already exists!", mbRetry);
    return false;
  }
  return true;
}

TArchiveResult TVersionArchive::Restore() {
  TArchiveResult r;
  if (m_selected < 0 || !m_windows) return r;
  // A copy, not a reference: closing the project can store a version, and Store calls Fill, which
  // empties m_selectedFolder while the restore still needs the path.
  const std::string S = m_selectedFolder;
  const std::string name = m_app.Cur().ProjectName;
  std::string T = m_windows->ChooseFolder("Restore project [" + name + "] to", P());
  if (T.empty()) return r;
  T = IncludeTrailingDelim(T);
  if (SameDirectory(T, P())) {
    if (Message(TMsgKind::Warning, "This will overwrite files of the current version!", mbYes | mbCancel) != mbYes)
      return r;
    return RestoreInPlace(S);
  }
  if (Message(TMsgKind::Warning, "This will copy files of the stored version into a different folder!",
              mbYes | mbCancel) != mbYes)
    return r;
  std::string newName = ProposeName();
  // The name goes in as a proposal and comes back as the user's choice; the check runs
  // AcceptProjectName on what was typed.
  if (!m_windows->AskProjectName(newName, [this](const std::string& n) { return AcceptProjectName(n); })) return r;
  return RestoreInto(S, T, newName);
}

TArchiveResult TVersionArchive::RestoreInPlace(const std::string& S) {
  TArchiveResult r;
  tProjRec& slot = m_app.Cur();
  IniEditor.SetFileName(S + ProjectFileName());
  TRestorePlan plan = PlanRestore(IniEditor, S, slot.ProjectFolder, ProjectFileName(), "", "");
  // The version is read before the project closes: with "AutoVersion" on,
  // closing stores a version that may land in this very folder.
  std::vector<TCopyJob> jobs;
  std::vector<std::string> failed;
  for (const TPlannedCopy& c : plan.Copies) {
    TCopyJob job{c.Source, c.Target};
    if (SnapshotCopySource(job)) jobs.push_back(std::move(job));
    else failed.push_back(c.Source);
  }
  // Filled before the project closes, because `slot` refers to the live record and Load needs
  // these values afterwards.
  TProjectRef ref;
  ref.Name = slot.ProjectName;
  ref.Key = slot.Key;
  ref.Path = slot.ProjectFile;
  ref.Sample = StartsWithNoCase(slot.Key, "Brask|");

  m_app.ProjectHooks().HideErrorList();
  // The project is closed before its files are overwritten and loaded again once they are in
  // place.
  m_app.Projects().CloseCurrent();
  // The indexes refer to `jobs`, which can be shorter than plan.Copies, as sources that could not
  // be read are already in `failed`.
  for (size_t i : CopyFilesAtomic(jobs)) failed.push_back(jobs[i].Source);

  ReportSkips("Not restored, no file name:\r\n", plan.NoName);
  ReportSkips("Same file name, skipped:\r\n", plan.SameName);
  r.NotCopied = ReportNotCopied(failed);
  m_app.ProjectFile().Load(ref);
  r.ProjectFile = ref.Path;
  r.Status = TArchiveStatus::Done;
  return r;
}

TArchiveResult TVersionArchive::RestoreInto(const std::string& S, const std::string& T, const std::string& name) {
  TArchiveResult r;
  IniEditor.SetFileName(S + ProjectFileName());
  TRestorePlan plan = PlanRestore(IniEditor, S, P(), ProjectFileName(), T, name);
  // The project file is copied alone and first. If it is not in the version or cannot be written,
  // nothing is listed and no other file is copied.
  if (plan.Copies.empty() || plan.Copies.front().Target != plan.ProjectTarget ||
      !CopyFilesAtomic({TCopyJob{plan.Copies.front().Source, plan.ProjectTarget}}).empty()) {
    // Without its project file there is no project to list.
    r.NotCopied = ReportNotCopied({S + ProjectFileName()});
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  // The changes go into the new copy; the stored version stays as it is.
  DestIni.SetFileName(plan.ProjectTarget);
  r.ListedKey = Letter() + "|" + name;
  m_app.MainIni.WriteStr(kProjects, r.ListedKey, plan.ProjectTarget);
  DestIni.EraseSection("Output Paths");
  // Written anew below with the main file as its one entry, provided that file has a usable name.
  DestIni.EraseSection("Files");
  for (const TIniChange& c : plan.Changes) DestIni.WriteStr(c.Section, c.Key, c.Value);
  if (!plan.NewMainPath.empty())
    DestIni.WriteSection("Files", {{"File1", plan.NewMainPath}, {"TopLine1", "1"}, {"File", plan.NewMainPath}});

  std::vector<TCopyJob> jobs;
  // Starts at 1 because the project file is already there; copying it again would undo the changes
  // just written to it.
  for (size_t i = 1; i < plan.Copies.size(); ++i) jobs.push_back({plan.Copies[i].Source, plan.Copies[i].Target});
  std::vector<std::string> failed;
  for (size_t i : CopyFilesAtomic(jobs)) failed.push_back(jobs[i].Source);

  ReportSkips("Not restored, no file name:\r\n", plan.NoName);
  ReportSkips("Same file name, skipped:\r\n", plan.SameName);
  r.NotCopied = ReportNotCopied(failed);
  r.ProjectFile = plan.ProjectTarget;
  r.Status = TArchiveStatus::Done;
  return r;
}

TArchiveResult TVersionArchive::SaveProjectAs() {
  TArchiveResult r;
  tProjRec& slot = m_app.Cur();
  if (slot.ProjectName.empty() || !m_windows) return r;
  std::string D = m_windows->ChooseFolder("Save project [" + slot.ProjectName + "] as", P());
  if (D.empty()) return r;
  D = IncludeTrailingDelim(D);
  // Refused, because the marked files would be copied onto themselves.
  if (SameDirectory(D, P())) {
    Message(TMsgKind::Error, "Select a different directory!", mbCancel);
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  if (!ForceDirectories(D)) {
    Message(TMsgKind::Error, "can not create\r\n" + D, mbCancel);
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  const std::string pf = ProjectFileName();
  TFileDialogRequest req;
  req.title = "Save project as";
  req.filters = {{"Project files", "*.ppro"}};
  req.initialFolder = D;
  req.fileName = pf;
  req.defaultExt = ".ppro";
  // Only the name is taken from the dialog; the folder stays D even if the user moved elsewhere in
  // it.
  std::string chosen = ExtractFileName(m_windows->ChooseSaveName(req));
  const std::string base = ChangeFileExt(chosen, "");
  if (chosen.empty() || base.empty()) return r;
  // The name is also the key of the project list.
  if (base.find_first_of("|=") != std::string::npos || !UsableFileName(chosen)) {
    Message(TMsgKind::Error, "Invalid Project Name!", mbCancel);
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  SaveProject();
  r.ProjectFile = D + base + ".ppro";
  const std::string ispe = ChangeFileExt(pf, ".ispe");
  // The project file must stay job 0, as the failure test below looks for that index.
  std::vector<TCopyJob> jobs = {{slot.ProjectFile, r.ProjectFile}};
  if (IsRegularFile(slot.ProjectFolder + ispe)) jobs.push_back({slot.ProjectFolder + ispe, D + base + ".ispe"});
  std::vector<TSetEntry> skipped;
  std::vector<TSetEntry> kept =
      ClaimNames(MarkedSet(*slot.ProjectIni, slot.ProjectFolder, slot.MainFile), {base + ".ppro", base + ".ispe"}, skipped);
  for (const TSetEntry& e : kept)
    if (IsRegularFile(e.Source)) jobs.push_back({e.Source, D + e.Bare});
  std::vector<size_t> failedIdx = CopyFilesAtomic(jobs);
  std::vector<std::string> failed;
  for (size_t i : failedIdx) failed.push_back(jobs[i].Source);
  std::vector<std::string> skippedPaths;
  for (const TSetEntry& e : skipped) skippedPaths.push_back(e.Source);
  // Without its project file the new project is unusable, so it is not offered for the list. Other
  // failed files are just reported.
  if (!failedIdx.empty() && failedIdx.front() == 0) {
    ReportSkips("Same file name, skipped:\r\n", skippedPaths);
    r.NotCopied = ReportNotCopied(failed);
    r.Status = TArchiveStatus::Failed;
    return r;
  }
  if (Message(TMsgKind::Confirmation, "Add new project to project list?", mbYes | mbNo) == mbYes) {
    r.ListedKey = Letter() + "|" + base;
    m_app.MainIni.WriteStr(kProjects, r.ListedKey, r.ProjectFile);
  }
  ReportSkips("Same file name, skipped:\r\n", skippedPaths);
  r.NotCopied = ReportNotCopied(failed);
  r.Status = TArchiveStatus::Done;
  return r;
}

}  // namespace vesk
