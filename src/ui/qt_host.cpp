/*
 * Carries out the core's requests to the user and the desktop with Qt's dialogs and services,
 * converting text on the way in and out. Both kinds of message box run through RunBox and differ
 * only in the function that places them. The file dialogs share one filter text, from which the
 * preselected filter is also picked. Most dialogs take the active window as parent, and a
 * cancelled one gives an empty result or false. The only state kept is the count of busy requests.
 */
#include "ui/qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include "ui/qt_convert.h"

namespace vesk {

namespace {

QMessageBox::Icon IconOf(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Error: return QMessageBox::Critical;
    case TMsgKind::Warning: return QMessageBox::Warning;
    case TMsgKind::Information: return QMessageBox::Information;
    case TMsgKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardOf(TMsgButton b) {
  switch (b) {
    case mbYes: return QMessageBox::Yes;
    case mbNo: return QMessageBox::No;
    case mbOK: return QMessageBox::Ok;
    case mbCancel: return QMessageBox::Cancel;
    case mbAbort: return QMessageBox::Abort;
    case mbRetry: return QMessageBox::Retry;
    case mbIgnore: return QMessageBox::Ignore;
    case mbAll: return QMessageBox::YesToAll;
    default: return QMessageBox::NoButton;
  }
}

const char* TitleOf(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Error: return "Error";
    case TMsgKind::Warning: return "Warning";
    case TMsgKind::Information: return "Information";
    case TMsgKind::Confirmation: return "Confirm";
  }
  return "";
}

// Runs a box; `place` positions it once its size is known.
template <class Place>
TMsgButton RunBox(QWidget* parent, TMsgKind kind, const std::string& text, TMsgButtons buttons, Place place) {
  QMessageBox box(parent);
  box.setIcon(IconOf(kind));
  box.setWindowTitle(TitleOf(kind));
  // Texts use CR, LF or both as line breaks.
  QString t = ToQ(text);
  // Pairs are replaced before single CRs; the other way round, CR LF would turn into two line
  // breaks.
  t.replace("\r\n", "\n").replace("\n\r", "\n").replace('\r', '\n');
  box.setText(t);
  // An empty button set still needs a way out, so it gets OK.
  std::vector<TMsgButton> order = ButtonsInOrder(buttons ? buttons : mbOK);
  std::map<QAbstractButton*, TMsgButton> map;
  for (TMsgButton b : order) map[box.addButton(StandardOf(b))] = b;
  // The map is sorted by button address, so its first entry is arbitrary. The loop below gives the
  // default to the first button in `order`.
  box.setDefaultButton(qobject_cast<QPushButton*>(map.begin()->first));
  for (auto& [button, value] : map)
    if (value == order.front()) box.setDefaultButton(qobject_cast<QPushButton*>(button));
  // The box has no final size before it is shown; placing it needs width and height now.
  box.adjustSize();
  place(box);
  box.exec();
  auto it = map.find(box.clickedButton());
  if (it != map.end()) return it->second;
  // Closed without a button: the answer that stops (Cancel, No), else the first.
  for (TMsgButton b : {mbCancel, mbNo, mbAbort, mbOK})
    if (buttons & b) return b;
  // Also the way out when `buttons` is zero: no flag matches then, and `order` was built from
  // mbOK.
  return order.front();
}

}  // namespace

// For a window at (100, 50) of 800 x 600 and a box of 300 x 120, x is 100 + 250 = 350 and y is 50
// + 200 - 60 = 190. A box wider than the window starts to the left of it.
TBoxPlace CentreBoxOver(int winLeft, int winTop, int winWidth, int winHeight, int boxWidth, int boxHeight) {
  return {winLeft + (winWidth - boxWidth) / 2, winTop + winHeight / 3 - boxHeight / 2};
}

TMsgButton TQtHost::MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  QWidget* active = QApplication::activeWindow();
  return RunBox(active, kind, text, buttons, [&](QMessageBox& box) {
    if (!active) return;  // the system places it
    // The frame geometry includes the title bar and borders, so the box is centred over the window
    // as the user sees it.
    QRect r = active->frameGeometry();
    TBoxPlace p = CentreBoxOver(r.left(), r.top(), r.width(), r.height(), box.width(), box.height());
    box.move(p.x, p.y);
  });
}

TMsgButton TQtHost::MessageBoxAt(QWidget* owner, int dx, int dy, TMsgKind kind, const std::string& text,
                                 TMsgButtons buttons) {
  return RunBox(owner, kind, text, buttons, [&](QMessageBox& box) {
    // Without an owner the box is not moved and the system places it.
    if (owner) box.move(owner->frameGeometry().topLeft() + QPoint(dx, dy));
  });
}

void TQtHost::Beep() { QApplication::beep(); }

// Qt wants patterns separated by spaces, and a caption may already carry its own list, which is
// replaced. "Pascal files (*.pas)" with "*.pas;*.inc" becomes "Pascal files (*.pas *.inc)".
QString FilterText(const TFileDialogRequest& request) {
  QStringList parts;
  for (const TFileFilter& f : request.filters) {
    QString caption = ToQ(f.caption);
    QString patterns = ToQ(f.patterns).replace(';', ' ');
    parts << (caption.contains('(') ? caption.section('(', 0, 0).trimmed() + " (" + patterns + ")"
                                    : caption + " (" + patterns + ")");
  }
  return parts.join(";;");
}

