/*
 * Switches, closes, loads and reorders the project slots, working through the current slot number
 * shared in TVeskApp. Steps that cover several slots make each one current and then call
 * CloseCurrent or LoadIntoCurrent. CloseCurrent decides whether work may go on: when it returns
 * false, loading, closing the others, closing all and shutting down stop there. Restoring selects
 * a page, loads its remembered key, and runs the full switching steps once at the end through
 * FinishRestore.
 */
#include "projects/project_slots.h"

#include <algorithm>
#include <array>

#include "platform/paths.h"

namespace vesk {

namespace {
constexpr const char* kProjectLoad = "ProjectLoad";
constexpr const char* kClosedCaption = " ---";
bool InRange(int i) { return i >= 0 && i < TVeskApp::SlotCount; }
}  // namespace

// Both file hooks installed here capture this object, so it must live as long as they can be
// called.
TProjectSlots::TProjectSlots(TVeskApp& app, TEditorFiles& files, TProjectFile& project, TProjectHistory& history,
                             IProjectHooks& hooks)
    : m_app(app), m_files(files), m_project(project), m_history(history), m_hooks(hooks) {
  static const char* const initial[TVeskApp::SlotCount] = {"Project", "  ---", "  ---", "   ---"};
  // The first caption is chosen by the slot's Binding, and a caption already set is kept.
  for (tProjRec& s : m_app.Slots)
    if (s.PageCaption.empty() && InRange(s.Binding)) s.PageCaption = initial[s.Binding];
  m_files.Hooks.IsProtectedDemo = [this](int slot) {
    return InRange(slot) && m_app.Slots[static_cast<size_t>(slot)].Demo;
  };
  // "File read only" on a protected demo checks both project entries,
  // which show the slot's read-only flag.
  m_files.Hooks.CheckProjectReadOnly = [this](int slot) {
    if (InRange(slot)) m_app.Slots[static_cast<size_t>(slot)].ReadOnly = true;
    m_app.View().ProjectPagesChanged();
  };
}

void TProjectSlots::Switch(int index, bool startingUp) {
  if (!InRange(index)) return;
  m_hooks.CancelHints();
  m_files.CheckFileDates(true);
  // The old slot's trees must be hidden before CurSlot changes, because its number is taken from
  // there.
  m_hooks.ShowSlotTrees(m_app.CurSlot, false);
  m_app.CurSlot = index;
  m_hooks.ShowSlotTrees(index, true);
  tProjRec& slot = m_app.Cur();
  m_app.View().ButtonsChanged();
  m_files.ActivateTab(slot.ActiveTab);

  if (TEditorTab* tab = slot.CurEditor(); tab && m_files.EnsureLoaded(*tab)) {
    // Tab, caret and top line are noted before the error list is loaded, as that may move them.
    const int tabIndex = slot.ActiveTab;
    const int caretLine = tab->Editor->CaretLine(), caretColumn = tab->Editor->CaretColumn();
    const int topLine = tab->Editor->TopLine();
    // Errors first, as a project load does: reading the error file empties
    // the list, so unused symbols loaded before it would never be seen.
    const bool errorsShowing = m_hooks.LoadErrorList(index);
    if (!errorsShowing && (slot.UnusedVarsX || slot.UnusedProcsX || slot.WarningsX)) m_hooks.LoadUnusedList(index);
    // The error list may have moved the caret; the user's place wins.
    if (!startingUp && tabIndex < static_cast<int>(slot.Tabs.size())) {
      // Brings the noted tab back first, then looks the editor up again, because the caret belongs
      // to that tab. During a start-up restore this is skipped.
      m_files.ActivateTab(tabIndex);
      if (TEditorTab* back = slot.CurEditor(); back && m_files.EnsureLoaded(*back)) {
        back->Editor->SetCaret(caretColumn, caretLine);
        back->Editor->SetTopLine(topLine);
      }
    }
  }
  // Looked up anew, since the active tab may no longer be the one found above.
  if (TEditorTab* tab = slot.CurEditor(); tab && m_files.EnsureLoaded(*tab)) tab->Editor->SetFocus();
  m_files.UpdateCaption();
  m_app.View().ProjectPagesChanged();
}

// Restores call this before each load so that the project lands in the right slot; tabs, trees and
// error list wait for FinishRestore.
void TProjectSlots::SelectPage(int index) {
  if (!InRange(index)) return;
  m_app.CurSlot = index;
  m_app.View().ProjectPagesChanged();
}

bool TProjectSlots::CloseCurrent() {
  tProjRec& slot = m_app.Cur();
  const int cur = m_app.CurSlot;
  // An empty slot counts as closed, so callers can run this on a slot without testing it first.
  if (slot.ProjectName.empty()) return true;
  // The open tabs are written while they still exist; CloseAllTabs below removes them.
  m_project.Save();
  // With AutoVersion on, SaveAllEditors gets false for confirmation whatever SaveConfirm says.
  const bool autoVersion = m_app.Settings.Editor.AutoVersion;
  // File names before saving, compared by position afterwards to notice a tab that was saved under
  // another name.
  std::vector<std::string> names;
  for (const auto& t : slot.Tabs) names.push_back(t->FileName);
  // Text the user meant to keep and that is not on disk keeps the project open.
  if (!m_files.SaveAllEditors(cur, !autoVersion && m_app.Settings.Editor.SaveConfirm, true)) {
    m_app.View().TabsChanged(cur);
    return false;
  }
  // A new file saved under a name just now was left out of the project's
  // tab list written above; written again, the file stays a tab of it.
  for (size_t i = 0; i < slot.Tabs.size() && i < names.size(); ++i)
    if (slot.Tabs[i]->FileName != names[i]) {
      m_project.Save();
      break;
    }
  // Comes after saving, so the files on disk hold the current text, and before the tabs and names
  // of the slot are cleared.
  if (autoVersion) m_hooks.StoreVersion(cur);
  m_files.CloseAllTabs(cur);

  slot.Loaded = false;
  slot.MainEditor = nullptr;
  // An empty name is what marks a slot as free, here and in CloseAll and ShutDown.
  slot.ProjectName.clear();
  slot.ErrorFileName.clear();
  // Both calls of Save must be over by now, since it writes nothing without a loaded project file.
  TProjectFile::UnbindStores(slot);
  slot.ProjectFolder.clear();
  slot.MainFile.clear();
  slot.Key.clear();
  slot.ReadOnly = false;
  m_hooks.ClearSlotSymbols(cur);

  slot.PageCaption = kClosedCaption;
  m_app.View().CaptionChanged("VARDO VESK32 []");
  m_app.View().ButtonsChanged();
  m_app.View().ProjectPagesChanged();
  return true;
}

void TProjectSlots::CloseOthers() {
  const int keep = m_app.CurSlot;
  for (int i = 0; i < TVeskApp::SlotCount; ++i) {
    if (i == keep) continue;
    // CloseCurrent works on the current slot, so each one is switched to first. If closing fails,
    // that slot stays in front and the remaining ones are not touched.
    Switch(i, false);
    // The project that stays open shows the text that was not saved.
    if (!CloseCurrent()) return;
  }
  Switch(keep, false);
  m_files.CheckFileDates(false);
  m_app.View().TabsChanged(keep);
}

bool TProjectSlots::LoadIntoCurrent(const std::string& name, bool sample, char group) {
  // Load expects an empty slot, so a project that cannot be closed prevents the load.
  if (!CloseCurrent()) return false;
  m_project.Load(name, sample, group);
  return true;
}

bool TProjectSlots::LoadIntoCurrent(const TProjectRef& ref) {
  if (!CloseCurrent()) return false;
  m_project.Load(ref);
  return true;
}

void TProjectSlots::ToggleProjectReadOnly() {
  tProjRec& slot = m_app.Cur();
  const bool wanted = !slot.ReadOnly;
  if (slot.Tabs.empty()) {
    // Without tabs the flag is forced off and the click answered with a beep; a demo under
    // AlwaysProtect is likewise forced on.
    slot.ReadOnly = false;
    m_app.MsgBeep();
  } else if (slot.Demo && m_app.Settings.Editor.AlwaysProtect) {
    slot.ReadOnly = true;
    m_app.MsgBeep();
  } else {
    slot.ReadOnly = wanted;
    for (auto& tab : slot.Tabs) m_files.ApplyProtection(*tab, wanted);
    m_app.View().TabsChanged(m_app.CurSlot);
  }
  // Also runs after a refused click, so the display follows the flag that really holds.
  m_app.View().ButtonsChanged();
  m_app.View().ProjectPagesChanged();
}

bool TProjectSlots::CanDrop(int from, int to) const { return InRange(from) && InRange(to) && from != to; }

void TProjectSlots::MoveSlot(int from, int to) {
  if (!CanDrop(from, to)) return;
  // Lists the old slot number for each new place. Moving 0 to 2 erases 0, giving {1, 2, 3}, then
  // inserts it at 2, giving {1, 2, 0, 3}. It needs one number per slot.
  std::vector<int> order = {0, 1, 2, 3};
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, from);
  // The records pass through a second array, because moving them in place would overwrite slots
  // not yet read.
  std::array<tProjRec, TVeskApp::SlotCount> scratch;
  for (size_t i = 0; i < scratch.size(); ++i) scratch[i] = std::move(m_app.Slots[static_cast<size_t>(order[i])]);
  for (size_t i = 0; i < scratch.size(); ++i) m_app.Slots[i] = std::move(scratch[i]);
  m_app.CurSlot = to;
  m_app.View().ButtonsChanged();
  m_app.View().ProjectPagesChanged();
}

