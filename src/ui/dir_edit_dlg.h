#pragma once
// TDirEditDlg: the shared folder choice. A drive list (fixed and network
// drives), a folder list, a file list filtered by a mask and an edit field
// "selected directory" that follows the folder list; optionally a path
// panel that names the project the folder is chosen for.
#include <QDialog>
#include <QString>
#include <string>

#include "projects/project_admin.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace vesk {

class TDirEditDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDirEditDlg(QWidget* parent = nullptr);

  // Sets the window up for a request (caption, panel, mask, start folder).
  void Setup(const TDirEditRequest& request);
  // Modal; the chosen folder, "" when cancelled.
  std::string Execute(const TDirEditRequest& request);

  // The folder shown in the lists; also what "selected directory" holds.
  QString Folder() const { return m_folder; }
  void SetFolder(const QString& folder);
  QString SelectedDirectory() const;

  QComboBox* Drives() const { return m_drives; }
  QListWidget* Folders() const { return m_folders; }
  QListWidget* Files() const { return m_files; }
  QLineEdit* SelectedEdit() const { return m_selected; }
  QWidget* PathPanel() const { return m_pathPanel; }

 private:
  void FillDrives();
  void FillLists();
  void EnterFolderItem(int row);

  QString m_folder;
  std::string m_mask = "*.*";
  QComboBox* m_drives;
  QListWidget* m_folders;
  QListWidget* m_files;
  QLineEdit* m_selected;
  QWidget* m_pathPanel;
  QLabel* m_projectLabel;
};

}  // namespace vesk
