// libFuzzer target for the symbol file reader: any bytes read without a
// crash, leak or undefined behaviour; then every unit page is built and
// every node's text and every symbol's value text is asked for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/sym_nodes.h"
#include "analysis/sym_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Visit(const vesk::tNodeData& parent, vesk::TTreePage page, size_t& count) {
  for (const vesk::tNodeData* n : parent.Children) {
    Check(n->ParentNode == &parent);
    std::string text = vesk::TreeGetText(*n, page);
    (void)vesk::TreePaintText(*n);
    if (n->Sym) text += vesk::SymValueText(*n->Sym);
    ++count;
    Visit(*n, page, count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto table = vesk::NewSlotSymbols();
  // A small budget keeps each input quick; the budget path is fuzzed too.
  table->Pool.SetBudget(20000);
  table->Nodes.Limit = 20000;
  vesk::TSymReadContext ctx;
  ctx.ProjectName = "Fuzz";
  ctx.CPUname = "XMEGA";
  ctx.Message = [](vesk::TMsgKind, const std::string& text, vesk::TMsgButtons) {
    Check(!text.empty());
    return vesk::mbOK;
  };
  vesk::ReadSymLines(*table, vesk::SplitSymLines(std::string(reinterpret_cast<const char*>(data), size)), ctx);
  for (int p : {vesk::tpSystem, vesk::tpProject, vesk::tpLocal}) {
    size_t count = 0;
    Visit(table->Trees[static_cast<size_t>(p)].Root(), static_cast<vesk::TTreePage>(p), count);
  }
  for (int entry = -1; entry <= vesk::tSlotSymbols::MaxUnits; ++entry) {
    const vesk::TDict& d = table->Dict[static_cast<size_t>(std::max(entry, 0))];
    if (entry > 0 && d.LocalNames.empty() && d.ExportNames.empty()) continue;
    vesk::ShowUnitSyms(*table, entry);
    size_t count = 0;
    Visit(table->Tree(vesk::tpUnit).Root(), vesk::tpUnit, count);
    Check(table->Nodes.Used <= table->Nodes.Limit);
  }
  for (int i = 1; i <= table->FileCount; ++i) Check(table->File(i)->LineCount <= vesk::tFileDesc::MaxLines);
  return 0;
}
