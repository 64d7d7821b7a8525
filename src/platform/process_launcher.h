#pragma once
// IProcessLauncher: starting external programs and watching them.
//
// A program is started directly with an argument list, in a working
// folder; no shell is involved, so nothing in an argument is ever run.
// Waiting polls the process and calls a tick (the window repaints there)
// until it has ended. Ending asks the process to end and kills it after a
// short grace.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vesk {

enum class tPriority { prNormal, prLow, prHigh };

struct TProcessSpec {
  std::string program;            // path of the program (no search)
  std::vector<std::string> args;  // arguments after the program's own name
  std::string workDir;            // empty: the current folder
  tPriority priority = tPriority::prNormal;
};

using TProcessId = int64_t;  // 0 stands for none

enum class TProcessState { Running, Ended, Unknown };

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts a process; 0 and a reason in `error` when it cannot be started.
  virtual TProcessId Start(const TProcessSpec& spec, std::string* error) = 0;
  // Running, Ended (collected), or Unknown (never started by this launcher).
  virtual TProcessState State(TProcessId id) = 0;
  // Returns once the process has ended (or is unknown); calls `tick` about
  // every `intervalMs` meanwhile.
  virtual void Wait(TProcessId id, const std::function<void()>& tick, int intervalMs = 100) = 0;
  // Asks the process (and what it started) to end; kills it after graceMs.
  virtual void End(TProcessId id, int graceMs = 2000) = 0;
  // Exit code of an ended process, -1 otherwise (tools' codes are never
  // used for decisions; tests look at them).
  virtual int ExitCode(TProcessId id) const = 0;
  // The operating system's id of a started process (0 when unknown), for
  // finding its windows.
  virtual int64_t SystemId(TProcessId id) const { return 0; }
  // Collects every started process that has ended, waited for or not, so
  // none is left behind as a zombie. Cheap; the window calls it now and then.
  virtual void ReapEnded() {}
};

// Puts the launcher (e.g. "wine") in front of programs ending in ".exe".
// `launcher` is a command text split by the Windows rules; a program name
// without a folder is looked up in PATH. Unchanged when launcher is empty.
TProcessSpec WithExeLauncher(const TProcessSpec& spec, const std::string& launcher);
// Full path of a program name found in PATH, or "".
std::string FindInPath(const std::string& name);

// The POSIX implementation on posix_spawn.
class TPosixProcessLauncher : public IProcessLauncher {
 public:
  ~TPosixProcessLauncher() override;
  TProcessId Start(const TProcessSpec& spec, std::string* error) override;
  TProcessState State(TProcessId id) override;
  void Wait(TProcessId id, const std::function<void()>& tick, int intervalMs = 100) override;
  void End(TProcessId id, int graceMs = 2000) override;
  int ExitCode(TProcessId id) const override;
  int64_t SystemId(TProcessId id) const override;
  void ReapEnded() override;

 private:
  struct TChild {
    int pid = 0;
    bool ended = false;
    int exitCode = -1;
    int pidfd = -1;
  };
  // Collects the process when it has ended; true when it has.
  static bool Reap(TChild& child, bool block);
  // Own handle numbers: a process id may be reused once collected.
  std::map<TProcessId, TChild> m_children;
  TProcessId m_next = 1;
};

}  // namespace vesk
