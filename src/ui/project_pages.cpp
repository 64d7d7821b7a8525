/*
 * Draws the captions of the project slots on the main window's tab bar and turns clicks, drags and
 * menu actions into calls of the slots object. The constructor does all the wiring; after that,
 * control comes in through the event filter, the form's slot switch handler or an action. State
 * flows back through Sync, which copies it from the core into tabs, check marks and the status
 * line. Setting a tab from code can look like a user's click, so m_syncing is raised around such
 * changes and OnPageActivated then does nothing.
 */
#include "ui/project_pages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QWidgetAction>

#include "app/vesk_app.h"
#include "projects/history.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"
#include "ui/editor_tabs_view.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/startup_marks.h"

namespace vesk {

namespace {

// Doubles as the lookup key: the constructor sets it as the object name and ProjectPagesViewOf
// searches the form's direct children for it.
constexpr const char* kViewName = "ProjectPagesView";

// The view makes the form its QObject parent, which deletes it, so the pointer need not be kept.
void InstallProjectPages(TVESKMainForm& form) { new TProjectPagesView(form); }
const bool registered = RegisterFeatureInstaller(&InstallProjectPages, 150);

// A reopen entry of a sample project: maroon and indented, so it is a
// widget of its own; a click chooses it like an action.
class TReopenLabel : public QLabel {
 public:
  TReopenLabel(const QString& text, QAction* action) : QLabel(text), m_action(action) {
    setStyleSheet("QLabel { color: #800000; padding: 3px 12px 3px 30px; }"
                  "QLabel:hover { background: palette(highlight); color: palette(highlighted-text); }");
  }

 protected:
  // A widget inside a menu receives its own mouse events, so the menu neither closes nor triggers
  // the action by itself; both are done here. The menu is the parent because a QWidgetAction puts
  // its default widget into the menu that shows it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    if (auto* menu = qobject_cast<QMenu*>(parentWidget())) menu->close();
    m_action->trigger();
  }

 private:
  QAction* m_action;
};

}  // namespace

TProjectPagesView* ProjectPagesViewOf(TVESKMainForm& form) {
  (void)registered;
  return form.findChild<TProjectPagesView*>(kViewName, Qt::FindDirectChildrenOnly);
}

TProjectPagesView::TProjectPagesView(TVESKMainForm& form)
    : QObject(&form), m_form(form), m_slots(form.App().Projects()) {
  setObjectName(kViewName);
  TVeskApp& app = form.App();
  QTabBar* bar = form.ProjectTabs();
  // From here on eventFilter sees the bar's events before the bar does and can withhold them.
  bar->installEventFilter(this);
  bar->setMouseTracking(true);

  form.SetSlotSwitchHandler([this](int page) { OnPageActivated(page); });
  connect(&form, &TVESKMainForm::projectPagesChanged, this, &TProjectPagesView::Sync);
  connect(&form, &TVESKMainForm::buttonsChanged, this, &TProjectPagesView::Sync);
  app.ProjectFile().OnHistoryChanged = [this] { RebuildReopenMenu(); };

  // A name without an action is skipped silently. The form is the context object, so the
  // connections end with it.
  auto on = [&form](const char* name, auto fn) {
    if (QAction* a = form.Action(name)) QObject::connect(a, &QAction::triggered, &form, fn);
  };
  on("actCloseProject", [this] { m_slots.CloseCurrent(); });
  on("actCloseAll", [this] { m_slots.CloseCurrent(); });
  on("actCloseOthers", [this] { m_slots.CloseOthers(); });
  // The Sync sets both read-only actions from the slots, so the two agree and a toggle that had no
  // effect does not stay shown.
  on("actProjectReadOnly", [this] { m_slots.ToggleProjectReadOnly(); Sync(); });
  on("actProjectReadOnly2", [this] { m_slots.ToggleProjectReadOnly(); Sync(); });
  on("actOpenAllProjectFiles", [&app] { app.ProjectFile().OpenAllProjectFiles(); });

  // The order matters: the history is read before the menu is built from it, and both happen
  // before the last projects are restored.
  form.AddFirstActivationStep([this, &app] {
    m_slots.ReadHistory();
    RebuildReopenMenu();
    StartupMark("projects_restore");
    {
      // No painting of the half-restored slots; tab pages of the projects in
      // the back are made after the first paint, symbol tree views when
      // shown. Undone however the restore ends.
      struct TRestoring {
        TVESKMainForm& form;
        TEditorTabsView* tabs;
        IHost& host;
        // The destructor undoes these four steps in reverse, so painting comes back only after the
        // trees and tab pages are released. `tabs` may be null when no editor tabs view is
        // installed.
        TRestoring(TVESKMainForm& f, TEditorTabsView* t, IHost& h) : form(f), tabs(t), host(h) {
          host.SetBusy(true);
          form.setUpdatesEnabled(false);
          if (tabs) tabs->HoldPages();
          form.HoldSymbolTrees(true);
        }
        ~TRestoring() {
          form.HoldSymbolTrees(false);
          if (tabs) tabs->ReleasePages();
          form.setUpdatesEnabled(true);
          host.SetBusy(false);
        }
      } restoring(m_form, EditorTabsViewOf(m_form), app.Host());
      m_slots.RestoreLastProjects();
    }
    StartupMark("projects_restored");
    // The guard's scope has ended, so painting is on again when the captions are brought up to
    // date.
    Sync();
  }, 500);
  form.AddShutdownStep(1, [&app] { app.History().Write(app.MainIni); });
  form.AddShutdownQuery(7, [this] { return m_slots.ShutDown(); });
  // A first fill with what is known now; the first activation repeats it after reading the history
  // and restoring the projects.
  RebuildReopenMenu();
  Sync();
}

