#pragma once
// The project files window (TAddDlg) and the new-unit window
// (TUnitNewDlg): thin views over TUnitList and TUnitNew.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "projects/project_units.h"
#include "projects/unit_new.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace vesk {

// Text of names and paths on screen: UTF-8 when the bytes are, else Latin-1.
QString ScreenText(const std::string& bytes);
std::string FromScreen(const QString& text, const std::string& original = {});
// Appends a row of a checkable file list: a header row is bold on a tinted
// band and can be neither checked nor selected.
void AddListRow(QListWidget* list, const std::string& text, bool header, bool checked);

class TAddDlg : public QDialog {
  Q_OBJECT
 public:
  enum { SccsResult = 2 };
  // `createUnit` opens the new-unit window without adding and returns the
  // file it made ("" for none).
  TAddDlg(TUnitList& list, TCreateUnitFn createUnit, QWidget* parent = nullptr);
  // Opens modally; SccsResult when "SCCS" closed it.
  int Execute();
  void Prepare();
  // Shows what the core holds.
  void Refresh();

  QListWidget* List() const { return m_list; }
  QLabel* Panel() const { return m_panel; }

 private:
  QPushButton* Button(const char* text, const char* name);
  void RowChanged(QListWidgetItem* item);
  void Select();

  TUnitList& m_model;
  TCreateUnitFn m_createUnit;
  QListWidget* m_list;
  QLabel* m_panel;
  QPushButton* m_remove;
  QPushButton* m_open;
  bool m_filling = false;
};

class TUnitNewDlg : public QDialog {
  Q_OBJECT
 public:
  // `addUnitPath` opens the project options ("Add a new Unit path").
  TUnitNewDlg(TUnitNew& model, std::function<void()> addUnitPath, QWidget* parent = nullptr);
  // Opens modally; the file made, or "".
  std::string Execute(bool addAllowed);
  void Prepare(bool addAllowed);
  void Refresh();
  // The check on leaving the name field and on the check button.
  void CheckName();

  QLineEdit* NameEdit() const { return m_name; }
  QListWidget* PathList() const { return m_paths; }
  QLabel* Panel() const { return m_panel; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* AddButton() const { return m_add; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FolderChoiceChanged();
  void FillPaths();

  TUnitNew& m_model;
  std::function<void()> m_addUnitPath;
  std::string m_made;
  QLineEdit* m_name;
  QRadioButton* m_useUnitPaths;
  QRadioButton* m_useProject;
  QRadioButton* m_useCompiler;
  QListWidget* m_paths;
  QPushButton* m_addPath;
  QLabel* m_panel;
  QPushButton* m_ok;
  QPushButton* m_add;
  bool m_checking = false;
};

}  // namespace vesk

namespace vesk {
class TVESKMainForm;
class TSCCSdialog;
// The windows of a main window; nullptr until their first use.
TAddDlg* UnitsWindowOf(TVESKMainForm& form);
TUnitNewDlg* NewUnitWindowOf(TVESKMainForm& form);
TSCCSdialog* ArchiveWindowOf(TVESKMainForm& form);
}  // namespace vesk
