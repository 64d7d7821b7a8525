#pragma once
// TListDialog: a read-only list of text lines without word wrap, shared by
// the windows that show reports. Its pop-up entry "print" prints every line
// through the host (print dialog first).
#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QMenu;

namespace vesk {

class IHost;

class TListDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* PrintTitle = "KORVO Project Variables";

  explicit TListDialog(IHost& host, QWidget* parent = nullptr);

  void SetLines(const std::string& caption, const std::vector<std::string>& lines);
  const std::vector<std::string>& Lines() const { return m_lines; }
  // Shows the lines modally.
  void ShowLines(const std::string& caption, const std::vector<std::string>& lines);
  // "print": every line preceded by two blanks.
  void Print();
  QPlainTextEdit* Text() const { return m_text; }
  QMenu* PopupMenu() const { return m_popup; }

 private:
  IHost& m_host;
  std::vector<std::string> m_lines;
  QPlainTextEdit* m_text;
  QMenu* m_popup;
};

}  // namespace vesk
