/*
 * Wraps a Scintilla control as a text editor whose rows and columns count from zero, with columns
 * in bytes. SetText() loads under m_loading, which silences change marks and onChange until the
 * load is done, and picks the encoding for later typing. Look, styles and option bits are stored,
 * so they can be applied again when the analyzer or the write protection changes. Edits come back
 * through OnModified() as change marks, caret moves and scrolling through OnUpdateUi() as status
 * news and line numbers. The key and mouse handlers adapt events to the options before the base
 * class sees them.
 */
#include "ui/synt_memo.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerpascal.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

#include "app/editor_marks.h"
#include "app/text_tabs.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

// Margins of the gutter.
constexpr int kMarginErrors = 0, kMarginBookmarks = 1, kMarginNumbers = 2, kMarginChanges = 3, kMarginFold = 4;
// Marker numbers: a pool for gutter images, then fixed ones.
constexpr int kPoolFirst = 0, kPoolLast = 21, kPosMarker = 22, kMarkedRow = 23, kChangeMarker = 24;
// The indicator that underlines a link.
constexpr int kLinkIndicator = 8;
constexpr int kSelRectangle = 1;   // SC_SEL_RECTANGLE
constexpr int kMarginRText = 5;    // SC_MARGIN_RTEXT
// Scintilla's bits for inserted and deleted text, the two kinds of modification OnModified() acts
// on.
constexpr int kModInsert = 0x1, kModDelete = 0x2;
constexpr int kUpdateSelection = 0x2, kUpdateVScroll = 0x4;
// Styles of the assembler analyzer.
constexpr int kAsmComment = 1, kAsmNumber = 2, kAsmString = 3, kAsmDirective = 9, kAsmCommentBlock = 11,
              kAsmCharacter = 12;
constexpr int kStyleDefault = 32, kStyleLineNumber = 33;

// Editor option bits of "EditorOpt".
constexpr uint32_t Bit(int n) { return 1u << n; }
// These are bit positions, not masks: they go through Bit() or Option() before use.
constexpr int optOverwriteBlocks = 0, optColumnSel = 2, optDblClickLine = 3, optKeepCaretInText = 4,
              optHideSelNoFocus = 6, optAutoIndent = 8, optBackspaceUnindents = 9, optGroupUndo = 10,
              optTextDragging = 13, optCollapseEmptyLines = 14, optKeepTrailingBlanks = 16,
              optDisableSelection = 19, optScrollPastEof = 23, optShowCaretReadOnly = 20, optCurrentLine = 21,
              optHideMouseOnType = 22, optVarHorzScroll = 30;

// Draws a mark of 14 by 14 pixels, a rounded box for band 0 and a flag otherwise. The digit is
// image - 10 in band 0 and the image number itself in the other band. Outside 0 to 9 the shape
// stays without a digit: in band 0 image 13 shows 3 and image 4 shows nothing.
QPixmap GutterImage(const TGutterObject& o) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QColor back = ToQColor(o.backColor);
  QColor text = ToQColor(o.textColor);
  int number = o.band == 0 ? o.image - 10 : o.image;
  if (o.band == 0) {
    p.setBrush(back);
    p.setPen(back.darker(140));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
  } else {
    // A bookmark: a flag with its number.
    if (o.backColor == 0 && o.textColor == 0) { back = QColor(40, 90, 200); text = Qt::white; }
    p.setBrush(back);
    p.setPen(back.darker(140));
    QPolygonF flag({QPointF(1, 0.5), QPointF(13, 0.5), QPointF(13, 13.5), QPointF(7, 10), QPointF(1, 13.5)});
    p.drawPolygon(flag);
  }
  if (number >= 0 && number <= 9) {
    QFont f("Liberation Sans");
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(text);
    // The flag is notched at its lower edge, so its digit is centred in the upper 11 pixels.
    p.drawText(QRect(0, 0, 14, o.band == 0 ? 14 : 11), Qt::AlignCenter, QString::number(number));
  }
  return pm;
}

// The Pascal analyzer with the library's extra words among its keywords.
class TPascalLexer : public QsciLexerPascal {
 public:
  std::string extra;
  const char* keywords(int set) const override {
    const char* base = QsciLexerPascal::keywords(set);
    // Only set 1 gets the extra words; the other sets pass through unchanged.
    if (set != 1 || extra.empty()) return base;
    // The Pascal lexer compares words in lower case, so a word with capitals would not be found.
    m_words = std::string(base ? base : "") + " " + LowerCase(extra);
    return m_words.c_str();
  }

 private:
  // Keeps the joined words alive after keywords() returns a pointer into them. That pointer is
  // good until the next call that joins the words again.
  mutable std::string m_words;
};

}  // namespace

TSyntMemo::TSyntMemo(QWidget* parent) : QsciScintilla(parent) {
  // A new, empty text is valid UTF-8: what is typed into it is stored so.
  setUtf8(true);
  // Line breaks typed here are CR LF; a loaded text keeps the breaks it came with.
  setEolMode(EolWindows);
  setEolVisibility(false);
  setWrapMode(WrapNone);
  setIndentationsUseTabs(false);
  setMarginsBackgroundColor(ToQColor(16053492));
  setMarginsForegroundColor(ToQColor(8421504));
  setMarginsFont(QFont("Liberation Mono", 9));

  // Gutter bands.
  setMarginType(kMarginErrors, SymbolMargin);
  setMarginWidth(kMarginErrors, 16);
  setMarginType(kMarginBookmarks, SymbolMargin);
  setMarginWidth(kMarginBookmarks, 16);
  setMarginType(kMarginNumbers, NumberMargin);
  setMarginType(kMarginChanges, SymbolMargin);
  setMarginWidth(kMarginChanges, 4);
  // The fold margin stays closed until SetFolding() opens it.
  setMarginWidth(kMarginFold, 0);
  markerDefine(QsciScintilla::LeftRectangle, kChangeMarker);
  setMarkerBackgroundColor(QColor(0, 170, 0), kChangeMarker);
  setMarkerForegroundColor(QColor(0, 170, 0), kChangeMarker);
  // This marker is in no margin's mask, so Scintilla tints the whole row behind the text instead
  // of drawing a sign in the gutter.
  markerDefine(QsciScintilla::Background, kMarkedRow);
  setMarkerBackgroundColor(QColor(255, 236, 160), kMarkedRow);
  SendScintilla(SCI_INDICSETSTYLE, kLinkIndicator, 1 /* INDIC_PLAIN: underline */);
  SendScintilla(SCI_INDICSETFORE, kLinkIndicator, static_cast<long>(0xCC0000));  // BGR: blue
  // Moves have to arrive without a button held too, or onMouseMove would stay silent while the
  // mouse only hovers.
  viewport()->setMouseTracking(true);
  markerDefine(QsciScintilla::RightTriangle, kPosMarker);
  setMarkerBackgroundColor(QColor(0, 128, 128), kPosMarker);
  setMarkerForegroundColor(QColor(0, 80, 80), kPosMarker);
  UpdateMarginMasks();
  setFoldMarginColors(ToQColor(16053492), ToQColor(16053492));
  setCaretLineBackgroundColor(QColor(232, 242, 254));

  connect(this, qOverload<int, int, const char*, int, int, int, int, int, int, int>(&QsciScintillaBase::SCN_MODIFIED),
          this, &TSyntMemo::OnModified);
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TSyntMemo::OnUpdateUi);
  // A click in the bookmark band sets or clears a bookmark on that line.
  setMarginSensitivity(kMarginBookmarks, true);
  connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    if (margin == kMarginBookmarks) ClickBookmarkBand(*this, line);
  });
  // Runs last, so that the stored look settles the fonts and colours set above even if no caller
  // applies another one.
  ApplyLook(m_look);
}

