#include "app/memory_editor.h"

#include <algorithm>

#include "app/text_tabs.h"

namespace vesk {

namespace {
// Length of the line end at position i (CR LF, LF or CR), 0 when none.
int EolAt(const std::string& t, size_t i) {
  if (i >= t.size()) return 0;
  if (t[i] == '\r') return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
  return t[i] == '\n' ? 1 : 0;
}
}  // namespace

void TMemoryEditor::SetText(const std::string& bytes) {
  m_text = bytes;
  m_undo.clear();
  m_modified = false;
  m_caretLine = m_caretColumn = m_topLine = 0;
  m_selStart = m_selLength = 0;
  m_gutter.clear();
  if (m_events.onChange) m_events.onChange();
}

void TMemoryEditor::Edit(std::string newText) {
  if (m_readOnly) return;
  m_undo.push_back(m_text);
  m_text = std::move(newText);
  m_modified = true;
  if (m_events.onChange) m_events.onChange();
}

void TMemoryEditor::Undo() {
  if (m_undo.empty()) return;
  m_text = m_undo.back();
  m_undo.pop_back();
  m_modified = true;
}

void TMemoryEditor::ReplaceText(const std::string& bytes) { Edit(bytes); }

int TMemoryEditor::LineCount() const {
  if (m_text.empty()) return 0;
  int n = 1;
  for (size_t i = 0; i < m_text.size();) {
    int e = EolAt(m_text, i);
    if (e) {
      i += static_cast<size_t>(e);
      if (i < m_text.size()) ++n;
    } else {
      ++i;
    }
  }
  return n;
}

int TMemoryEditor::LineStart(int line) const {
  if (line <= 0) return 0;
  int cur = 0;
  for (size_t i = 0; i < m_text.size();) {
    int e = EolAt(m_text, i);
    if (e) {
      i += static_cast<size_t>(e);
      if (++cur == line) return static_cast<int>(i);
    } else {
      ++i;
    }
  }
  return static_cast<int>(m_text.size());
}

std::string TMemoryEditor::GetLine(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  size_t s = static_cast<size_t>(LineStart(line));
  size_t e = s;
  while (e < m_text.size() && !EolAt(m_text, e)) ++e;
  return m_text.substr(s, e - s);
}

void TMemoryEditor::Clear() {
  m_text.clear();
  m_caretLine = m_caretColumn = m_topLine = 0;
  m_gutter.clear();
  m_modified = false;
}

void TMemoryEditor::SetCaret(int column, int line) {
  int lines = std::max(1, LineCount());
  m_caretLine = std::clamp(line, 0, lines - 1);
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
  for (size_t i = s; i > 0 && !EolAt(m_text, i - 1) && m_text[i - 1] != '\n'; --i) ++col;
  bool changed = false;
  std::string out = m_text.substr(0, s) +
                    ExpandHardTabs(std::string_view(m_text).substr(s, e - s), col, m_look.tabWidth, changed) +
                    m_text.substr(e);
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
  m_gutter.erase(m_gutter.begin() + index);
}

void TMemoryEditor::DropMarker() { m_markers.push_back({m_caretColumn, m_caretLine}); }

bool TMemoryEditor::ReturnToMarker() {
  if (m_markers.empty()) return false;
  Pos p = m_markers.back();
  m_markers.pop_back();
  SetCaret(p.column, p.line);
  return true;
}

}  // namespace vesk
