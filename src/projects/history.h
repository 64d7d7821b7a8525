#pragma once
// TProjectHistory: the keys of the recently loaded projects, most recent
// first ("A|Blinky", "Brask|Sample"), kept in the main settings file under
// "History_Brask" and shown in the "&Reopen..." menu.
#include <string>
#include <vector>

#include "app/ini_editor.h"

namespace vesk {

// One "&Reopen..." entry: the caption is the part of the key after its
// first "|"; Group is 0 to 9 for the groups "A" to "J", -1 otherwise
// (sample projects, drawn apart).
struct TReopenEntry {
  std::string Caption;
  int Group = -1;
  std::string Key;
};

// Splits a key at its first "|" (no "|": everything is the group part).
void SplitProjectKey(const std::string& key, std::string& group, std::string& name);
// 0 to 9 for a group part that is one letter "A" to "J", else -1.
int GroupIndexOf(const std::string& groupPart);

class TProjectHistory {
 public:
  static constexpr size_t MaxWritten = 60;
  static constexpr size_t MenuEntries = 10;
  static constexpr const char* Section = "History_Brask";
  static constexpr const char* OldSection = "History";

  const std::vector<std::string>& Keys() const { return m_keys; }
  bool Empty() const { return m_keys.empty(); }

  // Moves (or puts) the key to the top.
  void Add(const std::string& key);
  // Renames an entry where it stands (a project moved to another group).
  void ReplaceKey(const std::string& oldKey, const std::string& newKey);
  // Rewrites "History_Brask" with the first 60 keys.
  void Write(TIniEditor& mainIni) const;
  // First activation: converts the older "History" section, drops sample
  // keys from "History_Brask" and reads the list from it.
  void ConvertAndRead(TIniEditor& mainIni);
  // The first ten entries for the "&Reopen..." menu.
  std::vector<TReopenEntry> ReopenEntries() const;

 private:
  std::vector<std::string> m_keys;
};

}  // namespace vesk
