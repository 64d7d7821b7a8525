/*
 * Shows the project administration as a four-page dialog over a TProjectAdmin core that holds the
 * state. User actions call methods of the core, and the Refresh methods copy the core's state back
 * into the widgets; the group list and group tabs report drops and group changes through
 * callbacks. Execute prepares a page and runs the dialog, and done turns the core's Close result
 * into the dialog's result. The core holds pointers to the dialog's window and host helpers for as
 * long as the dialog exists.
 */
#include "ui/project_admin_dlg.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTimeZone>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/vesk_app.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {
// The low byte is red and the third byte is blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor WinColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Stored times are local wall-clock days since 30 December 1899.
std::string LocaleDate(double days) {
  // The base is in UTC so that the added time crosses no daylight-saving change and stays the
  // stored wall-clock value. The 0.5 rounds to the nearest millisecond. For example, 2.25 days are
  // 194400000 ms, which gives 1 January 1900, 06:00.
  QDateTime base(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
  QDateTime t = base.addMSecs(static_cast<qint64>(days * 86400000.0 + 0.5));
  return FromQ(QLocale::system().toString(t, QLocale::ShortFormat));
}

// In the order current, total, first, last; eventFilter uses the same index for the field and its
// text.
const char* const kTimeHelp[] = {"working time since the last update", "accumulated working time",
                                 "date and time of the first access", "date and time of the last access"};
}  // namespace

// --- page control ---------------------------------------------------------------

QSize TAdminTabBar::tabSizeHint(int index) const {
  // The width is fixed, so the bold text of the current tab does not shift the layout when another
  // tab is chosen.
  QSize s = QTabBar::tabSizeHint(index);
  return {130, s.height()};
}

void TAdminTabBar::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab opt;
    initStyleOption(&opt, i);
    // The style draws the bare tab shape; text and icon are cleared because they are drawn below
    // with their own font and colour.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_TabBarTabShape, opt);
    QFont f = font();
    QColor color(Qt::black);
    QRect r = tabRect(i);
    if (i == currentIndex()) f.setBold(true);
    // Index 3 is the samples page, by the order of the addTab calls in TProjectAdminDlg; a page
    // inserted before it would need this number changed.
    if (i == 3) {
      f.setBold(true);
      f.setItalic(true);
      color = QColor(0, 0, 128);
      QPixmap pic = style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16);
      p.drawPixmap(r.left() + 6, r.center().y() - 8, pic);
      // The picture is 16 pixels wide from offset 6, so the text area begins at offset 22.
      r.setLeft(r.left() + 22);
    }
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, tabText(i));
  }
}

TAdminPageControl::TAdminPageControl(QWidget* parent) : QTabWidget(parent) {
  // QTabWidget needs its tab bar replaced before the first page is added.
  setTabBar(new TAdminTabBar(this));
  setObjectName("PageControl");
}

// --- group list -----------------------------------------------------------------

TGroupList::TGroupList(TProjectAdmin& admin, QWidget* parent) : QListWidget(parent), m_admin(admin) {
  setObjectName("GroupList");
  // Four columns filled top to bottom, like a multi-column list box.
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TGroupList::resizeEvent(QResizeEvent* e) {
  QListWidget::resizeEvent(e);
  // A quarter of the visible width makes four columns: 480 pixels give cells of 120. Below 160
  // pixels the floor of 40 takes over and fewer columns fit.
  setGridSize(QSize(std::max(40, viewport()->width() / 4), fontMetrics().height() + 4));
}

void TGroupList::mousePressEvent(QMouseEvent* e) {
  // mouseMoveEvent measures the drag distance from this point.
  m_pressPos = e->position().toPoint();
  QListWidget::mousePressEvent(e);
}

void TGroupList::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) ||
      (e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  // The core decides what is dragged; a negative DragSource means there is nothing to drag. The
  // base class is not called, so the list view starts no drag of its own.
  m_admin.BeginDrag();
  if (m_admin.DragSource < 0) return;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // The data is just a marker by which the drop targets know the drag; what is being moved stays
  // in the core.
  mime->setData(MimeType, QByteArray("1"));
  drag->setMimeData(mime);
  // exec returns when the drag is over, so a drop handler has already called Drop by the time
  // EndDrag runs. A cancelled drag reaches EndDrag as well.
  drag->exec(Qt::MoveAction);
  m_admin.EndDrag();
}

