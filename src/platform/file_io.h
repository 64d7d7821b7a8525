#pragma once
// Byte-exact file access. Every write of a user's file or a settings file
// goes through WriteFileAtomic: a temporary file in the same folder is
// written, flushed and renamed over the target, keeping its permissions.
#include <sys/types.h>

#include <cstdint>
#include <string>

struct stat;

namespace vesk {

// The largest file any reader of an outside text file accepts (settings,
// control, language, project, editor and error files).
inline constexpr uint64_t MaxTextFileBytes = 64ull << 20;

// Why a read failed. `Text` gives the message shown for it.
struct TReadError {
  enum TKind { None, Missing, NotRegular, TooLarge, System };
  TKind kind = None;
  int err = 0;  // errno for System
  std::string Text(const std::string& path) const;
};

// Reads the whole file. Only a regular file (after following links) of at
// most MaxTextFileBytes is read: a FIFO, a device or a folder is refused
// without blocking. False (and `out` empty) on any failure.
bool ReadFileBytes(const std::string& path, std::string& out);
bool ReadFileBytesChecked(const std::string& path, std::string& out, TReadError& error);
// Atomic replace; false (and the old content and mode untouched) on any
// failure, with the cause in `why` (a strerror text). The temporary file is
// created with the target's mode; stale temporaries of the same target left
// by a killed save are removed.
bool WriteFileAtomic(const std::string& path, const std::string& data);
bool WriteFileAtomicChecked(const std::string& path, const std::string& data, std::string& why);
// Age after which a leftover temporary file of a save counts as stale.
inline constexpr int64_t StaleTempSeconds = 600;
// True when `name` (without folder) is a temporary file of a save of the
// file named `target` (without folder).
bool IsSaveTempName(const std::string& name, const std::string& target);

// An advisory lock (flock) held over a read-modify-write of one file, so
// two processes that update different keys of it lose neither update.
// It is taken on the file itself, or on its folder while the file does not
// exist yet (so no lock file is ever left beside a user's file). Readers
// take no lock: a write replaces the file atomically.
class TFileWriteLock {
 public:
  TFileWriteLock() = default;
  ~TFileWriteLock() { Release(); }
  TFileWriteLock(const TFileWriteLock&) = delete;
  TFileWriteLock& operator=(const TFileWriteLock&) = delete;
  // Waits at most timeoutMs; false with the cause in `why` when the lock
  // is not granted.
  bool Acquire(const std::string& path, int timeoutMs, std::string* why);
  void Release();
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};
inline constexpr int WriteLockTimeoutMs = 2000;

// The system calls of the file layer. Tests replace single entries to make a
// step fail; everything else always uses the real calls.
struct TFileSysCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, size_t n);
  ssize_t (*write)(int fd, const void* buf, size_t n);
  int (*fstat)(int fd, struct stat* st);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t uid, gid_t gid);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*flock)(int fd, int op);
};
TFileSysCalls& FileSysCalls();
const TFileSysCalls& RealFileSysCalls();

// Modification time as a 32-bit DOS date-time; 0 when the file is missing.
uint32_t FileDateDos(const std::string& path);
bool SetFileDateDos(const std::string& path, uint32_t dosDate);
uint32_t UnixToDosDate(int64_t unixTime);
int64_t DosDateToUnix(uint32_t dosDate);

// True when the file exists and cannot be written by this process
// (the POSIX counterpart of the read-only attribute).
bool IsReadOnlyFile(const std::string& path);

// Identity of a file on disk, used to notice changes made by others.
struct TFileStamp {
  bool exists = false;
  uint64_t size = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;  // cannot be set back by other programs
  uint64_t inode = 0;
  uint64_t device = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp StampOf(const std::string& path);

// Days since 30 December 1899 (the stored time format), local time.
double NowAsDays();
double UnixToDays(int64_t unixTime);

}  // namespace vesk
