#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <random>
#include <set>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Streams an open source into an open target.
bool CopyStream(int in, int out) {
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(out, buf, static_cast<size_t>(n))) return false;
  }
}

// A target we may replace: missing, or a regular file or link we may
// write. A folder or a write-protected file stays.
bool TargetReplaceable(const std::string& target) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode)) return false;
  return ::access(target.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

std::string FolderOf(const std::string& path) {
  std::string f = ExtractFilePath(path);
  return f.empty() ? std::string("./") : f;
}

// Creates a fresh temporary file beside the target.
int OpenTemp(const std::string& target, unsigned mode, std::string& tmp) {
  static std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 8; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~vcp%08llx", static_cast<unsigned long long>(rng() & 0xffffffffULL));
    tmp = ExtractFilePath(target) + "." + ExtractFileName(target) + suffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (fd >= 0) {
      // The umask must not narrow the source's bits.
      (void)::fchmod(fd, mode & 07777);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Writes one job to its temporary name; "" on failure.
std::string WriteTemp(const TCopyJob& job) {
  if (job.Target.empty() || !TargetReplaceable(job.Target)) return {};
  int in = -1;
  unsigned mode = job.Mode;
  if (!job.HasData) {
    in = ::open(job.Source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return {};
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(in);
      return {};
    }
    mode = st.st_mode & 07777;
  }
  std::string tmp;
  int out = OpenTemp(job.Target, mode, tmp);
  bool ok = out >= 0;
  if (ok) ok = job.HasData ? WriteAll(out, job.Data.data(), job.Data.size()) : CopyStream(in, out);
  if (in >= 0) ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (!ok) {
    if (out >= 0) ::unlink(tmp.c_str());
    return {};
  }
  return tmp;
}

// Makes everything written on the file systems of these folders durable:
// one syncfs per file system instead of one fsync per file.
bool SyncFileSystems(const std::set<std::string>& folders) {
  std::set<dev_t> done;
  bool ok = true;
  for (const std::string& folder : folders) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      ok = false;
      continue;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && done.insert(st.st_dev).second && ::syncfs(fd) != 0) ok = false;
    ::close(fd);
  }
  return ok;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool SnapshotCopySource(TCopyJob& job) {
  // Any size: a version may hold compiled units and data, not only text.
  int fd = ::open(job.Source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  job.Data.clear();
  char buf[1 << 16];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    job.Data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return false;
  job.Mode = st.st_mode & 07777;
  job.HasData = true;
  return true;
}

std::vector<size_t> CopyFilesAtomic(const std::vector<TCopyJob>& jobs) {
  std::vector<size_t> failed;
  std::vector<std::string> temps(jobs.size());
  std::set<std::string> folders;
  for (size_t i = 0; i < jobs.size(); ++i) {
    temps[i] = WriteTemp(jobs[i]);
    if (temps[i].empty()) failed.push_back(i);
    else folders.insert(FolderOf(jobs[i].Target));
  }
  // Nothing is renamed unless the data is on the disk: a crash leaves the
  // old target or the new one, never a torn or empty one.
  const bool durable = SyncFileSystems(folders);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (temps[i].empty()) continue;
    if (!durable || ::rename(temps[i].c_str(), jobs[i].Target.c_str()) != 0) {
      ::unlink(temps[i].c_str());
      failed.push_back(i);
    }
  }
  for (const std::string& folder : folders) SyncFolder(folder);
  std::sort(failed.begin(), failed.end());
  return failed;
}

bool CopyFileAtomic(const std::string& source, const std::string& target) {
  return CopyFilesAtomic({TCopyJob{source, target}}).empty();
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return S_ISDIR(sa.st_mode) && S_ISDIR(sb.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vesk
