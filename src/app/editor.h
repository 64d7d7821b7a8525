#pragma once
// IEditor: the operations of the source editor component the system relies
// on. The Qt editor (TSyntMemo on QScintilla) implements it for the
// windows; TMemoryEditor implements it for tests and the command line.
//
// Text is 8-bit and kept byte for byte: GetText returns exactly the bytes
// last given to SetText when nothing was edited (line ends included, mixed
// or missing). New line breaks typed by the user are CR LF.
#include <cstdint>
#include <functional>
#include <string>

namespace vesk {

enum class TSelMode { Normal, Column };

// A gutter object: error marks live in band 0, bookmarks in band 1.
struct TGutterObject {
  int band = 0;
  int line = 0;     // 0-based
  int column = 0;   // 0-based, kept with error marks
  int image = -1;
  uint32_t backColor = 0;  // Windows colour 0x00BBGGRR
  uint32_t textColor = 0;
  std::string hint;
  int tag = 0;
  int id = 0;       // identity number (error marks 100 + n)
};

// What the tab set-up and the options apply to an editor in one go.
struct TEditorLook {
  std::string fontName = "Courier New";
  int fontSize = 10;
  int fontStyle = 0;          // 1 bold, 2 italic, 4 underline, 8 strike-out
  uint32_t textColor = 0;
  uint32_t backColor = 16777215;
  int rightEdge = 80;
  uint32_t rightEdgeColor = 0;
  int tabWidth = 8;
  bool smartTabs = true;
  bool lineNumbersVisible = true;
  int numberingStyle = 1;     // 0 Default, 1 BDS style, 2 Each 5, 3 only current line
  uint32_t options = 5646277; // the "EditorOpt" bit set
};

// Keys and buttons held during a mouse or key event.
enum TKeyState : unsigned { ksShift = 1, ksCtrl = 2, ksAlt = 4, ksLeft = 8, ksRight = 16, ksMiddle = 32 };

struct TEditorEvents {
  std::function<void()> onChange;        // text changed
  std::function<void()> onStatusChange;  // caret, selection or mode changed
  std::function<void()> onFirstKey;      // first key press on unmodified text
  // The mouse over the text: row and column (0-based; columns go on in
  // blanks beyond a line's end) and the keys and buttons held.
  std::function<void(int row, int column, unsigned keys)> onMouseMove;
  // A button released over the text (`keys` holds the released button).
  // True when the event was used (a link followed).
  std::function<bool(int row, int column, unsigned keys)> onMouseUp;
  std::function<void()> onMouseEnter;
  std::function<void()> onMouseLeave;
  // A key released; `keys` are the modifiers still held.
  std::function<void(unsigned keys)> onKeyUp;
  // A character typed into the text (after it went in).
  std::function<void(char ch)> onTyped;
};

class IEditor {
 public:
  virtual ~IEditor() = default;

  // Whole text as bytes. SetText resets caret and top line, clears the
  // modified flag and the undo history.
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& bytes) = 0;
  // Replaces the whole text as one edit (modified, undoable).
  virtual void ReplaceText(const std::string& bytes) = 0;
  virtual int LineCount() const = 0;
  // Length of the whole text in bytes, line ends included.
  virtual size_t TextLength() const { return GetText().size(); }
  virtual std::string GetLine(int line) const = 0;  // without its line end
  virtual void Clear() = 0;

  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual bool CanUndo() const = 0;
  virtual void ClearUndo() = 0;

  // Caret (0-based column and line); setting it scrolls it into view.
  virtual int CaretLine() const = 0;
  virtual int CaretColumn() const = 0;
  virtual void SetCaret(int column, int line) = 0;
  virtual int TopLine() const = 0;  // 0-based first visible line
  virtual void SetTopLine(int line) = 0;
  virtual bool Overwrite() const = 0;

  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;

  virtual void ApplyLook(const TEditorLook& look) = 0;
  virtual TEditorLook Look() const = 0;
  virtual uint32_t Options() const = 0;

  // Selection as byte offsets into GetText().
  virtual bool HasSelection() const = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  virtual int SelFirstLine() const = 0;
  virtual int SelLastLine() const = 0;
  virtual TSelMode SelMode() const = 0;
  virtual void SetSelMode(TSelMode mode) = 0;
  virtual void InsertAtCaret(const std::string& text) = 0;
  // Replaces the selection by `text` (inserts at the caret without one) as
  // one undo step; the caret ends behind the text.
  virtual void ReplaceSelection(const std::string& text);
  // The line break the editor writes ("\r\n" unless set otherwise).
  virtual std::string LineBreak() const { return "\r\n"; }
  // Replaces hard tabs by blanks to the tab stops in [start, start+length);
  // the whole text when length is 0.
  virtual void ReplaceTabs(int start, int length) = 0;

  virtual int AddGutterObject(const TGutterObject& object) = 0;  // returns its index
  virtual int GutterObjectCount() const = 0;
  virtual TGutterObject GutterObject(int index) const = 0;
  virtual void DeleteGutterObject(int index) = 0;

  virtual void ClearLineChangeMarks(int firstLine, int lastLine) = 0;

  // Position markers: a stack of caret positions that move with edits.
  // DropMarker returns the marker's id (above 0).
  virtual int DropMarker() = 0;
  virtual bool ReturnToMarker() = 0;  // back to the latest and remove it
  // Back to a given marker and remove it; false when it is gone.
  virtual bool ReturnToMarker(int id) = 0;
  virtual bool RemoveMarker(int id) = 0;
  virtual void ClearMarkers() = 0;
  virtual int MarkerCount() const = 0;

  // The caret as a byte offset into GetText(); setting it clamps.
  virtual int CaretOffset() const = 0;
  virtual void SetCaretOffset(int offset) = 0;
  // Rows the view shows.
  virtual int VisibleLineCount() const = 0;
  // Selects a whole row, its line end included, leaving the caret at the
  // row's start.
  virtual void SelectRow(int row) = 0;
  // The identifier shown as a link (underlined, hand cursor): columns
  // [start, end) of a row; a row of -1 clears it. Repaints both.
  virtual void SetLink(int row, int start, int end) = 0;
  virtual int LinkRow() const = 0;
  // The row marked by the last jump, -1 for none. Repaints both.
  virtual void SetMarkedRow(int row) = 0;
  virtual int MarkedRow() const = 0;

  // Name of the syntax analyzer ("Pascal", "Assembler", or "").
  virtual std::string Analyzer() const = 0;
  virtual void SetAnalyzer(const std::string& name) = 0;

  virtual void SetFocus() = 0;
  virtual void SetEvents(TEditorEvents events) = 0;
  // The events set last (so that a feature can add its own to them).
  virtual const TEditorEvents& Events() const = 0;
};

}  // namespace vesk
