/*
 * Reads Pascal text one line at a time, carrying only a comment state from each line to the next.
 * A single walker serves two uses: run to the end it gives the next line's starting state, and
 * stopped at a column it gives the identifier there. The cache does the first for a whole editor
 * text and keeps the state at each row's start, which the second needs as input, so it must be
 * invalidated after a text change. The help word and record path functions look at raw characters
 * and ignore that state.
 */
#include "analysis/ident_scan.h"

#include <algorithm>

#include "app/editor.h"

namespace vesk {

namespace {

// Plain ASCII ranges: a byte from 0x80 up is no letter, so it ends an identifier.
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(unsigned char c) { return IsLetter(c) || IsDigit(c); }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// Walks a line from a state. `onIdent` sees each identifier in code; the
// return value is the state at the line's end.
template <class F>
TLexState Walk(std::string_view line, TLexState state, F&& onIdent) {
  const size_t n = line.size();
  size_t i = 0;
  while (i < n) {
    if (state == lsBrace) {
      const size_t close = line.find('}', i);
      // Without a closer the rest of the line is comment and the state passes to the next line.
      // Only the matching closer is searched for, so the two comment kinds do not nest.
      if (close == std::string_view::npos) return lsBrace;
      i = close + 1;
      state = lsCode;
      continue;
    }
    if (state == lsParen) {
      const size_t close = line.find("*)", i);
      if (close == std::string_view::npos) return lsParen;
      i = close + 2;
      state = lsCode;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '{') {
      state = lsBrace;
      ++i;
    } else if (c == '(' && i + 1 < n && line[i + 1] == '*') {
      state = lsParen;
      // Skipping both characters keeps the star from serving twice: "(*)" opens a comment and does
      // not close it.
      i += 2;
    } else if (c == '/' && i + 1 < n && line[i + 1] == '/') {
      return lsCode;  // the rest of the line is a comment
    } else if (c == '\'') {
      // A string ends at the next quote ("''" inside is two strings in a row).
      const size_t close = line.find('\'', i + 1);
      // An unclosed string ends with its line; unlike a comment it leaves no state behind.
      i = close == std::string_view::npos ? n : close + 1;
    } else if (IsDigit(c) || c == '$' || c == '#') {
      // Numbers, hexadecimal numbers and character codes, with whatever
      // letters and digits stick to them ("1E5", "$1F").
      ++i;
      while (i < n && (IsIdentChar(static_cast<unsigned char>(line[i])) || line[i] == '$')) ++i;
    } else if (IsLetter(c)) {
      const size_t start = i;
      while (i < n && IsIdentChar(static_cast<unsigned char>(line[i]))) ++i;
      // A callback returning false ends the walk early, and the result is then not the state at
      // the line's end.
      if (!onIdent(static_cast<int>(start), static_cast<int>(i))) return state;
    } else {
      ++i;
    }
  }
  return state;
}

}  // namespace

TLexState ScanLineState(std::string_view line, TLexState start) {
  return Walk(line, start, [](int, int) { return true; });
}

TIdentSpan IdentAt(std::string_view line, TLexState start, int column, bool atCaret, const TReservedFn& reserved) {
  TIdentSpan found;
  if (column < 0) return found;
  Walk(line, start, [&](int s, int e) {
    // Identifiers arrive from left to right, so once one starts past the column none can cover it.
    if (s > column) return false;
    // In "ab+cd" column 2 is the "+": only with `atCaret` does it give "ab", whose End is 2.
    if (column < e || (atCaret && column == e)) {
      found.Start = s;
      found.End = e;
      return false;
    }
    return true;
  });
  if (!found.Valid()) return found;
  found.Text.assign(line.substr(static_cast<size_t>(found.Start), static_cast<size_t>(found.End - found.Start)));
  if (reserved && reserved(found.Text)) return {};
  return found;
}

void TReservedWords::Assign(const std::vector<std::string>& words) {
  m_words.clear();
  for (const std::string& w : words)
    if (!w.empty()) m_words.insert(Upper(w));
}

bool TReservedWords::Contains(std::string_view word) const { return m_words.count(Upper(word)) > 0; }

TLexState TLexCache::StateAt(const IEditor& editor, int row) {
  if (!m_valid) {
    const int rows = editor.LineCount();
    // One entry more than there are rows: the last holds the state after the final line, and rows
    // past the end read it.
    m_states.assign(static_cast<size_t>(std::max(rows, 0)) + 1, lsCode);
    TLexState s = lsCode;
    for (int r = 0; r < rows; ++r) {
      m_states[static_cast<size_t>(r)] = s;
      s = ScanLineState(editor.GetLine(r), s);
    }
    m_states.back() = s;
    m_valid = true;
  }
  if (row < 0 || m_states.empty()) return lsCode;
  return static_cast<TLexState>(m_states[std::min(static_cast<size_t>(row), m_states.size() - 1)]);
}

std::string HelpWordAt(std::string_view line, int column, bool atCaret) {
  auto part = [](char c) { return IsIdentChar(static_cast<unsigned char>(c)) || c == '$'; };
  const int n = static_cast<int>(line.size());
  if (column < 0 || column > n) return {};
  int at = column;
  // Column n, just past the last byte, is a legal caret position but has no character to read, so
  // it is tested first.
  if (at == n || !part(line[static_cast<size_t>(at)])) {
    if (!atCaret || at == 0 || !part(line[static_cast<size_t>(at - 1)])) return {};
    --at;
  }
  int s = at, e = at;
  while (s > 0 && part(line[static_cast<size_t>(s - 1)])) --s;
  while (e < n && part(line[static_cast<size_t>(e)])) ++e;
  std::string word(line.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
  if (!word.empty() && word[0] == '$') word[0] = '_';
  return word;
}

std::string RecordPathBefore(std::string_view line, int column) {
  int e = std::clamp(column, 0, static_cast<int>(line.size()));
  int s = e;
  while (s > 0) {
    const char c = line[static_cast<size_t>(s - 1)];
    // For "x := a^.b" and column 9 the run stops at the space and gives "a^.b".
    if (!IsIdentChar(static_cast<unsigned char>(c)) && c != '.' && c != '^') break;
    --s;
  }
  return std::string(line.substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
}

std::vector<TPathPart> SplitRecordPath(std::string_view path) {
  std::vector<TPathPart> parts;
  size_t from = 0;
  // "a^.b" gives "a" with Deref set, then "b". An empty path still gives one part with an empty
  // name, and whatever follows the last allowed part is dropped.
  while (static_cast<int>(parts.size()) < MaxPathParts) {
    const size_t dot = path.find('.', from);
    std::string_view piece = path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
    TPathPart p;
    for (char c : piece) {
      if (c == '^') p.Deref = true;
      else p.Name += c;
    }
    parts.push_back(std::move(p));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  return parts;
}

}  // namespace vesk
