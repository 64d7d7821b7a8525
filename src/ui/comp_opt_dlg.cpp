/*
 * Builds the project options window and keeps its controls in step with a TCompOpt, which holds
 * the values. A click runs through Do: Pull copies the typed combo texts into the core, the core's
 * handler runs, and Push shows the resulting state in all controls. The first fill comes from
 * showEvent, after the core's FormShow. Handlers here leave the controls alone, since Push sets
 * them from the core anyway.
 */
#include "ui/comp_opt_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_convert.h"

namespace vesk {

void FillCombo(QComboBox* combo, const TEditList& list) {
  combo->clear();
  for (const std::string& s : list.Items) combo->addItem(ToQ(s));
  // Must come after the items: adding the first item to an empty combo box selects it and would
  // replace the text.
  combo->setEditText(ToQ(list.Edit));
}

// Only the text is read back; the items are changed in the core's list and flow the other way,
// through FillCombo.
void ReadCombo(const QComboBox* combo, TEditList& list) { list.Edit = FromQ(combo->currentText()); }

namespace {
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default, so without this Enter in a field could click one
  // of them.
  b->setAutoDefault(false);
  return b;
}

QComboBox* EditCombo(const char* name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  // Enter in the field must not add an item by itself, or the box would show one that the core's
  // list does not hold.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(300);
  return c;
}
}  // namespace

