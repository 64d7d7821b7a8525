#include <gtest/gtest.h>

#include "app/path_shorten.h"

namespace vesk {
namespace {

struct ShortenCase {
  const char* path;
  size_t max;
  const char* expected;
};

TEST(ShortenPath, DropsFoldersThenDrive) {
  const ShortenCase cases[] = {
      {"C:\\a\\b\\c\\file.pas", 17, "C:\\a\\b\\c\\file.pas"},  // fits as it is
      {"C:\\a\\b\\c\\file.pas", 16, "C:\\...\\file.pas"},      // the first cut makes it longer
      {"C:\\a\\b\\c\\file.pas", 14, "...\\file.pas"},
      {"C:\\a\\b\\c\\file.pas", 12, "...\\file.pas"},
      {"C:\\a\\b\\c\\file.pas", 10, "file.pas"},
      {"C:\\a\\b\\c\\file.pas", 3, "file.pas"},                // nothing left to drop
      {"C:\\x\\y.z\\file.name.pas", 12, "...\\file.pas"},       // middle of the name goes
      {"C:\\x\\y.z\\file.name.pas", 40, "C:\\x\\y.z\\file.name.pas"},
      {"C:\\dir\\README", 5, "README"},
      {"C:\\file.pas", 5, "file.pas"},
      {"a\\b\\c.txt", 5, "c.txt"},
      {"/home/user/projects/demo/main.pas", 20, "/.../demo/main.pas"},
      {"C:\\a\\b\\c\\d\\file.pas", 18, "C:\\...\\d\\file.pas"},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.path, c.max), c.expected) << c.path << " / " << c.max;
}

}  // namespace
}  // namespace vesk