void TGroupList::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(MimeType)) e->acceptProposedAction();
  else e->ignore();
}

void TGroupList::dragMoveEvent(QDragMoveEvent* e) {
  // The type test keeps out foreign drags, and DragOverList lets the core refuse this target.
  if (e->mimeData()->hasFormat(MimeType) && m_admin.DragOverList()) e->acceptProposedAction();
  else e->ignore();
}

void TGroupList::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  // The base class is not called, so the view changes no items itself: the core applies the move,
  // and the rows are then rebuilt from it when Dropped runs the window's Refresh.
  m_admin.Drop();
  if (Dropped) Dropped();
}

// --- group tabs -----------------------------------------------------------------

TGroupTabs::TGroupTabs(TProjectAdmin& admin, QWidget* parent) : QWidget(parent), m_admin(admin) {
  setObjectName("GroupTabs");
  setAcceptDrops(true);
  // Geometry matches TProjectAdmin::TabAt: 100-pixel tabs from x = 0, five a row.
  setFixedSize(500, 40);
  for (int i = 0; i < AdminGroupCount; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString("GroupTab%1").arg(QChar('A' + i)));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    // Button 7 sits in column 2, row 1, at x 200 and y 20. dragMoveEvent hands its position to the
    // core in these same coordinates, so a changed layout here must be matched there.
    b->setGeometry((i % 5) * 100, (i / 5) * 20, 100, 20);
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QToolButton::clicked, this, [this, i] {
      m_admin.SetCurGroup(i);
      if (GroupChanged) GroupChanged();
    });
    connect(b, &QWidget::customContextMenuRequested, this, [this, i, b](const QPoint& p) {
      if (ContextRequested) ContextRequested(i, b->mapToGlobal(p));
    });
    m_buttons[static_cast<size_t>(i)] = b;
  }
}

void TGroupTabs::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(TGroupList::MimeType)) e->acceptProposedAction();
  else e->ignore();
}

void TGroupTabs::dragMoveEvent(QDragMoveEvent* e) {
  // Hovering over a tab can switch the current group inside the core, so the group is compared
  // before and after, and the list follows even when the drop itself is refused.
  const int before = m_admin.CurGroup();
  QPoint p = e->position().toPoint();
  bool ok = e->mimeData()->hasFormat(TGroupList::MimeType) && m_admin.DragOverTabs(p.x(), p.y());
  if (m_admin.CurGroup() != before && GroupChanged) GroupChanged();
  if (ok) e->acceptProposedAction();
  else e->ignore();
}

void TGroupTabs::dropEvent(QDropEvent* e) {
  e->acceptProposedAction();
  m_admin.Drop();
  if (Dropped) Dropped();
}

// --- the window -----------------------------------------------------------------

