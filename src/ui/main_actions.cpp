// The menus and speed buttons of the main window, as tables: every entry
// is a QAction with an object name so features find it (main_window.h).
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIconEngine>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "ui/button_flow.h"
#include "ui/main_window.h"

namespace vesk {

namespace {

// Action and Check rows become QActions in BuildActions; the other three kinds only shape the menu
// while BuildMenus walks the rows.
enum class TRow { Action, Check, Separator, SubMenu, EndSubMenu };

// One line of a menu. For actions and submenus the name is also the key in m_actions or m_menus,
// so it must be unique: a second action of the same name would take the first one's place in
// m_actions. That is why the two "Project read only" entries have different names.
struct TMenuRow {
  TRow kind;
  const char* name;     // object name
  const char* caption;
  const char* keys = nullptr;  // shortcut; "=..." is shown only, the editor owns the key
};

// One top-level menu with its rows in display order. An empty row list is allowed and gives an
// empty menu, as for mnuLexers.
struct TMenuDef {
  const char* name;
  const char* caption;
  std::vector<TMenuRow> rows;
};

// Ready-made rows that are copied into the table wherever a menu needs them. Their empty names are
// not looked up, since both builders decide by kind first.
const TMenuRow Sep{TRow::Separator, "", ""};
const TMenuRow EndSub{TRow::EndSubMenu, "", ""};

// Rows between a SubMenu and the next EndSubMenu land inside that submenu. An EndSub directly
// after it, as for mnuReopen, leaves the submenu empty; in mnuTools it comes later, so "Configure
// Tools..." and the separator after it belong to "User Tools".
const std::vector<TMenuDef>& MenuTable() {
  // Built on the first call and shared afterwards, so BuildActions and BuildMenus walk the same
  // rows and agree on the names.
  static const std::vector<TMenuDef> table = {
      {"mnuFile", "&File",
       {{TRow::Action, "actNewFile", "&New File", "Ctrl+N"},
        {TRow::Action, "actOpenFile", "&Open...", "Ctrl+O"},
        {TRow::Action, "actOpenMainFile", "Open &MainFile"},
        {TRow::Action, "actSaveFile", "&Save File", "Ctrl+S"},
        {TRow::Action, "actSaveFileAs", "Save File &as..."},
        {TRow::Action, "actSaveProject", "Sa&ve Project"},
        {TRow::Action, "actSaveAllProjects", "Save All Projec&ts"},
        {TRow::Action, "actCloseFile", "&Close File"},
        Sep,
        {TRow::Action, "actInsertFile", "Insert& File"},
        {TRow::Action, "actSaveBlock", "Save &Block"},
        {TRow::Check, "actFileReadOnly", "File read only"},
        {TRow::Check, "actProjectReadOnly2", "Project read only"},
        Sep,
        {TRow::Action, "actNewProject", "New &Project"},
        {TRow::Action, "actOpenExampleProject", "Open Example project"},
        {TRow::SubMenu, "mnuReopen", "&Reopen..."},
        EndSub,
        {TRow::Action, "actSaveProjectAs", "Save Pro&ject as..."},
        {TRow::Action, "actNewUnit", "Create new &Unit file"},
        {TRow::Action, "actCloseProject", "close Project"},
        {TRow::Action, "actCloseAll", "C&lose All"},
        {TRow::Action, "actCloseOthers", "close All projects, except actual"},
        Sep,
        {TRow::Action, "actPrint", "Print", "Ctrl+P"},
        {TRow::Action, "actPrintPreview", "Print Preview"},
        {TRow::Action, "actPageSetup", "Page Setup..."},
        Sep,
        {TRow::Action, "actExit", "E&xit"}}},
      {"mnuView", "View",
       {{TRow::Check, "actToggleFolding", "Toggle Folding"},
        {TRow::Check, "actColumnSelection", "Column selection"},
        Sep,
        {TRow::Action, "actNotepad", "private Notepad", "=Esc"}}},
      {"mnuEdit", "&Edit",
       {{TRow::Action, "actUndo", "&Undo", "=Ctrl+Z"},
        {TRow::Action, "actRedo", "&Redo", "=Ctrl+Y"},
        Sep,
        {TRow::Action, "actCut", "Cu&t", "=Ctrl+X"},
        {TRow::Action, "actCopy", "&Copy", "=Ctrl+C"},
        {TRow::Action, "actPaste", "&Paste", "=Ctrl+V"},
        {TRow::Action, "actSelectAll", "Select &All", "=Ctrl+A"},
        Sep,
        {TRow::Action, "actReplaceTabs", "replace hard TABs by spaces"},
        {TRow::Action, "actBeautifier", "Beautifier", "=Ctrl+D"}}},
      {"mnuSearch", "&Search",
       {{TRow::Action, "actFind", "&Find...", "Ctrl+F"},
        {TRow::Action, "actSearchAgain", "Search Again", "F3"},
        {TRow::Action, "actSearchInFiles", "Search in Files", "Ctrl+Shift+F"},
        {TRow::Action, "actReplace", "&Replace ...", "Ctrl+R"},
        {TRow::Action, "actShowFoundList", "show found list"},
        Sep,
        {TRow::Action, "actGoToLine", "&Go to line..."},
        {TRow::Action, "actClearMarkers", "clear all Markers"}}},
      {"mnuProject", "&Project",
       {{TRow::Action, "actLoadProject", "&Load Project"},
        {TRow::Action, "actEditProject", "&Edit Project"},
        {TRow::Check, "actProjectReadOnly", "Project read only"},
        Sep,
        {TRow::Action, "actProjectOptions", "Project &options  Paths + {DEFINE}"},
        {TRow::Action, "actAddRemoveUnits", "Add/Remove Units"},
        {TRow::Action, "actShowProjectFiles", "show Project files"},
        {TRow::Action, "actOpenAllProjectFiles", "Open all project files"},
        Sep,
        {TRow::Action, "actProjectFunctions", "Project Functions"},
        {TRow::Action, "actProjectInfo", "Project &Informations"},
        {TRow::SubMenu, "mnuUnitInfos", "Unit infos..."},
        EndSub,
        {TRow::Action, "actFlashChart", "Flash/RAM consumption chart"},
        Sep,
        {TRow::Action, "actSCCS", "&Source Code Control System"},
        Sep,
        {TRow::Action, "actOpenProjectPath", "open project path"},
        {TRow::Action, "actOpenFilePath", "open file path"},
        {TRow::Action, "actShowFilePath", "show file path"}}},
      {"mnuSystem", "System",
       {{TRow::Action, "actSysOptions", "System &Options"},
        {TRow::Action, "actSysAdmin", "System &Admin"},
        Sep,
        {TRow::Action, "actSystemFunctions", "System Functions"},
        {TRow::Action, "actReservedWords", "System reserved Words"},
        {TRow::SubMenu, "mnuSysConstants", "System Constants"},
        EndSub}},
      {"mnuIDE", "&IDE",
       {{TRow::Action, "actEditorOptions", "&Editor Options..."},
        {TRow::Action, "actPopupDelay", "Popup delay"},
        {TRow::Action, "actEditMacros", "Edit keyboard &macros"},
        {TRow::Action, "actKeyMapping", "Editor &Key Mapping..."}}},
      {"mnuTools", "Tools",
       {{TRow::Action, "actCharSetEditor", "CharSet Editor"},
        {TRow::Action, "actLcdCharEditor", "LCD Char Editor"},
        {TRow::Action, "actBitMapEditor", "BitMap Editor"},
        {TRow::Action, "actCurveEditor", "Curve Editor"},
        {TRow::Action, "actHexEditor", "Intel-Hex Editor"},
        {TRow::Action, "actWavConvertor", "WAV Convertor"},
        {TRow::Action, "actModbusTester", "ModBUS Tester"},
        {TRow::Action, "actUsbInfBuilder", "USB INF + SYS Builder"},
        {TRow::Action, "actUsbTester", "USB Tester"},
        {TRow::Action, "actUsbViewer", "USB Viewer"},
        {TRow::Action, "actPictureEditor", "EVE/FT800 Picture Editor"},
        {TRow::Action, "actPictureEditorPdf", "Picture Editor PDF"},
        {TRow::Action, "actFlashDownloader", "Flash DownLoader"},
        {TRow::Action, "actDiskFormatter", "Disk Formatter"},
        {TRow::Action, "actNetTools", "TCP/IP - UDP Tools"},
        Sep,
        {TRow::Action, "actToolLocations", "Tool File locations..."},
        {TRow::SubMenu, "mnuUserTools", "User Tools"},
        {TRow::Action, "actConfigureTools", "Configure Tools..."},
        Sep,
        EndSub}},
      {"mnuInfo", "&Info",
       {{TRow::Action, "actHelp", "IDE VESK32 Help"},
        {TRow::Action, "actHelpSyntax", "Help &Syntax"},
        Sep,
        {TRow::Action, "actManualTools", "Tools Manual [IDE Editor SIM]"},
        {TRow::Action, "actManualCompiler", "Compiler Manual"},
        {TRow::Action, "actManualStdDriver", "Standard Driver Manual"},
        {TRow::Action, "actManualExtDriver", "Extended Driver Manual"},
        {TRow::Action, "actManualReference", "Reference Manual"},
        {TRow::Action, "actManualOptimiser", "Optimiser Manual"},
        {TRow::Action, "actReleaseNews", "Release News"},
        {TRow::Action, "actManualProgrammer", "Programmer Manual"},
        Sep,
        {TRow::Action, "actCompilerFunctions", "Compiler functions"},
        {TRow::Action, "actDriverHeaders", "Driver Units Headers"},
        {TRow::Action, "actDatasheets", "Datasheets"},
        {TRow::Action, "actSupportedDevices", "Supported Devices"},
        Sep,
        {TRow::Action, "actUpdate", "Internet Update..."},
        {TRow::Action, "actAbout", "About..."}}},
      {"mnuLexers", "Lexers", {}},
  };
  return table;
}

// One speed button, or a divider when the name is null. Code that walks the table must test the
// name before it touches the other pointers, which are null in a divider as well.
struct TButtonDef {
  const char* name;
  const char* hint;     // "short|long"; \r breaks the short hint
  const char* icon;     // freedesktop icon name, "" for none
  const char* glyph;    // drawn when the theme has no icon
  unsigned colour;      // of the drawn icon (0xRRGGBB)
  // Set for the two selection mode buttons; the other rows rely on the default.
  bool checkable = false;
};

// The order here is the order on the tool bar. The table must stay in place and unchanged once
// built, because each icon engine keeps a reference to its row.
const std::vector<TButtonDef>& ButtonTable() {
  static const std::vector<TButtonDef> table = {
      {"btnNewFile", "New File|new empty file", "document-new", "N", 0x3465a4},
      {"btnOpen", "Open File|open a file", "document-open", "O", 0x3465a4},
      {"btnSave", "Save File|save the current file", "document-save", "S", 0x3465a4},
      {nullptr, nullptr, nullptr, nullptr, 0},
      {"btnProject", "Project|load or edit a project", "folder", "P", 0xc17d11},
      {"btnUnits", "Add/Remove Units|Add/Remove Units", "list-add", "U", 0xc17d11},
      {"btnSCCS", "Source Code Control System|store and restore versions", "document-revert", "V", 0xc17d11},
      {"btnInfo", "Show information|Show information", "dialog-information", "i", 0x204a87},
      {nullptr, nullptr, nullptr, nullptr, 0},
      {"btnUndo", "Undo|undo the last edit", "edit-undo", "Un", 0x555753},
      {"btnFind", "Find Text|Find Text", "edit-find", "F", 0x555753},
      {"btnReplace", "Find and replace Text|Find and replace Text", "edit-find-replace", "R", 0x555753},
      {"btnFormat", "Beautifier Ctrl+D|format the Pascal source", "format-justify-left", "B", 0x555753},
      {"btnSelNormal", "normal selection|select lines", "", "≡", 0x555753, true},
      {"btnSelColumn", "column selection|select columns", "", "▥", 0x555753, true},
      {"btnJumpBack", "Jump back ( ALT + LEFT)|Jump back ( ALT + LEFT)", "go-previous", "◀", 0x4e9a06},
      {"btnJumpTo", "Jump to (ALT + RIGHT)|Jump to (ALT + RIGHT)", "go-next", "▶", 0x4e9a06},
      {nullptr, nullptr, nullptr, nullptr, 0},
      {"btnSyntax", "Syntax check|Syntax check", "", "✓", 0x4e9a06},
      {"btnComp", "Compile File\rShift+F9|Compile File = Shift+F9", "", "C", 0x4e9a06},
      {"btnMake", "Make Project\rCtrl+F9|Make Project = Ctrl+F9", "", "M", 0x4e9a06},
      {"btnOptimize", "Make and optimize\rCtrl+Shift+F9|Make and optimize = Ctrl+Shift+F9", "", "MO", 0x4e9a06},
      {"btnGo", "Make and fast optimize F9|Make and fast optimize F9", "", "▶", 0x4e9a06},
      {"btnAsm", "Assembler|start Assembler", "", "Asm", 0x75507b},
      {"btnOptF", "fast optimiser start|fast optimiser start", "", "OptF", 0x75507b},
      {"btnOpt", "Optimiser|Start Optimiser", "", "Opt", 0x75507b},
      {"btnSim", "Simulator|start Simulator", "", "Sim", 0xce5c00},
      {"btnDebug", "Debugger/Emulator|Debugger/Emulator", "", "Dbg", 0xce5c00},
      {"btnRomSim", "Prommer|Prommer", "", "Pr", 0xce5c00},
      {"btnWizz", "Application\rwizzard|Project initialization", "", "W", 0xce5c00},
      {nullptr, nullptr, nullptr, nullptr, 0},
      {"btnCharTable", "Char lookup table|Char lookup table", "", "Ab", 0x5c3566},
      {"btnCharSet", "Execute graphic\rcharacter set\reditor|CharSet Editor", "", "Cs", 0x5c3566},
      {"btnLcdChar", "Execute special\rLCD character set\reditor|LCD Char Editor", "", "Lc", 0x5c3566},
      {"btnBitMap", "Execute BitMap\reditor|BitMap Editor", "", "Bm", 0x5c3566},
      {"btnCurve", "Execute curve\reditor|Curve Editor", "", "Cv", 0x5c3566},
      {"btnHex", "Execute Intel\rHex Editor|Intel-Hex Editor", "", "hex", 0x5c3566},
      {"btnWav", "Execute WAV\rConvertor|WAV Convertor", "", "Wv", 0x5c3566},
      {"btnModbus", "Execute ModBUS\rTester|ModBUS Tester", "", "Mb", 0x5c3566},
      {"btnFlash", "Execute Flash\rDownloader|Flash DownLoader", "", "Fl", 0x5c3566},
      {"btnTerminal", "Serial terminal|start the serial terminal program", "utilities-terminal", "Te", 0x5c3566},
      {"btnCalc", "Programmers\rCalculator|Programmers Calculator", "accessories-calculator", "±", 0x5c3566},
  };
  return table;
}

// A small icon drawn from a glyph, for buttons the theme has nothing for.
QIcon DrawnIcon(const QString& glyph, unsigned rgb) {
  QIcon icon;
  for (int size : {22}) {  // scaled for menus; drawing more sizes slows the start
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // box stay transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Splits 0xRRGGBB into its bytes: 0x3465a4 gives red 0x34, green 0x65 and blue 0xa4.
    QColor c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // A vertical gradient from a lighter shade at the top to the plain colour at the bottom.
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(c.darker(130));
    // The inset keeps the outline and its smoothed edge inside the pixmap; at size 22 the box is
    // 19 pixels wide.
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 6.0, size / 6.0);
    QFont f("Liberation Sans");
    f.setBold(true);
    // Longer glyphs get a smaller font so that they fit the box. At size 22 the integer divisions
    // give 12 pixels for "N", 9 for "Un" and 7 for "Asm" or "OptF". The length is that of the
    // decoded string, so a symbol such as "≡" counts as one.
    f.setPixelSize(glyph.size() >= 3 ? size * 5 / 14 : (glyph.size() == 2 ? size * 4 / 9 : size * 7 / 12));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    icon.addPixmap(pm);
  }
  return icon;
}

// Looking the theme up reads its index and searches its folders, and
// drawing a glyph loads a font: neither is needed before the window is on
// the screen, so it is done the first time it is drawn.
void ChooseIconTheme() {
  // The theme name is a setting of the whole application, so one check is enough for all buttons.
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  // "document-open" serves as a probe: a theme without such a common icon is treated like no theme
  // at all, and Adwaita is selected instead.
  if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon("document-open")) QIcon::setThemeName("Adwaita");
}

