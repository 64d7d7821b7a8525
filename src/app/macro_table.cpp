/*
 * Converts macros between table rows and the values in the settings store, and shortcuts between
 * text and TMacroKey. Loading decodes each section, shortens a text whose encoded form exceeds the
 * store's limit and packs complete rows together; writing encodes complete rows and numbers them
 * anew. EncodeMacroText and DecodeMacroText must stay mirror images, or texts change with each
 * round trip. Parsing reduces every accepted spelling of a key to one written name, which makes
 * shortcuts comparable with ==.
 */
#include "app/macro_table.h"

#include <utility>

#include "app/ini_editor.h"
#include "platform/paths.h"

namespace vesk {

namespace {

constexpr const char* kHotKey = "HotKey";
constexpr const char* kMac = "Mac";

std::string SectionName(int n) { return "Macro" + std::to_string(n); }

// Bytes the store would trim away at either end of a value.
bool NeedsGuard(char c) { return c == ' ' || c == '\t' || c == MacroGuardByte; }

struct TKeyAlias {
  const char* name;     // as read, without case
  const char* written;  // as written
};
// Written names first; then the toolkit's spellings of the same keys.
constexpr TKeyAlias kKeyNames[] = {
    {"BkSp", "BkSp"},      {"Tab", "Tab"},         {"Enter", "Enter"},    {"Esc", "Esc"},
    {"Space", "Space"},    {"PgUp", "PgUp"},       {"PgDn", "PgDn"},      {"End", "End"},
    {"Home", "Home"},      {"Left", "Left"},       {"Up", "Up"},          {"Right", "Right"},
    {"Down", "Down"},      {"Ins", "Ins"},         {"Del", "Del"},        {"Backspace", "BkSp"},
    {"Return", "Enter"},   {"Escape", "Esc"},      {"PgDown", "PgDn"},    {"PageDown", "PgDn"},
    {"PageUp", "PgUp"},    {"Insert", "Ins"},      {"Delete", "Del"},
};

// The written name of a key name, "" when it names no key.
std::string CanonicalKeyName(std::string_view name) {
  // "a" becomes "A" and "#" stays as it is. A blank is outside the range, so that key has to be
  // spelled "Space".
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c > 0x20 && c < 0x7F) return std::string(name);
    return {};
  }
  // Reading name[0] relies on the caller having rejected an empty name. No entry of kKeyNames
  // begins with F, so returning early here loses none of them.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
    }
    // The test of name[1] refuses leading zeros: "F5" passes, "F05" does not, though both give n =
    // 5.
    if (n >= 1 && n <= 24 && name[1] != '0') return "F" + std::to_string(n);
    return {};
  }
  for (const TKeyAlias& k : kKeyNames)
    if (SameText(name, k.name)) return k.written;
  return {};
}

}  // namespace

std::string MacroFilePath(const std::string& programFolder, const std::string& language) {
  // Without this test an empty language would yield a file named just ".macro".
  if (language.empty()) return {};
  return IncludeTrailingDelim(programFolder) + ChangeFileExt(language, ".macro");
}

std::string MacroLanguageCaption(const std::string& language) { return ChangeFileExt(language, ""); }

std::string NormalizeMacroBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of a pair, so "\r\n" gives one break and "\r\n\n" two. Normalising a text
      // twice therefore changes nothing more.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

size_t MacroTextLength(std::string_view text) { return NormalizeMacroBreaks(text).size(); }

bool MacroTextStorable(std::string_view text) { return text.find(MacroLineByte) == std::string_view::npos; }

std::string EncodeMacroText(std::string_view text) {
  std::string t = NormalizeMacroBreaks(text);
  std::string out;
  out.reserve(t.size() + 2);
  // Front and back are tested separately, so a text of one blank is stored as FE 20 FE.
  if (!t.empty() && NeedsGuard(t.front())) out += MacroGuardByte;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      out += MacroLineByte;
      ++i;
    } else {
      out += t[i];
    }
  }
  // A text that itself ends in FE gets a second one, which lets decoding tell the guard from the
  // text.
  if (!t.empty() && NeedsGuard(t.back())) out += MacroGuardByte;
  return out;
}

