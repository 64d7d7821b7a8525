// Keyboard macros in the main window: the service behind "Edit keyboard
// &macros", reloaded with each project, and the key hook that plays a row
// in the focused editor before key mapping, menu shortcuts and F9 see it.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "build/tool_defs.h"
#include "ui/feature_installers.h"
#include "ui/macro_edit_dlg.h"
#include "ui/main_window.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {
constexpr const char* kHolderName = "MacroService";
}  // namespace

// Both are features of the window, deleted by it while the core still lives.

class TMacroHolder : public QObject {
  Q_OBJECT

 public:
  explicit TMacroHolder(TVESKMainForm& form) : QObject(&form), service(form.App()) { setObjectName(kHolderName); }
  TMacroService service;
};

namespace {
TSyntMemo* FocusedMemo(QObject* watched) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || watched != focus) return nullptr;
  if (auto* memo = qobject_cast<TSyntMemo*>(focus)) return memo;
  return qobject_cast<TSyntMemo*>(focus->parentWidget());
}
}  // namespace

// Plays a row when its key is pressed in the focused editor.
class TMacroKeys : public QObject {
  Q_OBJECT

 public:
  TMacroKeys(QObject* owner, TMacroService& service) : QObject(owner), m_service(service) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    QEvent::Type t = e->type();
    if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (t == QEvent::KeyRelease) {
      // The release of a played key goes nowhere else either.
      if (m_played == 0 || k->key() != m_played) return false;
      if (!k->isAutoRepeat()) m_played = 0;
      return true;
    }
    TSyntMemo* memo = FocusedMemo(watched);
    if (!memo) return false;
    TMacroKey key = MacroKeyFromQt(k->keyCombination());
    if (t == QEvent::ShortcutOverride) {
      if (!m_service.Lookup(key)) return false;
      e->accept();  // the editor takes the key, not a menu shortcut
      return true;
    }
    if (!m_service.KeyPressed(*memo, key)) return false;
    m_played = k->key();
    return true;
  }

 private:
  TMacroService& m_service;
  int m_played = 0;
};

namespace {

void InstallMacros(TVESKMainForm& form) {
  auto* holder = new TMacroHolder(form);
  TMacroService& service = holder->service;
  if (QAction* a = form.Action("actEditMacros")) {
    QObject::connect(a, &QAction::triggered, &form, [&form, &service] {
      if (!form.App().Tools || !form.App().Tools->MacrosEnabled()) return;
      // Before the first project load (or after the language changed) the
      // table has not been read from this language's file yet.
      if (service.Editor().Path() != service.FilePath()) service.ReloadMacros();
      TMacroEdit dlg(service, form.Host(), &form);
      dlg.exec();
    });
    auto enable = [&form, a] { a->setEnabled(form.App().Tools && form.App().Tools->MacrosEnabled()); };
    QObject::connect(&form, &TVESKMainForm::buttonsChanged, a, enable);
    form.AddFirstActivationStep(enable, 50);
  }
  qApp->installEventFilter(new TMacroKeys(holder, service));
}

const bool registered = RegisterFeatureInstaller(&InstallMacros, 400);

}  // namespace

TMacroService* MacroServiceOf(TVESKMainForm& form) {
  (void)registered;
  auto* h = form.findChild<TMacroHolder*>(kHolderName, Qt::FindDirectChildrenOnly);
  return h ? &h->service : nullptr;
}

}  // namespace vesk

#include "macro_install.moc"
