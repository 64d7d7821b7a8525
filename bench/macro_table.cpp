// Loading the keyboard macro table (19 sections, 38 values with 0xFE and
// 0xFF bytes) against 38 plain ReadStr calls on the same file. Goal: at
// most 1.2 times the plain reads.
//
// record: macro table load | BM_LoadMacroTable | BM_ThirtyEightReadStr | x<=1.2
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/ini_editor.h"
#include "app/macro_table.h"
#include "platform/file_io.h"

namespace {

using namespace vesk;

const std::string& MacroFile() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "vesk-bench-macros/").string();
    std::filesystem::create_directories(folder);
    std::string text = "; keyboard macros\r\n";
    for (int i = 1; i <= 19; ++i) {
      text += "[Macro" + std::to_string(i) + "]\r\nHotKey=Ctrl+Shift+F" + std::to_string(i) + "\r\n";
      text += "Mac=\xFE begin\xFF  x := " + std::to_string(i) + ";\xFF" "end; \xFE\r\n\r\n";
    }
    WriteFileAtomic(folder + "PASCAL.macro", text);
    return folder + "PASCAL.macro";
  }();
  return path;
}

void BM_LoadMacroTable(benchmark::State& state) {
  TIniEditor ini(MacroFile(), TFileLocation::PathInFileName);
  TMacroTable check;
  check.Load(ini);
  if (check.Filled().size() != 19) state.SkipWithError("wrong row count");
  for (auto _ : state) {
    TMacroTable table;
    table.Load(ini);
    benchmark::DoNotOptimize(&table);
  }
}
BENCHMARK(BM_LoadMacroTable)->Unit(benchmark::kMicrosecond);

void BM_ThirtyEightReadStr(benchmark::State& state) {
  TIniEditor ini(MacroFile(), TFileLocation::PathInFileName);
  for (auto _ : state) {
    size_t total = 0;
    for (int i = 1; i <= 19; ++i) {
      std::string section = "Macro" + std::to_string(i);
      total += ini.ReadStr(section, "HotKey", "").size();
      total += ini.ReadStr(section, "Mac", "").size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ThirtyEightReadStr)->Unit(benchmark::kMicrosecond);

}  // namespace
