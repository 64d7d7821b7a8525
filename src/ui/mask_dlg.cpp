/*
 * Lets the user pick a syntax and edit file masks and comment delimiters in one modal dialog,
 * handing back the changed values when it is accepted. Edit loads the widgets through SetValues,
 * runs the dialog and reads them back through Values. Each delimiter has two linked fields,
 * character and code; the character field is the one Values reads, and DelimEdited and CodeEdited
 * keep the code field in step with it. The delimiter arrays share one index order: 1L, 2L, 1R, 2R.
 */
#include "ui/mask_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/dictionary.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {
const char* const kDelimNames[4] = {"TComDel1L", "TComDel2L", "TComDel1R", "TComDel2R"};
const char* const kDelimLabels[4] = {"1. Comment Delim L", "2. Comment Delim L", "1. Comment Delim R",
                                     "2. Comment Delim R"};
const char* const kCodeNames[4] = {"Mask1L", "Mask2L", "Mask1R", "Mask2R"};

// An unset delimiter is character 0 and shows as an empty field. The cast keeps bytes above 127 in
// the range 128 to 255, so byte 0xE4 becomes U+00E4.
QString DelimText(char c) { return c == '\0' ? QString() : QString(QChar(static_cast<unsigned char>(c))); }
// A delimiter is one 8-bit character of the source text, shown as Latin-1.
std::string DelimBytes(const QString& text) { return text.toLatin1().toStdString(); }
}  // namespace

TMaskDlg::TMaskDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("MaskDlg");
  setWindowTitle(QStringLiteral("Define Syntax and File Masks"));
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout();
  m_langPick = new QListWidget(this);
  m_langPick->setObjectName("LangPick");
  m_langField = new QLineEdit(this);
  m_langField->setObjectName("LangField");
  m_langField->setReadOnly(true);
  left->addWidget(m_langPick);
  left->addWidget(new QLabel(QStringLiteral("Selected Syntax"), this));
  left->addWidget(m_langField);
  layout->addLayout(left);
  // The field is read-only, so a double click is how the user changes the language; a single click
  // just moves the selection, which Values does not read.
  connect(m_langPick, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { m_langField->setText(item->text()); });

  auto* right = new QVBoxLayout();
  auto* masks = new QGridLayout();
  masks->addWidget(new QLabel(QStringLiteral("FileMask"), this), 0, 0);
  for (int i = 0; i < MaskPairCount; ++i) {
    m_desc[i] = new QLineEdit(this);
    m_desc[i]->setObjectName(QStringLiteral("Desc%1").arg(i + 1));
    m_desc[i]->setMaxLength(static_cast<int>(MaskDescMax));
    m_mask[i] = new QLineEdit(this);
    m_mask[i]->setObjectName(QStringLiteral("Mask%1").arg(i + 1));
    m_mask[i]->setMaxLength(static_cast<int>(MaskMax));
    masks->addWidget(m_desc[i], i + 1, 0);
    masks->addWidget(new QLabel(QStringLiteral("Mask%1").arg(i + 1), this), i + 1, 1);
    masks->addWidget(m_mask[i], i + 1, 2);
  }
  right->addLayout(masks);

  auto* delims = new QGridLayout();
  for (int i = 0; i < 4; ++i) {
    m_delim[i] = new QLineEdit(this);
    m_delim[i]->setObjectName(kDelimNames[i]);
    m_delim[i]->setMaxLength(1);
    m_delim[i]->setFixedWidth(30);
    m_code[i] = new QLineEdit(this);
    m_code[i]->setObjectName(kCodeNames[i]);
    m_code[i]->setMaxLength(3);
    m_code[i]->setFixedWidth(40);
    m_code[i]->setToolTip(i < 2 ? QStringLiteral("ord(char)")
                                : QStringLiteral("ord(char)\n250 -> 1 char\n255 -> eol"));
    // Left delimiters go to columns 0 to 2, right ones to columns 3 to 5: index 1 gives row 1,
    // column 0, and index 2 gives row 0, column 3.
    int row = i % 2, col = (i / 2) * 3;
    delims->addWidget(new QLabel(kDelimLabels[i], this), row, col);
    delims->addWidget(m_delim[i], row, col + 1);
    delims->addWidget(m_code[i], row, col + 2);
    // textEdited fires for user input but not for setText, so CodeEdited can fill this field
    // without setting off this handler.
    connect(m_delim[i], &QLineEdit::textEdited, this, [this, i] { DelimEdited(i); });
    // A code is taken when typing ends: rewriting it on every key would
    // make a three-digit code impossible to type.
    connect(m_code[i], &QLineEdit::editingFinished, this, [this, i] { CodeEdited(i); });
  }
  right->addLayout(delims);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OkBtn");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  right->addWidget(buttons);
  layout->addLayout(right);
}

void TMaskDlg::SetValues(const TMaskValues& v) {
  // Kept aside because Values returns the list as it came in, not as read from the widget.
  m_languages = v.Languages;
  m_langPick->clear();
  for (const std::string& l : v.Languages) m_langPick->addItem(ToQ(l));
  m_langField->setText(ToQ(v.Language));
  TFileMasks fm = SplitFileMasks(v.FileMasks);
  for (int i = 0; i < MaskPairCount; ++i) {
    m_desc[i]->setText(ToQ(fm.Desc[static_cast<size_t>(i)]));
    m_mask[i]->setText(ToQ(fm.Mask[static_cast<size_t>(i)]));
  }
  const char chars[4] = {v.Comments.Del1L, v.Comments.Del2L, v.Comments.Del1R, v.Comments.Del2R};
  for (int i = 0; i < 4; ++i) {
    m_delim[i]->setText(DelimText(chars[i]));
    DelimEdited(i);
  }
}

TMaskValues TMaskDlg::Values() const {
  TMaskValues v;
  v.Languages = m_languages;
  v.Language = FromQ(m_langField->text());
  TFileMasks fm;
  for (int i = 0; i < MaskPairCount; ++i) {
    fm.Desc[static_cast<size_t>(i)] = FromQ(m_desc[i]->text());
    fm.Mask[static_cast<size_t>(i)] = FromQ(m_mask[i]->text());
  }
  v.FileMasks = JoinFileMasks(fm);
  char chars[4];
  for (int i = 0; i < 4; ++i) {
    std::string t = DelimBytes(m_delim[i]->text());
    chars[i] = t.empty() ? '\0' : t[0];
  }
  // The initialiser passes 1L, 1R, 2L, 2R while the array runs 1L, 2L, 1R, 2R, so the two middle
  // indexes are swapped.
  v.Comments = TCommentDelims{chars[0], chars[2], chars[1], chars[3]};
  return v;
}

void TMaskDlg::DelimEdited(int i) { m_code[i]->setText(ToQ(DelimCodeText(DelimBytes(m_delim[i]->text())))); }

// Turns the code into a character, then lets DelimEdited write the code back from that character,
// so both fields agree even when the typed text was not in the form DelimCodeText gives.
void TMaskDlg::CodeEdited(int i) {
  char c = DelimFromCode(FromQ(m_code[i]->text()));
  m_delim[i]->setText(DelimText(c));
  DelimEdited(i);
}

// The caller's `values` is written on OK alone; after Cancel it is unchanged and the result is
// false.
bool TMaskDlg::Edit(QWidget* parent, TMaskValues& values) {
  TMaskDlg dlg(parent);
  dlg.SetValues(values);
  if (dlg.exec() != QDialog::Accepted) return false;
  values = dlg.Values();
  return true;
}

}  // namespace vesk
