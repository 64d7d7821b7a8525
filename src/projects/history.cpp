/*
 * Keeps the list of recently used project keys, newest first, and stores it in the main ini file.
 * The keys themselves are the entry names there, with empty values, so their order carries the
 * ranking.
 */
#include "projects/history.h"

#include <algorithm>

#include "platform/paths.h"

namespace vesk {

// Only the first bar separates: "A|x|y" gives group "A" and name "x|y". Without a bar the whole
// key is the group.
void SplitProjectKey(const std::string& key, std::string& group, std::string& name) {
  size_t bar = key.find('|');
  if (bar == std::string::npos) {
    group = key;
    name.clear();
  } else {
    group = key.substr(0, bar);
    name = key.substr(bar + 1);
  }
}

// "A" to "J" give 0 to 9, anything else -1.
int GroupIndexOf(const std::string& groupPart) {
  if (groupPart.size() == 1 && groupPart[0] >= 'A' && groupPart[0] <= 'J') return groupPart[0] - 'A';
  return -1;
}

// A key already listed in any letter case is removed first, so it moves to the front instead of
// appearing twice.
void TProjectHistory::Add(const std::string& key) {
  m_keys.erase(std::remove_if(m_keys.begin(), m_keys.end(), [&](const std::string& k) { return SameText(k, key); }),
               m_keys.end());
  m_keys.insert(m_keys.begin(), key);
}

// Replaces in place, so the project keeps its rank.
void TProjectHistory::ReplaceKey(const std::string& oldKey, const std::string& newKey) {
  for (std::string& k : m_keys)
    if (SameText(k, oldKey)) k = newKey;
}

void TProjectHistory::Write(TIniEditor& mainIni) const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < m_keys.size() && i < MaxWritten; ++i) entries.emplace_back(m_keys[i], "");
  if (entries.empty()) mainIni.EraseSection(Section);
  else mainIni.WriteSection(Section, entries);
}

// Moves the letter-group keys from the old section before reading the current one, so they are
// part of the list at once. Other old keys stay where they are, except the "Brask" ones, which are
// erased from both sections.
void TProjectHistory::ConvertAndRead(TIniEditor& mainIni) {
  TStrings keys;
  mainIni.ReadSection(OldSection, keys);
  std::string group, name;
  for (const std::string& k : keys) {
    SplitProjectKey(k, group, name);
    if (GroupIndexOf(group) >= 0) {
      mainIni.WriteStr(Section, k, "");
      mainIni.EraseEntry(OldSection, k);
    } else if (group == "Brask") {
      mainIni.EraseEntry(OldSection, k);
    }
  }
  mainIni.ReadSection(Section, keys);
  m_keys.clear();
  for (const std::string& k : keys) {
    SplitProjectKey(k, group, name);
    if (group == "Brask") mainIni.EraseEntry(Section, k);
    else m_keys.push_back(k);
  }
}

// The key "B|demo" gives the name "demo", the index 1 and the full key.
std::vector<TReopenEntry> TProjectHistory::ReopenEntries() const {
  std::vector<TReopenEntry> out;
  std::string group, name;
  for (size_t i = 0; i < m_keys.size() && i < MenuEntries; ++i) {
    SplitProjectKey(m_keys[i], group, name);
    out.push_back({name, GroupIndexOf(group), m_keys[i]});
  }
  return out;
}

}  // namespace vesk
