/*
 * Builds the symbol trees and words their nodes. A page first gets its group nodes, SymGroupIndex
 * picks the group for a symbol, and AddSymNode adds its node and unfolds pointers, arrays,
 * records, bit sets and pipes below it; TreeGetText later joins a node's text columns into one
 * line. Building also writes to the symbols: Tree and Node, and for pointers Parent, are set to
 * the latest node made. When the tree gives no more nodes or copies, null or false travels up
 * through the recursion and ends the filling.
 */
#include "analysis/sym_nodes.h"

#include "analysis/sym_reader.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// Members unfold through copies; a type that contains itself (a pipe of
// pipes) would unfold without end, so deep nesting counts as a failure.
constexpr int kMaxNodeDepth = 300;

const char* Shown(int code) { return TypeInfo(code).Shown; }

// Only an immediate has a value known from the table; a ROM symbol shows the word instead, and
// other areas stay empty so that TreeGetText leaves the column out.
std::string ValueOrRom(const tSymbDef& s, const std::string& value) {
  return s.Area == arImm ? value : s.Area == arRom ? std::string("ROM") : std::string();
}

tNodeData* NewNode(TSymTree& tree, tSymbDef& sym, tNodeData* parent) {
  tNodeData* n = tree.AddChild(parent);
  if (!n) return nullptr;
  n->Sym = &sym;
  n->Text[0] = sym.Name;
  n->Text[1] = Shown(sym.TypeCode);
  return n;
}

// Addresses are summed unsigned, where an overflow wraps; in signed arithmetic it would be
// undefined.
uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }

// Declared ahead because records and pipes call Add for their members, and Add calls them.
tNodeData* Add(TSymTree& tree, tSymbDef& sym, tNodeData* parent, int depth);

// Adds the node for what the pointer leads to. `target` is the copy of `sym` that Add made with
// type tcPtrTarget; Add has set sym.Parent to it, and target.Parent here leads back, so the two
// refer to each other.
bool PointerMembers(TSymTree& tree, tSymbDef& sym, tSymbDef& target, tNodeData* node, const std::string& value) {
  tNodeData* child = tree.AddChild(node);
  if (!child) return false;
  child->Sym = &target;
  target.Parent = &sym;
  target.Tree = &tree;
  target.Node = child;
  child->Text[0] = target.Name;
  child->Text[1] = Shown(sym.ElemType);
  child->Text[3] = ValueOrRom(sym, value);
  switch (sym.ElemType) {
    case tcPointer:
    case tcPipe:
    case tcPtrTarget:
    case tcRecord:
    case tcArray:
      child->Text[2] = sym.BaseType ? sym.BaseType->Name : std::string("???");
      return true;
    case tcBitSet8:
    case tcBitSet16: {
      child->Text[2] = target.Names ? target.Names->Slot(0) : std::string();
      // A bit set gets one more level below the target, matching the extra child Add gives a plain
      // bit set.
      tNodeData* further = tree.AddChild(child);
      if (!further) return false;
      further->Sym = &target;
      further->Text[0] = target.Name;
      further->Text[1] = Shown(sym.ElemType);
      further->Text[3] = ValueOrRom(sym, value);
      return true;
    }
    default:
      child->Text[2] = sym.Area == arImm ? value : sym.Area == arRom ? std::string("ROM") : std::string("...");
      return true;
  }
}