std::string DecodeMacroText(std::string_view value) {
  // A leading FE is dropped without looking further, because encoding puts a guard before any text
  // that starts with FE. FE 20 FE becomes 20 FE here, and the next test removes the final guard,
  // leaving the single blank.
  if (!value.empty() && value.front() == MacroGuardByte) value.remove_prefix(1);
  // A final guard only ever follows a byte the store would have trimmed.
  if (value.size() >= 2 && value.back() == MacroGuardByte && NeedsGuard(value[value.size() - 2]))
    value.remove_suffix(1);
  std::string out;
  out.reserve(value.size() + 8);
  for (char c : value) {
    if (c == MacroLineByte) out += "\r\n";
    else out += c;
  }
  return out;
}

TMacroKey ParseMacroKey(std::string_view text) {
  std::string rest = Trim(text);
  TMacroKey k;
  static constexpr std::pair<const char*, bool TMacroKey::*> kMods[] = {
      {"Ctrl+", &TMacroKey::ctrl}, {"Shift+", &TMacroKey::shift}, {"Alt+", &TMacroKey::alt}};
  // Passes repeat until one strips nothing, as the text may not follow the order of kMods.
  // "Alt+Ctrl+F5" loses "Alt+" in the first pass and "Ctrl+" in the second; the third finds
  // nothing and ends the loop.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, flag] : kMods) {
      size_t len = std::char_traits<char>::length(prefix);
      // Something must remain after the prefix: "Ctrl++" yields the key "+", while a bare "Ctrl+"
      // is left whole and then fails as a key name.
      if (rest.size() > len && StartsWithNoCase(rest, prefix)) {
        k.*flag = true;
        rest.erase(0, len);
        found = true;
      }
    }
  }
  if (rest.empty()) return {};
  k.key = CanonicalKeyName(rest);
  // Returns a fresh key, not k, so modifiers without a valid key do not survive.
  if (k.key.empty()) return {};
  return k;
}

std::string MacroKeyText(const TMacroKey& key) {
  if (key.Empty()) return {};
  std::string out;
  if (key.ctrl) out += "Ctrl+";
  if (key.shift) out += "Shift+";
  if (key.alt) out += "Alt+";
  return out + key.key;
}

bool MacroKeyTypesCharacter(const TMacroKey& key) {
  // Shift alone does not exempt a key: Shift+A still types a character, whereas Shift+F5 passes
  // because its name is longer than one character.
  if (key.Empty() || key.ctrl || key.alt) return false;
  return key.key.size() == 1 || key.key == "Space";
}

void TMacroTable::Load(const TIniEditor& ini) {
  Clear();
  size_t next = 0;
  for (int i = 1; i <= MacroRows; ++i) {
    std::string section = SectionName(i);
    std::string hotKey = ini.ReadStr(section, kHotKey, "");
    std::string text = DecodeMacroText(ini.ReadStr(section, kMac, ""));
    // Skipping without advancing next closes the gap: if "Macro2" has no text, "Macro3" lands in
    // row 2.
    if (hotKey.empty() || text.empty()) continue;
    // A value the store cut at its length limit may no longer fit once
    // guarded; keep what the file can hold so a write reads back the same.
    while (EncodeMacroText(text).size() > TIniEditor::MaxText)
      text.erase(text.size() - (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 ? 2 : 1));
    if (text.empty()) continue;
    m_rows[next++] = {std::move(hotKey), std::move(text)};
  }
}

bool TMacroTable::Write(TIniEditor& ini) const {
  bool ok = true;
  {
    // The inner block ends the update before LastWriteOk is asked, so the answer can cover the
    // grouped write.
    TIniEditor::TUpdate update(ini);
    int k = 0;
    for (const TMacroRow& r : m_rows) {
      // Only k advances for complete rows: rows 1 and 4 become "Macro1" and "Macro2". The table in
      // memory keeps its gaps until it is loaded again.
      if (r.hotKey.empty() || r.text.empty()) continue;
      ini.WriteSection(SectionName(++k), {{kHotKey, r.hotKey}, {kMac, EncodeMacroText(r.text)}});
    }
    // Clears sections left from a longer table; otherwise removed macros would return at the next
    // load.
    for (int i = k + 1; i <= MacroRows; ++i) ini.EraseSection(SectionName(i));
  }
  ok = ini.LastWriteOk();
  return ok;
}

// One filled cell is enough here, so rows that Write leaves out can be listed.
std::vector<std::pair<int, TMacroRow>> TMacroTable::Filled() const {
  std::vector<std::pair<int, TMacroRow>> out;
  for (int i = 1; i <= MacroRows; ++i)
    if (!Row(i).hotKey.empty() || !Row(i).text.empty()) out.emplace_back(i, Row(i));
  return out;
}

}  // namespace vesk
