#pragma once
// TSyntMemo: the editor of one tab, QScintilla behind the core's IEditor.
// Bytes are kept exactly: text whose bytes are valid UTF-8 is edited as
// UTF-8, any other as 8-bit text; no conversion of line ends on load; new
// line breaks are CR LF.
//
// Gutter (margins from the left): 0 error marks (band 0), 1 bookmarks and
// position markers (band 1), 2 line numbers, 3 line-change marks, 4 folding.
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/editor.h"
#include "app/key_mapping.h"
#include "app/lexer_library.h"
#include "app/main_view.h"

class QsciLexerPascal;
class QShortcut;

namespace vesk {

class TSyntMemo : public QsciScintilla, public IEditor {
  Q_OBJECT

 public:
  explicit TSyntMemo(QWidget* parent = nullptr);
  ~TSyntMemo() override;

  // IEditor
  std::string GetText() const override;
  void SetText(const std::string& bytes) override;
  void ReplaceText(const std::string& bytes) override;
  int LineCount() const override;
  std::string GetLine(int line) const override;
  void Clear() override;
  bool Modified() const override;
  void SetModified(bool modified) override;
  bool CanUndo() const override;
  void ClearUndo() override;
  int CaretLine() const override;
  int CaretColumn() const override;
  void SetCaret(int column, int line) override;
  int TopLine() const override;
  void SetTopLine(int line) override;
  bool Overwrite() const override;
  bool ReadOnly() const override;
  void SetReadOnly(bool readOnly) override;
  void ApplyLook(const TEditorLook& look) override;
  TEditorLook Look() const override { return m_look; }
  uint32_t Options() const override { return m_look.options; }
  bool HasSelection() const override;
  int SelStart() const override;
  int SelLength() const override;
  int SelFirstLine() const override;
  int SelLastLine() const override;
  TSelMode SelMode() const override;
  void SetSelMode(TSelMode mode) override;
  void InsertAtCaret(const std::string& text) override;
  void ReplaceSelection(const std::string& text) override;  // synt_memo_replace.cpp
  std::string LineBreak() const override;
  void ReplaceTabs(int start, int length) override;
  int AddGutterObject(const TGutterObject& object) override;
  int GutterObjectCount() const override { return static_cast<int>(m_gutter.size()); }
  TGutterObject GutterObject(int index) const override;
  void DeleteGutterObject(int index) override;
  void ClearLineChangeMarks(int firstLine, int lastLine) override;
  int DropMarker() override;
  bool ReturnToMarker() override;
  bool ReturnToMarker(int id) override;
  bool RemoveMarker(int id) override;
  void ClearMarkers() override;
  int MarkerCount() const override { return static_cast<int>(m_markers.size()); }
  std::string Analyzer() const override { return m_analyzer; }
  void SetAnalyzer(const std::string& name) override;
  void SetFocus() override;
  void SetEvents(TEditorEvents events) override { m_events = std::move(events); }
  const TEditorEvents& Events() const override { return m_events; }
  int CaretOffset() const override;
  void SetCaretOffset(int offset) override;
  int VisibleLineCount() const override;
  void SelectRow(int row) override;
  void SetLink(int row, int start, int end) override;
  int LinkRow() const override { return m_linkRow; }
  void SetMarkedRow(int row) override;
  int MarkedRow() const override { return m_markedRow; }
  // The link's range as byte columns of its row (tests).
  int LinkStart() const { return m_linkStart; }
  int LinkEnd() const { return m_linkEnd; }
  // Row and column (bytes) under a point of the viewport; columns go on
  // beyond the end of a line in blanks.
  void PositionAt(const QPoint& point, int& row, int& column) const;

  // Beyond the interface.
  void SetSyntaxStyles(const TSyntaxStyles& styles);
  void SetExtraKeywords(const std::string& words);
  void SetFolding(bool on);
  bool Folding() const { return m_folding; }
  // Binds the editor's own commands to the mapping's shortcuts; commands
  // the editor does not know (the program's) are left to the window.
  void ApplyKeyMapping(const TKeyMapping& keys);
  // Lines carrying a line-change mark (for tests and the status line).
  bool HasLineChangeMark(int line) const;
  // Shows the text of the selected range centred in the view.
  void CentreLine(int line);
  int ByteLength() const;
  // The bytes the buffer stores for `text` in the editor's encoding.
  QByteArray BytesOf(const QString& text) const;
  // `text` as this editor stores it: 8-bit text becomes UTF-8 in a UTF-8
  // editor; valid UTF-8 and any text of an 8-bit editor stay as they are.
  std::string InEncoding(const std::string& text) const;
  // The selection is hidden while the editor has no focus ("Hide
  // selection (no focus)").
  bool SelectionHidden() const { return m_selectionHidden; }
  // Selects bytes [start, start+length) of the text.
  void SetSelectionBytes(int start, int length);

 signals:
  void statusChangedSignal();
  // A key of a program command (e.g. 888, the Beautifier) was pressed.
  void programKeyCommand(int number);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  struct TGutterEntry {
    TGutterObject object;
    int handle = -1;
    int marker = -1;
  };
  struct TPosMarker {
    int id = 0;
    int handle = -1;
    int line = 0;
    int column = 0;
  };
  struct TMarkerKey {
    int band, image;
    uint32_t back, text;
    auto operator<=>(const TMarkerKey&) const = default;
  };

  void OnModified(int position, int modType, const char* text, int length, int linesAdded, int line,
                  int foldNow, int foldPrev, int token, int annotationLinesAdded);
  void OnUpdateUi(int updated);
  void ApplyOptionBits(uint32_t options);
  bool Option(int bit) const;
  void TrimTrailingBlanksAtCaret();
  void KeyToEditor(QKeyEvent* e);
  void RunProgramKey(int number);
  void ApplyFont();
  void ApplyStyles();
  void UpdateLineNumbers();
  void UpdateMarginMasks();
  int MarkerFor(const TMarkerKey& key);
  void ReleaseMarker(int marker);
  int LineOfGutterEntry(const TGutterEntry& e) const;
  bool SmartTab();
  QMouseEvent WithColumnModifier(QMouseEvent* e) const;

  TEditorLook m_look;
  TEditorEvents m_events;
  TSyntaxStyles m_styles;
  std::string m_keywords;
  std::string m_analyzer;
  std::unique_ptr<QsciLexerPascal> m_pascal;
  bool m_forceModified = false;
  bool m_loading = false;
  bool m_folding = false;
  bool m_selectionHidden = false;
  TSelMode m_selMode = TSelMode::Normal;
  std::vector<TGutterEntry> m_gutter;
  std::vector<TPosMarker> m_markers;
  std::map<TMarkerKey, int> m_markerOf;
  std::map<int, int> m_markerUse;  // marker number -> gutter objects using it
  std::map<int, int> m_programKeys;  // Qt key with modifiers -> program command
  std::vector<QShortcut*> m_shortcuts;
  int m_lastMarkerId = 0;
  int m_linkRow = -1, m_linkStart = 0, m_linkEnd = 0;
  int m_markedRow = -1, m_markedHandle = -1;
  bool m_linkPress = false;  // a press on the link waits for its release
  int m_lastNumberedFirst = -1, m_lastNumberedCount = -1, m_lastNumberedCaret = -1;
};

// Makes TSyntMemo editors for the core; `onCreated` lets the window set up
// each new editor (styles, key mapping, signals).
class TSyntMemoFactory : public IEditorFactory {
 public:
  using TOnCreated = std::function<void(TSyntMemo&, int slot)>;
  explicit TSyntMemoFactory(TOnCreated onCreated = {}) : m_onCreated(std::move(onCreated)) {}
  void SetOnCreated(TOnCreated onCreated) { m_onCreated = std::move(onCreated); }
  std::unique_ptr<IEditor> CreateEditor(int slot) override;

 private:
  TOnCreated m_onCreated;
};

}  // namespace vesk
