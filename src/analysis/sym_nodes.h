#pragma once
// Symbols shown as tree nodes: the group nodes of each page, AddSymNode
// (a symbol and its members: pointer target, array dimensions, bit set
// value, record fields, pipe elements), the text and colour of a node and
// the Unit page of a unit entry.
#include <cstdint>
#include <string>

#include "analysis/sym_table.h"

namespace vesk {

// Captions of the group nodes of a page, in creation order.
const std::vector<std::string>& GroupCaptions(TTreePage page);
// Makes the group nodes of a page under the tree's root.
void MakeGroupNodes(TSymTree& tree, TTreePage page);
// The group a symbol goes to on a page (index into the tree's groups), or
// -1 when the page does not show it.
int SymGroupIndex(const tSymbDef& sym, TTreePage page);

// Adds the symbol and its members below `parent`; records the node in the
// symbol. Null (nothing more added) when the node budget is spent.
tNodeData* AddSymNode(TSymTree& tree, tSymbDef& sym, tNodeData* parent);

// The text of a node as the tree shows it on `page`.
std::string TreeGetText(const tNodeData& node, TTreePage page);
// The colour of a node's text: 128 (maroon) for removed routines, 0 for
// other symbols, -1 for group nodes (the tree's own colour).
int32_t TreePaintText(const tNodeData& node);
inline constexpr int32_t MaroonColor = 128;

// Rebuilds the Unit tree for a unit entry; an entry of 0 or less leaves it
// empty, without group nodes.
void ShowUnitSyms(tSlotSymbols& table, int entry);

// The unit entry a tab's file stands for: a ".PAS" file whose name (without
// folder, no case) is a unit file of the table; -1 otherwise.
int UnitEntryForFile(const tSlotSymbols& table, const std::string& fileName);

// The node a double click works on: the ancestor of `node` directly below
// a group node (the node itself when it is one); null for group nodes.
const tNodeData* JumpNodeOf(const tNodeData& node);

}  // namespace vesk
