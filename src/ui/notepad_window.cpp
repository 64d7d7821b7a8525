/*
 * Keeps one private text window per main form and brings it up from an action or the Escape key. A
 * static initialiser registers InstallNotepad, which connects the action and puts a key filter on
 * the application; both go through NotepadOf, which finds the window or makes it, to Open. Place
 * and size are read in the constructor and written back on close.
 */
#include "ui/notepad_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ini_editor.h"
#include "ui/feature_installers.h"
#include "ui/main_window.h"

namespace vesk {

namespace {

constexpr const char* kSection = "Diverse";
constexpr const char* kNotepadName = "NotepadWindow";

// Escape in the main window (not in its dialogs or popups, and not with
// Shift or Ctrl held) opens the notepad before any control sees the key.
class TNotepadKey : public QObject {
 public:
  explicit TNotepadKey(TVESKMainForm& form) : QObject(&form), m_form(form) {}

 protected:
  // As a filter on the application it sees keys ahead of the focused widget, and returning true
  // swallows the key. When the notepad itself is active the window test fails, so Escape reaches
  // keyPressEvent and closes it instead.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Escape || (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) return false;
    if (QApplication::activeWindow() != &m_form || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
      return false;
    if (TNotepadWindow* n = NotepadOf(m_form)) n->Open();
    return true;
  }

 private:
  TVESKMainForm& m_form;
};

void InstallNotepad(TVESKMainForm& form) {
  if (QAction* a = form.Action("actNotepad"))
    QObject::connect(a, &QAction::triggered, &form, [&form] {
      if (TNotepadWindow* n = NotepadOf(form)) n->Open();
    });
  // The filter has the form as its parent and is deleted with it; Qt then drops it from the
  // application.
  qApp->installEventFilter(new TNotepadKey(form));
}

const bool registered = RegisterFeatureInstaller(&InstallNotepad, 110);

}  // namespace

TNotepadWindow* NotepadOf(TVESKMainForm& form) {
  (void)registered;
  // The lookup depends on the object name the constructor sets; the form owns the window.
  auto* n = form.findChild<TNotepadWindow*>(kNotepadName, Qt::FindDirectChildrenOnly);
  return n ? n : new TNotepadWindow(form.App().MainIni, &form);
}

TNotepadWindow::TNotepadWindow(TIniEditor& mainIni, QWidget* parent) : QWidget(parent, Qt::Window), m_ini(mainIni) {
  setObjectName(kNotepadName);
  setWindowTitle("private Notepad");
  m_edit = new QPlainTextEdit(this);
  m_edit->setObjectName("NotepadText");
  m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit);
  int left = m_ini.ReadInt(kSection, "NotePadLeft", -8000);
  int top = m_ini.ReadInt(kSection, "NotePadTop", 100);
  int width = m_ini.ReadInt(kSection, "NotePadWidth", 400);
  int height = m_ini.ReadInt(kSection, "NotePadHeight", 300);
  resize(std::clamp(width, 100, 4000), std::clamp(height, 80, 4000));
  // The default of -8000 stands for no stored place, and the window is then not moved. A negative
  // left such as -1200, on a screen to the left, is still honoured.
  if (left > -7999) move(left, top);
}

void TNotepadWindow::Open() {
  show();
  raise();
  activateWindow();
  m_edit->setFocus();
}

void TNotepadWindow::SaveGeometry() {
  QRect r = geometry();
  m_ini.WriteInt(kSection, "NotePadLeft", r.left());
  m_ini.WriteInt(kSection, "NotePadTop", r.top());
  m_ini.WriteInt(kSection, "NotePadWidth", r.width());
  m_ini.WriteInt(kSection, "NotePadHeight", r.height());
}

// Closing merely hides the widget, as WA_DeleteOnClose is not set, so the text is still there at
// the next Open.
void TNotepadWindow::closeEvent(QCloseEvent* e) {
  SaveGeometry();
  e->accept();
}

void TNotepadWindow::keyPressEvent(QKeyEvent* e) {
  // Escape sends the notepad away again.
  if (e->key() == Qt::Key_Escape) close();
  else QWidget::keyPressEvent(e);
}

}  // namespace vesk
