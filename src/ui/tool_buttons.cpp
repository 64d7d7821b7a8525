/*
 * Joins a main window to its own TBuildService. Clicks on the build actions go to the service's
 * TToolExec, while callbacks set on the error list and on the TToolExec bring changes back as
 * panel refreshes, focus moves and a locked tool bar. A timer collects ended child processes, and
 * each editor announced by the window gets a context menu with the warning filters. The object is
 * a child of the window and is created by the installer registered at the end.
 */
#include "ui/tool_buttons.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include "ui/error_panel.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "ui/tool_buttons_x11.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

// One build action: its name in the main window, the method it runs and the tool that it depends
// on.
struct TButton {
  const char* name;
  void (TToolExec::*click)();
  int tool;  // enabled when this tool is defined; 0: the wizard
};

// A tool may serve several buttons: btnComp and btnSyntax both depend on tool 2, so they are
// enabled and disabled together.
const TButton kButtons[] = {
    {"btnMake", &TToolExec::MakeBtnClick, 1},      {"btnComp", &TToolExec::CompBtnClick, 2},
    {"btnSyntax", &TToolExec::SyntaxBtnClick, 2},  {"btnOptimize", &TToolExec::OptimizeBtnClick, 3},
    {"btnGo", &TToolExec::GoBtnClick, 4},          {"btnSim", &TToolExec::SimBtnClick, 5},
    {"btnDebug", &TToolExec::DebugBtnClick, 6},    {"btnAsm", &TToolExec::AsmBtnClick, 7},
    {"btnOptF", &TToolExec::OptFBtnClick, 8},      {"btnOpt", &TToolExec::OptBtnClick, 9},
    {"btnRomSim", &TToolExec::RomSimBtnClick, 10}, {"btnWizz", &TToolExec::WizzBtnClick, 0},
};

// Tools' windows on X11; other platforms have no way to raise them.
class TX11ToolWindows : public IToolWindows {
 public:
  explicit TX11ToolWindows(IProcessLauncher& launcher) : m_launcher(launcher) {}
  void BringToFront(TProcessId process) override { BringProcessWindowToFront(m_launcher.SystemId(process)); }

 private:
  IProcessLauncher& m_launcher;
};

}  // namespace

TToolButtons::TToolButtons(TVESKMainForm& form) : QObject(&form), m_form(form) {
  setObjectName("ToolButtons");
  // Created before anything else, because the panel, the callbacks and the launcher reference
  // below all point into it.
  m_service = std::make_unique<TBuildService>(form.App());
  TErrorList& errors = m_service->Errors();
  TToolExec& exec = m_service->Exec();

  QWidget* host = form.ErrorPanelHost();
  m_panel = new TErrorPanel(errors, host);
  if (host && host->layout()) host->layout()->addWidget(m_panel);
  m_panel->SetHost(host);
  errors.OnChanged = [this] {
    m_panel->Refresh();
    m_form.StatusChanged();
  };
  errors.OnFocusMain = [this] { m_form.activateWindow(); };

  // "xcb" is Qt's name for its X11 platform. Elsewhere m_windows stays null and the service is
  // given no window handler.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    m_windows = std::make_unique<TX11ToolWindows>(m_service->Launcher());
    m_service->SetFrontWindows(m_windows.get());
  }
  // Tools started without waiting (simulator, debugger, programmer) are
  // collected soon after they end.
  auto* reaper = new QTimer(this);
  reaper->setObjectName("ChildReaper");
  connect(reaper, &QTimer::timeout, this, [this] { m_service->Launcher().ReapEnded(); });
  // Once a second, in milliseconds. ReapEnded runs in the event loop of the GUI thread.
  reaper->start(1000);
  // The tool bar is disabled while a tool runs, so its buttons cannot start a second one
  // meanwhile.
  exec.OnToolRun = [this](bool running) {
    if (QToolBar* bar = m_form.ToolBar()) bar->setEnabled(!running);
  };
  exec.OnFocusEditor = [this] {
    if (TSyntMemo* memo = m_form.CurrentMemo()) {
      memo->viewport()->update();
      memo->setFocus();
    }
  };
  exec.OnFocusMain = [this] { m_form.activateWindow(); };

  form.SetBuildCommands(&exec);
  ConnectButtons();
  connect(&form, &TVESKMainForm::buttonsChanged, this, &TToolButtons::UpdateButtons);
  connect(&form, &TVESKMainForm::editorCreated, this, [this](TSyntMemo* memo, int) { AttachEditor(memo); });
  // Sets the first state by hand; later changes arrive through buttonsChanged.
  UpdateButtons();
}

