/*
 * Shows text lines in a read-only, fixed-font window and prints them through the host. SetLines
 * fills the window and keeps a copy of the lines, which Print uses later; ShowLines does the same
 * and then runs the window modally.
 */
#include "ui/list_dialog.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/host.h"
#include "ui/qt_convert.h"

namespace vesk {

TListDialog::TListDialog(IHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setObjectName("ListDialog");
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName("ListMemo");
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_text->setContextMenuPolicy(Qt::CustomContextMenu);

  m_popup = new QMenu(this);
  QAction* print = m_popup->addAction("print");
  print->setObjectName("actListPrint");
  connect(print, &QAction::triggered, this, &TListDialog::Print);
  connect(m_text, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_popup->popup(m_text->viewport()->mapToGlobal(p)); });

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ListOk");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(480, 360);
}

// Replaces the former caption and lines; the window need not be visible yet.
void TListDialog::SetLines(const std::string& caption, const std::vector<std::string>& lines) {
  setWindowTitle(ToQ(caption));
  m_lines = lines;
  QStringList text;
  for (const std::string& l : lines) text << ToQ(l);
  m_text->setPlainText(text.join('\n'));
}

// Returns when the user closes the window, so a dialog on the caller's stack is enough.
void TListDialog::ShowLines(const std::string& caption, const std::vector<std::string>& lines) {
  SetLines(caption, lines);
  exec();
}

// The blanks go into a separate list, so "abc" prints as "  abc" while m_lines stays unchanged and
// repeated printing does not indent further.
void TListDialog::Print() {
  std::vector<std::string> out;
  out.reserve(m_lines.size());
  for (const std::string& l : m_lines) out.push_back("  " + l);
  m_host.PrintLines(PrintTitle, out);
}

}  // namespace vesk