// Turns a table row into a real icon. The theme icon wins if the row names one and the theme has
// it; otherwise the glyph is drawn. btnMake has an empty icon name and goes straight to its "M",
// while btnOpen draws "O" only when "document-open" is not found.
QIcon ResolveButtonIcon(const TButtonDef& b) {
  // Must come before hasThemeIcon, which would otherwise ask the theme that was set before the
  // fallback was considered.
  ChooseIconTheme();
  if (b.icon && *b.icon && QIcon::hasThemeIcon(b.icon)) return QIcon::fromTheme(b.icon);
  return DrawnIcon(QString::fromUtf8(b.glyph), b.colour);
}

// The icon of a speed button, made the first time anybody asks for its
// pixels or sizes.
class TButtonIconEngine : public QIconEngine {
 public:
  // Stores just the reference, so creating the actions costs no theme lookup and no drawing.
  explicit TButtonIconEngine(const TButtonDef& def) : m_def(def) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // This call carries no scale, so 1.0 is passed on; scaledPixmap hands over the real factor for
  // high-density screens.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Asking for the name also resolves the icon, unlike isNull and key, which answer without it.
  QString iconName() override { return Icon().name(); }
  bool isNull() override { return false; }  // a drawn glyph stands in for a missing theme icon
  QString key() const override { return QStringLiteral("vesk-button"); }
  // QIcon clones its engine when a shared icon is about to be changed. The copy refers to the same
  // table row and takes over m_icon together with m_made: a resolved icon is not made twice, and
  // an unresolved one stays unresolved until it is used.
  QIconEngine* clone() const override {
    auto* copy = new TButtonIconEngine(m_def);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
  }

