/*
 * Loads word lists into lines and takes "word|value" lines apart, and converts file masks and
 * delimiter codes between their stored text and their fields. A dictionary file is read as bytes,
 * split into lines and counted, with the lines left unparsed; the word and value helpers work on a
 * single line when called.
 */
#include "analysis/dictionary.h"

#include <algorithm>
#include <cstdio>

#include "app/ini_editor.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

std::string DictWordPart(std::string_view line) {
  size_t bar = line.find('|');
  return Trim(bar == std::string_view::npos ? line : line.substr(0, bar));
}

// "abc|12|x" gives 12; a line without a bar or with a value that is no number gives 0.
int32_t DictValuePart(std::string_view line) {
  size_t bar = line.find('|');
  if (bar == std::string_view::npos) return 0;
  std::string_view rest = line.substr(bar + 1);
  size_t bar2 = rest.find('|');
  if (bar2 != std::string_view::npos) rest = rest.substr(0, bar2);
  int32_t v = 0;
  return TIniEditor::StrToInt(Trim(rest), v) ? v : 0;
}

// CR LF counts as one break, and a break at the very end adds no empty line: "a\r\n\r\nb\n" gives
// "a", "" and "b".
std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Drops the last extension and takes the one before it, so "words.eng.dic" yields the "eng" part
// in upper case. A name without an extension is returned as it is.
std::string DictExtOf(std::string_view path) {
  std::string name = ExtractFileName(path);
  if (ExtractFileExt(name).empty()) return name;
  return UpperCase(ExtractFileExt(ChangeFileExt(name, "")));
}

void TDictionary::Clear() {
  m_lines.clear();
  WordCount = 0;
  HalfCount = 0;
}

void TDictionary::LoadFromText(const std::string& path, std::string_view text) {
  DictFile = path;
  DictExt = DictExtOf(path);
  m_lines = SplitTextLines(text);
  WordCount = static_cast<int>(m_lines.size());
  HalfCount = WordCount / 2;
}

void TDictionary::LoadDictionary(const std::string& path) {
  std::string bytes;
  // A file that cannot be read gives an empty dictionary that still carries its path.
  if (!ReadFileBytes(NativePath(path), bytes)) bytes.clear();
  LoadFromText(path, bytes);
}

// ---- file masks and delimiters --------------------------------------------

TFileMasks SplitFileMasks(std::string_view masks) {
  TFileMasks m;
  std::string_view rest = masks;
  for (int field = 0; field < 2 * MaskPairCount; ++field) {
    // The last field takes all the remaining text, further bars included, and is not trimmed.
    bool last = field == 2 * MaskPairCount - 1;
    size_t bar = last ? std::string_view::npos : rest.find('|');
    std::string part(bar == std::string_view::npos ? rest : rest.substr(0, bar));
    auto& slot = (field % 2 == 0) ? m.Desc[static_cast<size_t>(field / 2)] : m.Mask[static_cast<size_t>(field / 2)];
    slot = last ? part : Trim(part);
    if (bar == std::string_view::npos) break;
    rest = rest.substr(bar + 1);
  }
  return m;
}

std::string JoinFileMasks(const TFileMasks& masks) {
  std::string r;
  for (int field = 0; field < 2 * MaskPairCount; ++field) {
    const std::string& v =
        (field % 2 == 0) ? masks.Desc[static_cast<size_t>(field / 2)] : masks.Mask[static_cast<size_t>(field / 2)];
    // The first empty field ends the text, so filled fields behind it are not written.
    if (v.empty()) break;
    if (field > 0) r += '|';
    r += v;
  }
  return r;
}

std::string DelimCodeText(std::string_view delimField) {
  // The cast keeps bytes above 127 positive, so byte 200 gives "200".
  unsigned code = delimField.empty() ? 0u : static_cast<unsigned char>(delimField[0]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03u", code);
  return buf;
}

char DelimFromCode(std::string_view codeText) {
  std::string t = Trim(codeText);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return '\0';
  unsigned v = 0;
  // Capping at 256 in each step prevents overflow with long digit strings; "300" is capped to 256
  // and then returned as 255.
  for (char c : t) v = std::min(256u, v * 10 + static_cast<unsigned>(c - '0'));
  return static_cast<char>(static_cast<unsigned char>(std::min(v, 255u)));
}

}  // namespace vesk
