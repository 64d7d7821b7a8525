/*
 * Builds four reference dialogs whose constructors lay out the widgets, while showEvent calls
 * FormShow to load or reset the contents. A row of the header and datasheet lists carries its file
 * path beside the shown text, and a double click hands that path to the host. The device dialog
 * also exchanges its rectangle with the settings: FormShow reads it and done writes it back. The
 * character dialog keeps the choice and the collected text in a TCharTable; its button handlers
 * first copy the editable field into that table, then act on it.
 */
#include "ui/reference_dlgs.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/editor.h"
#include "app/host.h"
#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "ui/qt_convert.h"
#include "ui/synt_memo.h"

namespace vesk {

namespace {

// FillReferenceList writes the path under this role and the double click handler reads it back, so
// both have to use the same number.
constexpr int kPathRole = Qt::UserRole + 1;

// setFamilies replaces the family list given by the constructor, so Liberation Mono serves where
// Courier New is not installed; the style hint asks for a typewriter face if neither is there.
QFont CourierNew(int size) {
  QFont f("Courier New", size);
  f.setStyleHint(QFont::TypeWriter);
  f.setFamilies({"Courier New", "Liberation Mono"});
  return f;
}

// The widget is sized to hold its cells exactly, which is why both scroll bars can stay off. With
// 4 columns of 31 pixels and a frame of 1, the width is 31 * 4 + 2 * 1 = 126. The headers are
// hidden but still set the cell sizes.
QTableWidget* NewGrid(const char* name, int rows, int columns, int cellWidth, QWidget* parent) {
  auto* g = new QTableWidget(rows, columns, parent);
  g->setObjectName(name);
  g->horizontalHeader()->setVisible(false);
  g->verticalHeader()->setVisible(false);
  // A header allows no section below its minimum, so the minimum is set to the cell width along
  // with the default; otherwise a larger minimum from the style would break the size computed
  // below.
  g->horizontalHeader()->setMinimumSectionSize(cellWidth);
  g->horizontalHeader()->setDefaultSectionSize(cellWidth);
  g->verticalHeader()->setMinimumSectionSize(20);
  g->verticalHeader()->setDefaultSectionSize(20);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setFont(CourierNew(10));
  g->setFixedSize(cellWidth * columns + 2 * g->frameWidth(), 20 * rows + 2 * g->frameWidth());
  return g;
}

QLineEdit* NewField(const char* name, const char* tip, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setToolTip(tip);
  e->setFont(CourierNew(10));
  return e;
}

QPushButton* NewButton(const char* caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
  // field could click one of them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The handler keeps a reference to the host, so the host has to outlive the list. The list is also
// the context object of the connection, which therefore ends with it.
QListWidget* NewReferenceList(const char* objectName, IHost& host, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(objectName);
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [&host](QListWidgetItem* item) {
    if (item) host.OpenWithAssociated(FromQ(item->data(kPathRole).toString()));
  });
  return list;
}

void FillReferenceList(QListWidget* list, const TRefList& entries) {
  list->clear();
  for (const TRefEntry& e : entries) {
    // Passing the list as parent appends the item and gives the list ownership, so clear() above
    // deletes the rows of an earlier fill.
    auto* item = new QListWidgetItem(ToQ(e.shown), list);
    item->setData(kPathRole, ToQ(e.path));
  }
}

// Any overlap with a screen's available area is enough to keep the stored rectangle, even one
// pixel. Otherwise the window goes to the top left of the primary screen, cut to its size: 500 x
// 1200 stored at x = 5000 becomes 500 x 1040 at (0, 0) on a 1920 x 1040 area. Without a primary
// screen the rectangle is returned as it came.
QRect OnSomeScreen(const QRect& stored) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(stored)) return stored;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return stored;
  QRect area = primary->availableGeometry();
  QRect r(area.topLeft(), stored.size().boundedTo(area.size()));
  return r;
}

// --- THeaderDlg -------------------------------------------------------------------

