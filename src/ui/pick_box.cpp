/*
 * Draws list rows as a raised button face with the text beside it and reports clicks on either
 * part. TPickBoxDelegate does the painting and reads width, font, colour, captions and row height
 * from the TPickBox at each call, so most setters need just store a value and ask for a repaint.
 * ButtonRect and TextRect repeat the delegate's geometry, so the two places must be changed
 * together.
 */
#include "ui/pick_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace vesk {

namespace {

class TPickBoxDelegate : public QStyledItemDelegate {
 public:
  explicit TPickBoxDelegate(TPickBox* box) : QStyledItemDelegate(box), m_box(box) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int bw = m_box->BtnWidth();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hasFace = r.width() > bw;
    const QPalette& pal = option.palette;

    p->save();
    // The text part leaves a gap of one pixel: with a width of 25 the face covers 0 to 24, column
    // 25 keeps the base colour and the text part begins at 26.
    QRect textRect = hasFace ? r.adjusted(bw + 1, 0, 0, 0) : r;
    p->fillRect(r, pal.brush(QPalette::Base));
    p->fillRect(textRect, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
    p->setFont(option.font);
    p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    p->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());

    if (hasFace) {
      QRect face(r.left(), r.top(), bw, r.height());
      qDrawWinButton(p, face, pal, false, &pal.brush(QPalette::Button));
      if (selected) {
        QPen pen(pal.color(QPalette::ButtonText), 1, Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle, so -4 on the far
        // sides leaves the same 3 pixels free as 3 does on the near sides.
        p->drawRect(face.adjusted(3, 3, -4, -4));
      }
      const QStringList caps = m_box->BtnCapts();
      // Rows beyond the end of the caption list keep a blank face.
      if (index.row() < caps.size()) {
        p->setFont(m_box->BtnFont());
        p->setPen(m_box->BtnColor());
        p->drawText(face.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine, caps.at(index.row()));
      }
    }
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), m_box->RowHeight());
  }

 private:
  TPickBox* m_box;
};

}  // namespace

TPickBox::TPickBox(QWidget* parent) : QListWidget(parent), m_btnFont(QStringLiteral("Arial"), 8) {
  // A view does not own its delegate; the box is made its parent so that both are deleted
  // together.
  setItemDelegate(new TPickBoxDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TPickBox::SetBtnCapts(const QStringList& captions) {
  m_btnCapts = captions;
  Changed();
}

void TPickBox::SetBtnWidth(int width) {
  if (width <= 5) return;
  m_btnWidth = width;
  Changed();
}

void TPickBox::SetBtnFont(const QFont& font) {
  m_btnFont = font;
  Changed();
}

void TPickBox::SetBtnColor(const QColor& color) {
  m_btnColor = color;
  Changed();
}

void TPickBox::SetRowHeight(int height) {
  if (height < 1) return;
  m_rowHeight = height;
  // Uniform sizes are cached by the view; a layout pass picks up the new one.
  doItemsLayout();
  Changed();
}

void TPickBox::SetRows(const QStringList& texts) {
  // The row number is kept, not the text; when that number is past the end of the new list, no row
  // is current.
  const int keep = currentRow();
  clear();
  addItems(texts);
  if (keep >= 0 && keep < count()) setCurrentRow(keep);
}

QString TPickBox::RowText(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->text() : QString();
}

QRect TPickBox::ButtonRect(int row) const {
  const QListWidgetItem* it = item(row);
  if (!it) return {};
  QRect r = visualItemRect(it);
  if (r.width() <= m_btnWidth) return {};
  return QRect(r.left(), r.top(), m_btnWidth, r.height());
}

QRect TPickBox::TextRect(int row) const {
  const QListWidgetItem* it = item(row);
  if (!it) return {};
  QRect r = visualItemRect(it);
  // Unlike ButtonRect, a row too narrow for a face does not give an empty result: its text takes
  // the whole row.
  return r.width() > m_btnWidth ? r.adjusted(m_btnWidth + 1, 0, 0, 0) : r;
}

void TPickBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return;
  emit RowClicked(index.row());
  // The face is tested after RowClicked, against the rows as its slots left them; ButtonRect is
  // empty for a row that is gone, so contains is then false.
  if (ButtonRect(index.row()).contains(pos)) emit ButtonClicked(index.row());
}

void TPickBox::Changed() { viewport()->update(); }

}  // namespace vesk
