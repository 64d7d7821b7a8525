// korvochart "<project>.ppro": shows how much of the flash, RAM and EEPROM
// the last build of the project uses, one bar per memory.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include "chart_model.h"

namespace {

QString Q(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

class TBarsView : public QWidget {
 public:
  explicit TBarsView(std::vector<korvo::TChartBar> bars, QWidget* parent = nullptr)
      : QWidget(parent), m_bars(std::move(bars)) {
    setMinimumSize(420, 60 + 56 * static_cast<int>(m_bars.size()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int left = 80, right = width() - 16, barHeight = 26;
    int y = 20;
    for (const korvo::TChartBar& b : m_bars) {
      p.setPen(Qt::black);
      p.drawText(QRect(8, y, left - 12, barHeight), Qt::AlignVCenter | Qt::AlignLeft, Q(b.Name));
      const QRect whole(left, y, right - left, barHeight);
      p.fillRect(whole, QColor(0xC8, 0xE6, 0xC9));  // free: light green
      const int percent = korvo::UsedPercent(b);
      const int usedWidth = whole.width() * std::min(percent, 100) / 100;
      p.fillRect(QRect(left, y, usedWidth, barHeight), percent > 90 ? QColor(0xE5, 0x39, 0x35) : QColor(0x1E, 0x88, 0xE5));
      p.drawRect(whole.adjusted(0, 0, -1, -1));
      p.drawText(QRect(left, y + barHeight + 2, whole.width(), 18), Qt::AlignLeft,
                 QString("%1 of %2 bytes used (%3%), %4 free")
                     .arg(b.Used)
                     .arg(b.Available)
                     .arg(percent)
                     .arg(b.Available - b.Used));
      y += barHeight + 30;
    }
  }

 private:
  std::vector<korvo::TChartBar> m_bars;
};

std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    QMessageBox::critical(nullptr, "korvochart", "usage: korvochart \"<project>.ppro\"");
    return 2;
  }
  const korvo::TChartData data = korvo::LoadChart(Unquote(argv[1]));
  if (!data.Problem.empty()) {
    QMessageBox::warning(nullptr, Q(data.Title), Q(data.Problem));
    return 1;
  }
  QWidget window;
  window.setObjectName("ChartWindow");
  window.setWindowTitle(Q(data.Title));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(Q(data.Title), &window));
  layout->addWidget(new TBarsView(data.Bars, &window));
  window.show();
  return app.exec();
}
