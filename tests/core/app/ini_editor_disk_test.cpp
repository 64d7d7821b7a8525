// The settings store against the disk: lost writes, atomic replacement and
// changes made by other programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"

namespace vesk {
namespace {

struct stat StatOf(const std::string& path) {
  struct stat st = {};
  ::stat(path.c_str(), &st);
  return st;
}

// Rewrites a file in place, as an editor or a tool of another program would.
void WriteInPlace(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Overwrites the bytes of a file of the same size without truncating it:
// fast enough that several rewrites fall within one tick of the file clock.
void OverwriteSameSize(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

void SetMtime(const std::string& path, const timespec& when) {
  timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

bool IsRoot() { return ::geteuid() == 0; }

TEST(IniEditorDisk, MissingFileReadsAsEmpty) {
  test::TempDir dir;
  TIniEditor ini(dir / "none.ini");
  EXPECT_EQ(ini.ReadStr("S", "k", "d"), "d");
  EXPECT_EQ(ini.ReadInt("S", "k", 7), 7);
  EXPECT_FALSE(ini.SectionExists("S"));
  TStrings list = {"stale"};
  ini.ReadAllSections(list);
  EXPECT_TRUE(list.empty());
  ini.EraseEntry("S", "k");
  ini.EraseSection("S");
  EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));  // nothing to erase: not created
  ini.WriteStr("S", "k", "v");
  EXPECT_EQ(dir.Read("none.ini"), "[S]\r\nk=v\r\n");
}

TEST(IniEditorDisk, FailedWritesAreLostAndTheFileUntouched) {
  struct Row {
    const char* name;
    bool needsNonRoot;  // the owner of the process may write anyway
    std::function<std::string(test::TempDir&)> setUp;  // returns the file name
  };
  std::vector<Row> rows = {
      {"read-only file", false,
       [](test::TempDir& d) {
         std::string p = d.Write("ro.ini", "[S]\r\nk=old\r\n");
         ::chmod(p.c_str(), 0444);
         return p;
       }},
      {"missing folder", false, [](test::TempDir& d) { return d / "nofolder/x.ini"; }},
      {"a file where the folder should be", false,
       [](test::TempDir& d) {
         d.Write("plain", "x");
         return d / "plain/x.ini";
       }},
      {"folder without write rights", true,
       [](test::TempDir& d) {
         std::string p = d.Write("locked/x.ini", "[S]\r\nk=old\r\n");
         ::chmod((d / "locked").c_str(), 0555);
         return p;
       }},
      {"unreadable file", true,
       [](test::TempDir& d) {
         std::string p = d.Write("wo.ini", "[S]\r\nk=old\r\nkeep=me\r\n");
         ::chmod(p.c_str(), 0200);
         return p;
       }},
  };
  for (const Row& r : rows) {
    if (r.needsNonRoot && IsRoot()) continue;
    test::TempDir dir;
    std::string path = r.setUp(dir);
    std::string before;
    bool existed = ReadFileBytes(path, before) || std::filesystem::exists(path);
    TIniEditor ini(path);
    ini.WriteStr("S", "k", "new");
    EXPECT_FALSE(ini.LastWriteOk()) << r.name;
    ini.WriteStr("T", "other", "x");
    ini.EraseSection("S");
    std::string after;
    bool exists = std::filesystem::exists(path);
    EXPECT_EQ(exists, existed) << r.name;
    if (exists) {
      ::chmod(path.c_str(), 0644);
      ReadFileBytes(path, after);
      if (!before.empty()) {
        EXPECT_EQ(after, before) << r.name;
      }
      EXPECT_NE(after.find("k=old"), std::string::npos) << r.name;
      ::chmod(path.c_str(), 0444);
      if (r.needsNonRoot) continue;  // the reading instance could not read it either
      EXPECT_EQ(ini.ReadStr("S", "k", ""), "old") << r.name << ": the lost change is not kept in memory";
    }
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(e.path().filename().string().find(".~vesk"), std::string::npos) << e.path();
  }
}

TEST(IniEditorDisk, WritesReplaceTheFileAndKeepItsRights) {
  test::TempDir dir;
  std::string path = dir.Write("p.ini", "[S]\r\nk=1\r\n");
  ::chmod(path.c_str(), 0640);
  if (IsRoot()) ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);  // a file of another user
  struct stat old = StatOf(path);
  TIniEditor ini(path);
  ini.WriteStr("S", "k", "2");
  EXPECT_TRUE(ini.LastWriteOk());
  struct stat st = StatOf(path);
  EXPECT_NE(st.st_ino, old.st_ino);  // a new file renamed over the old one
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, old.st_uid);
  EXPECT_EQ(st.st_gid, old.st_gid);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(IniEditorDisk, WritesGoThroughASymbolicLink) {
  test::TempDir dir;
  std::string target = dir.Write("real/settings.ini", "[S]\r\nk=1\r\n");
  std::filesystem::create_symlink(target, dir / "link.ini");
  TIniEditor ini(dir / "link.ini");
  ini.WriteStr("S", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(dir.Read("real/settings.ini"), "[S]\r\nk=2\r\n");
}

// ---- changes made by other programs -------------------------------------------

TEST(IniEditorDisk, SeesEveryKindOfOutsideChange) {
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> change;
    std::string expected;  // value of S/k afterwards
  };
  std::vector<Row> rows = {
      {"rewritten in place", [](const std::string& p) { WriteInPlace(p, "[S]\r\nk=22\r\n"); }, "22"},
      {"replaced by rename",
       [](const std::string& p) {
         WriteInPlace(p + ".new", "[S]\r\nk=other value\r\n");
         std::filesystem::rename(p + ".new", p);
       },
       "other value"},
      {"deleted", [](const std::string& p) { std::filesystem::remove(p); }, "gone"},
      {"same size, date set back to the old one",
       [](const std::string& p) {
         struct stat st = StatOf(p);
         WriteInPlace(p, "[S]\r\nk=99\r\n");
         SetMtime(p, st.st_mtim);
       },
       "99"},
  };
  for (const Row& r : rows) {
    test::TempDir dir;
    std::string path = dir.Write("o.ini", "[S]\r\nk=11\r\n");
    // An old file: its stamp alone is trusted.
    SetMtime(path, timespec{::time(nullptr) - 3600, 0});
    TIniEditor ini(path);
    ASSERT_EQ(ini.ReadStr("S", "k", "gone"), "11");
    r.change(path);
    EXPECT_EQ(ini.ReadStr("S", "k", "gone"), r.expected) << r.name;
  }
}

// A file clock that does not move: every rewrite keeps size, date and inode,
// as a coarse clock gives them for rewrites within one tick.
int64_t g_frozenFileTime = 0;
int64_t g_now = 0;
TFileStamp FrozenStamp(const std::string& path) {
  TFileStamp s = StampOf(path);
  if (s.exists) s.mtimeNs = s.ctimeNs = g_frozenFileTime;
  return s;
}
int64_t FrozenNow() { return g_now; }

TEST(IniEditorDisk, SeesASameSizeRewriteWithinOneTickOfTheFileClock) {
  const int64_t second = 1000000000LL, now = static_cast<int64_t>(::time(nullptr)) * second;
  struct Row { const char* name; int64_t fileTime, readTime; };
  for (const Row& r : std::vector<Row>{
           {"file system with whole seconds", now, now + 3 * second / 2},
           {"file system with fine times", now + 123456789, now + 123456789 + second / 20},
       }) {
    test::TempDir dir;
    std::string path = dir.Write("fast.ini", "[S]\r\nk=000\r\n");
    TIniEditor ini(path);
    ini.SetFileStampSource(&FrozenStamp, &FrozenNow);
    g_frozenFileTime = r.fileTime;  // a young file: its stamp alone proves nothing
    g_now = r.readTime;
    for (int i = 1; i <= 5; ++i) {
      std::string value = "00" + std::to_string(i);
      OverwriteSameSize(path, "[S]\r\nk=" + value + "\r\n");
      EXPECT_EQ(ini.ReadStr("S", "k", ""), value) << r.name << ", round " << i;
    }
    // The store's own write is followed by another program's within the tick.
    ini.WriteStr("S", "k", "mine");
    OverwriteSameSize(path, "[S]\r\nk=ours\r\n");
    EXPECT_EQ(ini.ReadStr("S", "k", ""), "ours") << r.name;
  }
}

TEST(IniEditorDisk, RealRewritesInQuickSuccession) {
  test::TempDir dir;
  std::string path = dir.Write("fast.ini", "[S]\r\nk=000\r\n");
  TIniEditor ini(path);
  for (int i = 0; i < 200; ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "%03d", i);
    OverwriteSameSize(path, std::string("[S]\r\nk=") + value + "\r\n");
    ASSERT_EQ(ini.ReadStr("S", "k", ""), value) << "round " << i;
  }
}

TEST(IniEditorDisk, TwoInstancesOnOneFile) {
  test::TempDir dir;
  TIniEditor a(dir / "shared.ini"), b(dir / "shared.ini");
  EXPECT_EQ(b.ReadStr("S", "k", "none"), "none");  // missing file seen by b first
  a.WriteStr("S", "k", "1");
  EXPECT_EQ(b.ReadStr("S", "k", "none"), "1");
  b.WriteStr("S", "m", "2");
  a.WriteStr("S", "k", "3");  // must not lose b's entry
  EXPECT_EQ(dir.Read("shared.ini"), "[S]\r\nk=3\r\nm=2\r\n");
}

TEST(IniEditorDisk, OwnWritesAreOnDiskWhenTheCallReturns) {
  test::TempDir dir;
  TIniEditor ini(dir / "now.ini");
  for (int i = 0; i < 20; ++i) {
    ini.WriteInt("S", "n", i);
    EXPECT_EQ(dir.Read("now.ini"), "[S]\r\nn=" + std::to_string(i) + "\r\n");
    EXPECT_EQ(ini.ReadInt("S", "n", -1), i);
  }
}

TEST(IniEditorDisk, AnUpdateWritesTheFileOnceAtItsEnd) {
  test::TempDir dir;
  std::string path = dir.Write("u.ini", "[S]\r\nk=0\r\n");
  TIniEditor ini(path);
  WriteInPlace(path, "[S]\r\nk=1\r\n");  // seen when the update starts
  {
    TIniEditor::TUpdate outer(ini);
    ini.WriteStr("S", "a", "x");
    {
      TIniEditor::TUpdate inner(ini);
      ini.WriteStr("S", "b", "y");
    }
    ini.EraseEntry("S", "a");
    EXPECT_EQ(ini.ReadStr("S", "b", ""), "y");        // reads see the pending edits
    EXPECT_EQ(dir.Read("u.ini"), "[S]\r\nk=1\r\n");  // nothing written yet
  }
  EXPECT_TRUE(ini.LastWriteOk());
  EXPECT_EQ(dir.Read("u.ini"), "[S]\r\nk=1\r\nb=y\r\n");
  // After the update the disk is watched again.
  WriteInPlace(path, "[S]\r\nk=2\r\n");
  EXPECT_EQ(ini.ReadStr("S", "k", ""), "2");
}

TEST(IniEditorDisk, ALostUpdateLeavesTheFileAsItWas) {
  test::TempDir dir;
  std::string path = dir.Write("u.ini", "[S]\r\nk=0\r\n");
  ::chmod(path.c_str(), 0444);
  TIniEditor ini(path);
  ini.BeginUpdate();
  ini.WriteStr("S", "k", "1");
  ini.EndUpdate();
  EXPECT_FALSE(ini.LastWriteOk());
  EXPECT_EQ(dir.Read("u.ini"), "[S]\r\nk=0\r\n");
  EXPECT_EQ(ini.ReadStr("S", "k", ""), "0");
  ini.EndUpdate();  // unbalanced: ignored
  ini.WriteStr("S", "k", "2");
  EXPECT_FALSE(ini.LastWriteOk());
}

}  // namespace
}  // namespace vesk