TToolButtons::~TToolButtons() = default;

// Relies on the object name set in the constructor, so the two strings must stay equal.
TToolButtons* TToolButtons::Of(const TVESKMainForm& form) { return form.findChild<TToolButtons*>("ToolButtons"); }

void TToolButtons::ConnectButtons() {
  for (const TButton& b : kButtons) {
    QAction* a = m_form.Action(b.name);
    // An action that the window does not have is skipped, here and in UpdateButtons.
    if (!a) continue;
    auto click = b.click;
    connect(a, &QAction::triggered, this, [this, click] { (m_service->Exec().*click)(); });
  }
}

void TToolButtons::UpdateButtons() {
  const TToolExec& exec = m_service->Exec();
  for (const TButton& b : kButtons) {
    // Tool 0 stands for no tool number, so btnWizz asks WizzBtnEnabled instead of ToolEnabled(0).
    if (QAction* a = m_form.Action(b.name)) a->setEnabled(b.tool ? exec.ToolEnabled(b.tool) : exec.WizzBtnEnabled());
  }
}

void TToolButtons::AddFilterItems(QMenu& menu) {
  TErrorList& errors = m_service->Errors();
  // A snapshot: the marks are right for a menu that is filled anew each time it opens, as
  // AttachEditor does.
  TFilterMenuState st = errors.FilterMenuState();
  menu.addAction(QStringLiteral("hide all Warnings CTRL+H"), this, [&errors] { errors.RemoveWarnings(); })
      ->setObjectName("actHideWarnings");
  menu.addAction(QStringLiteral("show all Warnings"), this, [&errors] { errors.ShowAllWarnings(); })
      ->setObjectName("actShowWarnings");
  struct TItem {
    const char* caption;
    const char* name;
    bool checked;
    void (TErrorList::*toggle)();
  } items[] = {
      {"show/hide unused Vars CTRL+U", "actUnusedVars", st.unusedVars, &TErrorList::ToggleUnusedVars},
      {"show/hide unused Procs CTRL+P", "actUnusedProcs", st.unusedProcs, &TErrorList::ToggleUnusedProcs},
      {"show/hide common Warnings CTR+W", "actCommonWarnings", st.warnings, &TErrorList::ToggleWarnings},
  };
  for (const TItem& item : items) {
    QAction* a = menu.addAction(ToQ(item.caption));
    a->setObjectName(item.name);
    a->setCheckable(true);
    a->setChecked(item.checked);
    // The three toggles follow the state's enabled flag, while the two actions above can be chosen
    // at all times.
    a->setEnabled(st.enabled);
    auto toggle = item.toggle;
    // Qt has already flipped the check mark when this runs, so the handler changes the error list
    // alone.
    connect(a, &QAction::triggered, this, [&errors, toggle] { (errors.*toggle)(); });
  }
}

void TToolButtons::AttachEditor(TSyntMemo* memo) {
  if (!memo) return;
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& p) {
    QMenu* menu = memo->createStandardContextMenu();
    if (!menu) menu = new QMenu(memo);
    // popup() returns at once, so the menu must outlive this handler; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    AddFilterItems(*menu);
    menu->popup(memo->viewport()->mapToGlobal(p));
  });
}

namespace {
// Not a leak: the constructor makes the form the parent, and the form deletes its children.
void Install(TVESKMainForm& form) { new TToolButtons(form); }
// Initialising this constant is what registers the installer; nothing has to call it by name.
const bool registered = RegisterFeatureInstaller(&Install, 300);
}  // namespace

}  // namespace vesk
