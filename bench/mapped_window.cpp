// Time from starting a program to its first mapped window under a real X
// server (run it under xvfb-run), vesk32 against Geany, in alternating runs,
// each from a fresh configuration: the empty start, and the workspace of four
// projects with 32 restored tabs each against Geany given the same 128
// files. The window is taken as mapped when the X server reports the first
// MapNotify of a top-level window after the start; the program is then
// killed. Skipped without a display or without geany.
//
// record-repetitions: 1
// record: mapped window, empty start vs Geany | BM_MappedWindowVsGeany:vesk_empty_ms/vesk_empty_cpu_ms | BM_MappedWindowVsGeany:geany_empty_ms/geany_empty_cpu_ms | x<=0.41
// record: mapped window, 4 x 32 tabs vs Geany (same 128 files) | BM_MappedWindowVsGeany:vesk_full_ms/vesk_full_cpu_ms | BM_MappedWindowVsGeany:geany_full_ms/geany_full_cpu_ms | -
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "startup_workspace.h"

namespace {

using namespace vesk::bench::startup;
using Clock = std::chrono::steady_clock;

// Watches the root window for top-level windows being mapped.
class TMapWatch {
 public:
  TMapWatch() {
    m_conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_conn)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_conn, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_conn);
    m_ok = true;
  }
  ~TMapWatch() {
    if (m_conn) xcb_disconnect(m_conn);
  }
  bool Ok() const { return m_ok; }
  // Drops what is pending (windows of an earlier run going away).
  void Drain() {
    while (WaitMap(30)) {
    }
  }
  // Lets the server finish with a program that was killed (freeing a large
  // window tree takes it a while) so that the next run starts on an idle
  // server, whichever program ran before it.
  void Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    Drain();
  }
  // True when a top-level window was mapped within `ms`.
  bool WaitMap(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
    for (;;) {
      while (xcb_generic_event_t* ev = xcb_poll_for_event(m_conn)) {
        const bool map = (ev->response_type & ~0x80) == XCB_MAP_NOTIFY;
        std::free(ev);
        if (map) return true;
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
    }
  }

 private:
  xcb_connection_t* m_conn = nullptr;
  bool m_ok = false;
};

struct TMapped {
  double ms = -1, cpuMs = 0;
};

// Starts `argv`, waits for its window, kills it.
TMapped RunToMap(TMapWatch& watch, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  TMapped r;
  pid_t pid = 0;
  const auto t0 = Clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (watch.WaitMap(20000)) r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  ::kill(pid, SIGKILL);
  int status = 0;
  struct rusage use {};
  wait4(pid, &status, 0, &use);
  r.cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
  watch.Settle();
  return r;
}

bool HaveGeany() { return std::system("command -v geany >/dev/null 2>&1") == 0; }

void BM_MappedWindowVsGeany(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display: run under xvfb-run");
  TMapWatch watch;
  if (!watch.Ok()) return state.SkipWithError("cannot reach the X server");
  if (!HaveGeany()) return state.SkipWithError("geany is not installed");
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("VESK_STARTUP_PROBE");
  const std::string root = NewTempFolder();
  const std::string settings = root.empty() ? std::string() : FullWorkspaceSettings(root);
  if (settings.empty()) return state.SkipWithError("korvogen could not make the workspace");
  const std::string empty = PrepareProgram("[Editor]\r\nAlwaysProtect=False\r\n");
  const std::string full = PrepareProgram(settings);
  if (empty.empty() || full.empty()) return state.SkipWithError("vesk32 is not built");
  const std::vector<std::string> files = FullWorkspaceFiles(root);

  // 0 vesk32 empty, 1 Geany empty, 2 vesk32 full, 3 Geany with the files.
  std::vector<double> ms[4], cpu[4];
  std::vector<std::string> configs;
  int round = 0;
  watch.Drain();
  bool failed = false;
  for (auto _ : state) {
    for (int k = 0; k < 4 && !failed; ++k) {
      const int which = (round + k) % 4;
      std::vector<std::string> args;
      if (which == 0) args = {empty};
      else if (which == 2) args = {full};
      else {
        const std::string config = NewTempFolder();  // a fresh configuration each time
        configs.push_back(config);
        args = {"geany", "-i", "-c", config};
        if (which == 3) args.insert(args.end(), files.begin(), files.end());
      }
      TMapped r = RunToMap(watch, args);
      if (r.ms < 0) {
        state.SkipWithError("a program did not map a window in 20 s");
        failed = true;
        break;
      }
      ms[which].push_back(r.ms);
      cpu[which].push_back(r.cpuMs);
    }
    ++round;
    if (failed) break;
  }
  if (failed) return;
  const char* names[4] = {"vesk_empty", "geany_empty", "vesk_full", "geany_full"};
  for (int w = 0; w < 4; ++w) {
    state.counters[std::string(names[w]) + "_ms"] = Median(ms[w]);
    state.counters[std::string(names[w]) + "_cpu_ms"] = Median(cpu[w]);
  }
  state.counters["empty_ratio"] = Median(ms[0]) / Median(ms[1]);
  state.counters["full_ratio"] = Median(ms[2]) / Median(ms[3]);
  std::error_code ec;
  fs::remove_all(fs::path(empty).parent_path(), ec);
  fs::remove_all(fs::path(full).parent_path(), ec);
  fs::remove_all(root, ec);
  for (const std::string& c : configs) fs::remove_all(c, ec);
}
BENCHMARK(BM_MappedWindowVsGeany)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace
