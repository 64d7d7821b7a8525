#pragma once
// TSysAdminDlg ("System Administration"): the window over TSysAdmin. Only
// the page "Controls" takes input; "Tools" and "Syntax" are disabled.
#include <QDialog>
#include <array>
#include <memory>

#include "build/sys_admin.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vesk {

class TPickBox;

class TSysAdminDlg : public QDialog, private ISysAdminDialogs {
  Q_OBJECT

 public:
  static constexpr int RowHeight = 20;

  TSysAdminDlg(IHost& host, const TIniEditor& mainIni, const std::string& programFolder, QWidget* parent = nullptr);
  ~TSysAdminDlg() override;

  TSysAdmin& Core() { return *m_core; }
  TPickBox* ControlBox() const { return m_box; }
  // The error definitions and mask windows; by default the real ones.
  void SetSubDialogs(ISysAdminDialogs* dialogs) { m_sub = dialogs; }

  // Every way of closing (Exit, Esc, the title bar) comes through here.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool EditErrorDefinitions(TErrDefValues& values) override;
  bool EditSyntaxAndMasks(TMaskValues& values) override;
  QWidget* BuildControlsPage();
  void Refresh();
  void RowClicked(int index);

  std::unique_ptr<TSysAdmin> m_core;
  ISysAdminDialogs* m_sub = nullptr;
  TPickBox* m_box = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_store = nullptr;
  std::array<QCheckBox*, 3> m_waits{};
  std::array<QToolButton*, TSysAdmin::RowCount + 1> m_icons{};
};

}  // namespace vesk
