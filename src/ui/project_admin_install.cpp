// Wires the project administration into the main window: "&Load Project",
// "&Edit Project", the project button, "Open Example project" and
// "New &Project", and the filling of its lists at the first activation.
#include <QAction>
#include <QObject>
#include <QPointer>

#include "app/vesk_app.h"
#include "projects/project_admin.h"
#include "projects/project_admin_link.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/project_admin_dlg.h"

namespace vesk {

namespace {

class TProjectAdminFeature : public QObject {
 public:
  explicit TProjectAdminFeature(TVESKMainForm& form)
      : QObject(&form), m_form(form), m_admin(form.App()), m_link(form.App(), m_admin) {
    setObjectName("ProjectAdminFeature");
    m_admin.SetLink(&m_link);
    On("actLoadProject", TAdminEntry::LoadProject);
    On("actEditProject", TAdminEntry::LoadProject);
    On("btnProject", TAdminEntry::LoadProject);
    On("actOpenExampleProject", TAdminEntry::ExampleProject);
    On("actNewProject", TAdminEntry::NewProject);
    // The window and its lists are not needed for the first paint.
    form.AddAfterFirstPaintStep([this] { Prepare(); });
  }

  // The window belongs to the main window but must go before the core it uses.
  ~TProjectAdminFeature() override { delete m_dlg; }

  TProjectAdminDlg* Dialog() const { return m_dlg; }
  std::string GroupLetter() {
    Prepare();
    return m_admin.GroupLetter();
  }

 private:
  void On(const char* name, TAdminEntry entry) {
    if (QAction* a = m_form.Action(name)) connect(a, &QAction::triggered, this, [this, entry] { Run(entry); });
  }

  void Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    Window();
    m_admin.FillProjectLists();
  }

  TProjectAdminDlg& Window() {
    if (!m_dlg) m_dlg = new TProjectAdminDlg(m_form.App(), m_admin, &m_form);
    return *m_dlg;
  }

  void Run(TAdminEntry entry) {
    Prepare();
    TProjectAdminDlg& dlg = Window();
    if (QWidget* errors = m_form.ErrorPanelHost()) errors->hide();
    RunProjectAdmin(m_form.App(), m_admin, entry,
                    [&dlg](TAdminPage page, bool newMode) { return dlg.Execute(page, newMode); });
    m_form.ProjectPagesChanged();
    m_form.ButtonsChanged();
  }

  TVESKMainForm& m_form;
  TProjectAdmin m_admin;
  TAppAdminLink m_link;
  QPointer<TProjectAdminDlg> m_dlg;
  bool m_prepared = false;
};

void InstallProjectAdmin(TVESKMainForm& form) { new TProjectAdminFeature(form); }

}  // namespace

TProjectAdminDlg* ProjectAdminWindowOf(TVESKMainForm& form) {
  auto* feature =
      dynamic_cast<TProjectAdminFeature*>(form.findChild<QObject*>("ProjectAdminFeature", Qt::FindDirectChildrenOnly));
  return feature ? feature->Dialog() : nullptr;
}

std::string ProjectAdminGroupLetter(TVESKMainForm& form) {
  auto* feature =
      dynamic_cast<TProjectAdminFeature*>(form.findChild<QObject*>("ProjectAdminFeature", Qt::FindDirectChildrenOnly));
  return feature ? feature->GroupLetter() : std::string("A");
}

static bool reg = RegisterFeatureInstaller(&InstallProjectAdmin, 160);

}  // namespace vesk