TProjectAdminDlg::TProjectAdminDlg(TVeskApp& app, TProjectAdmin& admin, QWidget* parent)
    : QDialog(parent), m_app(app), m_admin(admin), m_windows(app, this), m_placedHost(app.Host(), this) {
  setObjectName("ProjectAdmin");
  setWindowTitle("Project Administration");
  // The core gets pointers to members of this dialog, so they must be withdrawn before the dialog
  // is gone; the destructor does that. The date formatter is a plain function and can stay.
  m_admin.SetWindows(&m_windows);
  m_admin.SetHost(&m_placedHost);
  m_admin.SetDateFormatter(&LocaleDate);

  m_pages = new TAdminPageControl(this);
  // Other code relies on the page order: Prepare casts a TAdminPage to the tab index,
  // RefreshFields enables or disables page 0, and TAdminTabBar paints index 3 differently. The
  // Build calls also create the lists that are connected below, so they have to come first.
  m_pages->addTab(BuildEditPage(), "New-Edit-Account");
  m_pages->addTab(BuildGroupPage(), "Project load/delete");
  m_pages->addTab(BuildListPage(m_recentList, "RecentList", "RecentLoadBtn", "RecentInfoBtn"), "last used Projects");
  m_pages->addTab(BuildListPage(m_sampleList, "SampleList", "SampleLoadBtn", "SampleInfoBtn"), "KORVO samples");

  auto* exitBtn = Button("Exit", "ExitBtn", this);
  // The code passed here does not matter, since done works out its own result.
  connect(exitBtn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages, 1);
  layout->addWidget(exitBtn, 0, Qt::AlignRight);
  resize(560, 420);

  // A click tells the core which row is meant; the full refresh then shows whatever that changed
  // in the fields and buttons.
  connect(m_recentList, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    m_admin.ClickRecentRow(m_recentList->row(it));
    Refresh();
  });
  connect(m_recentList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
    m_admin.LoadRecentRow(m_recentList->row(it));
    FinishLoad();
  });
  connect(m_sampleList, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    m_admin.ClickSampleRow(m_sampleList->row(it));
    Refresh();
  });
  connect(m_sampleList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
    m_admin.LoadSampleRow(m_sampleList->row(it));
    FinishLoad();
  });
  // BuildListPage keeps its Load button local, so it is found by the object name given in the
  // addTab call; the two names must match. currentRow is -1 when no row is current and is passed
  // on as it is.
  connect(findChild<QPushButton*>("RecentLoadBtn"), &QPushButton::clicked, this, [this] {
    m_admin.LoadRecentRow(m_recentList->currentRow());
    FinishLoad();
  });
  connect(findChild<QPushButton*>("SampleLoadBtn"), &QPushButton::clicked, this, [this] {
    m_admin.LoadSampleRow(m_sampleList->currentRow());
    FinishLoad();
  });
}

// The core must still exist at this point. Clearing the pointers keeps it from calling helpers
// that die with the dialog.
TProjectAdminDlg::~TProjectAdminDlg() {
  m_admin.SetWindows(nullptr);
  m_admin.SetHost(nullptr);
}

QPushButton* TProjectAdminDlg::Button(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

QWidget* TProjectAdminDlg::BuildEditPage() {
  auto* page = new QWidget;
  page->setObjectName("EditPage");
  auto edit = [page](const char* name, bool readOnly) {
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
  };
  m_name = edit("NameEdit", false);
  m_dir = edit("DirEdit", true);
  m_mainFile = edit("MainFileEdit", false);
  // Shown only: the number written back is the one read from the file.
  m_build = edit("ProjBldEdit", true);
  auto* dirBtn = Button("...", "DirBtn", page);
  auto* mainBtn = Button("...", "MainFileBtn", page);
  dirBtn->setFixedWidth(28);
  mainBtn->setFixedWidth(28);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Name", page), 0, 0);
  grid->addWidget(m_name, 0, 1);
  grid->addWidget(new QLabel("Directory", page), 1, 0);
  grid->addWidget(m_dir, 1, 1);
  grid->addWidget(dirBtn, 1, 2);
  grid->addWidget(new QLabel("MainFile", page), 2, 0);
  grid->addWidget(m_mainFile, 2, 1);
  grid->addWidget(mainBtn, 2, 2);
  grid->addWidget(new QLabel("Project Build", page), 3, 0);
  grid->addWidget(m_build, 3, 1);

  auto* times = new QGroupBox("access", page);
  times->setObjectName("TimeBox");
  auto* tg = new QGridLayout(times);
  m_cur = edit("CurEdit", true);
  m_tot = edit("TotEdit", true);
  m_first = edit("FirstEdit", true);
  m_last = edit("LastEdit", true);
  const char* labels[] = {"current", "total", "first", "last"};
  QLineEdit* fields[] = {m_cur, m_tot, m_first, m_last};
  for (int i = 0; i < 4; ++i) {
    // Filled by columns: current and total have their labels in column 0, first and last in column
    // 2, with the field one column to the right. Index 3 gives row 1, columns 2 and 3.
    tg->addWidget(new QLabel(labels[i], times), i % 2, (i / 2) * 2);
    tg->addWidget(fields[i], i % 2, (i / 2) * 2 + 1);
    fields[i]->installEventFilter(this);
  }
  auto* updateBtn = Button("update", "UpdateBtn", times);
  auto* timeClearBtn = Button("Clear", "TimeClearBtn", times);
  tg->addWidget(updateBtn, 2, 1);
  tg->addWidget(timeClearBtn, 2, 3);

  auto* clearBtn = Button("Clear", "ClearBtn", page);
  auto* saveBtn = Button("Save", "SaveBtn", page);
  auto* infoBtn = Button("Info", "EditInfoBtn", page);
  // Collected so that RefreshFields can switch the Info buttons of the pages together.
  m_infoButtons.push_back(infoBtn);
  auto* row = new QHBoxLayout;
  row->addWidget(clearBtn);
  row->addWidget(saveBtn);
  row->addWidget(infoBtn);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addWidget(times);
  layout->addLayout(row);
  layout->addStretch(1);

  // Through eventFilter a double click on either of these two fields acts like the browse button
  // beside it.
  m_dir->installEventFilter(this);
  m_mainFile->installEventFilter(this);
  connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { m_admin.SetNameText(FromQ(t)); });
  connect(m_mainFile, &QLineEdit::textEdited, this,
          [this](const QString& t) { m_admin.SetMainFileText(FromQ(t)); });
  auto act = [this](QPushButton* b, std::function<void(TProjectAdmin&)> fn) {
    // `fn` is captured by copy because the click comes after `act` has gone out of scope. A full
    // refresh follows, since the dialog does not know which fields the command changed.
    connect(b, &QPushButton::clicked, this, [this, fn] {
      fn(m_admin);
      Refresh();
    });
  };
  act(dirBtn, [](TProjectAdmin& a) { a.BrowseDirectory(); });
  act(mainBtn, [](TProjectAdmin& a) { a.BrowseMainFile(); });
  act(updateBtn, [](TProjectAdmin& a) { a.TimeUpdate(); });
  act(timeClearBtn, [](TProjectAdmin& a) { a.TimeClear(); });
  act(clearBtn, [](TProjectAdmin& a) { a.ClearEdit(); });
  act(saveBtn, [](TProjectAdmin& a) { a.SaveButton(); });
  act(infoBtn, [](TProjectAdmin& a) { a.ShowInfo(); });
  return page;
}

