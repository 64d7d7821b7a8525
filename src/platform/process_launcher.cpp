/*
 * Starts programs with posix_spawn and follows them until they have ended. Start records each
 * child under a handle of its own in m_children. State, Wait, End, ReapEnded and the destructor
 * all go through Reap, which alone calls waitpid and stores the exit code. Entries stay in the map
 * after the process has ended, so a handle can still be asked for its state and exit code.
 * WithExeLauncher may rewrite a spec before it is given to Start.
 */
#include "platform/process_launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/paths.h"
#include "platform/win_args.h"

extern char** environ;

namespace vesk {

namespace {

// A pidfd becomes readable when its process ends, which lets Wait sleep in poll and wake at once.
// With -1, where the call is missing or fails, Wait falls back to sleeping for whole intervals.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  return -1;
#endif
}

// Releases both spawn objects on every way out of Start, the failing one included.
class TSpawnSetup {
 public:
  TSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

std::string FindInPath(const std::string& name) {
  if (name.empty()) return {};
  // A name with a slash already says where the program is, so it is returned unchecked.
  if (name.find('/') != std::string::npos) return name;
  const char* path = ::getenv("PATH");
  if (!path) return {};
  for (const std::string& dir : SplitString(path, ':')) {
    // An empty PATH part is skipped and does not stand for the current folder.
    if (dir.empty()) continue;
    std::string candidate = IncludeTrailingDelim(dir) + name;
    if (FileExists(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// With the launcher text "wine -x", the program "a.exe" and the argument "b", the result runs wine
// with the arguments "-x", "a.exe", "b". Priority and working folder are kept from the copied
// spec.
TProcessSpec WithExeLauncher(const TProcessSpec& spec, const std::string& launcher) {
  std::vector<std::string> words = SplitWinArgs(launcher);
  if (words.empty() || !EndsWithNoCase(spec.program, ".exe")) return spec;
  TProcessSpec r = spec;
  std::string found = FindInPath(words[0]);
  // Start does no PATH search, so the name has to be resolved here; a name that is not found is
  // passed on as written.
  r.program = found.empty() ? words[0] : found;
  r.args.assign(words.begin() + 1, words.end());
  r.args.push_back(spec.program);
  r.args.insert(r.args.end(), spec.args.begin(), spec.args.end());
  return r;
}

TPosixProcessLauncher::~TPosixProcessLauncher() {
  // Collect what has ended; a running tool (a simulator) keeps running.
  for (auto& [id, child] : m_children) {
    (void)id;
    if (!child.ended) Reap(child, false);
    if (child.pidfd >= 0) ::close(child.pidfd);
  }
}

TProcessId TPosixProcessLauncher::Start(const TProcessSpec& spec, std::string* error) {
  auto fail = [&](const std::string& why) -> TProcessId {
    if (error) *error = why;
    return 0;
  };
  // Every start also collects the tools that ended since the last one.
  ReapEnded();
  if (spec.program.empty()) return fail("no program");
  TSpawnSetup s;
  // No input; output goes to our error stream so a headless caller's own
  // output stays clean; nothing else is inherited.
  posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&s.actions, 2, 1);
  posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
  if (!spec.workDir.empty()) posix_spawn_file_actions_addchdir_np(&s.actions, spec.workDir.c_str());
  // Its own process group, so that ending it reaches what it started.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &defaults);
  posix_spawnattr_setpgroup(&s.attr, 0);
  // Without these flags posix_spawn ignores the group, mask and defaults set above.
  posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  // The list must end in a null pointer. The other pointers refer to strings inside spec, which
  // outlives the call.
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, spec.program.c_str(), &s.actions, &s.attr, argv.data(), environ);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) return fail(std::strerror(rc));
  if (spec.priority == tPriority::prLow) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
  // Raising the priority needs privileges; a failure leaves it normal.
  if (spec.priority == tPriority::prHigh) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), -5);
  // Recorded only after a successful spawn, so a failed Start uses up no handle.
  TChild child;
  child.pid = pid;
  child.pidfd = OpenPidFd(pid);
  TProcessId id = m_next++;
  m_children[id] = child;
  return id;
}

void TPosixProcessLauncher::ReapEnded() {
  for (auto& [id, child] : m_children) Reap(child, false);
}

// Safe to repeat: once ended is set, waitpid is not called again, since the system may have given
// the pid to another process. With block false, a return of 0 means the child is still running.
bool TPosixProcessLauncher::Reap(TChild& child, bool block) {
  if (child.ended) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(child.pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  // A waitpid error also counts as ended, otherwise Wait would loop forever; the exit code then
  // stays -1.
  child.ended = true;
  // Death by a signal is reported the way shells do it: SIGKILL (9) gives 128 + 9 = 137.
  if (r > 0) child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (child.pidfd >= 0) {
    ::close(child.pidfd);
    child.pidfd = -1;
  }
  return true;
}

TProcessState TPosixProcessLauncher::State(TProcessId id) {
  auto it = m_children.find(id);
  if (it == m_children.end()) return TProcessState::Unknown;
  return Reap(it->second, false) ? TProcessState::Ended : TProcessState::Running;
}

// The tick may start other processes or collect this one. Map references survive insertions, and
// Reap answers true for a child already collected, so the loop then simply ends.
void TPosixProcessLauncher::Wait(TProcessId id, const std::function<void()>& tick, int intervalMs) {
  auto it = m_children.find(id);
  if (it == m_children.end()) return;
  TChild& child = it->second;
  while (!Reap(child, false)) {
    if (child.pidfd >= 0) {
      pollfd p{child.pidfd, POLLIN, 0};
      int n = ::poll(&p, 1, intervalMs);
      if (n > 0) continue;  // ended: collected at the top of the loop
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    // Reached after a timeout or an interrupted poll, but not when the pidfd reports the end.
    if (tick) tick();
  }
}

// The negative pid addresses the whole process group, which exists because Start made the child
// its leader. A child already collected returns early, before any signal is sent to its old
// number.
void TPosixProcessLauncher::End(TProcessId id, int graceMs) {
  auto it = m_children.find(id);
  if (it == m_children.end() || Reap(it->second, false)) return;
  pid_t pid = it->second.pid;
  ::kill(-pid, SIGTERM);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (std::chrono::steady_clock::now() < until) {
    if (Reap(it->second, false)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  // Blocks until the killed process is collected, so State reports Ended afterwards.
  Reap(it->second, true);
}

int64_t TPosixProcessLauncher::SystemId(TProcessId id) const {
  auto it = m_children.find(id);
  return it == m_children.end() ? 0 : it->second.pid;
}

// Does not collect anything: a process that has ended gives -1 until State, Wait, End or ReapEnded
// has reaped it.
int TPosixProcessLauncher::ExitCode(TProcessId id) const {
  auto it = m_children.find(id);
  return (it == m_children.end() || !it->second.ended) ? -1 : it->second.exitCode;
}

}  // namespace vesk
