// Keyboard macros in the main window: the service behind "Edit keyboard
// &macros", reloaded with each project, and the key hook that plays a row
// in the focused editor before key mapping, menu shortcuts and F9 see it.
#include <cstring>
#include <QGuiApplication>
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
// With Shift held, Qt reports the symbol the keyboard layout puts on a
// digit key ("!" for Shift+1 on a US keyboard); a macro on Ctrl+Shift+1
// names the digit. The digit row is known by its X11 key codes (10..19,
// any layout), else by the US symbols.
TMacroKey MacroKeyOf(const QKeyEvent& k) {
  QKeyCombination c = k.keyCombination();
  const int key = c.key();
  const bool isDigitOrLetter = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
  if ((k.modifiers() & Qt::ShiftModifier) && !isDigitOrLetter) {
    int digit = -1;
    const quint32 scan = k.nativeScanCode();
    if (QGuiApplication::platformName() == "xcb" && scan >= 10 && scan <= 19) {
      digit = scan == 19 ? 0 : static_cast<int>(scan) - 9;
    } else if (key > 0x20 && key < 0x7F) {
      static const char kUsShifted[] = ")!@#$%^&*(";
      if (const char* p = std::strchr(kUsShifted, key)) digit = static_cast<int>(p - kUsShifted);
    }
    if (digit >= 0) c = QKeyCombination(k.modifiers(), static_cast<Qt::Key>(Qt::Key_0 + digit));
  }
  return MacroKeyFromQt(c);
}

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
    TMacroKey key = MacroKeyOf(*k);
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
