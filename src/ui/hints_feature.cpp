/*
 * Shows a declaration popup when the mouse rests over an editor, and provides the windows and keys
 * for jumps, record items and help. An event filter on the editors and their viewports turns mouse
 * moves into a restarted timer; when it fires, the hint service is asked for the text at that
 * position. The service calls back through IHintView for its windows and for hiding the popup. The
 * delay is held in the popup and mirrored in the settings, and the service depends on symbol data
 * owned by the symbol trees.
 */
#include "ui/hints_feature.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/func_list_service.h"
#include "analysis/sym_hints.h"
#include "ui/feature_installers.h"
#include "ui/func_lists_feature.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/symbol_trees.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

// "Courier New" of the original windows: its metric twin.
QFont FixedFont() {
  QFont f("Liberation Mono", 10);
  f.setStyleHint(QFont::Monospace);
  return f;
}

// Lines of a popup text: split at CR LF and "^M".
QStringList PopupLines(const std::string& text) {
  QString t = ToQ(text);
  // CR LF goes first so that it counts as one break: "a", CR LF, "b^Mc" gives the three lines a, b
  // and c.
  t.replace("\r\n", "\n");
  t.replace("^M", "\n");
  return t.split('\n');
}

}  // namespace

// ---- TBitWin --------------------------------------------------------------------------------

TBitWin::TBitWin(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName("BitWin");
  setFont(FixedFont());
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));  // colour value 12 648 447
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  setFrameShape(QFrame::Box);
  setMargin(3);
  setTextFormat(Qt::PlainText);
}

void TBitWin::ShowText(const std::string& text, const QPoint& globalPos) {
  setText(PopupLines(text).join('\n'));
  adjustSize();
  // The height is that of the new text, so adjustSize has to run first. A popup 40 pixels high
  // with the mouse at y 300 gets its top at 260.
  move(globalPos.x(), globalPos.y() - height());  // left and bottom at the mouse
  show();
  raise();
}

// ---- TRecordDlg ------------------------------------------------------------------------------

TRecordDlg::TRecordDlg(const std::string& caption, const std::vector<std::string>& items, QWidget* parent)
    : QDialog(parent), m_items(items) {
  setObjectName("RecordDlg");
  setWindowTitle(ToQ(caption));
  auto* layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  m_list->setObjectName("RecordList");
  m_list->setFont(FixedFont());
  m_list->setToolTip("Double click inserts the item into the editor file");
  for (const std::string& i : items) m_list->addItem(ToQ(i));
  if (!items.empty()) m_list->setCurrentRow(0);
  layout->addWidget(m_list);
  // The filter sees key presses before the list does, so the prefix search replaces the list's own
  // keyboard search and Enter and Escape are handled here.
  m_list->installEventFilter(this);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    m_chosen = m_list->row(item);
    accept();
  });
  resize(260, 240);
}

// Returns true for keys it has used up and false for those the list should still handle. Both
// Enter and a double click store the row before accept, so Chosen is set when exec returns.
bool TRecordDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_list || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* k = static_cast<QKeyEvent*>(event);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    m_chosen = m_list->currentRow();
    accept();
    return true;
  }
  if (k->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  const QString t = k->text();
  // The limit to codes below 128 keeps the later cast to char lossless; a letter such as "é"
  // counts as no prefix key and clears the prefix.
  const bool prefixKey = k->key() == Qt::Key_Backspace ||
                         (t.size() == 1 && (t[0].isLetterOrNumber() || t[0] == '_' || t[0] == '-') && t[0].unicode() < 128);
  if (!prefixKey) {
    m_prefix.clear();
    return false;  // arrows and the rest work as usual
  }
  // The change is tried on a copy, and m_prefix takes it over only when a row is found. With
  // prefix "AB", typing x tries "ABX"; without a match the prefix stays "AB" and the first row is
  // selected.
  std::string next = m_prefix;
  if (k->key() == Qt::Key_Backspace) {
    if (!next.empty()) next.pop_back();
  } else {
    // The prefix is collected in upper case, whatever case was typed.
    next += static_cast<char>(t[0].toUpper().unicode());
  }
  int row = FindItemByPrefix(m_items, next);
  if (row < 0) row = 0;  // no match: the character is taken back
  else m_prefix = next;
  m_list->setCurrentRow(row);
  m_list->scrollToItem(m_list->item(row), QAbstractItemView::PositionAtTop);
  return true;
}

