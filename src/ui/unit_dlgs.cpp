/*
 * Builds two modal windows and keeps them in step with the models they hold by reference. User
 * actions go to the model, and lists, panels and enabled buttons are read back from it instead of
 * being worked out here. Filling a list fires the same Qt signals as a click, so refills run under
 * a flag or a signal blocker. Execute runs Prepare, which opens the model and fills the widgets,
 * before it enters the modal loop.
 */
#include "ui/unit_dlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {

namespace {
const QColor kHeaderText(0, 0, 128);      // navy
const QColor kHeaderBack(0xE8, 0xEE, 0xF8);
}  // namespace

// Bytes that are not valid UTF-8 decode to replacement characters, so encoding the result again
// gives other bytes and the comparison fails. The single byte E9 comes back as EF BF BD and is
// therefore read as Latin-1, which shows é.
QString ScreenText(const std::string& bytes) {
  QString u = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (u.toUtf8().toStdString() == bytes) return u;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The item joins the list as soon as it is constructed, so the flags and check state set below can
// already emit itemChanged. Callers listening to that signal must ignore it while they add rows.
void AddListRow(QListWidget* list, const std::string& text, bool header, bool checked) {
  auto* item = new QListWidgetItem(ScreenText(text), list);
  if (header) {
    item->setFlags(Qt::ItemIsEnabled);
    item->setForeground(kHeaderText);
    item->setBackground(kHeaderBack);
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
  } else {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // A check box is drawn only for an item that has a check state, so the unchecked case is set
    // as well.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Gives back the original bytes only if the text is unchanged and they were not UTF-8. With an
// original of byte E9, an untouched é returns E9, while é edited to éa returns the UTF-8 bytes C3
// A9 61. Without an original the result is UTF-8.
std::string FromScreen(const QString& text, const std::string& original) {
  // Text that came in as Latin-1 goes back as Latin-1.
  if (!original.empty() && ScreenText(original) == text &&
      QString::fromUtf8(original.data(), static_cast<qsizetype>(original.size())).toUtf8().toStdString() != original)
    return original;
  return text.toUtf8().toStdString();
}

// --- TAddDlg -------------------------------------------------------------------------

TAddDlg::TAddDlg(TUnitList& list, TCreateUnitFn createUnit, QWidget* parent)
    : QDialog(parent), m_model(list), m_createUnit(std::move(createUnit)) {
  setObjectName("AddDlg");
  setWindowTitle("Add/Remove an Unit/PCode/Include file to Project's list");
  auto* label = new QLabel("Check box to include file to the SourceCodeControlSystem", this);
  m_list = new QListWidget(this);
  m_list->setObjectName("UnitList");
  m_panel = new QLabel(this);
  m_panel->setObjectName("PathPanel");
  m_panel->setFrameShape(QFrame::Panel);
  m_panel->setFrameShadow(QFrame::Sunken);
  m_panel->setMinimumHeight(22);

  auto* buttons = new QVBoxLayout;
  QPushButton* addUnit = Button("add Unit file", "AddUnitButton");
  QPushButton* addInclude = Button("add Include file", "AddIncludeButton");
  QPushButton* addAny = Button("add Any File", "AddAnyButton");
  m_remove = Button("remove file", "RemoveButton");
  m_open = Button("open file", "OpenButton");
  QPushButton* create = Button("create Unit", "CreateUnitButton");
  QPushButton* sccs = Button("SCCS", "SccsButton");
  QPushButton* exit = Button("Exit", "ExitButton");
  for (QPushButton* b : {addUnit, addInclude, addAny, m_remove, m_open, create}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(sccs);
  buttons->addWidget(exit);

  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(m_list, 1);
  left->addWidget(m_panel);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  resize(520, 420);

  auto add = [this](TFileKind kind) {
    m_model.AddWithDialog(kind);
    Refresh();
  };
  connect(addUnit, &QPushButton::clicked, this, [add] { add(TFileKind::Unit); });
  connect(addInclude, &QPushButton::clicked, this, [add] { add(TFileKind::Include); });
  connect(addAny, &QPushButton::clicked, this, [add] { add(TFileKind::Any); });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    m_model.Remove(m_list->currentRow());
    Refresh();
  });
  connect(m_open, &QPushButton::clicked, this, [this] {
    if (m_model.OpenFile(m_list->currentRow())) accept();
  });
  connect(create, &QPushButton::clicked, this, [this] {
    m_model.CreateUnit(m_createUnit);
    Refresh();
  });
  // The value 2 differs from QDialog's Rejected (0) and Accepted (1), so the caller can tell this
  // way out from the others.
  connect(sccs, &QPushButton::clicked, this, [this] { done(SccsResult); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { Select(); });
  connect(m_list, &QListWidget::itemChanged, this, &TAddDlg::RowChanged);
  connect(m_list, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { m_model.DoubleClick(m_list->row(item)); });
}

QPushButton* TAddDlg::Button(const char* text, const char* name) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one of
  // them.
  b->setAutoDefault(false);
  return b;
}

void TAddDlg::Prepare() {
  m_model.Open();
  Refresh();
}

int TAddDlg::Execute() {
  Prepare();
  return exec();
}

// Rebuilds the rows from the model. Clearing, adding and selecting rows can emit currentRowChanged
// and itemChanged; m_filling makes Select and RowChanged ignore them, or half-filled states would
// be written back to the model. One explicit Select at the end brings the panel and buttons up to
// date.
void TAddDlg::Refresh() {
  m_filling = true;
  const int keep = m_model.Selected();
  m_list->clear();
  // One list row is made per model row, headers included, so list row numbers serve directly as
  // model indexes.
  for (const TUnitRow& row : m_model.Rows()) AddListRow(m_list, row.Text, row.Header, row.Checked);
  m_list->setCurrentRow(keep);
  m_filling = false;
  Select();
}

void TAddDlg::Select() {
  if (m_filling) return;
  m_model.Select(m_list->currentRow());
  m_panel->setText(ScreenText(m_model.PanelText()));
  m_panel->setStyleSheet(m_model.PanelRed() ? "color: red;" : "color: black;");
  m_remove->setEnabled(m_model.RemoveEnabled());
  m_open->setEnabled(m_model.OpenEnabled());
}

void TAddDlg::RowChanged(QListWidgetItem* item) {
  if (m_filling || !item) return;
  m_model.SetChecked(m_list->row(item), item->checkState() == Qt::Checked);
}

// --- TUnitNewDlg ---------------------------------------------------------------------

TUnitNewDlg::TUnitNewDlg(TUnitNew& model, std::function<void()> addUnitPath, QWidget* parent)
    : QDialog(parent), m_model(model), m_addUnitPath(std::move(addUnitPath)) {
  setObjectName("UnitNewDlg");
  setWindowTitle("Create a new Unit");
  m_name = new QLineEdit(this);
  m_name->setObjectName("UnitNameEdit");
  auto* check = new QPushButton("Check the Unit name", this);
  check->setObjectName("CheckNameButton");
  check->setAutoDefault(false);
  m_useUnitPaths = new QRadioButton("use existing Unit paths", this);
  m_useUnitPaths->setObjectName("UseUnitPaths");
  m_paths = new QListWidget(this);
  m_paths->setObjectName("UnitPathList");
  m_addPath = new QPushButton("Add a new Unit path", this);
  m_addPath->setObjectName("AddUnitPathButton");
  m_addPath->setAutoDefault(false);
  m_useProject = new QRadioButton("use current project's path", this);
  m_useProject->setObjectName("UseProjectPath");
  m_useCompiler = new QRadioButton("use Compiler's home path", this);
  m_useCompiler->setObjectName("UseCompilerPath");
  m_panel = new QLabel(this);
  m_panel->setObjectName("TargetPanel");
  m_panel->setFrameShape(QFrame::Panel);
  m_panel->setFrameShadow(QFrame::Sunken);
  m_panel->setMinimumHeight(22);
  m_ok = new QPushButton("OK", this);
  m_ok->setObjectName("OkButton");
  m_add = new QPushButton("add to Unit list", this);
  m_add->setObjectName("AddToListButton");
  auto* abort = new QPushButton("Abort", this);
  abort->setObjectName("AbortButton");
  for (QPushButton* b : {m_ok, m_add, abort}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Unit name:", this), 0, 0);
  grid->addWidget(m_name, 0, 1);
  grid->addWidget(check, 0, 2);
  grid->addWidget(m_useUnitPaths, 1, 0, 1, 3);
  grid->addWidget(m_paths, 2, 0, 1, 2);
  grid->addWidget(m_addPath, 2, 2, Qt::AlignTop);
  grid->addWidget(m_useProject, 3, 0, 1, 3);
  grid->addWidget(m_useCompiler, 4, 0, 1, 3);
  grid->addWidget(m_panel, 5, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_add);
  buttons->addWidget(abort);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(460, 330);

  connect(m_name, &QLineEdit::editingFinished, this, [this] { CheckName(); });
  connect(check, &QPushButton::clicked, this, [this] { CheckName(); });
  for (QRadioButton* r : {m_useUnitPaths, m_useProject, m_useCompiler})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // Switching choices emits toggled twice, off for the old button and on for the new one; only
      // the latter sets the folder.
      if (on) FolderChoiceChanged();
    });
  connect(m_paths, &QListWidget::currentRowChanged, this, [this](int row) {
    m_model.SetUnitPath(row);
    CheckName();
  });
  connect(m_addPath, &QPushButton::clicked, this, [this] {
    if (m_addUnitPath) m_addUnitPath();
    // The paths may have changed in that window, so the model reads them again before the list is
    // refilled.
    m_model.ReadUnitPaths();
    FillPaths();
  });
  connect(m_ok, &QPushButton::clicked, this, [this] {
    m_made = m_model.Ok();
    if (!m_made.empty()) accept();
  });
  connect(m_add, &QPushButton::clicked, this, [this] {
    m_made = m_model.AddToUnitList();
    accept();
  });
  connect(abort, &QPushButton::clicked, this, &QDialog::reject);
}

void TUnitNewDlg::FillPaths() {
  // Without the blocker, clearing could emit row -1, and the handler would pass it to SetUnitPath
  // and run the name check.
  const QSignalBlocker block(m_paths);
  m_paths->clear();
  for (const std::string& p : m_model.UnitPaths()) m_paths->addItem(ScreenText(p));
  m_paths->setCurrentRow(m_model.UnitPath());
}

void TUnitNewDlg::Prepare(bool addAllowed) {
  // An aborted window must not return the file made the last time it was open.
  m_made.clear();
  m_model.Open(addAllowed);
  m_name->clear();
  {
    // Blocked, since toggled would run FolderChoiceChanged and with it a check of the name field
    // just emptied.
    const QSignalBlocker block(m_useProject);
    m_useProject->setChecked(true);
  }
  FillPaths();
  Refresh();
}

std::string TUnitNewDlg::Execute(bool addAllowed) {
  Prepare(addAllowed);
  exec();
  return m_made;
}

void TUnitNewDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The template is checked once the window is painted, as the user sees it.
  QTimer::singleShot(0, this, [this] {
    // The window may have closed before the timer fires. A failed template check ends it like
    // Abort, so Execute returns an empty string.
    if (isVisible() && !m_model.CheckTemplate()) reject();
  });
}

void TUnitNewDlg::FolderChoiceChanged() {
  TUnitFolder f = m_useUnitPaths->isChecked() ? TUnitFolder::UnitPaths
                  : m_useCompiler->isChecked() ? TUnitFolder::Compiler
                                               : TUnitFolder::Project;
  m_model.SetFolder(f);
  CheckName();
}

// A message window opened during the check can take the focus from the name field, which emits
// editingFinished and calls this again. m_checking drops that nested call; the outer one still
// does the Refresh.
void TUnitNewDlg::CheckName() {
  if (m_checking) return;
  m_checking = true;
  m_model.SetField(FromScreen(m_name->text()));
  if (!m_model.CheckName()) m_name->setFocus();
  m_checking = false;
  Refresh();
}

void TUnitNewDlg::Refresh() {
  const bool unitPaths = m_model.Folder() == TUnitFolder::UnitPaths;
  m_paths->setEnabled(unitPaths);
  m_addPath->setEnabled(unitPaths);
  m_panel->setText(ScreenText(m_model.PanelText()));
  m_ok->setEnabled(m_model.OkEnabled());
  m_add->setEnabled(m_model.AddEnabled());
}

}  // namespace vesk
