// Speed of the folder search against grep on the same corpus, in one run:
// the core's search for "Needle" (whole words, without case, "*.pas",
// subfolders, no result cap) and `LC_ALL=C grep -rnwi Needle DIR` with its
// output written to a file (to /dev/null grep would stop reading a file at
// its first match). The two alternate; medians of wall and CPU time are
// reported (the machine is shared). Goal: not slower than grep.
//
// The corpus: VESK_SEARCH_CORPUS names a folder made by
//   gen_corpus.py DIR 5000 10
// (5,000 files, 51 MB); the benchmark refuses to run without it.
//
// record: find in files against grep | BM_FindInFilesVsGrep:core_wall_ms/core_cpu_ms | BM_FindInFilesVsGrep:grep_wall_ms/grep_cpu_ms | x<=1.0
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "search/find_in_files.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double SelfCpu() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return Seconds(use.ru_utime) + Seconds(use.ru_stime);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs grep with its output in `outFile`; the CPU seconds it used.
bool RunGrep(const std::string& dir, const std::string& outFile, double& cpu) {
  std::vector<std::string> args = {"grep", "-rnwi", "Needle", dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"LC_ALL=C"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  cpu = Seconds(use.ru_utime) + Seconds(use.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t CountLines(const std::string& file) {
  std::ifstream in(file);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

size_t CoreSearch(const std::string& dir) {
  vesk::TFindInFiles s;
  s.Where = vesk::swDirectories;
  s.Directory = dir;
  s.Mask = "*.pas";
  s.IncludeSubdirs = true;
  s.FindText = "Needle";
  s.Options = vesk::soWholeWords;
  s.Cap = static_cast<size_t>(-1);
  s.Execute();
  benchmark::DoNotOptimize(s.Rows().data());
  return s.MatchCount();
}

void BM_FindInFilesVsGrep(benchmark::State& state) {
  const char* corpus = std::getenv("VESK_SEARCH_CORPUS");
  if (!corpus || !*corpus) {
    state.SkipWithError("set VESK_SEARCH_CORPUS to a folder made by gen_corpus.py DIR 5000 10");
    return;
  }
  const std::string dir = corpus;
  const std::string out = "/tmp/vesk-bench-grep-" + std::to_string(getpid()) + ".txt";
  double cpu = 0;
  // Warm the page cache and learn what grep finds.
  if (!RunGrep(dir, out, cpu)) {
    state.SkipWithError("grep failed");
    return;
  }
  const size_t grepCount = CountLines(out);
  const size_t coreCount = CoreSearch(dir);
  if (coreCount != grepCount) {
    state.SkipWithError(("the core found " + std::to_string(coreCount) + ", grep " + std::to_string(grepCount)).c_str());
    return;
  }
  std::vector<double> coreWall, coreCpu, grepWall, grepCpu;
  for (auto _ : state) {
    double c0 = SelfCpu();
    auto t0 = Clock::now();
    CoreSearch(dir);
    auto t1 = Clock::now();
    coreCpu.push_back(SelfCpu() - c0);
    coreWall.push_back(std::chrono::duration<double>(t1 - t0).count());
    state.SetIterationTime(coreWall.back());

    auto t2 = Clock::now();
    RunGrep(dir, out, cpu);
    grepWall.push_back(std::chrono::duration<double>(Clock::now() - t2).count());
    grepCpu.push_back(cpu);
  }
  std::remove(out.c_str());
  state.counters["matches"] = static_cast<double>(coreCount);
  state.counters["core_wall_ms"] = Median(coreWall) * 1e3;
  state.counters["grep_wall_ms"] = Median(grepWall) * 1e3;
  state.counters["core_cpu_ms"] = Median(coreCpu) * 1e3;
  state.counters["grep_cpu_ms"] = Median(grepCpu) * 1e3;
  state.counters["wall_ratio"] = Median(coreWall) / Median(grepWall);
  state.counters["cpu_ratio"] = Median(coreCpu) / Median(grepCpu);
}

}  // namespace

BENCHMARK(BM_FindInFilesVsGrep)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
