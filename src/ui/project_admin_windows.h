#pragma once
// The small windows of the project administration: the group caption
// (TTabNameDlg), the group choice for a new project (TProjTABsel), the main
// file choice (TMainFileDlg), the comment editor (TCmtEdit), and
// TQtAdminWindows, which opens them for the core.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "projects/project_admin.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vesk {

class TVeskApp;

class TTabNameDlg : public QDialog {
  Q_OBJECT
 public:
  // `accept` decides on OK; false keeps the window open.
  TTabNameDlg(const std::string& caption, std::function<bool(const std::string&)> accept, QWidget* parent = nullptr);
  QLineEdit* Edit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }
 private:
  QLineEdit* m_edit;
  QPushButton* m_ok;
};

class TProjTABsel : public QDialog {
  Q_OBJECT
 public:
  TProjTABsel(int preselected, const std::array<std::string, AdminGroupCount>& captions, QWidget* parent = nullptr);
  int Chosen() const;
  void Choose(int group);
 private:
  QButtonGroup* m_group;
};

class TMainFileDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMainFileDlg(const TMainFileRequest& request, QWidget* parent = nullptr);
  TMainFileChoice Choice() const;
  QListWidget* FileList() const { return m_list; }
  QLineEdit* ChosenEdit() const { return m_chosen; }
  QLineEdit* NewFileEdit() const { return m_newFile; }
 private:
  QListWidget* m_list;
  QLineEdit* m_chosen;
  QLineEdit* m_newFile;
};

class TCmtEdit : public QDialog {
  Q_OBJECT
 public:
  static constexpr int MaxLength = 40;
  TCmtEdit(TVeskApp& app, const std::string& path, bool editable, QWidget* parent = nullptr);
  QPlainTextEdit* Memo() const { return m_memo; }
  QPushButton* SaveButton() const { return m_save; }
  bool Modified() const { return m_modified; }
  bool Save();
 protected:
  void done(int result) override;
 private:
  TVeskApp& m_app;
  std::string m_path;
  bool m_utf8 = true;  // the comment file's bytes were UTF-8
  bool m_editable;
  bool m_modified = false;
  QPlainTextEdit* m_memo;
  QPushButton* m_save;
};

class TListDialog;
class TDirEditDlg;

// The program's host, with the administration's message boxes placed 80
// pixels right of and 50 below the top-left corner of its window.
class TPlacedHost : public IHost {
 public:
  TPlacedHost(IHost& inner, QWidget* owner) : m_inner(inner), m_owner(owner) {}
  TMsgButton MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;
  void Beep() override { m_inner.Beep(); }
  std::vector<std::string> OpenFileDialog(const TFileDialogRequest& r) override { return m_inner.OpenFileDialog(r); }
  std::string SaveFileDialog(const TFileDialogRequest& r) override { return m_inner.SaveFileDialog(r); }
  std::string SelectFolder(const std::string& t, const std::string& f) override { return m_inner.SelectFolder(t, f); }
  bool InputQuery(const std::string& c, const std::string& p, std::string& v) override {
    return m_inner.InputQuery(c, p, v);
  }
  bool OpenWithAssociated(const std::string& path) override { return m_inner.OpenWithAssociated(path); }
  bool MoveToTrash(const std::string& path) override { return m_inner.MoveToTrash(path); }
  void SetClipboardText(const std::string& text) override { m_inner.SetClipboardText(text); }
  void PrintLines(const std::string& t, const std::vector<std::string>& l) override { m_inner.PrintLines(t, l); }
  void SetBusy(bool busy) override { m_inner.SetBusy(busy); }
  void ProcessPaintEvents() override { m_inner.ProcessPaintEvents(); }

 private:
  IHost& m_inner;
  QWidget* m_owner;
};

// Opens the real windows for the core.
class TQtAdminWindows : public IAdminWindows {
 public:
  TQtAdminWindows(TVeskApp& app, QWidget* owner) : m_app(app), m_owner(owner) {}
  std::string ChooseFolder(const TDirEditRequest& request) override;
  TMainFileChoice ChooseMainFile(const TMainFileRequest& request) override;
  int ChooseGroup(int preselected, const std::array<std::string, AdminGroupCount>& captions) override;
  void ShowList(const std::string& caption, const std::vector<std::string>& lines) override;
  void EditComment(const std::string& path, bool editable) override;
 private:
  TVeskApp& m_app;
  QWidget* m_owner;
};

}  // namespace vesk
