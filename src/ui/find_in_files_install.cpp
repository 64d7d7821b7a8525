// Wires "Search in Files" and "show found list" into the main window: the
// dialog, the search over the current slot, the result window (created
// with the window, placed from "SearchForm" and written back at shut-down)
// and the jump from a result row to its file.
#include <QAction>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "app/vesk_app.h"
#include "search/search_command.h"
#include "ui/feature_installers.h"
#include "ui/find_in_files_dlg.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/search_results.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

class TFindInFilesFeature : public QObject {
 public:
  explicit TFindInFilesFeature(TVESKMainForm& form) : QObject(&form), m_form(form), m_command(form.App()) {
    setObjectName("FindInFilesFeature");
    m_window = new TDlgSearchRes(&form);
    TSearchFormPlace place;
    place.Read(form.App().MainIni);
    m_window->setGeometry(place.left, place.top, place.width, place.height);
    m_window->OnChoose = [this](int row) { m_command.Choose(row); };
    m_window->OnRefocus = [this] {
      if (TSyntMemo* memo = m_form.CurrentMemo()) memo->SetFocus();
    };
    if (QAction* a = form.Action("actSearchInFiles")) {
      connect(a, &QAction::triggered, this, [this] { SearchInFiles(); });
      a->setEnabled(true);
    }
    if (QAction* a = form.Action("actShowFoundList")) {
      connect(a, &QAction::triggered, this, [this] { ShowFoundList(); });
      a->setEnabled(false);
    }
    form.AddShutdownStep(6, [this] { SavePlace(); });
  }

  TDlgSearchRes* Window() const { return m_window; }
  TFindInFilesCommand& Command() { return m_command; }

  void SearchInFiles() {
    TFindInFilesParams params = m_command.Preset();
    TFindInFilesDlg dlg(m_form.Host(), &m_form);
    if (!dlg.Execute(params)) return;
    TSearchOutcome outcome = m_command.Run(params);
    if (outcome == TSearchOutcome::Invalid) return;
    m_window->SetRows(m_command.Rows());
    if (QAction* a = m_form.Action("actShowFoundList")) a->setEnabled(m_command.HasResults());
    if (!m_command.Rows().empty()) ShowWindow();
    if (outcome == TSearchOutcome::NotFound) NotFound(params.text);
  }

  void ShowFoundList() {
    if (m_command.HasResults()) ShowWindow();
  }

 private:
  void ShowWindow() {
    m_window->show();
    KeepOnScreen();
    m_window->raise();
  }

  // A place from a larger desktop (the default one reaches past the right
  // edge of a 1280 pixel wide screen) is moved, shrunk if need be, until
  // the whole window is on its screen; the rows are read to their ends.
  void KeepOnScreen() {
    QScreen* screen = m_window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    if (area.contains(frame)) return;
    const QSize border = frame.size() - m_window->size();
    const QSize size = m_window->size().boundedTo(area.size() - border);
    if (size != m_window->size()) m_window->resize(size);
    const QSize outer = size + border;
    const int x = std::clamp(frame.left(), area.left(), area.left() + area.width() - outer.width());
    const int y = std::clamp(frame.top(), area.top(), area.top() + area.height() - outer.height());
    m_window->move(x, y);
  }

  // Placed 150 pixels right of and below the main window's corner.
  void NotFound(const std::string& text) {
    const std::string message = TFindInFilesCommand::NotFoundMessage(text);
    if (m_form.isVisible() && dynamic_cast<TQtHost*>(&m_form.Host())) {
      m_form.App().MsgBeep();
      TQtHost::MessageBoxAt(&m_form, 150, 150, TMsgKind::Information, message, mbOK);
    } else {
      m_form.App().Message(TMsgKind::Information, message, mbOK);
    }
  }

  void SavePlace() {
    TSearchFormPlace place;
    const QRect r = m_window->geometry();
    place.left = r.left();
    place.top = r.top();
    place.width = r.width();
    place.height = r.height();
    place.Write(m_form.App().MainIni);
  }

  TVESKMainForm& m_form;
  TFindInFilesCommand m_command;
  QPointer<TDlgSearchRes> m_window;
};

void InstallFindInFiles(TVESKMainForm& form) { new TFindInFilesFeature(form); }

}  // namespace

TDlgSearchRes* SearchResultsOf(TVESKMainForm& form) {
  auto* f = dynamic_cast<TFindInFilesFeature*>(form.findChild<QObject*>("FindInFilesFeature", Qt::FindDirectChildrenOnly));
  return f ? f->Window() : nullptr;
}

static bool reg = RegisterFeatureInstaller(&InstallFindInFiles, 400);

}  // namespace vesk