void TProjectSlots::Reopen(int entry) {
  std::vector<TReopenEntry> entries = m_history.ReopenEntries();
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
  // Group 2 loads from group 'C'; a negative group marks a sample, for which 'A' is merely passed
  // along.
  const TReopenEntry e = entries[static_cast<size_t>(entry)];
  // The name comes from the entry itself, so a "&" in a project name stays.
  if (e.Group >= 0) LoadIntoCurrent(e.Caption, false, static_cast<char>('A' + e.Group));
  else LoadIntoCurrent(e.Caption, true, 'A');
}

void TProjectSlots::ReadHistory() {
  m_history.ConvertAndRead(m_app.MainIni);
  if (m_project.OnHistoryChanged) m_project.OnHistoryChanged();
}

void TProjectSlots::RestoreLastProjects() {
  const TIniEditor& mi = m_app.MainIni;
  int count = mi.ReadInt(kProjectLoad, "Files", 0);
  if (count <= 0) return;
  // Keeps a larger stored count from selecting pages beyond the last slot.
  count = std::min(count, MaxRestored);
  const int shown = std::clamp(mi.ReadInt(kProjectLoad, "OpenProj", 0), 0, TVeskApp::SlotCount - 1);
  // Runs downwards: a count of 3 loads slots 2, 1 and 0. Only the page to be shown reads its
  // active tab during the load.
  for (int i = count - 1; i >= 0; --i) {
    SelectPage(i);
    LoadKey(mi.ReadStr(kProjectLoad, std::to_string(i), ""), i == shown);
  }
  FinishRestore(shown);
}

