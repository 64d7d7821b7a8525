/*
 * Keeps the slot tab widgets and the core's tab lists in agreement, in both directions. Signals of
 * the main window lead to SyncTabs, UpdateButtons and UpdateStatus, which read the core's state
 * and show it; clicks, drags and menu actions go the other way, as calls on m_files. m_syncing
 * stops page changes made by SyncTabs from being taken for user clicks, and m_holding puts off
 * work during a restore until ReleasePages. A tab without an editor gets an empty page, and its
 * editor is later placed inside that page. The view is created through an installer registered at
 * program start.
 */
#include "ui/editor_tabs_view.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/editor_files.h"
#include "app/key_mapping.h"
#include "ui/feature_installers.h"
#include "ui/find_replace.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

// The object name under which EditorTabsViewOf finds the view among the form's children.
constexpr const char* kViewName = "EditorTabsView";

// A dynamic property with this name marks a page as made by PageOf; its value is the address of
// the tab the page was made for.
constexpr const char* kPlaceholderTab = "vesk_unread_tab";
// m_stale in the header is declared with a literal 4, so a change of SlotCount must be made there
// as well.
static_assert(TVeskApp::SlotCount == 4, "one held-back flag per slot");

// Null when the tab has no editor yet, or when its editor is not a widget.
QWidget* WidgetOf(const TEditorTab& tab) { return dynamic_cast<QWidget*>(tab.Editor.get()); }

bool IsPlaceholder(const QWidget* w) { return w && w->property(kPlaceholderTab).isValid(); }

// The form is passed on as QObject parent and so deletes the view; nobody else has to keep the
// pointer.
void InstallEditorTabs(TVESKMainForm& form) { new TEditorTabsView(form); }

const bool registered = RegisterFeatureInstaller(&InstallEditorTabs, 100);

}  // namespace

TEditorTabsView* EditorTabsViewOf(TVESKMainForm& form) {
  (void)registered;
  // Searching direct children is enough, since the constructor makes the view a child of the form.
  // The result is null if no view was installed.
  return form.findChild<TEditorTabsView*>(kViewName, Qt::FindDirectChildrenOnly);
}

TEditorTabsView::TEditorTabsView(TVESKMainForm& form)
    : QObject(&form), m_form(form), m_files(form.App().EditorFiles()) {
  setObjectName(kViewName);
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) {
    QTabWidget* tw = form.SlotTabs(slot);
    if (!tw) continue;
    QTabBar* bar = tw->tabBar();
    // Room for the bold caption of the active tab.
    QFont f = bar->font();
    f.setBold(true);
    bar->setFont(f);
    // The filter sees the bar's events before the bar does, which lets eventFilter replace the
    // painting and watch the mouse.
    bar->installEventFilter(this);
    // currentChanged reports just an index, so the slot is captured by value for each tab widget.
    connect(tw, &QTabWidget::currentChanged, this, [this, slot](int index) { OnCurrentChanged(slot, index); });
  }
  connect(&form, &TVESKMainForm::tabsChanged, this, &TEditorTabsView::SyncTabs);
  connect(&form, &TVESKMainForm::activeTabChanged, this, &TEditorTabsView::ShowActiveTab);
  connect(&form, &TVESKMainForm::buttonsChanged, this, &TEditorTabsView::UpdateButtons);
  connect(&form, &TVESKMainForm::statusChanged, this, &TEditorTabsView::UpdateStatus);
  // The second call matters while pages are held: UpdateButtons then returns before it reaches its
  // own UpdateStatus, and m_statusDue would stay unset.
  connect(&form, &TVESKMainForm::projectPageChanged, this, [this] {
    UpdateButtons();
    UpdateStatus();
  });
  connect(&form, &TVESKMainForm::keyCommand, this, [this](int number) {
    if (number == kBeautifierCommand) m_files.Format();
  });
  ConnectCommands();
  SetHooks();
  m_files.LoadFormatter(form.App().Files().FormatterLib);
  form.SetApplyLookHandler([this](TEditorTab& tab) { m_files.ApplyProtection(tab, tab.Protected); });
  // Without a loaded formatter there is no setup window to open, so the user hears a beep instead.
  form.SetFormatterSetup([this] {
    if (m_files.Formatter().Loaded()) m_files.Formatter().SetUp();
    else m_form.App().MsgBeep();
  });
}

