/*
 * Finds one search text in byte buffers, by a skip search for plain text or by PCRE2 for a
 * pattern. Compile must come first: it fills either the folded text with its skip table or
 * m_regex, and clears m_never once the text can match. FindFrom and ForEach then send plain text
 * to FindPlain over the whole buffer, and a pattern to FindInLine for each line that TLineCursor
 * cuts out. The finders are const but write the match data kept in m_regex, so two threads must
 * not share a matcher that holds a pattern.
 */
#include "search/text_matcher.h"

// Must stand before the include: it makes the unsuffixed pcre2 names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk {

namespace {

// Case-sensitive search goes through the same loop with this table.
struct TSameTable {
  unsigned char same[256];
  TSameTable() {
    for (int c = 0; c < 256; ++c) same[c] = static_cast<unsigned char>(c);
  }
};
const TSameTable kTables;

}  // namespace

// Built from constant expressions, so it is filled before any constructor of a global object runs.
// 'K' (75) becomes 107, while '[' (91) and the bytes from 128 up stay as they are.
const unsigned char FoldTable[256] = {
#define F(c) static_cast<unsigned char>(((c) >= 'A' && (c) <= 'Z') ? (c) + 32 : (c))
#define R8(b) F(b), F(b + 1), F(b + 2), F(b + 3), F(b + 4), F(b + 5), F(b + 6), F(b + 7)
#define R64(b) R8(b), R8(b + 8), R8(b + 16), R8(b + 24), R8(b + 32), R8(b + 40), R8(b + 48), R8(b + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef F
};

// ---------------------------------------------------------------- regex

struct TTextMatcher::TRegex {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;
  // Compile can leave after any step, so each pointer may still be null here.
  ~TRegex() {
    if (data) pcre2_match_data_free(data);
    if (context) pcre2_match_context_free(context);
    if (stack) pcre2_jit_stack_free(stack);
    if (code) pcre2_code_free(code);
  }
};

// Defaulted here and not in the header, because unique_ptr needs the complete TRegex to delete it.
TTextMatcher::TTextMatcher() = default;
TTextMatcher::~TTextMatcher() = default;
TTextMatcher::TTextMatcher(TTextMatcher&&) noexcept = default;
TTextMatcher& TTextMatcher::operator=(TTextMatcher&&) noexcept = default;

// Everything from an earlier search is dropped first, and m_never stays true until the end. After
// a failed call the matcher therefore finds nothing instead of using the old text.
bool TTextMatcher::Compile(const std::string& text, uint32_t options, const TRegexLimits& limits) {
  m_text = text;
  m_options = options;
  m_error.clear();
  m_regex.reset();
  m_folded.clear();
  m_never = true;
  if (IsRegex()) {
    // Built in a local and moved to m_regex only when complete, so the early returns free a
    // half-built one.
    auto rx = std::make_unique<TRegex>();
    // Bytes, never UTF: a file's bytes need not be valid UTF-8, and the
    // default tables fold ASCII letters only, like the plain search.
    uint32_t flags = PCRE2_NEVER_UTF | ((options & soCaseSensitive) ? 0 : PCRE2_CASELESS);
    int err = 0;
    PCRE2_SIZE offset = 0;
    rx->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), flags, &err, &offset, nullptr);
    if (!rx->code) {
      m_error = "Invalid regular expression '" + text + "'";
      return false;
    }
    rx->context = pcre2_match_context_create(nullptr);
    rx->data = pcre2_match_data_create_from_pattern(rx->code, nullptr);
    if (!rx->context || !rx->data) {
      m_error = "Invalid regular expression '" + text + "'";
      return false;
    }
    // Exceeding one of these makes pcre2_match return a negative code, which FindInLine reports as
    // LimitHit.
    pcre2_set_match_limit(rx->context, limits.match);
    pcre2_set_depth_limit(rx->context, limits.depth);
    pcre2_set_heap_limit(rx->context, limits.heapKiB);
    // JIT is optional: when it fails, pcre2_match interprets the pattern instead. The maximum
    // stack size is raised to the starting 32 KiB if the caller's limit is smaller.
    if (pcre2_jit_compile(rx->code, PCRE2_JIT_COMPLETE) == 0) {
      rx->stack = pcre2_jit_stack_create(32 * 1024, std::max<size_t>(limits.jitStack, 32 * 1024), nullptr);
      if (rx->stack) pcre2_jit_stack_assign(rx->context, nullptr, rx->stack);
    }
    m_regex = std::move(rx);
    m_never = false;
    return true;
  }
  // A plain text never matches across a line end, so one holding a line
  // end cannot match at all.
  if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return true;
  const unsigned char* fold = (options & soCaseSensitive) ? kTables.same : FoldTable;
  m_folded.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) m_folded[i] = static_cast<char>(fold[static_cast<unsigned char>(text[i])]);
  const size_t len = m_folded.size();
  std::fill(std::begin(m_skip), std::end(m_skip), len);
  // The last byte is left out, so no distance is ever 0 and the search always moves on. For "abca"
  // the distances are a=3, b=2, c=1 and 4 for every other byte.
  for (size_t i = 0; i + 1 < len; ++i) m_skip[static_cast<unsigned char>(m_folded[i])] = len - 1 - i;
  // Folded 'a' gives 'A' and 'a'; a digit gives itself twice, so the vector scan needs no special
  // case for it.
  auto rawBytes = [fold](unsigned char folded, unsigned char (&out)[2]) {
    int found = 0;
    for (int c = 0; c < 256; ++c) {
      if (fold[c] == folded) out[found < 2 ? found++ : 1] = static_cast<unsigned char>(c);
    }
    if (found == 1) out[1] = out[0];
  };
  rawBytes(static_cast<unsigned char>(m_folded.front()), m_firstBytes);
  rawBytes(static_cast<unsigned char>(m_folded.back()), m_lastBytes);
  m_never = false;
  return true;
}

