#pragma once
// The speed buttons in rows: as many as the window's width holds in a row,
// the rest in further rows below, so a narrow window shows every button
// without an overflow popup over the widgets beneath.
#include <QLayout>
#include <QWidget>
#include <vector>

namespace vesk {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  ~TFlowLayout() override;
  void addItem(QLayoutItem* item) override { m_items.push_back(item); }
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int Arrange(const QRect& rect, bool place) const;
  std::vector<QLayoutItem*> m_items;
};

// The widget holding the rows; its height follows its width.
class TButtonFlow : public QWidget {
 public:
  explicit TButtonFlow(QWidget* parent = nullptr);
  TFlowLayout* Flow() const { return m_flow; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  TFlowLayout* m_flow;
  int m_height = -1;
};

}  // namespace vesk