// Called for each page change the form reports. A change made by Sync or Drop is ignored, one
// caused by a right click only selects the page, and any other switches to the project.
void TProjectPagesView::OnPageActivated(int page) {
  if (m_syncing) return;
  if (m_rightClick) m_slots.SelectPage(page);
  else m_slots.SwitchTo(page);
}

void TProjectPagesView::Sync() {
  TVeskApp& app = m_form.App();
  QTabBar* bar = m_form.ProjectTabs();
  m_syncing = true;
  // Bounded by both counts, so neither a missing tab nor a missing slot is touched.
  for (int i = 0; i < bar->count() && i < TVeskApp::SlotCount; ++i) {
    // The text sizes the tab; the drawing is ours.
    QString text = ToQ(m_slots.PageLook(i).Caption);
    if (bar->tabText(i) != text) bar->setTabText(i, text);
  }
  // Makes the bar follow the core: if a switch was refused, the bar still stands on the clicked
  // page and is put back to CurSlot here.
  if (bar->currentIndex() != app.CurSlot) bar->setCurrentIndex(app.CurSlot);
  m_syncing = false;
  bool checked = m_slots.ProjectReadOnlyChecked();
  for (const char* name : {"actProjectReadOnly", "actProjectReadOnly2"})
    if (QAction* a = m_form.Action(name)) {
      a->setEnabled(true);
      // setChecked does not emit triggered, so this cannot start the toggle again.
      a->setChecked(checked);
    }
  for (const char* name : {"actCloseProject", "actCloseAll", "actCloseOthers", "actOpenAllProjectFiles"})
    if (QAction* a = m_form.Action(name)) a->setEnabled(true);
  ShowLoadState();
  // Colour and bold are read from PageLook while painting and are not stored in the tabs, so a
  // repaint is needed even if no text changed.
  bar->update();
}

void TProjectPagesView::ShowLoadState() {
  // While a project loads its pages are hidden and the status line says
  // which one; the unit and version buttons follow whether it was found.
  const TProjectUiState& ui = m_form.App().ProjectFile().Ui();
  QTabBar* bar = m_form.ProjectTabs();
  const bool loading = !ui.PagesVisible;
  // Sync calls this often, but work is done only when loading begins or ends. The unit and version
  // actions therefore change only at those two moments.
  if (loading == m_loadingShown) return;
  m_loadingShown = loading;
  bar->setVisible(!loading);
  const tProjRec& slot = m_form.App().Cur();
  m_form.StatusText(loading ? "loading project " + slot.ProjectName + " ..." : std::string());
  // Actions carrying the property "vesk_unbuilt" keep the state they have.
  for (const char* name : {"btnUnits", "actAddRemoveUnits", "btnSCCS", "actSCCS"})
    if (QAction* a = m_form.Action(name); a && !a->property("vesk_unbuilt").toBool())
      a->setEnabled(ui.UnitButtonsEnabled);
  // The load runs without the event loop: the panel is painted at once.
  if (QLabel* text = m_form.StatusPanel(TStatusPanel::Text); text && loading && text->isVisible()) text->repaint();
}

// Each action keeps its position in the list that ReopenEntries returned just now, so the menu has
// to be rebuilt whenever the history changes. OnHistoryChanged does that.
void TProjectPagesView::RebuildReopenMenu() {
  QMenu* menu = m_form.Menu("mnuReopen");
  if (!menu) return;
  // Also deletes the old actions, since the menu owns them, and with them their connections.
  menu->clear();
  std::vector<TReopenEntry> entries = m_slots.ReopenEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // "&" in a name is shown, not taken as a shortcut mark.
    QString caption = ToQ(entries[i].Caption).replace("&", "&&");
    const int index = static_cast<int>(i);
    if (entries[i].Group >= 0) {
      QAction* a = menu->addAction(caption);
      a->setObjectName(QString("actReopen%1").arg(index));
      connect(a, &QAction::triggered, this, [this, index] { m_slots.Reopen(index); });
    } else {
      auto* wa = new QWidgetAction(menu);
      wa->setObjectName(QString("actReopen%1").arg(index));
      wa->setText(caption);
      // A label without a buddy shows "&" as it stands, so it gets the undoubled caption: "R&D"
      // here, "R&&D" for an ordinary action.
      wa->setDefaultWidget(new TReopenLabel(ToQ(entries[i].Caption), wa));
      connect(wa, &QAction::triggered, this, [this, index] { m_slots.Reopen(index); });
      menu->addAction(wa);
    }
  }
  menu->setEnabled(m_slots.ReopenEnabled());
  menu->menuAction()->setEnabled(m_slots.ReopenEnabled());
}

