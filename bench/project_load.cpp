// Loading a project with 32 tabs of 200 KB each into a slot: the core's
// share of the time to the first painted editor (the window adds painting
// one editor). Closing writes the project file back.
//
// record: project load, 32 tabs of 200 KB | BM_LoadProject32x200K | - | -
// record: project close, 32 tabs of 200 KB | BM_CloseProject32x200K | - | -
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/editor_files.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "bench_host.h"
#include "platform/file_io.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"

namespace {

using namespace vesk;

// A program folder and a project of 32 files of about 200 KB.
struct Workspace {
  std::string root;
  Workspace() {
    root = (std::filesystem::temp_directory_path() / ("vesk-bench-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(root + "prog");
    std::filesystem::create_directories(root + "proj");
    std::string line = "  WriteLn('a line of a Pascal source file of the benchmark project');\r\n";
    std::string text;
    while (text.size() < 200 * 1024) text += line;
    std::string ppro = "[MainParams]\r\nMainFile=u1.pas\r\n[Files]\r\n";
    for (int i = 1; i <= 32; ++i) {
      std::string n = std::to_string(i);
      WriteFileAtomic(root + "proj/u" + n + ".pas", text);
      ppro += "File" + n + "=u" + n + ".pas\r\nTopLine" + n + "=100\r\nCaretY" + n + "=120\r\nReadOnly" + n +
              "=False\r\n";
    }
    ppro += "File=u1.pas\r\n";
    WriteFileAtomic(root + "proj/Big.ppro", ppro);
    WriteFileAtomic(root + "prog/VESK32.ini",
                    "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Big=" + root + "proj/Big.ppro\r\n");
  }
  ~Workspace() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_LoadProject32x200K(benchmark::State& state) {
  Workspace ws;
  bench::TQuietHost host;
  bench::TMemoryEditors editors;
  TVeskApp app(host, editors, ws.root + "prog/");
  for (auto _ : state) {
    app.ProjectFile().Load("Big", false, 'A');
    if (app.Cur().Tabs.size() != 32) state.SkipWithError("not all tabs were restored");
    state.PauseTiming();
    app.Projects().CloseCurrent();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadProject32x200K)->Unit(benchmark::kMillisecond);

void BM_CloseProject32x200K(benchmark::State& state) {
  Workspace ws;
  bench::TQuietHost host;
  bench::TMemoryEditors editors;
  TVeskApp app(host, editors, ws.root + "prog/");
  for (auto _ : state) {
    state.PauseTiming();
    app.ProjectFile().Load("Big", false, 'A');
    state.ResumeTiming();
    app.Projects().CloseCurrent();
  }
}
BENCHMARK(BM_CloseProject32x200K)->Unit(benchmark::kMillisecond);

}  // namespace