TSyntMemo::~TSyntMemo() = default;

// ---- text -----------------------------------------------------------------

QByteArray TSyntMemo::BytesOf(const QString& text) const { return isUtf8() ? text.toUtf8() : text.toLatin1(); }

int TSyntMemo::ByteLength() const { return static_cast<int>(SendScintilla(SCI_GETLENGTH)); }

std::string TSyntMemo::GetText() const {
  int len = ByteLength();
  if (len <= 0) return {};
  // The pointer is good only until the buffer is next changed, so the bytes are copied at once.
  const char* p = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return p ? std::string(p, static_cast<size_t>(len)) : std::string();
}

// Puts in a new text as a fresh load: it cannot be undone, counts as unmodified and causes a
// single onChange at the end. The lists of gutter objects and position markers belong to the
// former text and are emptied.
void TSyntMemo::SetText(const std::string& bytes) {
  bool ro = isReadOnly();
  // Keeps OnModified() from marking rows as changed and from calling onChange for each step of the
  // load.
  m_loading = true;
  // A write-protected editor can be loaded too; its protection is lifted here and put back after
  // the load.
  QsciScintilla::setReadOnly(false);
  // The load itself is not recorded. The undo buffer is emptied afterwards as well, since older
  // steps would refer to a text that is gone.
  SendScintilla(SCI_SETUNDOCOLLECTION, 0);
  SendScintilla(SCI_CLEARALL);
  m_gutter.clear();
  m_markers.clear();
  m_markerOf.clear();
  m_markerUse.clear();
  // The bytes decide how they are edited: valid UTF-8 as UTF-8, anything
  // else as 8-bit text. Either way the buffer holds the bytes unchanged.
  setUtf8(IsValidUtf8(bytes));
  // The length is passed along, so zero bytes inside the text survive.
  if (!bytes.empty()) SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
  SendScintilla(SCI_SETUNDOCOLLECTION, 1);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  // Modified() compares with this point, so it has to be set after the new text is in.
  SendScintilla(SCI_SETSAVEPOINT);
  SendScintilla(SCI_GOTOPOS, 0);
  SendScintilla(SCI_SETFIRSTVISIBLELINE, 0);
  QsciScintilla::setReadOnly(ro);
  m_forceModified = false;
  m_loading = false;
  // No top line equals -1, so UpdateLineNumbers() cannot take the old margin texts for current
  // ones.
  m_lastNumberedFirst = -1;
  UpdateLineNumbers();
  if (m_events.onChange) m_events.onChange();
}

// Unlike SetText() this is an edit: one undo step brings the former text back, and the rows get
// change marks. The encoding mode is not chosen anew, so the bytes have to fit the current one.
void TSyntMemo::ReplaceText(const std::string& bytes) {
  if (isReadOnly()) return;
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_SETTARGETSTART, 0);
  SendScintilla(SCI_SETTARGETEND, ByteLength());
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
  SendScintilla(SCI_ENDUNDOACTION);
}

// Counts rows as a file has them. For "a", CR LF, "b", CR LF the text has 6 bytes and Scintilla
// counts 3 lines, the last starting at 6, so the answer is 2. An empty text has 0 rows.
int TSyntMemo::LineCount() const {
  int len = ByteLength();
  if (len == 0) return 0;
  int n = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  // A final line break ends the last line; it does not start a new one.
  int lastStart = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, n - 1));
  return lastStart >= len ? n - 1 : n;
}

// The line comes without its line break, and a row out of range gives an empty string. The whole
// text is copied on each call, so the cost grows with the text and not with the line.
std::string TSyntMemo::GetLine(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  int s = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
  int e = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, line));
  std::string all = GetText();
  return all.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
}

void TSyntMemo::Clear() { SetText(std::string()); }

bool TSyntMemo::Modified() const { return m_forceModified || SendScintilla(SCI_GETMODIFY) != 0; }

// Scintilla can only be told that a text is saved, not that it is modified, so true is kept in a
// flag of our own. False clears that flag and moves the save point to the present text.
void TSyntMemo::SetModified(bool modified) {
  m_forceModified = modified;
  if (!modified) SendScintilla(SCI_SETSAVEPOINT);
}

bool TSyntMemo::CanUndo() const { return SendScintilla(SCI_CANUNDO) != 0; }
void TSyntMemo::ClearUndo() { SendScintilla(SCI_EMPTYUNDOBUFFER); }

// ---- caret and view ---------------------------------------------------------

int TSyntMemo::CaretLine() const {
  return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
}

// The column counts bytes, not characters: behind one two-byte UTF-8 letter it is 2.
int TSyntMemo::CaretColumn() const {
  long pos = SendScintilla(SCI_GETCURRENTPOS);
  return static_cast<int>(pos - SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, pos)));
}

// Both values are clamped, so column 50 in a line of 12 bytes lands at column 12. The row limit is
// Scintilla's line count and not LineCount(), which lets the caret stand in the empty row after a
// final line break.
void TSyntMemo::SetCaret(int column, int line) {
  int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  line = std::clamp(line, 0, std::max(0, lines - 1));
  long s = SendScintilla(SCI_POSITIONFROMLINE, line);
  long e = SendScintilla(SCI_GETLINEENDPOSITION, line);
  long pos = s + std::clamp<long>(column, 0, e - s);
  SendScintilla(SCI_GOTOPOS, pos);
  if (m_events.onStatusChange) m_events.onStatusChange();
}

int TSyntMemo::TopLine() const {
  return static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE)));
}

void TSyntMemo::SetTopLine(int line) {
  line = std::clamp(line, 0, std::max(0, LineCount() - 1));
  SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, line));
}

void TSyntMemo::CentreLine(int line) {
  int visible = static_cast<int>(SendScintilla(SCI_LINESONSCREEN));
  SetTopLine(std::max(0, line - visible / 2));
}

bool TSyntMemo::Overwrite() const { return SendScintilla(SCI_GETOVERTYPE) != 0; }
bool TSyntMemo::ReadOnly() const { return isReadOnly(); }

void TSyntMemo::SetReadOnly(bool readOnly) {
  QsciScintilla::setReadOnly(readOnly);
  ApplyOptionBits(m_look.options);  // the caret's visibility depends on it
}

void TSyntMemo::SetFocus() { setFocus(Qt::OtherFocusReason); }

// ---- look and options ---------------------------------------------------------

