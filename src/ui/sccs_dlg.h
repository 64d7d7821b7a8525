/*
 * Declares the windows through which a user works with a TVersionArchive. The main dialog calls
 * the archive directly, while the archive side reaches its windows through the IArchiveWindows
 * interface, implemented here with Qt. The dialogs keep no copy of the archive's data apart from
 * what their widgets show.
 */
#pragma once
// The version archive window (TSCCSdialog), its text window
// (TShowHistFile), the project name window (TProjNameDlg) and
// TQtArchiveWindows, which opens them for the core.
#include <QDialog>
#include <functional>
#include <string>

#include "archive/version_archive.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vesk {

class TShowHistFile : public QDialog {
  Q_OBJECT
 public:
  explicit TShowHistFile(QWidget* parent = nullptr);
  // Shows `text` modally; the text as it stands when closed.
  std::string Execute(const std::string& caption, const std::string& text, bool editable);
  QPlainTextEdit* Memo() const { return m_memo; }
 private:
  QPlainTextEdit* m_memo;
};

class TProjNameDlg : public QDialog {
  Q_OBJECT
 public:
  // accept is called with the typed name at each OK; returning false keeps the dialog open.
  TProjNameDlg(std::function<bool(const std::string&)> accept, QWidget* parent = nullptr);
  QLineEdit* Edit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }
 private:
  QLineEdit* m_edit;
  QPushButton* m_ok;
};

class TQtArchiveWindows : public IArchiveWindows {
 public:
  TQtArchiveWindows(IHost& host, QWidget* owner) : m_host(host), m_owner(owner) {}
  std::string ChooseFolder(const std::string& title, const std::string& initialFolder) override;
  std::string ChooseSaveName(const TFileDialogRequest& request) override;
  bool AskProjectName(std::string& name, const std::function<bool(const std::string&)>& accept) override;
  std::string ShowText(const std::string& caption, const std::string& text, bool editable) override;
 private:
  // Neither the host nor the owner window belongs to this object, so both have to outlive it.
  IHost& m_host;
  QWidget* m_owner;
};

class TSCCSdialog : public QDialog {
  Q_OBJECT
 public:
  TSCCSdialog(TVersionArchive& archive, QWidget* parent = nullptr);
  int Execute();
  // Has to run before the window is first shown; Execute does so itself.
  void Prepare();
  void Refresh();
  void RefreshContents();

  QListWidget* VersionList() const { return m_versions; }
  QListWidget* ContentsList() const { return m_contents; }
  QPushButton* Button(const char* objectName) const;

 private:
  QPushButton* MakeButton(const char* text, const char* name);
  void ContentChanged(QListWidgetItem* item);
  void SyncButtons();

  // Held by reference, so the archive has to outlive the dialog.
  TVersionArchive& m_archive;
  QListWidget* m_versions;
  QListWidget* m_contents;
  QRadioButton* m_manual;
  QRadioButton* m_onClose;
  // True while code changes the widgets; the handlers for list and radio button signals then
  // return without touching the archive.
  bool m_filling = false;
};

}  // namespace vesk
