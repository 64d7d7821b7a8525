#pragma once
// TVESKMainForm: the main window. It owns the core (TVeskApp), shows what
// the core holds and wires the features together; the behaviour lives in
// the core and in the feature files.
//
// HOW A FEATURE HOOKS IN
//   1. Register an installer from a static initialiser of the feature's
//      own file (see ui/feature_installers.h):
//        static bool reg = vesk::RegisterFeatureInstaller(&Install, 300);
//   2. The installer runs at the end of the window's construction. It finds
//      what it needs by object name and connects it:
//        connect(form.Action("actNewFile"), &QAction::triggered, ...);
//      Menu entries are "act..." (actNewFile, actOpenFile, actSaveFile ...),
//      speed buttons "btn..." (btnMake, btnComp, btnGo ...), menus "mnu..."
//      (mnuFile, mnuReopen, mnuUserTools ...). The complete list is the
//      table in main_actions.cpp; Action() of an unknown name returns
//      nullptr.
//   3. An action that no installer connected to is disabled after the
//      installers ran, so an unbuilt feature is never a silent no-op. Its
//      enabling afterwards is the feature's business.
//   4. The window's state changes arrive as the signals below (tabsChanged,
//      activeTabChanged, ...), re-sent from the core's IMainView calls.
//   5. Start-up and shut-down steps: AddFirstActivationStep for the first
//      activation, AddShutdownStep for the numbered steps of closing
//      (1 history, 3 open project, 6 search window, 7 project slots; the
//      window writes the main settings as steps 2, 4 and 5).
//
// Actions the window connects itself: the editor component's commands
// (undo, redo, cut, copy, paste, select all, print, find, search again,
// replace, Toggle Folding, selection mode buttons), the editor options and
// key mapping windows, the lexer menu and E&xit.
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/build_keys.h"
#include "app/host.h"
#include "app/lexer_library.h"
#include "app/main_view.h"
#include "app/vesk_app.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeView;
class QBoxLayout;

namespace vesk {

class TSyntMemo;
class TSyntMemoFactory;
class TFindReplace;

// The window's actions count the connections made to them, so the window
// knows which ones no feature took up.
class TVeskAction : public QAction {
 public:
  using QAction::QAction;
  int Connections() const { return m_connections; }

 protected:
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

 private:
  int m_connections = 0;
};

// Panels of the status line, left to right.
enum class TStatusPanel { Position, State, Lines, Top, Size, Mode, Errors, Text };
inline constexpr int kStatusPanelCount = 8;

// Pages of the left panel.
enum class TSymbolPage { System = 0, Project = 1, Unit = 2, Local = 3 };

class TVESKMainForm : public QMainWindow, public IMainView {
  Q_OBJECT

 public:
  // `host` replaces the window's own dialogs (tests); `programFolder`
  // defaults to the executable's folder.
  explicit TVESKMainForm(IHost* host = nullptr, const std::string& programFolder = {}, QWidget* parent = nullptr);
  ~TVESKMainForm() override;

  TVeskApp& App() { return *m_app; }
  IHost& Host() { return *m_host; }

  // Actions and menus by object name; nullptr when unknown.
  // Alt+Left with an editor open (set by the jump feature); without it the
  // key triggers the jump-back button.
  std::function<void()> JumpBackKey;
  QAction* Action(const QString& objectName) const;
  QMenu* Menu(const QString& objectName) const;
  QList<QAction*> Actions() const;
  QToolBar* ToolBar() const { return m_toolBar; }
  QTabBar* ProjectTabs() const { return m_projectTabs; }
  QStackedWidget* SlotStack() const { return m_slotStack; }
  QTabWidget* SlotTabs(int slot) const;
  QTabWidget* SymbolPages() const { return m_symbolPages; }
  // The tree view of a page and slot, made the first time it is shown or
  // asked for (sixteen views cost the start-up more than one); nullptr
  // outside the ranges.
  QTreeView* SymbolTree(int slot, TSymbolPage page);
  // The view when it has been made, else nullptr.
  QTreeView* MadeSymbolTree(int slot, TSymbolPage page) const;
  // While held (the restore of the last projects switches through the
  // pages), a page switch makes no view; the release makes the shown one.
  void HoldSymbolTrees(bool hold);
  QWidget* LeftPanel() const;
  QWidget* ErrorPanelHost() const { return m_errorHost; }
  QLabel* StatusPanel(TStatusPanel panel) const;
  QSplitter* MainSplitter() const { return m_hSplit; }
  QSplitter* EditorSplitter() const { return m_vSplit; }

  TLexerLibrary& Lexers() { return m_lexers; }
  TKeyMapping& Keys() { return m_lexers.Keys(); }
  TSyntMemoFactory& EditorFactory() { return *m_factory; }
  // The editor of the active tab of the current slot, or nullptr.
  TSyntMemo* CurrentMemo() const;
  TEditorTab* CurrentTab() const;

  // The build command layer behind F9 and the build buttons.
  void SetBuildCommands(IBuildCommands* commands);
  IBuildCommands* BuildCommands() const { return m_buildCommands; }
  TBuildKeyWatch& BuildKeys() { return m_buildKeys; }