void TSyntMemo::ApplyLook(const TEditorLook& look) {
  // Stored first, because the font, the styles and the line numbers are taken from m_look and not
  // from the argument.
  m_look = look;
  setTabWidth(std::max(1, look.tabWidth));
  setEdgeMode(look.rightEdge > 0 ? EdgeLine : EdgeNone);
  setEdgeColumn(look.rightEdge);
  setEdgeColor(ToQColor(look.rightEdgeColor == 0 ? 12632256 : look.rightEdgeColor));
  ApplyFont();
  ApplyStyles();
  ApplyOptionBits(look.options);
  // The numbering style may differ although the scroll position does not, so the margin texts have
  // to be written again.
  m_lastNumberedFirst = -1;
  UpdateLineNumbers();
}

void TSyntMemo::ApplyFont() {
  QFont f = FontFromLook(m_look);
  setFont(f);
  // A lexer has fonts of its own; the widget's font alone would not reach highlighted text.
  if (lexer()) lexer()->setFont(f);
  QFont numbers = f;
  numbers.setPointSize(9);
  numbers.setBold(false);
  numbers.setItalic(false);
  setMarginsFont(numbers);
}

// Colours the text in one of two ways: through the Pascal lexer object while it is attached,
// otherwise by messages straight to Scintilla. It has to run again after each change of look,
// syntax styles or analyzer.
void TSyntMemo::ApplyStyles() {
  const QColor fore = ToQColor(m_look.textColor), paper = ToQColor(m_look.backColor);
  QFont base = FontFromLook(m_look);
  // m_pascal is kept when another analyzer is chosen, so its existence alone does not show that it
  // is in use.
  if (m_pascal && lexer() == m_pascal.get()) {
    // Program styles: colours from the settings, background of the look
    // (which carries the protection colours).
    auto style = [&](int id, const TSyntaxStyle& s) {
      QFont f = base;
      // Bold and italic add up: in a look with a bold font, styles that do not ask for bold are
      // bold too.
      f.setBold(s.bold || base.bold());
      f.setItalic(s.italic || base.italic());
      m_pascal->setFont(f, id);
      m_pascal->setColor(ToQColor(s.color), id);
    };
    m_pascal->setDefaultPaper(paper);
    // Without a style number these setters reach every style of the lexer, so they come before the
    // settings by style.
    m_pascal->setPaper(paper);
    m_pascal->setDefaultFont(base);
    m_pascal->setFont(base);
    m_pascal->setColor(fore);
    // Plain text takes the look's colour (grey in a write-protected
    // editor); the syntax colours stay.
    TSyntaxStyle text{m_look.textColor, false, false};
    style(QsciLexerPascal::Default, text);
    style(QsciLexerPascal::Identifier, text);
    style(QsciLexerPascal::Operator, text);
    // Keywords take the text colour and stand out by weight and slant only; the colour in their
    // syntax style is not used.
    style(QsciLexerPascal::Keyword, {m_look.textColor, m_styles.keyword.bold, m_styles.keyword.italic});
    for (int id : {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis, QsciLexerPascal::CommentLine})
      style(id, m_styles.comment);
    for (int id : {QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis})
      style(id, m_styles.directive);
    for (int id : {QsciLexerPascal::Number, QsciLexerPascal::HexNumber}) style(id, m_styles.number);
    for (int id : {QsciLexerPascal::SingleQuotedString, QsciLexerPascal::UnclosedString, QsciLexerPascal::Character})
      style(id, m_styles.string);
    style(QsciLexerPascal::Asm, {m_look.textColor, false, false});
    for (int id = 0; id <= QsciLexerPascal::Asm; ++id) m_pascal->setPaper(paper, id);
  } else {
    // Plain or assembler: the look's colours on every style, comments and
    // strings of the assembler picked out.
    SendScintilla(SCI_STYLESETFORE, kStyleDefault, fore);
    SendScintilla(SCI_STYLESETBACK, kStyleDefault, paper);
    setPaper(paper);
    setColor(fore);
    // Copies the default style over all others, so the assembler colours must come after it.
    SendScintilla(SCI_STYLECLEARALL);
    if (m_analyzer == "Assembler") {
      for (int id : {kAsmComment, kAsmCommentBlock}) {
        SendScintilla(SCI_STYLESETFORE, id, QColor(0, 128, 0));
        SendScintilla(SCI_STYLESETITALIC, id, 1);
      }
      SendScintilla(SCI_STYLESETFORE, kAsmNumber, QColor(0, 0, 160));
      for (int id : {kAsmString, kAsmCharacter}) SendScintilla(SCI_STYLESETFORE, id, QColor(160, 0, 0));
      SendScintilla(SCI_STYLESETFORE, kAsmDirective, QColor(128, 0, 128));
    }
  }
  // The settings above reach the line number style as well, so the gutter gets its own colours
  // back last.
  SendScintilla(SCI_STYLESETBACK, kStyleLineNumber, ToQColor(16053492));
  SendScintilla(SCI_STYLESETFORE, kStyleLineNumber, ToQColor(8421504));
  setMarginsBackgroundColor(ToQColor(16053492));
  setMarginsForegroundColor(ToQColor(8421504));
  setFoldMarginColors(ToQColor(16053492), ToQColor(16053492));
}

// Turns option bits into settings of the control. The remaining bits have no such setting and are
// read from m_look when a key, mouse or focus event needs them.
void TSyntMemo::ApplyOptionBits(uint32_t o) {
  setAutoIndent(o & Bit(optAutoIndent));
  setBackspaceUnindents(o & Bit(optBackspaceUnindents));
  setCaretLineVisible(o & Bit(optCurrentLine));
  // Scintilla's value is the reverse of the option: 1 stops scrolling at the last line.
  SendScintilla(SCI_SETENDATLASTLINE, (o & Bit(optScrollPastEof)) ? 0 : 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, (o & Bit(optVarHorzScroll)) ? 1 : 0);
  // Caret beyond the end of a line only while the caret is not kept in the text.
  SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, (o & Bit(optKeepCaretInText)) ? 1 : 3);
  // Rectangular selection with Alt only while column selection is enabled.
  SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, (o & Bit(optColumnSel)) ? 4 : 8);
  bool caretVisible = !isReadOnly() || (o & Bit(optShowCaretReadOnly));
  // Style 1 is a line caret, style 0 an invisible one.
  SendScintilla(SCI_SETCARETSTYLE, caretVisible ? 1 : 0);
  // Column mode must not outlast the option that allows it.
  if (!(o & Bit(optColumnSel))) m_selMode = TSelMode::Normal;
  // Empty lines after a block fold away with it.
  if (m_pascal) m_pascal->setFoldCompact(o & Bit(optCollapseEmptyLines));
}

bool TSyntMemo::Option(int bit) const { return (m_look.options >> bit) & 1u; }

void TSyntMemo::SetSyntaxStyles(const TSyntaxStyles& styles) {
  m_styles = styles;
  ApplyStyles();
}

// The control takes the words over when the lexer is attached, so a new list needs the analyzer
// set again. With another analyzer the words just wait in m_keywords.
void TSyntMemo::SetExtraKeywords(const std::string& words) {
  m_keywords = words;
  if (m_analyzer == "Pascal") SetAnalyzer("Pascal");
}

void TSyntMemo::SetFolding(bool on) {
  m_folding = on;
  if (on) {
    // The base class defines the fold markers here, so their colours have to follow this call.
    setFolding(BoxedTreeFoldStyle, kMarginFold);
    setFoldMarginColors(ToQColor(16053492), ToQColor(16053492));
    for (int m = int(SC_MARKNUM_FOLDEREND); m <= int(SC_MARKNUM_FOLDEROPEN); ++m) setMarkerForegroundColor(ToQColor(16053492), m);
    for (int m = int(SC_MARKNUM_FOLDEREND); m <= int(SC_MARKNUM_FOLDEROPEN); ++m) setMarkerBackgroundColor(ToQColor(65280).darker(130), m);
  } else {
    // A fold left closed could not be opened by a click any more once the margin is gone.
    SendScintilla(SCI_FOLDALL, 1);  // expand everything before the margin goes
    setFolding(NoFoldStyle, kMarginFold);
  }
}

// "Pascal" uses a lexer object, "Assembler" a lexer number of Scintilla, and any other name gives
// plain text. Changing the lexer disturbs fonts, colours and folding, so these are applied again
// before the text is coloured anew.
void TSyntMemo::SetAnalyzer(const std::string& name) {
  m_analyzer = name;
  if (name == "Pascal") {
    // Made once and kept: the base class only points to the lexer, and m_pascal owns it.
    if (!m_pascal) {
      m_pascal = std::make_unique<TPascalLexer>();
      m_pascal->setFoldComments(true);
      m_pascal->setFoldCompact(false);
    }
    // Has to come before setLexer(), which asks the lexer for its keywords.
    static_cast<TPascalLexer*>(m_pascal.get())->extra = m_keywords;
    m_pascal->setFoldCompact(Option(optCollapseEmptyLines));
    setLexer(m_pascal.get());
  } else {
    // Without a lexer object lexer() is null, so ApplyStyles() takes its second branch for both
    // assembler and plain text.
    setLexer(nullptr);
    if (name == "Assembler") SendScintilla(SCI_SETLEXER, 34 /* SCLEX_ASM */);
  }
  ApplyFont();
  ApplyStyles();
  if (m_folding) SetFolding(true);
  recolor();
}

// ---- selection and edits --------------------------------------------------------

bool TSyntMemo::HasSelection() const { return SendScintilla(SCI_GETSELECTIONEMPTY) == 0; }
int TSyntMemo::SelStart() const { return static_cast<int>(SendScintilla(SCI_GETSELECTIONSTART)); }
int TSyntMemo::SelLength() const {
  return static_cast<int>(SendScintilla(SCI_GETSELECTIONEND) - SendScintilla(SCI_GETSELECTIONSTART));
}
int TSyntMemo::SelFirstLine() const { return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SelStart())); }
// Looks at the last selected byte instead of the selection's end. Rows 3 and 4 selected with their
// line breaks end at the start of row 5, yet the answer is 4.
int TSyntMemo::SelLastLine() const {
  return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SelStart() + std::max(0, SelLength() - 1)));
}

// A rectangle dragged with the modifier key counts as column mode too, whatever m_selMode says.
TSelMode TSyntMemo::SelMode() const {
  if (m_selMode == TSelMode::Column || SendScintilla(SCI_SELECTIONISRECTANGLE)) return TSelMode::Column;
  return TSelMode::Normal;
}

// While column selection is switched off, a wish for column mode quietly becomes normal mode;
// SelMode() tells what was granted.
void TSyntMemo::SetSelMode(TSelMode mode) {
  if (mode == TSelMode::Column && !(m_look.options & Bit(optColumnSel))) mode = TSelMode::Normal;
  m_selMode = mode;
  if (m_events.onStatusChange) m_events.onStatusChange();
}

// Start and length are bytes and are cut to the text: start 90 and length 50 in a text of 100
// bytes select 90 to 100. The caret ends up behind the selection.
void TSyntMemo::SetSelectionBytes(int start, int length) {
  int len = ByteLength();
  start = std::clamp(start, 0, len);
  length = std::clamp(length, 0, len - start);
  SendScintilla(SCI_SETSEL, start, start + length);
}

void TSyntMemo::InsertAtCaret(const std::string& bytes) {
  if (isReadOnly() || bytes.empty()) return;
  const std::string text = InEncoding(bytes);
  long pos = SendScintilla(SCI_GETCURRENTPOS);
  // Only the selection goes, its text stays. The new bytes are added at the caret, which then
  // stands behind them.
  SendScintilla(SCI_SETEMPTYSELECTION, pos);
  SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.data());
}

// Expands the hard tabs of a byte range, or of the whole text when length is zero or less. The
// result goes in as one replacement and so as one undo step.
void TSyntMemo::ReplaceTabs(int start, int length) {
  if (isReadOnly()) return;
  std::string all = GetText();
  size_t s = length > 0 ? static_cast<size_t>(std::clamp(start, 0, static_cast<int>(all.size()))) : 0;
  size_t e = length > 0 ? std::min(all.size(), s + static_cast<size_t>(length)) : all.size();
  // How wide a tab is depends on where it stands, so the column of the first byte is passed on:
  // start 25 in a line that begins at 20 gives 5.
  int col = static_cast<int>(s - static_cast<size_t>(SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, s))));
  bool changed = false;
  std::string out = ExpandHardTabs(std::string_view(all).substr(s, e - s), col, m_look.tabWidth, changed);
  // Without a tab in the range nothing is touched, so neither an undo step nor change marks arise.
  if (!changed) return;
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_SETTARGETSTART, s);
  SendScintilla(SCI_SETTARGETEND, e);
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(out.size()), out.data());
  SendScintilla(SCI_ENDUNDOACTION);
}

// ---- gutter objects ---------------------------------------------------------------

int TSyntMemo::MarkerFor(const TMarkerKey& key) {
  // Objects that look alike share a marker number, because Scintilla has 32 of them and the pool
  // here holds 22.
  auto it = m_markerOf.find(key);
  if (it != m_markerOf.end()) return it->second;
  int marker = -1;
  // Takes the lowest number that was not used yet or whose objects are all gone.
  for (int m = kPoolFirst; m <= kPoolLast && marker < 0; ++m)
    if (!m_markerUse.count(m) || m_markerUse[m] == 0) marker = m;
  // With all 22 numbers in use the object gets no image; AddGutterObject() still stores it.
  if (marker < 0) return -1;
  // The freed number can still be listed under its former look. That key has to go, or the old
  // look would later be shown with the new image.
  for (auto i = m_markerOf.begin(); i != m_markerOf.end();)
    i = (i->second == marker) ? m_markerOf.erase(i) : std::next(i);
  TGutterObject look;
  look.band = key.band;
  look.image = key.image;
  look.backColor = key.back;
  look.textColor = key.text;
  markerDefine(GutterImage(look), marker);
  m_markerOf[key] = marker;
  m_markerUse[marker] = 0;
  // A number taken over from the other band must move to the other margin.
  UpdateMarginMasks();
  return marker;
}

