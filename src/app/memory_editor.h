/*
 * Declares an editor without a window: what a widget would show is held in members that callers
 * set and read back. The text is one string, and lines are derived from it through a cache that
 * const readers refresh when it is stale. Beside the interface the class has setters and counters
 * of its own, such as SetOverwrite, SetVisibleLineCount and FocusCount, with which a caller plays
 * the user's part or sees what was asked of the editor.
 */
#pragma once
// TMemoryEditor: an IEditor on a plain byte buffer, for tests and for the
// headless command line program. Edits go through ReplaceText,
// InsertAtCaret and ReplaceTabs; each one can be undone.
#include <vector>

#include "app/editor.h"

namespace vesk {

class TMemoryEditor : public IEditor {
 public:
  std::string GetText() const override { return m_text; }
  void SetText(const std::string& bytes) override;
  void ReplaceText(const std::string& bytes) override;
  int LineCount() const override;
  std::string GetLine(int line) const override;
  void Clear() override;

  bool Modified() const override { return m_modified; }
  void SetModified(bool modified) override { m_modified = modified; }
  bool CanUndo() const override { return !m_undo.empty(); }
  void ClearUndo() override { m_undo.clear(); }
  void Undo();

  int CaretLine() const override { return m_caretLine; }
  int CaretColumn() const override { return m_caretColumn; }
  void SetCaret(int column, int line) override;
  int TopLine() const override { return m_topLine; }
  void SetTopLine(int line) override;
  bool Overwrite() const override { return m_overwrite; }
  void SetOverwrite(bool on) { m_overwrite = on; }

  bool ReadOnly() const override { return m_readOnly; }
  void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }

  void ApplyLook(const TEditorLook& look) override { m_look = look; }
  TEditorLook Look() const override { return m_look; }
  uint32_t Options() const override { return m_look.options; }

  bool HasSelection() const override { return m_selLength > 0; }
  int SelStart() const override { return m_selStart; }
  int SelLength() const override { return m_selLength; }
  int SelFirstLine() const override;
  int SelLastLine() const override;
  TSelMode SelMode() const override { return m_selMode; }
  void SetSelMode(TSelMode mode) override { m_selMode = mode; }
  // Takes byte offsets and cuts them to the text; a length of 0 means no selection.
  void SetSelection(int start, int length);
  void InsertAtCaret(const std::string& text) override;
  void ReplaceSelection(const std::string& text) override;
  void ReplaceTabs(int start, int length) override;

  int AddGutterObject(const TGutterObject& object) override;
  int GutterObjectCount() const override { return static_cast<int>(m_gutter.size()); }
  TGutterObject GutterObject(int index) const override;
  void DeleteGutterObject(int index) override;

  // No line marks are kept here; calls are counted whatever their range, and LineMarkClears gives
  // the count.
  void ClearLineChangeMarks(int firstLine, int lastLine) override { ++m_lineMarkClears; }
  int LineMarkClears() const { return m_lineMarkClears; }

  int DropMarker() override;
  bool ReturnToMarker() override;
  bool ReturnToMarker(int id) override;
  bool RemoveMarker(int id) override;
  void ClearMarkers() override { m_markers.clear(); }
  int MarkerCount() const override { return static_cast<int>(m_markers.size()); }

  int CaretOffset() const override;
  void SetCaretOffset(int offset) override;
  int VisibleLineCount() const override { return m_visibleLines; }
  // A count of 0 or less becomes 1, so callers that page by this number always have a step.
  void SetVisibleLineCount(int rows) { m_visibleLines = rows > 0 ? rows : 1; }
  void SelectRow(int row) override;
  void SetLink(int row, int start, int end) override;
  int LinkRow() const override { return m_linkRow; }
  int LinkStart() const { return m_linkStart; }
  int LinkEnd() const { return m_linkEnd; }
  void SetMarkedRow(int row) override { m_markedRow = row; }
  int MarkedRow() const override { return m_markedRow; }
  // The events set, so that a test or the command line can play gestures.
  const TEditorEvents& Events() const override { return m_events; }

  std::string Analyzer() const override { return m_analyzer; }
  void SetAnalyzer(const std::string& name) override { m_analyzer = name; }

  void SetFocus() override { ++m_focusCount; }
  int FocusCount() const { return m_focusCount; }
  void SetEvents(TEditorEvents events) override { m_events = std::move(events); }

  // Byte offset of the start of a line (the text's length past the end).
  int LineStart(int line) const;

 private:
  // The common way for a text change that can be undone; it does nothing while the editor is
  // read-only.
  void Edit(std::string newText);
  // Moves the markers over an edit from `old` to the current text.
  void MoveMarkers(const std::string& old);
  // The reference is to the cache itself, whose contents are replaced on the next rebuild, so do
  // not hold it across an edit.
  const std::vector<int>& Starts() const;
  // The offset counts bytes in m_text and must be moved along whenever an edit shifts them.
  struct TMarker { int id, offset; };

  std::string m_text;
  // Whole earlier texts, the newest at the back, where Undo takes them from.
  std::vector<std::string> m_undo;
  bool m_modified = false;
  // All count from 0. The column counts bytes and may exceed the length of its line.
  int m_caretLine = 0, m_caretColumn = 0, m_topLine = 0;
  bool m_overwrite = false;
  bool m_readOnly = false;
  TEditorLook m_look;
  // Byte offsets into m_text, not lines and columns.
  int m_selStart = 0, m_selLength = 0;
  TSelMode m_selMode = TSelMode::Normal;
  std::vector<TGutterObject> m_gutter;
  std::vector<TMarker> m_markers;
  // Raised before each use and not reset with the text, so the id of a dropped marker is not given
  // to a later one.
  int m_lastMarker = 0;
  int m_visibleLines = 30;
  // A negative row means that there is no link, and SetLink then zeroes both ends.
  int m_linkRow = -1, m_linkStart = 0, m_linkEnd = 0;
  int m_markedRow = -1;
  // Line start offsets, rebuilt after a change of the text.
  mutable std::vector<int> m_starts;
  // Must go false with each change of m_text, or line lookups would use offsets of the old text.
  mutable bool m_startsValid = false;
  std::string m_analyzer;
  int m_focusCount = 0;
  int m_lineMarkClears = 0;
  TEditorEvents m_events;
};

}  // namespace vesk
