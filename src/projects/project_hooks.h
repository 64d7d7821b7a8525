#pragma once
// IProjectHooks: the steps of loading, switching and closing a project that
// other services carry out (error list, unused list, function lists,
// keyboard macros, symbol trees, version archive). Every method
// has an empty default, so a service overrides only what it owns.
//
// A service registers itself once with TVeskApp::ProjectHooks; the project
// slots call the whole list in registration order.
#include <algorithm>
#include <string>
#include <vector>

namespace vesk {

class IProjectHooks {
 public:
  virtual ~IProjectHooks() = default;

  // Load: the compiler's function lists of the slot.
  virtual void LoadFunctionLists(int slot) {}
  // Load and switch: the error list from the slot's error file. Returns true
  // when the error list panel is showing afterwards.
  virtual bool LoadErrorList(int slot) { return false; }
  // True while the error list panel is showing.
  virtual bool ErrorPanelShowing() const { return false; }
  // Before all projects are closed for the system administration.
  virtual void HideErrorList() {}
  // Load and switch: the unused-symbol list (only when a listing switch is on).
  virtual void LoadUnusedList(int slot) {}
  // Load: the keyboard macro table is reloaded.
  virtual void ReloadMacros() {}
  // Close with "AutoVersion" on: store a version of the slot's files.
  virtual void StoreVersion(int slot) {}
  // Close: the slot's symbol trees and tables are emptied.
  virtual void ClearSlotSymbols(int slot) {}
  // Switch: pending identifier hints are cancelled.
  virtual void CancelHints() {}
  // Switch: the trees of a slot are shown or hidden.
  virtual void ShowSlotTrees(int slot, bool visible) {}
  // Load, after the tabs are restored: the symbol file is read into the slot.
  virtual void ReadSymbols(int slot) {}
};

// Calls every registered service in turn.
class TProjectHookList : public IProjectHooks {
 public:
  void Add(IProjectHooks* hooks) {
    if (hooks && std::find(m_list.begin(), m_list.end(), hooks) == m_list.end()) m_list.push_back(hooks);
  }
  void Remove(IProjectHooks* hooks) { m_list.erase(std::remove(m_list.begin(), m_list.end(), hooks), m_list.end()); }

  void LoadFunctionLists(int s) override { for (auto* h : m_list) h->LoadFunctionLists(s); }
  bool LoadErrorList(int s) override {
    bool showing = false;
    for (auto* h : m_list) showing = h->LoadErrorList(s) || showing;
    return showing;
  }
  bool ErrorPanelShowing() const override {
    return std::any_of(m_list.begin(), m_list.end(), [](const IProjectHooks* h) { return h->ErrorPanelShowing(); });
  }
  void HideErrorList() override { for (auto* h : m_list) h->HideErrorList(); }
  void LoadUnusedList(int s) override { for (auto* h : m_list) h->LoadUnusedList(s); }
  void ReloadMacros() override { for (auto* h : m_list) h->ReloadMacros(); }
  void StoreVersion(int s) override { for (auto* h : m_list) h->StoreVersion(s); }
  void ClearSlotSymbols(int s) override { for (auto* h : m_list) h->ClearSlotSymbols(s); }
  void CancelHints() override { for (auto* h : m_list) h->CancelHints(); }
  void ShowSlotTrees(int s, bool v) override { for (auto* h : m_list) h->ShowSlotTrees(s, v); }
  void ReadSymbols(int s) override { for (auto* h : m_list) h->ReadSymbols(s); }

 private:
  std::vector<IProjectHooks*> m_list;
};

}  // namespace vesk
