#pragma once
// The reference windows: driver unit headers, datasheets, supported
// devices and the character table. The lists come from the core
// (reference/); a double click opens a row's own file.
#include <QDialog>
#include <QRect>
#include <functional>

#include "reference/char_table.h"
#include "reference/reference_lists.h"

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vesk {

class IHost;
class TVeskApp;
class IEditor;

// A list that opens the file of a row on double click.
QListWidget* NewReferenceList(const char* objectName, IHost& host, QWidget* parent);
void FillReferenceList(QListWidget* list, const TRefList& entries);

class THeaderDlg : public QDialog {
  Q_OBJECT
 public:
  THeaderDlg(const std::string& programFolder, IHost& host, QWidget* parent = nullptr);
  // Fills the list while it is empty.
  void FormShow();
  QListWidget* List() const { return m_list; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::string m_folder;
  QListWidget* m_list;
};

class TDataSheetsDlg : public QDialog {
  Q_OBJECT
 public:
  // `downloadUrl`: the web page of "Goto zipped datasheets Download"; an
  // empty one disables the button.
  TDataSheetsDlg(const std::string& programFolder, const std::string& downloadUrl, IHost& host,
                 QWidget* parent = nullptr);
  void FormShow();
  QListWidget* PdfList() const { return m_pdf; }
  QListWidget* NotesList() const { return m_notes; }
  QListWidget* TxtList() const { return m_txt; }
  QPushButton* DownloadButton() const { return m_download; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::string m_folder;
  QListWidget* m_pdf;
  QListWidget* m_notes;
  QListWidget* m_txt;
  QPushButton* m_download;
};

class TDeviceDlg : public QDialog {
  Q_OBJECT
 public:
  TDeviceDlg(TVeskApp& app, QWidget* parent = nullptr);
  // Restores the rectangle and refills the list.
  void FormShow();
  // Notes the rectangle in the main settings.
  void FormClose();
  void Print();
  QListWidget* List() const { return m_list; }
  QMenu* PopupMenu() const { return m_popup; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  TVeskApp& m_app;
  TRefList m_devices;
  QListWidget* m_list;
  QMenu* m_popup;
};

class TCharSetDlg : public QDialog {
  Q_OBJECT
 public:
  // `currentEditor` gives the editor "Paste to editor" goes to (or null).
  TCharSetDlg(TVeskApp& app, std::function<IEditor*()> currentEditor, QWidget* parent = nullptr);
  void FormShow();
  TCharTable& Table() { return m_table; }
  QTableWidget* MainGrid() const { return m_main; }
  QTableWidget* ControlGrid() const { return m_control; }
  QLineEdit* CharField() const { return m_char; }
  QLineEdit* DecimalField() const { return m_decimal; }
  QLineEdit* HexField() const { return m_hex; }
  QLineEdit* Collection() const { return m_collection; }
  QPushButton* AppendButton() const { return m_append; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void CellChosen(bool mainGrid, int row, int column);
  void ShowChoice();

  TVeskApp& m_app;
  std::function<IEditor*()> m_currentEditor;
  TCharTable m_table;
  QTableWidget* m_main;
  QTableWidget* m_control;
  QLineEdit* m_char;
  QLineEdit* m_decimal;
  QLineEdit* m_hex;
  QLineEdit* m_collection;
  QPushButton* m_append;
};

// The rectangle a window gets: the stored one, moved onto the primary
// screen when it lies on no screen.
QRect OnSomeScreen(const QRect& stored);

}  // namespace vesk

namespace vesk {
class TVESKMainForm;
// A reference window of the main window ("HeaderDlg", "DataSheetsDlg",
// "DeviceDlg", "CharSetDlg") once it was opened; nullptr before.
QDialog* ReferenceWindowOf(TVESKMainForm& form, const char* name);
}  // namespace vesk
