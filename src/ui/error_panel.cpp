/*
 * Mirrors the core's error list in a pick box and keeps the surrounding host widget in step with
 * it. User actions travel one way, from the box and its pop-up into TErrorList, while Refresh
 * pulls the state back: rows first, then selection, visibility and height. The list is held by
 * reference, so it must outlive the panel.
 */
#include "ui/error_panel.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/pick_box.h"
#include "ui/qt_convert.h"

namespace vesk {

TErrorPanel::TErrorPanel(TErrorList& errors, QWidget* parent) : QWidget(parent), m_errors(errors) {
  setObjectName("ErrorPanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_box = new TPickBox(this);
  m_box->setObjectName("ErrorBox");
  QStringList caps;
  // One caption for each possible entry, counted from 0 so that the caption equals the row index.
  for (int i = 0; i < TErrorState::MaxEntries; ++i) caps << QString::number(i);
  m_box->SetBtnCapts(caps);
  m_box->SetBtnWidth(12);
  m_box->SetBtnColor(Qt::red);
  m_box->SetRowHeight(TErrorList::RowHeight);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  m_box->setFont(font);
  m_box->setToolTip(QStringLiteral("Click to locate error or warning\nRight Click for a popup menu"));
  layout->addWidget(m_box);

  m_popup = new QMenu(this);
  m_popup->setObjectName("ErrorPopup");
  QAction* remove = m_popup->addAction(QStringLiteral("remove Warnings"));
  remove->setObjectName("actRemoveWarnings");
  connect(remove, &QAction::triggered, this, [this] { m_errors.RemoveWarnings(); });
  m_box->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point arrives in viewport coordinates, as for any scroll area, so it is mapped through the
  // viewport and not the box.
  connect(m_box, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_popup->popup(m_box->viewport()->mapToGlobal(p)); });

  // A click or a double click goes to the entry of the row.
  connect(m_box, &TPickBox::RowClicked, this, [this](int row) { m_errors.GetNextError(row); });
  connect(m_box, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { m_errors.GetNextError(m_box->row(item)); });
}

void TErrorPanel::Refresh() {
  QStringList rows;
  for (const std::string& r : m_errors.Rows()) rows << ToQ(r);
  {
    // Keeps the box from emitting signals while it is synchronised from the core; the block ends
    // before the host is shown or hidden.
    QSignalBlocker block(m_box);
    // The rows are replaced only if the count or some text differs. The count is tested first, so
    // the loop never compares lists of unequal length.
    if (rows.size() != m_box->count() || [&] {
          for (int i = 0; i < rows.size(); ++i)
            if (m_box->RowText(i) != rows[i]) return true;
          return false;
        }())
      m_box->SetRows(rows);
    m_box->setCurrentRow(m_errors.SelectedRow());
  }
  // An explicit host wins, then the parent; a panel with neither shows and hides itself.
  QWidget* host = m_host ? m_host : parentWidget();
  if (!host) host = this;
  const bool show = m_errors.Visible();
  if (show && !host->isVisible()) host->show();
  if (!show && host->isVisible()) host->hide();
  if (show) ApplyHeight(host);
}

// In a splitter the host gets its height at the expense of its siblings, so the total stays the
// same; anywhere else the height is simply fixed.
void TErrorPanel::ApplyHeight(QWidget* host) {
  auto* split = qobject_cast<QSplitter*>(host->parentWidget());
  const int want = m_errors.PanelHeight() + 2 * m_box->frameWidth();
  if (!split) {
    host->setFixedHeight(want);
    return;
  }
  const int index = split->indexOf(host);
  QList<int> sizes = split->sizes();
  if (index < 0 || sizes.size() < 2) return;
  int total = 0;
  for (int s : sizes) total += s;
  if (total <= want) return;  // not laid out yet
  sizes[index] = want;
  int others = total - want, rest = 0;
  for (int i = 0; i < sizes.size(); ++i)
    if (i != index) rest += sizes[i];
  // The siblings share the remaining space in proportion to their present sizes. With siblings of
  // 400 and 100, a host of 100 and 150 wanted, total is 600, others 450 and rest 500, which gives
  // 360 and 90. The test on rest avoids a division by zero when the siblings are all collapsed.
  for (int i = 0; i < sizes.size(); ++i)
    if (i != index && rest > 0) sizes[i] = sizes[i] * others / rest;
  split->setSizes(sizes);
}

}  // namespace vesk
