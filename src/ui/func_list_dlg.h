#pragma once
// TFuncDialog: the compiler functions, the project's routines or the
// reserved words in a read-only memo, with "print" in its pop-up menu.
#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QMenu;

namespace vesk {

class IHost;
struct TFuncListView;

class TFuncDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFuncDialog(IHost& host, QWidget* parent = nullptr);
  void SetView(const TFuncListView& view);
  const std::vector<std::string>& Lines() const { return m_lines; }
  // Prints the memo when it has lines (the host asks for the printer).
  void Print();
  QPlainTextEdit* Memo() const { return m_memo; }

 private:
  IHost& m_host;
  std::vector<std::string> m_lines;
  QPlainTextEdit* m_memo;
  QMenu* m_popup;
};

}  // namespace vesk
