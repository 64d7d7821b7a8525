/*
 * Prints and previews the text of the current editor through one printer shared by the print, page
 * setup and preview commands. ConnectPrinting makes the TEditorPrinting object and ties the
 * actions to it; Print and Preview fetch the memo and its title through Current, and both print
 * through PrintTo. The first call of Made creates the printer, and its settings last as long as
 * the object.
 */
#include "ui/print_support.h"

#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

// The printer heads each page with the title left and the page number right.
class TTitledPrinter : public QsciPrinter {
 public:
  QString title;
  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override {
    painter.save();
    painter.setFont(QFont("Liberation Sans", 9));
    int h = painter.fontMetrics().height() + 4;
    if (drawing) {
      QRect head(area.left(), area.top(), area.width(), h);
      painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, title);
      painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter, QString::number(pagenr));
    }
    painter.restore();
    // The area shrinks in the measuring pass too, when `drawing` is false, so that page breaks
    // leave room for the heading. With a font height of 14, h is 18 and the text starts 22 units
    // lower.
    area.setTop(area.top() + h + 4);
  }
};

// The cast holds because Made creates nothing but a TTitledPrinter.
TTitledPrinter& Titled(QsciPrinter& p) { return static_cast<TTitledPrinter&>(p); }

}  // namespace

TEditorPrinting::TEditorPrinting(TVESKMainForm& form) : QObject(&form), m_form(form) {
  setObjectName("EditorPrinting");
}

// Defined here, where QsciPrinter is a complete type, as the unique_ptr needs for deletion.
TEditorPrinting::~TEditorPrinting() = default;

QsciPrinter& TEditorPrinting::Made() const {
  if (!m_printer) m_printer = std::make_unique<TTitledPrinter>();
  return *m_printer;
}

QPrinter& TEditorPrinting::Printer() { return Made(); }
QString TEditorPrinting::Title() const { return Titled(Made()).title; }

TSyntMemo* TEditorPrinting::Current(QString& title) const {
  TSyntMemo* memo = m_form.CurrentMemo();
  TEditorTab* tab = m_form.CurrentTab();
  if (!memo || !tab) {
    m_form.App().MsgBeep();
    return nullptr;
  }
  title = ToQ(tab->FileName);
  return memo;
}

bool TEditorPrinting::PrintTo(TSyntMemo& memo, const QString& title) {
  // On white paper: the syntax colours, or black where the editor shows
  // the pale text of a write-protected file.
  constexpr int kBlackOnWhite = 2, kColourOnWhite = 3;
  memo.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, memo.ReadOnly() ? kBlackOnWhite : kColourOnWhite);
  // Must be set before printRange, since formatPage reads the title for the heading. With no line
  // range given, the whole text is printed.
  Titled(Made()).title = title;
  Made().setDocName(title);
  return Made().printRange(&memo) >= 0;
}

void TEditorPrinting::Print() {
  QString title;
  TSyntMemo* memo = Current(title);
  if (!memo) return;
  QPrintDialog dialog(&Made(), &m_form);
  dialog.setObjectName("PrintDialog");
  dialog.setWindowTitle("Print");
  if (dialog.exec() == QDialog::Accepted) PrintTo(*memo, title);
}

// Needs no open editor: it changes just the printer, which later prints and previews use.
void TEditorPrinting::PageSetup() {
  QPageSetupDialog dialog(&Made(), &m_form);
  dialog.setObjectName("PageSetupDialog");
  dialog.exec();
}

void TEditorPrinting::Preview() {
  QString title;
  TSyntMemo* memo = Current(title);
  if (!memo) return;
  Titled(Made()).title = title;
  Made().setDocName(title);
  QPrintPreviewDialog dialog(&Made(), &m_form);
  dialog.setObjectName("PrintPreviewDialog");
  dialog.setWindowTitle("Print Preview - " + title);
  // The preview can ask for its pages more than once, for instance after a layout change. The
  // signal's printer argument is dropped because the dialog was given the same printer PrintTo
  // uses.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, memo, title] { PrintTo(*memo, title); });
  dialog.resize(800, 700);
  dialog.exec();
}

TEditorPrinting& ConnectPrinting(TVESKMainForm& form) {
  // The form is the parent and deletes the object, so the returned reference and the `p` held by
  // the lambdas are valid while the form lives.
  auto* p = new TEditorPrinting(form);
  auto own = [&form](const char* name, auto fn) {
    if (QAction* a = form.Action(name)) {
      a->setProperty("vesk_own", true);
      QObject::connect(a, &QAction::triggered, &form, fn);
    }
  };
  own("actPrint", [p] { p->Print(); });
  own("actPageSetup", [p] { p->PageSetup(); });
  own("actPrintPreview", [p] { p->Preview(); });
  return *p;
}

}  // namespace vesk
