/*
 * Tests the file helpers beneath the archive on real files: atomic copying, folder comparison and
 * moving to the trash. A batch copy goes through its whole job list and returns the positions of
 * the jobs that failed. A job may take a snapshot of its source beforehand, and then those bytes
 * are written instead of the current ones. The trash tests pass their own trash folder, so the
 * user's stays untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/temp_dir.h"
#include "platform/file_copy.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/trash.h"

namespace vesk {
namespace {

using test::TempDir;

// Returns 0 when the path cannot be read, which differs from the mode expected below, so a lost
// file fails the check as well.
unsigned ModeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(FileCopy, BatchCopiesBytesAndModeAndReportsWhatFailed) {
  TempDir d;
  std::string exe = d.Write("src/run me.sh", "#!/bin/sh\n");
  ::chmod(exe.c_str(), 0751);
  // The explicit length keeps the zero byte and the b after it; without it the string would end
  // after the line feed.
  std::string text = d.Write("src/Lcd ä.pas", std::string("a\r\n\0b", 5));
  std::string locked = d.Write("dst/locked.pas", "old");
  ::chmod(locked.c_str(), 0444);
  std::filesystem::create_directories(d / "dst/folder.pas");
  // Jobs 0 and 1 succeed. The others fail for one reason each: 2 has no source, 3 a read-only
  // target, 4 a folder in the target's place and 5 no parent folder.
  std::vector<TCopyJob> jobs = {
      {exe, d / "dst/run me.sh"},
      {text, d / "dst/Lcd ä.pas"},
      {d / "src/missing.pas", d / "dst/missing.pas"},
      {text, locked},
      {text, d / "dst/folder.pas"},
      {text, d / "nowhere/x.pas"},
  };
  EXPECT_EQ(CopyFilesAtomic(jobs), (std::vector<size_t>{2, 3, 4, 5}));
  EXPECT_EQ(d.Read("dst/run me.sh"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(d / "dst/run me.sh"), 0751u);
  EXPECT_EQ(d.Read("dst/Lcd ä.pas"), std::string("a\r\n\0b", 5));
  EXPECT_EQ(d.Read("dst/locked.pas"), "old");
  EXPECT_FALSE(DirectoryExists(d / "nowhere"));
  // No temporary file is left behind.
  int entries = 0;
  // Counts names that begin with a dot, the form in which a leftover would appear.
  for (const auto& e : std::filesystem::directory_iterator(d / "dst")) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

TEST(FileCopy, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  TempDir d;
  std::string victim = d.Write("victim.txt", "keep");
  std::string src = d.Write("new.txt", "new");
  ASSERT_EQ(::symlink(victim.c_str(), (d / "link.txt").c_str()), 0);
  EXPECT_TRUE(CopyFileAtomic(src, d / "link.txt"));
  EXPECT_EQ(d.Read("victim.txt"), "keep");
  EXPECT_EQ(d.Read("link.txt"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(d / "link.txt"));
}

TEST(FileCopy, SnapshotKeepsTheBytesTakenBeforeTheSourceChanged) {
  TempDir d;
  // The snapshot has to be taken before the source is rewritten, and the same job object must go
  // to the copy.
  TCopyJob job{d.Write("a.txt", "first"), d / "b.txt"};
  ASSERT_TRUE(SnapshotCopySource(job));
  d.Write("a.txt", "second");
  EXPECT_TRUE(CopyFilesAtomic({job}).empty());
  EXPECT_EQ(d.Read("b.txt"), "first");
  TCopyJob missing{d / "none.txt", d / "c.txt"};
  EXPECT_FALSE(SnapshotCopySource(missing));
}

TEST(FileCopy, SameDirectoryComparesTheFolderOnDisk) {
  TempDir d;
  std::filesystem::create_directories(d / "p/sub");
  std::filesystem::create_directories(d / "q");
  ASSERT_EQ(::symlink((d / "p").c_str(), (d / "alias").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {d / "p/", d / "p/sub/..", true},
      {d / "p", d / "alias/", true},
      {d / "p", d / "q", false},
      {d / "p", d / "P", false},  // another name on a case-sensitive disk
      {d / "p", d / "missing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameDirectory(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Trash, DescriptionFirstThenRenameNumberedWhenTaken) {
  TempDir d;
  std::string trash = d / "Trash";
  std::filesystem::create_directories(d / "proj/_sccs_/sccs_240315_1430(Blinky)");
  d.Write("proj/_sccs_/sccs_240315_1430(Blinky)/Backup.info", "x");
  // Shares its last path part with the first folder, so its name in the trash is already taken and
  // it gets the suffix .2.
  std::filesystem::create_directories(d / "other/sccs_240315_1430(Blinky)");
  ASSERT_TRUE(MoveToTrashAt(d / "proj/_sccs_/sccs_240315_1430(Blinky)/", trash));
  ASSERT_TRUE(MoveToTrashAt(d / "other/sccs_240315_1430(Blinky)", trash));
  EXPECT_FALSE(DirectoryExists(d / "proj/_sccs_/sccs_240315_1430(Blinky)"));
  EXPECT_EQ(d.Read("Trash/files/sccs_240315_1430(Blinky)/Backup.info"), "x");
  EXPECT_TRUE(DirectoryExists(trash + "/files/sccs_240315_1430(Blinky).2"));
  std::string info = d.Read("Trash/info/sccs_240315_1430(Blinky).trashinfo");
  EXPECT_EQ(info.substr(0, 13), "[Trash Info]\n");
  EXPECT_NE(info.find("\nPath=" + TrashPercentEncode(d / "proj/_sccs_/sccs_240315_1430(Blinky)") + "\n"),
            std::string::npos);
  EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos);
  EXPECT_FALSE(MoveToTrashAt(d / "gone", trash));
  // The description is written before the move, so a failed move must not leave one without its
  // file.
  EXPECT_FALSE(FileExists(trash + "/info/gone.trashinfo"));
}

TEST(Trash, PathsArePercentEncoded) {
  // Encoding works byte by byte: the umlaut is two bytes in UTF-8 and becomes %C3%A4. Slashes stay
  // as they are.
  EXPECT_EQ(TrashPercentEncode("/a b/ä(1)%.txt"), "/a%20b/%C3%A4%281%29%25.txt");
}

}  // namespace
}  // namespace vesk
