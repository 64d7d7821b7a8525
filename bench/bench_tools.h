#pragma once
// What several benchmarks need around the code they measure: running the
// demo tool chain's programs (or any program in PATH) quietly, fresh
// temporary folders, and the synthetic korvogen project made once.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace vesk::bench {

// A program of the demo tool chain in the program folder.
inline std::string ToolPath(const std::string& program) { return std::string(VESK_PROGRAM_DIR) + "/" + program; }

// Runs `program` (a path, or a name looked up in PATH) with its standard
// output thrown away and waits for it. Returns its exit code, -1 when it
// could not start or did not exit. `childCpu`, when given, grows by the CPU
// seconds (user and system) the program used.
inline int RunQuiet(const std::string& program, const std::vector<std::string>& args, double* childCpu = nullptr) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  struct rusage use {};
  if (wait4(pid, &status, 0, &use) != pid) return -1;
  if (childCpu) {
    *childCpu += use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folders NewTempFolder made; removed when the program ends, so runs
// of every benchmark in a row leave nothing behind.
inline std::vector<std::string>& MadeFolders() {
  static struct TFolders {
    std::vector<std::string> list;
    ~TFolders() {
      for (const std::string& f : list) {
        std::error_code ec;
        std::filesystem::remove_all(f, ec);
      }
    }
  } folders;
  return folders.list;
}

// A new empty folder under the temporary folder, with a final "/".
inline std::string NewTempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return std::string();
  MadeFolders().push_back(tmpl);
  return tmpl + "/";
}

// The korvogen project of `units` units of `declarations` each (with "rom":
// every fourth constant in flash), generated once per program and kept in
// its folder "gen/" (returned with a final "/"); "" when korvogen failed.
// With `compile` korvoc has also compiled it.
inline std::string GeneratedProject(int units, int declarations, bool rom, bool compile) {
  std::string dir = NewTempFolder();
  if (dir.empty()) return std::string();
  dir += "gen/";
  std::vector<std::string> args{dir, std::to_string(units), std::to_string(declarations)};
  if (rom) args.push_back("rom");
  if (RunQuiet(ToolPath("korvogen"), args) != 0) return std::string();
  if (compile && RunQuiet(ToolPath("korvoc"), {dir + "Gen.ppro"}) != 0) return std::string();
  return dir;
}

}  // namespace vesk::bench
