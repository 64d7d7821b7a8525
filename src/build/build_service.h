#pragma once
// TBuildService: the error list and the tool runs of one program, wired to
// the project loading (as a project hook) and to the editor tabs (error
// count, panel, wizard and template for a missing main file).
#include <memory>

#include "app/vesk_app.h"
#include "build/app_comm.h"
#include "build/error_list.h"
#include "build/tool_exec.h"
#include "projects/project_hooks.h"

namespace vesk {

class TBuildService : public IProjectHooks {
 public:
  // `launcher`: null for the POSIX launcher owned by the service.
  // `outlivesApp`: the service is destroyed after the app (a window's
  // child), so it must not unregister from it then.
  explicit TBuildService(TVeskApp& app, IProcessLauncher* launcher = nullptr, bool outlivesApp = false);
  ~TBuildService() override;
  TBuildService(const TBuildService&) = delete;
  TBuildService& operator=(const TBuildService&) = delete;

  TErrorList& Errors() { return *m_errors; }
  TToolExec& Exec() { return *m_exec; }
  IProcessLauncher& Launcher() { return *m_launcher; }
  // The message link to a programmer started elsewhere (sending only).
  TVyAppComm& AppComm() { return m_appComm; }
  // Who brings a started tool's window to the front (the window system).
  void SetFrontWindows(IToolWindows* front) { m_progLink.SetFront(front); }

  // Project load and switch.
  bool LoadErrorList(int slot) override;
  bool ErrorPanelShowing() const override;
  void HideErrorList() override;
  void LoadUnusedList(int slot) override;

 private:
  TVeskApp& m_app;
  bool m_outlivesApp;
  std::unique_ptr<IProcessLauncher> m_ownLauncher;
  IProcessLauncher* m_launcher;
  TAppErrorListFiles m_files;
  std::unique_ptr<TErrorList> m_errors;
  std::unique_ptr<TToolExec> m_exec;
  TVyAppComm m_appComm;
  TProgrammerLink m_progLink{m_appComm};
};

}  // namespace vesk
