/*
 * The dialog keeps no macro data of its own: its grid and two fields mirror the TMacroEditor
 * reached through the service. User steps follow one path: SyncFields copies the fields into the
 * editor, an editor method does the work, and ShowTable copies the result back where the rows may
 * have changed. m_updating marks these refills, so the signals they raise are not taken for user
 * input. While it exists, the dialog also puts its own host into the editor. Two free functions
 * translate between Qt key combinations and macro shortcuts.
 */
#include "ui/macro_edit_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/project_admin_windows.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

struct TQtKeyName {
  Qt::Key key;
  const char* name;
};
// Searched in both directions, so the order matters: QtFromMacroKey stops at the first matching
// name. "Enter" gives Key_Return and "Tab" gives Key_Tab because Key_Enter and Key_Backtab stand
// at the end.
constexpr TQtKeyName kNamedKeys[] = {
    {Qt::Key_Backspace, "BkSp"}, {Qt::Key_Tab, "Tab"},        {Qt::Key_Return, "Enter"},  {Qt::Key_Escape, "Esc"},
    {Qt::Key_Space, "Space"},    {Qt::Key_PageUp, "PgUp"},    {Qt::Key_PageDown, "PgDn"}, {Qt::Key_End, "End"},
    {Qt::Key_Home, "Home"},      {Qt::Key_Left, "Left"},      {Qt::Key_Up, "Up"},         {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},      {Qt::Key_Insert, "Ins"},     {Qt::Key_Delete, "Del"},    {Qt::Key_Enter, "Enter"},
    {Qt::Key_Backtab, "Tab"},
};

// The grid shows a text on one line.
QString OneLine(const std::string& text) {
  QString s = ToQ(text);
  s.replace("\r\n", QString(QChar(0xB6)));
  return s;
}

// Length as the field counts it: a line break counts two.
int FieldLength(const QString& text) { return static_cast<int>(text.size() + text.count('\n')); }

}  // namespace

TMacroKey MacroKeyFromQt(QKeyCombination combination) {
  TMacroKey k;
  Qt::KeyboardModifiers m = combination.keyboardModifiers();
  k.ctrl = m & Qt::ControlModifier;
  k.shift = m & Qt::ShiftModifier;
  k.alt = m & Qt::AltModifier;
  int key = combination.key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    // Qt numbers the function keys in sequence, so Key_F5 gives 4 + 1 and the name "F5".
    k.key = "F" + std::to_string(key - Qt::Key_F1 + 1);
  } else if (key > 0x20 && key < 0x7F) {
    // In this range Qt's key codes equal ASCII, with letters in upper case: Key_A is 0x41 and
    // becomes "A". Space (0x20) lies just outside and gets its name from the table.
    k.key = std::string(1, static_cast<char>(key));
  } else {
    for (const TQtKeyName& n : kNamedKeys)
      if (n.key == key) k.key = n.name;
  }
  // Without a key name the modifiers collected above are dropped too, so Ctrl pressed alone does
  // not yield a half-filled shortcut.
  if (k.key.empty()) return {};
  return k;
}

QKeyCombination QtFromMacroKey(const TMacroKey& key) {
  if (key.Empty()) return QKeyCombination();
  Qt::KeyboardModifiers m;
  if (key.ctrl) m |= Qt::ControlModifier;
  if (key.shift) m |= Qt::ShiftModifier;
  if (key.alt) m |= Qt::AltModifier;
  Qt::Key k = Qt::Key_unknown;
  // Single characters come first, so "F" is the letter key and the function key test below can
  // rely on a second character.
  if (key.key.size() == 1) {
    k = static_cast<Qt::Key>(static_cast<unsigned char>(key.key[0]));
  } else if (key.key[0] == 'F' && key.key.size() <= 3 && std::isdigit(static_cast<unsigned char>(key.key[1]))) {
    k = static_cast<Qt::Key>(Qt::Key_F1 + std::stoi(key.key.substr(1)) - 1);
  } else {
    for (const TQtKeyName& n : kNamedKeys)
      if (key.key == n.name) {
        k = n.key;
        break;
      }
  }
  return QKeyCombination(m, k);
}

