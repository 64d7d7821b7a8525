// The main settings file through the settings store: reading every key of
// "Editor" and "Diverse" (about 80 calls) from a 400-line file, as at
// start-up, and 100 single writes, each an atomic replace of the file.
// Goal: all reads in under 1 ms while a change by another program is still
// seen by the next call.
//
// record: settings read at start-up (all keys) | BM_ReadAllKeys_OldFile | - | ms<=1
// record: settings read after an outside change | BM_ReadAllKeys_AfterOutsideChange | - | ms<=1
// record: 100 settings writes | BM_100Writes | - | -
// record: settings written at shut-down | BM_ShutDownWrite | - | -
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/ini_editor.h"
#include "app/main_settings.h"
#include "platform/file_io.h"

namespace {

using namespace vesk;

// A settings file as a user's looks after some years: both tables, a long
// history and project list, tools and search keys.
std::string MainSettingsText() {
  std::string t;
  auto line = [&](const std::string& s) { t += s + "\r\n"; };
  line("[History_Brask]");
  for (int i = 0; i < 40; ++i) line("A|Project" + std::to_string(i) + "=");
  line("[Editor]");
  line("TabSize=4");
  line("RightEdge=100");
  line("Fontsize=11");
  line("FontName=Courier New");
  line("EditorOpt=5646277");
  for (const char* k : {"RightEdgeColor", "SaveMinutes", "FontStyle", "NumberingStyle", "ErrLineColor", "TextColor",
                        "TextBack", "HighLightCol", "HighLightBack", "ErrorColor", "CmtColor", "StringColor",
                        "NumberColor", "ReadOnlyColor", "WrProtColor", "IdentLen", "TabPosition"})
    line(std::string(k) + "=" + std::to_string(std::rand() % 16777216));
  for (const char* k : {"AutoSave", "SaveBefore", "BackUp", "AutoVersion", "SaveConfirm", "AutoIndent", "SmartTabs",
                        "AlwaysProtect", "AutoProtect", "LineNumbersVisible", "CmtItalic", "CaseFormat",
                        "AutoComplete", "Folding", "SearchWrap"})
    line(std::string(k) + "=True");
  line("BackUpExt=.bak");
  line("[Diverse]");
  for (const char* k : {"AppLeft", "AppTop", "AppWidth", "AppHeight", "AppState", "SysPage", "ErrorBox", "PopupDelay",
                        "DevicesLeft", "DevicesTop", "DevicesHeight", "DevicesWidth", "NotePadLeft", "NotePadTop",
                        "NotePadHeight", "NotePadWidth"})
    line(std::string(k) + "=" + std::to_string(100 + std::rand() % 900));
  for (const char* k : {"MsgBeep", "ShowHints", "SysHints", "ShowCompile", "ShowAssemble", "ErrorPopup", "AutoUpdate"})
    line(std::string(k) + "=False");
  for (char g = 'A'; g <= 'J'; ++g) line(std::string("Group") + g + "=Group of " + g);
  line("Samples=C:\\VESK\\Samples\\");
  line("UpdatePath=C:\\VESK\\Update\\");
  line("[Projects_Brask]");
  while (t.size() < 20000 && std::count(t.begin(), t.end(), '\n') < 360) {
    int n = static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    line(std::string(1, static_cast<char>('A' + n % 10)) + "|Project" + std::to_string(n) + "=C:\\Work\\Projects\\P" +
         std::to_string(n) + "\\P" + std::to_string(n) + ".ppro");
  }
  for (const char* s : {"[Languages]", "Lang1=PASCAL.PAS", "[Tools]", "Tool1=C:\\tools\\term.exe", "[UserTools]",
                        "[SearchForm]", "Left=10", "Top=10", "Width=400", "Height=300", "[SearchFiles]", "PosX=0",
                        "PosY=0", "[SearchReplace]", "Wrap=False", "[ProjectLoad]", "Slot1=A|Project1"})
    line(s);
  while (std::count(t.begin(), t.end(), '\n') < 400) line("; padding");
  return t;
}

struct TFixture {
  std::string folder, path;
  TFixture() {
    char tmpl[] = "/tmp/vesk-bench-XXXXXX";
    folder = ::mkdtemp(tmpl);
    path = folder + "/VESK32.ini";
    WriteFileAtomic(path, MainSettingsText());
  }
  ~TFixture() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Written at the last shut-down, an hour ago.
  void MakeOld() const {
    timespec t[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
  }
};

// The usual start-up: the file was written long ago, so its stamp is enough.
void BM_ReadAllKeys_OldFile(benchmark::State& state) {
  TFixture f;
  f.MakeOld();
  TIniEditor ini(f.path);
  TMainSettings s;
  for (auto _ : state) {
    s.Read(ini);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadAllKeys_OldFile)->Unit(benchmark::kMicrosecond);

// A file written within the file clock's granularity: every call compares
// the bytes on disk with the parsed copy.
int64_t g_youngFileClock = 0;
int64_t YoungFileClock() { return g_youngFileClock; }

void BM_ReadAllKeys_YoungFile(benchmark::State& state) {
  TFixture f;
  TIniEditor ini(f.path);
  g_youngFileClock = StampOf(f.path).mtimeNs;  // "now" never moves past the file's date
  ini.SetFileStampSource(nullptr, &YoungFileClock);
  TMainSettings s;
  for (auto _ : state) {
    s.Read(ini);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadAllKeys_YoungFile)->Unit(benchmark::kMicrosecond);

// Another program changed the file before each round: one parse, then the
// stamp again.
void BM_ReadAllKeys_AfterOutsideChange(benchmark::State& state) {
  TFixture f;
  std::string text = MainSettingsText();
  TIniEditor ini(f.path);
  TMainSettings s;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string changed = text + "Round=" + std::to_string(round++) + "\r\n";
    WriteFileAtomic(f.path, changed);
    f.MakeOld();
    state.ResumeTiming();
    s.Read(ini);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ReadAllKeys_AfterOutsideChange)->Unit(benchmark::kMicrosecond);

// 100 writes of distinct keys, each one an atomic replace of the file.
void BM_100Writes(benchmark::State& state) {
  TFixture f;
  TIniEditor ini(f.path);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 100; ++i) ini.WriteInt(i % 2 ? "Editor" : "Diverse", "Key" + std::to_string(i), round);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_100Writes)->Unit(benchmark::kMillisecond);

// The shut-down write of both tables (about 75 writes).
void BM_ShutDownWrite(benchmark::State& state) {
  TFixture f;
  TIniEditor ini(f.path);
  TMainSettings s;
  s.Read(ini);
  int round = 0;
  for (auto _ : state) {
    s.Editor.TabSize = 2 + (++round % 2);  // something changes every round
    s.Write(ini, {});
  }
}
BENCHMARK(BM_ShutDownWrite)->Unit(benchmark::kMillisecond);

}  // namespace