// Each margin draws the markers whose bits are set in its mask: a bookmark with marker 5 adds 32
// to the bookmark mask. Position markers share the bookmark band, and the number margin shows
// none. The fold margin is left to SetFolding().
void TSyntMemo::UpdateMarginMasks() {
  int errors = 0, bookmarks = 1 << kPosMarker;
  for (const auto& [key, marker] : m_markerOf) (key.band == 0 ? errors : bookmarks) |= 1 << marker;
  setMarginMarkerMask(kMarginErrors, errors);
  setMarginMarkerMask(kMarginBookmarks, bookmarks);
  setMarginMarkerMask(kMarginNumbers, 0);
  setMarginMarkerMask(kMarginChanges, 1 << kChangeMarker);
}

// Returns the index of the new entry. It holds only until an earlier entry is deleted, as later
// entries then move down by one.
int TSyntMemo::AddGutterObject(const TGutterObject& object) {
  TGutterEntry e;
  e.object = object;
  int lines = std::max(1, static_cast<int>(SendScintilla(SCI_GETLINECOUNT)));
  int line = std::clamp(object.line, 0, lines - 1);
  e.marker = MarkerFor({std::clamp(object.band, 0, 1), object.image, object.backColor, object.textColor});
  if (e.marker >= 0) {
    // The handle names this one marker, so the entry can be found again after its row has moved.
    e.handle = markerAdd(line, e.marker);
    ++m_markerUse[e.marker];
  }
  m_gutter.push_back(e);
  return static_cast<int>(m_gutter.size()) - 1;
}

// Falls back to the line given at creation when the entry has no marker or Scintilla no longer
// knows the handle.
int TSyntMemo::LineOfGutterEntry(const TGutterEntry& e) const {
  if (e.handle < 0) return e.object.line;
  int line = static_cast<int>(SendScintilla(SCI_MARKERLINEFROMHANDLE, e.handle));
  return line < 0 ? e.object.line : line;
}

TGutterObject TSyntMemo::GutterObject(int index) const {
  if (index < 0 || index >= GutterObjectCount()) return {};
  const TGutterEntry& e = m_gutter[static_cast<size_t>(index)];
  TGutterObject o = e.object;
  o.line = LineOfGutterEntry(e);  // marks travel with their line when text is edited
  return o;
}

void TSyntMemo::DeleteGutterObject(int index) {
  if (index < 0 || index >= GutterObjectCount()) return;
  TGutterEntry& e = m_gutter[static_cast<size_t>(index)];
  // Deleted by handle, because another object in the same row may use the same marker number.
  if (e.handle >= 0) SendScintilla(SCI_MARKERDELETEHANDLE, e.handle);
  // At zero MarkerFor() may give the number to another look. Until then the old look stays listed
  // and can be used again without drawing it.
  if (e.marker >= 0 && m_markerUse[e.marker] > 0) --m_markerUse[e.marker];
  m_gutter.erase(m_gutter.begin() + index);
}

// ---- line-change marks --------------------------------------------------------------

void TSyntMemo::OnModified(int position, int modType, const char*, int length, int linesAdded, int, int, int,
                           int, int) {
  // Other changes, such as those of markers, come through the same signal. Without this test the
  // markerAdd() below would set off this handler again.
  if (!(modType & (kModInsert | kModDelete))) return;
  if (!m_loading) {
    int first = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
    // A deletion reports a negative count, so only the row it happened in is marked. Text with
    // three line breaks inserted in row 10 marks rows 10 to 13.
    int last = first + std::max(0, linesAdded);
    for (int l = first; l <= last; ++l) markerAdd(l, kChangeMarker);
  }
  // Rows have shifted, so the margin texts are stale even if the top line is the same.
  if (linesAdded != 0) m_lastNumberedFirst = -1;
  if (!m_loading && m_events.onChange) m_events.onChange();
}

void TSyntMemo::ClearLineChangeMarks(int firstLine, int lastLine) {
  int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  firstLine = std::max(0, firstLine);
  lastLine = std::min(lastLine, lines - 1);
  for (int l = firstLine; l <= lastLine; ++l) SendScintilla(SCI_MARKERDELETE, l, kChangeMarker);
}

bool TSyntMemo::HasLineChangeMark(int line) const {
  // Scintilla answers with one bit for each marker number present in the row.
  return (SendScintilla(SCI_MARKERGET, line) & (1 << kChangeMarker)) != 0;
}

// ---- position markers ----------------------------------------------------------------

int TSyntMemo::DropMarker() {
  TPosMarker m;
  // Ids only count up, so the id of a removed marker does not come to mean another one.
  m.id = ++m_lastMarkerId;
  m.line = CaretLine();
  m.column = CaretColumn();
  m.handle = markerAdd(m.line, kPosMarker);
  m_markers.push_back(m);
  return m.id;
}

// The markers work as a stack here: the one dropped last is returned to first.
bool TSyntMemo::ReturnToMarker() { return !m_markers.empty() && ReturnToMarker(m_markers.back().id); }

// Takes a marker away without moving the caret, and gives false for an unknown id.
bool TSyntMemo::RemoveMarker(int id) {
  auto it = std::find_if(m_markers.begin(), m_markers.end(), [id](const TPosMarker& m) { return m.id == id; });
  if (it == m_markers.end()) return false;
  if (it->handle >= 0) SendScintilla(SCI_MARKERDELETEHANDLE, it->handle);
  m_markers.erase(it);
  return true;
}

// The return uses the marker up. The row is asked from Scintilla, so a marker dropped in row 20
// leads to row 22 after two rows were inserted above it. The column is the one noted at the drop;
// SetCaret() cuts it if the line became shorter.
bool TSyntMemo::ReturnToMarker(int id) {
  auto it = std::find_if(m_markers.begin(), m_markers.end(), [id](const TPosMarker& m) { return m.id == id; });
  if (it == m_markers.end()) return false;
  // Copied because erase() makes the iterator invalid.
  TPosMarker m = *it;
  m_markers.erase(it);
  int line = m.line;
  if (m.handle >= 0) {
    int now = static_cast<int>(SendScintilla(SCI_MARKERLINEFROMHANDLE, m.handle));
    if (now >= 0) line = now;
    SendScintilla(SCI_MARKERDELETEHANDLE, m.handle);
  }
  SetCaret(m.column, line);
  return true;
}

void TSyntMemo::ClearMarkers() {
  m_markers.clear();
  SendScintilla(SCI_MARKERDELETEALL, kPosMarker);
}

int TSyntMemo::CaretOffset() const { return static_cast<int>(SendScintilla(SCI_GETCURRENTPOS)); }

void TSyntMemo::SetCaretOffset(int offset) {
  SendScintilla(SCI_GOTOPOS, std::clamp<long>(offset, 0, SendScintilla(SCI_GETLENGTH)));
  if (m_events.onStatusChange) m_events.onStatusChange();
}

