#pragma once
// A program folder with its main settings file and projects in a temp
// folder, and a core on in-memory editors whose clock the test sets.
#include <memory>
#include <string>
#include <vector>

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"
#include "projects/project_slots.h"

namespace vesk::test {

// Records the calls of the load, switch and close steps.
class RecordingHooks : public IProjectHooks {
 public:
  std::vector<std::string> calls;
  bool panelShowing = false;      // what LoadErrorList reports and the panel shows
  int moveCaretTo = -1;           // LoadErrorList moves the caret there when >= 0
  TVeskApp* app = nullptr;

  void LoadFunctionLists(int s) override { calls.push_back("functions " + std::to_string(s)); }
  bool LoadErrorList(int s) override {
    calls.push_back("errors " + std::to_string(s));
    if (moveCaretTo >= 0 && app && app->Cur().CurEditor())
      app->EditorFiles().EnsureLoaded(*app->Cur().CurEditor())->SetCaret(0, moveCaretTo);
    return panelShowing;
  }
  bool ErrorPanelShowing() const override { return panelShowing; }
  void HideErrorList() override { calls.push_back("hide errors"); }
  void LoadUnusedList(int s) override { calls.push_back("unused " + std::to_string(s)); }
  void ReloadMacros() override { calls.push_back("macros"); }
  void StoreVersion(int s) override { calls.push_back("version " + std::to_string(s)); }
  void ClearSlotSymbols(int s) override { calls.push_back("clear " + std::to_string(s)); }
  bool Called(const std::string& c) const {
    for (const auto& x : calls)
      if (x == c) return true;
    return false;
  }
};

// Text of n numbered CR LF lines.
inline std::string Lines(int n, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

// A project file exactly as a save writes it back while the clock stands
// still and nothing is accounted: "MainParams" naming `mainFile`, then
// `body` (the "Files" section and what follows it), then the error file's
// delimiters.
inline std::string SavedProjectText(const std::string& mainFile, const std::string& body) {
  return "[MainParams]\r\n"
         "MainFile=" + mainFile + "\r\n"
         "ReadOnly=False\r\n"
         "FoldingToggle=False\r\n"
         "LastAccess=45000.25\r\n"
         "CurAccount=0\r\n"
         "TotAccount=0\r\n"
         "UnusedVarsX=False\r\n"
         "UnusedProcsX=False\r\n"
         "WarningsX=False\r\n"
         "\r\n" +
         body +
         "[Error_File]\r\n"
         "TLeftDelim=# :\r\n"
         "NLeftDelim=*\r\n"
         "TRightDelim=\r\n"
         "NRightDelim=#\r\n";
}

class ProjectFixture {
 public:
  TempDir dir;
  FakeHost host;
  MemoryEditorFactory editors;
  RecordingHooks hooks;
  std::unique_ptr<TVeskApp> app;
  double now = 45000.25;  // the clock of the core: days since 30 December 1899
  std::string prog;       // program folder

  // Settings lines for "[Editor]" (e.g. "AlwaysProtect=False").
  explicit ProjectFixture(const std::string& editorSettings = "AlwaysProtect=False\r\n") {
    prog = dir.Path() + "prog/";
    dir.Write("prog/VESK32.ini", "[Editor]\r\n" + editorSettings);
  }

  // A project file and its "Projects_Brask" entry.
  std::string AddProject(const std::string& key, const std::string& relPath, const std::string& content) {
    std::string path = dir.Write(relPath, content);
    TIniEditor ini(prog + "VESK32.ini");
    ini.WriteStr("Projects_Brask", key, path);
    return path;
  }

  // Creates the core (after the settings files are in place).
  TVeskApp& Start() {
    app = std::make_unique<TVeskApp>(host, editors, prog);
    app->ProjectFile().Now = [this] { return now; };
    app->ProjectHooks().Add(&hooks);
    hooks.app = app.get();
    return *app;
  }
  // Closes every slot as at shut-down and drops the core.
  void Stop() {
    if (!app) return;
    app->Projects().ShutDown();
    app.reset();
  }

  TProjectSlots& Slots() { return app->Projects(); }
  tProjRec& Slot(int i) { return app->Slots[static_cast<size_t>(i)]; }
  void Load(const std::string& name, char group = 'A') { app->Projects().LoadIntoCurrent(name, false, group); }
  // The editor of a tab, read as when the tab is first shown.
  IEditor& Shown(TEditorTab& tab) { return *app->EditorFiles().EnsureLoaded(tab); }
  std::vector<std::string> TabFiles(int slot) {
    std::vector<std::string> r;
    for (const auto& t : Slot(slot).Tabs) r.push_back(t->FileName);
    return r;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (const auto& m : host.messages) r.push_back(m.text);
    return r;
  }
};

}  // namespace vesk::test
