#pragma once
// TMacroEdit: the keyboard macro editor. A grid of the 19 rows (shortcut,
// text), a shortcut field, a text field and "store item" / "save all";
// everything it does is TMacroEditor's, this window shows it.
#include <QDialog>
#include <QKeyCombination>

#include "app/macro_player.h"

class QKeySequenceEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vesk {

class TPlacedHost;

// A key event's combination as a macro shortcut (empty for keys macros
// cannot use, and for modifiers alone).
TMacroKey MacroKeyFromQt(QKeyCombination combination);
QKeyCombination QtFromMacroKey(const TMacroKey& key);

class TMacroEdit : public QDialog {
  Q_OBJECT

 public:
  TMacroEdit(TMacroService& service, IHost& host, QWidget* parent = nullptr);
  ~TMacroEdit() override;

  QTableWidget* Grid() const { return m_grid; }
  QKeySequenceEdit* KeyField() const { return m_key; }
  QPlainTextEdit* TextField() const { return m_text; }
  // Shows the editor's table and fields (after a load or a store).
  void ShowTable();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int result) override;

 private:
  void SyncFields();
  void ShowFields();
  void OnRowChanged(int row);
  void OnTextChanged();

  TMacroService& m_service;
  TMacroEditor& m_editor;
  std::unique_ptr<TPlacedHost> m_placed;
  IHost* m_previousHost = nullptr;
  QTableWidget* m_grid;
  QKeySequenceEdit* m_key;
  QPlainTextEdit* m_text;
  QString m_lastText;  // the field's text within the length limit
  bool m_updating = false;
};

}  // namespace vesk

namespace vesk {
class TVESKMainForm;
// The keyboard macros of a main window (created by its installer).
TMacroService* MacroServiceOf(TVESKMainForm& form);
}  // namespace vesk