// ---- the feature ------------------------------------------------------------------------------

THintsFeature::THintsFeature(TVESKMainForm& form) : QObject(&form), m_form(form) {
  // The symbol trees must exist already, as their service is used here without a check; Install
  // makes sure of that.
  setObjectName("HintsFeature");
  TSymbolTrees* trees = TSymbolTrees::Of(form);
  // Kept as a QPointer, which turns null when the trees are deleted; the destructor relies on
  // this.
  m_trees = trees;
  m_service = std::make_unique<THintService>(form.App(), trees->Service());
  m_service->SetView(this);
  m_popup = new TBitWin(&form);
  m_popup->SetShowDelay(form.App().Settings.Diverse.PopupDelay);
  m_popupTimer.setSingleShot(true);
  connect(&m_popupTimer, &QTimer::timeout, this, &THintsFeature::ShowPopupNow);

  if (QAction* a = form.Action("btnJumpBack")) connect(a, &QAction::triggered, this, [this] { m_service->JumpBack(); });
  if (QAction* a = form.Action("btnJumpTo"))
    connect(a, &QAction::triggered, this, [this] { m_service->JumpToBtnClick(); });
  if (QAction* a = form.Action("actPopupDelay")) connect(a, &QAction::triggered, this, &THintsFeature::PopupDelayDialog);
  // Alt+Left goes to the core even when the button is disabled: an empty
  // stack beeps.
  form.JumpBackKey = [this] { m_service->JumpBack(); };
  connect(&form, &TVESKMainForm::editorCreated, this, [this](TSyntMemo* memo, int) { Attach(memo); });
}

// If the trees have gone first, the service is told to forget their symbols before it is destroyed
// itself. The back-jump handler captured this object, so it is removed as well.
THintsFeature::~THintsFeature() {
  m_form.JumpBackKey = nullptr;
  if (!m_trees) m_service->ForgetSymbols();
  m_service.reset();
}

THintsFeature* THintsFeature::Of(const TVESKMainForm& form) { return form.findChild<THintsFeature*>("HintsFeature"); }

// Both objects are needed: mouse events of a scroll area arrive at its viewport, key presses at
// the memo that has the focus.
void THintsFeature::Attach(TSyntMemo* memo) {
  if (!memo) return;
  memo->viewport()->installEventFilter(this);
  memo->installEventFilter(this);
}

// Only F1 in the editor of the current tab is consumed. Mouse events are just observed and passed
// on, so the editor works as usual.
bool THintsFeature::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && qobject_cast<TSyntMemo*>(watched)) {
    if (m_form.CurrentTab() && m_form.CurrentTab()->Editor.get() == static_cast<IEditor*>(qobject_cast<TSyntMemo*>(watched))) {
      m_service->ContextHelp(false, 0, 0);
      return true;
    }
    return false;
  }
  // For mouse events the watched object is the viewport, and the editor is its parent.
  auto* viewport = qobject_cast<QWidget*>(watched);
  auto* memo = viewport ? qobject_cast<TSyntMemo*>(viewport->parentWidget()) : nullptr;
  if (!memo) return false;
  if (t == QEvent::MouseMove) {
    // The popup hides while the mouse moves and waits for it to rest.
    m_popup->hide();
    m_popupMemo = memo;
    m_popupAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    // Starting a running timer restarts it, so with a delay of 2000 the popup comes 2000 ms after
    // the last move, not after the first.
    m_popupTimer.start(m_popup->ShowDelay());
  } else if (t == QEvent::Leave || t == QEvent::MouseButtonPress || t == QEvent::Wheel) {
    m_popupTimer.stop();
    m_popup->hide();
  }
  return false;
}

