#pragma once
// The key mapping editor: every key command with its category, name and
// shortcut; a shortcut is set by pressing it. Works on a copy of the
// mapping, handed back on OK.
#include <QDialog>

#include "app/key_mapping.h"

class QKeySequenceEdit;
class QTableWidget;

namespace vesk {

class TKeyMappingDlg : public QDialog {
  Q_OBJECT

 public:
  TKeyMappingDlg(const TKeyMapping& keys, QWidget* parent = nullptr);
  const TKeyMapping& Mapping() const { return m_keys; }
  // Gives the selected row's command a shortcut (also used by tests).
  void SetSelectedShortCut(const TShortCut& sc);

 private:
  void Fill();
  TKeyMapping m_keys;
  QTableWidget* m_table = nullptr;
  QKeySequenceEdit* m_edit = nullptr;
};

}  // namespace vesk
