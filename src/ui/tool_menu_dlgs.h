#pragma once
// The windows of the tool menus: the tool file locations window
// (TToolLocs), the "User Tools Setup" window and its properties window.
// The rules live in build/tool_menus.h; these only show and forward.
#include <QDialog>
#include <functional>
#include <vector>

#include "app/host.h"
#include "build/tool_menus.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vesk {

class TToolLocsDlg : public QDialog {
  Q_OBJECT

 public:
  TToolLocsDlg(TToolLocs& locs, IHost& host, QWidget* parent = nullptr);
  QLineEdit* PathEdit(size_t row) const { return m_edits.at(row); }
  QPushButton* LocationButton(size_t row) const { return m_buttons.at(row); }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  void Refresh();
  TToolLocs& m_locs;
  IHost& m_host;
  std::vector<QLineEdit*> m_edits;
  std::vector<QPushButton*> m_buttons;
};

class TUserToolPropsDlg : public QDialog {
  Q_OBJECT

 public:
  // `projectDir` is shown where the working folder is left empty.
  TUserToolPropsDlg(IHost& host, const TUserToolsSetup& setup, const std::string& projectDir,
                    QWidget* parent = nullptr);
  void SetTool(const TUserTool& tool);
  TUserTool Tool() const;

 protected:
  void accept() override;

 private:
  IHost& m_host;
  const TUserToolsSetup& m_setup;
  QLineEdit* m_title;
  QLineEdit* m_program;
  QLineEdit* m_folder;
  QLineEdit* m_params;
};

class TUserToolsDlg : public QDialog {
  Q_OBJECT

 public:
  TUserToolsDlg(TUserToolsSetup& setup, IHost& host, const std::string& projectDir, QWidget* parent = nullptr);
  QListWidget* List() const { return m_list; }
  // Opens the properties window (modal) and applies its OK; the tests
  // drive the properties window through this hook.
  std::function<bool(TUserToolPropsDlg&)> RunProps;

 private:
  void Fill(const std::string& select);
  void AddClick();
  void EditClick();
  void DeleteClick();
  std::string Selected() const;

  TUserToolsSetup& m_setup;
  IHost& m_host;
  std::string m_projectDir;
  QListWidget* m_list;
};

}  // namespace vesk
