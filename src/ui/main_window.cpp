/*
 * Builds the main window around the core object in m_app and drives its life from construction to
 * exit. The constructor makes actions, menus, widgets and key commands, lets the registered
 * installers connect to them by name, then disables the actions nobody took up. The first showing
 * restores the placement and the lexer library, the first activation runs the queued steps in
 * order, and the steps kept for later follow the first paint. User input arrives through action
 * triggers and an event filter on the whole application, while changes in the core come back
 * through the view calls at the end, mostly re-sent as signals. Closing runs numbered steps in
 * groups, and the last group can still call the exit off.
 */
#include "ui/main_window.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "app/editor_files.h"
#include "app/editor_marks.h"
#include "app/editor_options.h"
#include "app/exception_report.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "reference/reference_lists.h"
#include "ui/feature_installers.h"
#include "ui/editor_options_dlg.h"
#include "ui/find_replace.h"
#include "ui/key_mapping_dlg.h"
#include "ui/print_support.h"
#include "ui/qt_convert.h"
#include "ui/qt_host.h"
#include "ui/startup_marks.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {
const char* const kTitle = "VARDO VESK32";
// A tab's index is used directly as a slot number in OnProjectPage, so the number of captions has
// to agree with TVeskApp::SlotCount.
const char* const kPageCaptions[] = {"Project", "  ---", "  ---", "   ---"};
// Indexed by TSymbolPage, as is kTreeNames: a change of order here has to be made in the enum too.
const char* const kSymbolPages[] = {"System", "Project", "Unit", "Local"};
const char* const kTreeNames[] = {"treeSystem", "treeProject", "treeUnit", "treeLocal"};
// Indexed by TStatusPanel together with kPanelWidths; StatusPanel() finds a label by the same
// position.
const char* const kPanelNames[] = {"pnlPosition", "pnlState", "pnlLines", "pnlTop",
                                   "pnlSize",     "pnlMode",  "pnlErrors", "pnlText"};
// A width of 0 marks the panel that stretches over the remaining space instead of getting a
// minimum width.
const int kPanelWidths[] = {80, 70, 90, 80, 100, 70, 80, 0};
}  // namespace

namespace {
// Only these two signals mean that somebody reacts to the action being used; connections to
// others, such as changed or hovered, are left out of the count.
bool IsTrigger(const QMetaMethod& signal) {
  return signal == QMetaMethod::fromSignal(&QAction::triggered) || signal == QMetaMethod::fromSignal(&QAction::toggled);
}
}  // namespace

void TVeskAction::connectNotify(const QMetaMethod& signal) {
  if (IsTrigger(signal)) ++m_connections;
  QAction::connectNotify(signal);
}

void TVeskAction::disconnectNotify(const QMetaMethod& signal) {
  // The check keeps the count from going below zero.
  if (IsTrigger(signal) && m_connections > 0) --m_connections;
  QAction::disconnectNotify(signal);
}

namespace {
// Read twice by the constructor, before and after the installers run; only the difference between
// the two readings matters.
int Receivers(QAction* a) {
  auto* v = dynamic_cast<TVeskAction*>(a);
  return v ? v->Connections() : 1;
}
}  // namespace

TVESKMainForm::TVESKMainForm(IHost* host, const std::string& programFolder, QWidget* parent)
    : QMainWindow(parent) {
  // Without a host from outside the window makes its own and keeps it in m_ownHost. A host passed
  // in stays the caller's and has to live as long as the window.
  if (!host) {
    m_ownHost = std::make_unique<TQtHost>();
    host = m_ownHost.get();
  }
  m_host = host;
  // Made before the core, which is given a reference to it. The members are declared in the same
  // order, so the core is destroyed before the factory.
  m_factory = std::make_unique<TSyntMemoFactory>();
  // Locates and reads the main settings (creation steps 1 and 2).
  m_app = std::make_unique<TVeskApp>(*m_host, *m_factory,
                                     programFolder.empty() ? ExecutableFolder() : programFolder);
  m_app->SetView(this);
  StartupMark("settings_read");
  // SetupMemo runs before the signal, so receivers get an editor that already has its styles and
  // keys. It reads the state of two actions, so no editor may be made before the actions exist.
  m_factory->SetOnCreated([this](TSyntMemo& memo, int slot) {
    SetupMemo(memo);
    emit editorCreated(&memo, slot);
  });

  setWindowTitle(kTitle);
  setObjectName("VESKMainForm");
  resize(1024, 700);
  // The order matters: later steps look up actions and menus by name, so these have to be there
  // before anything is connected.
  BuildActions();
  StartupMark("actions_built");
  BuildMenus();
  StartupMark("menus_built");
  BuildToolBar();
  StartupMark("tool_bar_built");
  BuildCentre();
  BuildStatusBar();
  RegisterKeyCommands();
  m_find = std::make_unique<TFindReplace>(*this);
  StartupMark("widgets_built");

  // The baseline of connections the window made itself.
  std::map<QAction*, int> baseline;
  // Taken after the menus and the tool bar are built, so connections made while building them do
  // not count as a feature's. For example, an action with a baseline of 1 that still reads 1 at
  // the end was taken up by nobody, while a reading of 2 means somebody connected.
  for (auto& [name, a] : m_actions) baseline[a] = Receivers(a);
  // Has to follow the baseline, so that a connection made in there without the own() helper still
  // counts as an action taken up.
  ConnectOwnActions();

  m_buildKeys.OnUndelivered = [this] { m_app->MsgBeep(); };
  // Installed on the application, so eventFilter sees the events of all objects, dialogs included,
  // and has to sort out which ones concern this window.
  qApp->installEventFilter(this);
  m_autoSave = new QTimer(this);
  m_autoSave->setObjectName("AutoSaveTimer");
  connect(m_autoSave, &QTimer::timeout, this, &TVESKMainForm::RunPeriodicSave);
  RestartAutoSave();

  // Runs when all widgets, actions and the timer exist, since an installer may ask the form for
  // any of them.
  for (TFeatureInstaller install : FeatureInstallers()) install(*this);
  StartupMark("features_installed");

  // Anything nobody connected stays disabled: a menu entry never does nothing.
  for (auto& [name, a] : m_actions) {
    bool own = a->property("vesk_own").toBool();
    if (!own && Receivers(a) <= baseline[a]) {
      a->setEnabled(false);
      // eventFilter reads this property: a window key whose action is marked goes on to the
      // focused control instead of being swallowed.
      a->setProperty("vesk_unbuilt", true);
    }
  }
}

