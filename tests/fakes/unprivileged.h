#pragma once
// Runs a check in a forked child without root's rights, so that a file
// without read permission really cannot be read even when the tests run as
// root. The child's exit code is the check's result.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vesk::test {

// Exit code of a child that could not give up its rights.
inline constexpr int NoPrivilegeDrop = 199;

// Returns the exit code of fn() run in a child process under the user
// "nobody" (when started as root) or under the current user; -1 when the
// child did not end normally.
inline int RunUnprivileged(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0) {
      const struct passwd* pw = ::getpwnam("nobody");
      uid_t uid = pw ? pw->pw_uid : 65534;
      gid_t gid = pw ? pw->pw_gid : 65534;
      if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0 ||
          ::geteuid() == 0)
        ::_exit(NoPrivilegeDrop);
    }
    ::_exit(fn());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace vesk::test