void TEditorTabsView::ConnectCommands() {
  // Commands whose result the window does not need.
  using TRun = void (*)(TEditorFiles&);
  // These lambdas capture nothing and thus convert to plain function pointers, which lets the
  // table be static.
  static const std::pair<const char*, TRun> commands[] = {
      {"actOpenFile", [](TEditorFiles& f) { f.OpenDialog(); }},
      {"btnOpen", [](TEditorFiles& f) { f.OpenDialog(); }},
      {"actOpenMainFile", [](TEditorFiles& f) { f.OpenMainFile(); }},
      {"actSaveProject", [](TEditorFiles& f) { f.SaveProject(); }},
      {"actSaveAllProjects", [](TEditorFiles& f) { f.SaveAllProjects(); }},
      {"actInsertFile", [](TEditorFiles& f) { f.InsertFile(); }},
      {"actSaveBlock", [](TEditorFiles& f) { f.SaveBlock(); }},
      {"actFileReadOnly", [](TEditorFiles& f) { f.ToggleReadOnly(); }},
      {"actReplaceTabs", [](TEditorFiles& f) { f.ReplaceTabs(); }},
      {"actGoToLine", [](TEditorFiles& f) { f.GoToLine(); }},
      {"actClearMarkers", [](TEditorFiles& f) { f.ClearMarkers(); }},
      {"actOpenProjectPath", [](TEditorFiles& f) { f.OpenProjectPath(); }},
      {"actOpenFilePath", [](TEditorFiles& f) { f.OpenFilePath(); }},
      {"actShowFilePath", [](TEditorFiles& f) { f.ShowFilePath(); }},
      {"actBeautifier", [](TEditorFiles& f) { f.Format(); }},
      {"btnFormat", [](TEditorFiles& f) { f.Format(); }},
  };
  // Each of these commands is followed by a button update. A name without an action on the form is
  // skipped. The run = run capture copies the pointer, since a structured binding can't be
  // captured by name in every C++ standard.
  for (const auto& [name, run] : commands)
    if (QAction* a = m_form.Action(name)) connect(a, &QAction::triggered, this, [this, run = run] {
        run(m_files);
        UpdateButtons();
      });
  // Handlers connected through this helper do not call UpdateButtons themselves, unlike those of
  // the table above.
  auto on = [this](const char* name, auto fn) {
    if (QAction* a = m_form.Action(name)) connect(a, &QAction::triggered, this, fn);
  };
  on("actNewFile", [this] { m_files.NewFile(); });
  on("btnNewFile", [this] { m_files.NewFile(); });
  on("actSaveFile", [this] { m_files.SaveCurrent(); });
  on("btnSave", [this] { m_files.SaveCurrent(); });
  on("actSaveFileAs", [this] { m_files.SaveAs(); });
  on("actCloseFile", [this] { m_files.CloseFile(); });
  // The vertical-selection button decides the mode of tabs set up later.
  on("btnSelNormal", [this] { m_files.SetColumnSelection(false); });
  on("btnSelColumn", [this] { m_files.SetColumnSelection(true); });
  // Qt flips a checkable action before it emits triggered, so isChecked() already gives the mode
  // the user wants.
  on("actColumnSelection", [this] { m_files.SetColumnSelection(m_form.Action("actColumnSelection")->isChecked()); });
}

