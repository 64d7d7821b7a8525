/*
 * Keeps the lists of units, includes and other files in the current project's file and drives the
 * window that shows them. TProjectUnits works on the stored sections, while TUnitList holds the
 * window's rows and passes adding and opening down to it. A row doesn't record its kind: that
 * follows from its position against two boundary indices, so inserting or erasing a row has to
 * move them too. TUnitList::Open sets up rows and boundaries and has to run before the other row
 * methods. Check marks are kept in a section of their own, under the same keys as the files.
 */
#include "projects/project_units.h"

#include <algorithm>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// Delimiters as this system writes them, for what a person reads.
std::string NativeDelims(std::string s) {
  for (char& c : s)
    if (IsPathDelim(c)) c = PathDelim;
  return s;
}

// Both paths are brought to one spelling first, so a folder written with its last delimiter equals
// the same folder written without it.
bool SameFolderText(const std::string& a, const std::string& b) {
  return SameText(IncludeTrailingDelim(NativeDelims(NormalizePath(a))),
                  IncludeTrailingDelim(NativeDelims(NormalizePath(b))));
}

}  // namespace

// The folder is dropped, so files of the same name in different folders share a key.
// "lib/Timer.pas" gives "Timer" as a unit and "Timer.pas" as any file.
std::string ProjectFileKey(TFileKind kind, const std::string& path) {
  std::string name = ExtractFileName(path);
  return kind == TFileKind::Any ? name : ChangeFileExt(name, "");
}

const char* KindSection(TFileKind kind) {
  switch (kind) {
    case TFileKind::Unit: return SecUnits;
    case TFileKind::Include: return SecIncludes;
    case TFileKind::Any: break;
  }
  return SecAnyFiles;
}

// --- TProjectUnits ------------------------------------------------------------

TProjectUnits::TProjectUnits(TVeskApp& app) : m_app(app) {}

// The beep goes through the application even when SetHost has sent the message box to another
// host.
TMsgButton TProjectUnits::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  if (kind == TMsgKind::Error || kind == TMsgKind::Warning) m_app.MsgBeep();
  return (m_host ? *m_host : m_app.Host()).MessageBox(kind, text, buttons);
}

std::string TProjectUnits::FullPath(const std::string& stored) const {
  if (stored.empty()) return {};
  // Cur() is not const, hence the cast; the slot is only read here.
  const tProjRec& slot = const_cast<TVeskApp&>(m_app).Cur();
  return NativePath(NormalizePath(ExpandPath(stored, slot.ProjectFolder)));
}

bool TProjectUnits::Add(TFileKind kind, const std::string& path) {
  tProjRec& slot = m_app.Cur();
  TIniEditor& pi = *slot.ProjectIni;
  const std::string key = ProjectFileKey(kind, path);
  if (key.empty()) return false;
  // All three lists are searched, whatever the kind, because their check marks share one section
  // and equal keys would share one mark. With unit "Timer.pas" listed, include "Timer.inc" is
  // refused, since both give "Timer".
  for (const char* section : {SecUnits, SecIncludes, SecAnyFiles}) {
    if (!pi.ReadStr(section, key, "").empty()) {
      Message(TMsgKind::Error, "File " + key + "\r" + "already listed!", mbAbort);
      return false;
    }
  }
  // The path is stored relative to the project folder, and FullPath expands it against that folder
  // again.
  pi.WriteStr(KindSection(kind), key, RelativePathTo(path, slot.ProjectFolder));
  // A failed write also returns false, but without a message from here.
  return pi.LastWriteOk();
}

void TProjectUnits::Open(const char* section, const std::string& what, const std::string& key) {
  tProjRec& slot = m_app.Cur();
  std::string stored = slot.ProjectIni->ReadStr(section, key, "");
  // An entry with an empty value counts as not listed.
  if (stored.empty()) {
    Message(TMsgKind::Error, what + key + "\r" + "not found!", mbAbort);
    return;
  }
  const bool protect = slot.ReadOnly || m_app.Settings.Editor.AlwaysProtect;
  m_app.EditorFiles().OpenFile(FullPath(stored), false, protect);
}

// --- TUnitList ------------------------------------------------------------------

TUnitList::TUnitList(TProjectUnits& units) : m_units(units) {}

tProjRec& TUnitList::Slot() { return m_units.App().Cur(); }

// Builds the rows in a fixed order that MainRow and FirstUnitRow rely on: header, main file, then
// each group behind its header. With two units and no includes, the units are rows 3 and 4,
// m_includesRow is 5 and m_anyFilesRow is 6.
void TUnitList::Open() {
  m_panel.clear();
  m_panelRed = false;
  m_removeEnabled = m_openEnabled = false;
  m_selected = -1;
  m_rows.clear();
  TIniEditor& pi = *Slot().ProjectIni;
  m_rows.push_back({"Project", true, false});
  // The main file's mark is kept under MainFileMark, not under its name, so it can't be mixed up
  // with a unit's key.
  m_rows.push_back({ChangeFileExt(ExtractFileName(Slot().MainFile), ""), false, pi.ReadBool(SecSCCS, MainFileMark, false)});
  auto group = [&](const char* section) {
    m_rows.push_back({section, true, false});
    TStrings keys;
    pi.ReadSection(section, keys);
    for (const std::string& k : keys) m_rows.push_back({k, false, pi.ReadBool(SecSCCS, k, false)});
  };
  group(SecUnits);
  // Taken before the group is added, so the boundary is the index of the header row itself.
  m_includesRow = static_cast<int>(m_rows.size());
  group(SecIncludes);
  m_anyFilesRow = static_cast<int>(m_rows.size());
  group(SecAnyFiles);
}

bool TUnitList::IsFileRow(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) && !m_rows[static_cast<size_t>(row)].Header;
}

std::string TUnitList::SectionOf(int row) const {
  // Headers drop out here, so the comparisons below see file rows only. With boundaries 5 and 6,
  // row 4 is a unit and row 5 gives "".
  if (!IsFileRow(row) || row == MainRow) return {};
  if (row < m_includesRow) return SecUnits;
  if (row < m_anyFilesRow) return SecIncludes;
  return SecAnyFiles;
}

std::string TUnitList::RowPath(int row) const {
  if (!IsFileRow(row)) return {};
  tProjRec& slot = const_cast<TUnitList*>(this)->Slot();
  if (row == MainRow) return slot.MainFile;
  // A key that is no longer in the project file reads as "", which FullPath passes on as "".
  std::string stored = slot.ProjectIni->ReadStr(SectionOf(row), m_rows[static_cast<size_t>(row)].Text, "");
  return m_units.FullPath(stored);
}

void TUnitList::PanelOf(int row, std::string& text, bool& red) const {
  text.clear();
  red = false;
  std::string path = RowPath(row);
  if (path.empty()) return;
  const std::string& folder = const_cast<TUnitList*>(this)->Slot().ProjectFolder;
  // A file outside the project folder shows its relative path in red; one inside shows just its
  // name.
  if (!SameFolderText(ExtractFilePath(path), folder)) {
    text = " " + NativeDelims(RelativePathTo(path, folder));
    red = true;
  } else {
    text = " " + ExtractFileName(path);
  }
}

void TUnitList::Select(int row) {
  m_selected = row;
  // Everything is reset before the row is tested, so a header or -1 leaves both buttons off and
  // the panel empty.
  m_removeEnabled = m_openEnabled = false;
  m_panel.clear();
  m_panelRed = false;
  if (!IsFileRow(row)) return;
  PanelOf(row, m_panel, m_panelRed);
  m_openEnabled = true;
  m_removeEnabled = row != MainRow;
}

void TUnitList::DoubleClick(int row) {
  std::string path = RowPath(row);
  if (path.empty()) return;
  if (!SameFolderText(ExtractFilePath(path), Slot().ProjectFolder))
    m_units.Message(TMsgKind::Warning, "File location\r" + path, mbOK);
  else
    m_units.Message(TMsgKind::Information, "File \r\n" + ExtractFileName(path) + "\r" + "\n" + "is in project's path.",
                    mbOK);
}

void TUnitList::SetChecked(int row, bool checked) {
  if (!IsFileRow(row)) return;
  m_rows[static_cast<size_t>(row)].Checked = checked;
  const std::string key = row == MainRow ? std::string(MainFileMark) : m_rows[static_cast<size_t>(row)].Text;
  // The mark is written at once, with no separate save step in this class.
  Slot().ProjectIni->WriteBool(SecSCCS, key, checked);
}

