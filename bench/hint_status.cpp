// Speed of the status line on a mouse move: the text for an identifier on
// the last line of a 10,000-line source against the same on its first
// line, in one run. The line start states are computed once per text, so
// both should cost one line's scan and one lookup: at most 1.5 times.
//
// record: status text, last of 10,000 lines against the first | BM_StatusTextLastLine | BM_StatusTextFirstLine | x<=1.5
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/hint_service.h"
#include "analysis/symbol_service.h"
#include "app/memory_editor.h"
#include "bench_host.h"

namespace {

constexpr int kLines = 10000;

struct TFixture {
  vesk::bench::TQuietHost host;
  vesk::bench::TMemoryEditors editors;
  vesk::TVeskApp app{host, editors, "/nonexistent/"};
  vesk::TSymbolService symbols{app, true};
  std::unique_ptr<vesk::THintService> hints = std::make_unique<vesk::THintService>(app, symbols);
  vesk::TMemoryEditor editor;
  TFixture() {
    std::string sym = ".DEFINITIONS\r\nFILE Main.pas\r\nPROGRAM Main\r\nIMPLEMENT Main\r\nMAIN\r\n";
    for (int i = 0; i < 200; ++i)
      sym += "VAR Value" + std::to_string(i) + ", WORD, RAM, $" + std::to_string(1000 + 2 * i) + ";" + std::to_string(i + 1) + "\r\n";
    sym += ".CODESTART\r\n";
    vesk::TSymReadContext ctx;
    vesk::ReadSymLines(symbols.Table(0), vesk::SplitSymLines(sym), ctx);
    // Comments and strings on every line, one block comment across lines.
    std::string text = "{ a block comment\r\n  over two lines }\r\n";
    for (int i = 2; i < kLines; ++i)
      text += "  Value" + std::to_string(i % 200) + " := Value" + std::to_string((i + 7) % 200) +
              " + 1; { note } // 'text' (* more *)\r\n";
    editor.SetText(text);
  }
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

void StatusText(benchmark::State& state, int row) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    std::string s = f.hints->StatusTextAt(f.editor, "/p/Main.pas", row, 4);
    benchmark::DoNotOptimize(s);
  }
}

void BM_StatusTextFirstLine(benchmark::State& state) { StatusText(state, 2); }
void BM_StatusTextLastLine(benchmark::State& state) { StatusText(state, kLines - 1); }

}  // namespace

BENCHMARK(BM_StatusTextFirstLine);
BENCHMARK(BM_StatusTextLastLine);
