#pragma once
// Finding identifiers in Pascal source text without a parser: a scanner
// that knows comments ("{...}", "(*...*)", "//..."), strings ('...'),
// numbers ("12", "$1F", "#13") and identifiers (a letter or "_", then
// letters, digits, "_"). Comments may span lines, so the state at each
// line start is kept in a cache: asking for a word costs one line.
//
// Also here: the word context help takes, and the dotted path before a
// typed "." that the record items window resolves.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vesk {

class IEditor;

// Where a line starts: in code, or inside one of the two block comments.
enum TLexState : uint8_t { lsCode = 0, lsBrace = 1, lsParen = 2 };

// The state at the end of a line that starts in `start`.
TLexState ScanLineState(std::string_view line, TLexState start);

// An identifier of a line: bytes [Start, End).
struct TIdentSpan {
  int Start = -1;
  int End = -1;
  std::string Text;
  bool Valid() const { return Start >= 0; }
};

// The identifier covering byte `column` of a line that starts in `start`;
// with `atCaret` one ending just before the column counts too. Words the
// predicate calls reserved are none.
using TReservedFn = std::function<bool(std::string_view word)>;
TIdentSpan IdentAt(std::string_view line, TLexState start, int column, bool atCaret,
                   const TReservedFn& reserved = {});

// The language file's words, compared without case.
class TReservedWords {
 public:
  void Assign(const std::vector<std::string>& words);
  bool Contains(std::string_view word) const;
  bool Empty() const { return m_words.empty(); }

 private:
  std::unordered_set<std::string> m_words;  // upper case
};

// The line start states of one editor's text, computed once after each
// change (Invalidate) and then read per line.
class TLexCache {
 public:
  void Invalidate() { m_valid = false; }
  TLexState StateAt(const IEditor& editor, int row);

 private:
  std::vector<uint8_t> m_states;  // state at the start of each row
  bool m_valid = false;
};

// The word context help takes at byte `column`: letters, digits, "_" and
// "$" around it (comments included); a leading "$" becomes "_". With
// `atCaret` a word ending just before the column counts.
std::string HelpWordAt(std::string_view line, int column, bool atCaret);

// The dotted path that ends just before byte `column` (where a "." was
// typed): the run of identifier characters, "." and "^" before it.
std::string RecordPathBefore(std::string_view line, int column);

// One part of a dotted path, its "^" removed.
struct TPathPart {
  std::string Name;
  bool Deref = false;
};
inline constexpr int MaxPathParts = 65;
// Splits a path at "."; at most MaxPathParts parts.
std::vector<TPathPart> SplitRecordPath(std::string_view path);

}  // namespace vesk
