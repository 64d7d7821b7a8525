/*
 * Small modal dialogs for tab names, groups, main files and comments, together with the adapter
 * through which the project administration opens its windows. TQtAdminWindows builds a dialog on
 * the stack over its owner, runs it modally and hands back a plain value, so no widget outlives
 * the call. The comment editor differs: it reads and writes its file itself and returns nothing.
 * TPlacedHost wraps another message host and changes only where a box appears, not which answers
 * it can give.
 */
#include "ui/project_admin_windows.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/vesk_app.h"
#include "platform/paths.h"
#include "ui/dir_edit_dlg.h"
#include "ui/list_dialog.h"
#include "ui/qt_host.h"
#include "platform/text_encoding.h"
#include "ui/qt_convert.h"

namespace vesk {

// --- TTabNameDlg ------------------------------------------------------------------

TTabNameDlg::TTabNameDlg(const std::string& caption, std::function<bool(const std::string&)> accept, QWidget* parent)
    : QDialog(parent) {
  setObjectName("TabNameDlg");
  setWindowTitle("TAB Name");
  m_edit = new QLineEdit(ToQ(caption), this);
  m_edit->setObjectName("TabNameEdit");
  m_ok = new QPushButton("OK", this);
  m_ok->setObjectName("TabNameOk");
  // Enter in the line edit presses the default button, so it passes the same check as a click.
  m_ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Enter Project Group Name:", this));
  layout->addWidget(m_edit);
  layout->addWidget(m_ok, 0, Qt::AlignRight);
  // The callback decides whether the name is taken: on false the dialog stays open with the text
  // as typed. It is captured by copy because the parameter is gone when the button is clicked. The
  // parameter also hides the method of the same name, hence the qualified QDialog::accept.
  connect(m_ok, &QPushButton::clicked, this, [this, accept] {
    if (accept(FromQ(m_edit->text()))) QDialog::accept();
  });
}

// --- TProjTABsel ------------------------------------------------------------------

TProjTABsel::TProjTABsel(int preselected, const std::array<std::string, AdminGroupCount>& captions, QWidget* parent)
    : QDialog(parent) {
  setObjectName("ProjTABsel");
  setWindowTitle("Project Name");
  auto* box = new QGroupBox("Select Destination Book Page", this);
  auto* grid = new QGridLayout(box);
  m_group = new QButtonGroup(this);
  for (int i = 0; i < AdminGroupCount; ++i) {
    auto* radio = new QRadioButton(ToQ(captions[static_cast<size_t>(i)]), box);
    radio->setObjectName(QString("Group%1").arg(QChar('A' + i)));
    // The button id is the group index, so checkedId() gives the group without a lookup. Index 7,
    // for example, is object "GroupH" in row 2 of the right column.
    m_group->addButton(radio, i);
    // Two columns: A..E left, F..J right.
    grid->addWidget(radio, i % 5, i / 5);
  }
  // An index outside the groups, such as -1 for none, falls back to the first one, so a button is
  // checked from the start and OK has a group to return.
  Choose(preselected < 0 || preselected >= AdminGroupCount ? 0 : preselected);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("GroupOk");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

int TProjTABsel::Chosen() const { return m_group->checkedId(); }
void TProjTABsel::Choose(int group) {
  if (auto* b = m_group->button(group)) b->setChecked(true);
}

// --- TMainFileDlg -----------------------------------------------------------------

TMainFileDlg::TMainFileDlg(const TMainFileRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName("MainFileDlg");
  setWindowTitle(ToQ(request.Caption));
  m_list = new QListWidget(this);
  m_list->setObjectName("MainFileList");
  m_chosen = new QLineEdit(this);
  m_chosen->setObjectName("ChosenFile");
  m_chosen->setReadOnly(true);
  m_newFile = new QLineEdit(this);
  m_newFile->setObjectName("NewMainFile");
  for (const std::string& name : TProjectAdmin::ListFolderFiles(request.Folder, request.Mask)) {
    m_list->addItem(ToQ(name));
    if (SameText(name, request.Current)) {
      m_list->setCurrentRow(m_list->count() - 1);
      // Set by hand because the list's signal is connected only after this loop. Without a match
      // the field stays empty.
      m_chosen->setText(ToQ(name));
    }
  }
  // Choosing an existing file drops a name typed for a new one.
  connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& t) {
    m_chosen->setText(t);
    m_newFile->clear();
  });
  // The first click has already made the row current and so filled m_chosen before the dialog
  // closes.
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_chosen);
  layout->addWidget(new QLabel("New Main-File", this));
  layout->addWidget(m_newFile);
  layout->addWidget(buttons);
  resize(360, 380);
}

