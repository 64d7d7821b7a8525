#include "projects/project_admin_link.h"

#include "app/editor_files.h"
#include "app/vesk_app.h"
#include "platform/paths.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"

namespace vesk {

namespace {
TProjectRef SelectedRef(const TVeskApp& app, const TProjectAdmin& admin) {
  // A name on the sample list is loaded as that sample from wherever it
  // was chosen, so one project never stands under two keys (and twice in
  // the "Reopen" menu).
  if (!admin.SampleMark) {
    TProjectRef sample = LookupProject(app, admin.SelectedName, false, 'A');
    if (sample.Sample) return sample;
  }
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

void RunProjectAdmin(TVeskApp& app, TProjectAdmin& admin, TAdminEntry entry,
                     const std::function<bool(TAdminPage, bool)>& runWindow) {
  TAdminSession session = admin.BeginSession(entry);
  if (!app.Projects().CloseCurrent()) return;
  bool load = runWindow(session.Page, session.NewMode);
  if (!admin.EndSession(session, load)) return;
  app.Projects().LoadIntoCurrent(SelectedRef(app, admin));
  const tProjRec& slot = app.Cur();
  if (!slot.MainFile.empty() && !FileExists(NativePath(slot.MainFile))) app.EditorFiles().OpenMainFile();
}

}  // namespace vesk
