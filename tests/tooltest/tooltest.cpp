// tooltest: a stand-in tool for the tests of the tool runs.
//
// It never interprets its arguments: it appends them, with its name and its
// working folder, to "tooltest.log" in its working folder, and then carries
// out the lines of "tooltest.plan" there that name it (its program file
// name, or "*"):
//   NAME write FILE TEXT   writes TEXT (\r, \n, \\ unescaped) to FILE
//   NAME remove FILE
//   NAME sleep MS
//   NAME ignore-term       keeps running when asked to end
//   NAME exit CODE
// Log record: "run NAME", "cwd DIR", "argc N", one "arg TEXT" per argument
// (\\, \n, \r escaped), "end".
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tooltest_log.h"

namespace {

using vesk::tooltest::EscapeLog;
using vesk::tooltest::UnescapeLog;

std::string BaseName(const std::string& p) {
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = BaseName(argv[0]);
  char cwd[4096] = "";
  if (!::getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  {
    std::ofstream log("tooltest.log", std::ios::app | std::ios::binary);
    log << "run " << name << "\ncwd " << cwd << "\nargc " << (argc - 1) << "\n";
    for (int i = 1; i < argc; ++i) log << "arg " << EscapeLog(argv[i]) << "\n";
    log << "end\n";
  }
  std::ifstream plan("tooltest.plan", std::ios::binary);
  std::string line;
  int code = 0;
  while (std::getline(plan, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string who, action;
    in >> who >> action;
    if (who != name && who != "*") continue;
    if (action == "write") {
      std::string file, text;
      in >> file;
      std::getline(in, text);
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << UnescapeLog(text);
    } else if (action == "remove") {
      std::string file;
      in >> file;
      std::remove(file.c_str());
    } else if (action == "sleep") {
      int ms = 0;
      in >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (action == "ignore-term") {
      ::signal(SIGTERM, SIG_IGN);
    } else if (action == "exit") {
      in >> code;
    }
  }
  return code;
}