  // Hooks for features (see the top of this file).
  void AddFirstActivationStep(std::function<void()> step, int order = 100);
  // Work the first painted window does not need (windows used later, their
  // lists): runs once, after the first paint that follows the first
  // activation (at once when that is past). A feature whose command comes
  // earlier runs its step itself.
  void AddAfterFirstPaintStep(std::function<void()> step);
  void AddShutdownStep(int step, std::function<void()> action);
  // A step that may stop the exit (text the user meant to keep is unsaved):
  // false ends the shut-down there and the program goes on.
  void AddShutdownQuery(int step, std::function<bool()> action);
  // Gives a tab its look after the options changed; default: the look of
  // the settings for the file, with its protection.
  void SetApplyLookHandler(std::function<void(TEditorTab& tab)> handler) { m_applyLook = std::move(handler); }
  // Switches the current slot when the user activates a project page (the
  // view already shows the page); default: the slot index follows the page.
  void SetSlotSwitchHandler(std::function<void(int page)> handler) { m_slotSwitch = std::move(handler); }
  // Shows a constant file from the System menu (title, path).
  void SetConstantListHandler(std::function<void(const std::string&, const std::string&)> handler);
  // The formatter's own settings ("Setup" of the options window).
  void SetFormatterSetup(std::function<void()> setup) { m_formatterSetup = std::move(setup); }
  const std::function<void()>& FormatterSetup() const { return m_formatterSetup; }

  // Applies the settings after OK in the options window.
  void ApplyEditorOptions();
  void RestartAutoSave();
  QTimer* AutoSaveTimer() const { return m_autoSave; }
  void RunPeriodicSave();
  // Project tab placement: 0 top, 1 bottom, 2 right, other top as buttons.
  void PlaceProjectTabs(int tabPosition);
  // Sets up an editor made by the factory (styles, keys, folding, events).
  void SetupMemo(TSyntMemo& memo);
  // The confirm-close question; false keeps the program running.
  bool ConfirmClose();
  bool FirstActivationDone() const { return m_firstActivationDone; }
  void RunFirstActivation();

  // The find and replace dialogs of the editors.
  TFindReplace& Finder() { return *m_find; }

  // Opens the editor options window (modal) and applies it on OK.
  void ShowEditorOptions();
  void ShowKeyMappingEditor();

  // IMainView
  void CaptionChanged(const std::string& caption) override;
  void TabsChanged(int slot) override;
  void ActiveTabChanged(int slot) override;
  void StatusChanged() override;
  void ButtonsChanged() override;
  void ProjectPagesChanged() override;
  void StatusText(const std::string& text) override;
  void SymbolTreesChanged(int slot) override;

 signals:
  void tabsChanged(int slot);
  void activeTabChanged(int slot);
  void statusChanged();
  void buttonsChanged();
  void projectPagesChanged();
  // The symbol trees of a slot were refilled or emptied.
  void symbolTreesChanged(int slot);
  // A symbol tree view was made (see SymbolTree).
  void symbolTreeMade(int slot, vesk::TSymbolPage page, QTreeView* view);
  // The user activated another project page; sent after the slot switch.
  void projectPageChanged(int page);
  void editorOptionsApplied();
  void editorCreated(vesk::TSyntMemo* memo, int slot);
  // A program key command (e.g. 888, the Beautifier, Ctrl+D) was pressed in
  // an editor; the menu entry "actBeautifier" only shows the key.
  void keyCommand(int number);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void BuildCentre();
  void BuildStatusBar();
  void ConnectOwnActions();
  void RunInstallers();
  void DisableUnconnected();
  void RestoreWindow();
  void LoadLexerLibrary();
  bool ShutDown();
  void OnProjectPage(int index);
  void MakeShownSymbolTree();
  void BuildLexerMenu();
  void BuildConstantsMenu();
  void RegisterKeyCommands();
  void ApplyKeyMappingToAll();
  std::vector<TSyntMemo*> SlotMemos(int slot) const;

  std::unique_ptr<IHost> m_ownHost;
  IHost* m_host = nullptr;
  std::unique_ptr<TSyntMemoFactory> m_factory;
  std::unique_ptr<TVeskApp> m_app;
  TLexerLibrary m_lexers;
  TBuildKeyWatch m_buildKeys;
  IBuildCommands* m_buildCommands = nullptr;

  std::map<QString, QAction*> m_actions;
  std::map<QString, QMenu*> m_menus;
  QToolBar* m_toolBar = nullptr;
  QTabBar* m_projectTabs = nullptr;
  QStackedWidget* m_slotStack = nullptr;
  std::vector<QTabWidget*> m_slotTabs;
  QTabWidget* m_symbolPages = nullptr;
  std::vector<QStackedWidget*> m_treeStacks;            // one per page
  std::vector<std::vector<QTreeView*>> m_trees;         // [page][slot]
  bool m_holdTrees = false;
  QWidget* m_errorHost = nullptr;
  QWidget* m_editorArea = nullptr;
  QBoxLayout* m_editorAreaLayout = nullptr;
  QSplitter* m_hSplit = nullptr;
  QSplitter* m_vSplit = nullptr;
  std::vector<QLabel*> m_panels;
  QTimer* m_autoSave = nullptr;
  std::unique_ptr<TFindReplace> m_find;

  std::vector<std::pair<int, std::function<void()>>> m_firstSteps;
  std::multimap<int, std::function<bool()>> m_shutdownSteps;
  std::function<void(int)> m_slotSwitch;
  std::function<void(TEditorTab&)> m_applyLook;
  std::function<void(const std::string&, const std::string&)> m_constantList;
  std::function<void()> m_formatterSetup;
  bool m_restored = false;
  bool m_firstActivationDone = false;
  std::vector<std::function<void()>> m_afterPaintSteps;
  bool m_afterPaintQueued = false;
  bool m_afterPaintRan = false;
  void QueueAfterPaintSteps();
  bool m_shutDown = false;
};

}  // namespace vesk