// Ok rests on result(), so call this after exec(). Typing a new name does not clear m_chosen: both
// names can be filled, and the caller decides which one counts. A new name of blanks only comes
// back empty.
TMainFileChoice TMainFileDlg::Choice() const {
  TMainFileChoice c;
  c.Ok = result() == QDialog::Accepted;
  c.Chosen = FromQ(m_chosen->text());
  c.NewFile = FromQ(m_newFile->text().trimmed());
  return c;
}

// --- TCmtEdit ---------------------------------------------------------------------

TCmtEdit::TCmtEdit(TVeskApp& app, const std::string& path, bool editable, QWidget* parent)
    : QDialog(parent), m_app(app), m_path(path), m_editable(editable) {
  setObjectName("CmtEdit");
  setWindowTitle("Comment editor");
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName("CmtMemo");
  m_memo->setReadOnly(!editable);
  // A comment file is the user's text: edited in the encoding its bytes have.
  const std::string comment = TProjectAdmin::ReadComment(path);
  // Remembered so that Save writes the text back in the encoding it was read in.
  m_utf8 = IsValidUtf8(comment);
  // Filled before textChanged is connected, so loading the text does not count as a change.
  m_memo->setPlainText(TextToQ(comment));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("CmtOk");
  m_save = new QPushButton("Save", this);
  m_save->setObjectName("CmtSave");
  m_save->setVisible(editable);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_save, &QPushButton::clicked, this, &TCmtEdit::Save);
  connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
    // The text area takes at most 40 characters, like a limited edit.
    QString t = m_memo->toPlainText();
    if (t.size() > MaxLength) {
      // Without the blocker, setPlainText would call this handler again from within itself. It
      // also puts the cursor at the start, so the cursor is moved back to the end: after a paste
      // that makes 43 characters, the first 40 remain and typing goes on behind them.
      const QSignalBlocker block(m_memo);
      m_memo->setPlainText(t.left(MaxLength));
      m_memo->moveCursor(QTextCursor::End);
    }
    m_modified = true;
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_save);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_memo, 1);
  layout->addLayout(buttons);
  resize(320, 180);
}

// The changed mark is cleared only after a successful write, so a failed one leaves the text
// counted as unsaved and closing asks again.
bool TCmtEdit::Save() {
  if (!TProjectAdmin::WriteComment(m_path, TextFromQ(m_memo->toPlainText(), m_utf8))) {
    m_app.Message(TMsgKind::Error, "Comment file " + m_path + "\r" + "could not be written!", mbCancel);
    return false;
  }
  m_modified = false;
  return true;
}

// OK, Escape and the window's close box all end here, so the question about unsaved text is asked
// in one place. After a successful Save the mark is clear and the dialog closes without asking.
void TCmtEdit::done(int result) {
  if (m_editable && m_modified) {
    m_app.MsgBeep();
    if (m_app.Host().MessageBox(TMsgKind::Confirmation, "Text has been changed!\r          Save it?", mbYes | mbNo) ==
        mbYes)
      Save();
  }
  QDialog::done(result);
}

// --- TPlacedHost -----------------------------------------------------------------

TMsgButton TPlacedHost::MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) {
  // Only the program's own dialogs can be placed; other hosts answer as they do.
  if (m_owner && m_owner->isVisible() && dynamic_cast<TQtHost*>(&m_inner))
    return TQtHost::MessageBoxAt(m_owner, 80, 50, kind, text, buttons);
  // Also taken while there is no owner or it is hidden, as there is then no visible window to
  // place the box against.
  return m_inner.MessageBox(kind, text, buttons);
}

// --- TQtAdminWindows ------------------------------------------------------------

std::string TQtAdminWindows::ChooseFolder(const TDirEditRequest& request) {
  TDirEditDlg dlg(m_owner);
  return dlg.Execute(request);
}

TMainFileChoice TQtAdminWindows::ChooseMainFile(const TMainFileRequest& request) {
  TMainFileDlg dlg(request, m_owner);
  dlg.exec();
  return dlg.Choice();
}

// Returns the group index, or -1 when the dialog is closed without OK, so callers must test for -1
// before using it as an index.
int TQtAdminWindows::ChooseGroup(int preselected, const std::array<std::string, AdminGroupCount>& captions) {
  TProjTABsel dlg(preselected, captions, m_owner);
  return dlg.exec() == QDialog::Accepted ? dlg.Chosen() : -1;
}

void TQtAdminWindows::ShowList(const std::string& caption, const std::vector<std::string>& lines) {
  TListDialog dlg(m_app.Host(), m_owner);
  dlg.ShowLines(caption, lines);
}

// The dialog result is dropped because the editor saves by itself. A caller that shows the comment
// has to read the file again afterwards.
void TQtAdminWindows::EditComment(const std::string& path, bool editable) {
  TCmtEdit dlg(m_app, path, editable, m_owner);
  dlg.exec();
}

}  // namespace vesk
