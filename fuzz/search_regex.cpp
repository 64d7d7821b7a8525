// libFuzzer target for the regular-expression search: any pattern, options
// and text give matches inside single lines in ascending order, or an
// invalid-pattern message, or a limit hit that the folder search turns
// into a note; never a crash. Input: options byte, pattern length byte,
// pattern, text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/find_in_files.h"
#include "search/text_matcher.h"

using namespace vesk;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t options = soRegExpr | (data[0] & (soCaseSensitive | soWholeWords));
  size_t plen = data[1] % 64;
  if (plen > size - 2) plen = size - 2;
  const std::string pattern(reinterpret_cast<const char*>(data + 2), plen);
  const std::string text(reinterpret_cast<const char*>(data + 2 + plen), size - 2 - plen);

  // Small limits keep each input quick; the limits' handling is the same.
  TRegexLimits limits;
  limits.match = 200000;
  limits.depth = 20000;
  limits.heapKiB = 4096;
  limits.jitStack = 256 * 1024;
  TTextMatcher m;
  if (!m.Compile(pattern, options, limits)) {
    Check(m.Error() == "Invalid regular expression '" + pattern + "'");
    return 0;
  }
  size_t last = 0;
  bool first = true;
  size_t count = 0;
  TMatch firstMatch;
  TMatchStatus st = m.ForEach(text.data(), text.size(), [&](const TMatch& x) {
    Check(x.start + x.length <= text.size());
    Check(first || x.start >= last);
    Check(text.substr(x.start, x.length).find_first_of("\r\n") == std::string::npos);
    if (first) firstMatch = x;
    first = false;
    last = x.start + (x.length ? x.length : 1);
    return ++count < 10000;
  });
  if (st == TMatchStatus::Found) {
    TMatch f;
    Check(m.FindFrom(text.data(), text.size(), 0, f) == TMatchStatus::Found);
    Check(f == firstMatch);
  }
  if (text.size() <= 4096) {
    // The same through find in files with its own limits: rows stay in
    // bounds and a text it gives up on ends with its note.
    TFindInFiles s;
    s.Where = swOpenFiles;
    s.FindText = pattern;
    s.Options = options;
    s.Texts = {{"/f", true, text, {}}};
    Check(s.Execute());
    for (const TSearchRow& row : s.Rows()) Check(row.Note || row.BoldStart + row.BoldLength <= row.Text.size());
  }
  return 0;
}
