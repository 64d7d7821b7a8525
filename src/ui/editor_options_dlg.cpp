/*
 * Edits a copy of the editor settings in a modal window with two tab pages and hands the result
 * back without storing it anywhere. The constructor keeps the incoming values in m_start and
 * builds both pages from them. From then on most settings live in their widgets, while font and
 * background colour live in members, because their buttons merely open a Qt chooser. Values()
 * starts from m_start and lays the present state of the widgets and members over it, so it can be
 * read once the dialog has been accepted.
 */
#include "ui/editor_options_dlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/qt_convert.h"

namespace vesk {

namespace {
// The box has no parent yet; the layout it is added to gives it one. The object name lets the box
// be looked up from outside with findChild.
QCheckBox* Check(const char* caption, const char* name, bool on) {
  auto* c = new QCheckBox(caption);
  c->setObjectName(name);
  c->setChecked(on);
  return c;
}

// The range has to be set before the value: a new QSpinBox spans 0 to 99 and would cut a stored
// 120 down to 99. A stored value outside min and max is clamped here, so Values() returns the
// clamped number.
QSpinBox* Spin(const char* name, int min, int max, int value) {
  auto* s = new QSpinBox;
  s->setObjectName(name);
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

// QColor::name() gives the "#rrggbb" form, so an alpha part plays no role in the colour shown.
void PaintColourButton(QPushButton* b, int colour) {
  QColor c = ToQColor(static_cast<uint32_t>(colour));
  b->setStyleSheet(QString("background-color: %1; min-width: 48px;").arg(c.name()));
}
}  // namespace

TEditorOptionsDlg::TEditorOptionsDlg(const TEditorOptionValues& v, std::function<void()> formatterSetup,
                                     QWidget* parent)
    : QDialog(parent),
      m_start(v),
      m_fontName(v.fontName),
      m_fontSize(v.fontSize),
      m_fontStyle(v.fontStyle),
      m_back(v.textBack),
      m_formatterSetup(std::move(formatterSetup)) {
  setObjectName("EditorOptionsDlg");
  setWindowTitle("Editor Options");
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget;
  pages->addTab(BuildGeneralPage(), "General");
  pages->addTab(BuildOptionsPage(), "Options");
  layout->addWidget(pages);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  // OK and Cancel just close the dialog with their result code. Nothing is written back here; the
  // caller decides by that code whether to read Values().
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Must follow BuildGeneralPage(), which creates the label that ShowFont() writes to.
  ShowFont();
}

// Widgets that Values() reads later are kept in members; layouts, group boxes and the font button
// stay local and are owned through their Qt parents.
QWidget* TEditorOptionsDlg::BuildGeneralPage() {
  const TEditorOptionValues& v = m_start;
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);

  auto* look = new QGroupBox("Display");
  auto* lf = new QFormLayout(look);
  auto* font = new QPushButton("&Editor font");
  font->setObjectName("btnFont");
  m_fontLabel = new QLabel;
  m_fontLabel->setObjectName("lblFont");
  connect(font, &QPushButton::clicked, this, [this] {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, FontFromSettings(m_fontName, m_fontSize, m_fontStyle), this, "Editor font",
                                   QFontDialog::MonospacedFonts);
    // A cancelled font dialog leaves family, size and style as they were, so the three members
    // change together or not at all.
    if (!ok) return;
    m_fontName = FromQ(f.family());
    m_fontSize = f.pointSize();
    m_fontStyle = FontStyleBits(f);
    ShowFont();
  });
  lf->addRow(font, m_fontLabel);
  m_backButton = new QPushButton;
  m_backButton->setObjectName("btnBackground");
  PaintColourButton(m_backButton, m_back);
  connect(m_backButton, &QPushButton::clicked, this, [this] {
    QColor c = QColorDialog::getColor(ToQColor(static_cast<uint32_t>(m_back)), this, "Background");
    // QColorDialog returns an invalid colour on Cancel; storing it would replace the background
    // the user wanted to keep.
    if (!c.isValid()) return;
    m_back = static_cast<int>(FromQColor(c));
    PaintColourButton(m_backButton, m_back);
  });
  lf->addRow("Background", m_backButton);
  m_lineNumbers = Check("Line numeration", "chkLineNumbers", v.lineNumbersVisible);
  m_numbering = new QComboBox;
  m_numbering->setObjectName("cmbNumbering");
  // The position in this list is the stored number: the third entry is numberingStyle 2.
  // Reordering kNumberingStyles would therefore change the meaning of settings already saved.
  for (const char* s : kNumberingStyles) m_numbering->addItem(s);
  m_numbering->setCurrentIndex(v.numberingStyle);
  lf->addRow(m_lineNumbers, m_numbering);
  m_rightEdge = Spin("spnRightEdge", optlimits::RightEdgeMin, optlimits::RightEdgeMax, v.rightEdge);
  lf->addRow("Right margin", m_rightEdge);
  m_tabSize = Spin("spnTabSize", optlimits::TabMin, optlimits::TabMax, v.tabSize);
  lf->addRow("Tab stops", m_tabSize);
  m_folding = Check("Code folding", "chkFolding", v.folding);
  lf->addRow(m_folding);
  grid->addWidget(look, 0, 0, 2, 1);

