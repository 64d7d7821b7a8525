// List commands of the project administration: import, delete, information,
// comments, moving a project between groups, the main window's entry points
// and the start-up restore.
#include <algorithm>

#include "app/vesk_app.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/project_admin.h"

namespace vesk {

// Runs the commands that change or show entries of the project list. An entry lives in the main
// INI under kProjectsSection; its key joins a group letter and a name, as in "A|Blink", and its
// value is the project path. Commands on a selected project take m_selRow of a group as an index
// into m_rows, and those that change the list refill it afterwards. A move runs through BeginDrag,
// DragOverTabs and Drop, which share DragSource and DragTarget. BeginSession and EndSession
// enclose one run of the window, and the session carries the formerly open project between them.
void TProjectAdmin::Import() {
  TFileDialogRequest req;
  req.title = "Import an existing project";
  req.filters = {{"projects", "*.ppro"}};
  std::vector<std::string> files = Host().OpenFileDialog(req);
  if (files.empty() || files[0].empty()) return;
  ImportFile(files[0]);
}

bool TProjectAdmin::ImportFile(const std::string& path) {
  if (!SameText(ExtractFileExt(path), ".PPRO")) {
    Message(TMsgKind::Error, "illegal project name in \"Name\" field", mbCancel);
    return false;
  }
  std::string native = NativePath(path);
  if (!FileExists(native)) {
    Message(TMsgKind::Error, "Project file " + path + "\r" + "not found!", mbCancel);
    return false;
  }
  // This is the current slot's own store, borrowed to read the candidate file. Each refusal after
  // BindProjectIni must call rebind, or the slot would stay bound to a project that was not
  // imported.
  TIniEditor& ini = *Slot().ProjectIni;
  const std::string prevName = ini.FileName();
  const TFileLocation prevLocation = ini.FileLocation();
  auto rebind = [&] {
    ini.SetFileLocation(prevLocation);
    ini.SetFileName(prevName);
  };
  BindProjectIni(native);
  std::string mainFile = ini.ReadStr("MainParams", "MainFile", "");
  if (!SameText(ExtractFileExt(mainFile), ".PAS")) {
    Message(TMsgKind::Error, "illegal Mainfile name in \"MainFile\" field", mbCancel);
    rebind();
    return false;
  }
  std::string name = ChangeFileExt(ExtractFileName(native), "");
  // The name comes from the file, not from its contents: "Blink.ppro" in group B gives "B|Blink".
  // The check below therefore refuses a second "Blink" in this group, but not in another one.
  std::string key = GroupLetter() + "|" + name;
  if (Main().ValueExists(kProjectsSection, key)) {
    Message(TMsgKind::Error, "Project already exists!", mbCancel);
    rebind();
    return false;
  }
  Fields.Name = name;
  Fields.MainFile = ExtractFileName(mainFile);
  Fields.Directory = ExtractFilePath(native);
  Main().WriteStr(kProjectsSection, key, native);
  // The save below writes the time box back: it must carry the imported
  // project's own accounting and build number, not the last selection's.
  ProjectPath = native;
  m_detailName = name;
  m_detailKey = key;
  ReadAccounting();
  // The store is still bound to the imported file, as success does not call rebind. A file without
  // PROJECTBUILD starts at 0.
  BuildNumber = ini.ReadInt("MainParams", "PROJECTBUILD", 0);
  ChangedMark = true;
  SaveEditPage(false);
  SelectedName = name;
  FillProjectLists(name);
  return true;
}

void TProjectAdmin::DeleteSelected() {
  int sel = m_selRow[Idx(m_curGroup)];
  const auto& rows = m_rows[Idx(m_curGroup)];
  if (sel < 0 || sel >= static_cast<int>(rows.size())) {
    MsgBeep();
    return;
  }
  // Taken as a copy, so the key erased belongs to the project named in the question.
  TAdminRow row = rows[static_cast<size_t>(sel)];
  if (Host().MessageBox(TMsgKind::Confirmation, "Delete Project\r" + row.Name + "?", mbYes | mbNo) != mbYes)
    return;
  // Only the list entry goes; the project's files stay where they are.
  Main().EraseEntry(kProjectsSection, row.Key);
  FillProjectLists();
}

std::vector<std::string> TProjectAdmin::InfoLines() const {
  const std::string pad = "      ";
  std::vector<std::string> lines = {
      "   >>>>>>> Project Infos for " + m_info.ProjectName + " <<<<<<<<",
      "   Path", pad + m_info.MainFolder,
      "   MainFile", pad + m_info.MainFileName,
      "   Clock", pad + m_info.Clock + "Hz",
      "   VCC", pad + m_info.Vcc + "V",
      "   CPU", pad + m_info.CPUname,
  };
  if (!m_info.Units.empty()) {
    lines.push_back("   Units");
    for (const std::string& u : m_info.Units) lines.push_back(pad + u);
  }
  return lines;
}

void TProjectAdmin::ShowInfo() {
  if (!m_infoEnabled) {
    MsgBeep();
    return;
  }
  if (m_windows) m_windows->ShowList("Project Infos", InfoLines());
}

// Derives the comment file from the listed project path by swapping the extension, so "Blink.ppro"
// gives "Blink.ppri". An empty result means the beep has already sounded, so ShowComment adds
// none.
std::string TProjectAdmin::SelectedCommentPath() {
  int sel = m_selRow[Idx(m_curGroup)];
  const auto& rows = m_rows[Idx(m_curGroup)];
  if (sel < 0 || sel >= static_cast<int>(rows.size())) {
    MsgBeep();
    return {};
  }
  std::string path = Resolve(Main().ReadStr(kProjectsSection, rows[static_cast<size_t>(sel)].Key, ""), false);
  if (path.empty()) {
    MsgBeep();
    return {};
  }
  return ChangeFileExt(path, ".ppri");
}

void TProjectAdmin::ShowComment(bool editable) {
  std::string path = SelectedCommentPath();
  if (!path.empty() && m_windows) m_windows->EditComment(path, editable);
}

// --- moving between groups ---------------------------------------------------

int TProjectAdmin::TabAt(int x, int y) {
  int column = -1;
  // Tabs are 100 wide with a gap of 5 at each side: x = 250 lies in 205 to 295 and gives column 2,
  // while x = 198 hits no tab.
  for (int c = 0; c < 5; ++c)
    if (x >= 100 * c + 5 && x <= 100 * c + 95) column = c;
  if (column < 0) return -1;
  // Any y outside 4 to 15 counts as the second row, so x = 250 gives tab 2 at y = 10 and tab 7 at
  // y = 30.
  int row = (y >= 4 && y <= 15) ? 0 : 1;
  return 5 * row + column;
}

void TProjectAdmin::BeginDrag() {
  // Without a selected row the source is -1, which makes Drop return without a change.
  DragSource = m_selRow[Idx(m_curGroup)] >= 0 ? m_curGroup : -1;
  DragTarget = -1;
}

bool TProjectAdmin::DragOverTabs(int x, int y) {
  DragTarget = TabAt(x, y);
  bool ok = DropAccepted();
  // Showing the target's group changes m_curGroup in mid-drag; DragSource keeps the group the drag
  // began in.
  if (ok && DragTarget != m_curGroup) SetCurGroup(DragTarget);
  return ok;
}

void TProjectAdmin::Drop() {
  // Copied before EndDrag, so that each early return below leaves the drag already ended.
  const int source = DragSource, target = DragTarget;
  EndDrag();
  if (source < 0 || target < 0 || source == target) return;
  // The row must come from the source group, since m_curGroup may already be the target.
  int sel = m_selRow[Idx(source)];
  const auto& rows = m_rows[Idx(source)];
  if (sel < 0 || sel >= static_cast<int>(rows.size())) return;
  const TAdminRow row = rows[static_cast<size_t>(sel)];
  std::string value = Main().ReadStr(kProjectsSection, row.Key, "");
  if (value.empty()) {
    MsgBeep();
    return;
  }
  // Target 2 gives 'C', so "A|Blink" becomes "C|Blink".
  std::string newKey = std::string(1, static_cast<char>('A' + target)) + "|" + row.Name;
  if (Main().ValueExists(kProjectsSection, newKey)) {
    // Writing over it would drop the other project from the list.
    Message(TMsgKind::Error, "Project already exists!", mbCancel);
    return;
  }
  // Slots holding this project follow to the new key; otherwise they would name an entry that is
  // erased below, and BeginSession would pick the old group.
  for (tProjRec& s : m_app.Slots)
    if (!s.Key.empty() && s.Key == row.Key) s.Key = newKey;
  if (m_link) m_link->RenameHistoryKey(row.Key, newKey);
  // New entry first: a failed write leaves both, never neither.
  Main().WriteStr(kProjectsSection, newKey, value);
  Main().EraseEntry(kProjectsSection, row.Key);
  FillProjectLists();
  SetCurGroup(target);
}

// --- main window entry points and start-up ---------------------------------

TAdminSession TProjectAdmin::BeginSession(TAdminEntry entry) {
  // RunProjectAdmin calls this before it closes the slot, so the name and key read here are those
  // of the project still open.
  TAdminSession session;
  const tProjRec& slot = Slot();
  session.PrevName = slot.ProjectName;
  session.PrevKey = slot.Key;
  SelectedName = slot.ProjectName;
  // The group of the open project; a sample's key names no group, so the
  // current group stays.
  std::string prefix, name;
  SplitKey(slot.Key, prefix, name);
  const bool inGroup = prefix.size() == 1;
  if (entry == TAdminEntry::NewProject) {
    if (!slot.ProjectName.empty() && inGroup) SelectGroup(prefix);
  } else if (slot.ProjectName.size() > 1 && slot.ProjectName[1] == '|' && inGroup) {
    SelectGroup(prefix);
  }
  session.NewMode = entry == TAdminEntry::NewProject;
  session.Page = entry == TAdminEntry::NewProject       ? TAdminPage::Edit
                 : entry == TAdminEntry::ExampleProject ? TAdminPage::Samples
                                                        : TAdminPage::Groups;
  return session;
}

// True tells the caller to load SelectedName. A chosen name without a load result loads nothing;
// an empty one falls back to the previous project, if there was one.
bool TProjectAdmin::EndSession(const TAdminSession& session, bool loadResult) {
  if (loadResult && !SelectedName.empty()) return true;
  if (!SelectedName.empty() || session.PrevName.empty()) return false;
  // Nothing chosen: the project open before comes back.
  std::string prefix, name;
  SplitKey(session.PrevKey, prefix, name);
  SelectedName = session.PrevName;
  // A prefix longer than one letter, as in "Brask|Blink", marks a sample; it belongs to no group,
  // so none is selected.
  SampleMark = prefix.size() > 1;
  if (!SampleMark) SelectGroup(prefix);
  return true;
}

}  // namespace vesk