TMacroEdit::TMacroEdit(TMacroService& service, IHost& host, QWidget* parent)
    : QDialog(parent), m_service(service), m_editor(service.Editor()) {
  setObjectName("MacroEdit");
  setWindowTitle(ToQ(service.Caption()));
  m_placed = std::make_unique<TPlacedHost>(host, this);
  // The old host has to be noted before SetHost replaces it, as the destructor puts it back.
  m_previousHost = &m_editor.Host();
  m_editor.SetHost(*m_placed);

  m_grid = new QTableWidget(MacroRows, 3, this);
  m_grid->setObjectName("MacroGrid");
  m_grid->setHorizontalHeaderLabels({"keys", "macro", ""});
  m_grid->verticalHeader()->setVisible(false);
  m_grid->verticalHeader()->setDefaultSectionSize(20);
  m_grid->setColumnWidth(0, 158);
  m_grid->setColumnWidth(1, 280);
  m_grid->setColumnWidth(2, 64);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setMinimumWidth(158 + 280 + 64 + 4);

  m_key = new QKeySequenceEdit(this);
  m_key->setObjectName("MacroHotKey");
  auto* keyLabel = new QLabel("select HotKey", this);
  keyLabel->setBuddy(m_key);
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName("MacroText");
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setFont(QFont("Liberation Mono", 10));
  m_text->setFixedHeight(90);
  auto* store = new QPushButton("store item", this);
  store->setObjectName("btnStoreItem");
  auto* save = new QPushButton("save all", this);
  save->setObjectName("btnSaveAll");

  auto* fields = new QHBoxLayout;
  fields->addWidget(keyLabel);
  fields->addWidget(m_key, 1);
  fields->addWidget(store);
  fields->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addLayout(fields);
  layout->addWidget(m_text);
  resize(530, 560);

  m_key->installEventFilter(this);
  m_text->installEventFilter(this);
  connect(m_key, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& seq) {
    // One combination only: a further key replaces the first.
    if (seq.count() > 1) m_key->setKeySequence(QKeySequence(seq[seq.count() - 1]));
  });
  connect(m_text, &QPlainTextEdit::textChanged, this, &TMacroEdit::OnTextChanged);
  connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { OnRowChanged(row); });
  connect(store, &QPushButton::clicked, this, [this] {
    // The editor works on its own copy of the fields, so what was just typed must reach it before
    // the call.
    SyncFields();
    if (m_editor.StoreItem()) ShowTable();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    SyncFields();
    m_editor.SaveAll();
    ShowTable();
  });
  ShowTable();
}

// This body runs before m_placed is destroyed, so the editor is back on the previous host by the
// time the dialog's own one goes away.
TMacroEdit::~TMacroEdit() { m_editor.SetHost(*m_previousHost); }

void TMacroEdit::ShowTable() {
  // Setting the current cell raises currentCellChanged; without the flag OnRowChanged would write
  // the old field contents back and refill the table again. Editor rows count from 1, grid rows
  // from 0.
  m_updating = true;
  for (int r = 1; r <= MacroRows; ++r) {
    const TMacroRow& row = m_editor.Table().Row(r);
    m_grid->setItem(r - 1, 0, new QTableWidgetItem(ToQ(row.hotKey)));
    m_grid->setItem(r - 1, 1, new QTableWidgetItem(OneLine(row.text)));
    m_grid->setItem(r - 1, 2, new QTableWidgetItem());
  }
  m_grid->setCurrentCell(m_editor.CurrentRow() - 1, 0);
  m_grid->selectRow(m_editor.CurrentRow() - 1);
  m_updating = false;
  ShowFields();
}

void TMacroEdit::ShowFields() {
  m_updating = true;
  QString text = ToQ(m_editor.TextField());
  text.replace("\r\n", "\n");
  m_text->setPlainText(text);
  // OnTextChanged returns early during this refill, so the fallback text has to be set here.
  m_lastText = text;
  m_key->setKeySequence(QKeySequence(QtFromMacroKey(m_editor.KeyField())));
  m_updating = false;
}

void TMacroEdit::SyncFields() {
  m_editor.SetTextField(FromQ(m_text->toPlainText()));
  QKeySequence seq = m_key->keySequence();
  m_editor.SetKeyField(seq.isEmpty() ? TMacroKey() : MacroKeyFromQt(seq[0]));
}

void TMacroEdit::OnTextChanged() {
  if (m_updating) return;
  QString text = m_text->toPlainText();
  if (FieldLength(text) <= static_cast<int>(MacroTextMax)) {
    m_lastText = text;
    return;
  }
  // Over the limit: the last key (or paste) does not get in.
  int pos = std::min(m_text->textCursor().position(), static_cast<int>(m_lastText.size()));
  // setPlainText raises textChanged again; the flag keeps that nested call from being handled as
  // typing.
  m_updating = true;
  m_text->setPlainText(m_lastText);
  QTextCursor c = m_text->textCursor();
  c.setPosition(std::max(0, pos - static_cast<int>(text.size() - m_lastText.size())));
  m_text->setTextCursor(c);
  m_updating = false;
}

void TMacroEdit::OnRowChanged(int row) {
  // Qt passes -1 when there is no current cell. Otherwise the fields still belong to the row being
  // left, so they are synced before SelectRow.
  if (m_updating || row < 0) return;
  SyncFields();
  m_editor.SelectRow(row + 1);  // a refused item keeps the old row
  ShowTable();
}

bool TMacroEdit::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn && watched == m_key) {
    // The fields are synced before the editor is told about a focus change, so it judges the
    // current input. The event itself still goes on to the base class.
    SyncFields();
    m_editor.KeyFieldEntered();
  } else if (e->type() == QEvent::FocusOut) {
    SyncFields();
    if (watched == m_key) m_editor.KeyFieldLeft();
    if (watched == m_text) m_editor.TextFieldLeft();
  }
  return QDialog::eventFilter(watched, e);
}

void TMacroEdit::done(int result) {
  SyncFields();
  // Accepting and rejecting both end in done, so the editor can refuse either one; the dialog then
  // stays open and shows the editor's current state.
  if (!m_editor.Close()) {
    ShowTable();
    return;
  }
  QDialog::done(result);
}

}  // namespace vesk
