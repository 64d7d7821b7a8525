#pragma once
// TErrDefDlg ("Error Definitions"): shows and returns the error file
// template and the four error delimiters; the administration stores them.
#include <QDialog>

#include "build/sys_admin.h"

class QLineEdit;

namespace vesk {

class TErrDefDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TErrDefDlg(QWidget* parent = nullptr);

  void SetValues(const TErrDefValues& values);
  TErrDefValues Values() const;

  // Modal; true (and `values` updated) when closed with OK.
  static bool Edit(QWidget* parent, TErrDefValues& values);

 private:
  QLineEdit* m_errorFile;
  QLineEdit* m_nLeft;
  QLineEdit* m_nRight;
  QLineEdit* m_tLeft;
  QLineEdit* m_tRight;
};

}  // namespace vesk
