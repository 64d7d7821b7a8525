/*
 * Connects the main window's actions and menus to a list service and shows its answers in modal
 * dialogs. An action leads to one of the Show methods, which asks the service for data and hands
 * it to a dialog that lives on the stack until closed. The unit information menu is different: its
 * entries are created anew when a menu opens, and each one queries the service when clicked.
 */
#include "ui/func_lists_feature.h"

#include <QAction>
#include <QMenu>

#include "analysis/func_list_service.h"
#include "platform/process_launcher.h"
#include "ui/feature_installers.h"
#include "ui/func_list_dlg.h"
#include "ui/info_dlg.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"

namespace vesk {

TFuncListFeature::TFuncListFeature(TVESKMainForm& form)
    : QObject(&form),
      m_form(form),
      m_service(std::make_unique<TFuncListService>(form.App())),
      m_launcher(std::make_unique<TPosixProcessLauncher>()) {
  setObjectName("FuncListFeature");
  // An action name the form does not have is skipped, so the other entries still get connected.
  auto connectTo = [&](const char* name, auto slot) {
    if (QAction* a = form.Action(name)) connect(a, &QAction::triggered, this, slot);
  };
  connectTo("actSystemFunctions", [this] { ShowFuncList(1); });
  connectTo("actCompilerFunctions", [this] { ShowFuncList(1); });
  connectTo("actProjectFunctions", [this] { ShowFuncList(2); });
  connectTo("actReservedWords", [this] { ShowFuncList(3); });
  connectTo("actProjectInfo", [this] { ShowInfo(); });
  connectTo("btnInfo", [this] { ShowInfo(); });
  connectTo("actFlashChart", [this] { ShowChart(); });
  if (QMenu* units = form.Menu("mnuUnitInfos")) {
    // Rebuilt whenever the Project menu opens, so it follows the unit list.
    if (QMenu* project = form.Menu("mnuProject")) {
      connect(project, &QMenu::aboutToShow, this, &TFuncListFeature::RebuildUnitInfos);
    }
    connect(units, &QMenu::aboutToShow, this, &TFuncListFeature::RebuildUnitInfos);
    units->menuAction()->setEnabled(true);
  }
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the complete types.
TFuncListFeature::~TFuncListFeature() = default;

TFuncListFeature* TFuncListFeature::Of(const TVESKMainForm& form) {
  return form.findChild<TFuncListFeature*>("FuncListFeature");
}

void TFuncListFeature::ShowFuncList(int tag) {
  TFuncDialog dlg(m_form.Host(), &m_form);
  dlg.SetView(m_service->View(tag));
  dlg.exec();
}

void TFuncListFeature::ShowInfo() {
  if (!m_form.CurrentTab()) {
    m_form.App().MsgBeep();
    return;
  }
  TInfoFigures info = m_service->Info();
  if (!info.Valid) return;
  TInfoDlg dlg(*m_service, m_form.Host(), info, &m_form);
  dlg.exec();
}

void TFuncListFeature::ShowChart() { m_service->RunChart(*m_launcher); }

void TFuncListFeature::RebuildUnitInfos() {
  QMenu* menu = m_form.Menu("mnuUnitInfos");
  if (!menu) return;
  // Clearing deletes the entries the menu owns together with their connections, so repeated
  // rebuilds do not pile up.
  menu->clear();
  for (const TUnitInfoItem& item : m_service->UnitInfoMenu()) {
    QAction* a = menu->addAction(ToQ(item.Caption));
    // The item is captured by value because the loop variable is gone by the time the entry is
    // clicked.
    connect(a, &QAction::triggered, this, [this, item] {
      TUnitInfoResult r = m_service->UnitInfos(item);
      if (!r.Shown) return;
      TFuncDialog dlg(m_form.Host(), &m_form);
      TFuncListView view;
      view.Caption = r.Caption;
      view.Lines = r.Lines;
      dlg.SetView(view);
      dlg.exec();
    });
  }
}

namespace {
void Install(TVESKMainForm& form) { new TFuncListFeature(form); }
const bool registered = RegisterFeatureInstaller(&Install, 520);
}  // namespace

}  // namespace vesk
