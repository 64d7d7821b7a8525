// Start-up of the IDE to its first painted window. Each run starts the real
// program (a copy in a fresh folder beside the files it reads at run time)
// on the offscreen platform with VESK_STARTUP_PROBE set; the program paints
// its window once its first activation has run, prints the time from the
// start of main to that paint and quits.
//
// BM_StartupToFirstPaint: an empty workspace (no settings, no projects); the
// iteration's time is the whole process: exec, libraries, window, paint, exit.
// BM_StartupEmptyVsFullWorkspace: runs alternate between the empty start
// and one that restores four projects of 32 tabs each (128 korvogen units of
// about 20 KB); medians of the reported paint time, the process's wall and
// CPU time and its peak resident memory.
//
// record: start-up, empty workspace | BM_StartupToFirstPaint | - | -
// record: start-up 4 x 32 tabs, to first paint | BM_StartupEmptyVsFullWorkspace:full_paint_ms | BM_StartupEmptyVsFullWorkspace:empty_paint_ms | x<=1.5
// record: start-up 4 x 32 tabs, whole process | BM_StartupEmptyVsFullWorkspace:full_wall_ms/full_cpu_ms | BM_StartupEmptyVsFullWorkspace:empty_wall_ms/empty_cpu_ms | -
// record: start-up 4 x 32 tabs, peak RSS (MB) | BM_StartupEmptyVsFullWorkspace:full_rss_mb | BM_StartupEmptyVsFullWorkspace:empty_rss_mb | x<=1.3
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "startup_workspace.h"

extern char** environ;

namespace {

using namespace vesk::bench::startup;

struct TRun {
  double paintMs = -1;  // as the program reported it
  double wallMs = 0, cpuMs = 0, rssMb = 0;
};

// Runs the program once.
TRun RunOnce(const std::string& program) {
  TRun r;
  int out[2];
  if (pipe(out) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  auto t0 = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (rc != 0) return r;
  int status = 0;
  struct rusage use {};
  wait4(pid, &status, 0, &use);
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
  r.rssMb = static_cast<double>(use.ru_maxrss) / 1024.0;
  size_t at = text.find("startup_ms=");
  if (at != std::string::npos) r.paintMs = std::atof(text.c_str() + at + 11);
  return r;
}

void Probe() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("VESK_STARTUP_PROBE", "1", 1);
}

void BM_StartupToFirstPaint(benchmark::State& state) {
  std::string program = PrepareProgram();
  if (program.empty()) {
    state.SkipWithError("vesk32 is not built");
    return;
  }
  Probe();
  double reported = 0;
  int runs = 0;
  for (auto _ : state) {
    double ms = RunOnce(program).paintMs;
    if (ms < 0) {
      state.SkipWithError("the program did not report its start-up");
      break;
    }
    reported += ms;
    ++runs;
  }
  if (runs) state.counters["main_to_paint_ms"] = reported / runs;
  std::error_code ec;
  fs::remove_all(fs::path(program).parent_path(), ec);
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_StartupEmptyVsFullWorkspace(benchmark::State& state) {
  const std::string root = NewTempFolder();
  const std::string settings = root.empty() ? std::string() : FullWorkspaceSettings(root);
  if (settings.empty()) {
    state.SkipWithError("korvogen could not make the workspace");
    return;
  }
  // The same run-time files for both, so only the workspace differs.
  const std::string empty = PrepareProgram("[Editor]\r\nAlwaysProtect=False\r\n");
  const std::string full = PrepareProgram(settings);
  if (empty.empty() || full.empty()) {
    state.SkipWithError("vesk32 is not built");
    return;
  }
  Probe();
  std::vector<double> paint[2], wall[2], cpu[2], rss[2];
  int i = 0;
  bool failed = false;
  for (auto _ : state) {
    // Alternate which one goes first: the machine is shared.
    for (int k = 0; k < 2 && !failed; ++k) {
      const int which = (i + k) % 2;
      TRun r = RunOnce(which ? full : empty);
      if (r.paintMs < 0) {
        state.SkipWithError("the program did not report its start-up");
        failed = true;
        break;
      }
      paint[which].push_back(r.paintMs);
      wall[which].push_back(r.wallMs);
      cpu[which].push_back(r.cpuMs);
      rss[which].push_back(r.rssMb);
    }
    ++i;
    if (failed) break;
  }
  if (failed) return;
  const char* names[2] = {"empty", "full"};
  for (int w = 0; w < 2; ++w) {
    const std::string n = names[w];
    state.counters[n + "_paint_ms"] = Median(paint[w]);
    state.counters[n + "_wall_ms"] = Median(wall[w]);
    state.counters[n + "_cpu_ms"] = Median(cpu[w]);
    state.counters[n + "_rss_mb"] = Median(rss[w]);
  }
  state.counters["paint_ratio"] = Median(paint[1]) / Median(paint[0]);
  state.counters["rss_ratio"] = Median(rss[1]) / Median(rss[0]);
  std::error_code ec;
  fs::remove_all(fs::path(empty).parent_path(), ec);
  fs::remove_all(fs::path(full).parent_path(), ec);
  fs::remove_all(root, ec);
}
BENCHMARK(BM_StartupEmptyVsFullWorkspace)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace
