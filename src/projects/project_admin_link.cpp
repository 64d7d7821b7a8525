#include "projects/project_admin_link.h"

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "platform/paths.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"

namespace vesk {

namespace {
TProjectRef SelectedRef(const TProjectAdmin& admin) {
  TProjectRef ref;
  ref.Name = admin.SelectedName;
  ref.Key = admin.SelectedKey();
  ref.Path = admin.SelectedPath();
  ref.Sample = admin.SampleMark;
  return ref;
}
}  // namespace

std::vector<std::string> TAppAdminLink::HistoryKeys() const { return m_app.History().Keys(); }

void TAppAdminLink::RenameHistoryKey(const std::string& oldKey, const std::string& newKey) {
  m_app.History().ReplaceKey(oldKey, newKey);
  if (m_app.ProjectFile().OnHistoryChanged) m_app.ProjectFile().OnHistoryChanged();
}

void TAppAdminLink::ActivateSlot(int slot) { m_app.Projects().SelectPage(slot); }

void TAppAdminLink::LoadSelected() { m_app.Projects().LoadIntoCurrent(SelectedRef(m_admin)); }

void TAppAdminLink::FinishReopen(int openProj) { m_app.Projects().SwitchTo(openProj); }

void RunProjectAdmin(TVeskApp& app, TProjectAdmin& admin, TAdminEntry entry,
                     const std::function<bool(TAdminPage, bool)>& runWindow) {
  TAdminSession session = admin.BeginSession(entry);
  if (!app.Projects().CloseCurrent()) return;
  bool load = runWindow(session.Page, session.NewMode);
  if (!admin.EndSession(session, load)) return;
  app.Projects().LoadIntoCurrent(SelectedRef(admin));
  const tProjRec& slot = app.Cur();
  if (!slot.MainFile.empty() && !FileExists(NativePath(slot.MainFile))) app.EditorFiles().OpenMainFile();
}

}  // namespace vesk
