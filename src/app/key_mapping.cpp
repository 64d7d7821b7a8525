/*
 * Converts shortcuts to text and back, and keeps the table of commands with their current and
 * default shortcuts. Both text directions read the same two tables, so a name written by one is
 * understood by the other. Commands have to be added before stored overrides are applied, since an
 * override for an unknown number is dropped. Rebinding goes through SetShortCut, which takes the
 * shortcut from its former holder.
 */
#include "app/key_mapping.h"

#include <algorithm>

#include "platform/paths.h"

namespace vesk {

namespace {
struct TKeyText {
  int key;
  const char* name;
};
const TKeyText kNames[] = {
    {vk::Back, "BkSp"},  {vk::Tab, "Tab"},    {vk::Return, "Enter"}, {vk::Escape, "Esc"},   {vk::Space, "Space"},
    {vk::Prior, "PgUp"}, {vk::Next, "PgDn"},  {vk::End, "End"},      {vk::Home, "Home"},    {vk::Left, "Left"},
    {vk::Up, "Up"},      {vk::Right, "Right"}, {vk::Down, "Down"},   {vk::Insert, "Ins"},   {vk::Delete, "Del"},
};
// Array order is the order in which ShortCutToText writes the prefixes.
const struct {
  const char* prefix;
  uint32_t flag;
} kPrefixes[] = {{"Ctrl+", ssCtrl}, {"Shift+", ssShift}, {"Alt+", ssAlt}};
}  // namespace

std::string KeyName(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= vk::F1 && key <= vk::F12) return "F" + std::to_string(key - vk::F1 + 1);
  for (const TKeyText& k : kNames)
    if (k.key == key) return k.name;
  return {};
}

std::string ShortCutToText(const TShortCut& sc) {
  std::string name = KeyName(sc.key);
  if (name.empty()) return {};
  std::string out;
  for (const auto& p : kPrefixes)
    if (sc.shift & p.flag) out += p.prefix;
  return out + name;
}

std::optional<TShortCut> TextToShortCut(const std::string& text) {
  TShortCut sc;
  std::string rest = Trim(text);
  if (rest.empty()) return sc;
  // Passes repeat until none strips a prefix, which allows any order: "alt+ctrl+f9" loses "alt+"
  // in the first pass and "ctrl+" in the second.
  for (bool found = true; found;) {
    found = false;
    for (const auto& p : kPrefixes) {
      // Something must remain after the prefix, so a bare "Ctrl+" is kept whole and ends as an
      // unknown name.
      if (StartsWithNoCase(rest, p.prefix) && rest.size() > std::char_traits<char>::length(p.prefix)) {
        sc.shift |= p.flag;
        rest = rest.substr(std::char_traits<char>::length(p.prefix));
        found = true;
      }
    }
  }
  if (rest.size() == 1) {
    char c = UpperCase(rest)[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      sc.key = c;
      return sc;
    }
  }
  if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f')) {
    int n = 0;
    bool digits = std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most two digits reach stoi, so it cannot overflow. "F9" gives 112 + 9 - 1 = 120; "F13"
    // falls through to nullopt.
    if (digits && rest.size() <= 3) n = std::stoi(rest.substr(1));
    if (n >= 1 && n <= 12) {
      sc.key = vk::F1 + n - 1;
      return sc;
    }
  }
  for (const TKeyText& k : kNames) {
    if (SameText(rest, k.name)) {
      sc.key = k.key;
      return sc;
    }
  }
  return std::nullopt;
}

void TKeyMapping::AddCommand(int number, const std::string& category, const std::string& name,
                             const TShortCut& sc) {
  TKeyCommand c{number, category, name, sc, sc};
  for (TKeyCommand& old : m_commands) {
    if (old.number == number) {
      // Replacing in place keeps the command's position and resets its current shortcut to the new
      // default.
      old = c;
      return;
    }
  }
  m_commands.push_back(c);
}

const TKeyCommand* TKeyMapping::Find(int number) const {
  for (const TKeyCommand& c : m_commands)
    if (c.number == number) return &c;
  return nullptr;
}

const TKeyCommand* TKeyMapping::CommandFor(const TShortCut& sc) const {
  // Unbound commands hold the empty shortcut, so without this test one of them would match.
  if (sc.Empty()) return nullptr;
  for (const TKeyCommand& c : m_commands)
    if (c.shortCut == sc) return &c;
  return nullptr;
}

bool TKeyMapping::SetShortCut(int number, const TShortCut& sc) {
  auto it = std::find_if(m_commands.begin(), m_commands.end(), [&](const TKeyCommand& c) { return c.number == number; });
  if (it == m_commands.end()) return false;
  if (it->shortCut == sc) return true;
  if (!sc.Empty())
    for (TKeyCommand& other : m_commands)
      if (other.number != number && other.shortCut == sc) other.shortCut = {};
  it->shortCut = sc;
  m_modified = true;
  return true;
}

std::map<int, std::string> TKeyMapping::Overrides() const {
  std::map<int, std::string> out;
  // A cleared shortcut is stored as empty text, which TextToShortCut reads back as "no key"
  // instead of rejecting it.
  for (const TKeyCommand& c : m_commands)
    if (!(c.shortCut == c.defaultShortCut)) out[c.number] = ShortCutToText(c.shortCut);
  return out;
}

void TKeyMapping::ApplyOverrides(const std::map<int, std::string>& overrides) {
  // SetShortCut raises the flag, but applying stored values is no new change, so the earlier state
  // is restored below.
  bool was = m_modified;
  for (const auto& [number, text] : overrides) {
    auto sc = TextToShortCut(text);
    if (sc && Find(number)) SetShortCut(number, *sc);
  }
  m_modified = was;
}

}  // namespace vesk