// Gives the core a way to ask about the window without knowing it. The hooks capture this, so they
// may be called only while the view exists.
void TEditorTabsView::SetHooks() {
  TEditorFilesHooks& h = m_files.Hooks;
  h.ErrorPanelVisible = [this] { return m_form.ErrorPanelHost() && m_form.ErrorPanelHost()->isVisible(); };
  h.RestoreWindow = [this] {
    if (m_form.isMinimized()) m_form.showNormal();
  };
  h.ChooseAnalyzer = [this](const std::string& fileName) { return m_form.Lexers().AnalyzerFor(fileName); };
  h.HasSearchText = [this] { return m_form.Finder().HasSearchText(); };
}

// The page of a tab whose text is not read yet: an empty widget that knows
// its tab. The editor goes into it once the core has read the file, so the
// page and the tab bar stay as they are (no page is replaced under the
// mouse).
QWidget* TEditorTabsView::PlaceholderOf(const QTabWidget& tw, const TEditorTab& tab) const {
  // The hash holds QPointers, so an entry whose page has been deleted reads as null. A page that
  // sits in another tab widget doesn't count either.
  QWidget* w = m_unreadPages.value(&tab);
  if (!w || tw.indexOf(w) < 0) return nullptr;
  return w->property(kPlaceholderTab).value<quintptr>() == reinterpret_cast<quintptr>(&tab) ? w : nullptr;
}

// The page that shows a tab: its editor, or the page made for it while its
// text was not read (with the editor inside once read).
QWidget* TEditorTabsView::PageOf(QTabWidget& tw, const TEditorTab& tab) {
  QWidget* editor = WidgetOf(tab);
  // The page the editor went into travels with it (a slot moved to another
  // tab widget takes its pages along).
  QWidget* page = editor && IsPlaceholder(editor->parentWidget()) ? editor->parentWidget() : PlaceholderOf(tw, tab);
  if (page) {
    // True the first time after the core has read the file: the editor moves into the page that
    // has stood for it so far. Changing the parent can hide a widget, hence the explicit show().
    if (editor && editor->parentWidget() != page) {
      if (!page->layout()) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
      }
      page->layout()->addWidget(editor);
      editor->show();
    }
    return page;
  }
  // A tab that was read before it ever needed a page uses the editor itself as its page.
  if (editor) return editor;
  // The layout comes with the editor: most restored tabs are never shown.
  auto* unread = new QWidget;
  unread->setObjectName("UnreadTab");
  unread->setProperty(kPlaceholderTab, QVariant::fromValue(reinterpret_cast<quintptr>(&tab)));
  // The page has no parent at this point; SyncTabs inserts it into the tab widget, which then
  // takes it over.
  m_unreadPages.insert(&tab, unread);
  return unread;
}

// Gives -1 for an object that is not the tab bar of a slot.
int TEditorTabsView::SlotOfBar(QObject* bar) const {
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
    if (QTabWidget* tw = m_form.SlotTabs(slot); tw && tw->tabBar() == bar) return slot;
  return -1;
}

// ---------------------------------------------------------------- pages

