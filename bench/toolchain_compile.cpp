// Speed of the demo tool chain on a large synthetic project:
// 100 units of 500 declarations each, generated and compiled by the real
// programs of the program folder (as the environment would run them).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// CPU seconds the started programs used (user and system), so the figure
// stays meaningful on a machine shared with other work.
double g_childCpu = 0;

int Run(const std::string& program, const std::vector<std::string>& args) {
  std::string path = std::string(VESK_PROGRAM_DIR) + "/" + program;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  struct rusage use {};
  wait4(pid, &status, 0, &use);
  g_childCpu += use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-bench-XXXXXX").string();
  return std::string(mkdtemp(tmpl.data())) + "/";
}

void BM_GenerateProject(benchmark::State& state) {
  std::string dir = TempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  g_childCpu = 0;
  for (auto _ : state)
    if (Run("korvogen", {dir + "gen", units, decls}) != 0) state.SkipWithError("korvogen failed (is it built?)");
  state.counters["child_cpu_s"] = benchmark::Counter(g_childCpu, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(dir);
}

void BM_CompileProject(benchmark::State& state) {
  std::string dir = TempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  if (Run("korvogen", {dir + "gen", units, decls}) != 0) {
    state.SkipWithError("korvogen failed (is it built?)");
    return;
  }
  g_childCpu = 0;
  for (auto _ : state)
    if (Run("korvoc", {dir + "gen/Gen.ppro"}) != 0) state.SkipWithError("korvoc failed (is it built?)");
  state.counters["child_cpu_s"] = benchmark::Counter(g_childCpu, benchmark::Counter::kAvgIterations);
  state.counters["declarations"] = static_cast<double>(state.range(0) * state.range(1));
  std::filesystem::remove_all(dir);
}

void BM_GenerateAndCompile(benchmark::State& state) {
  std::string dir = TempFolder();
  std::string units = std::to_string(state.range(0)), decls = std::to_string(state.range(1));
  g_childCpu = 0;
  for (auto _ : state) {
    if (Run("korvogen", {dir + "gen", units, decls}) != 0 || Run("korvoc", {dir + "gen/Gen.ppro"}) != 0)
      state.SkipWithError("the demo tool chain failed (is it built?)");
  }
  state.counters["child_cpu_s"] = benchmark::Counter(g_childCpu, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GenerateProject)->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CompileProject)->Args({10, 500})->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_GenerateAndCompile)->Args({100, 500})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
