#pragma once
// IAfterBuild: the steps after a good build that belong to the symbol trees
// and the function lists. Every method has an empty default; services
// register in TVeskApp::AfterBuild, whose list calls them in turn.
#include <algorithm>
#include <vector>

namespace vesk {

class IAfterBuild {
 public:
  virtual ~IAfterBuild() = default;
  virtual void ClearSymTrees() {}
  virtual void ReadSymFile() {}
  virtual void TabChanged() {}  // the editor tab change handler
  virtual void ReadFunctionList() {}
};

class TAfterBuildList : public IAfterBuild {
 public:
  void Add(IAfterBuild* after) {
    if (after && after != this && std::find(m_list.begin(), m_list.end(), after) == m_list.end()) m_list.push_back(after);
  }
  void Remove(IAfterBuild* after) { m_list.erase(std::remove(m_list.begin(), m_list.end(), after), m_list.end()); }

  void ClearSymTrees() override { for (auto* a : m_list) a->ClearSymTrees(); }
  void ReadSymFile() override { for (auto* a : m_list) a->ReadSymFile(); }
  void TabChanged() override { for (auto* a : m_list) a->TabChanged(); }
  void ReadFunctionList() override { for (auto* a : m_list) a->ReadFunctionList(); }

 private:
  std::vector<IAfterBuild*> m_list;
};

}  // namespace vesk
