/*
 * Shows the parameters of a file search in a modal form and reads them back. Execute drives the
 * round: Load fills the widgets, exec runs the window, and Take copies the widgets back whichever
 * button closed it, so only the return value tells whether to search. UpdateEnabling ties the
 * folder widgets to the directories radio button, and Take relies on that enabled state to decide
 * whether the folder values are read. Text crosses between the core's byte strings and Qt through
 * BytesToQ and QToBytes.
 */
#include "ui/find_in_files_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/search_results.h"

namespace vesk {

namespace {

// This and the next two helpers create widgets without a parent; they receive one when their
// layout is attached to a box or to the dialog.
QCheckBox* Check(const char* caption, const char* name) {
  auto* c = new QCheckBox(caption);
  c->setObjectName(name);
  return c;
}

QRadioButton* Radio(const char* caption, const char* name) {
  auto* r = new QRadioButton(caption);
  r->setObjectName(name);
  return r;
}

QComboBox* Combo(const char* name) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(true);
  // Pressing Enter must not add the typed text to the list, because the history is maintained in
  // Take through AddToHistory.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumContentsLength(40);
  return c;
}

// The text is set last: adding the first item to an empty combo selects it, which would otherwise
// leave a history entry in the edit field.
void Fill(QComboBox* combo, const std::vector<std::string>& history, const std::string& text) {
  combo->clear();
  for (const std::string& h : history) combo->addItem(BytesToQ(h));
  combo->setCurrentText(BytesToQ(text));
}

}  // namespace

TFindInFilesDlg::TFindInFilesDlg(IHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setObjectName("FindInFilesDlg");
  setWindowTitle("Find In Files");
  auto* layout = new QVBoxLayout(this);

  auto* textRow = new QHBoxLayout;
  m_text = Combo("TextCombo");
  auto* textLabel = new QLabel("&Text to find:");
  textLabel->setBuddy(m_text);
  textRow->addWidget(textLabel);
  textRow->addWidget(m_text, 1);
  layout->addLayout(textRow);

  auto* groups = new QHBoxLayout;
  auto* options = new QGroupBox("Options");
  auto* ol = new QVBoxLayout(options);
  ol->addWidget(m_case = Check("&Case sensitive", "cbCaseSensitive"));
  ol->addWidget(m_whole = Check("&Whole words only", "cbWholeWords"));
  ol->addWidget(m_regex = Check("Reg&ular expressions", "cbRegularExpressions"));
  groups->addWidget(options);
  // The three radio buttons exclude one another because they share this box as their parent.
  auto* where = new QGroupBox("Where");
  auto* wl = new QVBoxLayout(where);
  wl->addWidget(m_project = Radio("Search all files in &project", "rbProject"));
  wl->addWidget(m_open = Radio("Search all &open files", "rbOpenFiles"));
  wl->addWidget(m_dirs = Radio("Search in &directories", "rbDirectories"));
  groups->addWidget(where);
  layout->addLayout(groups);

  // "&&" is one ampersand in a caption.
  auto* dirGroup = new QGroupBox("Search Directory Options && Mask ");
  auto* dl = new QVBoxLayout(dirGroup);
  auto* dirRow = new QHBoxLayout;
  m_dir = Combo("DirCombo");
  m_browse = new QPushButton("&Browse ...");
  m_browse->setObjectName("btnBrowse");
  dirRow->addWidget(m_dir, 1);
  dirRow->addWidget(m_browse);
  dl->addLayout(dirRow);
  dl->addWidget(m_subdirs = Check("Include subdirectories", "cbSubdirs"));
  layout->addWidget(dirGroup);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_ok = new QPushButton("&OK");
  m_ok->setObjectName("btnOK");
  m_ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel");
  cancel->setObjectName("btnCancel");
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_browse, &QPushButton::clicked, this, &TFindInFilesDlg::BrowseClick);
  // A change of choice toggles two buttons and so runs UpdateEnabling twice; it reads the state
  // afresh each time, so the repeat does no harm.
  for (QRadioButton* r : {m_project, m_open, m_dirs})
    connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  connect(m_text, &QComboBox::editTextChanged, this,
          [this](const QString& t) { m_ok->setEnabled(!t.isEmpty()); });
}