int TProjectPagesView::PageAt(const QPoint& pos) const { return m_form.ProjectTabs()->tabAt(pos); }

// `to` is -1 when the button was released beside the pages; CanDrop judges that case too.
void TProjectPagesView::Drop(int from, int to) {
  if (!m_slots.CanDrop(from, to)) return;
  m_slots.MoveSlot(from, to);
  // Editor widgets follow their records into the tab bars of their new places.
  for (int i = 0; i < TVeskApp::SlotCount; ++i) m_form.App().View().TabsChanged(i);
  // The moved page should stay in front, but this is no switch to another project, so
  // OnPageActivated must ignore it. The Sync below then lets CurSlot have the last word.
  m_syncing = true;
  m_form.ProjectTabs()->setCurrentIndex(to);
  m_syncing = false;
  Sync();
}

// Returning true keeps an event from the tab bar; a case that ends with break lets the bar handle
// it as usual.
bool TProjectPagesView::eventFilter(QObject* watched, QEvent* event) {
  QTabBar* bar = m_form.ProjectTabs();
  if (watched != bar) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint:
      PaintPages();
      return true;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      int page = PageAt(e->position().toPoint());
      if (e->button() == Qt::RightButton && page >= 0) {
        // Raised only during setCurrentIndex, so that OnPageActivated selects the page instead of
        // switching to it.
        m_rightClick = true;
        bar->setCurrentIndex(page);
        m_rightClick = false;
        // setCurrentIndex reports nothing if the page is already current, hence the direct call.
        m_slots.SelectPage(page);
        return true;
      }
      // Only notes where a drag could begin. The press still reaches the bar, so a plain click
      // switches pages. Beside the pages m_dragFrom becomes -1 and no drag can start.
      if (e->button() == Qt::LeftButton) {
        m_dragFrom = page;
        m_pressPos = e->position().toPoint();
        m_dragging = false;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (m_dragFrom < 0 || !(e->buttons() & Qt::LeftButton)) break;
      // Small movements still count as a click. With a start distance of 10, moving from (50, 8)
      // to (56, 12) gives 6 + 4 = 10 and starts the drag.
      if (!m_dragging && (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
      if (m_dragging) {
        int over = PageAt(e->position().toPoint());
        bar->setCursor(m_slots.CanDrop(m_dragFrom, over) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      // The drag state is copied and cleared before Drop runs, so an event arriving during the
      // move finds no drag in progress.
      const int from = m_dragFrom;
      const bool dragging = m_dragging;
      m_dragFrom = -1;
      m_dragging = false;
      bar->unsetCursor();
      if (dragging) {
        Drop(from, PageAt(e->position().toPoint()));
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Replaces the bar's own painting completely: the style draws the empty tab shape, then the
// caption goes on top in the colour and weight of its slot.
void TProjectPagesView::PaintPages() {
  QTabBar* bar = m_form.ProjectTabs();
  QStylePainter p(bar);
  for (int i = 0; i < bar->count(); ++i) {
    QStyleOptionTab opt;
    opt.initFrom(bar);
    opt.rect = bar->tabRect(i);
    opt.shape = bar->shape();
    opt.documentMode = bar->documentMode();
    const int n = bar->count();
    // Styles shape the outer tabs differently. With four pages, 0 is Beginning, 1 and 2 are Middle
    // and 3 is End.
    opt.position = n == 1 ? QStyleOptionTab::OnlyOneTab
                 : i == 0 ? QStyleOptionTab::Beginning
                 : i == n - 1 ? QStyleOptionTab::End
                              : QStyleOptionTab::Middle;
    // initFrom took the state from the whole bar, so the selected flag is set or cleared for each
    // tab.
    if (i == bar->currentIndex()) opt.state |= QStyle::State_Selected;
    else opt.state &= ~QStyle::State_Selected;
    p.drawControl(QStyle::CE_TabBarTabShape, opt);
    TPageLook look = m_slots.PageLook(i);
    QFont f = bar->font();
    f.setBold(look.Bold);
    p.setFont(f);
    p.setPen(ToQColor(look.Color));
    QRect r = opt.rect.adjusted(4, 3, 0, 0);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQ(look.Caption));
  }
}

}  // namespace vesk