TCompOptDlg::TCompOptDlg(TVeskApp& app, TFolderChooser chooser, QWidget* parent)
    : QDialog(parent), m_core(std::make_unique<TCompOpt>(app, std::move(chooser))) {
  setObjectName("CompOpt");
  auto* v = new QVBoxLayout(this);

  auto* condBox = new QGroupBox(QStringLiteral("actual conditional compile"), this);
  auto* cg = new QGridLayout(condBox);
  m_cond = EditCombo("CondBox", condBox);
  cg->addWidget(m_cond, 0, 0);
  auto* condDel = Button(QStringLiteral("Delete"), "CondDeleteBtn", condBox);
  auto* condAdd = Button(QStringLiteral("Add"), "CondAddBtn", condBox);
  cg->addWidget(condDel, 0, 1);
  cg->addWidget(condAdd, 0, 2);
  cg->addWidget(new QLabel(QStringLiteral("$DEFINE xxxx"), condBox), 1, 0);
  v->addWidget(condBox);

  auto* unitBox = new QGroupBox(QStringLiteral("Search path for Units"), this);
  auto* ug = new QGridLayout(unitBox);
  m_units = EditCombo("UnitPathBox", unitBox);
  ug->addWidget(m_units, 0, 0);
  auto* unitDel = Button(QStringLiteral("Delete"), "UnitDeleteBtn", unitBox);
  auto* unitAdd = Button(QStringLiteral("Add"), "UnitAddBtn", unitBox);
  auto* unitBrowse = Button(QStringLiteral("..."), "UnitBrowseBtn", unitBox);
  ug->addWidget(unitDel, 0, 1);
  ug->addWidget(unitAdd, 0, 2);
  ug->addWidget(unitBrowse, 0, 3);
  v->addWidget(unitBox);

  auto* hexBox = new QGroupBox(QStringLiteral("Output path for Hexfiles"), this);
  auto* hg = new QGridLayout(hexBox);
  m_hex = new QLineEdit(hexBox);
  m_hex->setObjectName("HexPathBox");
  // Read-only, so Pull need not read it; its text comes from the core's HexPath.
  m_hex->setReadOnly(true);
  auto* hexBrowse = Button(QStringLiteral("..."), "HexBrowseBtn", hexBox);
  auto* hexDel = Button(QStringLiteral("Delete"), "HexDeleteBtn", hexBox);
  hg->addWidget(m_hex, 0, 0);
  hg->addWidget(hexBrowse, 0, 1);
  hg->addWidget(hexDel, 0, 2);
  v->addWidget(hexBox);

  auto* pcuBox = new QGroupBox(QStringLiteral("Precompiled Units"), this);
  auto* pg = new QGridLayout(pcuBox);
  pg->addWidget(new QLabel(QStringLiteral("generated PCUs are always stored into the  \nworking directory"), pcuBox),
                0, 0, 1, 3);
  pg->addWidget(new QLabel(QStringLiteral("also copy all rebuild PCUs to"), pcuBox), 1, 0, 1, 3);
  m_pcuSys = new QCheckBox(QStringLiteral("KORVO System directory"), pcuBox);
  m_pcuSys->setObjectName("PCUsysChk");
  m_pcuOther = new QCheckBox(QStringLiteral("another directory"), pcuBox);
  m_pcuOther->setObjectName("PCUotherChk");
  pg->addWidget(m_pcuSys, 2, 0, 1, 3);
  pg->addWidget(m_pcuOther, 3, 0, 1, 3);
  m_pcu = new QLineEdit(pcuBox);
  m_pcu->setObjectName("PCUPathBox");
  m_pcu->setReadOnly(true);
  m_pcuBrowse = Button(QStringLiteral("..."), "PCUBrowseBtn", pcuBox);
  pg->addWidget(m_pcu, 4, 0, 1, 2);
  pg->addWidget(m_pcuBrowse, 4, 2);
  v->addWidget(pcuBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OkBtn");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
  v->addWidget(buttons);

  // The handlers keep this plain pointer, which holds good because m_core is not replaced after
  // construction.
  TCompOpt* c = m_core.get();
  // Do reads the fields before the handler runs, so a name typed just before the click is already
  // in Conds.Edit when CondAddClick starts.
  connect(condAdd, &QPushButton::clicked, this, [this, c] { Do([c] { c->CondAddClick(); }); });
  connect(condDel, &QPushButton::clicked, this, [this, c] { Do([c] { c->CondDeleteClick(); }); });
  connect(unitAdd, &QPushButton::clicked, this, [this, c] { Do([c] { c->UnitAddClick(); }); });
  connect(unitDel, &QPushButton::clicked, this, [this, c] { Do([c] { c->UnitDeleteClick(); }); });
  connect(unitBrowse, &QPushButton::clicked, this, [this, c] { Do([c] { c->UnitBrowseClick(); }); });
  connect(hexBrowse, &QPushButton::clicked, this, [this, c] { Do([c] { c->HexBrowseClick(); }); });
  connect(hexDel, &QPushButton::clicked, this, [this, c] { Do([c] { c->HexDeleteClick(); }); });
  connect(m_pcuBrowse, &QPushButton::clicked, this, [this, c] { Do([c] { c->PcuBrowseClick(); }); });
  // Bound to clicked and not to toggled: setChecked in Push emits no clicked signal, so showing
  // the state does not start another round of Do.
  connect(m_pcuSys, &QCheckBox::clicked, this, [this, c](bool on) { Do([c, on] { c->PCUsysClick(on); }); });
  connect(m_pcuOther, &QCheckBox::clicked, this, [this, c](bool on) { Do([c, on] { c->PCUotherClick(on); }); });
  // The core's OkClick gets the last typed texts and finishes before the dialog closes. Cancel
  // goes straight to reject, without Pull or a call to the core.
  connect(buttons, &QDialogButtonBox::accepted, this, [this, c] {
    Do([c] { c->OkClick(); });
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TCompOptDlg::~TCompOptDlg() = default;

void TCompOptDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Comes before the caption and Push, which both read the core and so show the state FormShow
  // leaves.
  m_core->FormShow();
  setWindowTitle(ToQ(m_core->Caption()));
  Push();
}

// Reads the two editable combo boxes only. The path fields are read-only, and the check boxes hand
// their state to the core as the click's argument.
void TCompOptDlg::Pull() {
  ReadCombo(m_cond, m_core->Conds);
  ReadCombo(m_units, m_core->UnitPaths);
}

void TCompOptDlg::Push() {
  FillCombo(m_cond, m_core->Conds);
  FillCombo(m_units, m_core->UnitPaths);
  m_hex->setText(ToQ(m_core->HexPath));
  m_pcu->setText(ToQ(m_core->PCUPath));
  m_pcuSys->setChecked(m_core->PCUsys);
  m_pcuOther->setChecked(m_core->PCUother);
  // Asked again after every event, so the path field and its button follow a click on either check
  // box at once.
  m_pcu->setEnabled(m_core->PCUPathEnabled());
  m_pcuBrowse->setEnabled(m_core->PCUPathEnabled());
}

}  // namespace vesk
