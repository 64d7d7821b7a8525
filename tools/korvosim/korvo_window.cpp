#include "korvo_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "korvo_project.h"
#include "korvo_tool.h"
#include "platform/paths.h"

namespace {

struct TRoleText {
  const char* object;  // window class name other programs look for
  const char* title;
  const char* note;
};

TRoleText TextOf(TToolRole role) {
  switch (role) {
    case TToolRole::Simulator:
      return {"tSimMain", "KORVO Simulator (demo)", "This window stands in for the simulator: it simulates nothing."};
    case TToolRole::Debugger:
      return {"tDebugMain", "KORVO Debugger (demo)", "This window stands in for the debugger: it debugs nothing."};
    default:
      return {"tProgMain", "KORVO Programmer (demo)", "This window stands in for the programmer: it programs no device."};
  }
}

// Without a display the window still opens, on the offscreen platform.
void ChoosePlatform(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "-platform") return;
  auto empty = [](const char* v) { return !v || !*v; };
  if (empty(std::getenv("DISPLAY")) && empty(std::getenv("WAYLAND_DISPLAY")) && empty(std::getenv("QT_QPA_PLATFORM")))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

QLabel* Line(QVBoxLayout* box, const QString& text, const char* name) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->addWidget(l);
  return l;
}

}  // namespace

int RunToolWindow(int argc, char** argv, TToolRole role) {
  ChoosePlatform(argc, argv);
  QApplication app(argc, argv);
  TRoleText text = TextOf(role);
  // what the environment handed over, as it came
  std::vector<std::string> params;
  std::string project;
  int closeAfter = -1;
  QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    std::string a = args[i].toLocal8Bit().toStdString();
    if (a == "--close-after" && i + 1 < args.size()) {
      closeAfter = args[++i].toInt();
      continue;
    }
    params.push_back(a);
    std::string bare = a.size() >= 2 && a.front() == '"' && a.back() == '"' ? a.substr(1, a.size() - 2) : a;
    if (project.empty() && !bare.empty() && bare[0] != '-') project = bare;
  }

  QWidget window;
  window.setObjectName(text.object);
  window.setWindowTitle(text.title);
  auto* box = new QVBoxLayout(&window);
  auto* head = new QLabel(text.title);
  QFont f = head->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  head->setFont(f);
  box->addWidget(head);
  QString joined;
  for (const auto& p : params) joined += (joined.isEmpty() ? "" : " ") + QString::fromLocal8Bit(p.c_str());
  Line(box, "Parameters: " + (joined.isEmpty() ? QString("(none)") : joined), "Parameters");

  korvo::TProjectInfo info;
  std::string reason;
  if (project.empty()) {
    Line(box, "No project was given.", "Problem");
  } else if (!korvo::LoadProject(project, vesk::ExecutableFolder(), info, reason)) {
    Line(box, QString::fromLocal8Bit(reason.c_str()), "Problem");
  } else {
    Line(box, "Project: " + QString::fromLocal8Bit(info.projectFile.c_str()), "Project");
    Line(box, "Main file: " + QString::fromLocal8Bit(info.mainFile.c_str()), "MainFile");
    Line(box, "Device: " + QString::fromLocal8Bit(info.cpuName.empty() ? "AVR" : info.cpuName.c_str()), "Device");
    std::string mainNoExt = vesk::ChangeFileExt(info.mainFile, "");
    if (role == TToolRole::Programmer) {
      QFileInfo hex(QString::fromLocal8Bit((mainNoExt + ".hex").c_str()));
      Line(box, hex.exists() ? "Hex file: " + hex.fileName() + " (" + QString::number(hex.size()) + " bytes)"
                             : QString("No hex file yet: run the assembler first."), "HexFile");
    } else {
      std::vector<korvo::TCodeRoutine> routines;
      long long codeSize = 0;
      if (korvo::ReadCodeRoutines(mainNoExt + ".u", routines, codeSize)) {
        Line(box, "Code: " + QString::number(codeSize) + " bytes", "CodeSize");
        auto* list = new QListWidget;
        list->setObjectName("Routines");
        list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        for (const auto& r : routines)
          list->addItem(QString("%1  $%2  %3 bytes")
                            .arg(QString::fromStdString(r.name), -24)
                            .arg(QString::number(r.start, 16).toUpper().rightJustified(6, '0'))
                            .arg(r.end - r.start + 2));
        box->addWidget(list);
      } else {
        Line(box, "No symbol file yet: compile the project first.", "Problem");
      }
    }
  }
  Line(box, text.note, "Note");
  auto* close = new QPushButton("Close");
  close->setObjectName("CloseBtn");
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  box->addWidget(close);
  window.resize(520, role == TToolRole::Programmer ? 220 : 420);
  window.show();
  if (closeAfter >= 0) QTimer::singleShot(closeAfter, &window, &QWidget::close);
  return app.exec();
}
