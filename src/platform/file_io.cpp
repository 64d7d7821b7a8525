#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/paths.h"

namespace vesk {

namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealFstat(int fd, struct stat* st) { return ::fstat(fd, st); }

const TFileSysCalls kRealCalls = {&RealOpen, &::read, &::write, &RealFstat, &::fsync,
                                  &::fchmod, &::fchown, &::close, &::rename, &::flock};

std::string ErrText(int err) { return std::strerror(err); }

// Takes the error of the failed call before closing can change errno.
void Fail(std::string* why, int err) {
  if (why && why->empty()) *why = ErrText(err);
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = FileSysCalls().write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A killed save leaves its temporary file behind. Those of this target that
// are old enough that no save can still be writing them are removed.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  time_t limit = ::time(nullptr) - static_cast<time_t>(StaleTempSeconds);
  while (struct dirent* e = ::readdir(dir)) {
    if (!IsSaveTempName(e->d_name, name)) continue;
    std::string path = folder + e->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < limit) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

constexpr char kTempMark[] = ".~vesk";
constexpr size_t kTempHexDigits = 8;

}  // namespace

TFileSysCalls& FileSysCalls() {
  static TFileSysCalls calls = kRealCalls;
  return calls;
}

const TFileSysCalls& RealFileSysCalls() { return kRealCalls; }

std::string TReadError::Text(const std::string& path) const {
  switch (kind) {
    case None: return {};
    case Missing: return "File not found: " + path;
    case NotRegular: return "Not a regular file: " + path;
    case TooLarge: return "File too large (over " + std::to_string(MaxTextFileBytes >> 20) + " MiB): " + path;
    case System: break;
  }
  return "Cannot read " + path + ": " + ErrText(err);
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  TReadError ignored;
  return ReadFileBytesChecked(path, out, ignored);
}

bool ReadFileBytesChecked(const std::string& path, std::string& out, TReadError& e) {
  out.clear();
  e = TReadError{};
  const TFileSysCalls& sys = FileSysCalls();
  // Non-blocking, so opening a FIFO without a writer returns at once; the
  // file type is checked on the open descriptor before anything is read.
  int fd = path.empty() ? -1 : sys.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) {
    int err = path.empty() ? ENOENT : errno;
    e.kind = err == ENOENT || err == ENOTDIR ? TReadError::Missing : TReadError::System;
    if (err == EISDIR) e.kind = TReadError::NotRegular;
    e.err = err;
    return false;
  }
  struct stat st;
  if (sys.fstat(fd, &st) != 0) {
    e = {TReadError::System, errno};
  } else if (!S_ISREG(st.st_mode)) {
    e.kind = TReadError::NotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > MaxTextFileBytes) {
    e.kind = TReadError::TooLarge;
  }
  if (e.kind != TReadError::None) {
    sys.close(fd);
    return false;
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = sys.read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      e = {TReadError::System, errno};
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (out.size() + static_cast<size_t>(n) > MaxTextFileBytes) {
      e.kind = TReadError::TooLarge;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  sys.close(fd);
  if (e.kind != TReadError::None) {
    out.clear();
    return false;
  }
  return true;
}

bool IsSaveTempName(const std::string& name, const std::string& target) {
  std::string prefix = "." + target + kTempMark;
  if (name.size() != prefix.size() + kTempHexDigits || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& data) {
  std::string ignored;
  return WriteFileAtomicChecked(path, data, ignored);
}

bool WriteFileAtomicChecked(const std::string& path, const std::string& data, std::string& whyText) {
  whyText.clear();
  std::string* why = &whyText;
  if (path.empty()) {
    Fail(why, ENOENT);
    return false;
  }
  const TFileSysCalls& sys = FileSysCalls();
  std::string folder = ExtractFilePath(path);
  std::string name = ExtractFileName(path);
  struct stat old;
  bool hadOld = ::stat(path.c_str(), &old) == 0;
  if (hadOld && S_ISDIR(old.st_mode)) {
    Fail(why, EISDIR);
    return false;
  }
  if (hadOld && !S_ISREG(old.st_mode)) {
    if (why) *why = "Not a regular file";
    return false;
  }
  // An existing file we may not write, or one marked read-only (no write
  // bit at all, which root would otherwise ignore), stays as it is.
  if (hadOld && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)) {
    Fail(why, EACCES);
    return false;
  }
  RemoveStaleTemps(folder, name);

  // The temporary file never has wider permissions than the target, not
  // even for the moment before its mode is corrected.
  const mode_t mode = hadOld ? (old.st_mode & 07777) : 0666;
  static std::mt19937_64 rng{std::random_device{}()};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%s%08llx", kTempMark, static_cast<unsigned long long>(rng() & 0xffffffffULL));
    tmp = folder + "." + name + suffix;
    fd = sys.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (fd < 0 && errno != EEXIST) {
      Fail(why, errno);
      return false;
    }
  }
  if (fd < 0) {
    Fail(why, EEXIST);
    return false;
  }

  bool ok = WriteAll(fd, data);
  if (!ok) Fail(why, errno);
  if (ok && sys.fsync(fd) != 0) {
    ok = false;
    Fail(why, errno);
  }
  if (ok && hadOld) {
    // Owner first: a change of owner clears set-id bits that the mode then
    // restores. Only root may give a file away, so its failure is expected.
    (void)sys.fchown(fd, old.st_uid, old.st_gid);
    if (sys.fchmod(fd, mode) != 0) {
      ok = false;
      Fail(why, errno);
    }
  }
  if (sys.close(fd) != 0 && ok) {
    ok = false;
    Fail(why, errno);
  }
  if (ok && sys.rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    Fail(why, errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

namespace {

std::string LockedText(int timeoutMs) {
  std::string span = timeoutMs % 1000 == 0 ? std::to_string(timeoutMs / 1000) + " s" : std::to_string(timeoutMs) + " ms";
  return "locked by another program for more than " + span;
}

int64_t MonotonicMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Opens what the lock of `path` is taken on: the file, or its folder while
// the file is missing. `onFolder` tells which.
int OpenLockTarget(const std::string& path, bool& onFolder) {
  const TFileSysCalls& sys = FileSysCalls();
  onFolder = false;
  int fd = sys.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd >= 0 || errno != ENOENT) return fd;
  onFolder = true;
  std::string folder = ExtractFilePath(path);
  return sys.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY, 0);
}

// True when the locked descriptor still stands for the path: the file was
// not replaced (nor, for a folder lock, created) while we waited.
bool LockStillValid(int fd, const std::string& path, bool onFolder) {
  struct stat now, held;
  if (::stat(path.c_str(), &now) != 0) return onFolder && errno == ENOENT;
  if (onFolder) return false;
  return FileSysCalls().fstat(fd, &held) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

}  // namespace

bool TFileWriteLock::Acquire(const std::string& path, int timeoutMs, std::string* why) {
  Release();
  const TFileSysCalls& sys = FileSysCalls();
  const int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    bool onFolder = false;
    int fd = OpenLockTarget(path, onFolder);
    if (fd < 0) {
      if (why) *why = "cannot lock: " + ErrText(errno);
      return false;
    }
    bool locked = false;
    for (;;) {
      if (sys.flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (MonotonicMs() >= deadline) {
        errno = EWOULDBLOCK;
        break;
      }
      ::usleep(2000);
    }
    if (!locked) {
      int err = errno;
      sys.close(fd);
      if (why) {
        *why = err == EWOULDBLOCK ? LockedText(timeoutMs) : "cannot lock: " + ErrText(err);
      }
      return false;
    }
    if (LockStillValid(fd, path, onFolder)) {
      m_fd = fd;
      return true;
    }
    // The holder before us replaced the file: lock the new one.
    sys.close(fd);
    if (MonotonicMs() >= deadline) {
      if (why) *why = LockedText(timeoutMs);
      return false;
    }
  }
}

void TFileWriteLock::Release() {
  if (m_fd < 0) return;
  FileSysCalls().close(m_fd);  // closing drops the lock
  m_fd = -1;
}

uint32_t UnixToDosDate(int64_t unixTime) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm tmv;
  if (!::localtime_r(&t, &tmv)) return 0;
  int year = tmv.tm_year + 1900;
  if (year < 1980) return 0;
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
  uint32_t tim = static_cast<uint32_t>((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2));
  return (date << 16) | tim;
}

int64_t DosDateToUnix(uint32_t dos) {
  struct tm tmv = {};
  uint32_t date = dos >> 16, tim = dos & 0xffff;
  tmv.tm_year = static_cast<int>((date >> 9) + 80);
  tmv.tm_mon = static_cast<int>(((date >> 5) & 15) - 1);
  tmv.tm_mday = static_cast<int>(date & 31);
  tmv.tm_hour = static_cast<int>(tim >> 11);
  tmv.tm_min = static_cast<int>((tim >> 5) & 63);
  tmv.tm_sec = static_cast<int>((tim & 31) * 2);
  tmv.tm_isdst = -1;
  return static_cast<int64_t>(::mktime(&tmv));
}

uint32_t FileDateDos(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return UnixToDosDate(st.st_mtime);
}

bool SetFileDateDos(const std::string& path, uint32_t dosDate) {
  if (!FileExists(path)) return false;
  struct timeval tv[2];
  tv[0].tv_sec = tv[1].tv_sec = static_cast<time_t>(DosDateToUnix(dosDate));
  tv[0].tv_usec = tv[1].tv_usec = 0;
  return ::utimes(path.c_str(), tv) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (!FileExists(path) || ::stat(path.c_str(), &st) != 0) return false;
  // No write bit counts as read-only even for root, like the attribute.
  return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

TFileStamp StampOf(const std::string& path) {
  TFileStamp s;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = static_cast<uint64_t>(st.st_size);
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.device = static_cast<uint64_t>(st.st_dev);
  return s;
}

double UnixToDays(int64_t unixTime) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm tmv;
  ::localtime_r(&t, &tmv);
  // Local wall-clock time expressed as days since 1899-12-30.
  int64_t localSecs = unixTime + tmv.tm_gmtoff;
  return 25569.0 + static_cast<double>(localSecs) / 86400.0;
}

double NowAsDays() {
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  struct tm tmv;
  ::localtime_r(&t, &tmv);
  double local = static_cast<double>(tv.tv_sec + tmv.tm_gmtoff) + tv.tv_usec / 1e6;
  return 25569.0 + local / 86400.0;
}

}  // namespace vesk
