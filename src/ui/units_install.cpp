// Wires the project file lists, new units and the version archive into the
// main window: "Add/Remove Units" and its button, "show Project files",
// "Create new &Unit file", "&Source Code Control System" and its button,
// "Save Pro&ject as...", and the version stored at project close.
#include <QAction>
#include <QObject>
#include <QPointer>

#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "projects/project_file.h"
#include "projects/project_hooks.h"
#include "projects/project_units.h"
#include "projects/unit_new.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/project_admin_dlg.h"
#include "ui/project_admin_windows.h"
#include "ui/sccs_dlg.h"
#include "ui/unit_dlgs.h"

namespace vesk {

namespace {

// A Qt class of its own, so the main window takes it down first, while the
// core it registered with is whole.
class TUnitsFeature : public QObject {
  Q_OBJECT
 public:
  // Builds the models and connects the entries but creates no dialogs; those wait for the first
  // call of Windows. The feature is a child of the main window, which therefore deletes it.
  explicit TUnitsFeature(TVESKMainForm& form)
      : QObject(&form),
        m_form(form),
        m_units(form.App()),
        m_list(m_units),
        m_newUnit(m_units),
        m_archive(form.App()) {
    setObjectName("UnitsFeature");
    // The comment window of a version stored at project close needs no
    // archive window.
    m_archiveWindows = std::make_unique<TQtArchiveWindows>(form.Host(), &form);
    m_archive.SetWindows(m_archiveWindows.get());
    m_archive.GroupLetter = [this] { return ProjectAdminGroupLetter(m_form); };
    form.App().ProjectHooks().Add(&m_archive);
    // These two entries need an open editor as well as a project; "show Project files" needs only
    // the project.
    On("actAddRemoveUnits", [this] { FilesWindow(true); });
    On("btnUnits", [this] { FilesWindow(true); });
    On("actShowProjectFiles", [this] { FilesWindow(false); });
    On("actNewUnit", [this] {
      if (HasProject()) NewUnitWindow(true);
    });
    On("actSCCS", [this] {
      if (EditorOpen()) ArchiveWindow();
    });
    On("btnSCCS", [this] {
      if (HasProject()) ArchiveWindow();
    });
    On("actSaveProjectAs", [this] {
      if (!HasProject()) return;
      // Windows gives the archive its host, so it runs before the archive is asked to save.
      Windows();
      m_archive.SaveProjectAs();
    });
    connect(&form, &TVESKMainForm::buttonsChanged, this, &TUnitsFeature::SyncButtons);
    SyncButtons();
  }

  // The archive is unhooked while it still exists. The dialogs belong to the main window but were
  // built on m_list, m_newUnit and m_archive, so they are deleted before those members go. A
  // QPointer whose dialog is already gone is null, and deleting null does nothing.
  ~TUnitsFeature() override {
    m_form.App().ProjectHooks().Remove(&m_archive);
    delete m_addDlg;
    delete m_newDlg;
    delete m_sccsDlg;
  }

  TAddDlg* AddDialog() const { return m_addDlg; }
  TUnitNewDlg* NewDialog() const { return m_newDlg; }
  TSCCSdialog* SccsDialog() const { return m_sccsDlg; }

 private:
  template <class F>
  void On(const char* name, F f) {
    if (QAction* a = m_form.Action(name)) connect(a, &QAction::triggered, this, f);
  }

  bool HasProject() {
    if (!m_form.App().Cur().ProjectName.empty() && !m_form.App().Cur().ProjectFile.empty()) return true;
    m_form.App().MsgBeep();
    return false;
  }
  // Beeps once for a refusal. Without an editor HasProject is not reached, so the beep is made
  // here; with an editor but no project HasProject has already beeped.
  bool EditorOpen() {
    if (m_form.App().Cur().CurEditor() && HasProject()) return true;
    if (!m_form.App().Cur().CurEditor()) m_form.App().MsgBeep();
    return false;
  }