void TProjectSlots::LoadKey(const std::string& key, bool shown) {
  std::string group, name;
  SplitProjectKey(key, group, name);
  // Group "Brask" is longer than one letter and means a sample; "C" gives letter C, if
  // GroupIndexOf knows it. An unknown or empty group falls back to 'A'.
  const bool sample = group.size() > 1;
  const char letter = (!sample && GroupIndexOf(group) >= 0) ? group[0] : 'A';
  if (name.empty()) return;
  // A page that stays in the back keeps its active tab unread until it is
  // shown.
  struct TReadAgain {
    TProjectFile& project;
    // Resets the flag on every way out, exceptions included; otherwise later loads would leave
    // their active tab unread.
    ~TReadAgain() { project.ReadsActiveTab = true; }
  } readAgain{m_project};
  m_project.ReadsActiveTab = shown;
  LoadIntoCurrent(name, sample, letter);
}

TOpenProjects TProjectSlots::CloseAll() {
  TOpenProjects open;
  open.Active = m_app.CurSlot;
  // The keys are collected before anything closes, because CloseCurrent clears them.
  for (int i = 0; i < TVeskApp::SlotCount; ++i) {
    const tProjRec& s = m_app.Slots[static_cast<size_t>(i)];
    if (!s.ProjectName.empty()) open.Keys[static_cast<size_t>(i)] = s.Key;
  }
  m_hooks.HideErrorList();
  for (int i = TVeskApp::SlotCount - 1; i >= 0; --i) {
    m_app.CurSlot = i;
    if (CloseCurrent()) continue;
    // The slots still open need no reopening.
    open.AllClosed = false;
    // If slot 1 stays open, keys 0 and 1 are cleared and those of 2 and 3 remain, so ReopenAll
    // loads back just the projects that were closed. The slot that failed stays current.
    for (int k = 0; k <= i; ++k) open.Keys[static_cast<size_t>(k)].clear();
    m_app.View().ProjectPagesChanged();
    return open;
  }
  m_app.CurSlot = open.Active;
  m_app.View().ProjectPagesChanged();
  return open;
}

