// vesk32: the desktop program. It takes no command-line arguments.
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/main_window.h"
#include "ui/startup_marks.h"
#include "ui/vesk_application.h"

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  vesk::StartStartupClock();
  vesk::TVeskApplication app(argc, argv);
  QApplication::setApplicationName("VARDO VESK32");
  vesk::StartupMark("application");
  vesk::TVESKMainForm form;
  app.SetReporter([&form](const std::string& text) {
    form.App().Message(vesk::TMsgKind::Error, text, vesk::mbOK);
  });
  form.show();
  vesk::StartupMark("shown");
  // "shown": quit here, for profiles of the work before the window appears.
  if (const char* probe = std::getenv("VESK_STARTUP_PROBE"); probe && std::string(probe) == "shown") std::_Exit(0);
  // Start-up measurement: report the time to the first painted window and
  // quit (used by the start-up benchmark).
  if (std::getenv("VESK_STARTUP_PROBE")) {
    QTimer::singleShot(0, &form, [&] {
      form.repaint();
      vesk::StartupMark("probe_paint");
      std::printf("startup_ms=%lld\n", static_cast<long long>(clock.elapsed()));
      std::printf("startup_marks: %s\n", vesk::StartupMarksText().c_str());
      std::fflush(stdout);
      // "2": the marks of the work after the first paint too, a second later.
      if (std::string(std::getenv("VESK_STARTUP_PROBE")) != "2") return QApplication::exit(0);
      QTimer::singleShot(1000, &form, [] {
        std::printf("startup_marks_after: %s\n", vesk::StartupMarksText().c_str());
        std::fflush(stdout);
        QApplication::exit(0);
      });
    });
  }
  return app.exec();
}
