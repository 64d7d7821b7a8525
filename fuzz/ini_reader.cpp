// libFuzzer target for the INI reader: any bytes parse, read back byte for
// byte, and every edit leaves a text that reads as the edit says.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ini_editor.h"

using vesk::TIniEditor;
using vesk::TIniText;
using vesk::TStrings;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// What a value written through Set reads back as.
std::string Expected(std::string_view v) {
  size_t p = v.find_first_of("\r\n");
  if (p != std::string_view::npos) v = v.substr(0, p);
  return std::string(TrimBlanks(v.substr(0, TIniEditor::MaxText)));
}

void CheckConversions(const std::string& v) {
  int32_t i;
  if (TIniEditor::StrToInt(v, i)) {
    int32_t back;
    Check(TIniEditor::StrToInt(std::to_string(i), back) && back == i);
  }
  double d;
  if (TIniEditor::StrToReal(v, d)) {
    double back;
    Check(TIniEditor::StrToReal(TIniEditor::RealToStr(d), back));
    Check(std::fabs(back - d) <= 1e-14 * std::fabs(d) + 1e-300);
  }
  (void)TIniEditor::StrToBool(v);
}

// Every listed name can be found again, in the parsed text and in a text
// parsed from its output.
void CheckListings(const TIniText& t) {
  TIniText again(t.Text());
  Check(again.Text() == t.Text());
  TStrings sections, keys, keys2;
  t.SectionNames(sections);
  for (const std::string& s : sections) {
    Check(t.HasSection(s));
    t.KeyNames(s, keys);
    again.KeyNames(s, keys2);
    Check(keys == keys2);
    for (const std::string& k : keys) {
      auto v = t.Find(s, k);
      Check(v.has_value());
      auto v2 = again.Find(s, k);
      Check(v2.has_value() && *v2 == *v);
      CheckConversions(std::string(*v));
    }
  }
}

// A name picked from the input: one already in the text or a slice of the bytes.
std::string Pick(const TStrings& names, std::string_view in, uint8_t sel) {
  if (!names.empty() && (sel & 1)) return names[(sel >> 1) % names.size()];
  size_t from = (sel * 7u) % (in.size() + 1);
  return std::string(in.substr(from, sel % 13));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  TIniText t(in);
  Check(t.Text() == in);
  CheckListings(t);
  if (size < 3) return 0;

  TStrings sections, keys;
  t.SectionNames(sections);
  std::string section = Pick(sections, in, data[0]);
  t.KeyNames(section, keys);
  std::string key = Pick(keys, in, data[1]);
  std::string value(in.substr(data[2] % size));

  bool valid = TIniText::ValidSectionName(section) && TIniText::ValidKeyName(key);
  std::string before = t.Text();
  bool changed = t.Set(section, key, value);
  Check(changed == (t.Text() != before));
  if (valid) {
    auto v = t.Find(section, key);
    Check(v.has_value() && *v == Expected(value));
  } else {
    Check(!changed);
  }
  CheckListings(t);

  std::string other = Pick(keys, in, data[2]);
  t.ReplaceSection(section, {{key, value}, {other, "x"}});
  if (valid) Check(t.Find(section, key).has_value());
  CheckListings(t);

  t.Erase(section, key);
  Check(!t.Find(section, key).has_value());
  t.EraseSection(section);
  Check(!t.HasSection(section));
  CheckListings(t);
  return 0;
}
