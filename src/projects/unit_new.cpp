/*
 * Creates a new unit file from a template, and lists it in the project if asked. Open resets the
 * state and loads the template, CheckName turns the typed name and chosen folder into a target
 * path, and Ok or AddToUnitList writes it. The setters don't clear an earlier result, so CheckName
 * has to run again after a change of name, folder or unit path. The written unit is then opened in
 * the editor.
 */
#include "projects/unit_new.h"

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

TUnitNew::TUnitNew(TProjectUnits& units) : m_units(units) {}

std::vector<std::string> TUnitNew::SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // CR LF is one line end; without the skip, each such line would be followed by an empty one.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // Keeps a last line that has no line end. "a\r\n\r\nb" gives "a", "" and "b".
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string TUnitNew::UnitText(const std::string& name, const std::vector<std::string>& templateLines) {
  std::string s = "Unit " + name + ";\r\n";
  for (const std::string& l : templateLines) s += l + "\r\n";
  s += "end " + name + ".\r\n\r\n";
  return s;
}

void TUnitNew::ReadUnitPaths() {
  m_unitPaths.clear();
  m_units.App().Cur().ProjectIni->ReadValues(SecUnitPaths, m_unitPaths);
  // The first path is preselected; -1 stands for an empty list.
  m_unitPath = m_unitPaths.empty() ? -1 : 0;
}

void TUnitNew::Open(bool addAllowed) {
  m_addAllowed = addAllowed;
  m_field.clear();
  m_unitName.clear();
  m_target.clear();
  m_nameValid = m_targetValid = false;
  m_folder = TUnitFolder::Project;
  ReadUnitPaths();
  m_template.clear();
  m_templatePath = m_units.App().Tools ? m_units.App().Tools->Template : std::string();
  std::string bytes;
  // The template is read once, here; CheckTemplate only reports the outcome. The flag tells an
  // empty template, which is accepted, from an unreadable one.
  m_templateFound = !m_templatePath.empty() && ReadFileBytes(NativePath(m_templatePath), bytes);
  if (m_templateFound) m_template = SplitLines(bytes);
}

bool TUnitNew::CheckTemplate() {
  if (m_templatePath.empty()) {
    m_units.Message(TMsgKind::Error, "No Unit template file defined", mbAbort);
    return false;
  }
  if (!m_templateFound) {
    m_units.Message(TMsgKind::Error, "Unit Template file \r" + m_templatePath + "\rnot found", mbAbort);
    return false;
  }
  return true;
}

std::string TUnitNew::ChosenFolder() const {
  TVeskApp& app = m_units.App();
  const std::string& project = app.Cur().ProjectFolder;
  switch (m_folder) {
    case TUnitFolder::UnitPaths:
      // An index outside the list gives no folder, and CheckName then forms no target.
      if (m_unitPath < 0 || m_unitPath >= static_cast<int>(m_unitPaths.size())) return {};
      return IncludeTrailingDelim(NativePath(ExpandPath(m_unitPaths[static_cast<size_t>(m_unitPath)], project)));
    case TUnitFolder::Compiler: {
      // The compiler's folder: its command up to the last delimiter.
      const std::string& cmd = app.Tools ? app.Tools->Tool(2).command : std::string();
      size_t cut = cmd.find_last_of("\\/");
      // A command without a delimiter names no folder, so it gives "" too.
      return cut == std::string::npos ? std::string() : NativePath(cmd.substr(0, cut + 1));
    }
    case TUnitFolder::Project: break;
  }
  return project;
}

bool TUnitNew::CheckName() {
  // Cleared first, so every early return below leaves OkEnabled false.
  m_nameValid = m_targetValid = false;
  m_unitName.clear();
  m_target.clear();
  // An empty field is not an error, just not ready: no message, and OK stays off.
  if (m_field.empty()) return true;
  const std::string file = ExtractFileName(m_field);
  m_unitName = ChangeFileExt(file, "");
  if (m_unitName.find(' ') != std::string::npos) {
    m_units.Message(TMsgKind::Error, "No spaces allowed!", mbRetry);
    return false;
  }
  m_nameValid = !m_unitName.empty();
  const std::string folder = ChosenFolder();
  if (!m_nameValid || folder.empty()) return true;
  // A typed folder is dropped and the extension replaced: "sub/Timer.txt" becomes "Timer.pas" in
  // the chosen folder.
  m_target = folder + ChangeFileExt(file, ".pas");
  if (FileExists(m_target)) {
    m_units.Message(TMsgKind::Error, "File already exists!", mbRetry);
    // The name itself is fine, so this is no refusal; m_targetValid stays false and keeps OK off.
    return true;
  }
  m_targetValid = true;
  return true;
}

// Tests folder and file again, as the disk may have changed since CheckName; an existing file is
// reported, not replaced.
bool TUnitNew::WriteUnit() {
  // No folder is made: a unit path that does not exist is the user's to fix.
  if (!DirectoryExists(ExtractFilePath(m_target)) || FileExists(m_target) ||
      !WriteFileAtomic(m_target, UnitText(m_unitName, m_template))) {
    m_units.Message(TMsgKind::Error, "can not create\r\n" + m_target, mbCancel);
    return false;
  }
  m_units.App().EditorFiles().OpenFile(m_target, false, false);
  return true;
}

std::string TUnitNew::Ok() {
  if (!OkEnabled()) return {};
  return WriteUnit() ? m_target : std::string();
}

std::string TUnitNew::AddToUnitList(bool* added) {
  if (added) *added = false;
  if (!AddEnabled()) return {};
  // Listing comes before writing, so a name the project refuses leaves no file behind. If writing
  // fails, the entry is taken back below.
  if (!m_units.AddProjectUnit(m_target)) return {};
  if (!WriteUnit()) {
    // A listed unit without its file would mislead every later build.
    m_units.App().Cur().ProjectIni->EraseEntry(SecUnits, ProjectFileKey(TFileKind::Unit, m_target));
    return {};
  }
  if (added) *added = true;
  return m_target;
}

}  // namespace vesk