 private:
  // The single place where the icon is made; the painting and size methods go through it. The flag
  // is kept apart from m_icon, so the choice between theme and glyph is made once per engine,
  // whatever came out of it.
  const QIcon& Icon() {
    if (!m_made) {
      m_made = true;
      m_icon = ResolveButtonIcon(m_def);
    }
    return m_icon;
  }
  // Being a reference, it needs a row that outlives the engine; a temporary TButtonDef would leave
  // it dangling.
  const TButtonDef& m_def;  // rows of the static button table
  QIcon m_icon;
  bool m_made = false;
};

// The QIcon takes ownership of the engine. The argument has to be a row of ButtonTable, since the
// engine goes on referring to it.
QIcon ButtonIcon(const TButtonDef& b) { return QIcon(new TButtonIconEngine(b)); }

// The part before the bar, with \r turned into a line break: "Make Project\rCtrl+F9|Make Project =
// Ctrl+F9" gives "Make Project" and "Ctrl+F9" on two lines. A hint without a bar is returned
// whole.
QString ShortHint(const char* hint) {
  QString h = QString::fromUtf8(hint);
  h = h.section('|', 0, 0);
  h.replace('\r', '\n');
  return h;
}

// Everything after the first bar, so the same hint gives "Make Project = Ctrl+F9". Without a bar
// the whole hint serves as the long text too.
QString LongHint(const char* hint) {
  QString h = QString::fromUtf8(hint);
  return h.contains('|') ? h.section('|', 1) : h;
}

}  // namespace

