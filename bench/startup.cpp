// Start-up of the IDE to its first painted window with an empty workspace.
// Each iteration starts the real program (a copy in a fresh folder, so no
// settings and no projects are there) on the offscreen platform with
// VESK_STARTUP_PROBE set; the program paints its window, prints the time
// from the start of main to the first paint and quits. The iteration's time
// is the whole process: exec, libraries, window, paint, exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string PrepareProgram() {
  fs::path src = fs::path(VESK_PROGRAM_DIR) / "vesk32";
  if (!fs::exists(src)) return {};
  std::string tmpl = (fs::temp_directory_path() / "vesk-startup-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return {};
  fs::path dst = fs::path(tmpl) / "vesk32";
  fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
  return dst.string();
}

// Runs the program once; returns the start-up time it reported (ms), or -1.
double RunOnce(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  size_t at = text.find("startup_ms=");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 11);
}

void BM_StartupToFirstPaint(benchmark::State& state) {
  std::string program = PrepareProgram();
  if (program.empty()) {
    state.SkipWithError("vesk32 is not built");
    return;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("VESK_STARTUP_PROBE", "1", 1);
  double reported = 0;
  int runs = 0;
  for (auto _ : state) {
    double ms = RunOnce(program);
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

}  // namespace
