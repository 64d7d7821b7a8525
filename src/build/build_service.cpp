/*
 * Builds the error list and the tool runner of one app and ties them to project loading and the
 * editor tabs. The constructor registers the service as a project hook and hands the tabs
 * callbacks that capture `this`; the destructor takes both back while the app still exists.
 * Loading requests for a slot other than the active one read nothing.
 */
#include "build/build_service.h"

#include "app/editor_files.h"
#include "build/tool_defs.h"

namespace vesk {

TBuildService::TBuildService(TVeskApp& app, IProcessLauncher* launcher, bool outlivesApp)
    : m_app(app), m_outlivesApp(outlivesApp), m_files(app) {
  // A launcher passed in is borrowed and must outlive the service; the default one is freed with
  // it.
  if (!launcher) {
    m_ownLauncher = std::make_unique<TPosixProcessLauncher>();
    launcher = m_ownLauncher.get();
  }
  m_launcher = launcher;
  m_errors = std::make_unique<TErrorList>(app, m_files);
  m_exec = std::make_unique<TToolExec>(app, *m_errors, *m_launcher);
  m_appComm.EnableInput = false;
  m_appComm.SetWinMsgTimeout(100);
  m_exec->SetWindows(&m_progLink);
  app.ProjectHooks().Add(this);

  TEditorFilesHooks& hooks = app.EditorFiles().Hooks;
  // The rows belong to the active slot; another slot's count comes from its stored state.
  hooks.ErrorCount = [this](int slot) {
    return slot == m_app.CurSlot ? static_cast<int>(m_errors->Rows().size()) : m_errors->StateOf(slot).Count();
  };
  hooks.ErrorPanelVisible = [this] { return m_errors->Visible(); };
  hooks.WizardDefined = [this] { return m_exec->WizzBtnEnabled(); };
  hooks.RunWizard = [this](int) { m_exec->RunWizard({m_app.Cur().ProjectFile}); };
  hooks.TemplateFile = [this] { return m_app.Tools ? m_app.Tools->Template : std::string(); };
}

TBuildService::~TBuildService() {
  // m_app may already be destroyed here, so it must not be touched.
  if (m_outlivesApp) return;
  m_app.ProjectHooks().Remove(this);
  TEditorFilesHooks& hooks = m_app.EditorFiles().Hooks;
  hooks.ErrorCount = nullptr;
  hooks.ErrorPanelVisible = nullptr;
  hooks.WizardDefined = nullptr;
  hooks.RunWizard = nullptr;
  hooks.TemplateFile = nullptr;
}

bool TBuildService::LoadErrorList(int slot) {
  if (slot != m_app.CurSlot) return m_errors->Visible();
  m_errors->CheckForErrors("", true);
  return m_errors->Visible();
}

bool TBuildService::ErrorPanelShowing() const { return m_errors->Visible(); }

void TBuildService::HideErrorList() { m_errors->Hide(); }

void TBuildService::LoadUnusedList(int slot) {
  if (slot != m_app.CurSlot) return;
  m_errors->CheckForUnused(true);
}

}  // namespace vesk
