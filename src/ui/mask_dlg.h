#pragma once
// TMaskDlg ("Define Syntax and File Masks"): the language choice, five file
// mask pairs and the four comment delimiters with their character codes.
// The system administration hands the values in and takes them back on OK.
#include <QDialog>
#include <array>

#include "build/sys_admin.h"

class QLineEdit;
class QListWidget;

namespace vesk {

class TMaskDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMaskDlg(QWidget* parent = nullptr);

  void SetValues(const TMaskValues& values);
  // The language in `LangField`, the rebuilt file masks string and the
  // delimiters (character 0 for an empty field); the list is kept.
  TMaskValues Values() const;

  static bool Edit(QWidget* parent, TMaskValues& values);

 private:
  // Delimiters in the order 1L, 2L, 1R, 2R.
  void DelimEdited(int i);
  void CodeEdited(int i);

  QListWidget* m_langPick;
  QLineEdit* m_langField;
  std::array<QLineEdit*, 5> m_desc{};
  std::array<QLineEdit*, 5> m_mask{};
  std::array<QLineEdit*, 4> m_delim{};
  std::array<QLineEdit*, 4> m_code{};
  std::vector<std::string> m_languages;
};

}  // namespace vesk
