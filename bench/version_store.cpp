// Storing a version of the synthetic korvogen project (100 units, every one
// marked) against what a person would type: `cp -r` of the same files into
// a fresh folder and `sync -f` on it. Both targets are fresh each
// iteration and lie on the same file system as the project.
//
// record: version store against cp -r and sync | BM_StoreVersion | BM_CopyAndSync | x<=2
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "archive/version_archive.h"
#include "bench_host.h"
#include "bench_tools.h"
#include "projects/project_file.h"

namespace {

// The generated project, made once for all benchmarks.
const std::string& GenFolder() {
  static const std::string folder = vesk::bench::GeneratedProject(100, 200, false, false);
  return folder;
}

void BM_StoreVersion(benchmark::State& state) {
  const std::string& gen = GenFolder();
  if (gen.empty()) {
    state.SkipWithError("korvogen failed (is it built?)");
    return;
  }
  vesk::bench::TQuietHost host;
  vesk::bench::TMemoryEditors editors;
  vesk::TVeskApp app(host, editors, VESK_PROGRAM_DIR "/");
  vesk::TProjectRef ref;
  ref.Name = "Gen";
  ref.Path = gen + "Gen.ppro";
  app.ProjectFile().Load(ref);
  if (!app.Cur().Loaded) {
    state.SkipWithError("project not loaded");
    return;
  }
  vesk::TVersionArchive archive(app);
  double day = 45000;
  archive.Now = [&day] { return day; };
  size_t files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(gen + "_sccs_");
    day += 1.0;  // a new folder each time
    state.ResumeTiming();
    vesk::TArchiveResult r = archive.Store(false);
    if (r.Status != vesk::TArchiveStatus::Done || r.NotCopied) state.SkipWithError("store failed");
    state.PauseTiming();
    files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(gen + "_sccs_/" + r.Folder)) ++files;
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files);
  std::filesystem::remove_all(gen + "_sccs_");
}

void BM_CopyAndSync(benchmark::State& state) {
  const std::string& gen = GenFolder();
  if (gen.empty()) {
    state.SkipWithError("korvogen failed (is it built?)");
    return;
  }
  const std::string target = gen + "copy";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    state.ResumeTiming();
    if (vesk::bench::RunQuiet("cp", {"-r", gen + "Gen.ppro", gen + "Gen.pas", gen + "units", target + "/"}) != 0 ||
        vesk::bench::RunQuiet("sync", {"-f", target}) != 0)
      state.SkipWithError("cp or sync failed");
  }
  std::filesystem::remove_all(target);
}

}  // namespace

BENCHMARK(BM_StoreVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();