// The members are destroyed after this body and the remaining child widgets only after them, in
// the base class. What has to go in another order is therefore taken apart here by hand.
TVESKMainForm::~TVESKMainForm() {
  qApp->removeEventFilter(this);
  m_autoSave->stop();
  // Features go first, while the widgets they watch are whole.
  std::vector<QPointer<QObject>> features;
  // The list is collected first because each delete changes children(). The class name test leaves
  // Qt's own helper objects, such as the timer, to the base class; a QPointer turns null when its
  // object has already gone, and deleting null does nothing.
  for (QObject* c : children())
    if (!c->isWidgetType() && QByteArray(c->metaObject()->className()).startsWith("vesk::")) features.emplace_back(c);
  for (QPointer<QObject>& f : features) delete f.data();  // one may take another with it
  // Editors are widgets owned by the slots; take them out of the tab pages
  // before Qt deletes the pages.
  m_app->Closing = true;
  // Clearing the tabs while their pages still exist keeps each editor from being deleted twice,
  // once by its page and once by its owner.
  for (auto& slot : m_app->Slots) slot.Tabs.clear();
  // Anyone still asking during the teardown finds nothing, and the page
  // widgets going away call none of this window's slots.
  if (m_symbolPages) disconnect(m_symbolPages, nullptr, this, nullptr);
  if (m_projectTabs) disconnect(m_projectTabs, nullptr, this, nullptr);
  // With these vectors empty, the range checks in SlotTabs, SymbolTree and MadeSymbolTree return
  // nullptr rather than a pointer to a dying widget.
  m_slotTabs.clear();
  m_trees.clear();
  m_errorHost = nullptr;
}

// ---- widgets -------------------------------------------------------------------

void TVESKMainForm::BuildCentre() {
  m_symbolPages = new QTabWidget;
  m_symbolPages->setObjectName("SysPages");
  m_symbolPages->setDocumentMode(true);
  // A null entry means that the view has not been made yet.
  m_trees.assign(4, std::vector<QTreeView*>(TVeskApp::SlotCount, nullptr));
  for (int page = 0; page < 4; ++page) {
    auto* stack = new QStackedWidget;
    stack->setObjectName(QString("SymbolStack%1").arg(kSymbolPages[page]));
    // Places for the views; each is made when it is first shown.
    for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) stack->addWidget(new QWidget);
    m_treeStacks.push_back(stack);
    m_symbolPages->addTab(stack, kSymbolPages[page]);
  }
  m_symbolPages->setTabVisible(static_cast<int>(TSymbolPage::Local), false);
  // Connected after the pages were added, so the first page becoming current has gone unnoticed
  // and the next line makes its tree. No installer has run yet, so a feature has to fetch this
  // tree itself instead of waiting for symbolTreeMade.
  connect(m_symbolPages, &QTabWidget::currentChanged, this, &TVESKMainForm::MakeShownSymbolTree);
  MakeShownSymbolTree();

  m_projectTabs = new QTabBar;
  m_projectTabs->setObjectName("ProjectTabs");
  for (const char* c : kPageCaptions) m_projectTabs->addTab(c);
  m_projectTabs->setExpanding(false);
  m_slotStack = new QStackedWidget;
  m_slotStack->setObjectName("SlotStack");
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QString("EditorTabs%1").arg(slot));
    tabs->setDocumentMode(true);
    tabs->setMovable(false);
    m_slotTabs.push_back(tabs);
    m_slotStack->addWidget(tabs);
  }
  // Connected only now because adding the first tab already emits currentChanged, and
  // OnProjectPage uses m_slotStack, which did not exist at that point.
  connect(m_projectTabs, &QTabBar::currentChanged, this, &TVESKMainForm::OnProjectPage);

  m_editorArea = new QWidget;
  m_editorArea->setObjectName("EditorArea");
  m_editorAreaLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_editorArea);
  m_editorAreaLayout->setContentsMargins(0, 0, 0, 0);
  m_editorAreaLayout->setSpacing(0);
  m_editorAreaLayout->addWidget(m_projectTabs);
  // The stretch of 1 gives all spare room to the editors; the tab bar keeps its own size.
  m_editorAreaLayout->addWidget(m_slotStack, 1);

  m_errorHost = new QWidget;
  m_errorHost->setObjectName("ErrorPanelHost");
  auto* errLayout = new QVBoxLayout(m_errorHost);
  errLayout->setContentsMargins(0, 0, 0, 0);
  m_errorHost->hide();  // the error list shows it while it has entries

  m_vSplit = new QSplitter(Qt::Vertical);
  m_vSplit->setObjectName("EditorSplitter");
  m_vSplit->addWidget(m_editorArea);
  m_vSplit->addWidget(m_errorHost);
  m_vSplit->setStretchFactor(0, 1);
  m_vSplit->setChildrenCollapsible(false);

  m_hSplit = new QSplitter(Qt::Horizontal);
  m_hSplit->setObjectName("MainSplitter");
  m_hSplit->addWidget(m_symbolPages);
  m_hSplit->addWidget(m_vSplit);
  m_hSplit->setStretchFactor(1, 1);
  m_hSplit->setChildrenCollapsible(false);
  setCentralWidget(m_hSplit);
}

