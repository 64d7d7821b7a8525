/*
 * Holds one symbol tree: nodes, symbol copies and field lists live in deques, so the raw pointers
 * handed out stay valid while more are appended. AddChild makes each node and charges it to the
 * shared budget, and AddGroup builds on it. Siblings are simply appended, so the tree order holds
 * only once SortAll has run. Clear returns the charge and cuts the pointers that lead in from
 * outside before it drops the storage.
 */
#include "analysis/sym_tree.h"

#include <deque>

#include "analysis/sym_table.h"

namespace vesk {

struct TSymTree::TStore {
  std::deque<tNodeData> nodes;
  std::deque<tSymbDef> copies;
  std::deque<tFieldList> fields;
  std::vector<std::pair<tSymbDef**, tSymbDef*>> links;
};

TSymTree::TSymTree() : m_store(std::make_unique<TStore>()) {}

TSymTree::~TSymTree() { Clear(); }

void TSymTree::Setup(TNodeBudget* budget, bool sorted) {
  m_budget = budget;
  m_sorted = sorted;
}

void TSymTree::Clear() {
  // A field that has since been pointed elsewhere is left alone. Each noted field is dereferenced
  // here, so it must still exist when the tree is cleared.
  for (auto& [field, copy] : m_store->links)
    if (*field == copy) *field = nullptr;
  m_store->links.clear();
  // Must run before the copies are dropped, since a node's Sym may be one of them.
  for (tNodeData& n : m_store->nodes)
    if (n.Sym && n.Sym->Tree == this) {
      n.Sym->Tree = nullptr;
      n.Sym->Node = nullptr;
    }
  // The min stops the unsigned count from wrapping. The destructor comes through here too, so the
  // budget must outlive the tree.
  if (m_budget) m_budget->Used -= std::min(m_budget->Used, m_count);
  m_count = 0;
  m_root.Children.clear();
  m_groups.clear();
  m_store->nodes.clear();
  m_store->copies.clear();
  m_store->fields.clear();
}

tNodeData* TSymTree::AddChild(tNodeData* parent) {
  if (!parent) return nullptr;
  if (m_budget) {
    if (m_budget->Used >= m_budget->Limit) return nullptr;
    ++m_budget->Used;
  }
  ++m_count;
  tNodeData& n = m_store->nodes.emplace_back();
  n.ParentNode = parent;
  n.RowIndex = static_cast<int>(parent->Children.size());
  parent->Children.push_back(&n);
  return &n;
}

tNodeData* TSymTree::AddGroup(const std::string& title) {
  tNodeData* g = AddChild(&m_root);
  if (!g) return nullptr;
  g->Title = title;
  m_groups.push_back(g);
  return g;
}

tSymbDef* TSymTree::NewCopy(const tSymbDef& from) {
  // A copy always comes with a node; the node budget bounds both.
  if (m_budget && m_budget->Used >= m_budget->Limit) return nullptr;
  tSymbDef& c = m_store->copies.emplace_back(from);
  // The back links taken over from the source would tie the copy to the source's node.
  c.Tree = nullptr;
  c.Node = nullptr;
  return &c;
}

void TSymTree::NoteLink(tSymbDef** field, tSymbDef* copy) { m_store->links.emplace_back(field, copy); }

tFieldList* TSymTree::NewFields() {
  if (m_budget && m_budget->Used >= m_budget->Limit) return nullptr;
  return &m_store->fields.emplace_back();
}

namespace {
unsigned char Up(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Up(a[i]), y = Up(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

int TSymTree::CompareNodes(const tNodeData& a, const tNodeData& b) {
  // Group nodes keep the order they were made in.
  if (a.IsGroup() || b.IsGroup()) return 0;
  // Only a's texts choose the column: with a's first text empty, the second texts are compared
  // even if b has a first one.
  if (!a.Text[0].empty()) return CompareNoCase(a.Text[0], b.Text[0]);
  if (!a.Text[1].empty()) return CompareNoCase(a.Text[1], b.Text[1]);
  return 0;
}

void TSymTree::SortChildren(tNodeData& node) {
  // Merge sort of our own: stable, and safe with an order that is not
  // strict for odd texts (an empty name against a filled one).
  std::vector<tNodeData*>& v = node.Children;
  const size_t n = v.size();
  if (n < 2) return;
  std::vector<tNodeData*> tmp(n);
  // Runs double each pass: 5 nodes take widths 1, 2 and 4. On equal nodes the left run goes first,
  // which keeps the sort stable.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = CompareNodes(*v[j], *v[i]) < 0 ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
  // AddChild numbered the rows by insertion, so they are renumbered here.
  for (size_t i = 0; i < n; ++i) v[i]->RowIndex = static_cast<int>(i);
}

void TSymTree::SortAll() {
  if (!m_sorted) return;
  SortChildren(m_root);
  for (tNodeData& n : m_store->nodes) SortChildren(n);
}

}  // namespace vesk