// Gives at least 1, even when the editor is too low to show a whole line.
int TSyntMemo::VisibleLineCount() const { return std::max(1, static_cast<int>(SendScintilla(SCI_LINESONSCREEN))); }

// The line break belongs to the selection, which therefore ends where the next row starts. The
// last row has no next one and ends with the text.
void TSyntMemo::SelectRow(int row) {
  const int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  if (row < 0 || row >= lines) return;
  const long start = SendScintilla(SCI_POSITIONFROMLINE, row);
  const long end = row + 1 < lines ? SendScintilla(SCI_POSITIONFROMLINE, row + 1) : SendScintilla(SCI_GETLENGTH);
  // Anchor at the row's end, caret at its start.
  SendScintilla(SCI_SETSEL, end, start);
}

// There is at most one link, so the old underline is cleared over the whole text first. Start and
// end are byte columns in the row. A row out of range or an empty stretch only removes the link,
// and the mouse handlers take a row of 0 or more as the sign that a link is shown.
void TSyntMemo::SetLink(int row, int start, int end) {
  SendScintilla(SCI_SETINDICATORCURRENT, kLinkIndicator);
  SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
  const int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  if (row < 0 || row >= lines || end <= start) {
    m_linkRow = -1;
    m_linkStart = m_linkEnd = 0;
    viewport()->unsetCursor();
    return;
  }
  m_linkRow = row;
  m_linkStart = start;
  m_linkEnd = end;
  const long from = SendScintilla(SCI_POSITIONFROMLINE, row) + start;
  SendScintilla(SCI_INDICATORFILLRANGE, from, end - start);
  viewport()->setCursor(Qt::PointingHandCursor);
}

// Moves the tint to another row, or takes it away for a row out of range. The old marker is
// deleted by handle, since edits may have carried it to another row.
void TSyntMemo::SetMarkedRow(int row) {
  if (m_markedHandle >= 0) SendScintilla(SCI_MARKERDELETEHANDLE, m_markedHandle);
  m_markedHandle = -1;
  m_markedRow = -1;
  const int lines = static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
  if (row < 0 || row >= lines) return;
  m_markedRow = row;
  m_markedHandle = markerAdd(row, kMarkedRow);
}

void TSyntMemo::PositionAt(const QPoint& point, int& row, int& column) const {
  const long pos = SendScintilla(SCI_POSITIONFROMPOINT, point.x(), point.y());
  row = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, pos));
  const long start = SendScintilla(SCI_POSITIONFROMLINE, row);
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, row);
  column = static_cast<int>(pos - start);
  if (pos < end) return;
  // Past the end of the line: count blanks to the mouse.
  const long xEnd = SendScintilla(SCI_POINTXFROMPOSITION, 0, end);
  const long blank = SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, " ");
  // In an empty line that begins at x 60 with blanks 10 wide, x 97 gives (37 + 5) / 10 = 4. The
  // column may thus lie beyond the bytes of the line.
  if (blank > 0 && point.x() > xEnd) column = static_cast<int>(end - start + (point.x() - xEnd + blank / 2) / blank);
}

// ---- line numbers ------------------------------------------------------------------------

void TSyntMemo::UpdateLineNumbers() {
  if (!m_look.lineNumbersVisible) {
    setMarginWidth(kMarginNumbers, 0);
    return;
  }
  int lines = std::max(1, static_cast<int>(SendScintilla(SCI_GETLINECOUNT)));
  // Leaves room for at least four digits, so the margin keeps its width until the text passes 9999
  // rows; 12345 rows are measured with five nines.
  QString widest = QString(" %1 ").arg(QString(QString::number(lines).size() < 4 ? 4 : QString::number(lines).size(), '9'));
  setMarginWidth(kMarginNumbers, widest);
  // Style 0 leaves the counting to Scintilla, which needs no texts from here.
  if (m_look.numberingStyle == 0) {
    setMarginType(kMarginNumbers, NumberMargin);
    return;
  }
  setMarginType(kMarginNumbers, static_cast<MarginType>(kMarginRText));
  // Only the lines on screen get their text; scrolling fills the rest.
  int first = TopLine();
  // Two rows more than fit completely, so a row cut off at the lower edge gets its number too.
  int count = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 2;
  int caret = CaretLine();
  // OnUpdateUi() comes here often, and there is nothing to write while the range and the caret's
  // row are the same. Setting m_lastNumberedFirst to -1 elsewhere forces the texts to be written.
  if (first == m_lastNumberedFirst && count == m_lastNumberedCount && caret == m_lastNumberedCaret) return;
  m_lastNumberedFirst = first;
  m_lastNumberedCount = count;
  m_lastNumberedCaret = caret;
  for (int l = first; l < std::min(lines, first + count); ++l) {
    int n = l + 1;
    QString text;
    switch (m_look.numberingStyle) {
      case 1:  // every tenth number, a dash at the fifth, dots between
        // Rows 1 to 10 show 1, three dots, a dash, four dots and 10. The caret's row shows its
        // number in place of a sign.
        text = (n == 1 || n % 10 == 0 || l == caret) ? QString::number(n) : (n % 5 == 0 ? "-" : QString(QChar(0xB7)));
        break;
      // Numbers stand at rows 1, 5, 10, 15 and so on and at the caret, with nothing between them.
      case 2:
        text = (n == 1 || n % 5 == 0 || l == caret) ? QString::number(n) : QString();
        break;
      // Any other style numbers the caret's row alone.
      default:
        text = l == caret ? QString::number(n) : QString();
        break;
    }
    // Keeps the right-aligned digits away from the band of change marks beside them.
    text += ' ';
    // The margin text has to be in the encoding of the buffer: the dot is one byte in 8-bit text
    // and two in UTF-8.
    QByteArray bytes = BytesOf(text);
    SendScintilla(SCI_MARGINSETTEXT, l, bytes.constData());
    SendScintilla(SCI_MARGINSETSTYLE, l, kStyleLineNumber);
  }
}

void TSyntMemo::OnUpdateUi(int updated) {
  // The texts of the other styles cover only the rows on screen and depend on the caret, so
  // scrolling and caret moves have to renew them.
  if (m_look.lineNumbersVisible && m_look.numberingStyle != 0) UpdateLineNumbers();
  if (m_events.onStatusChange) m_events.onStatusChange();
  emit statusChangedSignal();
}

// ---- keys and mouse ---------------------------------------------------------------------------