void TVESKMainForm::BuildStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* l = new QLabel;
    l->setObjectName(kPanelNames[i]);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    if (kPanelWidths[i]) {
      l->setMinimumWidth(kPanelWidths[i]);
      statusBar()->addWidget(l);
    } else {
      statusBar()->addWidget(l, 1);
    }
    m_panels.push_back(l);
  }
}

QAction* TVESKMainForm::Action(const QString& objectName) const {
  auto it = m_actions.find(objectName);
  return it == m_actions.end() ? nullptr : it->second;
}

QMenu* TVESKMainForm::Menu(const QString& objectName) const {
  auto it = m_menus.find(objectName);
  return it == m_menus.end() ? nullptr : it->second;
}

QList<QAction*> TVESKMainForm::Actions() const {
  QList<QAction*> out;
  for (auto& [name, a] : m_actions) out << a;
  return out;
}

QTabWidget* TVESKMainForm::SlotTabs(int slot) const {
  return (slot >= 0 && slot < static_cast<int>(m_slotTabs.size())) ? m_slotTabs[static_cast<size_t>(slot)] : nullptr;
}

// A page value outside the enum fails the range check too, since a negative one becomes a very
// large size_t.
QTreeView* TVESKMainForm::MadeSymbolTree(int slot, TSymbolPage page) const {
  auto p = static_cast<size_t>(page);
  if (p >= m_trees.size() || slot < 0 || slot >= TVeskApp::SlotCount) return nullptr;
  return m_trees[p][static_cast<size_t>(slot)];
}

QTreeView* TVESKMainForm::SymbolTree(int slot, TSymbolPage page) {
  auto p = static_cast<size_t>(page);
  if (p >= m_trees.size() || p >= m_treeStacks.size() || slot < 0 || slot >= TVeskApp::SlotCount) return nullptr;
  // A reference into the table, so the assignment below records the view before the signal goes
  // out. A receiver that asks for the same tree again gets this one and starts no second creation.
  QTreeView*& tree = m_trees[p][static_cast<size_t>(slot)];
  if (tree) return tree;
  tree = new QTreeView;
  tree->setObjectName(QString("%1%2").arg(kTreeNames[p]).arg(slot));
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);
  // The view takes the place kept for it.
  QStackedWidget* stack = m_treeStacks[p];
  QWidget* place = stack->widget(slot);
  // Inserting and removing pages moves the current index. With slot 2 shown, the insert pushes the
  // placeholder and the current index to 3, and removing the placeholder then brings another
  // slot's page to the front. Setting the index back to 2 shows the new tree.
  const bool current = stack->currentIndex() == slot;
  stack->insertWidget(slot, tree);
  stack->removeWidget(place);
  delete place;
  if (current) stack->setCurrentIndex(slot);
  emit symbolTreeMade(slot, page, tree);
  return tree;
}

void TVESKMainForm::HoldSymbolTrees(bool hold) {
  m_holdTrees = hold;
  if (!hold) MakeShownSymbolTree();
}

void TVESKMainForm::MakeShownSymbolTree() {
  if (m_holdTrees) return;
  const int page = m_symbolPages->currentIndex();
  if (page < 0 || static_cast<size_t>(page) >= m_treeStacks.size()) return;
  // The shown page and the current index of its stack, which is the slot, name the one tree the
  // user can see.
  SymbolTree(m_treeStacks[static_cast<size_t>(page)]->currentIndex(), static_cast<TSymbolPage>(page));
}

QWidget* TVESKMainForm::LeftPanel() const { return m_symbolPages; }

QLabel* TVESKMainForm::StatusPanel(TStatusPanel panel) const {
  auto i = static_cast<size_t>(panel);
  return i < m_panels.size() ? m_panels[i] : nullptr;
}

TEditorTab* TVESKMainForm::CurrentTab() const { return m_app->Cur().CurEditor(); }

TSyntMemo* TVESKMainForm::CurrentMemo() const {
  TEditorTab* tab = CurrentTab();
  // The cast gives nullptr for an editor of another class as well as for no editor, so callers
  // need one test only.
  return tab ? dynamic_cast<TSyntMemo*>(m_app->EditorFiles().EnsureLoaded(*tab)) : nullptr;
}

