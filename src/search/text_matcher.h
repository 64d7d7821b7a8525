#pragma once
// TTextMatcher: finds a search text in 8-bit text, as plain text or as a
// regular expression (PCRE2), with or without case and whole words.
//
// Both kinds read bytes: ASCII letters fold without case, every other byte
// compares exactly. No match spans a line end (CR LF, LF or a lone CR); a
// regular expression is matched against one line at a time, so "^" and "$"
// anchor at the line. A whole-word match has no ASCII letter, digit or "_"
// right before or after it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vesk {

// The search option bits shared by the find dialogs and find in files.
inline constexpr uint32_t soCaseSensitive = 1u << 0;
inline constexpr uint32_t soWholeWords = 1u << 1;
inline constexpr uint32_t soRegExpr = 1u << 5;

struct TMatch {
  size_t start = 0;
  size_t length = 0;
  bool operator==(const TMatch&) const = default;
};

enum class TMatchStatus { Found, NotFound, LimitHit };

// ASCII letters to lower case, every other byte to itself.
extern const unsigned char FoldTable[256];
inline bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Regular-expression limits: past any of them a text counts as too
// complex instead of taking the program's stack or time.
struct TRegexLimits {
  uint32_t match = 10'000'000;
  uint32_t depth = 1'000'000;
  uint32_t heapKiB = 64 * 1024;
  size_t jitStack = 8u << 20;
};

class TTextMatcher {
 public:
  TTextMatcher();
  ~TTextMatcher();
  TTextMatcher(const TTextMatcher&) = delete;
  TTextMatcher& operator=(const TTextMatcher&) = delete;
  TTextMatcher(TTextMatcher&&) noexcept;
  TTextMatcher& operator=(TTextMatcher&&) noexcept;

  // Prepares a search; false for an invalid regular expression (see
  // Error()). An empty plain text finds nothing.
  bool Compile(const std::string& text, uint32_t options, const TRegexLimits& limits = {});
  // "Invalid regular expression '" + text + "'" after a failed Compile.
  const std::string& Error() const { return m_error; }
  const std::string& Text() const { return m_text; }
  uint32_t Options() const { return m_options; }
  bool IsRegex() const { return (m_options & soRegExpr) != 0; }

  // The first match in text [0, n) starting at or after `from`; a plain
  // text is looked for through the whole buffer at once, a regular
  // expression line by line.
  TMatchStatus FindFrom(const char* text, size_t n, size_t from, TMatch& m) const;
  // Every match in search order: after a match the search goes on at its
  // end, after an empty one a byte further. `onMatch` returns false to
  // stop. Returns LimitHit when a regular expression gave up, else Found
  // or NotFound.
  TMatchStatus ForEach(const char* text, size_t n, const std::function<bool(const TMatch&)>& onMatch) const;

  // One line [0, len) (no line end in it), from `from`; regular
  // expressions only.
  TMatchStatus FindInLine(const char* line, size_t len, size_t from, TMatch& m) const;

 private:
  bool FindPlain(const unsigned char* t, size_t n, size_t from, TMatch& m) const;
  bool WordBounded(const char* t, size_t n, size_t start, size_t len) const;

  struct TRegex;
  std::unique_ptr<TRegex> m_regex;
  std::string m_text;
  std::string m_error;
  uint32_t m_options = 0;
  std::string m_folded;     // the plain text, folded unless case sensitive
  size_t m_skip[256] = {};  // skip distances over folded bytes
  // The raw bytes that fold to the text's first and last byte (twice the
  // same byte when only one does): the vector scan looks for both at once.
  unsigned char m_firstBytes[2] = {}, m_lastBytes[2] = {};
  bool m_never = true;      // nothing can match (empty, or a line end in a plain text)
};

// Line and column of positions in a text, carried forward: positions must
// be asked for in ascending order. Lines end at CR LF, LF or a lone CR.
class TLineCursor {
 public:
  TLineCursor(const char* text, size_t n) : m_p(text), m_n(n) {}
  // Moves to the line holding `pos`.
  void MoveTo(size_t pos);
  int Line() const { return m_line; }
  size_t LineStart() const { return m_start; }
  // Position of the current line's end (its CR or LF, or the text's end).
  size_t LineEnd();

 private:
  const char* m_p;
  size_t m_n;
  size_t m_start = 0;
  int m_line = 0;
  size_t m_nextCR = 0, m_nextLF = 0;
  bool m_crKnown = false, m_lfKnown = false;
};

}  // namespace vesk