void TSyntMemo::ApplyKeyMapping(const TKeyMapping& keys) {
  // The component's own commands get their keys first, then program and bookmark keys are taken
  // away from whichever command holds them. In the reverse order the first pass could give such a
  // key back to the component.
  QsciCommandSet* set = standardCommands();
  for (const TKeyCommand& c : keys.Commands()) {
    if (c.number == kBeautifierCommand) continue;
    QsciCommand* cmd = set->find(static_cast<QsciCommand::Command>(c.number));
    // A number the command set does not know gives a null pointer and is passed over.
    if (cmd) cmd->setKey(QtKeyFromShortCut(c.shortCut));
  }
  // Keys of program commands and bookmarks are not the component's own.
  // They are shortcuts of the focused editor too, so a layout's shifted
  // digits (Ctrl+Shift+1 arrives as "!") still match.
  for (QShortcut* old : m_shortcuts) delete old;
  // The former mapping is removed completely, so the method can run again with other keys.
  m_shortcuts.clear();
  m_programKeys.clear();
  for (const TKeyCommand& c : keys.Commands()) {
    if ((c.number != kBeautifierCommand && !IsBookmarkCommand(c.number)) || c.shortCut.Empty()) continue;
    int key = QtKeyFromShortCut(c.shortCut);
    // A command can hold two keys and both are checked, as a key left there would stay bound to
    // two actions.
    for (QsciCommand* cmd : set->commands()) {
      if (cmd->key() == key) cmd->setKey(0);
      if (cmd->alternateKey() == key) cmd->setAlternateKey(0);
    }
    m_programKeys[key] = c.number;
    auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    const int number = c.number;
    connect(shortcut, &QShortcut::activated, this, [this, number] { RunProgramKey(number); });
    m_shortcuts.push_back(shortcut);
  }
}

// Bookmark commands act on this editor directly; other numbers leave it as a signal.
void TSyntMemo::RunProgramKey(int number) {
  if (IsBookmarkCommand(number)) RunBookmarkCommand(*this, number);
  else emit programKeyCommand(number);
}

// False means that nothing was inserted and the key should act as a usual Tab. With "begin", two
// blanks and "end" above and the caret at column 2, the search passes the word to 5 and the blanks
// to 7, so 5 blanks go in.
bool TSyntMemo::SmartTab() {
  // Smart tab: go to the start of the next word of the line above.
  int line = CaretLine(), col = CaretColumn();
  for (int l = line - 1; l >= 0; --l) {
    std::string above = GetLine(l);
    // Blank rows are passed over: the nearest row above that has text sets the stop.
    if (Trimmed(above).empty()) continue;
    size_t i = static_cast<size_t>(col);
    if (i >= above.size()) return false;
    while (i < above.size() && above[i] != ' ' && above[i] != '\t') ++i;
    while (i < above.size() && (above[i] == ' ' || above[i] == '\t')) ++i;
    // Only blanks followed up to the row's end, so there is no word to go to.
    if (i >= above.size() || static_cast<int>(i) <= col) return false;
    InsertAtCaret(std::string(i - static_cast<size_t>(col), ' '));
    return true;
  }
  return false;
}

namespace {
bool IsNavigationKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// True for keys that put a visible character into the text. Enter, Tab and Backspace carry a text
// too, but not a printable one.
bool TypingKey(const QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  QString t = e->text();
  return !t.isEmpty() && t[0].isPrint();
}

}  // namespace

// Runs before Enter splits the row. With "abc", three blanks and the caret at column 5, the last
// text byte is 2, bytes 3 to 5 are removed and the caret goes to column 3.
void TSyntMemo::TrimTrailingBlanksAtCaret() {
  if (HasSelection()) return;
  int line = CaretLine(), col = CaretColumn();
  std::string text = GetLine(line);
  size_t end = text.find_last_not_of(" \t");
  if (end == std::string::npos) return;  // a blank line keeps its indentation
  if (static_cast<size_t>(col) <= end) return;  // the caret is inside the text
  long start = SendScintilla(SCI_POSITIONFROMLINE, line);
  long from = start + static_cast<long>(end) + 1;
  long to = SendScintilla(SCI_GETLINEENDPOSITION, line);
  if (to <= from) return;
  SendScintilla(SCI_SETTARGETSTART, from);
  SendScintilla(SCI_SETTARGETEND, to);
  SendScintilla(SCI_REPLACETARGET, 0ul, "");
  SendScintilla(SCI_GOTOPOS, from);
}

// The order counts: change marks and onFirstKey need the text as it was before the key, program
// keys must not reach the editor, and onTyped comes when the character is already in the text.
void TSyntMemo::keyPressEvent(QKeyEvent* e) {
  if (!Modified() && !m_loading) {
    // The first key on saved text starts a new round of change marks.
    ClearLineChangeMarks(0, static_cast<int>(SendScintilla(SCI_GETLINECOUNT)) - 1);
    if (m_events.onFirstKey) m_events.onFirstKey();
  }
  if (m_look.options & Bit(optHideMouseOnType)) viewport()->setCursor(Qt::BlankCursor);
  // A program key sent straight to the editor, past the shortcuts.
  int combined = e->keyCombination().toCombined() & ~int(Qt::KeypadModifier);
  // The keypad bit was masked out, so a key on the keypad finds the same command as its twin.
  if (auto it = m_programKeys.find(combined); it != m_programKeys.end()) {
    e->accept();
    RunProgramKey(it->second);
    return;
  }
  KeyToEditor(e);
  // The empty undo group closes the step, so that the next typed character is not joined to this
  // one.
  if (!Option(optGroupUndo)) {
    // Every key is an undo step of its own.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_ENDUNDOACTION);
  }
  // onTyped takes a char, so only single ASCII characters are reported.
  if (m_events.onTyped && !isReadOnly() && TypingKey(e) && e->text().size() == 1 && e->text()[0].unicode() < 128)
    m_events.onTyped(static_cast<char>(e->text()[0].unicode()));
}

// Applies the options to a key one after another. A branch that hands on a changed event returns
// at once, so the base class sees the key a single time.
void TSyntMemo::KeyToEditor(QKeyEvent* e) {
  // Without "Overwrite blocks" typed text goes in at the caret and the
  // selection stays in the text.
  if (!isReadOnly() && TypingKey(e) && !Option(optOverwriteBlocks) && HasSelection())
    SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
  // The blanks have to go before the break is inserted, as the caret is in the next row
  // afterwards.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !isReadOnly() && !Option(optKeepTrailingBlanks))
    TrimTrailingBlanksAtCaret();
  if (Option(optDisableSelection) && (e->modifiers() & Qt::ShiftModifier) && IsNavigationKey(e->key())) {
    // No selection: a shifted move is a plain move.
    QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(), e->count());
    QsciScintilla::keyPressEvent(&plain);
    return;
  }
  // The key is used up only if SmartTab() inserted something; otherwise it goes on to the base
  // class.
  if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::NoModifier && m_look.smartTabs && !isReadOnly() &&
      !HasSelection() && SmartTab())
    return;
  // Scintilla extends rectangles with Alt and Shift held, so adding Alt is enough.
  if (m_selMode == TSelMode::Column && IsNavigationKey(e->key()) && (e->modifiers() & Qt::ShiftModifier) &&
      !(e->modifiers() & Qt::AltModifier)) {
    // Column mode: shifted moves extend a rectangle.
    QKeyEvent alt(e->type(), e->key(), e->modifiers() | Qt::AltModifier, e->text(), e->isAutoRepeat(), e->count());
    QsciScintilla::keyPressEvent(&alt);
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

// ApplyOptionBits() makes Alt the rectangle modifier while column selection is enabled, and column
// mode exists only then. The added Alt thus turns a plain drag into a rectangle.
QMouseEvent TSyntMemo::WithColumnModifier(QMouseEvent* e) const {
  return QMouseEvent(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                     e->modifiers() | Qt::AltModifier, e->pointingDevice());
}

namespace {
unsigned KeyStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  unsigned k = 0;
  if (mods & Qt::ShiftModifier) k |= ksShift;
  if (mods & Qt::ControlModifier) k |= ksCtrl;
  if (mods & Qt::AltModifier) k |= ksAlt;
  if (buttons & Qt::LeftButton) k |= ksLeft;
  if (buttons & Qt::RightButton) k |= ksRight;
  if (buttons & Qt::MiddleButton) k |= ksMiddle;
  return k;
}
}  // namespace