// One child describes the elements as a whole; they are not listed one by one. The child shares
// the array's symbol, whose Node keeps pointing to the array's own node.
bool ArrayChild(TSymTree& tree, tSymbDef& sym, tNodeData* node) {
  tNodeData* c = tree.AddChild(node);
  if (!c) return false;
  c->Sym = &sym;
  // "[0..6]" and "[0..23]" become "[0..6, 0..23]".
  std::string dims = sym.ArrDef.DimText[0];
  for (size_t d = 1; d < 4; ++d) {
    const std::string& t = sym.ArrDef.DimText[d];
    if (t.empty()) continue;
    if (!dims.empty() && dims.back() == ']') dims.pop_back();
    // The opening bracket is dropped only where there is one, so a dimension text without brackets
    // is joined whole.
    dims += ", " + (t[0] == '[' ? t.substr(1) : t);
  }
  c->Text[0] = sym.Name + dims;
  c->Text[1] = std::string("of ") + Shown(sym.ElemType);
  if (sym.ElemType == tcPointer)
    c->Text[2] = std::string("to ") + Shown(sym.ArrDef.ElemSym ? sym.ArrDef.ElemSym->ElemType : 0);
  return true;
}

// The bytes a field takes up in its record. Size is not used for arrays and pipes, whose full
// extent is TotalSize, nor for pointers, which count as 2 bytes whatever they point to.
int64_t FieldSize(const tSymbDef& f) {
  if (f.TypeCode == tcArray || f.TypeCode == tcPipe) return f.ArrDef.TotalSize;
  if (f.TypeCode == tcPointer) return 2;
  return f.Size;
}

// Places the fields one after another. In a record at 256 with a field of size 2 and then one of
// size 1, they get 256 and 258; through a pointer they get 0 and 2. A record without a field list
// keeps its node and is no failure.
bool RecordMembers(TSymTree& tree, tSymbDef& sym, tNodeData* node, int depth) {
  const tFieldList* fl = sym.Fields;
  if (!fl) return true;
  // A record passed by reference (VAR parameter) is reached through a
  // pointer: its fields are offsets.
  const bool viaPointer = sym.Area == arLocalVar;
  uint64_t addr = viaPointer ? 0 : U(sym.Value);
  for (size_t i = 1; i < fl->Slots.size() && fl->Slots[i]; ++i) {
    const tSymbDef& f = *fl->Slots[i];
    // The field symbols describe the type, while area, kind and address belong to this one record,
    // so each field is copied before these are set.
    tSymbDef* copy = tree.NewCopy(f);
    if (!copy) return false;
    copy->Area = sym.Area;
    copy->Kind = sym.Kind;
    copy->Value = static_cast<int64_t>(addr);
    // Through a pointer the parent is the record parameter itself, since an offset means nothing
    // without it; otherwise the field takes over the record's parent.
    copy->Parent = viaPointer ? &sym : sym.Parent;
    if (!Add(tree, *copy, node, depth + 1)) return false;
    addr += U(FieldSize(f));
  }
  return true;
}

bool PipeMembers(TSymTree& tree, tSymbDef& sym, tNodeData* node, int depth) {
  // The elements start 5 bytes after the pipe's address. With Value 512, Size 4 and Count 3 they
  // lie at 517, 521 and 525.
  uint64_t addr = U(sym.Value) + 5;
  const int64_t step = sym.ElemType == tcArray ? sym.ArrDef.TotalSize : sym.Size;
  for (int32_t e = 0; e < sym.Count; ++e) {
    tSymbDef* copy = tree.NewCopy(sym);
    if (!copy) return false;
    // The copy keeps the pipe's ElemType, so an element that is itself a pipe unfolds again; the
    // depth check in Add ends that.
    copy->TypeCode = sym.ElemType;
    copy->Value = static_cast<int64_t>(addr);
    tNodeData* n = Add(tree, *copy, node, depth + 1);
    if (!n) return false;
    // The copy carries the pipe's name, so the heading is replaced by the element type once the
    // node exists.
    n->Text[0] = Shown(sym.ElemType);
    addr += U(step);
  }
  return true;
}

