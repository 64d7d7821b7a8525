// Showing a tab restored by a project load for the first time, in the real
// window on the offscreen platform: activating a never-shown tab of 200 KB
// reads its file into a new editor, applies caret, top line and bookmarks,
// lexes and lays it out, and the window paints it. Goal: under 30 ms.
//
// record: first show of a restored 200 KB tab | BM_ShowUnreadTab200K | - | ms<=30
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/editor_files.h"
#include "bench_host.h"
#include "platform/file_io.h"
#include "projects/project_slots.h"
#include "ui/main_window.h"

namespace {

using namespace vesk;

std::string PascalText(size_t bytes) {
  std::string s = "program big;\r\nvar\r\n  i: word;\r\nbegin\r\n";
  for (int n = 0; s.size() < bytes; ++n)
    s += "  if i = " + std::to_string(n) + " then\r\n    PortB := i and $FF; { set port }\r\n";
  return s + "end.\r\n";
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_window_tab_show";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: at the exit of the process Qt's own statics may be
  // gone before a static application object, and its destructor crashes.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_ShowUnreadTab200K(benchmark::State& state) {
  App();
  char tmpl[] = "/tmp/vesk-bench-XXXXXX";
  const std::string root = std::string(::mkdtemp(tmpl)) + "/";
  std::filesystem::create_directories(root + "proj");
  std::filesystem::create_directories(root + "prog");
  WriteFileAtomic(root + "proj/small.pas", PascalText(2000));
  WriteFileAtomic(root + "proj/big.pas", PascalText(200 * 1024));
  // Closing the project writes the tab shown last back as its active one:
  // each round starts from this text again.
  const std::string project =
      "[MainParams]\r\nMainFile=small.pas\r\n[Files]\r\nFile1=small.pas\r\nFile2=big.pas\r\n"
      "TopLine2=2000\r\nCaretY2=2100\r\nFile=small.pas\r\n[BookMarks2]\r\nBookMarkX1=1\r\nBookMarkY1=2050\r\n";
  WriteFileAtomic(root + "prog/VESK32.ini",
                  "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Big=" + root + "proj/Big.ppro\r\n");
  {
    bench::TQuietHost host;
    TVESKMainForm form(&host, root + "prog/");
    form.resize(1024, 700);
    form.show();
    QApplication::processEvents();
    TVeskApp& app = form.App();
    for (auto _ : state) {
      state.PauseTiming();
      WriteFileAtomic(root + "proj/Big.ppro", project);
      app.Projects().LoadIntoCurrent("Big", false, 'A');
      QApplication::processEvents();
      if (app.Cur().Tabs.size() != 2 || app.Cur().Tabs[1]->Loaded()) {
        state.SkipWithError("the project did not restore an unread tab");
        break;
      }
      state.ResumeTiming();
      app.EditorFiles().ActivateTab(1);
      form.repaint();
      state.PauseTiming();
      if (!app.Cur().Tabs[1]->Loaded()) state.SkipWithError("the tab was not read");
      app.Projects().CloseCurrent();
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_ShowUnreadTab200K)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
