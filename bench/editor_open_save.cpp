// Opening a 5 MB Pascal file into a tab and saving it (goal: under 150 ms
// each). The editor is the in-memory one; the file work is the real one.
//
// record: open a 5 MB file into a tab | BM_OpenFiveMegabytes | - | ms<=150
// record: save a 5 MB file | BM_SaveFiveMegabytes | - | ms<=150
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/editor_files.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "bench_host.h"
#include "platform/file_io.h"

namespace {

using namespace vesk;

std::string BigPascal(size_t bytes) {
  std::string s = "program big;\r\nvar\r\n  i: word;\r\nbegin\r\n";
  for (int n = 0; s.size() < bytes; ++n)
    s += "  if i = " + std::to_string(n) + " then\r\n    PortB := i and $FF; { set \xe4 port }\r\n";
  return s + "end.\r\n";
}

struct Setup {
  std::string folder;
  std::string file;
  bench::TQuietHost host;
  bench::TMemoryEditors factory;
  std::unique_ptr<TVeskApp> app;
  Setup() {
    char tmpl[] = "/tmp/vesk-bench-XXXXXX";
    folder = std::string(::mkdtemp(tmpl)) + "/";
    file = folder + "Big.pas";
    WriteFileAtomic(file, BigPascal(5 * 1024 * 1024));
    app = std::make_unique<TVeskApp>(host, factory, folder);
    app->Settings.Editor.AlwaysProtect = false;
  }
  ~Setup() {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_OpenFiveMegabytes(benchmark::State& state) {
  Setup s;
  TEditorFiles& files = s.app->EditorFiles();
  for (auto _ : state) {
    if (!files.OpenFile(s.file, false, false)) state.SkipWithError("open failed");
    state.PauseTiming();
    files.CloseAllTabs(0);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 5 * 1024 * 1024);
}
BENCHMARK(BM_OpenFiveMegabytes)->Unit(benchmark::kMillisecond);

void BM_SaveFiveMegabytes(benchmark::State& state) {
  Setup s;
  TEditorFiles& files = s.app->EditorFiles();
  files.OpenFile(s.file, false, false);
  IEditor& ed = *s.app->Cur().CurEditor()->Editor;
  for (auto _ : state) {
    ed.SetModified(true);
    if (!files.SaveCurrent()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 5 * 1024 * 1024);
}
BENCHMARK(BM_SaveFiveMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
