#pragma once
// Copies that never tear a target: each copy is written to a temporary name
// in its target folder with the source's permission bits, every copy of a
// batch is made durable (one sync of each target file system), and only
// then are they renamed into place; each target folder is synced once.
// A link at a target is replaced, not written through.
#include <string>
#include <utility>
#include <vector>

namespace vesk {

struct TCopyJob {
  TCopyJob() = default;
  TCopyJob(std::string source, std::string target) : Source(std::move(source)), Target(std::move(target)) {}
  std::string Source;   // read at copy time unless HasData
  std::string Target;
  bool HasData = false; // Data holds the bytes taken from Source earlier
  std::string Data;
  unsigned Mode = 0644; // permission bits of the copy when HasData
};

// Reads the source's bytes and mode into the job; false when it is not a
// readable regular file.
bool SnapshotCopySource(TCopyJob& job);

// Copies every job; returns the indices of the jobs that failed. A source
// that does not exist fails too: callers skip missing sources beforehand.
// An existing target without write permission is left as it is (failed).
std::vector<size_t> CopyFilesAtomic(const std::vector<TCopyJob>& jobs);

// One copy (the batch of one).
bool CopyFileAtomic(const std::string& source, const std::string& target);

// True when both name the same existing folder on disk (device and inode).
bool SameDirectory(const std::string& a, const std::string& b);

}  // namespace vesk
