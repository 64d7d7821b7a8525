/*
 * Runs each mode through the read-only query and then an atomic write, in a fresh folder, and
 * checks that both agree and that content and permissions match.
 */
#include "platform/file_io.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

// A file without any write bit is read-only even for root, and an atomic
// write never replaces it.
TEST(FileIo, ReadOnlyByModeBits) {
  struct Case {
    const char* name;
    bool exists;
    mode_t mode;
    bool readOnly;
    bool writeOk;
  };
  const Case cases[] = {
      {"writable", true, 0644, false, true},
      {"no write bit", true, 0444, true, false},
      {"owner write only", true, 0200 | 0444, false, true},
      {"missing", false, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::string path = dir / "f.txt";
    if (c.exists) {
      dir.Write("f.txt", "old\r\n");
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    // Asked before the write, which creates the file in the missing case.
    EXPECT_EQ(IsReadOnlyFile(path), c.readOnly);
    EXPECT_EQ(WriteFileAtomic(path, "new\r\n"), c.writeOk);
    EXPECT_EQ(dir.Read("f.txt"), c.writeOk ? "new\r\n" : "old\r\n");
    if (c.exists) {
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      // The mask drops the file type bits; a refused write must leave 0444 just as a successful
      // one keeps 0644.
      EXPECT_EQ(st.st_mode & 07777, c.mode) << "permissions kept";
    }
  }
}

}  // namespace
}  // namespace vesk