QWidget* TProjectAdminDlg::BuildGroupPage() {
  auto* page = new QWidget;
  page->setObjectName("GroupPage");
  m_tabs = new TGroupTabs(m_admin, page);
  m_groupList = new TGroupList(m_admin, page);
  auto* deleteBtn = Button("Delete", "DeleteBtn", page);
  auto* loadBtn = Button("Load", "GroupLoadBtn", page);
  auto* importBtn = Button("Import", "ImportBtn", page);
  auto* infoBtn = Button("Info", "GroupInfoBtn", page);
  m_infoButtons.push_back(infoBtn);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {deleteBtn, loadBtn, importBtn, infoBtn}) row->addWidget(b);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(m_tabs);
  layout->addWidget(m_groupList, 1);
  layout->addLayout(row);

  // A group change redraws the tabs and the list alone; a drop refreshes the whole window.
  m_tabs->GroupChanged = [this] { RefreshGroups(); };
  m_tabs->Dropped = [this] { Refresh(); };
  m_groupList->Dropped = [this] { Refresh(); };
  m_tabs->ContextRequested = [this](int group, const QPoint& at) {
    // The clicked tab is made current first because EditTabCaption works on the current group.
    m_admin.SetCurGroup(group);
    RefreshGroups();
    QMenu menu(this);
    connect(menu.addAction("Edit TAB Caption"), &QAction::triggered, this, &TProjectAdminDlg::EditTabCaption);
    menu.exec(at);
  };
  connect(m_groupList, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    m_admin.ClickGroupRow(m_groupList->row(it));
    Refresh();
  });
  connect(m_groupList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
    // LoadGroupRow takes no row, so the core has to be told the row before it is called.
    m_admin.ClickGroupRow(m_groupList->row(it));
    m_admin.LoadGroupRow();
    FinishLoad();
  });
  connect(loadBtn, &QPushButton::clicked, this, [this] {
    m_admin.LoadGroupRow();
    FinishLoad();
  });
  connect(deleteBtn, &QPushButton::clicked, this, [this] {
    m_admin.DeleteSelected();
    Refresh();
  });
  connect(importBtn, &QPushButton::clicked, this, [this] {
    m_admin.Import();
    Refresh();
  });
  connect(infoBtn, &QPushButton::clicked, this, [this] { m_admin.ShowInfo(); });

  // Kept as a member owned by the dialog, since popup returns at once and the menu has to outlive
  // the handler that opens it.
  m_listMenu = new QMenu(this);
  m_listMenu->setObjectName("GroupListMenu");
  connect(m_listMenu->addAction("&Show comment"), &QAction::triggered, this, [this] { m_admin.ShowComment(false); });
  connect(m_listMenu->addAction("&Edit comment"), &QAction::triggered, this, [this] { m_admin.ShowComment(true); });
  connect(m_listMenu->addAction("show project path"), &QAction::triggered, this, [this] { m_admin.ShowInfo(); });
  // A list view reports this position in viewport coordinates, hence the mapping through the
  // viewport.
  connect(m_groupList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_listMenu->popup(m_groupList->viewport()->mapToGlobal(p)); });
  return page;
}