// Works in two rounds over the type: the first fills the node's columns, the second adds the
// children. A null result can leave a partly filled node in the tree, because nothing here takes
// it back.
tNodeData* Add(TSymTree& tree, tSymbDef& sym, tNodeData* parent, int depth) {
  if (depth > kMaxNodeDepth) return nullptr;
  const std::string value = sym.Area == arImm ? SymValueText(sym) : std::string();
  tNodeData* node = NewNode(tree, sym, parent);
  if (!node) return nullptr;
  sym.Tree = &tree;
  sym.Node = node;
  // A routine with address 0 is marked here; TreePaintText derives its colour from this column
  // being filled.
  if (IsRoutineKind(sym.Kind) && sym.Value == 0) node->Text[5] = "<REMOVED>";
  tSymbDef* target = nullptr;
  switch (sym.TypeCode) {
    case tcPointer:
      node->Text[2] = Shown(sym.ElemType);
      // Set for pointers only, and the second switch dereferences it for pointers only; the two
      // cases must stay paired.
      target = tree.NewCopy(sym);
      if (!target) return nullptr;
      target->TypeCode = tcPtrTarget;
      // The copy takes the format of the type pointed to, not that of the pointer.
      target->Format = TypeInfo(sym.ElemType).Format;
      sym.Parent = target;
      tree.NoteLink(&sym.Parent, target);
      break;
    case tcArray:
      node->Text[2] = Shown(sym.ElemType);
      break;
    case tcBitSet8:
    case tcBitSet16:
      node->Text[2] = sym.Names ? sym.Names->Slot(0) : std::string();
      break;
    case tcPipe:
      node->Text[2] = Shown(sym.ElemType);
      node->Text[3] = "0";
      break;
    case tcFile:
      node->Text[3] = Shown(sym.ElemType);
      break;
    case tcNamed:
    case tcRecord:
    case tcProcedure:
    case tcFunction:
    case tcProcess:
    case tcTask:
    case tcPtrTarget:
      break;
    default:
      node->Text[2] = ValueOrRom(sym, value);
      break;
  }
  bool ok = true;
  switch (sym.TypeCode) {
    case tcPointer:
      ok = PointerMembers(tree, sym, *target, node, value);
      break;
    case tcArray:
      // An array whose first dimension has no length gets no child.
      if (sym.ArrDef.Len[0] > 0) ok = ArrayChild(tree, sym, node);
      break;
    case tcBitSet8:
    case tcBitSet16: {
      // NewNode and not Add: the symbol is the same bit set, and Add would unfold it again until
      // the depth limit.
      tNodeData* c = NewNode(tree, sym, node);
      if (c) c->Text[3] = ValueOrRom(sym, value);
      ok = c != nullptr;
      break;
    }
    case tcRecord:
      ok = RecordMembers(tree, sym, node, depth);
      break;
    case tcPipe:
      ok = PipeMembers(tree, sym, node, depth);
      break;
    default:
      break;
  }
  return ok ? node : nullptr;
}

}  // namespace

// The order of the captions is the numbering SymGroupIndex returns, so the two must change
// together. The lists are static, which keeps the returned reference valid.
const std::vector<std::string>& GroupCaptions(TTreePage page) {
  static const std::vector<std::string> plain = {"constants", "types", "variables", "functions"};
  static const std::vector<std::string> unit = {"constants export", "types     export", "variables export",
                                                "functions export", "constants",        "types",
                                                "variables",        "functions"};
  static const std::vector<std::string> local = {"constants", "types", "variables"};
  return page == tpUnit ? unit : page == tpLocal ? local : plain;
}

void MakeGroupNodes(TSymTree& tree, TTreePage page) {
  for (const std::string& caption : GroupCaptions(page)) tree.AddGroup(caption);
}

// On the unit page the exported groups come first: an exported function gets 3, a variable that is
// not exported gets 4 + 2 = 6. -1 means the page has no place for the symbol.
int SymGroupIndex(const tSymbDef& sym, TTreePage page) {
  int base;
  switch (sym.Kind) {
    case skConst: base = 0; break;
    case skType: base = 1; break;
    case skVar: base = 2; break;
    case skProc:
    case skFunc: base = 3; break;
    case skProcess: base = page == tpSystem ? -1 : 3; break;
    default: return -1;
  }
  if (base < 0) return -1;
  if (page == tpUnit) return (sym.Exported ? 0 : 4) + base;
  // The local page has three groups, so index 3 would point past the last one.
  if (page == tpLocal && base == 3) return -1;
  return base;
}