  auto* tabs = new QGroupBox("TAB position");
  tabs->setObjectName("grpTabPosition");
  auto* tl = new QHBoxLayout(tabs);
  m_tabTop = new QRadioButton("on top");
  m_tabTop->setObjectName("rbTabTop");
  m_tabBottom = new QRadioButton("on bottom");
  m_tabBottom->setObjectName("rbTabBottom");
  // A stored position other than 0 or 1 leaves both buttons unchecked, and Values() relies on that
  // to keep the stored number. Once one is chosen, the shared group box makes the two exclude each
  // other.
  m_tabTop->setChecked(v.tabPosition == 0);
  m_tabBottom->setChecked(v.tabPosition == 1);
  tl->addWidget(m_tabTop);
  tl->addWidget(m_tabBottom);
  grid->addWidget(tabs, 0, 1);

  auto* files = new QGroupBox("Files");
  auto* ff = new QFormLayout(files);
  m_backUp = Check("create Backup file", "chkBackUp", v.backUp);
  m_backUpExt = new QLineEdit(ToQ(v.backUpExt));
  m_backUpExt->setObjectName("edtBackUpExt");
  ff->addRow(m_backUp);
  ff->addRow("Backup File ext", m_backUpExt);
  m_saveBefore = Check("save before Tool execute", "chkSaveBefore", v.saveBefore);
  m_saveConfirm = Check("Confirm save before Project close", "chkSaveConfirm", v.saveConfirm);
  ff->addRow(m_saveBefore);
  ff->addRow(m_saveConfirm);
  m_autoSave = Check("&Auto Save:", "chkAutoSave", v.autoSave);
  m_minutes = Spin("spnSaveMinutes", optlimits::MinutesMin, optlimits::MinutesMax, v.saveMinutes);
  m_minutes->setSuffix(" min");
  ff->addRow(m_autoSave, m_minutes);
  m_autoProtect = Check("Protect additional Projects", "chkAutoProtect", v.autoProtect);
  m_alwaysProtect = Check("Always protect Demos", "chkAlwaysProtect", v.alwaysProtect);
  ff->addRow(m_autoProtect);
  ff->addRow(m_alwaysProtect);
  grid->addWidget(files, 1, 1);

  auto* misc = new QGroupBox("Help");
  auto* ml = new QVBoxLayout(misc);
  m_showHints = Check("show Hints", "chkShowHints", v.showHints);
  m_msgBeep = Check("message beeps", "chkMsgBeep", v.msgBeep);
  m_sysHints = Check("show System Hints", "chkSysHints", v.sysHints);
  m_autoComplete = Check("Autocomplete Records", "chkAutoComplete", v.autoComplete);
  // The casts give the braced list one element type; with mixed pointer types the loop would not
  // compile.
  for (QWidget* w : {static_cast<QWidget*>(m_showHints), static_cast<QWidget*>(m_msgBeep),
                     static_cast<QWidget*>(m_sysHints), static_cast<QWidget*>(m_autoComplete)})
    ml->addWidget(w);
  grid->addWidget(misc, 2, 0);

