#pragma once
// Byte-exact file access. Every write of a user's file or a settings file
// goes through WriteFileAtomic: a temporary file in the same folder is
// written, flushed and renamed over the target, keeping its permissions.
#include <cstdint>
#include <string>

namespace vesk {

// Reads the whole file; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, std::string& out);
// Atomic replace; false (and the old content untouched) on any failure.
bool WriteFileAtomic(const std::string& path, const std::string& data);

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
