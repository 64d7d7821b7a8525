// The file layer under bad input and failing system calls: readers refuse
// what is not a regular file of sane size without blocking, and a save that
// fails at any step leaves the target and its mode as they were.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"
#include "fakes/unprivileged.h"
#include "platform/file_io.h"

namespace vesk {
namespace {

// Puts the real system calls back when a test ends.
struct SysCallsGuard {
  SysCallsGuard() { FileSysCalls() = RealFileSysCalls(); }
  ~SysCallsGuard() { FileSysCalls() = RealFileSysCalls(); }
};

std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  while (struct dirent* e = d ? ::readdir(d) : nullptr)
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
  if (d) ::closedir(d);
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void MakeSparse(const std::string& path, uint64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

TEST(FileIoRead, RefusesWhatIsNotASaneRegularFile) {
  struct Case {
    const char* name;
    std::function<std::string(test::TempDir&)> make;  // returns the path
    TReadError::TKind kind;
    std::string content;
    std::string message;  // after the path is put in for PATH
  };
  const Case cases[] = {
      {"regular file", [](test::TempDir& d) { return d.Write("a b.ini", "[S]\r\nk=v\r\n"); }, TReadError::None,
       "[S]\r\nk=v\r\n", ""},
      {"empty file", [](test::TempDir& d) { return d.Write("leer.ini", ""); }, TReadError::None, "", ""},
      {"missing", [](test::TempDir& d) { return d / "nicht da.ini"; }, TReadError::Missing, "",
       "File not found: PATH"},
      {"FIFO without a writer",
       [](test::TempDir& d) {
         std::string p = d / "pipe.ini";
         EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
         return p;
       },
       TReadError::NotRegular, "", "Not a regular file: PATH"},
      {"/dev/zero through a link",
       [](test::TempDir& d) {
         std::string p = d / "zero.ini";
         EXPECT_EQ(::symlink("/dev/zero", p.c_str()), 0);
         return p;
       },
       TReadError::NotRegular, "", "Not a regular file: PATH"},
      {"folder",
       [](test::TempDir& d) {
         std::string p = d / "Ordner.ini";
         EXPECT_EQ(::mkdir(p.c_str(), 0755), 0);
         return p;
       },
       TReadError::NotRegular, "", "Not a regular file: PATH"},
      {"one byte over the limit",
       [](test::TempDir& d) {
         std::string p = d / "gross.ini";
         MakeSparse(p, MaxTextFileBytes + 1);
         return p;
       },
       TReadError::TooLarge, "", "File too large (over 64 MiB): PATH"},
      {"at the limit",
       [](test::TempDir& d) {
         std::string p = d / "grenze.ini";
         MakeSparse(p, MaxTextFileBytes);
         return p;
       },
       TReadError::None, std::string(MaxTextFileBytes, '\0'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::string path = c.make(dir);
    std::string out = "stale";
    TReadError err;
    EXPECT_EQ(ReadFileBytesChecked(path, out, err), c.kind == TReadError::None);
    EXPECT_EQ(err.kind, c.kind);
    EXPECT_TRUE(out == c.content) << "content of " << out.size() << " bytes";
    std::string expected = c.message;
    if (size_t p = expected.find("PATH"); p != std::string::npos) expected.replace(p, 4, path);
    EXPECT_EQ(err.Text(path), expected);
  }
}

// A file without read permission, read by a user who is not root.
TEST(FileIoRead, UnreadableFileReportsTheCause) {
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  std::string path = dir.Write("geheim ä.ini", "[S]\r\nk=v\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  int rc = test::RunUnprivileged([&] {
    std::string out;
    TReadError err;
    if (ReadFileBytesChecked(path, out, err)) return 1;
    if (err.kind != TReadError::System || err.err != EACCES) return 2;
    if (err.Text(path) != "Cannot read " + path + ": " + std::strerror(EACCES)) return 3;
    return out.empty() ? 0 : 4;
  });
  if (rc == test::NoPrivilegeDrop) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(rc, 0);
}

// ---- saves with failing system calls ------------------------------------------

int g_failErrno = 0;
int FailOpen(const char*, int, mode_t) { return errno = g_failErrno, -1; }
ssize_t FailWrite(int, const void*, size_t) { return errno = g_failErrno, -1; }
int FailFd(int) { return errno = g_failErrno, -1; }
int FailFchmod(int, mode_t) { return errno = g_failErrno, -1; }
int FailFchown(int, uid_t, gid_t) { return errno = g_failErrno, -1; }
int FailRename(const char*, const char*) { return errno = g_failErrno, -1; }
// A close that fails still releases the descriptor, as the kernel does.
int FailClose(int fd) {
  RealFileSysCalls().close(fd);
  return errno = g_failErrno, -1;
}
// A write that gets part of the data out and then finds the disk full.
ssize_t ShortWrite(int fd, const void* buf, size_t n) {
  static bool first = true;
  if (first && n > 1) {
    first = false;
    return RealFileSysCalls().write(fd, buf, n / 2);
  }
  first = true;
  return errno = ENOSPC, -1;
}

TEST(FileIoSave, FailingStepLeavesTargetAndModeUntouched) {
  struct Case {
    const char* step;
    std::function<void(TFileSysCalls&)> inject;
    int err;
    bool targetExists;
  };
  const Case cases[] = {
      {"open", [](TFileSysCalls& s) { s.open = &FailOpen; }, EACCES, true},
      {"write", [](TFileSysCalls& s) { s.write = &FailWrite; }, EIO, true},
      {"write after part of the data", [](TFileSysCalls& s) { s.write = &ShortWrite; }, ENOSPC, true},
      {"fsync", [](TFileSysCalls& s) { s.fsync = &FailFd; }, EIO, true},
      {"fchmod", [](TFileSysCalls& s) { s.fchmod = &FailFchmod; }, EPERM, true},
      {"close", [](TFileSysCalls& s) { s.close = &FailClose; }, EDQUOT, true},
      {"rename", [](TFileSysCalls& s) { s.rename = &FailRename; }, EXDEV, true},
      {"write of a new file", [](TFileSysCalls& s) { s.write = &FailWrite; }, ENOSPC, false},
      {"rename of a new file", [](TFileSysCalls& s) { s.rename = &FailRename; }, EROFS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SysCallsGuard guard;
    test::TempDir dir;
    const std::string path = dir / "Pröject 'x'.ppro";
    if (c.targetExists) {
      dir.Write("Pröject 'x'.ppro", "[Main]\r\nold=1\r\n");
      ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
    const std::set<std::string> before = FolderEntries(dir.Path());
    g_failErrno = c.err;
    c.inject(FileSysCalls());
    std::string why;
    EXPECT_FALSE(WriteFileAtomicChecked(path, std::string(100000, 'n'), why));
    FileSysCalls() = RealFileSysCalls();
    EXPECT_EQ(why, std::strerror(c.err));
    EXPECT_EQ(FolderEntries(dir.Path()), before) << "no temporary file left, nothing created";
    if (c.targetExists) {
      EXPECT_EQ(dir.Read("Pröject 'x'.ppro"), "[Main]\r\nold=1\r\n");
      EXPECT_EQ(ModeOf(path), 0600u);
    }
  }
}

// Giving the file back to its owner needs root; without it the save goes on.
TEST(FileIoSave, FailingOwnerChangeIsNoError) {
  SysCallsGuard guard;
  test::TempDir dir;
  const std::string path = dir.Write("f.ini", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  g_failErrno = EPERM;
  FileSysCalls().fchown = &FailFchown;
  std::string why;
  EXPECT_TRUE(WriteFileAtomicChecked(path, "new", why)) << why;
  EXPECT_EQ(dir.Read("f.ini"), "new");
  EXPECT_EQ(ModeOf(path), 0640u);
}

mode_t g_openMode = 0;
int RecordingOpen(const char* path, int flags, mode_t mode) {
  if (flags & O_CREAT) g_openMode = mode;
  return RealFileSysCalls().open(path, flags, mode);
}

// The temporary file is created with the target's permissions (never the
// wider default), and the final mode is the target's whatever the umask.
TEST(FileIoSave, TemporaryFileHasTheTargetsModeFromTheStart) {
  struct Case {
    mode_t target, umask;
  };
  const Case cases[] = {{0600, 022}, {0644, 077}, {0660, 022}, {0604, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "mode " << c.target << " umask " << c.umask);
    SysCallsGuard guard;
    test::TempDir dir;
    const std::string path = dir.Write("f.ini", "old");
    ASSERT_EQ(::chmod(path.c_str(), c.target), 0);
    FileSysCalls().open = &RecordingOpen;
    g_openMode = 0;
    mode_t oldMask = ::umask(c.umask);
    bool ok = WriteFileAtomic(path, "new");
    ::umask(oldMask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(g_openMode, c.target);
    EXPECT_EQ(ModeOf(path), c.target);
  }
}

void SetAge(const std::string& path, int seconds) {
  struct timespec t[2];
  t[0].tv_sec = t[1].tv_sec = ::time(nullptr) - seconds;
  t[0].tv_nsec = t[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0);
}

// A save killed between creating and renaming its temporary file leaves it
// behind; the next save of that file removes those older than ten minutes.
TEST(FileIoSave, NextSaveRemovesItsOwnStaleTemporaries) {
  test::TempDir dir;
  const std::string path = dir.Write("Ä b.ini", "old");
  struct Leftover {
    const char* name;
    int ageSeconds;
    bool removed;
  };
  const Leftover leftovers[] = {
      {".Ä b.ini.~vesk0123abcd", 11 * 60, true},
      {".Ä b.ini.~veskDEADBEEF", 3600, true},
      {".Ä b.ini.~vesk89abcdef", 9 * 60, false},      // may belong to a save running now
      {".other.ini.~vesk01234567", 3600, false},    // another file's
      {".Ä b.ini.~vesk0123abc", 3600, false},       // not the pattern
      {".Ä b.ini.~vesk0123abcdX", 3600, false},     // not the pattern
      {"Ä b.ini.~vesk01234567", 3600, false},       // not hidden: a user's file
  };
  for (const Leftover& l : leftovers) {
    dir.Write(l.name, "torn");
    SetAge(dir / l.name, l.ageSeconds);
  }
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  for (const Leftover& l : leftovers) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(::access((dir / l.name).c_str(), F_OK) != 0, l.removed);
  }
  EXPECT_EQ(dir.Read("Ä b.ini"), "new");
}

TEST(FileIoSave, TempNamePattern) {
  struct Case {
    const char* name;
    const char* target;
    bool match;
  };
  const Case cases[] = {
      {".a.ini.~vesk0123abcd", "a.ini", true},  {".a.ini.~vesk0123ABCD", "a.ini", true},
      {".a.ini.~vesk0123abcg", "a.ini", false}, {".a.ini.~vesk0123abc", "a.ini", false},
      {".b.ini.~vesk0123abcd", "a.ini", false}, {"a.ini.~vesk0123abcd", "a.ini", false},
      {".a.~vesk0123abcd", "a", true},          {".a.~vesk0123abcd.~vesk01234567", "a.~vesk0123abcd", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSaveTempName(c.name, c.target), c.match) << c.name << " for " << c.target;
}

// ---- the write lock ----------------------------------------------------------

TEST(FileWriteLock, NotGrantedWhileAnotherHoldsIt) {
  struct Case {
    const char* name;
    bool fileExists;
  };
  for (const Case c : {Case{"existing file", true}, Case{"file not yet there (folder locked)", false}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir / "p.ini";
    if (c.fileExists) dir.Write("p.ini", "x");
    TFileWriteLock first;
    std::string why;
    ASSERT_TRUE(first.Acquire(path, 100, &why)) << why;
    TFileWriteLock second;
    EXPECT_FALSE(second.Acquire(path, 50, &why));
    EXPECT_EQ(why, "locked by another program for more than 50 ms");
    first.Release();
    EXPECT_TRUE(second.Acquire(path, 50, &why)) << why;
  }
}

// A writer that waited while the holder replaced the file locks the new
// file, not the one that is gone.
TEST(FileWriteLock, FollowsAReplacedFile) {
  test::TempDir dir;
  const std::string path = dir.Write("p.ini", "old");
  int oldFd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(oldFd, 0);
  ASSERT_EQ(::flock(oldFd, LOCK_EX), 0);
  TFileWriteLock lock;
  std::string why;
  bool granted = false;
  std::thread waiter([&] { granted = lock.Acquire(path, 5000, &why); });
  // The waiter has opened the old file by now and waits for its lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(WriteFileAtomic(path, "new"));  // a new inode now stands at the path
  ::close(oldFd);                             // the holder is done
  waiter.join();
  ASSERT_TRUE(granted) << why;
  int newFd = ::open(path.c_str(), O_RDONLY);
  EXPECT_NE(::flock(newFd, LOCK_EX | LOCK_NB), 0) << "the lock is on the file that stands at the path";
  ::close(newFd);
}

}  // namespace
}  // namespace vesk
