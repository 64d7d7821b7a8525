// vesk32-cli symbols and symbols-map: the symbol trees, the memory map and
// the file table read from a project's symbol file, as loading the project
// leaves them.
#include <cstdio>

#include "analysis/symbol_service.h"
#include "build/build_service.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "cli/project_session.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

// Both commands load the project into a TSymbolSession and then read the symbol table of the
// current slot. One command prints a symbol tree by recursion, or looks up a node in it and prints
// the result of a double click there. The other writes memory ranges, totals and the file table as
// tab-separated lines. Arguments are checked before a session is built, so a usage error loads
// nothing. The registrations at the end run during static initialisation and make both commands
// known to the dispatcher.
constexpr const char* kSymbolsUsage = "symbols PROJECT [--page system|project|unit:FILE|local] [--jump TEXT]";
constexpr const char* kMapUsage = "symbols-map PROJECT";


// Writes a node before its children, indented two spaces per level, so a node at depth 2 starts
// after four spaces. The node passed in is not printed itself, which keeps the root out of the
// output.
void PrintTree(const tNodeData& parent, TTreePage page, int depth) {
  for (const tNodeData* n : parent.Children) {
    std::string line(static_cast<size_t>(2 * depth), ' ');
    line += TreeGetText(*n, page);
    if (TreePaintText(*n) == MaroonColor) line += " (maroon)";
    std::printf("%s\n", line.c_str());
    PrintTree(*n, page, depth + 1);
  }
}

// Searches in the order in which PrintTree prints, so of several nodes with equal text the first
// printed one is found. The whole text must match, including case, but without the indentation and
// the maroon mark.
const tNodeData* FindNode(const tNodeData& parent, TTreePage page, const std::string& text) {
  for (const tNodeData* n : parent.Children) {
    if (TreeGetText(*n, page) == text) return n;
    if (const tNodeData* found = FindNode(*n, page, text)) return found;
  }
  return nullptr;
}

int RunSymbols(TCliContext& ctx, std::vector<std::string>& args) {
  std::string pageArg = "project", jump;
  TakeOption(args, "--page", pageArg);
  const bool jumping = TakeOption(args, "--jump", jump);
  TTreePage page = tpProject;
  std::string unitFile;
  if (pageArg == "system") page = tpSystem;
  else if (pageArg == "project") page = tpProject;
  else if (pageArg == "local") page = tpLocal;
  else if (pageArg.rfind("unit:", 0) == 0 && pageArg.size() > 5) {
    // A bare "unit:" has been turned away by the size test, so the file name is not empty here:
    // "unit:foo.pas" leaves "foo.pas".
    page = tpUnit;
    unitFile = pageArg.substr(5);
  } else {
    return UsageError(std::string("usage: ") + kSymbolsUsage);
  }
  // Options have been taken out by now. A trailing "--page" without a value stays in args and is
  // caught here as a second argument.
  if (args.size() != 1) return UsageError(std::string("usage: ") + kSymbolsUsage);
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  if (page == tpUnit) s.symbols.ShowUnitFor(s.app.CurSlot, unitFile);
  const TSymTree& tree = s.symbols.Table(s.app.CurSlot).Tree(page);
  if (!jumping) {
    PrintTree(tree.Root(), page, 0);
    return ExitOk;
  }
  const tNodeData* node = FindNode(tree.Root(), page, jump);
  if (!node) {
    std::fprintf(stderr, "vesk32-cli: no node %s\n", jump.c_str());
    return ExitFailed;
  }
  for (const std::string& line : JumpOutputLines(s.app, s.symbols.TreeDblClick(page, *node)))
    std::printf("%s\n", line.c_str());
  return ExitOk;
}

// Pads to five digits, so 496 gives $001F0. Larger values grow to at most eight digits, which
// still fit the buffer.
std::string Hex5(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%05X", static_cast<unsigned>(v));
  return buf;
}

int RunMap(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError(std::string("usage: ") + kMapUsage);
  TSymbolSession s(ctx);
  if (!s.LoadOrSay(args[0])) return ExitFailed;
  const tSlotSymbols& t = s.symbols.Table(s.app.CurSlot);
  for (size_t i = 0; i < t.UsedArr.size(); ++i) {
    const tUsedRec& r = t.UsedArr[i];
    // Skipped entries keep their index, so the printed numbers can have gaps.
    if (r.Size <= 0) continue;
    std::printf("map\t%zu\t%s\t%s\t%s\t%d\n", i, r.Name.c_str(), Hex5(r.Start).c_str(), Hex5(r.End).c_str(), r.Size);
  }
  std::printf("RomSize\t%d\nCodeTotal\t%d\nBootApp\t%s\nRomConstStart\t%d\n", t.RomSize, t.CodeTotal,
              t.BootApp ? "True" : "False", t.RomConstStart);
  static const char* const kinds[] = {"program", "unit", "include"};
  // File numbers start at 1 and include FileCount itself.
  for (int i = 1; i <= t.FileCount; ++i) {
    const tFileDesc& f = *t.File(i);
    // Kinds from 3 upwards print as "include", which keeps the index below the end of the three
    // names.
    std::printf("file\t%d\t%s\t%d\t%d\t%s\n", i, f.FileKind < 3 ? kinds[f.FileKind] : "include", f.UnitIndex,
                f.LineCount, f.FileName.c_str());
  }
  return ExitOk;
}

}  // namespace

static bool regSymbols = RegisterCommand({"symbols", kSymbolsUsage, RunSymbols});
static bool regMap = RegisterCommand({"symbols-map", kMapUsage, RunMap});

}  // namespace vesk::cli
