/*
 * Implements the editor on one byte string, with caret, selection, markers and gutter entries as
 * plain members beside it. Inserting text and expanding tabs end in Edit, which keeps the old text
 * for Undo, swaps in the new one, drops the cached line starts and moves the markers. Line numbers
 * are turned into byte offsets through Starts, which rescans the text when the cache is stale, so
 * code that changes the text must mark it stale before asking for a line. SetText starts afresh
 * instead, with no undo steps and no markers.
 */
#include "app/memory_editor.h"

#include <algorithm>

#include "app/text_tabs.h"

namespace vesk {

namespace {
// Length of the line end at position i (CR LF, LF or CR), 0 when none.
int EolAt(const std::string& t, size_t i) {
  if (i >= t.size()) return 0;
  // A CR directly before an LF counts with it as one line end of 2 bytes; a CR that is the last
  // byte counts 1, without a look past the end.
  if (t[i] == '\r') return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
  return t[i] == '\n' ? 1 : 0;
}
}  // namespace

void TMemoryEditor::SetText(const std::string& bytes) {
  m_text = bytes;
  m_startsValid = false;
  m_markers.clear();
  m_undo.clear();
  m_modified = false;
  m_caretLine = m_caretColumn = m_topLine = 0;
  m_selStart = m_selLength = 0;
  m_gutter.clear();
  // Fired last, so a handler already sees the new text, the caret at 0 and the modified flag off.
  if (m_events.onChange) m_events.onChange();
}

// A read-only editor drops the edit before anything is touched. Otherwise the whole old text
// becomes one undo step.
void TMemoryEditor::Edit(std::string newText) {
  if (m_readOnly) return;
  m_undo.push_back(m_text);
  m_text = std::move(newText);
  m_startsValid = false;
  // Needs the new bytes in m_text already, as it compares them with the old text, now on top of
  // the undo stack.
  MoveMarkers(m_undo.back());
  m_modified = true;
  if (m_events.onChange) m_events.onChange();
}

void TMemoryEditor::Undo() {
  if (m_undo.empty()) return;
  // Kept because m_text is overwritten before MoveMarkers compares the two texts.
  const std::string old = m_text;
  m_text = m_undo.back();
  m_undo.pop_back();
  m_startsValid = false;
  MoveMarkers(old);
  m_modified = true;
}

void TMemoryEditor::ReplaceText(const std::string& bytes) { Edit(bytes); }

// Start offsets of the lines; a final line end starts no further line.
const std::vector<int>& TMemoryEditor::Starts() const {
  if (m_startsValid) return m_starts;
  m_starts.clear();
  if (!m_text.empty()) m_starts.push_back(0);
  // For "a\r\nb\n" the CR LF at 1 moves i to 3, which is pushed; the LF at 4 moves i to 5, the
  // end, which is not. The starts are 0 and 3, so there are two lines. An empty text has none.
  for (size_t i = 0; i < m_text.size();) {
    int e = EolAt(m_text, i);
    if (e) {
      i += static_cast<size_t>(e);
      if (i < m_text.size()) m_starts.push_back(static_cast<int>(i));
    } else {
      ++i;
    }
  }
  m_startsValid = true;
  return m_starts;
}

int TMemoryEditor::LineCount() const { return static_cast<int>(Starts().size()); }

int TMemoryEditor::LineStart(int line) const {
  if (line <= 0) return 0;
  const std::vector<int>& starts = Starts();
  if (line < static_cast<int>(starts.size())) return starts[static_cast<size_t>(line)];
  return static_cast<int>(m_text.size());
}

// The line comes without its line end. A line number out of range gives an empty string, just as a
// blank line does.
std::string TMemoryEditor::GetLine(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  size_t s = static_cast<size_t>(LineStart(line));
  size_t e = s;
  while (e < m_text.size() && !EolAt(m_text, e)) ++e;
  return m_text.substr(s, e - s);
}

void TMemoryEditor::Clear() {
  m_text.clear();
  m_startsValid = false;
  m_markers.clear();
  m_caretLine = m_caretColumn = m_topLine = 0;
  m_gutter.clear();
  m_modified = false;
}

void TMemoryEditor::SetCaret(int column, int line) {
  int lines = std::max(1, LineCount());
  m_caretLine = std::clamp(line, 0, lines - 1);
  // The column may lie past the end of the line; CaretOffset and InsertAtCaret cut it to the
  // line's length when they need a byte position.
  m_caretColumn = std::max(0, column);
  if (m_events.onStatusChange) m_events.onStatusChange();
}

void TMemoryEditor::SetTopLine(int line) {
  m_topLine = std::clamp(line, 0, std::max(0, LineCount() - 1));
}

int TMemoryEditor::SelFirstLine() const {
  int line = 0;
  for (int l = 0; l < LineCount(); ++l)
    if (LineStart(l) <= m_selStart) line = l;
  return line;
}

int TMemoryEditor::SelLastLine() const {
  int end = m_selStart + std::max(0, m_selLength - 1);
  int line = 0;
  for (int l = 0; l < LineCount(); ++l)
    if (LineStart(l) <= end) line = l;
  return line;
}

void TMemoryEditor::SetSelection(int start, int length) {
  m_selStart = std::clamp(start, 0, static_cast<int>(m_text.size()));
  // Relies on m_selStart being clamped already, so start plus length cannot pass the end of the
  // text.
  m_selLength = std::clamp(length, 0, static_cast<int>(m_text.size()) - m_selStart);
}

void TMemoryEditor::InsertAtCaret(const std::string& text) {
  if (m_readOnly) return;
  size_t pos = static_cast<size_t>(LineStart(m_caretLine));
  std::string line = GetLine(m_caretLine);
  pos += std::min(static_cast<size_t>(m_caretColumn), line.size());
  std::string t = m_text;
  t.insert(pos, text);
  Edit(std::move(t));
  // The caret ends behind the inserted text.
  size_t end = pos + text.size();
  int l = 0;
  size_t ls = 0;
  for (size_t i = 0; i < end;) {
    int e = EolAt(m_text, i);
    if (e) { i += static_cast<size_t>(e); if (i <= end) { ++l; ls = i; } }
    else ++i;
  }
  m_caretLine = l;
  m_caretColumn = static_cast<int>(end - ls);
}

void TMemoryEditor::ReplaceSelection(const std::string& text) {
  if (m_readOnly || m_selLength == 0) {
    InsertAtCaret(text);
    return;
  }
  int start = m_selStart;
  IEditor::ReplaceSelection(text);
  m_selStart = start + static_cast<int>(text.size());
  m_selLength = 0;
}

void TMemoryEditor::ReplaceTabs(int start, int length) {
  if (m_readOnly) return;
  size_t s = length > 0 ? static_cast<size_t>(start) : 0;
  size_t e = length > 0 ? std::min(m_text.size(), static_cast<size_t>(start + length)) : m_text.size();
  // Column counting starts at the beginning of the line holding `s`.
  int col = 0;
  // Walks back to the previous line end: in "x\nab\tc" with s = 4 it stops at i = 2 with col 2, so
  // at a tab width of 8 the tab becomes 6 blanks.
  for (size_t i = s; i > 0 && !EolAt(m_text, i - 1) && m_text[i - 1] != '\n'; --i) ++col;
  bool changed = false;
  std::string out = m_text.substr(0, s) +
                    ExpandHardTabs(std::string_view(m_text).substr(s, e - s), col, m_look.tabWidth, changed) +
                    m_text.substr(e);
  // Text without tabs causes no undo step and leaves the modified flag alone.
  if (changed) Edit(std::move(out));
}

int TMemoryEditor::AddGutterObject(const TGutterObject& object) {
  m_gutter.push_back(object);
  return static_cast<int>(m_gutter.size()) - 1;
}

TGutterObject TMemoryEditor::GutterObject(int index) const {
  if (index < 0 || index >= GutterObjectCount()) return {};
  return m_gutter[static_cast<size_t>(index)];
}

void TMemoryEditor::DeleteGutterObject(int index) {
  if (index < 0 || index >= GutterObjectCount()) return;
  // The entries behind it move down by one, so indexes from AddGutterObject that are higher than
  // this one no longer fit.
  m_gutter.erase(m_gutter.begin() + index);
}

int TMemoryEditor::DropMarker() {
  m_markers.push_back({++m_lastMarker, CaretOffset()});
  return m_lastMarker;
}

bool TMemoryEditor::ReturnToMarker() { return !m_markers.empty() && ReturnToMarker(m_markers.back().id); }

bool TMemoryEditor::ReturnToMarker(int id) {
  auto it = std::find_if(m_markers.begin(), m_markers.end(), [id](const TMarker& m) { return m.id == id; });
  if (it == m_markers.end()) return false;
  // Copied first, because erasing the marker invalidates `it`. A marker is used up by returning to
  // it, so repeated calls without an id walk back through the older ones.
  const int offset = it->offset;
  m_markers.erase(it);
  SetCaretOffset(offset);
  return true;
}

bool TMemoryEditor::RemoveMarker(int id) {
  return std::erase_if(m_markers, [id](const TMarker& m) { return m.id == id; }) > 0;
}

// The changed range is what lies between the common head and tail of the
// two texts: markers behind it shift, markers inside it go to its start.
void TMemoryEditor::MoveMarkers(const std::string& old) {
  if (m_markers.empty()) return;
  size_t head = 0;
  const size_t shorter = std::min(old.size(), m_text.size());
  while (head < shorter && old[head] == m_text[head]) ++head;
  // The tail may not reach into the head, or a repeated byte would be counted in both.
  size_t tail = 0;
  while (tail < shorter - head && old[old.size() - 1 - tail] == m_text[m_text.size() - 1 - tail]) ++tail;
  // From "abcdef" to "abef" head and tail are 2, oldEnd is 4 and delta is -2: a marker at 5 goes
  // to 3, one at 3 goes to 2, one at 1 stays.
  const int oldEnd = static_cast<int>(old.size() - tail);
  const int delta = static_cast<int>(m_text.size()) - static_cast<int>(old.size());
  for (TMarker& m : m_markers) {
    if (m.offset >= oldEnd) m.offset += delta;
    else if (m.offset > static_cast<int>(head)) m.offset = static_cast<int>(head);
  }
}

int TMemoryEditor::CaretOffset() const {
  const int start = LineStart(m_caretLine);
  const int length = static_cast<int>(GetLine(m_caretLine).size());
  return start + std::min(m_caretColumn, length);
}

void TMemoryEditor::SetCaretOffset(int offset) {
  offset = std::clamp(offset, 0, static_cast<int>(m_text.size()));
  const std::vector<int>& starts = Starts();
  auto it = std::upper_bound(starts.begin(), starts.end(), offset);
  const int line = it == starts.begin() ? 0 : static_cast<int>(it - starts.begin()) - 1;
  SetCaret(offset - LineStart(line), line);
}

void TMemoryEditor::SelectRow(int row) {
  if (row < 0 || row >= LineCount()) return;
  const int start = LineStart(row);
  // The selection takes in the row's line end, up to the start of the next row or the end of the
  // text.
  const int end = row + 1 < LineCount() ? LineStart(row + 1) : static_cast<int>(m_text.size());
  SetCaret(0, row);
  SetSelection(start, end - start);
}

void TMemoryEditor::SetLink(int row, int start, int end) {
  m_linkRow = row;
  m_linkStart = row < 0 ? 0 : start;
  m_linkEnd = row < 0 ? 0 : end;
}

}  // namespace vesk
