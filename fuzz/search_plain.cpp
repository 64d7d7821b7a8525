// libFuzzer target for the plain-text search: the fold and skip tables
// against a byte-by-byte reference (every position, folding, the word
// check, going on at a match's end) and the line and column of each match.
// Input: options byte, pattern length byte, pattern, text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/find_in_files.h"
#include "search/text_matcher.h"

using namespace vesk;

namespace {

// The abort is what libFuzzer records as a crash, so a failed check keeps the input that caused
// it.
void Check(bool ok) {
  if (!ok) std::abort();
}

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

struct TRef {
  size_t start, line, column;
};

// Matches never overlap, because the scan goes on behind the end of a match: "aa" in "aaaa" is
// found at 0 and 2, not at 1.
std::vector<TRef> Reference(const std::string& p, const std::string& t, bool matchCase, bool whole) {
  std::vector<TRef> out;
  // Returning here for an empty pattern also guarantees that pos moves forward after a match in
  // the loop below.
  if (p.empty() || p.find_first_of("\r\n") != std::string::npos) return out;
  auto eq = [&](size_t at) {
    for (size_t k = 0; k < p.size(); ++k) {
      unsigned char a = t[at + k], b = p[k];
      if (matchCase ? a != b : Fold(a) != Fold(b)) return false;
    }
    return true;
  };
  auto word = [&](size_t i) { return IsWordByte(static_cast<unsigned char>(t[i])); };
  size_t line = 0, lineStart = 0, scanned = 0;
  for (size_t pos = 0; pos + p.size() <= t.size();) {
    // The start and the end of the text count as word boundaries. The pos == 0 and end tests come
    // first, so word is not called outside the text.
    bool ok = eq(pos) && (!whole || ((pos == 0 || !word(pos - 1)) && (pos + p.size() >= t.size() || !word(pos + p.size()))));
    if (!ok) {
      ++pos;
      continue;
    }
    for (; scanned < pos; ++scanned) {
      if (t[scanned] == '\n' || (t[scanned] == '\r' && !(scanned + 1 < t.size() && t[scanned + 1] == '\n'))) {
        ++line;
        lineStart = scanned + 1;
      }
    }
    out.push_back({pos, line, pos - lineStart});
    pos += p.size();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t options = data[0] & (soCaseSensitive | soWholeWords);
  size_t plen = data[1] % 16;
  // With size 5 and a length byte of 20, 20 % 16 gives 4, which is cut to the 3 bytes left, and
  // the text is empty.
  if (plen > size - 2) plen = size - 2;
  const std::string pattern(reinterpret_cast<const char*>(data + 2), plen);
  const std::string text(reinterpret_cast<const char*>(data + 2 + plen), size - 2 - plen);

  const std::vector<TRef> ref = Reference(pattern, text, options & soCaseSensitive, options & soWholeWords);

  TFindInFiles s;
  s.Where = swOpenFiles;
  s.FindText = pattern;
  s.Options = options;
  // The reference has no limit on its matches, so the cap is the largest size_t value and the
  // counts can be compared.
  s.Cap = static_cast<size_t>(-1);
  s.Texts = {{"/f", true, text, {}}};
  Check(s.Execute());
  Check(s.MatchCount() == ref.size());
  Check(s.Results().size() == ref.size());
  for (size_t i = 0; i < ref.size(); ++i) {
    const TFoundRec& r = s.Results()[i];
    Check(static_cast<size_t>(r.Line) == ref[i].line);
    Check(static_cast<size_t>(r.Column) == ref[i].column);
    Check(static_cast<size_t>(r.Length) == pattern.size());
    const TSearchRow& row = s.Rows()[i];
    Check(row.BoldStart + row.BoldLength <= row.Text.size());
  }
  return 0;
}