void TSyntMemo::mousePressEvent(QMouseEvent* e) {
  // A Ctrl or Shift click on a link is the link's: no caret move, no
  // selection; it is followed when the button is released.
  if (e->button() == Qt::LeftButton && m_linkRow >= 0 &&
      (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && m_events.onMouseUp) {
    // Tells the move and release handlers that this press belongs to the link and that the base
    // class knows nothing of it.
    m_linkPress = true;
    e->accept();
    return;
  }
  // Clears a link press whose release did not arrive here.
  m_linkPress = false;
  if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) && HasSelection() &&
      (Option(optDisableSelection) || !Option(optTextDragging))) {
    // A press in the selection would start dragging it; without text
    // dragging it only places the caret.
    long pos = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(e->position().x()),
                             static_cast<long>(e->position().y()));
    // With the selection emptied, the base class finds nothing to drag when it gets the press
    // below.
    if (pos >= SelStart() && pos < SelStart() + SelLength()) SendScintilla(SCI_SETEMPTYSELECTION, pos);
  }
  // A shifted click would extend a selection, so the base class gets it without Shift.
  if (Option(optDisableSelection) && (e->modifiers() & Qt::ShiftModifier)) {
    QMouseEvent plain(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                      e->modifiers() & ~Qt::ShiftModifier, e->pointingDevice());
    QsciScintilla::mousePressEvent(&plain);
    return;
  }
  if (m_selMode == TSelMode::Column && e->button() == Qt::LeftButton && !(e->modifiers() & Qt::AltModifier)) {
    QMouseEvent alt = WithColumnModifier(e);
    QsciScintilla::mousePressEvent(&alt);
    return;
  }
  QsciScintilla::mousePressEvent(e);
}

void TSyntMemo::mouseMoveEvent(QMouseEvent* e) {
  // The listener may call SetLink(), so it runs before the cursor is chosen from m_linkRow at the
  // end.
  if (m_events.onMouseMove) {
    int row = 0, column = 0;
    PositionAt(e->position().toPoint(), row, column);
    m_events.onMouseMove(row, column, KeyStateOf(e->modifiers(), e->buttons()));
  }
  // Also ends the blank cursor that typing sets when the mouse is hidden.
  viewport()->unsetCursor();
  // The base class did not see the press on a link, so it gets no moves for it either.
  if (!m_linkPress) {
    if (Option(optDisableSelection) && (e->buttons() & Qt::LeftButton)) {
      // no drag selection
    } else if (m_selMode == TSelMode::Column && (e->buttons() & Qt::LeftButton) && !(e->modifiers() & Qt::AltModifier)) {
      QMouseEvent alt = WithColumnModifier(e);
      QsciScintilla::mouseMoveEvent(&alt);
    } else {
      QsciScintilla::mouseMoveEvent(e);
    }
  }
  // The editor sets its own cursor on a move: a link's hand comes after it.
  if (m_linkRow >= 0) viewport()->setCursor(Qt::PointingHandCursor);
}

void TSyntMemo::mouseReleaseEvent(QMouseEvent* e) {
  if (m_linkPress && e->button() == Qt::LeftButton) {
    // Cleared before the callback runs, so the link press is already over if the callback comes
    // back to the editor.
    m_linkPress = false;
    int row = 0, column = 0;
    PositionAt(e->position().toPoint(), row, column);
    e->accept();
    // A released button is no longer among the event's buttons, so the left one is named here.
    if (m_events.onMouseUp) m_events.onMouseUp(row, column, KeyStateOf(e->modifiers(), Qt::LeftButton));
    return;
  }
  QsciScintilla::mouseReleaseEvent(e);
}

void TSyntMemo::keyReleaseEvent(QKeyEvent* e) {
  QsciScintilla::keyReleaseEvent(e);
  if (m_events.onKeyUp) {
    Qt::KeyboardModifiers mods = e->modifiers();
    // The released key itself is no longer held.
    if (e->key() == Qt::Key_Control) mods &= ~Qt::ControlModifier;
    if (e->key() == Qt::Key_Shift) mods &= ~Qt::ShiftModifier;
    m_events.onKeyUp(KeyStateOf(mods, {}));
  }
}

void TSyntMemo::enterEvent(QEnterEvent* e) {
  QsciScintilla::enterEvent(e);
  if (m_events.onMouseEnter) m_events.onMouseEnter();
}

void TSyntMemo::leaveEvent(QEvent* e) {
  QsciScintilla::leaveEvent(e);
  if (m_events.onMouseLeave) m_events.onMouseLeave();
}

void TSyntMemo::mouseDoubleClickEvent(QMouseEvent* e) {
  if (m_linkPress) return;
  // Both kinds of double click below select text, so there is nothing left to do.
  if (Option(optDisableSelection)) return;
  if ((m_look.options & Bit(optDblClickLine)) && e->button() == Qt::LeftButton) {
    int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION,
                                              SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(e->position().x()),
                                                            static_cast<long>(e->position().y()))));
    // The line break stays outside the selection, unlike in SelectRow(), and the caret stands at
    // the end.
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_POSITIONFROMLINE, line), SendScintilla(SCI_GETLINEENDPOSITION, line));
    return;
  }
  QsciScintilla::mouseDoubleClickEvent(e);
}

void TSyntMemo::focusInEvent(QFocusEvent* e) {
  // Done without asking the option, so a selection hidden earlier comes back even if the option
  // was switched off since.
  SendScintilla(SCI_HIDESELECTION, 0);
  m_selectionHidden = false;
  QsciScintilla::focusInEvent(e);
}

void TSyntMemo::focusOutEvent(QFocusEvent* e) {
  if (m_look.options & Bit(optHideSelNoFocus)) {
    SendScintilla(SCI_HIDESELECTION, 1);
    m_selectionHidden = true;
  }
  QsciScintilla::focusOutEvent(e);
}

std::unique_ptr<IEditor> TSyntMemoFactory::CreateEditor(int slot) {
  auto memo = std::make_unique<TSyntMemo>();
  // The callback gets a complete but still empty editor without a parent, before the caller takes
  // it over.
  if (m_onCreated) m_onCreated(*memo, slot);
  return memo;
}

}  // namespace vesk
