#include "korvo_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "korvo_project.h"
#include "korvo_tool.h"
#include "build/app_comm.h"
#include "platform/paths.h"
#include "platform/win_args.h"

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

// The lines about the project the window was given; filled again when a
// programmer receives new parameters.
void FillProject(QVBoxLayout* box, TToolRole role, const std::vector<std::string>& params) {
  while (QLayoutItem* item = box->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  std::string project;
  for (const auto& a : params) {
    std::string bare = a.size() >= 2 && a.front() == '"' && a.back() == '"' ? a.substr(1, a.size() - 2) : a;
    if (project.empty() && !bare.empty() && bare[0] != '-') project = bare;
  }
  korvo::TProjectInfo info;
  std::string reason;
  if (project.empty()) {
    Line(box, "No project was given.", "Problem");
    return;
  }
  if (!korvo::LoadProject(project, vesk::ExecutableFolder(), info, reason)) {
    Line(box, QString::fromLocal8Bit(reason.c_str()), "Problem");
    return;
  }
  Line(box, "Project: " + QString::fromLocal8Bit(info.projectFile.c_str()), "Project");
  Line(box, "Main file: " + QString::fromLocal8Bit(info.mainFile.c_str()), "MainFile");
  Line(box, "Device: " + QString::fromLocal8Bit(info.cpuName.empty() ? "AVR" : info.cpuName.c_str()), "Device");
  std::string mainNoExt = vesk::ChangeFileExt(info.mainFile, "");
  if (role == TToolRole::Programmer) {
    QFileInfo hex(QString::fromLocal8Bit((mainNoExt + ".hex").c_str()));
    Line(box, hex.exists() ? "Hex file: " + hex.fileName() + " (" + QString::number(hex.size()) + " bytes)"
                           : QString("No hex file yet: run the assembler first."), "HexFile");
    return;
  }
  std::vector<korvo::TCodeRoutine> routines;
  long long codeSize = 0;
  if (!korvo::ReadCodeRoutines(mainNoExt + ".u", routines, codeSize)) {
    Line(box, "No symbol file yet: compile the project first.", "Problem");
    return;
  }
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
}

QString ParamText(const std::vector<std::string>& params) {
  QString joined;
  for (const auto& p : params) joined += (joined.isEmpty() ? "" : " ") + QString::fromLocal8Bit(p.c_str());
  return "Parameters: " + (joined.isEmpty() ? QString("(none)") : joined);
}

// The programmer listens as "tProgMain": new parameters replace the shown
// ones, the close request closes the window.
void ListenAsProgrammer(QWidget& window, QVBoxLayout* box, QLabel* paramLine, QVBoxLayout* projectBox,
                        vesk::TVyAppComm& comm) {
  QString state;
  switch (comm.Listen(vesk::ProgrammerClass)) {
    case vesk::TVyAppComm::TListen::Ok: break;
    case vesk::TVyAppComm::TListen::NameInUse:
      state = "Another programmer window has the message link: this one runs without it.";
      break;
    default: state = "The message link is off: this window runs without it."; break;
  }
  auto* linkLine = Line(box, state, "Link");
  linkLine->setVisible(!state.isEmpty());
  if (!comm.Listening()) return;
  comm.EnableInput = true;
  comm.OnBroadcastMsg = [&window, paramLine, projectBox, linkLine](const char* data, uint32_t size, uint32_t& id) {
    if (id == vesk::MsgCloseWindow) {
      QTimer::singleShot(0, &window, &QWidget::close);
      return;
    }
    if (id != vesk::MsgProgParams) return;
    std::vector<std::string> params = vesk::SplitWinArgs(std::string_view(data, size));
    paramLine->setText(ParamText(params));
    FillProject(projectBox, TToolRole::Programmer, params);
    linkLine->setText(QString("Received: $%1, %2 bytes").arg(QString::number(id, 16).toUpper()).arg(size));
    linkLine->setVisible(true);
    window.raise();
  };
  // Connections are read as they come; a sender still writing is read on.
  auto* pending = new QTimer(&window);
  pending->setInterval(20);
  auto pump = [&comm, pending] {
    comm.Pump(0);
    if (comm.PendingConnections() > 0) pending->start();
    else pending->stop();
  };
  QObject::connect(pending, &QTimer::timeout, &window, pump);
  for (int fd : comm.Descriptors()) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, pump);
  }
}

}  // namespace

int RunToolWindow(int argc, char** argv, TToolRole role) {
  ChoosePlatform(argc, argv);
  QApplication app(argc, argv);
  TRoleText text = TextOf(role);
  // what the environment handed over, as it came
  std::vector<std::string> params;
  int closeAfter = -1;
  QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    std::string a = args[i].toLocal8Bit().toStdString();
    if (a == "--close-after" && i + 1 < args.size()) {
      closeAfter = args[++i].toInt();
      continue;
    }
    params.push_back(a);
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
  QLabel* paramLine = Line(box, ParamText(params), "Parameters");
  auto* projectBox = new QVBoxLayout;
  box->addLayout(projectBox);
  FillProject(projectBox, role, params);
  vesk::TVyAppComm comm;
  if (role == TToolRole::Programmer) ListenAsProgrammer(window, box, paramLine, projectBox, comm);
  Line(box, text.note, "Note");
  auto* close = new QPushButton("Close");
  close->setObjectName("CloseBtn");
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  box->addWidget(close);
  window.resize(520, role == TToolRole::Programmer ? 240 : 420);
  window.show();
  if (closeAfter >= 0) QTimer::singleShot(closeAfter, &window, &QWidget::close);
  return app.exec();
}
