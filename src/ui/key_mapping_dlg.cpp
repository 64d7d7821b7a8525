/*
 * Lets the user change the shortcuts of the editor commands in a table. All edits go to m_keys, a
 * copy made in the constructor, so the caller's mapping stays as it was until the caller takes
 * over Mapping() after OK. The buttons Assign, Clear and Default all end in SetSelectedShortCut,
 * which changes the copy and refills the table. Row r of the table stands for command r of the
 * mapping, and the whole dialog relies on that order.
 */
#include "ui/key_mapping_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/qt_convert.h"

namespace vesk {

TKeyMappingDlg::TKeyMappingDlg(const TKeyMapping& keys, QWidget* parent) : QDialog(parent), m_keys(keys) {
  setObjectName("KeyMappingDlg");
  setWindowTitle("Editor Key Mapping");
  resize(620, 480);
  auto* layout = new QVBoxLayout(this);
  // Created without a parent; adding the widget to the dialog's layout makes the dialog its owner.
  m_table = new QTableWidget(0, 3);
  m_table->setObjectName("KeyTable");
  m_table->setHorizontalHeaderLabels({"Category", "Command", "Shortcut"});
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows one text line high; the category and shortcut columns as wide as
  // their texts, the command takes the rest.
  m_table->setWordWrap(false);
  m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
  m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  m_table->verticalHeader()->hide();
  layout->addWidget(m_table);

  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Shortcut:"));
  m_edit = new QKeySequenceEdit;
  m_edit->setObjectName("ShortcutEdit");
  row->addWidget(m_edit, 1);
  auto* assign = new QPushButton("&Assign");
  assign->setObjectName("btnAssign");
  auto* clear = new QPushButton("&Clear");
  clear->setObjectName("btnClear");
  auto* reset = new QPushButton("&Default");
  reset->setObjectName("btnDefault");
  row->addWidget(assign);
  row->addWidget(clear);
  row->addWidget(reset);
  layout->addLayout(row);
  // A key sequence may hold several chords, but just the first is used: Ctrl+K, Ctrl+B assigns
  // Ctrl+K. An empty field is ignored, so removing a shortcut takes the Clear button.
  connect(assign, &QPushButton::clicked, this, [this] {
    QKeySequence seq = m_edit->keySequence();
    if (seq.isEmpty()) return;
    SetSelectedShortCut(ShortCutFromQtKey(seq[0].toCombined()));
  });
  connect(clear, &QPushButton::clicked, this, [this] { SetSelectedShortCut({}); });
  // The row is checked here too, because the default is read from the command list before
  // SetSelectedShortCut does its own check.
  connect(reset, &QPushButton::clicked, this, [this] {
    int r = m_table->currentRow();
    if (r < 0 || r >= static_cast<int>(m_keys.Commands().size())) return;
    SetSelectedShortCut(m_keys.Commands()[static_cast<size_t>(r)].defaultShortCut);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Fill();
}

// Rewrites every row, so a change to any command's shortcut becomes visible; setItem deletes the
// item it replaces. Sorting the table would break the match between rows and commands.
void TKeyMappingDlg::Fill() {
  int current = m_table->currentRow();
  const auto& cmds = m_keys.Commands();
  m_table->setRowCount(static_cast<int>(cmds.size()));
  for (size_t i = 0; i < cmds.size(); ++i) {
    int r = static_cast<int>(i);
    m_table->setItem(r, 0, new QTableWidgetItem(ToQ(cmds[i].category)));
    m_table->setItem(r, 1, new QTableWidgetItem(ToQ(cmds[i].name)));
    m_table->setItem(r, 2, new QTableWidgetItem(ToQ(ShortCutToText(cmds[i].shortCut))));
  }
  // Keeps the selection across a refill. On the first fill the current row is -1 and nothing is
  // selected.
  if (current >= 0) m_table->selectRow(current);
}

// Does nothing without a selected row. The command is addressed by its number, not by its row.
void TKeyMappingDlg::SetSelectedShortCut(const TShortCut& sc) {
  int r = m_table->currentRow();
  if (r < 0 || r >= static_cast<int>(m_keys.Commands().size())) return;
  m_keys.SetShortCut(m_keys.Commands()[static_cast<size_t>(r)].number, sc);
  Fill();
}

}  // namespace vesk