// Creates the actions for both tables and files them in m_actions by object name. It has to run
// before BuildMenus and BuildToolBar, which fetch the actions from there. The window is the parent
// of the actions and deletes them.
void TVESKMainForm::BuildActions() {
  for (const TMenuDef& m : MenuTable()) {
    for (const TMenuRow& r : m.rows) {
      // Submenus get their QMenu in BuildMenus; separators and end marks need no action.
      if (r.kind != TRow::Action && r.kind != TRow::Check) continue;
      auto* a = new TVeskAction(QString::fromUtf8(r.caption), this);
      a->setObjectName(r.name);
      a->setCheckable(r.kind == TRow::Check);
      if (r.keys && r.keys[0] == '=') {
        // A menu shows the text after a tab in its shortcut column. "=Ctrl+Z" makes the caption
        // "&Undo", a tab and "Ctrl+Z", but no shortcut is registered, so the key press still
        // reaches the editor.
        a->setText(a->text() + "\t" + QString::fromUtf8(r.keys + 1));
      } else if (r.keys) {
        // This one is a real shortcut and works without the menu being open.
        a->setShortcut(QKeySequence(QString::fromUtf8(r.keys)));
      }
      m_actions[a->objectName()] = a;
    }
  }
  for (const TButtonDef& b : ButtonTable()) {
    if (!b.name) continue;
    // The action text is the first line of the short hint, here "Make Project", while the tooltip
    // below keeps both lines. Keys named in a hint are plain text; no shortcut is set for a button
    // here.
    auto* a = new TVeskAction(ButtonIcon(b), ShortHint(b.hint).section('\n', 0, 0), this);
    a->setObjectName(b.name);
    a->setToolTip(ShortHint(b.hint));
    a->setStatusTip(LongHint(b.hint));
    a->setCheckable(b.checkable);
    m_actions[a->objectName()] = a;
  }
}