void TProjectSlots::ReopenAll(const TOpenProjects& open) {
  bool any = false;
  const int active = std::clamp(open.Active, 0, TVeskApp::SlotCount - 1);
  for (int i = 0; i < TVeskApp::SlotCount; ++i) {
    const std::string& key = open.Keys[static_cast<size_t>(i)];
    if (key.empty()) continue;
    any = true;
    SelectPage(i);
    LoadKey(key, i == active);
  }
  // The switching steps run once after all loads; when nothing was reopened, the page is merely
  // selected.
  if (any) FinishRestore(active);
  else SelectPage(active);
}

bool TProjectSlots::ShutDown() {
  // The active page is noted as its place among the remembered projects,
  // since those are restored without gaps.
  std::vector<std::string> keys;
  // With projects in slots 0 and 2 and slot 2 active, the keys get places 0 and 1, so 1 is stored.
  // It stays 0 when the active slot has no editor.
  int openProj = 0;
  const int active = m_app.CurSlot;
  const bool editorOpen = m_app.Cur().CurEditor() != nullptr;
  for (int i = 0; i < TVeskApp::SlotCount; ++i) {
    const tProjRec& s = m_app.Slots[static_cast<size_t>(i)];
    if (s.ProjectName.empty() || s.Key.empty()) continue;
    if (i == active && editorOpen) openProj = static_cast<int>(keys.size());
    keys.push_back(s.Key);
  }
  for (int i = TVeskApp::SlotCount - 1; i >= 0; --i) {
    m_app.CurSlot = i;
    if (CloseCurrent()) continue;
    // The exit stops on the slot whose text was not saved.
    m_app.View().ProjectPagesChanged();
    // Returns before "ProjectLoad" is written, so the list stored earlier remains.
    return false;
  }
  m_app.CurSlot = active;
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < keys.size(); ++i) entries.emplace_back(std::to_string(i), keys[i]);
  entries.emplace_back("Files", std::to_string(keys.size()));
  entries.emplace_back("OpenProj", std::to_string(openProj));
  // Written only after every slot has closed, from keys collected beforehand. With no project
  // open, "Files" is 0 and RestoreLastProjects returns at once.
  m_app.MainIni.WriteSection(kProjectLoad, entries);
  return true;
}

TPageLook TProjectSlots::PageLook(int index) const {
  TPageLook look;
  // An index outside the slots gives the default look: empty caption, not bold, normal color.
  if (!InRange(index)) return look;
  const tProjRec& s = m_app.Slots[static_cast<size_t>(index)];
  look.Caption = s.PageCaption;
  look.Bold = index == m_app.CurSlot;
  look.Color = m_app.OpensProtected(index) ? PageProtectedColor : PageNormalColor;
  return look;
}

}  // namespace vesk
