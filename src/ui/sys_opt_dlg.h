/*
 * Holds the core and the window's widgets, between which the values are copied by hand.
 */
#pragma once
// TSysOptDlg ("System Options"): the window over TSysOpt.
#include <QDialog>
#include <memory>

#include "projects/system_options.h"

class QCheckBox;
class QComboBox;

namespace vesk {

class TSysOptDlg : public QDialog {
  Q_OBJECT

 public:
  TSysOptDlg(TVeskApp& app, TFolderChooser chooser, QWidget* parent = nullptr);
  ~TSysOptDlg() override;

  TSysOpt& Core() { return *m_core; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Call Pull before a core action and Push after it; in the wrong order, Push would overwrite
  // what the user has just entered.
  void Pull();
  void Push();

  std::unique_ptr<TSysOpt> m_core;
  QCheckBox* m_showCompile = nullptr;
  QCheckBox* m_showAssemble = nullptr;
  QCheckBox* m_errorPopup = nullptr;
  QComboBox* m_paths = nullptr;
};

}  // namespace vesk
