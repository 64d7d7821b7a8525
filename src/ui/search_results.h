#pragma once
// TDlgSearchRes "Global search results": a tool window on top of the main
// window with one owner-drawn list. A result row is drawn in three pieces
// with the match in bold; note rows are drawn plain and lead nowhere.
#include <QListWidget>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "search/find_in_files.h"

namespace vesk {

// Names and texts of the searches are bytes: shown as UTF-8 when they are
// valid UTF-8, else byte for byte; typed texts become UTF-8.
QString BytesToQ(const std::string& bytes);
std::string QToBytes(const QString& text);

// Item data of a row beyond its display text.
enum TSearchRowRole {
  srBefore = Qt::UserRole + 1,  // text before the match
  srBold,                       // the match
  srAfter,                      // text after it
  srNote,                       // a note row: drawn plain, chooses nothing
};

class TDlgSearchRes : public QWidget {
  Q_OBJECT

 public:
  explicit TDlgSearchRes(QWidget* mainWindow);

  void Clear();
  void AddRow(const TSearchRow& row);
  void SetRows(const std::vector<TSearchRow>& rows);
  QListWidget* List() const { return m_list; }

  // A row was clicked or double-clicked.
  std::function<void(int row)> OnChoose;
  // The editor should have the focus again.
  std::function<void()> OnRefocus;

 protected:
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Refocus();
  QListWidget* m_list;
};

class TVESKMainForm;
// The result window of a main window (nullptr before its installer ran).
TDlgSearchRes* SearchResultsOf(TVESKMainForm& form);

}  // namespace vesk
