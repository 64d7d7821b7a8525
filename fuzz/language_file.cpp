// libFuzzer target for the language file and the strings edited beside it:
// the dictionary's lines, word and value parts, the file masks string and
// the delimiter code fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/dictionary.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  vesk::TDictionary dict;
  dict.LoadFromText("/fuzz/PASCAL.PAS.lng", text);
  Check(dict.DictExt == ".PAS");
  Check(dict.WordCount == static_cast<int>(dict.Lines().size()));
  Check(dict.HalfCount == dict.WordCount / 2);
  std::string joined;
  for (int i = 0; i < dict.WordCount; ++i) {
    const std::string& line = dict.Lines()[static_cast<size_t>(i)];
    Check(line.find_first_of("\r\n") == std::string::npos);
    std::string word = dict.WordAt(i);
    Check(word.empty() || (static_cast<unsigned char>(word.front()) > ' ' && static_cast<unsigned char>(word.back()) > ' '));
    Check(word.find('|') == std::string::npos);
    (void)dict.ValueAt(i);
    joined += line + "\n";
  }
  // The lines split again the same way.
  Check(vesk::SplitTextLines(joined) == dict.Lines());

  // A masks string settles after one split and rebuild.
  std::string once = vesk::JoinFileMasks(vesk::SplitFileMasks(text));
  Check(vesk::JoinFileMasks(vesk::SplitFileMasks(once)) == once);

  // Code fields: any text gives a character whose code reads back as itself.
  char c = vesk::DelimFromCode(text);
  std::string code = vesk::DelimCodeText(std::string(1, c));
  Check(code.size() == 3);
  Check(vesk::DelimFromCode(code) == c);
  return 0;
}