THeaderDlg::THeaderDlg(const std::string& programFolder, IHost& host, QWidget* parent)
    : QDialog(parent), m_folder(programFolder) {
  setObjectName("HeaderDlg");
  setWindowTitle("KORVO Driver Units Header Sources");
  m_list = NewReferenceList("HeaderList", host, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  resize(320, 420);
}

// Rows once found are kept for the life of the dialog, so files added later do not appear in it. A
// lookup that gave no rows is repeated at the next show.
void THeaderDlg::FormShow() {
  if (m_list->count() == 0) FillReferenceList(m_list, HeaderEntries(m_folder));
}

void THeaderDlg::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// --- TDataSheetsDlg -----------------------------------------------------------------

TDataSheetsDlg::TDataSheetsDlg(const std::string& programFolder, const std::string& downloadUrl, IHost& host,
                               QWidget* parent)
    : QDialog(parent), m_folder(programFolder) {
  setObjectName("DataSheetsDlg");
  setWindowTitle("Datasheets & Textfiles");
  m_pdf = NewReferenceList("PdfList", host, this);
  m_notes = NewReferenceList("NotesList", host, this);
  m_txt = NewReferenceList("TxtList", host, this);
  m_download = NewButton("Goto zipped datasheets Download", "btnDatasheetsDownload", this);
  // The address is parsed once here and copied into the click handler, so a later change of the
  // setting does not reach an existing dialog.
  QUrl url(ToQ(downloadUrl));
  // Only a web page is opened from this setting, never a program or file.
  bool web = url.isValid() && (url.scheme() == "https" || url.scheme() == "http");
  m_download->setEnabled(web);
  connect(m_download, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Datasheets", this), 0, 0);
  grid->addWidget(new QLabel("Application Notes", this), 0, 1);
  grid->addWidget(new QLabel("Text files", this), 0, 2);
  grid->addWidget(m_pdf, 1, 0);
  grid->addWidget(m_notes, 1, 1);
  grid->addWidget(m_txt, 1, 2);
  grid->addWidget(m_download, 2, 0, 1, 3);
  resize(640, 420);
}

// One lookup serves the three lists, and it is skipped when they all have rows. A list that is
// still empty is filled, the others keep their rows and selection; a group without entries
// therefore causes a new lookup at each show.
void TDataSheetsDlg::FormShow() {
  bool empty = m_pdf->count() == 0 || m_notes->count() == 0 || m_txt->count() == 0;
  if (!empty) return;
  TDatasheetLists d = DatasheetEntries(m_folder);
  if (m_pdf->count() == 0) FillReferenceList(m_pdf, d.pdf);
  if (m_notes->count() == 0) FillReferenceList(m_notes, d.notes);
  if (m_txt->count() == 0) FillReferenceList(m_txt, d.txt);
}

void TDataSheetsDlg::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// --- TDeviceDlg -----------------------------------------------------------------------

TDeviceDlg::TDeviceDlg(TVeskApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  setObjectName("DeviceDlg");
  setWindowTitle("KORVO Supported Devices");
  m_list = new QListWidget(this);
  m_list->setObjectName("DeviceList");
  // With this policy the list sends customContextMenuRequested instead of opening a menu itself.
  // The position arrives in viewport coordinates, hence the mapping through the viewport below.
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  m_popup = new QMenu(this);
  QAction* print = m_popup->addAction("print");
  print->setObjectName("actDevicePrint");
  connect(print, &QAction::triggered, this, &TDeviceDlg::Print);
  connect(m_list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { m_popup->popup(m_list->viewport()->mapToGlobal(p)); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
}

// Unlike the header and datasheet lists, this one is rebuilt at each show, so a changed tool
// command or folder takes effect without a new dialog.
void TDeviceDlg::FormShow() {
  const TDiverseSettings& d = m_app.Settings.Diverse;
  setGeometry(OnSomeScreen(QRect(d.DevicesLeft, d.DevicesTop, d.DevicesWidth, d.DevicesHeight)));
  // Tools may be null; the command is then an empty string and DeviceFolder still gets the program
  // folder.
  std::string command = m_app.Tools ? m_app.Tools->Tool(2).command : std::string();
  // The entries are kept as a member because Print sends these and not the text of the list
  // widget, so both have to come from the same lookup.
  m_devices = DeviceEntries(DeviceFolder(command, m_app.ProgramFolder()));
  m_list->clear();
  for (const TRefEntry& e : m_devices) m_list->addItem(ToQ(e.shown));
}

// geometry() leaves out the window frame, as setGeometry in FormShow does. Mixing in pos() or
// frameGeometry() would shift the window by the frame at each opening.
void TDeviceDlg::FormClose() {
  TDiverseSettings& d = m_app.Settings.Diverse;
  QRect r = geometry();
  d.DevicesLeft = r.left();
  d.DevicesTop = r.top();
  d.DevicesHeight = r.height();
  d.DevicesWidth = r.width();
}

void TDeviceDlg::Print() {
  if (m_devices.empty()) return;
  m_app.Host().PrintLines(DevicePrintTitle, DevicePrintLines(m_devices));
}

void TDeviceDlg::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// Accepting, rejecting and closing the visible window all end here, so the rectangle is noted
// whichever way the dialog is left, and before the base class hides it.
void TDeviceDlg::done(int result) {
  FormClose();
  QDialog::done(result);
}

// --- TCharSetDlg ------------------------------------------------------------------------

namespace {
// The character table deals in the 8-bit codes of the target's strings,
// shown as Latin-1, one byte a character.
QString CodesToQ(const std::string& bytes) {
  // The length is passed explicitly, so a zero byte is one character and does not end the text.
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// Code 0xE4 makes the round trip as one byte, where UTF-8 would give two. Characters above U+00FF
// have no Latin-1 byte and are lost when typed into the collection field.
std::string CodesFromQ(const QString& text) { return text.toLatin1().toStdString(); }
}  // namespace

TCharSetDlg::TCharSetDlg(TVeskApp& app, std::function<IEditor*()> currentEditor, QWidget* parent)
    : QDialog(parent), m_app(app), m_currentEditor(std::move(currentEditor)) {
  setObjectName("CharSetDlg");
  setWindowTitle(CharTableCaption);
  setFont(CourierNew(9));
  m_main = NewGrid("MainGrid", CharMainRows, CharMainCols, 15, this);
  for (int r = 0; r < CharMainRows; ++r)
    for (int c = 0; c < CharMainCols; ++c) {
      // The cell position is turned into a code by the core and the code into a one-byte string,
      // so the grid's layout is decided by MainCellCode alone.
      auto* item = new QTableWidgetItem(CodesToQ(std::string(1, static_cast<char>(MainCellCode(r, c)))));
      item->setTextAlignment(Qt::AlignCenter);
      m_main->setItem(r, c, item);
    }
  m_control = NewGrid("ControlGrid", CharControlRows, CharControlCols, 31, this);
  // Replaces the size 10 font set by NewGrid, since these cells hold names instead of single
  // characters.
  m_control->setFont(CourierNew(7));
  for (int r = 0; r < CharControlRows; ++r)
    for (int c = 0; c < CharControlCols; ++c) {
      auto* item = new QTableWidgetItem(ControlCharName(ControlCellCode(r, c)));
      item->setTextAlignment(Qt::AlignCenter);
      m_control->setItem(r, c, item);
    }
  m_char = NewField("CharField", "The chosen character", this);
  m_decimal = NewField("DecimalField", "Its code in decimal", this);
  m_hex = NewField("HexField", "Its code in hexadecimal", this);
  // Not made by NewField, because this field can be edited. The table does not see that typing by
  // itself, so the append, copy and paste handlers pass the text on first.
  m_collection = new QLineEdit(this);
  m_collection->setObjectName("CollectionField");
  m_collection->setFont(CourierNew(10));
  m_append = NewButton("append  >>", "btnAppend", this);
  QPushButton* clear = NewButton("clear", "btnClear", this);
  QPushButton* copy = NewButton("Copy to clipboard", "btnCopyClipboard", this);
  QPushButton* paste = NewButton("Paste to editor", "btnPasteEditor", this);
  QPushButton* close = NewButton("close", "btnClose", this);

  auto* fields = new QHBoxLayout;
  fields->addWidget(m_char);
  fields->addWidget(new QLabel("decimal", this));
  fields->addWidget(m_decimal);
  fields->addWidget(new QLabel("hex", this));
  fields->addWidget(m_hex);
  fields->addWidget(m_append);
  fields->addWidget(m_collection, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addWidget(copy);
  buttons->addWidget(paste);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_main);
  layout->addWidget(m_control);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  m_char->setFixedWidth(30);
  m_decimal->setFixedWidth(40);
  m_hex->setFixedWidth(40);

  // currentCellChanged follows the keyboard as well as the mouse, so moving with the arrow keys
  // chooses a character too.
  connect(m_main, &QTableWidget::currentCellChanged, this, [this](int r, int c) { CellChosen(true, r, c); });
  connect(m_control, &QTableWidget::currentCellChanged, this, [this](int r, int c) { CellChosen(false, r, c); });
  connect(m_append, &QPushButton::clicked, this, [this] {
    // The typed text goes in before Append and the result comes back after it. Without the first
    // step, characters typed by hand would be overwritten by the table's older collection.
    m_table.SetCollection(CodesFromQ(m_collection->text()));
    m_table.Append();
    m_collection->setText(CodesToQ(m_table.Collection()));
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    m_table.ClearCollection();
    m_collection->clear();
  });
  connect(copy, &QPushButton::clicked, this, [this] {
    m_table.SetCollection(CodesFromQ(m_collection->text()));
    m_table.CopyToClipboard(m_app.Host());
  });
  connect(paste, &QPushButton::clicked, this, [this] {
    m_table.SetCollection(CodesFromQ(m_collection->text()));
    // The editor is asked for at the click, since the current one can change while the dialog
    // exists. Both an unset function and a null editor are passed on as null; the cast then gives
    // null and the UTF-8 flag is false. A refused paste is answered with a beep.
    IEditor* editor = m_currentEditor ? m_currentEditor() : nullptr;
    auto* memo = dynamic_cast<TSyntMemo*>(editor);
    if (!m_table.PasteTo(editor, memo && memo->isUtf8())) m_app.MsgBeep();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ShowChoice();
}

// Each opening starts with an empty collection and no current cell in either grid. Resetting the
// current cell matters beyond its look: currentCellChanged comes only on a change, so a click on a
// cell that was still current would go unnoticed.
void TCharSetDlg::FormShow() {
  m_table.Shown();
  m_collection->clear();
  m_main->clearSelection();
  m_main->setCurrentCell(-1, -1);
  m_control->clearSelection();
  m_control->setCurrentCell(-1, -1);
  m_append->setFocus();
}

void TCharSetDlg::showEvent(QShowEvent* e) {
  // The base class goes first here, so the clearing and the focus set by FormShow come after its
  // own handling.
  QDialog::showEvent(e);
  FormShow();
}

// Keeps a current cell in at most one grid. Resetting the other grid can send currentCellChanged
// with (-1, -1), which enters this method again for that grid; the early return ends the nested
// call, provided the table refuses such a cell. If it were accepted, the choice just made would be
// replaced.
void TCharSetDlg::CellChosen(bool mainGrid, int row, int column) {
  bool ok = mainGrid ? m_table.ChooseMain(row, column) : m_table.ChooseControl(row, column);
  if (!ok) return;
  QTableWidget* other = mainGrid ? m_control : m_main;
  other->clearSelection();
  other->setCurrentCell(-1, -1);
  ShowChoice();
  // With the focus on this button, Space appends the character just chosen.
  m_append->setFocus();
}

// The three fields change through this method alone, so code that alters the choice in m_table has
// to call it afterwards.
void TCharSetDlg::ShowChoice() {
  m_char->setText(CodesToQ(m_table.Character()));
  m_decimal->setText(ToQ(m_table.Decimal()));
  m_hex->setText(ToQ(m_table.Hex()));
}

}  // namespace vesk
