#include "app/vesk_app.h"

#include "analysis/dictionary.h"
#include "app/editor_files.h"
#include "build/after_build.h"
#include "build/tool_defs.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"
#include "projects/project_slots.h"
#include "platform/file_io.h"

namespace vesk {

TVeskApp::TVeskApp(IHost& host, IEditorFactory& editors, const std::string& programFolder)
    : m_host(host), m_editors(editors), m_files(LocateSettings(programFolder)) {
  MainIni.SetFileLocation(TFileLocation::PathInFileName);
  MainIni.SetFileName(m_files.MainIniFile);
  ControlIni.SetFileLocation(TFileLocation::PathInFileName);
  ControlIni.SetFileName(m_files.ControlFile);
  // A settings or project write that did not reach the disk (its lock was
  // held by another program too long, the disk refused the save) is told
  // once, instead of the change being dropped without a word.
  auto report = [this](const std::string& path, const std::string& why) {
    Message(TMsgKind::Error, "Settings not written to " + path + ":\r\n" + why, mbOK);
  };
  MainIni.SetWriteFailureReporter(report);
  ControlIni.SetWriteFailureReporter(report);
  for (int i = 0; i < SlotCount; ++i) {
    tProjRec& s = Slots[static_cast<size_t>(i)];
    s.Binding = i;
    s.ProjectIni->SetFileLocation(TFileLocation::ApplicationPath);
    s.EnumIni->SetFileLocation(TFileLocation::PathInFileName);
    s.ProjectIni->SetWriteFailureReporter(report);
  }
  Settings.Read(MainIni);
  Tools = std::make_unique<TToolDefs>(ReadToolDefs(ControlIni, m_files.ProgramFolder));
  // Defaults stand in silently only for a missing file. One that is there
  // but cannot be read is reported; the store never overwrites it.
  if (!MainIni.ReadError().empty())
    Message(TMsgKind::Error, "Settings file cannot be read: " + MainIni.FullPath(), mbOK);
  if (!ControlIni.ReadError().empty())
    Message(TMsgKind::Error, "Control file cannot be read: " + ControlIni.FullPath(), mbOK);
  m_editorFiles = std::make_unique<TEditorFiles>(*this);
  m_projectHooks = std::make_unique<TProjectHookList>();
  m_afterBuild = std::make_unique<TAfterBuildList>();
  m_history = std::make_unique<TProjectHistory>();
  m_projectFile = std::make_unique<TProjectFile>(*this, *m_editorFiles, *m_history, *m_projectHooks);
  m_projects = std::make_unique<TProjectSlots>(*this, *m_editorFiles, *m_projectFile, *m_history, *m_projectHooks);
  Dictionary = std::make_unique<TDictionary>();
}

TVeskApp::~TVeskApp() = default;

void TVeskApp::SetView(IMainView* view) { m_view = view ? view : &m_nullView; }

void TVeskApp::MsgBeep() {
  if (Settings.Diverse.MsgBeep) m_host.Beep();
}

TMsgButton TVeskApp::Message(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  if (kind == TMsgKind::Error || kind == TMsgKind::Warning) MsgBeep();
  return m_host.MessageBox(kind, text, buttons);
}

bool TVeskApp::OpensProtected(int slot) const {
  if (slot < 0 || slot >= SlotCount) return false;
  const tProjRec& s = Slots[static_cast<size_t>(slot)];
  return s.ReadOnly || (s.Demo && Settings.Editor.AlwaysProtect);
}

bool TVeskApp::TestReadOnly(const std::string& path) {
  bool ro = IsReadOnlyFile(path);
  if (ro) MsgBeep();
  return ro;
}

}  // namespace vesk
