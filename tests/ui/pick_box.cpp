/*
 * Checks a list widget whose rows carry a button face on the left and text on the right. The tests
 * set widths, heights and captions, then compare the rectangles the box reports with the item
 * layout, the signals it emits and the pixels it paints. Tests that depend on layout, clicks or
 * painting show the box first, since the geometry is settled only then.
 */
#include "ui/pick_box.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using vesk::TPickBox;

class PickBoxTest : public QObject {
  Q_OBJECT

 private:
  static void Show(TPickBox& box) {
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
  }

 private slots:
  void Defaults() {
    TPickBox box;
    QCOMPARE(box.BtnCapts(), QStringList{"Btn1"});
    QCOMPARE(box.BtnWidth(), 25);
    QCOMPARE(box.BtnFont().family(), QString("Arial"));
    QCOMPARE(box.BtnFont().pointSize(), 8);
    QCOMPARE(box.BtnColor(), QColor(Qt::red));
  }

  void SmallWidthsAreIgnored() {
    TPickBox box;
    // The limit lies between 5 and 6: a refused width leaves the previous one in force, here the
    // default of 25.
    box.SetBtnWidth(5);
    QCOMPARE(box.BtnWidth(), 25);
    box.SetBtnWidth(0);
    QCOMPARE(box.BtnWidth(), 25);
    box.SetBtnWidth(6);
    QCOMPARE(box.BtnWidth(), 6);
  }

  void RowGeometryFollowsWidthAndHeight() {
    TPickBox box;
    box.SetRowHeight(17);
    box.SetBtnWidth(40);
    box.SetRows({"one", "two", "three"});
    Show(box);
    QCOMPARE(box.visualItemRect(box.item(1)).height(), 17);
    // Row 1 starts one row height down, at y = 17, and its text begins one pixel past the 40 pixel
    // face, at 41.
    QCOMPARE(box.ButtonRect(1), QRect(0, 17, 40, 17));
    QCOMPARE(box.TextRect(1).left(), 41);
    QVERIFY(box.ButtonRect(7).isNull());
    box.SetRowHeight(20);
    // Row 2 moves to 2 * 20 = 40. The check is retried because Qt item views may put off a new
    // layout.
    QTRY_COMPARE(box.visualItemRect(box.item(2)).top(), 40);
  }

  void ClicksReportRowAndFace() {
    TPickBox box;
    box.SetRows({"a", "b", "c"});
    Show(box);
    QSignalSpy rows(&box, &TPickBox::RowClicked);
    QSignalSpy faces(&box, &TPickBox::ButtonClicked);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.TextRect(2).center());
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.at(0).at(0).toInt(), 2);
    QCOMPARE(faces.count(), 0);
    // A click on the face counts as a row click too, so both signals fire and rows goes from 1 to
    // 2.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.ButtonRect(1).center());
    QCOMPARE(rows.count(), 2);
    QCOMPARE(faces.count(), 1);
    QCOMPARE(faces.at(0).at(0).toInt(), 1);
    QCOMPARE(box.currentRow(), 1);
    // Below the last row nothing is reported.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(50, 150));
    QCOMPARE(rows.count(), 2);
  }

  void FaceIsDrawnWithCaptionOnlyForCaptionedRows() {
    TPickBox box;
    QFont big("Liberation Sans", 14, QFont::Bold);
    box.SetBtnFont(big);
    box.SetBtnWidth(60);
    box.SetRowHeight(30);
    // One caption for two rows: row 1 still gets a face, but no text on it.
    box.SetBtnCapts({"WWW"});
    box.SetRows({"", ""});
    Show(box);
    QImage img = box.viewport()->grab().toImage();
    // Counts clearly red pixels, with some slack for smoothed glyph edges. It relies on the
    // caption colour still being the default red.
    auto redPixels = [&](const QRect& r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          QColor c = img.pixelColor(x, y);
          if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++n;
        }
      return n;
    };
    QVERIFY(redPixels(box.ButtonRect(0)) > 10);
    QCOMPARE(redPixels(box.ButtonRect(1)), 0);
    // The face is filled with the button colour, the text area with the base.
    const QPalette pal = box.palette();
    // Four pixels in from the corner, to sample the fill and not the edge of the face.
    QPoint inFace = box.ButtonRect(1).topLeft() + QPoint(4, 4);
    QCOMPARE(img.pixelColor(inFace), pal.color(QPalette::Button));
  }
};

QTEST_MAIN(PickBoxTest)
#include "pick_box.moc"
