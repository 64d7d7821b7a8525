/*
 * Shows search hits in a tool window, one row each with the match in bold. AddRow cuts the bytes
 * of a hit into before, match and after, stores them as item data, and the row delegate paints
 * them side by side. Choosing a row calls OnChoose; leaving, moving or resizing the window, or
 * releasing the mouse on the list, calls OnRefocus.
 */
#include "ui/search_results.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace vesk {

namespace {

// Walks from lead byte to lead byte and checks that the announced number of continuation bytes
// follows. C3 A4 passes as one character; a lone E4, as in Latin-1 text, fails. An empty string
// passes.
bool ValidUtf8(const std::string& s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    // Lead bytes C0 and C1 could only encode ASCII in two bytes, and those above F4 lie beyond
    // U+10FFFF, so both are refused.
    if (c < 0x80) extra = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
    else if ((c & 0xF0) == 0xE0) extra = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // Compares with the bytes left after the lead byte, so the loop below stays inside the string:
    // E2 as the first of two bytes needs 2 more, has 1, and fails.
    if (extra > n - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Draws a row as the list of the searches does: the background filled,
// the text from 2 pixels in, the match in bold; a selected row in white.
class TRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base));
    p->setPen(selected ? Qt::white : Qt::black);
    QFont normal = option.font;
    QFont bold = normal;
    bold.setBold(true);
    const QRect r = option.rect.adjusted(2, 0, 0, 0);
    int x = r.left();
    // Draws one part at x and moves x on by its width in that same font, so the parts join without
    // gaps although bold is wider. An empty part is skipped.
    auto piece = [&](const QString& text, const QFont& font) {
      if (text.isEmpty()) return;
      p->setFont(font);
      QRect pr(x, r.top(), r.right() - x, r.height());
      p->drawText(pr, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
      x += QFontMetrics(font).horizontalAdvance(text);
    };
    // Notes have no stored parts, so their full text is drawn in the normal font.
    if (index.data(srNote).toBool()) {
      piece(index.data(Qt::DisplayRole).toString(), normal);
    } else {
      piece(index.data(srBefore).toString(), normal);
      piece(index.data(srBold).toString(), bold);
      piece(index.data(srAfter).toString(), normal);
    }
    p->restore();
  }
};

}  // namespace

QString BytesToQ(const std::string& bytes) {
  return ValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                          : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The result is UTF-8 whichever way BytesToQ read its input.
std::string QToBytes(const QString& text) { return text.toUtf8().toStdString(); }

TDlgSearchRes::TDlgSearchRes(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool) {
  setObjectName("DlgSearchRes");
  setWindowTitle("Global search results");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_list = new QListWidget;
  m_list->setObjectName("SearchResList");
  m_list->setItemDelegate(new TRowDelegate(m_list));
  m_list->setUniformItemSizes(true);
  m_list->viewport()->installEventFilter(this);
  layout->addWidget(m_list);
  // A double click calls OnChoose more than once for the same row, so the callback has to bear
  // repetition.
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (OnChoose) OnChoose(m_list->row(item));
  });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (OnChoose) OnChoose(m_list->row(item));
  });
}

void TDlgSearchRes::Clear() { m_list->clear(); }

// Offsets count bytes, so the text is cut before it is converted. Clamping the start first keeps
// the subtraction from wrapping: with 10 bytes, start 8 and length 5, the match is the last 2
// bytes; a start of 12 becomes 10 and leaves it empty.
void TDlgSearchRes::AddRow(const TSearchRow& row) {
  auto* item = new QListWidgetItem(BytesToQ(row.Text));
  item->setData(srNote, row.Note);
  if (!row.Note) {
    const size_t start = std::min(row.BoldStart, row.Text.size());
    const size_t len = std::min(row.BoldLength, row.Text.size() - start);
    item->setData(srBefore, BytesToQ(row.Text.substr(0, start)));
    item->setData(srBold, BytesToQ(row.Text.substr(start, len)));
    item->setData(srAfter, BytesToQ(row.Text.substr(start + len)));
  }
  m_list->addItem(item);
}

void TDlgSearchRes::SetRows(const std::vector<TSearchRow>& rows) {
  // Repainting is held back until the rows are in, so a long result list is not drawn again for
  // each row.
  m_list->setUpdatesEnabled(false);
  Clear();
  for (const TSearchRow& row : rows) AddRow(row);
  m_list->setUpdatesEnabled(true);
}

// Move and resize events can also arrive while the window is hidden, when it must not touch the
// focus.
void TDlgSearchRes::Refocus() {
  if (isVisible() && OnRefocus) OnRefocus();
}

void TDlgSearchRes::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  Refocus();
}

void TDlgSearchRes::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Refocus();
}

void TDlgSearchRes::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  Refocus();
}

bool TDlgSearchRes::eventFilter(QObject* watched, QEvent* e) {
  // After the click has chosen its row, so that typing goes to the editor.
  if (watched == m_list->viewport() && e->type() == QEvent::MouseButtonRelease) {
    bool handled = QWidget::eventFilter(watched, e);
    // Queued, so it runs once the list has handled this release. The window is the context object,
    // so the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { Refocus(); }, Qt::QueuedConnection);
    return handled;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace vesk