void TFindInFilesDlg::UpdateEnabling() {
  const bool dirs = m_dirs->isChecked();
  m_dir->setEnabled(dirs);
  m_browse->setEnabled(dirs);
  m_subdirs->setEnabled(dirs);
  // The window colour while the folder can be edited, the button face otherwise.
  QPalette pal = m_dir->palette();
  pal.setColor(QPalette::Base, palette().color(dirs ? QPalette::Base : QPalette::Button));
  m_dir->setPalette(pal);
  // The embedded line edit paints the text area, so it needs the palette as well.
  if (QLineEdit* edit = m_dir->lineEdit()) edit->setPalette(pal);
}

void TFindInFilesDlg::Load(const TFindInFilesParams& p) {
  Fill(m_text, p.textHistory, p.text);
  m_case->setChecked(p.options & soCaseSensitive);
  m_whole->setChecked(p.options & soWholeWords);
  m_regex->setChecked(p.options & soRegExpr);
  m_project->setEnabled(p.projectSelectable);
  (p.where == swProject ? m_project : p.where == swOpenFiles ? m_open : m_dirs)->setChecked(true);
  Fill(m_dir, p.directoryHistory, p.directory);
  m_subdirs->setChecked(p.includeSubdirs);
  // Called directly because setChecked emits no toggled signal when the button was already
  // checked.
  UpdateEnabling();
}

// Since this also runs after Cancel, a caller that wants to drop the edits has to discard p.
void TFindInFilesDlg::Take(TFindInFilesParams& p) const {
  p.text = QToBytes(m_text->currentText());
  AddToHistory(p.textHistory, p.text);
  p.options = (m_case->isChecked() ? soCaseSensitive : 0) | (m_whole->isChecked() ? soWholeWords : 0) |
              (m_regex->isChecked() ? soRegExpr : 0);
  // Directories is the fallback when neither of the other two buttons is checked.
  p.where = m_project->isChecked() ? swProject : m_open->isChecked() ? swOpenFiles : swDirectories;
  // In the other two modes p keeps its directory, directory history and subdirectory flag as they
  // were.
  if (m_dir->isEnabled()) {
    p.directory = QToBytes(m_dir->currentText());
    AddToHistory(p.directoryHistory, p.directory);
    p.includeSubdirs = m_subdirs->isChecked();
  }
}

bool TFindInFilesDlg::Execute(TFindInFilesParams& p) {
  Load(p);
  // Loading an empty text into an already empty combo emits no editTextChanged, so the button's
  // first state is set by hand.
  m_ok->setEnabled(!m_text->currentText().isEmpty());
  const bool ok = exec() == QDialog::Accepted;
  Take(p);
  return ok;
}

// Both the old combo text and the chosen folder go into BrowsedDirectory, which builds the new
// text from them. An empty choice leaves the combo alone.
void TFindInFilesDlg::BrowseClick() {
  const std::string text = QToBytes(m_dir->currentText());
  std::string chosen = m_host.SelectFolder("Select folder to search", BrowseStartFolder(text));
  if (chosen.empty()) return;
  m_dir->setCurrentText(BytesToQ(BrowsedDirectory(text, chosen)));
}

// Centres the window on the usable area of its screen. The frame geometry is used because move
// places the outer frame, title bar included.
void TFindInFilesDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (QScreen* screen = this->screen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  // The zero timer puts the focus change off until control is back in the event loop. With this as
  // context, the call is dropped if the dialog is gone by then.
  QTimer::singleShot(0, this, [this] { m_text->setFocus(); });
}

}  // namespace vesk
