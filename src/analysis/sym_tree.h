#pragma once
// The symbol trees of a slot as plain data: nodes carrying tNodeData, group
// nodes under the root, and the copies of members (pointer targets, record
// fields, pipe elements) that belong to the tree showing them. Windows wrap
// a tree in an item model; nothing here knows a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

struct tSymbDef;
struct tFieldList;
class TSymTree;

// Nodes a slot's four trees may hold together.
struct TNodeBudget {
  size_t Limit;
  size_t Used = 0;
  explicit TNodeBudget(size_t limit) : Limit(limit) {}
};

struct tNodeData {
  std::string Title;           // group nodes only
  tSymbDef* Sym = nullptr;     // none on group nodes
  std::array<int32_t, 3> Ints{};  // carried, not shown
  std::array<uint8_t, 4> Bytes{};
  std::array<std::string, 6> Text;  // display columns, filled by AddSymNode

  // Tree links.
  tNodeData* ParentNode = nullptr;
  std::vector<tNodeData*> Children;
  int RowIndex = -1;  // position among the parent's children; -1 for the root
  bool IsGroup() const { return Sym == nullptr; }
  int Row() const { return RowIndex; }
};

class TSymTree {
 public:
  TSymTree();
  ~TSymTree();
  TSymTree(const TSymTree&) = delete;
  TSymTree& operator=(const TSymTree&) = delete;

  // Set once by the owner: the shared node budget and whether children are
  // kept sorted (all trees but Local).
  void Setup(TNodeBudget* budget, bool sorted);
  bool Sorted() const { return m_sorted; }

  tNodeData& Root() { return m_root; }
  const tNodeData& Root() const { return m_root; }
  // Group nodes in creation order.
  const std::vector<tNodeData*>& Groups() const { return m_groups; }
  tNodeData* Group(size_t i) const { return i < m_groups.size() ? m_groups[i] : nullptr; }

  // Empties the tree; symbols it showed forget their node.
  void Clear();
  tNodeData* AddGroup(const std::string& title);
  // Null when the node budget is spent.
  tNodeData* AddChild(tNodeData* parent);
  // Copies that live as long as the tree's nodes (null past the budget).
  tSymbDef* NewCopy(const tSymbDef& from);
  tFieldList* NewFields();
  // A symbol outside the tree's copies that points at one of them: the
  // pointer is cleared with the tree.
  void NoteLink(tSymbDef** field, tSymbDef* copy);
  size_t NodeCount() const { return m_count; }

  // Sorts the children of every node with the tree order (stable).
  void SortAll();
  // The order of siblings: <0, 0, >0.
  static int CompareNodes(const tNodeData& a, const tNodeData& b);

 private:
  struct TStore;
  void SortChildren(tNodeData& node);
  tNodeData m_root;
  std::vector<tNodeData*> m_groups;
  std::unique_ptr<TStore> m_store;
  TNodeBudget* m_budget = nullptr;
  size_t m_count = 0;
  bool m_sorted = true;
};

}  // namespace vesk
