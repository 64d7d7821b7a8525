#pragma once
// TVeskApp: the core behind the main window. It owns what the main window
// owns in the program (settings stores, the four project slots, the shared
// lists) and the feature services; the window only forwards gestures to it
// and shows what it holds.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/ini_editor.h"
#include "app/main_settings.h"
#include "app/main_view.h"
#include "projects/proj_rec.h"

namespace vesk {

struct TToolDefs;
class TDictionary;
class TEditorFiles;
class TAfterBuildList;
class TProjectHookList;
class TProjectHistory;
class TProjectFile;
class TProjectSlots;

class TVeskApp {
 public:
  static constexpr int SlotCount = 4;

  TVeskApp(IHost& host, IEditorFactory& editors, const std::string& programFolder);
  ~TVeskApp();

  IHost& Host() { return m_host; }
  IEditorFactory& Editors() { return m_editors; }
  IMainView& View() { return *m_view; }
  void SetView(IMainView* view);

  const TProgramFiles& Files() const { return m_files; }
  const std::string& ProgramFolder() const { return m_files.ProgramFolder; }

  TIniEditor MainIni;
  TIniEditor ControlIni;
  TMainSettings Settings;

  // The control file as read at start-up (tools, delimiters, language...).
  std::unique_ptr<TToolDefs> Tools;
  // Word list of the current language, replaced on each project load.
  std::unique_ptr<TDictionary> Dictionary;
  std::array<tProjRec, SlotCount> Slots;
  int CurSlot = 0;
  tProjRec& Cur() { return Slots[static_cast<size_t>(CurSlot)]; }

  // The editor tabs of all slots and the file commands on them.
  TEditorFiles& EditorFiles() { return *m_editorFiles; }

  // Projects: services register their load, switch and close steps in
  // ProjectHooks; the history feeds "&Reopen..."; the project file and the
  // four slots act on the records above.
  TProjectHookList& ProjectHooks() { return *m_projectHooks; }
  TProjectHistory& History() { return *m_history; }
  TProjectFile& ProjectFile() { return *m_projectFile; }
  TProjectSlots& Projects() { return *m_projects; }
  // The steps after a good build (symbol trees, function lists): services
  // register here; the tool runs call the whole list.
  TAfterBuildList& AfterBuild() { return *m_afterBuild; }

  // Set while a tool runs: checks of file dates are skipped meanwhile.
  bool ToolRunning = false;
  // Set while editors are being destroyed.
  bool Closing = false;

  // Beeps when "MsgBeep" is on.
  void MsgBeep();
  // A message with the beep that goes with it while "MsgBeep" is on.
  TMsgButton Message(TMsgKind kind, const std::string& text, TMsgButtons buttons);
  // The read-only test: beeps when the file is read-only and "MsgBeep" is on.
  bool TestReadOnly(const std::string& path);
  // Files opened into the slot are write-protected: its project is
  // read-only, or it is a demo while "AlwaysProtect" is on.
  bool OpensProtected(int slot) const;

 private:
  IHost& m_host;
  IEditorFactory& m_editors;
  IMainView m_nullView;
  IMainView* m_view = &m_nullView;
  TProgramFiles m_files;
  std::unique_ptr<TEditorFiles> m_editorFiles;
  std::unique_ptr<TProjectHookList> m_projectHooks;
  std::unique_ptr<TAfterBuildList> m_afterBuild;
  std::unique_ptr<TProjectHistory> m_history;
  std::unique_ptr<TProjectFile> m_projectFile;
  std::unique_ptr<TProjectSlots> m_projects;
};

}  // namespace vesk
