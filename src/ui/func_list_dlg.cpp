/*
 * Shows a captioned list of text lines in a read-only memo and can print them. SetView fills the
 * window and keeps its own copy of the lines. Print takes that copy, not the memo text, so the
 * host gets the lines as they were before conversion to Qt strings.
 */
#include "ui/func_list_dlg.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/func_lists.h"
#include "app/host.h"
#include "ui/qt_convert.h"

namespace vesk {

TFuncDialog::TFuncDialog(IHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setObjectName("FuncDialog");
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName("FuncMemo");
  m_memo->setReadOnly(true);
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setFont(FontFromSettings("Courier New", 9, 0));
  // With this policy the memo emits customContextMenuRequested instead of opening its built-in
  // edit menu.
  m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
  m_popup = new QMenu(this);
  QAction* print = m_popup->addAction("print");
  print->setObjectName("actFuncPrint");
  connect(print, &QAction::triggered, this, &TFuncDialog::Print);
  connect(m_memo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_popup->popup(m_memo->viewport()->mapToGlobal(p)); });
  auto* close = new QPushButton("Close", this);
  close->setObjectName("FuncClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_memo);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(640, 480);
}

void TFuncDialog::SetView(const TFuncListView& view) {
  setWindowTitle(ToQ(view.Caption));
  m_memo->setToolTip(ToQ(view.Hint));
  m_lines = view.Lines;
  QStringList text;
  for (const std::string& l : m_lines) text << ToQ(l);
  m_memo->setPlainText(text.join('\n'));
}

// An empty list, as before the first SetView, returns without calling the host.
void TFuncDialog::Print() {
  if (m_lines.empty()) return;
  m_host.PrintLines("System Functions", m_lines);
}

}  // namespace vesk
