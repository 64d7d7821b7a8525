/*
 * Shows the fields of a TSysOpt as check boxes and an editable path list. The widgets and the core
 * each hold a copy of the values: Pull copies from the window to the core, Push copies back. Add,
 * Delete, Browse and Ok are wrapped in that pair, so the core works on what the user sees and the
 * window then shows the result. Cancel closes without a Pull.
 */
#include "ui/sys_opt_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/comp_opt_dlg.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {
QCheckBox* Check(const QString& text, const char* name, QWidget* parent) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  return c;
}
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Buttons in a QDialog are auto-default, so Enter in the path field could otherwise press
  // Delete, Add or Browse.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

TSysOptDlg::TSysOptDlg(TVeskApp& app, TFolderChooser chooser, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<TSysOpt>(app, std::move(chooser))) {
  setObjectName("SysOptDlg");
  setWindowTitle(QStringLiteral("System Options"));
  auto* v = new QVBoxLayout(this);

  auto* vis = new QGroupBox(QStringLiteral("Visibility"), this);
  auto* vl = new QVBoxLayout(vis);
  m_showCompile = Check(QStringLiteral("show Compiler"), "ShowCompileChk", vis);
  m_showAssemble = Check(QStringLiteral("show Assembler"), "ShowAssembleChk", vis);
  m_errorPopup = Check(QStringLiteral("error popup"), "ErrorPopupChk", vis);
  vl->addWidget(m_showCompile);
  vl->addWidget(m_showAssemble);
  vl->addWidget(m_errorPopup);
  v->addWidget(vis);

  auto* pathBox = new QGroupBox(QStringLiteral("Search path for Units"), this);
  auto* pl = new QHBoxLayout(pathBox);
  m_paths = new QComboBox(pathBox);
  m_paths->setObjectName("UnitPathBox");
  m_paths->setEditable(true);
  // Enter in the field must not add the typed text to the list by itself; new paths go in through
  // AddClick.
  m_paths->setInsertPolicy(QComboBox::NoInsert);
  m_paths->setMinimumWidth(300);
  m_paths->setToolTip(QStringLiteral("Unit search paths\nfor all projects"));
  auto* del = Button(QStringLiteral("Delete"), "DeleteBtn", pathBox);
  auto* add = Button(QStringLiteral("Add"), "AddBtn", pathBox);
  auto* browse = Button(QStringLiteral("..."), "BrowseBtn", pathBox);
  pl->addWidget(m_paths, 1);
  pl->addWidget(del);
  pl->addWidget(add);
  pl->addWidget(browse);
  v->addWidget(pathBox);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkBtn");
  auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelBtn");
  v->addWidget(buttons);

  TSysOpt* c = m_core.get();
  // Wraps a core action between Pull and Push. Without the Pull the core would miss a path just
  // typed or a box just ticked; without the Push its changes would stay unseen. The slots keep
  // copies of this lambda, which is possible because it holds nothing but the window's pointer.
  auto run = [this](auto f) {
    Pull();
    f();
    Push();
  };
  connect(add, &QPushButton::clicked, this, [run, c] { run([c] { c->AddClick(); }); });
  connect(del, &QPushButton::clicked, this, [run, c] { run([c] { c->DeleteClick(); }); });
  connect(browse, &QPushButton::clicked, this, [run, c] { run([c] { c->BrowseClick(); }); });
  // The core takes over the values before accept() ends the dialog, so they are in place when
  // exec() returns.
  connect(buttons, &QDialogButtonBox::accepted, this, [this, run, c] {
    run([c] { c->OkClick(); });
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TSysOptDlg::~TSysOptDlg() = default;

void TSysOptDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow comes before Push, so the widgets show the core's values as they are after it.
  m_core->FormShow();
  Push();
}

void TSysOptDlg::Pull() {
  m_core->ShowCompile = m_showCompile->isChecked();
  m_core->ShowAssemble = m_showAssemble->isChecked();
  m_core->ErrorPopup = m_errorPopup->isChecked();
  // The combo box is read into the same Paths that Push fills it from, so a new field of the core
  // needs a line in both methods.
  ReadCombo(m_paths, m_core->Paths);
}

void TSysOptDlg::Push() {
  m_showCompile->setChecked(m_core->ShowCompile);
  m_showAssemble->setChecked(m_core->ShowAssemble);
  m_errorPopup->setChecked(m_core->ErrorPopup);
  FillCombo(m_paths, m_core->Paths);
}

}  // namespace vesk
