// vesk32: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("VARDO VESK32");
  QMainWindow window;
  window.setWindowTitle("VARDO VESK32");
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
