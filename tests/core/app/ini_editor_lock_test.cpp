// The settings store with other processes at the same file: concurrent
// read-modify-write cycles lose nothing, a held lock fails a write instead
// of being ignored, and files that cannot be read are told apart from
// missing ones.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"
#include "fakes/unprivileged.h"

namespace vesk {
namespace {

// Two processes write 100 different keys each into one file, started
// together; every key of both must be there at the end.
TEST(IniEditorLock, TwoProcessesWritingDifferentKeysLoseNone) {
  test::TempDir dir;
  const std::string path = dir / "Gemeinsam \"x\".ppro";
  dir.Write("Gemeinsam \"x\".ppro", "[Main]\r\nName=p\r\n");
  constexpr int kKeys = 100;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(3);  // released when the pipe closes
      TIniEditor ini(path);
      int failed = 0;
      for (int k = 0; k < kKeys; ++k) {
        ini.WriteStr(w == 0 ? "Files" : "Main", "Key" + std::to_string(w) + "_" + std::to_string(k), std::to_string(k));
        if (!ini.LastWriteOk()) ++failed;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
  }
  ::close(go[0]);
  ::close(go[1]);  // both start now
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of the writer succeeded";
  }
  TIniEditor ini(path);
  int missing = 0;
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < kKeys; ++k)
      if (ini.ReadStr(w == 0 ? "Files" : "Main", "Key" + std::to_string(w) + "_" + std::to_string(k), "") !=
          std::to_string(k))
        ++missing;
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(ini.ReadStr("Main", "Name", ""), "p");
}

// A lock that is not granted in time fails the write with a message; the
// file is never written without it. Readers do not wait for it.
TEST(IniEditorLock, HeldLockFailsTheWriteButNotTheRead) {
  test::TempDir dir;
  const std::string path = dir.Write("p.ini", "[S]\r\nk=old\r\n");
  int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  TIniEditor ini(path);
  EXPECT_EQ(ini.ReadStr("S", "k", ""), "old");
  ini.WriteStr("S", "k", "new");
  EXPECT_FALSE(ini.LastWriteOk());
  EXPECT_EQ(ini.LastWriteError(), "locked by another program for more than 2 s");
  EXPECT_EQ(dir.Read("p.ini"), "[S]\r\nk=old\r\n");
  ::close(holder);
  ini.WriteStr("S", "k", "new");
  EXPECT_TRUE(ini.LastWriteOk()) << ini.LastWriteError();
  EXPECT_EQ(dir.Read("p.ini"), "[S]\r\nk=new\r\n");
}

// What another program writes to other keys while an update is open is
// kept when the update is written.
TEST(IniEditorLock, UpdateKeepsOtherWritersKeys) {
  test::TempDir dir;
  const std::string path = dir.Write("main.ini", "[A]\r\nx=1\r\n");
  TIniEditor mine(path);
  TIniEditor other(path);
  {
    TIniEditor::TUpdate update(mine);
    mine.WriteStr("A", "x", "2");
    mine.WriteStr("B", "y", "3");
    other.WriteStr("C", "z", "4");
    EXPECT_EQ(mine.ReadStr("C", "z", "none"), "none") << "within an update the copy is read";
  }
  EXPECT_TRUE(mine.LastWriteOk()) << mine.LastWriteError();
  EXPECT_EQ(dir.Read("main.ini"), "[A]\r\nx=2\r\n[C]\r\nz=4\r\n[B]\r\ny=3\r\n");
}

// A file that exists but cannot be read reads as defaults, says why, and
// is never replaced by a write; a missing or empty file is no error.
TEST(IniEditorRead, UnreadableFilesAreToldApartFromMissingOnes) {
  struct Case {
    const char* name;
    std::function<std::string(test::TempDir&)> make;
    const char* message;  // "" for none; PATH stands for the path
  };
  const Case cases[] = {
      {"missing", [](test::TempDir& d) { return d / "fehlt.ini"; }, ""},
      {"empty", [](test::TempDir& d) { return d.Write("leer.ini", ""); }, ""},
      {"folder",
       [](test::TempDir& d) {
         ::mkdir((d / "Ordner.ini").c_str(), 0755);
         return d / "Ordner.ini";
       },
       "Not a regular file: PATH"},
      {"FIFO",
       [](test::TempDir& d) {
         ::mkfifo((d / "pipe.ini").c_str(), 0644);
         return d / "pipe.ini";
       },
       "Not a regular file: PATH"},
      {"/dev/zero through a link",
       [](test::TempDir& d) {
         ::symlink("/dev/zero", (d / "zero.ini").c_str());
         return d / "zero.ini";
       },
       "Not a regular file: PATH"},
      {"over the size limit",
       [](test::TempDir& d) {
         std::string p = d.Write("gross.ini", "[S]\r\nk=v\r\n");
         ::truncate(p.c_str(), static_cast<off_t>(MaxTextFileBytes + 1));
         return p;
       },
       "File too large (over 64 MiB): PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = c.make(dir);
    TIniEditor ini(path);
    std::string expected = c.message;
    if (size_t p = expected.find("PATH"); p != std::string::npos) expected.replace(p, 4, path);
    EXPECT_EQ(ini.ReadError(), expected);
    EXPECT_EQ(ini.ReadStr("S", "k", "default"), "default");
    if (expected.empty()) continue;
    struct stat before, after;
    ::lstat(path.c_str(), &before);
    ini.WriteStr("S", "k", "new");
    EXPECT_FALSE(ini.LastWriteOk());
    EXPECT_EQ(ini.LastWriteError(), expected);
    ::lstat(path.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "not replaced";
  }
}

TEST(IniEditorRead, UnreadableFileForAUserWithoutRights) {
  test::TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string path = dir.Write("geheim.ini", "[S]\r\nk=v\r\n");
  // Writable for everybody, readable for nobody but root: only the failed
  // read keeps the write from replacing the file.
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
  int rc = test::RunUnprivileged([&] {
    TIniEditor ini(path);
    if (ini.ReadError() != "Cannot read " + path + ": " + std::strerror(EACCES)) return 1;
    ini.WriteStr("S", "k", "lost");
    return ini.LastWriteOk() ? 2 : 0;
  });
  if (rc == test::NoPrivilegeDrop) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(rc, 0);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(dir.Read("geheim.ini"), "[S]\r\nk=v\r\n");
}

}  // namespace
}  // namespace vesk