// Reads tab->Editor directly instead of calling EnsureLoaded as CurrentMemo does, so tabs without
// an editor are skipped. The slot has to be within 0 to SlotCount - 1.
std::vector<TSyntMemo*> TVESKMainForm::SlotMemos(int slot) const {
  std::vector<TSyntMemo*> out;
  for (auto& tab : m_app->Slots[static_cast<size_t>(slot)].Tabs)
    if (auto* m = dynamic_cast<TSyntMemo*>(tab->Editor.get())) out.push_back(m);
  return out;
}

void TVESKMainForm::OnProjectPage(int index) {
  m_slotStack->setCurrentIndex(index);
  // The stacks of all four symbol pages follow the slot, not just the visible one, so a later
  // change of symbol page shows the right slot at once.
  for (QStackedWidget* s : m_treeStacks) s->setCurrentIndex(index);
  MakeShownSymbolTree();
  // The slot switch itself belongs to the project slots when they are there.
  if (m_slotSwitch) m_slotSwitch(index);
  else m_app->CurSlot = index;
  emit projectPageChanged(index);
}

// Takes the tab bar and the editors out of the layout and adds them again, because the order of
// adding decides which comes first. Removing a widget from a layout does not delete it. A new
// placement needs a case that adds both back, or they stay without a layout.
void TVESKMainForm::PlaceProjectTabs(int tabPosition) {
  m_editorAreaLayout->removeWidget(m_projectTabs);
  m_editorAreaLayout->removeWidget(m_slotStack);
  // Reset first because only TopButtons uses document mode; otherwise it would survive a change
  // from there to the bottom or right.
  m_projectTabs->setDocumentMode(false);
  switch (TabPlacementOf(tabPosition)) {
    case TTabPlacement::Bottom:
      m_editorAreaLayout->setDirection(QBoxLayout::TopToBottom);
      m_projectTabs->setShape(QTabBar::RoundedSouth);
      m_editorAreaLayout->addWidget(m_slotStack, 1);
      m_editorAreaLayout->addWidget(m_projectTabs);
      break;
    case TTabPlacement::Right:
      m_editorAreaLayout->setDirection(QBoxLayout::LeftToRight);
      m_projectTabs->setShape(QTabBar::RoundedEast);
      m_editorAreaLayout->addWidget(m_slotStack, 1);
      m_editorAreaLayout->addWidget(m_projectTabs);
      break;
    case TTabPlacement::Top:
    case TTabPlacement::TopButtons:
      m_editorAreaLayout->setDirection(QBoxLayout::TopToBottom);
      m_projectTabs->setShape(QTabBar::RoundedNorth);
      m_projectTabs->setDocumentMode(TabPlacementOf(tabPosition) == TTabPlacement::TopButtons);
      m_editorAreaLayout->addWidget(m_projectTabs);
      m_editorAreaLayout->addWidget(m_slotStack, 1);
      break;
  }
  m_projectTabs->setProperty("tabPosition", tabPosition);
}

// ---- own actions ------------------------------------------------------------------

void TVESKMainForm::ConnectOwnActions() {
  // The name has to be one of the built actions. The property exempts the action from the
  // constructor's final pass, whatever its connection count says.
  auto own = [this](const char* name, auto slot) {
    QAction* a = Action(name);
    a->setProperty("vesk_own", true);
    connect(a, &QAction::triggered, this, slot);
  };
  own("actExit", [this] { close(); });
  // Wraps an editor command so that the current editor is looked up at each trigger, not at
  // connection time; with no editor there is a beep.
  auto onMemo = [this](auto fn) {
    return [this, fn] {
      if (TSyntMemo* m = CurrentMemo()) fn(*m);
      else m_app->MsgBeep();
    };
  };
  own("actUndo", onMemo([](TSyntMemo& m) { m.undo(); }));
  own("btnUndo", onMemo([](TSyntMemo& m) { m.undo(); }));
  own("actRedo", onMemo([](TSyntMemo& m) { m.redo(); }));
  own("actCut", onMemo([](TSyntMemo& m) { m.cut(); }));
  own("actCopy", onMemo([](TSyntMemo& m) { m.copy(); }));
  own("actPaste", onMemo([](TSyntMemo& m) { m.paste(); }));
  own("actSelectAll", onMemo([](TSyntMemo& m) { m.selectAll(true); }));
  ConnectPrinting(*this);
  own("actFind", [this] { m_find->ShowFind(); });
  own("btnFind", [this] { m_find->ShowFind(); });
  own("actSearchAgain", [this] { m_find->FindNext(); });
  own("actReplace", [this] { m_find->ShowReplace(); });
  own("btnReplace", [this] { m_find->ShowReplace(); });

  QAction* folding = Action("actToggleFolding");
  folding->setChecked(m_app->Settings.Editor.Folding);
  // A checkable action has already changed its state when triggered arrives, so isChecked() gives
  // the new value. Editors made later read the same action in SetupMemo.
  own("actToggleFolding", [this] {
    bool on = Action("actToggleFolding")->isChecked();
    for (TSyntMemo* m : SlotMemos(m_app->CurSlot)) m->SetFolding(on);
  });
  // Keeps the menu entry and both buttons showing the same mode. setChecked() emits toggled but
  // not triggered, and own() connects to triggered, so the updates here do not call this function
  // again.
  auto selMode = [this](TSelMode mode) {
    Action("actColumnSelection")->setChecked(mode == TSelMode::Column);
    Action("btnSelColumn")->setChecked(mode == TSelMode::Column);
    Action("btnSelNormal")->setChecked(mode == TSelMode::Normal);
    if (TSyntMemo* m = CurrentMemo()) m->SetSelMode(mode);
  };
  Action("btnSelNormal")->setChecked(true);
  own("btnSelNormal", [selMode] { selMode(TSelMode::Normal); });
  own("btnSelColumn", [selMode] { selMode(TSelMode::Column); });
  // The menu entry is a switch: unchecking it goes back to normal selection, whereas each of the
  // two buttons names a fixed mode.
  own("actColumnSelection",
      [this, selMode] { selMode(Action("actColumnSelection")->isChecked() ? TSelMode::Column : TSelMode::Normal); });
  own("actEditorOptions", [this] { ShowEditorOptions(); });
  own("actKeyMapping", [this] { ShowKeyMappingEditor(); });
  BuildLexerMenu();
}