// `list` refers to the caller's member pointer, which is filled here. Info is connected here as
// well, while Load is left to the constructor because the two pages call different core methods.
QWidget* TProjectAdminDlg::BuildListPage(QListWidget*& list, const char* name, const char* loadName,
                                         const char* infoName) {
  auto* page = new QWidget;
  list = new QListWidget(page);
  list->setObjectName(name);
  auto* loadBtn = Button("Load", loadName, page);
  auto* infoBtn = Button("Info", infoName, page);
  m_infoButtons.push_back(infoBtn);
  connect(infoBtn, &QPushButton::clicked, this, [this] { m_admin.ShowInfo(); });
  auto* row = new QHBoxLayout;
  row->addWidget(loadBtn);
  row->addWidget(infoBtn);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(list, 1);
  layout->addLayout(row);
  return page;
}

void TProjectAdminDlg::Prepare(TAdminPage page, bool newMode) {
  // The tab is chosen from the result of Open, not from `page`, so the core has the last word on
  // what is shown. The cast needs the enum values to follow the tab order.
  TAdminPage shown = m_admin.Open(newMode, page);
  Refresh();
  m_pages->setCurrentIndex(static_cast<int>(shown));
}

// The answer comes from the core's Close by way of done, not from which button ended the dialog.
bool TProjectAdminDlg::Execute(TAdminPage page, bool newMode) {
  Prepare(page, newMode);
  return exec() == QDialog::Accepted;
}

// Copies state from the core to the widgets, not the other way. Typed text survives this because
// the textEdited handlers have already put it into the core.
void TProjectAdminDlg::Refresh() {
  RefreshFields();
  RefreshGroups();
  RefreshLists();
}

void TProjectAdminDlg::RefreshFields() {
  const TAdminFields& f = m_admin.Fields;
  // setText sends no textEdited: the changed mark stays as the core has it.
  m_name->setText(ToQ(f.Name));
  m_dir->setText(ToQ(f.Directory));
  m_mainFile->setText(ToQ(f.MainFile));
  m_build->setText(ToQ(f.Build));
  m_cur->setText(ToQ(f.Current));
  m_tot->setText(ToQ(f.Total));
  m_first->setText(ToQ(f.First));
  m_last->setText(ToQ(f.Last));
  for (QPushButton* b : m_infoButtons) b->setEnabled(m_admin.InfoEnabled());
  // Disabling the page also disables the widgets on it, its Info button included, whatever the
  // loop above set.
  m_pages->widget(0)->setEnabled(m_admin.EditPageEnabled());
}

void TProjectAdminDlg::RefreshGroups() {
  const auto& captions = m_admin.GroupCaptions();
  for (int i = 0; i < AdminGroupCount; ++i) {
    m_tabs->Button(i)->setText(ToQ(captions[static_cast<size_t>(i)]));
    // The buttons are auto-exclusive, so the checked one cannot be unchecked directly. Going from
    // group 1 to group 3, setChecked(false) on button 1 has no effect, and checking button 3 then
    // releases it.
    m_tabs->Button(i)->setChecked(i == m_admin.CurGroup());
  }
  QStringList names;
  for (const TAdminRow& r : m_admin.GroupRows(m_admin.CurGroup())) names << ToQ(r.Name);
  SetRows(m_groupList, names);
  int sel = m_admin.SelectedRow(m_admin.CurGroup());
  // A negative row clears the current item. setCurrentRow sends no itemClicked, so this does not
  // come back to the core as a click.
  m_groupList->setCurrentRow(sel);
  if (sel >= 0) m_groupList->scrollToItem(m_groupList->item(sel));
}