void TEditorTabsView::SyncTabs(int slot) {
  QTabWidget* tw = m_form.SlotTabs(slot);
  if (!tw || slot < 0 || slot >= TVeskApp::SlotCount) return;
  tProjRec& s = m_form.App().Slots[static_cast<size_t>(slot)];
  // An editor needs its page at once; unread tabs can wait.
  if (m_holding && std::none_of(s.Tabs.begin(), s.Tabs.end(), [](const auto& t) { return t->Editor != nullptr; })) {
    // The test also holds for a slot with no tabs at all, so an emptied slot waits too.
    // ReleasePages picks the flag up later.
    m_stale[slot] = true;
    return;
  }
  m_stale[slot] = false;
  // Inserting, moving and removing pages can emit currentChanged. Without the flag
  // OnCurrentChanged would activate some other tab in the core halfway through.
  m_syncing = true;
  int page = 0;
  // After each round the pages 0 to page - 1 match the core's first tabs. With pages C, A, B and
  // core order A, B, C, moving A to 0 gives A, C, B, and moving B to 1 gives A, B, C.
  for (auto& tab : s.Tabs) {
    QWidget* w = PageOf(*tw, *tab);
    QString text = ToQ(tab->Caption);
    int at = tw->indexOf(w);
    if (at < 0) tw->insertTab(page, w, text);
    else if (at != page) tw->tabBar()->moveTab(at, page);
    // Each new text lays the bar out again.
    if (tw->tabText(page) != text) tw->setTabText(page, text);
    ++page;
  }
  // Pages whose editor the core no longer has.
  while (tw->count() > page) {
    // The loop above has pushed leftover pages to the end, so they are taken from there. removeTab
    // does not delete the widget: pages made here are deleted below, while a bare editor is left
    // to its owner.
    QWidget* w = tw->widget(tw->count() - 1);
    tw->removeTab(tw->count() - 1);
    if (IsPlaceholder(w)) {
      // The tab may be gone by now, so this address serves as a hash key and must not be
      // dereferenced. The entry is dropped only if it still names this page, as a new tab at the
      // same address may have its own.
      auto* tab = reinterpret_cast<const TEditorTab*>(w->property(kPlaceholderTab).value<quintptr>());
      if (m_unreadPages.value(tab) == w) m_unreadPages.remove(tab);
      w->deleteLater();
    }
  }
  if (s.ActiveTab >= 0 && s.ActiveTab < tw->count()) tw->setCurrentIndex(s.ActiveTab);
  m_syncing = false;
  // Colour and weight of a caption can change while its text stays the same, in which case nothing
  // above causes a repaint.
  tw->tabBar()->update();
}

void TEditorTabsView::HoldPages() { m_holding = true; }

void TEditorTabsView::ReleasePages() {
  if (!m_holding) return;
  // Has to be cleared first, or the calls below would be put off again.
  m_holding = false;
  const int cur = m_form.App().CurSlot;
  // ShowActiveTab also brings buttons and status up to date and thereby clears their due flags, so
  // the next two lines matter mainly when the current slot was not stale.
  if (cur >= 0 && cur < TVeskApp::SlotCount && m_stale[cur]) ShowActiveTab(cur);
  if (m_buttonsDue) UpdateButtons();
  if (m_statusDue) UpdateStatus();
  m_form.AddAfterFirstPaintStep([this] {
    // The flags are tested when the step runs, not when it is queued, because a slot may have been
    // synced in the meantime.
    for (int slot = 0; slot < TVeskApp::SlotCount; ++slot)
      if (m_stale[slot]) SyncTabs(slot);
  });
}

void TEditorTabsView::ShowActiveTab(int slot) {
  SyncTabs(slot);
  UpdateButtons();
  UpdateStatus();
}

void TEditorTabsView::OnCurrentChanged(int slot, int index) {
  // Reacts to the user's choice in the current slot alone; changes made by SyncTabs, or while the
  // program closes, must not reach the core.
  if (m_syncing || m_form.App().Closing || slot != m_form.App().CurSlot) return;
  QTabWidget* tw = m_form.SlotTabs(slot);
  QWidget* w = tw ? tw->widget(index) : nullptr;
  tProjRec& s = m_form.App().Slots[static_cast<size_t>(slot)];
  for (size_t i = 0; i < s.Tabs.size(); ++i) {
    const TEditorTab& tab = *s.Tabs[i];
    QWidget* editor = WidgetOf(tab);
    // A tab's page can be the editor itself, the empty page made for it, or that page with the
    // editor inside. The tab already active is left out, so it is not activated again.
    const bool shows = w && (editor == w || PlaceholderOf(*tw, tab) == w || (editor && editor->parentWidget() == w));
    if (shows && static_cast<int>(i) != s.ActiveTab) {
      // Activating reads a tab shown for the first time.
      m_files.ActivateTab(static_cast<int>(i));
      return;
    }
  }
}

// ---------------------------------------------------------------- tab bar

