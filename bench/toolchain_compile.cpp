// Speed of the demo tool chain on a large synthetic project:
// 100 units of 500 declarations each, generated and compiled by the real
// programs of the program folder (as the environment would run them).
//
// record: korvogen, 100 units x 500 declarations | BM_GenerateProject/100/500:wall_ms/cpu_ms | - | -
// record: korvoc, 10 units x 500 declarations | BM_CompileProject/10/500:wall_ms/cpu_ms | - | -
// record: korvoc, 100 units x 500 declarations | BM_CompileProject/100/500:wall_ms/cpu_ms | - | -
// record: korvogen and korvoc, 100 x 500 | BM_GenerateAndCompile/100/500:wall_ms/cpu_ms | - | -
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_tools.h"

namespace {

using vesk::bench::NewTempFolder;

// CPU seconds the started programs used (user and system), so the figure
// stays meaningful on a machine shared with other work.
double g_childCpu = 0;

int Run(const std::string& program, const std::vector<std::string>& args) {
  return vesk::bench::RunQuiet(vesk::bench::ToolPath(program), args, &g_childCpu);
}

using Clock = std::chrono::steady_clock;

// Per iteration: the wall time and the CPU time of the started programs
// (this process only waits), in milliseconds for the record.
void ReportTimes(benchmark::State& state, Clock::time_point start) {
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  state.counters["child_cpu_s"] = benchmark::Counter(g_childCpu, benchmark::Counter::kAvgIterations);
  state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(g_childCpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_GenerateProject(benchmark::State& state) {
  std::string dir = NewTempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  g_childCpu = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (Run("korvogen", {dir + "gen", units, decls}) != 0) {
      state.SkipWithError("korvogen failed (is it built?)");
      break;
    }
  }
  ReportTimes(state, start);
  std::filesystem::remove_all(dir);
}

void BM_CompileProject(benchmark::State& state) {
  std::string dir = NewTempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  if (Run("korvogen", {dir + "gen", units, decls}) != 0) {
    state.SkipWithError("korvogen failed (is it built?)");
    return;
  }
  g_childCpu = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (Run("korvoc", {dir + "gen/Gen.ppro"}) != 0) {
      state.SkipWithError("korvoc failed (is it built?)");
      break;
    }
  }
  ReportTimes(state, start);
  state.counters["declarations"] = static_cast<double>(state.range(0) * state.range(1));
  std::filesystem::remove_all(dir);
}

void BM_GenerateAndCompile(benchmark::State& state) {
  std::string dir = NewTempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  g_childCpu = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (Run("korvogen", {dir + "gen", units, decls}) != 0 || Run("korvoc", {dir + "gen/Gen.ppro"}) != 0) {
      state.SkipWithError("the demo tool chain failed (is it built?)");
      break;
    }
  }
  ReportTimes(state, start);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GenerateProject)->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CompileProject)->Args({10, 500})->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GenerateAndCompile)->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
