#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/paths.h"

namespace vesk {

bool ReadFileBytes(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) { ::close(fd); return false; }
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  std::string folder = ExtractFilePath(path);
  struct stat old;
  bool hadOld = ::stat(path.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) return false;
  // An existing file we may not write, or one marked read-only (no write
  // bit at all, which root would otherwise ignore), stays as it is.
  if (hadOld && (::access(path.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)) return false;

  static std::mt19937_64 rng{std::random_device{}()};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~vesk%08llx", static_cast<unsigned long long>(rng() & 0xffffffffULL));
    tmp = (folder.empty() ? std::string() : folder) + "." + ExtractFileName(path) + suffix;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (ok && hadOld) {
    (void)::fchmod(fd, old.st_mode & 07777);
    (void)::fchown(fd, old.st_uid, old.st_gid);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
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
