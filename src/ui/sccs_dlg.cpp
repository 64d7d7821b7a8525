/*
 * Implements the dialogs of the version archive on top of TVersionArchive, which holds the
 * versions, the selection and the rules for what is enabled. User actions go to the archive first;
 * Refresh and RefreshContents then rebuild the lists from it, and SyncButtons sets the buttons.
 * While lists are being filled, m_filling keeps the signals of the widgets from reaching the
 * archive as if the user had clicked. TQtArchiveWindows works the other way round: it answers
 * questions through the host or a short-lived modal dialog.
 */
#include "ui/sccs_dlg.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/unit_dlgs.h"

namespace vesk {

// --- TShowHistFile ------------------------------------------------------------------

TShowHistFile::TShowHistFile(QWidget* parent) : QDialog(parent) {
  setObjectName("ShowHistFile");
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName("HistMemo");
  // Long lines stay whole and are reached with the horizontal scroll bar, so the line structure on
  // screen is that of the text.
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("HistOk");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_memo, 1);
  layout->addLayout(buttons);
  resize(560, 380);
}

// The result of exec() is not looked at: closing with Escape returns the edited text just as OK
// does. A caller that must know about a change has to compare the result with what it passed in.
std::string TShowHistFile::Execute(const std::string& caption, const std::string& text, bool editable) {
  setWindowTitle(ScreenText(caption));
  m_memo->setPlainText(ScreenText(text));
  m_memo->setReadOnly(!editable);
  exec();
  // toPlainText ends lines with a plain LF, so the original is brought to the same form for the
  // comparison: "a\r\nb" becomes "a\nb". CR LF is replaced before single CR, otherwise each pair
  // would turn into two line ends.
  QString shown = m_memo->toPlainText();
  // Unchanged text keeps its own bytes and line ends.
  if (shown == ScreenText(text).replace("\r\n", "\n").replace('\r', '\n')) return text;
  return FromScreen(shown);
}

// --- TProjNameDlg ---------------------------------------------------------------------