bool TEditorTabsView::eventFilter(QObject* watched, QEvent* e) {
  // Returning true keeps an event from the bar, returning false lets the bar handle it as usual.
  // The cast below is valid because a slot was found, so watched is that slot's QTabBar.
  int slot = SlotOfBar(watched);
  if (slot < 0) return false;
  auto* bar = static_cast<QTabBar*>(watched);
  switch (e->type()) {
    case QEvent::Paint: return PaintTabBar(*bar, slot);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: return MouseOnTabBar(*bar, slot, e);
    default: return false;
  }
}

// Draws the whole bar in place of QTabBar, as each caption has its own weight and colour.
// Returning true suppresses the bar's own painting.
bool TEditorTabsView::PaintTabBar(QTabBar& bar, int slot) {
  if (m_form.App().Closing) return true;  // half-destroyed tabs are not drawn
  QStylePainter p(&bar);
  for (int i = 0; i < bar.count(); ++i) {
    QStyleOptionTab opt;
    opt.initFrom(&bar);
    opt.rect = bar.tabRect(i);
    opt.shape = bar.shape();
    opt.documentMode = bar.documentMode();
    opt.state &= ~QStyle::State_Selected;
    if (i == bar.currentIndex()) opt.state |= QStyle::State_Selected;
    // Tells the style where the tab stands, so that it can shape the ends of the row; a single tab
    // is both ends at once.
    opt.position = bar.count() == 1 ? QStyleOptionTab::OnlyOneTab
                   : i == 0         ? QStyleOptionTab::Beginning
                   : i == bar.count() - 1 ? QStyleOptionTab::End
                                          : QStyleOptionTab::Middle;
    p.drawControl(QStyle::CE_TabBarTabShape, opt);
    // The caption is asked for by bar index, which works because SyncTabs keeps the pages in the
    // core's order.
    TTabCaptionStyle st = m_files.CaptionStyle(slot, i);
    QFont f = bar.font();
    f.setBold(st.bold);
    p.setFont(f);
    p.setPen(ToQColor(st.color));
    p.drawText(opt.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQ(st.text));
  }
  return true;
}

bool TEditorTabsView::MouseOnTabBar(QTabBar& bar, int slot, QEvent* e) {
  auto* me = static_cast<QMouseEvent*>(e);
  int index = bar.tabAt(me->position().toPoint());
  if (e->type() == QEvent::MouseButtonPress) {
    if (me->button() == Qt::RightButton) {
      // A right press first activates the tab under the mouse, though only in the current slot.
      // The press is swallowed either way.
      if (index >= 0 && slot == m_form.App().CurSlot) m_files.ActivateTab(index);
      return true;
    }
    // Remembers where a drag may begin, -1 for empty space, and lets the bar select the tab.
    // Pressing on tab 0 and releasing on tab 2 leads to MoveTab(slot, 0, 2); releasing on the same
    // tab or off the tabs moves nothing.
    if (me->button() == Qt::LeftButton) m_dragFrom = index;
    return false;
  }
  // Release: a tab dropped on another tab of the same bar takes its place.
  if (me->button() == Qt::LeftButton && m_dragFrom >= 0 && index >= 0 && index != m_dragFrom)
    m_files.MoveTab(slot, m_dragFrom, index);
  m_dragFrom = -1;
  // Returns the keyboard to the text after a click on the bar, so typing can go on.
  if (TSyntMemo* memo = m_form.CurrentMemo()) memo->setFocus();
  return false;
}

// ------------------------------------------------------- buttons, status