// Builds the menu bar from the table, using the actions made by BuildActions. Top-level menus and
// submenus are both entered in m_menus under their object names, so entries can be added to them
// later.
void TVESKMainForm::BuildMenus() {
  for (const TMenuDef& m : MenuTable()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
    menu->setObjectName(m.name);
    m_menus[m.name] = menu;
    // The menu that receives the next row; it moves to a submenu and back as the rows are read.
    QMenu* target = menu;
    for (const TMenuRow& r : m.rows) {
      switch (r.kind) {
        case TRow::Separator: target->addSeparator(); break;
        case TRow::SubMenu: {
          QMenu* sub = target->addMenu(QString::fromUtf8(r.caption));
          sub->setObjectName(r.name);
          m_menus[r.name] = sub;
          target = sub;
          break;
        }
        // Goes back to the top-level menu and not to an enclosing submenu, so the table can
        // describe one level of nesting. To nest deeper, this would need a stack of targets.
        case TRow::EndSubMenu: target = menu; break;
        // Covers Action and Check alike, as the check mark is a property of the action itself.
        default: target->addAction(m_actions[r.name]); break;
      }
    }
  }
}

// Fills the tool bar with one button per named row, in table order. BuildActions must have run,
// because the buttons take their actions from m_actions.
void TVESKMainForm::BuildToolBar() {
  m_toolBar = addToolBar("Speed buttons");
  m_toolBar->setObjectName("SpeedPanel");
  m_toolBar->setMovable(false);
  m_toolBar->setFloatable(false);
  // The same 22 pixels that DrawnIcon uses, so drawn glyphs appear unscaled on a normal screen.
  m_toolBar->setIconSize(QSize(22, 22));
  // The buttons wrap into further rows in a narrow window.
  auto* flow = new TButtonFlow(m_toolBar);
  flow->setObjectName("SpeedButtons");
  for (const TButtonDef& b : ButtonTable()) {
    // A null name marks a divider, shown as a sunken line of fixed size between two groups.
    if (!b.name) {
      auto* line = new QFrame(flow);
      line->setFrameShape(QFrame::VLine);
      line->setFrameShadow(QFrame::Sunken);
      line->setFixedSize(8, 26);
      flow->Flow()->addWidget(line);
      continue;
    }
    auto* button = new QToolButton(flow);
    // The button and its action share the object name, so a search by name must also give the type
    // it wants.
    button->setObjectName(b.name);
    // The button takes its icon, tooltip, status tip and checkable state from the action and
    // follows later changes, so code can enable or check the action and leave the button alone.
    button->setDefaultAction(m_actions[b.name]);
    button->setIconSize(QSize(22, 22));
    // The text stays hidden even though the action has one.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    flow->Flow()->addWidget(button);
  }
  // The tool bar holds the flow as one single widget, so the placing of the buttons is left to the
  // flow's own layout.
  m_toolBar->addWidget(flow);
}

}  // namespace vesk
