/*
 * Lets the user choose a folder by drive, by double click in the folder list or by typing a path.
 * Each of these ways ends in SetFolder, which keeps m_folder, the path field, the drive box and
 * both lists in step. Execute prepares the dialog with Setup, runs it and returns the text of the
 * path field. FillDrives runs once in the constructor, because SetFolder looks up the drive among
 * its entries.
 */
#include "ui/dir_edit_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStorageInfo>
#include <QVBoxLayout>
#include "ui/qt_convert.h"

namespace vesk {

namespace {

// File systems that hold no user folders.
bool IsPseudoFileSystem(const QByteArray& type) {
  // Whole names are compared, so "tmpfs", which is not listed, does not count as one of these
  // although "devtmpfs" does.
  static const char* const pseudo[] = {"proc", "sysfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
                                       "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl",
                                       "autofs", "binfmt_misc", "devtmpfs", "nsfs", "efivarfs", "squashfs"};
  for (const char* p : pseudo)
    if (type == p) return true;
  return false;
}
}  // namespace

TDirEditDlg::TDirEditDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("DirEditDlg");
  m_pathPanel = new QWidget(this);
  m_pathPanel->setObjectName("PathPanel");
  auto* panelLayout = new QHBoxLayout(m_pathPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(new QLabel("Project:", m_pathPanel));
  m_projectLabel = new QLabel(m_pathPanel);
  m_projectLabel->setObjectName("ProjectLabel");
  QFont bold = m_projectLabel->font();
  bold.setBold(true);
  m_projectLabel->setFont(bold);
  panelLayout->addWidget(m_projectLabel, 1);

  m_drives = new QComboBox(this);
  m_drives->setObjectName("DriveCombo");
  m_folders = new QListWidget(this);
  m_folders->setObjectName("FolderList");
  m_files = new QListWidget(this);
  m_files->setObjectName("FileList");
  // The files are shown for orientation only; the result is always a folder.
  m_files->setSelectionMode(QAbstractItemView::NoSelection);
  m_selected = new QLineEdit(this);
  m_selected->setObjectName("SelectedDir");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("DirButtons");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Folders", this), 0, 0);
  grid->addWidget(new QLabel("Files", this), 0, 1);
  grid->addWidget(m_folders, 1, 0);
  grid->addWidget(m_files, 1, 1);
  grid->addWidget(new QLabel("Drives", this), 2, 0);
  grid->addWidget(m_drives, 3, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pathPanel);
  layout->addLayout(grid, 1);
  layout->addWidget(new QLabel("selected directory", this));
  layout->addWidget(m_selected);
  layout->addWidget(buttons);
  resize(520, 420);

  connect(m_folders, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { EnterFolderItem(m_folders->row(item)); });
  // activated comes only from a choice by the user, so the setCurrentIndex call in SetFolder does
  // not lead back here.
  connect(m_drives, &QComboBox::activated, this, [this](int i) { SetFolder(m_drives->itemData(i).toString()); });
  // A typed path that does not exist leaves the lists and m_folder unchanged; the text itself
  // stays in the field.
  connect(m_selected, &QLineEdit::returnPressed, this, [this] {
    QString typed = m_selected->text();
    if (QDir(typed).exists()) SetFolder(typed);
  });
  FillDrives();
}

void TDirEditDlg::FillDrives() {
  m_drives->clear();
  QStringList seen;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || IsPseudoFileSystem(v.fileSystemType())) continue;
    // A root path can appear more than once among the mounted volumes; it gets one entry.
    if (seen.contains(v.rootPath())) continue;
    seen << v.rootPath();
    m_drives->addItem(v.rootPath(), v.rootPath());
  }
  // The box is never left empty, so there is a drive to choose even when no volume passed the
  // tests.
  if (m_drives->count() == 0) m_drives->addItem(QDir::rootPath(), QDir::rootPath());
}

void TDirEditDlg::Setup(const TDirEditRequest& request) {
  setWindowTitle(ToQ(request.Caption));
  m_pathPanel->setVisible(request.ShowPathPanel);
  m_projectLabel->setText(ToQ(request.ProjectName));
  m_mask = request.Mask.empty() ? "*.*" : request.Mask;
  // A start folder that cannot be shown: its nearest existing parent.
  QString start = ToQ(request.StartFolder);
  // A path written with backslashes is turned into Qt's form first, so that cleanPath and the walk
  // up see its parts.
  start.replace('\\', '/');
  QString path = QDir::cleanPath(start.isEmpty() ? QDir::homePath() : start);
  // If only "/home/x" exists, "/home/x/gone/sub" is cut to "/home/x/gone" and then to "/home/x". A
  // root is its own parent, which ends the loop when nothing exists.
  while (!QDir(path).exists()) {
    QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  SetFolder(QDir(path).exists() ? path : QDir::homePath());
}

// An empty result means that the dialog was cancelled or that the field held nothing but blanks.
std::string TDirEditDlg::Execute(const TDirEditRequest& request) {
  Setup(request);
  if (exec() != QDialog::Accepted) return {};
  return FromQ(SelectedDirectory());
}

void TDirEditDlg::SetFolder(const QString& folder) {
  // A relative path is resolved against the program's current directory, so m_folder is absolute
  // from here on.
  m_folder = QDir(folder).absolutePath();
  m_selected->setText(m_folder);
  // The longest mount point holding the folder is its drive.
  int best = -1;
  for (int i = 0; i < m_drives->count(); ++i) {
    QString root = m_drives->itemData(i).toString();
    // With "/" and "/mnt/data" in the box, "/mnt/data/x" begins with both, and the longer one wins
    // whatever their order.
    if (m_folder.startsWith(root) && (best < 0 || root.size() > m_drives->itemData(best).toString().size())) best = i;
  }
  if (best >= 0) m_drives->setCurrentIndex(best);
  FillLists();
}

// Returns the field and not m_folder, so a path typed without Enter counts too, and it is not
// tested for existence.
QString TDirEditDlg::SelectedDirectory() const { return m_selected->text().trimmed(); }

void TDirEditDlg::FillLists() {
  m_folders->clear();
  m_files->clear();
  QDir dir(m_folder);
  if (!dir.isRoot()) m_folders->addItem("..");
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    m_folders->addItem(name);
  // The mask limits the files only; folders are all listed, so the way to a deeper folder stays
  // open.
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (TProjectAdmin::MatchesMask(FromQ(name), m_mask)) m_files->addItem(name);
}

void TDirEditDlg::EnterFolderItem(int row) {
  if (row < 0 || row >= m_folders->count()) return;
  QDir dir(m_folder);
  QString name = m_folders->item(row)->text();
  // ".." is the entry FillLists adds itself. If a step fails, QDir keeps its path, and SetFolder
  // then lists the same folder again.
  if (name == "..") dir.cdUp();
  else dir.cd(name);
  SetFolder(dir.absolutePath());
}

}  // namespace vesk
