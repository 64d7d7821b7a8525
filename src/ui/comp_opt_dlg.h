#pragma once
// TCompOptDlg ("Project Options [name]"): the window over TCompOpt.
#include <QDialog>
#include <memory>

#include "projects/project_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vesk {

class TVeskApp;

// A combo box bound to a TEditList: the list is its items, the edit field
// its text.
void FillCombo(QComboBox* combo, const TEditList& list);
void ReadCombo(const QComboBox* combo, TEditList& list);

class TCompOptDlg : public QDialog {
  Q_OBJECT

 public:
  TCompOptDlg(TVeskApp& app, TFolderChooser chooser, QWidget* parent = nullptr);
  ~TCompOptDlg() override;

  TCompOpt& Core() { return *m_core; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Runs a core event between reading and showing the controls.
  template <class F>
  void Do(F&& f) {
    Pull();
    f();
    Push();
  }
  void Pull();
  void Push();

  std::unique_ptr<TCompOpt> m_core;
  QComboBox* m_cond = nullptr;
  QComboBox* m_units = nullptr;
  QLineEdit* m_hex = nullptr;
  QLineEdit* m_pcu = nullptr;
  QPushButton* m_pcuBrowse = nullptr;
  QCheckBox* m_pcuSys = nullptr;
  QCheckBox* m_pcuOther = nullptr;
};

}  // namespace vesk
