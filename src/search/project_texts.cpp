/*
 * Collects the texts of a project slot for TFindInFiles, either from its tabs or from the
 * project's ini file. A text held by an editor is handed over in memory; for the others just the
 * path is given, and the search reads the file. The order of the returned list is the order in
 * which matches are listed.
 */
#include "search/project_texts.h"

#include <algorithm>

#include "platform/paths.h"

namespace vesk {

namespace {

bool IsListing(const std::string& path) {
  std::string ext = UpperCase(ExtractFileExt(path));
  return ext == ".ASM" || ext == ".LST";
}

const TEditorTab* TabOf(const tProjRec& slot, const std::string& path) {
  for (const auto& tab : slot.Tabs)
    if (tab && SameText(tab->FileName, path)) return tab.get();
  return nullptr;
}

TSearchText TextOf(const tProjRec& slot, const std::string& path, const std::string& notePath) {
  TSearchText t;
  t.FileName = path;
  t.NotePath = notePath;
  // A tab without an editor has no edited text, so InMemory stays false and the file is read from
  // disk.
  if (const TEditorTab* tab = TabOf(slot, path); tab && tab->Editor) {
    t.InMemory = true;
    t.Text = tab->Editor->GetText();
  }
  return t;
}

}  // namespace

std::vector<TSearchText> OpenFileTexts(const tProjRec& slot) {
  std::vector<TSearchText> texts;
  for (const auto& tab : slot.Tabs) {
    if (!tab || IsListing(tab->FileName)) continue;
    // A tab whose text was not read yet would read the file as it is now:
    // the search reads that file itself, no editor is made for it.
    if (!tab->Editor) texts.push_back({tab->FileName, false, {}, {}});
    else texts.push_back({tab->FileName, true, tab->Editor->GetText(), {}});
  }
  return texts;
}

std::vector<TSearchText> ProjectTexts(const tProjRec& slot) {
  std::vector<TSearchText> texts;
  if (slot.ProjectFile.empty()) return texts;
  std::vector<std::string> done;
  auto add = [&](const std::string& path, const std::string& notePath) {
    if (path.empty()) return;
    // The first mention wins: a main file also listed under "Units" is searched once, in first
    // place and with its first note path.
    if (std::any_of(done.begin(), done.end(), [&](const std::string& d) { return SameText(d, path); })) return;
    done.push_back(path);
    texts.push_back(TextOf(slot, path, notePath));
  };
  add(slot.MainFile, slot.MainFile);
  for (const char* section : {"Units", "Includes"}) {
    TStrings keys;
    slot.ProjectIni->ReadSection(section, keys);
    for (const std::string& key : keys) {
      std::string stored = slot.ProjectIni->ReadStr(section, key, "");
      if (stored.empty()) continue;
      // Tested for units only; an include with this extension is still searched.
      if (std::string(section) == "Units" && UpperCase(ExtractFileExt(stored)) == ".PCU") continue;
      std::string shown = stored;
      std::replace(shown.begin(), shown.end(), '\\', '/');
      if (!IsAbsolutePath(stored)) shown = slot.ProjectFolder + shown;
      add(NativePath(ExpandPath(stored, slot.ProjectFolder)), shown);
    }
  }
  return texts;
}

}  // namespace vesk