namespace {
// Cuts the entry out of the same text the dialog gets, because Qt matches a preselected filter by
// its exact string. An index out of range gives an empty string and leaves the choice to Qt.
QString SelectedFilter(const TFileDialogRequest& r) {
  QStringList parts = FilterText(r).split(";;");
  return (r.filterIndex >= 0 && r.filterIndex < parts.size()) ? parts[r.filterIndex] : QString();
}
}  // namespace

std::vector<std::string> TQtHost::OpenFileDialog(const TFileDialogRequest& r) {
  QString selected = SelectedFilter(r);
  QString dir = ToQ(r.initialFolder);
  // Passing a file path instead of a folder makes Qt open the folder with that name filled in. An
  // absolute file name replaces the initial folder.
  if (!r.fileName.empty()) dir = QDir(dir).filePath(ToQ(r.fileName));
  std::vector<std::string> out;
  if (r.multiSelect) {
    for (const QString& f : QFileDialog::getOpenFileNames(QApplication::activeWindow(), ToQ(r.title), dir, FilterText(r), &selected))
      out.push_back(FromQ(f));
  } else {
    QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQ(r.title), dir, FilterText(r), &selected);
    if (!f.isEmpty()) out.push_back(FromQ(f));
  }
  return out;
}

std::string TQtHost::SaveFileDialog(const TFileDialogRequest& r) {
  QString dir = ToQ(r.initialFolder);
  if (!r.fileName.empty()) dir = QDir(dir).filePath(ToQ(r.fileName));
  // A dialog object is used instead of Qt's static function because the default suffix has to
  // change while the dialog is open.
  QFileDialog dlg(QApplication::activeWindow(), ToQ(r.title), dir, FilterText(r));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!r.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = FilterText(r).split(";;");
  const QString selected = SelectedFilter(r);
  if (!selected.isEmpty()) dlg.selectNameFilter(selected);
  // A name typed without an extension gets the chosen filter's, so the
  // file is NAME.pas under "Source files"; the dialog adds it before its
  // overwrite question, which then asks about the file really written.
  auto follow = [&dlg, &r, &filters](const QString& filter) {
    dlg.setDefaultSuffix(ToQ(SaveDialogSuffix(r, static_cast<int>(filters.indexOf(filter)))));
  };
  // filterSelected reports only later choices, so the suffix for the initial filter is set by
  // hand. This comes after selectNameFilter, or it would belong to the wrong filter.
  follow(dlg.selectedNameFilter());
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, follow);
  if (dlg.exec() != QDialog::Accepted) return {};
  const QStringList files = dlg.selectedFiles();
  return files.isEmpty() ? std::string() : FromQ(files.first());
}

std::string TQtHost::SelectFolder(const std::string& title, const std::string& initialFolder) {
  return FromQ(QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQ(title), ToQ(initialFolder)));
}

// `value` is changed only on OK. An empty entry confirmed with OK still returns true, so callers
// tell cancelling by the result and not by the text.
bool TQtHost::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  bool ok = false;
  QString v = QInputDialog::getText(QApplication::activeWindow(), ToQ(caption), ToQ(prompt), QLineEdit::Normal, ToQ(value), &ok);
  if (ok) value = FromQ(v);
  return ok;
}

bool TQtHost::OpenWithAssociated(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

bool TQtHost::MoveToTrash(const std::string& path) { return QFile::moveToTrash(ToQ(path)); }

// Converted as file text and not as a name, so bytes that are not UTF-8 arrive as Latin-1.
void TQtHost::SetClipboardText(const std::string& text) { QApplication::clipboard()->setText(TextToQ(text)); }

void TQtHost::PrintLines(const std::string& title, const std::vector<std::string>& lines) {
  QPrinter printer;
  printer.setDocName(ToQ(title));
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter p;
  if (!p.begin(&printer)) return;
  p.setFont(QFont("Liberation Mono", 9));
  QRect page = p.viewport();
  // Measured through the painter, so the line height is in the printer's units and not the
  // screen's. It has to follow setFont.
  int lineHeight = p.fontMetrics().lineSpacing();
  int y = lineHeight;
  for (const std::string& line : lines) {
    // y is the baseline of the next line. With a page height of 1000 and a line height of 40,
    // baselines run from 40 to 960, which is 24 lines; the next would be at 1000 and starts a new
    // page.
    if (y > page.height() - lineHeight) {
      printer.newPage();
      y = lineHeight;
    }
    p.drawText(0, y, ToQ(line));
    y += lineHeight;
  }
  p.end();
}

// Calls nest: Qt stacks override cursors, so each true needs its own false. After two true and one
// false the wait cursor is still shown. A surplus false is ignored and cannot remove a cursor set
// elsewhere.
void TQtHost::SetBusy(bool busy) {
  if (busy) {
    ++m_busy;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (m_busy > 0) {
    --m_busy;
    QApplication::restoreOverrideCursor();
  }
}

void TQtHost::ProcessPaintEvents() {
  // Mouse and key events stay queued until later, so repainting during long work cannot start
  // another command in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vesk

namespace vesk {

// False means that no help was opened, whether the name is empty, the file is missing or the
// desktop refused it.
bool TQtHost::ContextHelp(const std::string&, const std::string& helpFile) {
  if (helpFile.empty() || !QFile::exists(ToQ(helpFile))) return false;
  return OpenWithAssociated(helpFile);
}

}  // namespace vesk
