#pragma once
// The editor options window: shows TEditorOptionValues and gives them back
// as the user left them. What OK means for the settings is the core's
// (app/editor_options.h); the main window applies it.
#include <QDialog>
#include <functional>
#include <map>

#include "app/editor_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vesk {

class TEditorOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  // `formatterSetup` is the formatter's own settings window; without it the
  // "Setup" button is disabled.
  TEditorOptionsDlg(const TEditorOptionValues& values, std::function<void()> formatterSetup,
                    QWidget* parent = nullptr);
  TEditorOptionValues Values() const;

 private:
  void ShowFont();
  QWidget* BuildGeneralPage();
  QWidget* BuildOptionsPage();

  TEditorOptionValues m_start;
  std::string m_fontName;
  int m_fontSize = 10, m_fontStyle = 0;
  int m_back = 16777215;
  std::function<void()> m_formatterSetup;

  QLabel* m_fontLabel = nullptr;
  QPushButton* m_backButton = nullptr;
  QCheckBox* m_lineNumbers = nullptr;
  QComboBox* m_numbering = nullptr;
  QSpinBox* m_rightEdge = nullptr;
  QRadioButton* m_tabTop = nullptr;
  QRadioButton* m_tabBottom = nullptr;
  QSpinBox* m_tabSize = nullptr;
  QCheckBox* m_backUp = nullptr;
  QLineEdit* m_backUpExt = nullptr;
  QCheckBox* m_saveBefore = nullptr;
  QCheckBox* m_saveConfirm = nullptr;
  QCheckBox* m_autoSave = nullptr;
  QSpinBox* m_minutes = nullptr;
  QCheckBox* m_folding = nullptr;
  QCheckBox* m_showHints = nullptr;
  QCheckBox* m_msgBeep = nullptr;
  QCheckBox* m_sysHints = nullptr;
  QCheckBox* m_autoComplete = nullptr;
  QCheckBox* m_autoProtect = nullptr;
  QCheckBox* m_alwaysProtect = nullptr;
  std::map<int, QCheckBox*> m_bits;
};

}  // namespace vesk
