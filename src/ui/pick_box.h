#pragma once
// TPickBox: a list box of fixed row height that draws a small raised button
// face at the left of every row, with a caption taken from BtnCapts by row
// index, and the row's text to the right of the face.
//
// Rows are ordinary QListWidget items (addItem, item(i)->setText ...).
// A click anywhere on a row emits RowClicked(row); a click on the face
// itself also emits ButtonClicked(row), for lists whose faces act as buttons.
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QStringList>

namespace vesk {

class TPickBox : public QListWidget {
  Q_OBJECT
  Q_PROPERTY(QStringList BtnCapts READ BtnCapts WRITE SetBtnCapts)
  Q_PROPERTY(int BtnWidth READ BtnWidth WRITE SetBtnWidth)
  Q_PROPERTY(QFont BtnFont READ BtnFont WRITE SetBtnFont)
  Q_PROPERTY(QColor BtnColor READ BtnColor WRITE SetBtnColor)
  Q_PROPERTY(int RowHeight READ RowHeight WRITE SetRowHeight)

 public:
  static constexpr int DefaultBtnWidth = 25;
  static constexpr int DefaultRowHeight = 17;

  explicit TPickBox(QWidget* parent = nullptr);

  QStringList BtnCapts() const { return m_btnCapts; }
  void SetBtnCapts(const QStringList& captions);
  int BtnWidth() const { return m_btnWidth; }
  // Widths of 5 and below are ignored.
  void SetBtnWidth(int width);
  QFont BtnFont() const { return m_btnFont; }
  void SetBtnFont(const QFont& font);
  QColor BtnColor() const { return m_btnColor; }
  void SetBtnColor(const QColor& color);
  int RowHeight() const { return m_rowHeight; }
  void SetRowHeight(int height);

  // Sets the rows' texts, replacing all rows (captions are kept).
  void SetRows(const QStringList& texts);
  QString RowText(int row) const;

  // Where a row's face and text are drawn, in viewport coordinates; empty
  // when the row does not exist or is too narrow for a face.
  QRect ButtonRect(int row) const;
  QRect TextRect(int row) const;

 signals:
  void RowClicked(int row);
  void ButtonClicked(int row);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Changed();

  QStringList m_btnCapts{QStringLiteral("Btn1")};
  int m_btnWidth = DefaultBtnWidth;
  QFont m_btnFont;
  QColor m_btnColor{Qt::red};
  int m_rowHeight = DefaultRowHeight;
};

}  // namespace vesk
