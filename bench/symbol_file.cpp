// Speed of reading a large symbol file: 100 units of 500 declarations,
// every fourth constant in flash, made by korvogen and compiled by korvoc
// once. (a) the file read into lines; (b) the whole reading with the
// System and Project trees and the Unit page of unit 50. Goals: (b) at
// most 300 ms and at most ten times (a).
//
// record: symbol file read with trees, against its lines | BM_ReadSymFileAndTrees | BM_ReadIntoLines | x<=10
// record: symbol file read with trees | BM_ReadSymFileAndTrees | - | ms<=300
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/sym_nodes.h"
#include "analysis/sym_reader.h"
#include "bench_tools.h"
#include "platform/file_io.h"

namespace {

// The generated and compiled project, made once for all benchmarks.
const std::string& SymbolFile() {
  static const std::string path = [] {
    std::string dir = vesk::bench::GeneratedProject(100, 500, true, true);
    return dir.empty() ? dir : dir + "Gen.u";
  }();
  return path;
}

void BM_ReadIntoLines(benchmark::State& state) {
  const std::string& path = SymbolFile();
  if (path.empty()) return state.SkipWithError("korvogen or korvoc failed (are they built?)");
  size_t lines = 0;
  for (auto _ : state) {
    std::string text;
    vesk::ReadFileBytes(path, text);
    auto l = vesk::SplitSymLines(text);
    lines = l.size();
    benchmark::DoNotOptimize(l);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_ReadSymFileAndTrees(benchmark::State& state) {
  const std::string& path = SymbolFile();
  if (path.empty()) return state.SkipWithError("korvogen or korvoc failed (are they built?)");
  auto table = vesk::NewSlotSymbols();
  vesk::TSymReadContext ctx;
  ctx.ProjectName = "Gen";
  int messages = 0;
  ctx.Message = [&messages](vesk::TMsgKind, const std::string&, vesk::TMsgButtons) {
    ++messages;
    return vesk::mbOK;
  };
  for (auto _ : state) {
    vesk::ReadSymFile(*table, path, ctx);
    vesk::ShowUnitSyms(*table, 50);
  }
  if (messages) state.SkipWithError("the reading showed a message");
  state.counters["symbols"] = static_cast<double>(table->Pool.Symbols());
  state.counters["nodes"] = static_cast<double>(table->Nodes.Used);
  state.counters["rom_constants"] = [&] {
    int rom = 0;
    for (const auto& d : table->Dict)
      for (const auto& [name, s] : d.LocalDict) rom += s->Area == vesk::arRom;
    return static_cast<double>(rom);
  }();
}

}  // namespace

BENCHMARK(BM_ReadIntoLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSymFileAndTrees)->Unit(benchmark::kMillisecond);