void TUnitList::AddWithDialog(TFileKind kind) {
  TFileDialogRequest r;
  // filterIndex below counts into this list from 0, so a change of order here has to be followed
  // in the switch.
  r.filters = {{"Pascal Units", "*.pas;*.pcu"}, {"Any File (*.*)", "*.*"}, {"Include file(*.inc)", "*.inc"}};
  switch (kind) {
    case TFileKind::Unit: r.fileName = "*.pas;*.pcu"; r.title = "Add Unit files"; r.filterIndex = 0; break;
    case TFileKind::Include: r.fileName = "*.inc"; r.title = "Add Include files"; r.filterIndex = 2; break;
    case TFileKind::Any: r.fileName = "*.*"; r.title = "Add any files"; r.filterIndex = 1; break;
  }
  r.initialFolder = ExtractFilePath(Slot().MainFile);
  std::vector<std::string> chosen = m_units.App().Host().OpenFileDialog(r);
  if (chosen.empty()) return;
  // One file is added per dialog, even if several come back.
  AddFile(kind, chosen.front());
}

// Inserts a file row and keeps boundaries and selection on the rows they meant. An insert at a
// boundary lands before that header, hence <=. With boundaries 5 and 6, a unit inserted at 5 makes
// them 6 and 7, while an include inserted at 6 makes them 5 and 7.
void TUnitList::InsertRow(int at, const std::string& text, bool checked) {
  m_rows.insert(m_rows.begin() + at, TUnitRow{text, false, checked});
  if (at <= m_includesRow) ++m_includesRow;
  if (at <= m_anyFilesRow) ++m_anyFilesRow;
  if (m_selected >= at) ++m_selected;
}

bool TUnitList::AddFile(TFileKind kind, const std::string& path) {
  // The project file comes first: if it refuses the entry, no row or mark is made.
  if (!m_units.Add(kind, path)) return false;
  const std::string key = ProjectFileKey(kind, path);
  // The new row goes to the end of its group, which is the index of the next group's header, or
  // the end of the list for other files.
  int at = kind == TFileKind::Unit ? m_includesRow
         : kind == TFileKind::Include ? m_anyFilesRow
                                      : static_cast<int>(m_rows.size());
  InsertRow(at, key, true);
  Slot().ProjectIni->WriteBool(SecSCCS, key, true);
  return true;
}

bool TUnitList::Remove(int row) {
  if (!IsFileRow(row) || row == MainRow) return false;
  // Section and key are read before the row is erased, as both depend on its position.
  const std::string section = SectionOf(row);
  const std::string key = m_rows[static_cast<size_t>(row)].Text;
  m_rows.erase(m_rows.begin() + row);
  // The test is strict because a boundary row is a header and can't be removed. With boundaries 5
  // and 6, removing row 4 makes them 4 and 5.
  if (row < m_includesRow) --m_includesRow;
  if (row < m_anyFilesRow) --m_anyFilesRow;
  TIniEditor& pi = *Slot().ProjectIni;
  // Only the project's entries go; the file on disk is not touched. The mark goes too, or a file
  // added later under this key through CreateUnit would take it over at the next Open.
  pi.EraseEntry(section, key);
  pi.EraseEntry(SecSCCS, key);
  // The old index may now belong to the next row, so the selection is dropped.
  Select(-1);
  return true;
}

bool TUnitList::OpenFile(int row) {
  if (!IsFileRow(row)) return false;
  const std::string section = SectionOf(row);
  const std::string& key = m_rows[static_cast<size_t>(row)].Text;
  if (row == MainRow) {
    m_units.App().EditorFiles().OpenMainFile();
  } else if (section == SecUnits) {
    m_units.OpenProjectUnit(key);
  } else if (section == SecIncludes) {
    m_units.OpenProjectInclude(key);
  } else {
    // Other files are no sources: the desktop opens them with their program.
    std::string path = RowPath(row);
    if (!path.empty()) m_units.App().Host().OpenWithAssociated(path);
  }
  // True for each file row, also when opening ended in a "not found" message.
  return true;
}

void TUnitList::CreateUnit(const TCreateUnitFn& create) {
  if (!create) return;
  std::string made = create();
  if (made.empty() || !m_units.AddProjectUnit(made)) return;
  // The row starts unchecked and no mark is written, which agrees with the default that Open reads
  // for a key without one.
  InsertRow(m_includesRow, ProjectFileKey(TFileKind::Unit, made), false);
}

}  // namespace vesk