// The conditions are checked when the timer fires because the tab, the focus or the active
// application may have changed during the wait. An editor deleted meanwhile leaves m_popupMemo
// null.
void THintsFeature::ShowPopupNow() {
  TSyntMemo* memo = m_popupMemo;
  TEditorTab* tab = m_form.CurrentTab();
  if (!memo || !tab || tab->Editor.get() != static_cast<IEditor*>(memo)) return;
  if (QApplication::applicationState() != Qt::ApplicationActive || !memo->hasFocus()) return;
  // Looked up at each popup, not once in the constructor, so a function list feature created after
  // this one is found too.
  if (TFuncListFeature* funcs = TFuncListFeature::Of(m_form)) m_service->SetSysFuncs(&funcs->Service().SysFuncList());
  int row = 0, column = 0;
  memo->PositionAt(m_popupAt, row, column);
  const std::string text = m_service->PopupText(row, column);
  if (text.empty()) return;
  m_popup->ShowText(text, memo->viewport()->mapToGlobal(m_popupAt));
}

// Stopping the timer matters as much as hiding, as a pending one would bring the popup up
// afterwards.
void THintsFeature::HidePopup() {
  m_popupTimer.stop();
  m_popup->hide();
}

// Modal: the service gets control back when the window is closed.
void THintsFeature::ShowDeclarations(const std::vector<std::string>& lines) {
  QDialog dlg(&m_form);
  dlg.setObjectName("ParamDlg");
  dlg.setWindowTitle("Declarations");
  auto* layout = new QVBoxLayout(&dlg);
  auto* memo = new QPlainTextEdit(&dlg);
  memo->setObjectName("DeclMemo");
  memo->setReadOnly(true);
  memo->setFont(FixedFont());
  QStringList text;
  for (const std::string& l : lines) text << ToQ(l);
  memo->setPlainText(text.join('\n'));
  layout->addWidget(memo);
  auto* ok = new QPushButton("OK", &dlg);
  connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
  layout->addWidget(ok);
  dlg.resize(460, 260);
  dlg.exec();
}

// Returns the index into items, or -1 when the window was cancelled.
int THintsFeature::ShowRecordItems(const std::string& caption, const std::vector<std::string>& items) {
  TRecordDlg dlg(caption, items, &m_form);
  if (dlg.exec() != QDialog::Accepted) return -1;
  return dlg.Chosen();
}

void THintsFeature::PopupDelayDialog() {
  QDialog dlg(&m_form);
  dlg.setObjectName("FuncTimerDlg");
  dlg.setWindowTitle("Show functions timer");
  auto* layout = new QVBoxLayout(&dlg);
  auto* box = new QGroupBox("Popup time", &dlg);
  auto* boxLayout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(&dlg);
  const int current = m_popup->ShowDelay();
  // Tells whether the current delay has a button of its own. 1500 does and checks "1.5 sec"; 750
  // does not, so the 2.0 second button is checked instead.
  const bool known = current % 500 == 0 && current >= 500 && current <= 3000;
  for (int ms = 500; ms <= 3000; ms += 500) {
    auto* r = new QRadioButton(QString::number(ms / 1000.0, 'f', 1) + " sec", box);
    r->setChecked(known ? ms == current : ms == 2000);
    // The button's id is its delay in milliseconds, so checkedId gives the value to store
    // directly. One button starts checked in every case, which keeps the id from being -1.
    group->addButton(r, ms);
    boxLayout->addWidget(r);
  }
  layout->addWidget(box);
  auto* ok = new QPushButton("OK", &dlg);
  connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
  layout->addWidget(ok);
  dlg.exec();
  // Closing the window stores the choice, however it was closed.
  const int chosen = group->checkedId();
  // The popup's delay is read at each mouse move, so the new value works from the next move on;
  // the settings hold it for the next construction.
  m_popup->SetShowDelay(chosen);
  m_form.App().Settings.Diverse.PopupDelay = chosen;
}

namespace {
void Install(TVESKMainForm& form) {
  // Without symbol trees there is no hints feature, and Of returns null. The form is the parent
  // and deletes the object.
  if (TSymbolTrees::Of(form)) new THintsFeature(form);
}
const bool registered = RegisterFeatureInstaller(&Install, 260);
}  // namespace

}  // namespace vesk