// The ends of the buffer count as boundaries. FindInLine passes a single line, so there the line's
// ends do too.
bool TTextMatcher::WordBounded(const char* t, size_t n, size_t start, size_t len) const {
  if (start > 0 && IsWordByte(static_cast<unsigned char>(t[start - 1]))) return false;
  if (start + len < n && IsWordByte(static_cast<unsigned char>(t[start + len]))) return false;
  return true;
}

bool TTextMatcher::FindPlain(const unsigned char* t, size_t n, size_t from, TMatch& m) const {
  const size_t len = m_folded.size();
  // The length test also keeps n - len below from wrapping around.
  if (m_never || len == 0 || n < len) return false;
  const unsigned char* fold = (m_options & soCaseSensitive) ? kTables.same : FoldTable;
  const auto* p = reinterpret_cast<const unsigned char*>(m_folded.data());
  const unsigned char last = p[len - 1];
  const bool whole = (m_options & soWholeWords) != 0;
  size_t i = from;
  const size_t end = n - len;  // last possible start
#if defined(__SSE2__)
  // Sixteen starts at a time: a start is a candidate when its first and
  // its last byte both fold right; only candidates are compared whole.
  // Starts are tried in order, so the first match found is the leftmost,
  // as in the byte loop below, which finishes the tail.
  {
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(m_firstBytes[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(m_firstBytes[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(m_lastBytes[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(m_lastBytes[1]));
    // The last of the 16 starts must not pass `end`, which also keeps the second load inside the
    // buffer. With n = 20 and len = 3, `end` is 17: one block covers starts 0 to 15 and reads up
    // to byte 17, and the byte loop takes 16 and 17.
    while (i + 16 <= end + 1) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + len - 1));
      const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
      const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
      while (mask != 0) {
        // Bit k stands for start i + k. The lowest set bit is taken and then cleared, so a mask of
        // binary 1010 tries i + 1 before i + 3.
        const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
        mask &= mask - 1;
        // The first and last bytes are already known to fit, so only those between are compared;
        // for one or two bytes there are none.
        size_t k = 1;
        while (k + 1 < len && fold[t[at + k]] == p[k]) ++k;
        if (k + 1 >= len && (!whole || WordBounded(reinterpret_cast<const char*>(t), n, at, len))) {
          m = {at, len};
          return true;
        }
      }
      i += 16;
    }
  }
#endif
  while (i <= end) {
    const unsigned char c = fold[t[i + len - 1]];
    if (c == last) {
      size_t k = 0;
      while (k + 1 < len && fold[t[i + k]] == p[k]) ++k;
      if (k + 1 >= len) {
        if (!whole || WordBounded(reinterpret_cast<const char*>(t), n, i, len)) {
          m = {i, len};
          return true;
        }
        ++i;  // not a whole word: one byte further
        continue;
      }
    }
    // Shifts by the byte under the window's end. Looking for "abc" in "xxaabc", the window at 0
    // ends on 'a' and moves by 2, then ends on 'b' and moves by 1, and matches at 3.
    i += m_skip[c];
  }
  return false;
}

TMatchStatus TTextMatcher::FindInLine(const char* line, size_t len, size_t from, TMatch& m) const {
  if (!m_regex) return TMatchStatus::NotFound;
  const bool whole = (m_options & soWholeWords) != 0;
  // A byte buffer of length 0 may come with a null pointer; PCRE2 wants a
  // real one.
  static const char kEmpty = 0;
  const char* subject = line ? line : &kEmpty;
  while (from <= len) {
    // Gets the whole line and an offset, not a shortened line, so "^" and lookbehind still see
    // what stands before `from`.
    int rc = pcre2_match(m_regex->code, reinterpret_cast<PCRE2_SPTR>(subject), len, from, 0, m_regex->data,
                         m_regex->context);
    if (rc == PCRE2_ERROR_NOMATCH) return TMatchStatus::NotFound;
    if (rc < 0) return TMatchStatus::LimitHit;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_regex->data);
    size_t s = std::min<size_t>(ov[0], len);
    // "\K" inside a lookahead can put the start behind the end; the length then becomes 0 instead
    // of wrapping.
    size_t e = std::min<size_t>(std::max(ov[1], ov[0]), len);
    if (!whole || WordBounded(subject, len, s, e - s)) {
      m = {s, e - s};
      return TMatchStatus::Found;
    }
    from = std::max(s, from) + 1;  // not a whole word: one byte further
  }
  return TMatchStatus::NotFound;
}

TMatchStatus TTextMatcher::FindFrom(const char* text, size_t n, size_t from, TMatch& m) const {
  if (m_never) return TMatchStatus::NotFound;
  if (!IsRegex()) {
    return FindPlain(reinterpret_cast<const unsigned char*>(text), n, from, m) ? TMatchStatus::Found
                                                                               : TMatchStatus::NotFound;
  }
  TLineCursor cur(text, n);
  cur.MoveTo(from);
  for (;;) {
    const size_t s = cur.LineStart();
    if (s >= n) return TMatchStatus::NotFound;  // an empty rest is no line
    const size_t e = cur.LineEnd();
    const size_t off = from > s ? from - s : 0;
    // `from` can point at the LF of a CR LF, past this line's end. In "ab\r\ncd" with from = 3,
    // the offset 3 exceeds the length 2, so the search goes on with the line at 4.
    if (off <= e - s) {
      TMatch lm;
      TMatchStatus st = FindInLine(text + s, e - s, off, lm);
      if (st == TMatchStatus::LimitHit) return st;
      if (st == TMatchStatus::Found) {
        m = {s + lm.start, lm.length};
        return st;
      }
    }
    if (e >= n) return TMatchStatus::NotFound;
    cur.MoveTo(e + 1 + ((text[e] == '\r' && e + 1 < n && text[e + 1] == '\n') ? 1 : 0));
  }
}

TMatchStatus TTextMatcher::ForEach(const char* text, size_t n, const std::function<bool(const TMatch&)>& onMatch) const {
  TMatchStatus result = TMatchStatus::NotFound;
  if (m_never) return result;
  if (!IsRegex()) {
    TMatch m;
    // Matches do not overlap: "aa" in "aaaa" is reported at 0 and 2.
    for (size_t pos = 0; FindPlain(reinterpret_cast<const unsigned char*>(text), n, pos, m); pos = m.start + m.length) {
      result = TMatchStatus::Found;
      if (!onMatch(m)) break;
    }
    return result;
  }
  TLineCursor cur(text, n);
  while (cur.LineStart() < n) {  // an empty rest after the last line end is no line
    const size_t s = cur.LineStart();
    const size_t e = cur.LineEnd();
    for (size_t off = 0; off <= e - s;) {
      TMatch m;
      TMatchStatus st = FindInLine(text + s, e - s, off, m);
      // Ends the whole run, even if matches were already passed to onMatch; later lines are not
      // tried.
      if (st == TMatchStatus::LimitHit) return st;
      if (st == TMatchStatus::NotFound) break;
      result = TMatchStatus::Found;
      if (!onMatch({s + m.start, m.length})) return result;
      // "x*" on the line "ax" gives an empty match at 0, "x" at 1 and an empty match at 2; the
      // offset 3 then ends the line.
      off = m.start + (m.length ? m.length : 1);
    }
    if (e >= n) break;
    cur.MoveTo(e + 1 + ((text[e] == '\r' && e + 1 < n && text[e + 1] == '\n') ? 1 : 0));
  }
  return result;
}

// ---------------------------------------------------------------- lines

size_t TLineCursor::LineEnd() {
  if (m_start >= m_n) return m_n;
  // CR and LF positions are kept apart and looked up again only once passed. A text with LF ends
  // alone is thus scanned for CR just once, not once per line.
  if (!m_crKnown || m_nextCR < m_start) {
    const void* q = std::memchr(m_p + m_start, '\r', m_n - m_start);
    m_nextCR = q ? static_cast<size_t>(static_cast<const char*>(q) - m_p) : m_n;
    m_crKnown = true;
  }
  if (!m_lfKnown || m_nextLF < m_start) {
    const void* q = std::memchr(m_p + m_start, '\n', m_n - m_start);
    m_nextLF = q ? static_cast<size_t>(static_cast<const char*>(q) - m_p) : m_n;
    m_lfKnown = true;
  }
  return std::min(m_nextCR, m_nextLF);
}

void TLineCursor::MoveTo(size_t pos) {
  for (;;) {
    const size_t e = LineEnd();
    if (e >= m_n) return;
    const size_t next = e + 1 + ((m_p[e] == '\r' && e + 1 < m_n && m_p[e + 1] == '\n') ? 1 : 0);
    if (next > pos) return;
    m_start = next;
    ++m_line;
  }
}

}  // namespace vesk
