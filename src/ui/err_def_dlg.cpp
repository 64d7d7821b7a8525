/*
 * Runs a modal form with five text fields and moves their contents to and from a TErrDefValues.
 * Edit makes the whole round trip: it fills a fresh dialog with SetValues, runs it, and copies
 * Values back after OK. Each field passes through ToQ on the way in and FromQ on the way out, with
 * no trimming or validation here.
 */
#include "ui/err_def_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_convert.h"

namespace vesk {

namespace {
QLineEdit* NamedEdit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

// The form layout takes both edits away from the dialog that NamedEdit gave them as parent and
// hands them to the new box, which then owns them.
QGroupBox* DelimGroup(const QString& title, QLineEdit* left, QLineEdit* right, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* form = new QFormLayout(box);
  form->addRow(QStringLiteral("left"), left);
  form->addRow(QStringLiteral("right"), right);
  return box;
}
}  // namespace

TErrDefDlg::TErrDefDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ErrDefDlg");
  setWindowTitle(QStringLiteral("Error Definitions"));
  m_errorFile = NamedEdit("ErrorFileEdit", this);
  m_nLeft = NamedEdit("NLeftEdit", this);
  m_nRight = NamedEdit("NRightEdit", this);
  m_tLeft = NamedEdit("TLeftEdit", this);
  m_tRight = NamedEdit("TRightEdit", this);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  top->addRow(QStringLiteral("Name of ErrorFile"), m_errorFile);
  layout->addLayout(top);
  auto* row = new QHBoxLayout();
  row->addWidget(DelimGroup(QStringLiteral("Line number Delimiter"), m_nLeft, m_nRight, this));
  row->addWidget(DelimGroup(QStringLiteral("Errortext Delimiter"), m_tLeft, m_tRight, this));
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OkBtn");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Comes last because the height hint is computed from the finished layout.
  resize(420, sizeHint().height());
}

void TErrDefDlg::SetValues(const TErrDefValues& v) {
  m_errorFile->setText(ToQ(v.ErrorFile));
  m_nLeft->setText(ToQ(v.Delims.NLeft));
  m_nRight->setText(ToQ(v.Delims.NRight));
  m_tLeft->setText(ToQ(v.Delims.TLeft));
  m_tRight->setText(ToQ(v.Delims.TRight));
}

// Starts from a default TErrDefValues, and Edit assigns the result as a whole. A new field in the
// struct therefore needs an edit here, or OK resets it to its default.
TErrDefValues TErrDefDlg::Values() const {
  TErrDefValues v;
  v.ErrorFile = FromQ(m_errorFile->text());
  v.Delims.NLeft = FromQ(m_nLeft->text());
  v.Delims.NRight = FromQ(m_nRight->text());
  v.Delims.TLeft = FromQ(m_tLeft->text());
  v.Delims.TRight = FromQ(m_tRight->text());
  return v;
}

bool TErrDefDlg::Edit(QWidget* parent, TErrDefValues& values) {
  TErrDefDlg dlg(parent);
  dlg.SetValues(values);
  // Escape and the window's close button end in Rejected just as Cancel does, so the caller's
  // values stay untouched.
  if (dlg.exec() != QDialog::Accepted) return false;
  values = dlg.Values();
  return true;
}

}  // namespace vesk