void TProjectAdminDlg::RefreshLists() {
  QStringList recent;
  for (const TAdminRow& r : m_admin.RecentRows()) recent << ToQ(r.Name);
  SetRows(m_recentList, recent);
  // The row numbers match because SetRows has just made the list equal to RecentRows. Font and
  // colour are set even when SetRows rebuilt nothing, as it compares names and would miss a row
  // where the key alone changed.
  for (int i = 0; i < m_recentList->count(); ++i) {
    // Sample projects stand out in bold maroon.
    bool sample = TProjectAdmin::IsSampleKey(m_admin.RecentRows()[static_cast<size_t>(i)].Key);
    QListWidgetItem* item = m_recentList->item(i);
    QFont f = m_recentList->font();
    f.setBold(sample);
    item->setFont(f);
    item->setForeground(sample ? QColor(128, 0, 0) : m_recentList->palette().color(QPalette::Text));
  }
  QStringList samples;
  for (const std::string& s : m_admin.SampleNames()) samples << ToQ(s);
  SetRows(m_sampleList, samples);
  QPalette pal = m_sampleList->palette();
  // The setting is read at each refresh, so a changed colour shows up the next time.
  pal.setColor(QPalette::Base, WinColor(m_app.Settings.Editor.ReadOnlyColor));
  pal.setColor(QPalette::Text, Qt::black);
  m_sampleList->setPalette(pal);
}

void TProjectAdminDlg::SetRows(QListWidget* list, const QStringList& rows) {
  // Rebuilt only when the rows differ: a click that refreshes the window
  // must not pull the item from under a following double click.
  bool same = list->count() == rows.size();
  // The counts are compared first, so item(i) exists for each i reached; the loop ends at the
  // first difference.
  for (int i = 0; same && i < rows.size(); ++i) same = list->item(i)->text() == rows[i];
  if (same) return;
  // Clearing also drops the current row; for the group list, RefreshGroups sets it again
  // afterwards.
  list->clear();
  list->addItems(rows);
}

void TProjectAdminDlg::EditTabCaption() {
  // The dialog starts with the current group's caption. The new one goes to the core through the
  // callback, whose result is handed back to TTabNameDlg.
  TTabNameDlg dlg(m_admin.GroupCaptions()[static_cast<size_t>(m_admin.CurGroup())],
                  [this](const std::string& c) { return m_admin.SetGroupCaption(c); }, this);
  if (dlg.exec() == QDialog::Accepted) RefreshGroups();
}

// Asks for Accepted, but done still decides the result from the core.
void TProjectAdminDlg::FinishLoad() { done(QDialog::Accepted); }

// Accept, reject, Escape and the close box of a QDialog end in this virtual method, so the core's
// Close runs on each of these ways out.
void TProjectAdminDlg::done(int) {
  // Closing asks about a changed page; the result is the load mark.
  QDialog::done(m_admin.Close() ? QDialog::Accepted : QDialog::Rejected);
}

bool TProjectAdminDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == m_dir) m_admin.BrowseDirectory();
    else if (watched == m_mainFile) m_admin.BrowseMainFile();
    else return QDialog::eventFilter(watched, event);
    Refresh();
    // The double click is consumed, so the line edit does not select a word as it normally would.
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // A press is not consumed: after the help is shown it goes on to the field, which still takes
    // the focus.
    QLineEdit* fields[] = {m_cur, m_tot, m_first, m_last};
    for (int i = 0; i < 4; ++i)
      if (watched == fields[i]) {
        // The pop-up help of the time field.
        QToolTip::showText(fields[i]->mapToGlobal(QPoint(0, fields[i]->height())), kTimeHelp[i], fields[i]);
      }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vesk
