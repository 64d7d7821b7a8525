/*
 * Builds the project information window from a finished set of figures and opens two further lists
 * from it. The constructor turns the texts in the figures into labels, a section table and check
 * boxes, and does not keep the figures, so the window is a snapshot of the moment it was opened.
 * The Functions and Variables buttons ask the service anew on each click and show the answer in a
 * modal list. The service and the host are held by reference and must outlive the window.
 */
#include "ui/info_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/func_list_service.h"
#include "ui/list_dialog.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

// An empty percentage is left out together with its separating blanks.
QString Figure(const TMemoryFigure& f) {
  std::string s = f.Hex + "   " + f.Amount;
  if (!f.Percent.empty()) s += "   " + f.Percent;
  return ToQ(s);
}

// The three figures are passed in the order available, used, free. The box gets a QFormLayout,
// which the flash group later relies on to add its table.
QGroupBox* FigureGroup(const QString& title, const TMemoryFigure& a, const TMemoryFigure& u, const TMemoryFigure& f,
                       QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* form = new QFormLayout(box);
  form->addRow("available", new QLabel(Figure(a), box));
  form->addRow("used", new QLabel(Figure(u), box));
  form->addRow("free", new QLabel(Figure(f), box));
  return box;
}

}  // namespace

TInfoDlg::TInfoDlg(TFuncListService& service, IHost& host, const TInfoFigures& info, QWidget* parent)
    : QDialog(parent), m_service(service), m_host(host) {
  setObjectName("InfoDlg");
  setWindowTitle(ToQ(info.Caption));

  auto* history = new QGroupBox("History", this);
  auto* hf = new QFormLayout(history);
  hf->addRow("builds", new QLabel(ToQ(info.Build), history));
  hf->addRow("first access", new QLabel(ToQ(info.FirstAccess), history));
  hf->addRow("last compile", new QLabel(ToQ(info.LastCompile), history));

  auto* flash = FigureGroup(ToQ(info.FlashGroup), info.FlashAvailable, info.FlashUsed, info.FlashFree, this);
  flash->setObjectName("FlashGroup");
  // The table has a fixed 18 rows; fewer sections leave blank rows, and sections beyond the 18th
  // are not shown.
  auto* grid = new QTableWidget(18, 4, flash);
  grid->setObjectName("FlashGrid");
  grid->setHorizontalHeaderLabels({"Section", "Start", "End", "Bytes"});
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < static_cast<int>(info.FlashSections.size()) && r < 18; ++r) {
    // "NAME $START $END SIZE": the name may hold blanks ("Vector Table"),
    // so the three figures are taken from the right.
    QStringList parts = ToQ(info.FlashSections[static_cast<size_t>(r)]).split(' ');
    QStringList row;
    // "Vector Table $0000 $0033 52" splits into five parts: the first two are joined again to the
    // name, the last three fill the other columns. With fewer than four parts there is no full set
    // of figures, and the parts go into the columns from the left.
    if (parts.size() >= 4) row << QStringList(parts.begin(), parts.end() - 3).join(' ') << parts.mid(parts.size() - 3);
    else row = parts;
    for (int c = 0; c < 4 && c < row.size(); ++c) grid->setItem(r, c, new QTableWidgetItem(row[c]));
  }
  grid->resizeColumnsToContents();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  {
    // The horizontal scroll bar is off, so the table must be wide enough for its four columns, the
    // frame on both sides and a vertical scroll bar. The column widths are final only after
    // resizeColumnsToContents.
    int w = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 4; ++c) w += grid->columnWidth(c);
    grid->setMinimumWidth(w);
  }
  // The cast holds because FigureGroup gave the box a QFormLayout; the table becomes a row below
  // the three figures.
  static_cast<QFormLayout*>(flash->layout())->addRow(grid);

  auto* regs = new QGroupBox("Registers", this);
  auto* rf = new QFormLayout(regs);
  rf->addRow("system", new QLabel(ToQ(info.RegSystem), regs));
  rf->addRow("available", new QLabel(ToQ(info.RegAvailable), regs));
  rf->addRow("program", new QLabel(ToQ(info.RegProgram), regs));

  auto* eeprom = FigureGroup("EEprom", info.EepromAvailable, info.EepromUsed, info.EepromFree, this);
  auto* ram = FigureGroup("internal RAM", info.RamAvailable, info.RamUsed, info.RamFree, this);
  auto* xram = FigureGroup("external RAM", info.XramAvailable, info.XramUsed, info.XramFree, this);
  xram->setObjectName("XramGroup");
  // The group is built in any case and merely hidden, so the grid below can place it without a
  // special case.
  xram->setVisible(info.ShowXram);

  auto* cpu = new QGroupBox("CPU", this);
  auto* cf = new QFormLayout(cpu);
  cf->addRow("clock", new QLabel(ToQ(info.Clock), cpu));
  // The peripheral clocks, and further down the DMA channels, appear only when the figures are
  // marked XMega.
  if (info.XMega) {
    cf->addRow("peripheral clock 2", new QLabel(ToQ(info.PeriphClock2), cpu));
    cf->addRow("peripheral clock 4", new QLabel(ToQ(info.PeriphClock4), cpu));
  }
  for (const TUartLabel& u : info.Uarts) {
    auto* label = new QLabel(ToQ(u.Text), cpu);
    label->setObjectName(ToQ(u.Name));
    if (u.Magenta) label->setStyleSheet("background-color: #ff00ff;");
    cf->addRow(ToQ(u.Name), label);
  }
  if (info.XMega) {
    auto* dma = new QGroupBox("DMA", cpu);
    dma->setObjectName("DmaGroup");
    auto* dl = new QHBoxLayout(dma);
    for (size_t i = 0; i < info.DmaChannels.size(); ++i) {
      auto* box = new QCheckBox(QString("DMAchan%1").arg(i), dma);
      box->setChecked(info.DmaChannels[i]);
      // The boxes display the channel state and cannot be changed by the user.
      box->setEnabled(false);
      dl->addWidget(box);
    }
    cf->addRow(dma);
  }

  auto* functions = new QPushButton("Functions", this);
  functions->setObjectName("InfoFunctions");
  connect(functions, &QPushButton::clicked, this, &TInfoDlg::ShowFunctions);
  auto* variables = new QPushButton("Variables", this);
  variables->setObjectName("InfoVariables");
  connect(variables, &QPushButton::clicked, this, &TInfoDlg::ShowVariables);
  auto* close = new QPushButton("Close", this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* columns = new QGridLayout;
  columns->addWidget(history, 0, 0);
  // The flash group spans three rows, next to the EEprom and the two RAM groups; the CPU group
  // takes the full height of four rows.
  columns->addWidget(flash, 1, 0, 3, 1);
  columns->addWidget(regs, 0, 1);
  columns->addWidget(eeprom, 1, 1);
  columns->addWidget(ram, 2, 1);
  columns->addWidget(xram, 3, 1);
  columns->addWidget(cpu, 0, 2, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(functions);
  buttons->addWidget(variables);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);
}

// When the service returns false no window opens. The caption and the lines are filled in by the
// call.
void TInfoDlg::ShowFunctions() {
  std::string caption;
  std::vector<std::string> lines;
  if (!m_service.FunctionSizes(caption, lines)) return;
  TListDialog dlg(m_host, this);
  dlg.ShowLines(caption, lines);
}

// Unlike the function sizes, this call has no result to check, so the list opens even when it is
// empty.
void TInfoDlg::ShowVariables() {
  std::string caption;
  std::vector<std::string> lines;
  m_service.Variables(caption, lines);
  TListDialog dlg(m_host, this);
  dlg.ShowLines(caption, lines);
}

}  // namespace vesk
