#pragma once
// TFindInFilesDlg "Find In Files": the text, the options, where to search
// and the folder with its mask. The window only shows and takes over the
// values of TFindInFilesParams; the search itself is the core's.
#include <QDialog>

#include "app/host.h"
#include "search/search_command.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace vesk {

class TFindInFilesDlg : public QDialog {
  Q_OBJECT

 public:
  TFindInFilesDlg(IHost& host, QWidget* parent = nullptr);

  // Shows the values (step 1 of the dialog).
  void Load(const TFindInFilesParams& p);
  // Takes the values over (on closing with either button).
  void Take(TFindInFilesParams& p) const;
  // Load, run modally, Take; true after "&OK".
  bool Execute(TFindInFilesParams& p);

  // "&Browse ...": the folder choice, keeping the combo's mask.
  void BrowseClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void UpdateEnabling();

  IHost& m_host;
  QComboBox* m_text;
  QCheckBox* m_case;
  QCheckBox* m_whole;
  QCheckBox* m_regex;
  QRadioButton* m_project;
  QRadioButton* m_open;
  QRadioButton* m_dirs;
  QComboBox* m_dir;
  QPushButton* m_browse;
  QCheckBox* m_subdirs;
  QPushButton* m_ok;
};

}  // namespace vesk