void TEditorTabsView::UpdateButtons() {
  if (m_form.App().Closing) return;
  // While pages are held the request is just noted; otherwise this clears an older note, since the
  // update happens now.
  m_buttonsDue = m_holding;
  if (m_holding) return;
  TCommandState c = m_files.CommandState();
  auto enable = [this](const char* name, bool on) {
    QAction* a = m_form.Action(name);
    // What no feature built stays disabled.
    if (a && !a->property("vesk_unbuilt").toBool()) a->setEnabled(on);
  };
  // setChecked doesn't emit triggered, so showing the state here does not run the handlers from
  // ConnectCommands.
  auto check = [this](const char* name, bool on) {
    if (QAction* a = m_form.Action(name)) a->setChecked(on);
  };
  enable("btnSave", c.save);
  // "Search in Files" needs no editor: it searches folders and projects too.
  for (const char* n : {"actFind", "btnFind", "actReplace", "btnReplace", "actGoToLine", "actInsertFile"})
    enable(n, c.editorCommands);
  enable("actSearchAgain", c.findNext);
  enable("actUndo", c.undo);
  enable("btnUndo", c.undo);
  enable("actCut", c.cutAndSaveBlock);
  enable("actSaveBlock", c.cutAndSaveBlock);
  enable("actBeautifier", c.format);
  enable("btnFormat", c.format);
  enable("btnJumpBack", c.jumpBack);
  enable("actPrint", c.printAndSaveAs);
  enable("actPrintPreview", c.printAndSaveAs);
  enable("actSaveFileAs", c.printAndSaveAs);
  enable("actSaveFile", c.saveFile);
  enable("actSaveProject", c.saveProject);
  check("btnSelColumn", c.columnMode);
  check("btnSelNormal", !c.columnMode);
  check("actColumnSelection", c.columnMode);
  check("actFileReadOnly", c.fileReadOnlyChecked);
  // Callers get the status line refreshed as well, except while pages are held, when this line is
  // not reached.
  UpdateStatus();
}

// The core counts the caret column in bytes; in a UTF-8 file a user counts
// characters, so the column shown is the number of characters before the
// caret plus one (an 8-bit file has one byte per character anyway).
std::string TEditorTabsView::CharacterPosition(const std::string& bytePosition) const {
  TEditorTab* t = m_form.App().Cur().CurEditor();
  auto* memo = t && t->Editor ? dynamic_cast<TSyntMemo*>(t->Editor.get()) : nullptr;
  // Without a UTF-8 editor the core's text is shown as it is.
  if (!memo || !memo->isUtf8() || bytePosition.empty()) return bytePosition;
  const std::string line = memo->GetLine(memo->CaretLine());
  // Limits the caret column to 0 up to the line length, so the loop does not read past the end of
  // the line.
  const size_t column = std::min(line.size(), static_cast<size_t>(std::max(0, memo->CaretColumn())));
  int chars = 0;
  // Skips UTF-8 continuation bytes, which have the form 10xxxxxx. For "éa" with the caret behind
  // it the byte column is 3, two characters are counted, and the column shown is 3 instead of 4.
  for (size_t i = 0; i < column; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++chars;
  return std::to_string(memo->CaretLine() + 1) + ":" + std::to_string(chars + 1);
}

void TEditorTabsView::UpdateStatus() {
  m_statusDue = m_holding;
  if (m_holding) return;
  TStatusPanels p = m_files.StatusPanels();
  auto set = [this](TStatusPanel panel, const std::string& text) {
    if (QLabel* l = m_form.StatusPanel(panel)) l->setText(ToQ(text));
  };
  set(TStatusPanel::Position, CharacterPosition(p.position));
  set(TStatusPanel::State, p.state);
  set(TStatusPanel::Lines, p.lines);
  set(TStatusPanel::Top, p.top);
  set(TStatusPanel::Size, p.size);
  set(TStatusPanel::Mode, p.mode);
  set(TStatusPanel::Errors, p.errors);
  if (QLabel* l = m_form.StatusPanel(TStatusPanel::Errors)) {
    QPalette pal = l->palette();
    // Set on each update, so the label turns black again once the core no longer reports red.
    pal.setColor(QPalette::WindowText, p.errorsRed ? Qt::red : Qt::black);
    l->setPalette(pal);
  }
}

}  // namespace vesk