  // The menu entries are not switched here; they test their conditions when triggered.
  void SyncButtons() {
    const bool on = m_form.App().ProjectFile().Ui().UnitButtonsEnabled;
    for (const char* name : {"btnUnits", "btnSCCS"})
      if (QAction* a = m_form.Action(name)) a->setEnabled(on);
  }

  // The windows place their boxes 80 pixels right of and 50 below their corner.
  void Windows() {
    // m_addDlg stands for the whole set, since the three windows and their hosts are made
    // together.
    if (m_addDlg) return;
    m_addDlg = new TAddDlg(m_list, [this] { return NewUnitWindow(false); }, &m_form);
    m_newDlg = new TUnitNewDlg(m_newUnit, [this] {
      if (QAction* a = m_form.Action("actProjectOptions")) a->trigger();
    }, &m_form);
    m_sccsDlg = new TSCCSdialog(m_archive, &m_form);
    m_addHost = std::make_unique<TPlacedHost>(m_form.Host(), m_addDlg);
    m_newHost = std::make_unique<TPlacedHost>(m_form.Host(), m_newDlg);
    m_sccsHost = std::make_unique<TPlacedHost>(m_form.Host(), m_sccsDlg);
    m_archive.SetHost(m_sccsHost.get());
  }

  void FilesWindow(bool needEditor) {
    if (needEditor ? !EditorOpen() : !HasProject()) return;
    Windows();
    m_units.SetHost(m_addHost.get());
    const int result = m_addDlg->Execute();
    if (result == TAddDlg::SccsResult) ArchiveWindow();
  }

  // Also runs from inside the files window, through the callback given to it in Windows. m_units
  // is pointed at one host at a time, so it is switched to this window and afterwards back to the
  // files window if that is still visible, otherwise to none.
  std::string NewUnitWindow(bool addAllowed) {
    Windows();
    m_units.SetHost(m_newHost.get());
    std::string made = m_newDlg->Execute(addAllowed);
    m_units.SetHost(m_addDlg->isVisible() ? m_addHost.get() : nullptr);
    return made;
  }

  void ArchiveWindow() {
    Windows();
    m_sccsDlg->Execute();
    m_form.ProjectPagesChanged();
    m_form.ButtonsChanged();
  }

  TVESKMainForm& m_form;
  // Must stay ahead of m_list and m_newUnit, which are constructed from it; members are built in
  // this order and destroyed in reverse.
  TProjectUnits m_units;
  TUnitList m_list;
  TUnitNew m_newUnit;
  TVersionArchive m_archive;
  QPointer<TAddDlg> m_addDlg;
  QPointer<TUnitNewDlg> m_newDlg;
  QPointer<TSCCSdialog> m_sccsDlg;
  std::unique_ptr<TPlacedHost> m_addHost, m_newHost, m_sccsHost;
  std::unique_ptr<TQtArchiveWindows> m_archiveWindows;
};

void InstallUnits(TVESKMainForm& form) { new TUnitsFeature(form); }

}  // namespace

// The feature is found by the object name its constructor sets. The result is null if the feature
// is not installed or Windows has not run yet.
TAddDlg* UnitsWindowOf(TVESKMainForm& form) {
  auto* f = dynamic_cast<TUnitsFeature*>(form.findChild<QObject*>("UnitsFeature", Qt::FindDirectChildrenOnly));
  return f ? f->AddDialog() : nullptr;
}
TUnitNewDlg* NewUnitWindowOf(TVESKMainForm& form) {
  auto* f = dynamic_cast<TUnitsFeature*>(form.findChild<QObject*>("UnitsFeature", Qt::FindDirectChildrenOnly));
  return f ? f->NewDialog() : nullptr;
}
TSCCSdialog* ArchiveWindowOf(TVESKMainForm& form) {
  auto* f = dynamic_cast<TUnitsFeature*>(form.findChild<QObject*>("UnitsFeature", Qt::FindDirectChildrenOnly));
  return f ? f->SccsDialog() : nullptr;
}

// The installer is registered as a side effect of initialising this static.
static bool reg = RegisterFeatureInstaller(&InstallUnits, 420);

}  // namespace vesk

#include "units_install.moc"
