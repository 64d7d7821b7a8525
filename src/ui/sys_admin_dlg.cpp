/*
 * Shows the rows of a TSysAdmin beside folder buttons and wait boxes, and edits the picked row in
 * a line below them. The core holds the state: a handler passes the user's action on, and Refresh
 * then copies texts, check marks and enabled states back into the widgets. The core in turn calls
 * this window, through ISysAdminDialogs, when it needs one of the two sub-windows. FormShow runs
 * when the window is shown, before the first Refresh, and FormClose runs as it closes.
 */
#include "ui/sys_admin_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/err_def_dlg.h"
#include "ui/mask_dlg.h"
#include "ui/pick_box.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

// The label "<Exec & wait" written upwards beside the wait boxes.
class TVerticalLabel : public QWidget {
 public:
  TVerticalLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    // The text lies on its side, so the height of the font decides how wide the widget must be.
    setMinimumWidth(fontMetrics().height() + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Moving the origin to the bottom left corner and turning by -90 degrees makes the x axis run
    // upwards. The rectangle therefore swaps its sides: a widget 20 wide and 200 high draws into
    // one 200 by 20.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
  }

 private:
  QString m_text;
};

// The two arrays run in parallel, and their index is also cast to TWaitBox, so their order must
// stay that of the enum. The rows count from 1: "DebugWait" has index 1 and sits beside row 6.
const char* const kWaitNames[3] = {"SimWait", "DebugWait", "RomSimWait"};
const int kWaitRows[3] = {5, 6, 10};

}  // namespace

// The core gets a reference to this window as its ISysAdminDialogs. The QDialog and
// ISysAdminDialogs bases are already constructed when m_core is initialised, so the cast is valid
// here.
TSysAdminDlg::TSysAdminDlg(IHost& host, const TIniEditor& mainIni, const std::string& programFolder, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<TSysAdmin>(host, static_cast<ISysAdminDialogs&>(*this), mainIni, programFolder)) {
  setObjectName("SysAdmin");
  setWindowTitle(QStringLiteral("System Administration"));
  auto* pages = new QTabWidget(this);
  pages->setObjectName("Pages");
  pages->addTab(BuildControlsPage(), QStringLiteral("Controls"));
  for (const char* name : {"Tools", "Syntax"}) {
    auto* page = new QWidget(pages);
    page->setObjectName(ToQ(name) + "Page");
    pages->addTab(page, ToQ(name));
    // addTab appends, so the page just added has the index count() - 1.
    pages->setTabEnabled(pages->count() - 1, false);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  resize(760, sizeHint().height());
}

TSysAdminDlg::~TSysAdminDlg() = default;

QWidget* TSysAdminDlg::BuildControlsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("ControlsPage");
  auto* v = new QVBoxLayout(page);

  m_box = new TPickBox(page);
  m_box->setObjectName("ControlBox");
  m_box->SetRowHeight(RowHeight);
  m_box->SetBtnWidth(95);
  QStringList caps;
  for (int r = 1; r <= TSysAdmin::RowCount; ++r) caps << ToQ(TSysAdmin::RowCaption(r));
  m_box->SetBtnCapts(caps);
  m_box->SetRows(QStringList(TSysAdmin::RowCount, QString()));
  m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = m_box->frameWidth();
  // The box is exactly as high as its rows plus the frame at top and bottom, which is why it can
  // do without a scroll bar. A row that is added or made higher changes this height with it.
  m_box->setFixedHeight(TSysAdmin::RowCount * RowHeight + 2 * frame);
  connect(m_box, &TPickBox::RowClicked, this, &TSysAdminDlg::RowClicked);

  // Folder icons and wait boxes sit beside their rows.
  auto* side = new QWidget(page);
  side->setFixedSize(50, m_box->height());
  for (int r = 1; r <= TSysAdmin::RowCount; ++r) {
    if (!TSysAdmin::HasFolderIcon(r)) continue;
    auto* b = new QToolButton(side);
    b->setObjectName(QStringLiteral("FolderBtn%1").arg(r));
    b->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Rows count from 1 and the frame comes first: row 10 starts at frame + 9 * 20 = frame + 180.
    // The wait boxes use the same sum, so both stay level with their rows.
    b->setGeometry(0, frame + (r - 1) * RowHeight, RowHeight, RowHeight);
    connect(b, &QToolButton::clicked, this, [this, r] {
      m_core->FolderIconClick(r);
      Refresh();
    });
    // Indexed by the row number itself. Slot 0 and the rows without an icon stay null, and Refresh
    // has to skip them.
    m_icons[static_cast<size_t>(r)] = b;
  }
  for (int i = 0; i < 3; ++i) {
    auto* c = new QCheckBox(side);
    c->setObjectName(kWaitNames[i]);
    c->setGeometry(RowHeight + 6, frame + (kWaitRows[i] - 1) * RowHeight, RowHeight, RowHeight);
    // No Refresh is needed here, as the box already shows its new state. The signal clicked comes
    // from the user and not from setChecked, so Refresh cannot call back into WaitClick.
    connect(c, &QCheckBox::clicked, this,
            [this, i](bool on) { m_core->WaitClick(static_cast<TSysAdmin::TWaitBox>(i), on); });
    m_waits[static_cast<size_t>(i)] = c;
  }
  auto* rows = new QHBoxLayout();
  rows->addWidget(m_box, 1);
  rows->addWidget(side);
  auto* waitLabel = new TVerticalLabel(QStringLiteral("<Exec & wait"), page);
  waitLabel->setFixedHeight(m_box->height());
  rows->addWidget(waitLabel);
  v->addLayout(rows);

  auto* editRow = new QHBoxLayout();
  m_edit = new QLineEdit(page);
  m_edit->setObjectName("ControlEdit");
  connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) { m_core->SetEditText(FromQ(t)); });
  m_store = new QPushButton(QStringLiteral("store"), page);
  m_store->setObjectName("StoreBtn");
  connect(m_store, &QPushButton::clicked, this, [this] {
    // textEdited reports typing but not setText, so the text is handed over once more to make sure
    // that the core stores what the field shows.
    m_core->SetEditText(FromQ(m_edit->text()));
    m_core->StoreClick();
    Refresh();
  });
  editRow->addWidget(m_edit, 1);
  editRow->addWidget(m_store);
  v->addLayout(editRow);

  for (const char* line : {"MainFile %Mp = PathName  %Mb = BaseName  %Me = extension only",
                           "WorkFile %Wp = PathName  %Wb = BaseName  %We = extension only", "ProjectFile %Proj"})
    v->addWidget(new QLabel(ToQ(line), page));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* save = new QPushButton(QStringLiteral("Save"), page);
  save->setObjectName("SaveBtn");
  connect(save, &QPushButton::clicked, this, [this] {
    m_core->Save();
    Refresh();
  });
  auto* exit = new QPushButton(QStringLiteral("Exit"), page);
  exit->setObjectName("ExitBtn");
  connect(exit, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(save);
  buttons->addWidget(exit);
  v->addLayout(buttons);
  return page;
}

void TSysAdminDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_core->FormShow();
  Refresh();
}

void TSysAdminDlg::done(int result) {
  // The core is told first, because QDialog::done hides the window and ends a running exec().
  m_core->FormClose();
  QDialog::done(result);
}

void TSysAdminDlg::Refresh() {
  // List items count from 0 and core rows from 1, so row 1 goes into item 0.
  for (int r = 1; r <= TSysAdmin::RowCount; ++r)
    if (QListWidgetItem* it = m_box->item(r - 1)) it->setText(ToQ(m_core->Row(r)));
  m_box->setEnabled(m_core->ListEnabled());
  for (QToolButton* b : m_icons)
    if (b) b->setEnabled(m_core->ListEnabled());
  m_edit->setText(ToQ(m_core->EditText()));
  m_edit->setEnabled(m_core->EditEnabled());
  for (int i = 0; i < 3; ++i) m_waits[static_cast<size_t>(i)]->setChecked(m_core->Wait(static_cast<TSysAdmin::TWaitBox>(i)));
}

void TSysAdminDlg::RowClicked(int index) {
  // The list's index 0 is the core's row 1. The focus moves after Refresh, because a field that is
  // still disabled cannot take it.
  m_core->RowClick(index + 1);
  Refresh();
  if (m_core->EditEnabled()) m_edit->setFocus();
}

bool TSysAdminDlg::EditErrorDefinitions(TErrDefValues& values) {
  // A substitute given to SetSubDialogs answers in place of the real window. It is not owned here
  // and must live as long as it is set.
  return m_sub ? m_sub->EditErrorDefinitions(values) : TErrDefDlg::Edit(this, values);
}

bool TSysAdminDlg::EditSyntaxAndMasks(TMaskValues& values) {
  return m_sub ? m_sub->EditSyntaxAndMasks(values) : TMaskDlg::Edit(this, values);
}

}  // namespace vesk
