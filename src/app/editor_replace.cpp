#include "app/editor.h"

#include <algorithm>

namespace vesk {

namespace {
// Line and column (0-based) of a byte offset; CR LF, LF and CR end lines.
void PositionOf(const std::string& text, size_t offset, int& line, int& column) {
  line = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (crlf) ++i;
    if (crlf || text[i] == '\r' || text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = static_cast<int>(offset - lineStart);
}
}  // namespace

// Editors without a replace of their own splice the whole text: one edit.
void IEditor::ReplaceSelection(const std::string& text) {
  if (ReadOnly()) return;
  if (!HasSelection()) {
    InsertAtCaret(text);
    return;
  }
  std::string all = GetText();
  size_t start = std::min(all.size(), static_cast<size_t>(std::max(0, SelStart())));
  size_t length = std::min(all.size() - start, static_cast<size_t>(std::max(0, SelLength())));
  all.replace(start, length, text);
  ReplaceText(all);
  int line = 0, column = 0;
  PositionOf(all, start + text.size(), line, column);
  SetCaret(column, line);
}

}  // namespace vesk
