/*
 * Places items from left to right in wrapped rows and keeps the widget around them as high as
 * those rows. Arrange breaks the rows both for measuring, through heightForWidth, and for placing,
 * through setGeometry, so the two agree. On a resize TButtonFlow measures at the new width and
 * fixes its own height to the result.
 */
#include "ui/button_flow.h"

#include <QResizeEvent>
#include <algorithm>

namespace vesk {

TFlowLayout::~TFlowLayout() {
  for (QLayoutItem* item : m_items) delete item;
}

QLayoutItem* TFlowLayout::itemAt(int index) const {
  return (index >= 0 && index < count()) ? m_items[static_cast<size_t>(index)] : nullptr;
}

// The item leaves m_items, so the destructor no longer deletes it and the caller owns it.
QLayoutItem* TFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = m_items[static_cast<size_t>(index)];
  m_items.erase(m_items.begin() + index);
  return item;
}

QSize TFlowLayout::minimumSize() const {
  QSize s;
  for (QLayoutItem* item : m_items) s = s.expandedTo(item->minimumSize());
  return s;
}

QSize TFlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (QLayoutItem* item : m_items) {
    width += item->sizeHint().width() + spacing();
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const {
  int x = rect.x(), y = rect.y(), rowHeight = 0;
  const int gap = std::max(0, spacing());
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    // QRect::right() is the last column inside, hence the + 1: in a width of 100 with x at 80, an
    // item 20 wide stays and one 21 wide wraps. The second test keeps an item wider than the row
    // from leaving an empty row above it.
    if (x + size.width() > rect.right() + 1 && x > rect.x()) {
      x = rect.x();
      y += rowHeight + gap;
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + gap;
    rowHeight = std::max(rowHeight, size.height());
  }
  return y + rowHeight - rect.y();
}

TButtonFlow::TButtonFlow(QWidget* parent) : QWidget(parent), m_flow(new TFlowLayout(this)) {
  m_flow->setSpacing(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TButtonFlow::sizeHint() const {
  QSize one = m_flow->sizeHint();
  return {one.width(), m_height > 0 ? m_height : one.height()};
}

QSize TButtonFlow::minimumSizeHint() const { return {m_flow->minimumSize().width(), sizeHint().height()}; }

void TButtonFlow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  int needed = m_flow->heightForWidth(e->size().width());
  // Fixing the height can bring another resize event, which ends here because the height then
  // agrees.
  if (needed == m_height) return;
  m_height = needed;
  setFixedHeight(needed);
  updateGeometry();  // the tool bar takes the rows' height
}

}  // namespace vesk