  auto* fmt = new QGroupBox("Formatter options");
  auto* fl = new QHBoxLayout(fmt);
  auto* setup = new QPushButton("Setup");
  setup->setObjectName("btnFormatterSetup");
  setup->setEnabled(static_cast<bool>(m_formatterSetup));
  connect(setup, &QPushButton::clicked, this, [this] {
    if (m_formatterSetup) m_formatterSetup();
  });
  fl->addWidget(setup);
  grid->addWidget(fmt, 2, 1);
  return page;
}

// Makes one check box per entry of kEditorOptionBoxes and files it in m_bits under its bit number,
// which is how Values() finds the way back from box to bit.
QWidget* TEditorOptionsDlg::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int i = 0;
  for (const TOptionBox& b : kEditorOptionBoxes) {
    auto* c = Check(b.caption, "", HasBit(m_start.editorOpt, b.bit));
    // The name comes from the bit and not from the position: bit 5 becomes "chkOpt5" wherever its
    // entry stands in the table.
    c->setObjectName(QString("chkOpt%1").arg(b.bit));
    // notOffered is both the switch and the tooltip text. The disabled box still shows the stored
    // bit and is still in m_bits, so Values() passes that bit through unchanged.
    if (b.notOffered) {
      c->setEnabled(false);
      c->setToolTip(QString::fromUtf8(b.notOffered));
    }
    m_bits[b.bit] = c;
    // Fills columns of 16 from top to bottom: the box with i = 17 lands in row 1 of column 1.
    grid->addWidget(c, i % 16, i / 16);
    ++i;
  }
  return page;
}

// Bit 1 of the style means bold and bit 2 italic, so style 3 at size 10 ends in "10 pt bold
// italic". Other bits are kept in m_fontStyle but not shown.
void TEditorOptionsDlg::ShowFont() {
  QString style;
  if (m_fontStyle & 1) style += " bold";
  if (m_fontStyle & 2) style += " italic";
  m_fontLabel->setText(QString("%1, %2 pt%3").arg(ToQ(m_fontName)).arg(m_fontSize).arg(style));
}

TEditorOptionValues TEditorOptionsDlg::Values() const {
  // Starting from the original values keeps fields that have no widget here from being reset to
  // defaults.
  TEditorOptionValues v = m_start;
  v.fontName = m_fontName;
  v.fontSize = m_fontSize;
  v.fontStyle = m_fontStyle;
  v.textBack = m_back;
  v.lineNumbersVisible = m_lineNumbers->isChecked();
  v.numberingStyle = m_numbering->currentIndex();
  v.rightEdge = m_rightEdge->value();
  if (m_tabTop->isChecked()) v.tabPosition = 0;
  else if (m_tabBottom->isChecked()) v.tabPosition = 1;  // neither: the stored place stays
  v.tabSize = m_tabSize->value();
  v.backUp = m_backUp->isChecked();
  v.backUpExt = FromQ(m_backUpExt->text());
  v.saveBefore = m_saveBefore->isChecked();
  v.saveConfirm = m_saveConfirm->isChecked();
  v.autoSave = m_autoSave->isChecked();
  v.saveMinutes = m_minutes->value();
  v.folding = m_folding->isChecked();
  v.showHints = m_showHints->isChecked();
  v.msgBeep = m_msgBeep->isChecked();
  v.sysHints = m_sysHints->isChecked();
  v.autoComplete = m_autoComplete->isChecked();
  v.autoProtect = m_autoProtect->isChecked();
  v.alwaysProtect = m_alwaysProtect->isChecked();
  // Changes one bit per box, so bits of editorOpt without a box keep the value they came with.
  for (const auto& [bit, box] : m_bits) v.editorOpt = WithBit(v.editorOpt, bit, box->isChecked());
  return v;
}

}  // namespace vesk
