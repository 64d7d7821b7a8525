/*
 * Three dialogs for external tools: the file locations of the built-in ones, the properties of one
 * user tool, and the list of user tools. They keep the rules in TToolLocs and TUserToolsSetup and
 * ask the host for file dialogs and beeps. The list dialog opens the properties dialog for Add and
 * Edit, passes the result to the setup and refills itself from the setup's titles. Texts cross
 * between Qt and the core through Q and S.
 */
#include "ui/tool_menu_dlgs.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/paths.h"

namespace vesk {

namespace {

// Names and paths are the file system's bytes (UTF-8 here).
QString Q(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
// The reverse of Q. Both must use the same file name encoding, or a path would change on its way
// through a field.
std::string S(const QString& s) { return QFile::encodeName(s).toStdString(); }

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(name);
  // Keeps Enter from pressing whichever button comes first; a dialog that wants a default button
  // sets it itself.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---- TToolLocsDlg ---------------------------------------------------------------------

TToolLocsDlg::TToolLocsDlg(TToolLocs& locs, IHost& host, QWidget* parent)
    : QDialog(parent), m_locs(locs), m_host(host) {
  setObjectName("ToolLocs");
  setWindowTitle("VARDO Tools file locations");
  auto* grid = new QGridLayout(this);
  for (size_t i = 0; i < m_locs.Rows().size(); ++i) {
    const int r = static_cast<int>(i);
    auto* label = new QLabel(QString::fromLatin1(m_locs.Rows()[i].label), this);
    auto* edit = new QLineEdit(this);
    // A path is changed through its button and SetLocation, so the field never holds text that the
    // core does not know.
    edit->setReadOnly(true);
    edit->setObjectName(QString("Path_%1").arg(m_locs.Rows()[i].key));
    edit->setMinimumWidth(380);
    auto* btn = Button("location", "", this);
    btn->setObjectName(QString("Location_%1").arg(m_locs.Rows()[i].key));
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    grid->addWidget(btn, r, 2);
    m_edits.push_back(edit);
    m_buttons.push_back(btn);
    // The row is captured by its index, which also finds its field in m_edits. Rows() must
    // therefore keep its order and length while the dialog lives.
    connect(btn, &QPushButton::clicked, this, [this, i] {
      TFileDialogRequest req = m_locs.LocationRequest(i);
      std::vector<std::string> chosen = m_host.OpenFileDialog(req);
      // An empty list means that no file was chosen, and the old location stays.
      if (chosen.empty()) return;
      m_locs.SetLocation(i, chosen.front());
      Refresh();
    });
  }
  auto* row = new QHBoxLayout;
  auto* save = Button("save all", "SaveAll", this);
  auto* exit = Button("exit", "ExitBtn", this);
  row->addStretch();
  row->addWidget(save);
  row->addWidget(exit);
  // The buttons take the first grid row after the last tool and span its three columns: with 5
  // tools, in rows 0 to 4, they go into row 5.
  grid->addLayout(row, static_cast<int>(m_locs.Rows().size()), 0, 1, 3);
  connect(save, &QPushButton::clicked, this, [this] { m_locs.SaveAll(); });
  // Exit does not call SaveAll. It reaches done() through reject(), and FormClose runs there.
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TToolLocsDlg::Refresh() {
  for (size_t i = 0; i < m_edits.size(); ++i) m_edits[i]->setText(Q(m_locs.Rows()[i].path));
}

void TToolLocsDlg::showEvent(QShowEvent* e) {
  // FormShow and Refresh run before the base class, so the fields are filled by the time the
  // window is shown.
  m_locs.FormShow();
  Refresh();
  QDialog::showEvent(e);
}

void TToolLocsDlg::done(int result) {
  // Runs for every result code, while the dialog is still open, so the core can use the host
  // before the window goes.
  m_locs.FormClose(m_host);
  QDialog::done(result);
}

// ---- TUserToolPropsDlg --------------------------------------------------------------------

TUserToolPropsDlg::TUserToolPropsDlg(IHost& host, const TUserToolsSetup& setup, const std::string& projectDir,
                                     QWidget* parent)
    : QDialog(parent), m_host(host), m_setup(setup) {
  setObjectName("UserToolProps");
  setWindowTitle("User Tool  Properties");
  auto* grid = new QGridLayout(this);
  // Adds a captioned field in the given grid row and returns it. It refers to the local grid, so
  // it is of use in this constructor only.
  auto field = [&](int row, const char* caption, const char* name) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMinimumWidth(360);
    grid->addWidget(e, row, 1);
    return e;
  };
  m_title = field(0, "Title", "Title");
  m_program = field(1, "Program", "Program");
  m_folder = field(2, "Working Dir", "WorkingDir");
  m_params = field(3, "Parameters", "Parameters");
  // An empty folder stays empty: the tool then starts in the project's folder.
  m_folder->setPlaceholderText(Q(projectDir.empty() ? std::string("(project directory)") : projectDir));
  auto* progBtn = Button("...", "ProgramBtn", this);
  auto* dirBtn = Button("...", "WorkingDirBtn", this);
  grid->addWidget(progBtn, 1, 2);
  grid->addWidget(dirBtn, 2, 2);
  connect(progBtn, &QPushButton::clicked, this, [this] {
    TFileDialogRequest r;
    r.title = "Path and EXE for " + S(m_title->text());
    r.filters = {{"executables", "*.exe"}, {"all", "*"}};
    // The file dialog starts at a folder worked out from the program typed so far, not from the
    // one stored with the tool.
    r.initialFolder = m_setup.ProgramDialogFolder(S(m_program->text()));
    std::vector<std::string> chosen = m_host.OpenFileDialog(r);
    if (!chosen.empty()) m_program->setText(Q(chosen.front()));
  });
  connect(dirBtn, &QPushButton::clicked, this, [this] {
    std::string start = S(m_folder->text());
    // With no working folder given, the search starts from the program's folder. The field itself
    // stays empty unless a folder is chosen.
    if (start.empty()) start = m_setup.ProgramDialogFolder(S(m_program->text()));
    std::string chosen = m_host.SelectFolder("Working Directory for " + S(m_title->text()), start);
    if (!chosen.empty()) m_folder->setText(Q(chosen));
  });
  auto* row = new QHBoxLayout;
  auto* ok = Button("OK", "OkBtn", this);
  auto* cancel = Button("Cancel", "CancelBtn", this);
  ok->setDefault(true);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  grid->addLayout(row, 4, 0, 1, 3);
  // accept is virtual, so this connection reaches the title check in TUserToolPropsDlg::accept
  // below.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserToolPropsDlg::SetTool(const TUserTool& tool) {
  m_title->setText(Q(tool.title));
  m_program->setText(Q(tool.program));
  m_folder->setText(Q(tool.folder));
  m_params->setText(Q(tool.params));
}

TUserTool TUserToolPropsDlg::Tool() const {
  // The values are in the order of TUserTool's members, and the texts are returned as typed, with
  // any blanks around them.
  return {S(m_title->text()), S(m_program->text()), S(m_folder->text()), S(m_params->text())};
}

void TUserToolPropsDlg::accept() {
  // A refused title keeps the dialog open with the focus on the field, so a caller that sees
  // Accepted has a title that passed TitleAccepted.
  if (!TUserToolsSetup::TitleAccepted(S(m_title->text()))) {
    m_host.Beep();
    m_title->setFocus();
    return;
  }
  QDialog::accept();
}

// ---- TUserToolsDlg -------------------------------------------------------------------------

TUserToolsDlg::TUserToolsDlg(TUserToolsSetup& setup, IHost& host, const std::string& projectDir, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_host(host), m_projectDir(projectDir) {
  setObjectName("UserToolsSetup");
  setWindowTitle("User Tools Setup");
  auto* box = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Tools", this));
  m_list = new QListWidget(this);
  m_list->setObjectName("Tools");
  m_list->setMinimumSize(260, 220);
  left->addWidget(m_list);
  box->addLayout(left);
  auto* right = new QVBoxLayout;
  auto* add = Button("Add ...", "AddBtn", this);
  auto* del = Button("Delete", "DeleteBtn", this);
  auto* edit = Button("Edit", "EditBtn", this);
  auto* close = Button("Close", "CloseBtn", this);
  for (QPushButton* b : {add, del, edit}) right->addWidget(b);
  right->addStretch();
  right->addWidget(close);
  box->addLayout(right);
  connect(add, &QPushButton::clicked, this, &TUserToolsDlg::AddClick);
  connect(del, &QPushButton::clicked, this, &TUserToolsDlg::DeleteClick);
  connect(edit, &QPushButton::clicked, this, &TUserToolsDlg::EditClick);
  // The double-clicked item is not passed on; EditClick works on the selected row, just as it does
  // for the button.
  connect(m_list, &QListWidget::itemDoubleClicked, this, &TUserToolsDlg::EditClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Add and Edit run the properties dialog through this callable, so replacing it changes how both
  // get their answer. False means cancelled.
  RunProps = [](TUserToolPropsDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
  Fill({});
}

// Rebuilds the list from the setup and makes the row titled select the current one. An empty
// select leaves the rows of ordinary, non-empty titles unselected.
void TUserToolsDlg::Fill(const std::string& select) {
  m_list->clear();
  for (const std::string& t : m_setup.Titles()) {
    m_list->addItem(Q(t));
    if (SameText(t, select)) m_list->setCurrentRow(m_list->count() - 1);
  }
}

std::string TUserToolsDlg::Selected() const {
  QListWidgetItem* item = m_list->currentItem();
  // In Qt a row can be current without being selected, so both are checked; otherwise Delete could
  // remove a tool that is not highlighted. An empty string means no selection.
  return item && item->isSelected() ? S(item->text()) : std::string();
}

void TUserToolsDlg::AddClick() {
  TUserToolPropsDlg props(m_host, m_setup, m_projectDir, this);
  if (!RunProps(props)) return;
  TUserTool tool = props.Tool();
  // The list is refilled only if the setup took the tool. The title is trimmed for the comparison
  // in Fill: " Lister " typed with blanks selects a row titled "Lister".
  if (m_setup.Add(tool)) Fill(Trim(tool.title));
}

void TUserToolsDlg::EditClick() {
  std::string title = Selected();
  if (title.empty()) {
    m_host.Beep();
    return;
  }
  TUserToolPropsDlg props(m_host, m_setup, m_projectDir, this);
  props.SetTool(m_setup.Entry(title));
  if (!RunProps(props)) return;
  TUserTool tool = props.Tool();
  // The title from before the dialog tells the setup which entry to change, as the user may have
  // renamed it: "Old" edited to "New" is passed as Edit("Old", tool), and Fill then selects "New".
  if (m_setup.Edit(title, tool)) Fill(Trim(tool.title));
}

void TUserToolsDlg::DeleteClick() {
  std::string title = Selected();
  if (title.empty()) {
    m_host.Beep();
    return;
  }
  m_setup.Delete(title);
  // Nothing is selected afterwards, so a second click on Delete beeps instead of removing the next
  // tool.
  Fill({});
}

}  // namespace vesk
