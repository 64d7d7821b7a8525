// Wires the system options, system administration and project options
// windows to their menu entries.
#include "ui/tool_defs_install.h"

#include <QAction>

#include "app/vesk_app.h"
#include "projects/project_slots.h"
#include "ui/comp_opt_dlg.h"
#include "ui/dir_edit_dlg.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/sys_admin_dlg.h"
#include "ui/sys_opt_dlg.h"

namespace vesk {

namespace {

// The chooser keeps the parent pointer, so it must not be used after that window is gone. Each
// call opens a new dialog on the stack and returns what its Execute gives.
TFolderChooser FolderChooser(QWidget* parent) {
  return [parent](const TDirEditRequest& request) {
    TDirEditDlg dlg(parent);
    return dlg.Execute(request);
  };
}

}  // namespace

void ShowSysAdmin(TVESKMainForm& form) {
  TVeskApp& app = form.App();
  // The definitions are edited with no project open; they come back after.
  const TOpenProjects open = app.Projects().CloseAll();
  // If a project stays open, the administration is not shown. ReopenAll runs in either case, so
  // projects that were closed before the one that stayed open are also handed back.
  if (open.AllClosed) {
    TSysAdminDlg dlg(form.Host(), app.MainIni, app.ProgramFolder(), &form);
    dlg.exec();
  }
  app.Projects().ReopenAll(open);
}

namespace {

// Entries that the window lacks are skipped. The form is the context object of each connection, so
// the handlers that refer to it end with it.
void Install(TVESKMainForm& form) {
  if (QAction* a = form.Action("actSysOptions"))
    QObject::connect(a, &QAction::triggered, &form, [&form] {
      TSysOptDlg dlg(form.App(), FolderChooser(&form), &form);
      dlg.exec();
    });
  if (QAction* a = form.Action("actSysAdmin"))
    QObject::connect(a, &QAction::triggered, &form, [&form] { ShowSysAdmin(form); });
  if (QAction* a = form.Action("actProjectOptions"))
    QObject::connect(a, &QAction::triggered, &form, [&form] {
      // Asked at each click, as the answer may change while the program runs.
      if (!TCompOpt::CanOpen(form.App())) return;
      TCompOptDlg dlg(form.App(), FolderChooser(&form), &form);
      dlg.exec();
    });
}

const bool registered = RegisterFeatureInstaller(&Install, 400);

}  // namespace

}  // namespace vesk