tNodeData* AddSymNode(TSymTree& tree, tSymbDef& sym, tNodeData* parent) { return Add(tree, sym, parent, 0); }

// Empty columns are left out with their separators: name "Count", type "Byte" and value "5" give
// "Count : Byte=5". Routines show no type column.
std::string TreeGetText(const tNodeData& node, TTreePage page) {
  if (node.IsGroup()) return node.Title;
  const tSymbDef& s = *node.Sym;
  std::string t = node.Text[0];
  if (!IsRoutineKind(s.Kind)) t += " : " + node.Text[1];
  if (!node.Text[2].empty()) t += "=" + node.Text[2];
  if (!node.Text[3].empty()) t += " " + node.Text[3];
  if (!node.Text[4].empty()) t += " " + node.Text[4];
  // Only the project page names the unit, and only for exported symbols.
  if (page == tpProject && s.Exported) t += " [" + ChangeFileExt(s.UnitName, "") + "]";
  if (!node.Text[5].empty()) t += " " + node.Text[5];
  return t;
}

int32_t TreePaintText(const tNodeData& node) {
  if (node.IsGroup()) return -1;
  return node.Text[5].empty() ? 0 : MaroonColor;
}

// The tree is cleared before the entry is checked, so entry 0, -1 or one past the limit leaves an
// empty page without groups.
void ShowUnitSyms(tSlotSymbols& table, int entry) {
  TSymTree& tree = table.Tree(tpUnit);
  tree.Clear();
  if (entry <= 0 || entry > tSlotSymbols::MaxUnits) return;
  MakeGroupNodes(tree, tpUnit);
  const TDict& d = table.Dict[static_cast<size_t>(entry)];
  // Filling stops quietly at the node budget.
  auto fill = [&](const std::vector<std::string>& names, const TSymMap& map) {
    // The name list sets the order and the map supplies the symbol; a name the map does not know
    // is skipped.
    for (const std::string& name : names) {
      tSymbDef* s = TDict::Find(map, name);
      if (!s) continue;
      const int g = SymGroupIndex(*s, tpUnit);
      if (g >= 0 && !AddSymNode(tree, *s, tree.Group(static_cast<size_t>(g)))) return false;
    }
    return true;
  };
  // Exports are added only if the locals all fitted; what was added is sorted either way.
  if (fill(d.LocalNames, d.LocalDict)) fill(d.ExportNames, d.ExportDict);
  tree.SortAll();
}

// Only unit entries count, so a .PAS file listed as another kind is passed over. The -1 for an
// unknown file can go straight to ShowUnitSyms, which then shows nothing.
int UnitEntryForFile(const tSlotSymbols& table, const std::string& fileName) {
  if (!SameText(ExtractFileExt(fileName), ".PAS")) return -1;
  const std::string name = ExtractFileName(fileName);
  for (int i = 0; i < table.FileCount; ++i) {
    const tFileDesc& f = table.Files[static_cast<size_t>(i)];
    if (f.FileKind == fkUnit && SameText(ExtractFileName(f.FileName), name)) return f.UnitIndex;
  }
  return -1;
}

// Climbs to the node directly below a group, so a field deep inside a record leads to the variable
// that holds it. A group has no such node and gives null.
const tNodeData* JumpNodeOf(const tNodeData& node) {
  if (node.IsGroup()) return nullptr;
  const tNodeData* n = &node;
  while (n->ParentNode && !n->ParentNode->IsGroup()) n = n->ParentNode;
  return n;
}

}  // namespace vesk
