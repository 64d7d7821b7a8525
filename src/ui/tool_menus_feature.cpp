// The "Tools" and "&Info" menu entries and the tool speed buttons: fixed
// tools, calculator, picture editor manual, tool file locations, user
// tools and their setup, help and manuals.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <memory>

#include "build/tool_menus.h"
#include "platform/paths.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"
#include "ui/tool_menu_dlgs.h"

namespace vesk {

namespace {

QString Q(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

class TToolMenusFeature : public QObject {
 public:
  explicit TToolMenusFeature(TVESKMainForm& form)
      : QObject(&form), m_form(form), m_menus(form.App(), m_launcher) {
    setObjectName("ToolMenus");
    for (const TFixedTool& t : FixedTools()) {
      for (const char* name : {t.action, t.button}) {
        if (!name) continue;
        if (QAction* a = form.Action(name)) {
          connect(a, &QAction::triggered, this, [this, &t] { m_menus.RunFixedTool(t); });
          a->setEnabled(true);
        }
      }
    }
    Connect("btnCalc", [this] { m_menus.RunCalculator(); });
    Connect("actPictureEditorPdf", [this] { m_menus.OpenPictureEditorPdf(); });
    Connect("actToolLocations", [this] { ShowToolLocations(); });
    Connect("actConfigureTools", [this] { ShowSetup(); });
    Connect("actHelp", [this] { m_menus.ShowHelp(); });
    Connect("actHelpSyntax", [this] { m_menus.ShowSyntaxHelp(EditorHasFocus()); });
    for (const TManual& m : Manuals()) Connect(m.action, [this, &m] { m_menus.OpenManual(m); });
    form.AddFirstActivationStep([this] { BuildUserToolsMenu(); }, 200);
    // Without a help file both help entries are off for the whole run.
    for (const char* name : {"actHelp", "actHelpSyntax"})
      if (QAction* a = form.Action(name)) a->setEnabled(m_menus.HelpEnabled());
    if (QAction* t = form.Action("btnTerminal"))
      t->setToolTip("Serial terminal\n" + Q(ExtractFileName(m_menus.PlanFixedTool(*FindFixedTool("Serial Terminal")).path)));
  }

  // The "User Tools" menu: "Configure Tools...", "-", one item per title.
  void BuildUserToolsMenu() {
    QMenu* menu = m_form.Menu("mnuUserTools");
    if (!menu) return;
    for (QAction* a : m_userItems) {
      menu->removeAction(a);
      a->deleteLater();
    }
    m_userItems.clear();
    for (const TUserTool& u : m_menus.UserTools()) {
      QAction* a = menu->addAction(Q(u.title));
      a->setObjectName("actUserTool");
      // The item starts the tool of its own title, "&" and all.
      std::string title = u.title;
      connect(a, &QAction::triggered, this, [this, title] { m_menus.RunUserTool(title); });
      m_userItems.push_back(a);
    }
  }

 private:
  template <class F>
  void Connect(const char* name, F f) {
    // The main window keeps entries off until a feature takes them.
    if (QAction* a = m_form.Action(name)) {
      connect(a, &QAction::triggered, this, f);
      a->setEnabled(true);
    }
  }

  bool EditorHasFocus() const {
    TSyntMemo* memo = m_form.CurrentMemo();
    return memo && m_form.focusWidget() == memo;
  }

  void ShowToolLocations() {
    TToolLocs locs(m_form.App().MainIni, m_form.App().ProgramFolder());
    TToolLocsDlg dlg(locs, m_form.Host(), &m_form);
    dlg.exec();
  }

  void ShowSetup() {
    TUserToolsSetup setup(m_form.App().MainIni, m_form.App().ProgramFolder());
    TUserToolsDlg dlg(setup, m_form.Host(), m_form.App().Cur().ProjectFolder, &m_form);
    dlg.exec();
    BuildUserToolsMenu();
  }

  TVESKMainForm& m_form;
  TPosixProcessLauncher m_launcher;
  TToolMenus m_menus;
  std::vector<QAction*> m_userItems;
};

void Install(TVESKMainForm& form) { new TToolMenusFeature(form); }
const bool registered = RegisterFeatureInstaller(&Install, 320);

}  // namespace

}  // namespace vesk
