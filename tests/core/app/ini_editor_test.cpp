#include "app/ini_editor.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

TEST(IniEditor, KeepsOtherLinesByteForByte) {
  test::TempDir dir;
  std::string original = "; comment\r\n[Main]\r\nA = 1\r\n\r\nodd line\n[Other]\r\nB=2";
  std::string path = dir.Write("a.ini", original);
  TIniEditor ini(path);
  ini.WriteStr("Main", "A", "5");
  ini.WriteStr("Main", "C", "new");
  ini.WriteStr("Other", "B", "3");
  ini.WriteStr("Third", "X", "y");
  EXPECT_EQ(dir.Read("a.ini"),
            "; comment\r\n[Main]\r\nA=5\r\nC=new\r\n\r\nodd line\n[Other]\r\nB=3\r\n[Third]\r\nX=y\r\n");
}

}  // namespace
}  // namespace vesk
