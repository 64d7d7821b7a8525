#pragma once
// Printing of the current editor: the printer with its page setup (kept
// for the whole run), the print dialog and the print preview. Every page
// is headed by the print title, the editor's file name, and its number.
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QsciPrinter;

namespace vesk {

class TVESKMainForm;
class TSyntMemo;

class TEditorPrinting : public QObject {
  Q_OBJECT

 public:
  explicit TEditorPrinting(TVESKMainForm& form);
  ~TEditorPrinting() override;

  // The commands on the current editor; each beeps without one.
  void Print();
  void PageSetup();
  void Preview();

  // Prints `memo` on the printer as it is set up now (no dialog).
  bool PrintTo(TSyntMemo& memo, const QString& title);
  QPrinter& Printer();
  QString Title() const;

 private:
  TSyntMemo* Current(QString& title) const;
  // The printer, made on first use: setting one up asks the print system
  // for its printers, which took a third of the window's construction.
  QsciPrinter& Made() const;
  TVESKMainForm& m_form;
  mutable std::unique_ptr<QsciPrinter> m_printer;
};

// Connects "Print", "Page Setup..." and "Print Preview" of the window.
TEditorPrinting& ConnectPrinting(TVESKMainForm& form);

}  // namespace vesk
