#pragma once
// Runs a program of the demo tool chain from the program folder, without a
// shell, in a given folder, and returns its exit code (-1 when it could
// not be run, -2 when it had to be stopped after the time limit).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

inline std::string ProgramDir() { return std::string(VESK_PROGRAM_DIR) + "/"; }
inline std::string DemoSource() { return std::string(VESK_FIXTURES) + "/../../demo/folder/"; }

inline int RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                   int timeoutMs = 20000, std::string* output = nullptr) {
  std::string path = ProgramDir() + program;
  int pipefd[2] = {-1, -1};
  if (output && ::pipe(pipefd) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    if (output) {
      ::dup2(pipefd[1], 1);
      ::dup2(pipefd[1], 2);
      ::close(pipefd[0]);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  if (output) ::close(pipefd[1]);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      if (output) ::close(pipefd[0]);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (output) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    ::close(pipefd[0]);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vesk::test