TProjNameDlg::TProjNameDlg(std::function<bool(const std::string&)> accept, QWidget* parent) : QDialog(parent) {
  setObjectName("ProjNameDlg");
  setWindowTitle("Project Name");
  m_edit = new QLineEdit(this);
  m_edit->setObjectName("ProjNameEdit");
  m_ok = new QPushButton("OK", this);
  m_ok->setObjectName("ProjNameOk");
  // Enter in the name field clicks OK and so passes through the same check as the mouse.
  m_ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("ProjNameCancel");
  connect(m_ok, &QPushButton::clicked, this, [this, accept] {
    // The captured function hides the member of the same name, hence the qualified
    // QDialog::accept. A refused name leaves the dialog open with the text in place for another
    // try.
    if (accept(FromScreen(m_edit->text()))) QDialog::accept();
    else m_edit->setFocus();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Enter new Project Name:", this));
  layout->addWidget(m_edit);
  layout->addLayout(buttons);
  resize(320, 110);
}

// --- TQtArchiveWindows -----------------------------------------------------------------

std::string TQtArchiveWindows::ChooseFolder(const std::string& title, const std::string& initialFolder) {
  return m_host.SelectFolder(title, initialFolder);
}

std::string TQtArchiveWindows::ChooseSaveName(const TFileDialogRequest& request) {
  return m_host.SaveFileDialog(request);
}

// name is both the suggestion and the result, and it is written only after OK; a cancelled dialog
// leaves it as it was. The lambda refers to locals of this call, which is sound because the dialog
// is modal and ends before they do.
bool TQtArchiveWindows::AskProjectName(std::string& name, const std::function<bool(const std::string&)>& accept) {
  std::string chosen;
  TProjNameDlg dlg(
      [&](const std::string& n) {
        if (!accept(n)) return false;
        // Keeps the very string that accept approved, so the edit field need not be read and
        // converted a second time.
        chosen = n;
        return true;
      },
      m_owner);
  dlg.Edit()->setText(ScreenText(name));
  if (dlg.exec() != QDialog::Accepted) return false;
  name = chosen;
  return true;
}

std::string TQtArchiveWindows::ShowText(const std::string& caption, const std::string& text, bool editable) {
  TShowHistFile dlg(m_owner);
  return dlg.Execute(caption, text, editable);
}

// --- TSCCSdialog -------------------------------------------------------------------------

TSCCSdialog::TSCCSdialog(TVersionArchive& archive, QWidget* parent) : QDialog(parent), m_archive(archive) {
  setObjectName("SCCSdialog");
  auto* history = new QGroupBox("Version history", this);
  m_versions = new QListWidget(history);
  m_versions->setObjectName("VersionList");
  auto* hl = new QVBoxLayout(history);
  hl->addWidget(new QLabel("Current available backups", history));
  hl->addWidget(m_versions);
  auto* contents = new QGroupBox("Contents", this);
  m_contents = new QListWidget(contents);
  m_contents->setObjectName("ContentsList");
  auto* cl = new QVBoxLayout(contents);
  cl->addWidget(new QLabel("Included files", contents));
  cl->addWidget(m_contents);

  auto* mode = new QGroupBox("make backup", this);
  // Radio buttons with the same parent exclude each other, so both are children of this group box
  // and checking one clears the other.
  m_manual = new QRadioButton("manually", mode);
  m_manual->setObjectName("BackupManually");
  m_onClose = new QRadioButton("project close", mode);
  m_onClose->setObjectName("BackupOnClose");
  auto* ml = new QVBoxLayout(mode);
  ml->addWidget(m_manual);
  ml->addWidget(m_onClose);

  auto* buttons = new QVBoxLayout;
  QPushButton* save = MakeButton("save version", "SaveVersionButton");
  QPushButton* restore = MakeButton("restore version", "RestoreVersionButton");
  QPushButton* remove = MakeButton("delete version", "DeleteVersionButton");
  QPushButton* view = MakeButton("view file", "ViewFileButton");
  QPushButton* info = MakeButton("view info", "ViewInfoButton");
  QPushButton* exit = MakeButton("Exit", "ExitButton");
  for (QPushButton* b : {save, restore, remove, view, info}) buttons->addWidget(b);
  buttons->addWidget(mode);
  buttons->addStretch(1);
  buttons->addWidget(exit);

  auto* lists = new QHBoxLayout;
  lists->addWidget(history, 1);
  lists->addWidget(contents, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(save, &QPushButton::clicked, this, [this] {
    // The list is rebuilt whatever Store reports, so it shows the archive's state after a failed
    // or cancelled save too.
    m_archive.Store(false);
    Refresh();
  });
  connect(restore, &QPushButton::clicked, this, [this] {
    // A completed restore closes the window with Accepted, which Execute returns to its caller.
    // With another status the window stays open and unchanged.
    if (m_archive.Restore().Status == TArchiveStatus::Done) accept();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    m_archive.Delete();
    Refresh();
  });
  connect(view, &QPushButton::clicked, this, [this] { m_archive.ViewFile(m_contents->currentRow()); });
  connect(info, &QPushButton::clicked, this, [this] { m_archive.ViewInfo(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  // The row number is passed on as the version's index, so the list has to keep the order of
  // VersionRows. Row -1 means that no version is current.
  connect(m_versions, &QListWidget::currentRowChanged, this, [this](int row) {
    if (m_filling) return;
    m_archive.SelectVersion(row);
    RefreshContents();
  });
  connect(m_contents, &QListWidget::currentRowChanged, this, [this](int row) {
    if (m_filling) return;
    m_archive.ClickContent(row);
    SyncButtons();
  });
  connect(m_contents, &QListWidget::itemChanged, this, &TSCCSdialog::ContentChanged);
  // A switch toggles both radio buttons, one off and one on. Reacting to the one that goes on
  // gives a single SetAutoVersion call.
  connect(m_manual, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_filling && on) m_archive.SetAutoVersion(false);
  });
  connect(m_onClose, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_filling && on) m_archive.SetAutoVersion(true);
  });
}

QPushButton* TSCCSdialog::MakeButton(const char* text, const char* name) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  // Keeps Enter in one of the lists from clicking a button such as "save version".
  b->setAutoDefault(false);
  return b;
}

// Finds a button by the object name given in the constructor, or null for an unknown one. Prepare
// and SyncButtons use the result unchecked, so a name changed in one place has to be changed in
// the other.
QPushButton* TSCCSdialog::Button(const char* objectName) const { return findChild<QPushButton*>(objectName); }

// Fill comes first because Refresh merely copies what the archive already holds. Execute adds the
// modal loop, so the window can also be prepared without blocking.
void TSCCSdialog::Prepare() {
  m_archive.Fill();
  Refresh();
  // A list with the focus makes its first row current: a version is chosen
  // by the user, not by opening the window.
  Button("SaveVersionButton")->setFocus();
}

int TSCCSdialog::Execute() {
  Prepare();
  return exec();
}

// clear() and setCurrentRow() send currentRowChanged; without the guard, the -1 from clearing
// would reach SelectVersion and lose the selection about to be restored.
void TSCCSdialog::Refresh() {
  m_filling = true;
  setWindowTitle(ScreenText(m_archive.Caption()));
  m_versions->clear();
  for (const std::string& row : m_archive.VersionRows()) m_versions->addItem(ScreenText(row));
  m_versions->setCurrentRow(m_archive.SelectedVersion());
  (m_archive.AutoVersion() ? m_onClose : m_manual)->setChecked(true);
  // The guard is a plain flag, not a counter: RefreshContents sets and clears it itself, so it is
  // called after this block and not inside it.
  m_filling = false;
  RefreshContents();
}

void TSCCSdialog::RefreshContents() {
  m_filling = true;
  m_contents->clear();
  for (const TArchiveRow& row : m_archive.Contents()) AddListRow(m_contents, row.Text, row.Header, row.Checked);
  m_filling = false;
  SyncButtons();
}

void TSCCSdialog::ContentChanged(QListWidgetItem* item) {
  if (m_filling || !item) return;
  // The boxes show what a version holds; a click turns them back.
  const int row = m_contents->row(item);
  const auto& rows = m_archive.Contents();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  // setCheckState sends itemChanged again, which would call this method from within itself.
  m_filling = true;
  item->setCheckState(rows[static_cast<size_t>(row)].Checked ? Qt::Checked : Qt::Unchecked);
  m_filling = false;
}

// Runs after each refill of the contents and each click on a row, as both can change what the
// archive allows.
void TSCCSdialog::SyncButtons() {
  Button("RestoreVersionButton")->setEnabled(m_archive.RestoreEnabled());
  Button("DeleteVersionButton")->setEnabled(m_archive.DeleteEnabled());
  Button("ViewInfoButton")->setEnabled(m_archive.InfoEnabled());
  Button("ViewFileButton")->setEnabled(m_archive.ViewEnabled());
}

}  // namespace vesk