void TVESKMainForm::ShowEditorOptions() {
  TEditorOptionsDlg dlg(OptionValuesFrom(m_app->Settings), m_formatterSetup, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Settings change only after OK; a cancelled dialog returns above without touching them.
  StoreOptionValues(dlg.Values(), m_app->Settings);
  ApplyEditorOptions();
}

void TVESKMainForm::ShowKeyMappingEditor() {
  TKeyMappingDlg dlg(Keys(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Only the shortcuts are taken over, matched by command number.
  for (const TKeyCommand& c : dlg.Mapping().Commands()) Keys().SetShortCut(c.number, c.shortCut);
  ApplyKeyMappingToAll();
}

void TVESKMainForm::RegisterKeyCommands() {
  // The editor's own commands, then the program's: "Beautifier" in "Tools".
  QsciScintilla probe;
  // A throwaway editor supplies the list of standard commands. Only the main key of each is read,
  // not the alternate one.
  for (QsciCommand* c : probe.standardCommands()->commands())
    Keys().AddCommand(static_cast<int>(c->command()), "Editor", FromQ(c->description()), ShortCutFromQtKey(c->key()));
  Keys().AddCommand(kBeautifierCommand, "Tools", "Beautifier", *TextToShortCut("Ctrl+D"));
  AddBookmarkCommands(Keys());
  // Filling in the built-in commands is not a change by the user, so the mark is cleared again.
  Keys().SetModified(false);
}

// Reaches only editors that exist now; later ones get the keys in SetupMemo. In the entry's text,
// what follows the tab character is drawn in the shortcut column without creating a real shortcut,
// so the menu does not compete with the editor for the key.
void TVESKMainForm::ApplyKeyMappingToAll() {
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
    for (TSyntMemo* m : SlotMemos(slot)) m->ApplyKeyMapping(Keys());
  // The editors report the key; the menu entry only shows it.
  if (const TKeyCommand* c = Keys().Find(kBeautifierCommand))
    Action("actBeautifier")->setText("Beautifier\t" + ToQ(ShortCutToText(c->shortCut)));
}

void TVESKMainForm::SetupMemo(TSyntMemo& memo) {
  connect(&memo, &TSyntMemo::programKeyCommand, this, &TVESKMainForm::keyCommand);
  memo.SetSyntaxStyles(SyntaxStylesFrom(m_app->Settings.Editor));
  memo.ApplyKeyMapping(Keys());
  // Taken from the action, not from the settings, so an editor opened later follows a switch made
  // during this session.
  memo.SetFolding(Action("actToggleFolding")->isChecked());
  memo.SetSelMode(Action("btnSelColumn")->isChecked() ? TSelMode::Column : TSelMode::Normal);
  for (const TLexerDef& d : m_lexers.Lexers())
    if (d.name == "Pascal") memo.SetExtraKeywords(d.keywords);
}

// Called once while the window is built and again after the library is read, because the names may
// have changed. Each call empties the menu first.
void TVESKMainForm::BuildLexerMenu() {
  // The lexer library menu: choose the analyzer of the current editor; the
  // choice is remembered for the file's extension in the library.
  QMenu* menu = Menu("mnuLexers");
  menu->clear();
  auto* group = new QActionGroup(menu);
  std::vector<std::string> names = m_lexers.LexerNames();
  names.push_back("");
  for (const std::string& name : names) {
    QAction* a = menu->addAction(name.empty() ? QString("(none)") : ToQ(name));
    a->setObjectName("actLexer" + (name.empty() ? QString("None") : ToQ(name)));
    a->setCheckable(true);
    group->addAction(a);
    // The name is captured by value, since the list it comes from is gone when the entry is used.
    connect(a, &QAction::triggered, this, [this, name] {
      TEditorTab* tab = CurrentTab();
      if (!tab || !m_app->EditorFiles().EnsureLoaded(*tab)) {
        m_app->MsgBeep();
        return;
      }
      tab->Editor->SetAnalyzer(name);
      std::string ext = ExtractFileExt(tab->FileName);
      // A file without an extension gets the analyzer for its editor only; there is nothing to
      // remember it under.
      if (!ext.empty()) m_lexers.AssignExtension(ext, name);
    });
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    TEditorTab* tab = CurrentTab();
    IEditor* ed = tab ? m_app->EditorFiles().EnsureLoaded(*tab) : nullptr;
    // Without an editor the text is one that no entry carries, so nothing gets checked. An editor
    // with an empty analyzer name checks "(none)".
    QString current = ed ? ToQ(ed->Analyzer()) : QString("\x01");
    for (QAction* a : menu->actions()) a->setChecked(a->text() == current || (current.isEmpty() && a->text() == "(none)"));
  });
  menu->addSeparator();
  QAction* save = menu->addAction("Save library");
  save->setObjectName("actLexerSave");
  connect(save, &QAction::triggered, this, [this] {
    if (!m_lexers.SaveToFile(m_app->Files().LexerFile))
      m_app->Message(TMsgKind::Error, "Cannot write " + m_app->Files().LexerFile, mbOK);
  });
}

void TVESKMainForm::SetConstantListHandler(std::function<void(const std::string&, const std::string&)> handler) {
  m_constantList = std::move(handler);
}

void TVESKMainForm::BuildConstantsMenu() {
  QMenu* menu = Menu("mnuSysConstants");
  menu->clear();
  TRefList files = ConstantEntries(m_app->ProgramFolder());
  for (const TRefEntry& f : files) {
    QAction* a = menu->addAction(ToQ(f.shown));
    std::string path = f.path;
    std::string title = ConstantListTitle(f);
    // Decided when the menu is built, in the first activation, so the handler has to be set before
    // then, for instance by an installer.
    a->setEnabled(static_cast<bool>(m_constantList));
    connect(a, &QAction::triggered, this, [this, path, title] {
      if (m_constantList) m_constantList(title, path);
    });
  }
  menu->setEnabled(!files.empty());
}

void TVESKMainForm::SetBuildCommands(IBuildCommands* commands) {
  m_buildCommands = commands;
  // The key watch holds the same pointer, so F9 and the build buttons reach the same commands. The
  // window does not take ownership.
  m_buildKeys.SetCommands(commands);
}

void TVESKMainForm::AddFirstActivationStep(std::function<void()> step, int order) {
  m_firstSteps.emplace_back(order, std::move(step));
  // The stable sort keeps steps of equal order as they were added: orders 100, 50, 100 run as 50,
  // the first 100, the second 100.
  std::stable_sort(m_firstSteps.begin(), m_firstSteps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void TVESKMainForm::AddAfterFirstPaintStep(std::function<void()> step) {
  // Once the first paint is past, a step added later runs at once.
  if (m_afterPaintRan) return step();
  m_afterPaintSteps.push_back(std::move(step));
}

void TVESKMainForm::QueueAfterPaintSteps() {
  // Called both from the paint path and from the fallback timer; the flag lets only the first call
  // queue the steps.
  if (m_afterPaintQueued) return;
  m_afterPaintQueued = true;
  QTimer::singleShot(0, this, [this] {
    // The list is moved out and the flag set before the loop, so a step that adds another one has
    // it run at once and does not alter the list being walked.
    auto steps = std::move(m_afterPaintSteps);
    m_afterPaintSteps.clear();
    m_afterPaintRan = true;
    for (auto& step : steps) step();
    StartupMark("after_paint_steps");
  });
}

void TVESKMainForm::AddShutdownStep(int step, std::function<void()> action) {
  // Wrapped to return true, so a plain action can never stop the closing.
  m_shutdownSteps.emplace(step, [action = std::move(action)] {
    action();
    return true;
  });
}

void TVESKMainForm::AddShutdownQuery(int step, std::function<bool()> action) {
  // Steps with the same number run in the order they were added, as the multimap keeps equal keys
  // that way.
  m_shutdownSteps.emplace(step, std::move(action));
}

// ---- start-up ------------------------------------------------------------------------

void TVESKMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The window can be shown again after being hidden; the placement and the library are restored
  // just once.
  if (m_restored) return;
  m_restored = true;
  RestoreWindow();
  LoadLexerLibrary();
  StartupMark("lexers_loaded");
  // Without a window manager the window may never be activated; the first
  // activation then follows the first showing.
  QTimer::singleShot(0, this, &TVESKMainForm::RunFirstActivation);
}

void TVESKMainForm::RestoreWindow() {
  const TDiverseSettings& d = m_app->Settings.Diverse;
  // Follows the width the window is about to have, because a maximised state set below need not
  // show in width() yet when the splitter is divided.
  int width = this->width();
  TWindowPlacement place = MainWindowPlacement(d);
  if (!place.keepBuiltIn) {
    if (place.applyRect) {
      setGeometry(place.left, place.top, place.width, place.height);
      width = place.width;
    }
    // The state numbers are those ShutDown writes: 2 maximised, 1 minimised, 0 normal.
    if (place.state == 2) {
      setWindowState(windowState() | Qt::WindowMaximized);
      if (QScreen* s = screen()) width = s->availableGeometry().width();
    } else if (place.state == 1) {
      setWindowState(windowState() | Qt::WindowMinimized);
    }
  }
  int left = SysPageWidth(d.SysPage, width);
  // With a width of 1000 and a left panel of 200 the parts are 200 and 800. The lower bound of 1
  // keeps the right part positive when the panel is as wide as the window.
  m_hSplit->setSizes({left, std::max(1, width - left)});
  m_symbolPages->setProperty("restoredWidth", left);
  // Leaves the editors at least 100 next to the error box. With a box of 80, a splitter height of
  // 400 gives 320 and 80, while a height of 100 is raised to 180 and gives 100 and 80.
  int total = std::max(m_vSplit->height(), d.ErrorBox + 100);
  m_vSplit->setSizes({total - d.ErrorBox, d.ErrorBox});
  m_errorHost->setProperty("restoredHeight", d.ErrorBox);
  PlaceProjectTabs(m_app->Settings.Editor.TabPosition);
}

void TVESKMainForm::LoadLexerLibrary() {
  const std::string& path = m_app->Files().LexerFile;
  // A missing file is no error. A file that cannot be read is reported and start-up goes on; the
  // keys and the menu are refreshed in either case.
  if (FileExists(path)) {
    try {
      m_lexers.LoadFromFile(path);
    } catch (const std::exception& e) {
      TExceptionSender sender{true, FromQ(objectName()), "TVESKMainForm"};
      m_app->Message(TMsgKind::Error, ExceptionReportText(e.what(), ExceptionClassName(e), sender), mbOK);
    }
  }
  ApplyKeyMappingToAll();
  BuildLexerMenu();
}

bool TVESKMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // The long hint goes into the text panel; a temporary message would
    // hide every panel of the status line while the mouse is on a button.
    StatusText(FromQ(static_cast<QStatusTipEvent*>(e)->tip()));
    return true;
  }
  if (e->type() == QEvent::UpdateRequest) {
    StartupMark("first_update");
    // The window with the restored projects is painted: the rest follows.
    if (m_firstActivationDone && !m_afterPaintQueued) {
      // The base class does the painting in this call, so the steps queued after it cannot delay
      // that frame.
      bool done = QMainWindow::event(e);
      QueueAfterPaintSteps();
      return done;
    }
  }
  if (e->type() == QEvent::WindowActivate && !m_firstActivationDone)
    QTimer::singleShot(0, this, &TVESKMainForm::RunFirstActivation);
  return QMainWindow::event(e);
}

void TVESKMainForm::RunFirstActivation() {
  // Several timers may lead here, from the first showing and from each early activation. The flag
  // is set before the work, so a step that runs its own event loop cannot start the sequence a
  // second time.
  if (m_firstActivationDone) return;
  m_firstActivationDone = true;
  StartupMark("activation_begin");
  // The wait cursor for the restore: set only now that the window is on the
  // screen, since giving a window its first cursor loads the cursor theme.
  m_host->SetBusy(true);
  for (QToolButton* b : m_toolBar->findChildren<QToolButton*>()) b->setAutoRaise(true);
  BuildConstantsMenu();
  // The loop needs a copy, since AddFirstActivationStep appends to and sorts the original, which
  // would invalidate the iterators.
  auto steps = m_firstSteps;  // steps may add steps; those run next time never
  for (auto& [order, step] : steps) step();
  m_host->SetBusy(false);
  StartupMark("activation_end");
  // A window that is never painted (minimised) gets the rest all the same.
  QTimer::singleShot(1000, this, [this] { QueueAfterPaintSteps(); });
}

// ---- keys -----------------------------------------------------------------------------

bool TVESKMainForm::eventFilter(QObject* watched, QEvent* e) {
  // Returning true swallows the tooltip for every widget of the program while hints are switched
  // off.
  if (e->type() == QEvent::ToolTip && !m_app->Settings.Diverse.ShowHints) return true;
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return QMainWindow::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // Repeats of other keys go on to the control, so holding an arrow key still moves the cursor,
  // but they reach neither the build keys nor the window keys below.
  if (k->isAutoRepeat()) return k->key() == Qt::Key_F9;  // holding F9 starts one build only
  int key = VirtualKeyFromQt(k->key());
  // The key watch decides whether the release is swallowed; a press is only reported to it and
  // goes on through the checks below.
  if (e->type() == QEvent::KeyRelease) return m_buildKeys.KeyUp(key);
  m_buildKeys.KeyDown(key);
  // The window's own keys, seen before its controls, not with Shift or Ctrl.
  auto* w = qobject_cast<QWidget*>(watched);
  // The application filter also sees the press on the native window object, which is no QWidget,
  // and in dialogs, which are windows of their own. Both are passed on.
  if (!w || w->window() != this || (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) return false;
  QAction* target = nullptr;
  if (k->key() == Qt::Key_Escape && !(k->modifiers() & Qt::AltModifier)) target = Action("actNotepad");
  else if (k->key() == Qt::Key_Left && (k->modifiers() & Qt::AltModifier)) {
    // The button is disabled on an empty stack; the key still asks the
    // core, which beeps.
    if (JumpBackKey && CurrentTab()) {
      JumpBackKey();
      return true;
    }
    target = Action("btnJumpBack");
  }
  else if (k->key() == Qt::Key_Right && (k->modifiers() & Qt::AltModifier)) target = Action("btnJumpTo");
  if (!target || target->property("vesk_unbuilt").toBool()) return false;
  // A disabled action ignores trigger(), but the key still counts as used and does not reach the
  // control.
  target->trigger();
  return true;
}

// ---- options and periodic save --------------------------------------------------------

void TVESKMainForm::RestartAutoSave() {
  int interval = AutoSaveInterval(m_app->Settings.Editor);
  m_autoSave->stop();
  // An interval of 0 or less leaves the timer stopped, which switches periodic saving off.
  if (interval > 0) {
    m_autoSave->setInterval(interval);
    m_autoSave->start();
  }
}

void TVESKMainForm::RunPeriodicSave() {
  StatusText("autosave");
  m_app->EditorFiles().AutoSaveAll();
  StatusText("");
}

void TVESKMainForm::ApplyEditorOptions() {
  const TMainSettings& s = m_app->Settings;
  PlaceProjectTabs(s.Editor.TabPosition);
  // The editor font is the editors' own; the window keeps its font.
  TSyntaxStyles styles = SyntaxStylesFrom(s.Editor);
  tProjRec& cur = m_app->Cur();
  for (auto& tab : cur.Tabs) {
    if (auto* m = dynamic_cast<TSyntMemo*>(tab->Editor.get())) m->SetSyntaxStyles(styles);
    // A handler replaces the default look entirely. The default treats a file as protected when
    // either its tab or the whole project is read-only.
    if (m_applyLook) m_applyLook(*tab);
    else if (tab->Editor) tab->Editor->ApplyLook(EditorLookFrom(s, tab->FileName, tab->Protected || cur.ReadOnly));
  }
  RestartAutoSave();
  // Sent last, when the tabs, styles and timer already follow the new settings.
  emit editorOptionsApplied();
}

// ---- shut-down -------------------------------------------------------------------------

bool TVESKMainForm::ConfirmClose() {
  // Asks only about the lexer library; unsaved text is a matter for the shut-down steps.
  if (!m_lexers.Modified()) return true;
  TMsgButton b = m_app->Message(TMsgKind::Confirmation, "Save changes to VESK.lxl?", mbYes | mbNo | mbCancel);
  if (b == mbCancel) return false;
  if (b == mbYes && !m_lexers.SaveToFile(m_app->Files().LexerFile)) {
    // Keep the changes rather than lose them silently.
    m_app->Message(TMsgKind::Error, "Cannot write " + m_app->Files().LexerFile, mbOK);
    return false;
  }
  // Clears the mark so that the question does not come up again if a later step stops this exit
  // and the user closes the window once more.
  if (b == mbNo) m_lexers.SetModified(false);
  return true;
}

void TVESKMainForm::closeEvent(QCloseEvent* e) {
  // After a completed shut-down a further close event asks nothing, and ShutDown returns true at
  // once.
  if (!m_shutDown && !ConfirmClose()) {
    e->ignore();
    return;
  }
  if (!ShutDown()) {
    e->ignore();
    return;
  }
  e->accept();
}

bool TVESKMainForm::ShutDown() {
  if (m_shutDown) return true;
  // Set before the steps run, so a close event arriving during one of them does not start them
  // again.
  m_shutDown = true;
  m_autoSave->stop();
  // Runs the steps numbered from one bound to the other, both included, in ascending order and
  // stops at the first that returns false. run(2, 6), for example, covers 2, 3, 4, 5 and 6.
  auto run = [this](int from, int to) {
    for (auto it = m_shutdownSteps.lower_bound(from); it != m_shutdownSteps.end() && it->first <= to; ++it)
      if (!it->second()) return false;
    return true;
  };
  // The results of this group and of 2 to 6 are not looked at; only the group from 7 up decides
  // whether the exit goes through.
  run(INT32_MIN, 1);  // the history
  TMainSettings::TWindowState w;
  // For a maximised or minimised window the normal rectangle is stored, so that leaving that state
  // in the next session gives a usable size.
  QRect r = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
  w.left = r.left();
  w.top = r.top();
  w.width = r.width();
  w.height = r.height();
  w.state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  w.sysPage = m_hSplit->sizes().value(0, m_app->Settings.Diverse.SysPage);
  // A hidden error panel has no height worth keeping, so the stored value is written again.
  w.errorBox = m_errorHost->isVisible() ? m_errorHost->height() : m_app->Settings.Diverse.ErrorBox;
  m_app->Settings.Write(m_app->MainIni, w);
  run(2, 6);
  if (run(7, INT32_MAX)) return true;  // the project slots
  // A save was cancelled: the program and the text stay.
  m_shutDown = false;
  // The timer was stopped above and has to run again. The next attempt goes through all groups
  // from the start, so steps below 7 must bear being run more than once.
  RestartAutoSave();
  return false;
}

// ---- IMainView --------------------------------------------------------------------------

void TVESKMainForm::CaptionChanged(const std::string& caption) { setWindowTitle(ToQ(caption)); }
void TVESKMainForm::TabsChanged(int slot) { emit tabsChanged(slot); }
void TVESKMainForm::ActiveTabChanged(int slot) { emit activeTabChanged(slot); }
void TVESKMainForm::StatusChanged() { emit statusChanged(); }
void TVESKMainForm::ButtonsChanged() { emit buttonsChanged(); }
void TVESKMainForm::ProjectPagesChanged() { emit projectPagesChanged(); }
// Needs the labels made by BuildStatusBar, since StatusPanel gives nullptr before that.
void TVESKMainForm::StatusText(const std::string& text) { StatusPanel(TStatusPanel::Text)->setText(ToQ(text)); }

void TVESKMainForm::SymbolTreesChanged(int slot) { emit symbolTreesChanged(slot); }

}  // namespace vesk
