// The reference windows in the main window: "Driver Units Headers",
// "Datasheets", "Supported Devices", the "Char lookup table" button and
// the system constant lists. Each window is made once and kept, so the
// header and datasheet lists are filled once per run.
#include <QAction>

#include "app/vesk_app.h"
#include "platform/file_io.h"
#include "ui/feature_installers.h"
#include "ui/list_dialog.h"
#include "ui/main_window.h"
#include "ui/reference_dlgs.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

template <class T, class Make>
T* Kept(TVESKMainForm& form, const char* name, Make make) {
  if (auto* w = form.findChild<T*>(name, Qt::FindDirectChildrenOnly)) return w;
  T* w = make();
  w->setObjectName(name);
  return w;
}

void OnAction(TVESKMainForm& form, const char* name, std::function<void()> run) {
  if (QAction* a = form.Action(name)) QObject::connect(a, &QAction::triggered, &form, std::move(run));
}

// The lines of a constant file, CR LF, LF or CR ending them.
std::vector<std::string> FileLines(const std::string& path) {
  std::string bytes;
  std::vector<std::string> lines;
  if (!ReadFileBytes(path, bytes)) return lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

std::string DownloadUrl(TVeskApp& app) { return app.MainIni.ReadStr("Diverse", "DatasheetsURL", ""); }

void InstallReference(TVESKMainForm& form) {
  TVeskApp& app = form.App();
  OnAction(form, "actDriverHeaders", [&form, &app] {
    Kept<THeaderDlg>(form, "HeaderDlg", [&] { return new THeaderDlg(app.ProgramFolder(), form.Host(), &form); })
        ->exec();
  });
  OnAction(form, "actDatasheets", [&form, &app] {
    Kept<TDataSheetsDlg>(form, "DataSheetsDlg", [&] {
      return new TDataSheetsDlg(app.ProgramFolder(), DownloadUrl(app), form.Host(), &form);
    })->exec();
  });
  OnAction(form, "actSupportedDevices", [&form, &app] {
    Kept<TDeviceDlg>(form, "DeviceDlg", [&] { return new TDeviceDlg(app, &form); })->exec();
  });
  OnAction(form, "btnCharTable", [&form, &app] {
    Kept<TCharSetDlg>(form, "CharSetDlg", [&] {
      return new TCharSetDlg(app, [&form]() -> IEditor* { return form.CurrentMemo(); }, &form);
    })->exec();
  });
  form.SetConstantListHandler([&form](const std::string& title, const std::string& path) {
    TListDialog dlg(form.Host(), &form);
    dlg.ShowLines(title, FileLines(path));
  });
}

const bool registered = RegisterFeatureInstaller(&InstallReference, 410);

}  // namespace

QDialog* ReferenceWindowOf(TVESKMainForm& form, const char* name) {
  (void)registered;
  return form.findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace vesk
