// The supported device list over a compiler folder of 2,000 files (half of
// them ".dsc", some with capital extensions) against a bare walk of the
// same folder with std::filesystem::directory_iterator. Goal: at most 1.5
// times the bare walk.
//
// record: supported device list, 2,000 files | BM_DeviceList | BM_BareDirectoryWalk | x<=1.5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "reference/reference_lists.h"

namespace {

using namespace vesk;

const std::string& DeviceFolderOf2000() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "vesk-bench-devices/").string();
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    for (int i = 0; i < 2000; ++i) {
      std::string name = i % 2 ? "notes" + std::to_string(i) + ".txt"
                               : (i % 6 ? "p" : "ATmega") + std::to_string(i) + (i % 10 ? ".dsc" : ".DSC");
      WriteFileAtomic(f + name, "");
    }
    return f;
  }();
  return folder;
}

void BM_DeviceList(benchmark::State& state) {
  const std::string& folder = DeviceFolderOf2000();
  for (auto _ : state) {
    TRefList list = DeviceEntries(folder);
    benchmark::DoNotOptimize(list.data());
    if (list.size() != 1000) state.SkipWithError("wrong device count");
  }
}
BENCHMARK(BM_DeviceList)->Unit(benchmark::kMicrosecond);

void BM_BareDirectoryWalk(benchmark::State& state) {
  const std::string& folder = DeviceFolderOf2000();
  for (auto _ : state) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      benchmark::DoNotOptimize(e.path().native().data());
      ++n;
    }
    if (n != 2000) state.SkipWithError("wrong file count");
  }
}
BENCHMARK(BM_BareDirectoryWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
