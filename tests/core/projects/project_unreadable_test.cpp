// Settings, control and project files that exist but cannot be read: the
// program says so and never replaces them with what it made of nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build/tool_defs.h"
#include "fakes/unprivileged.h"
#include "platform/file_io.h"
#include "project_fixture.h"

namespace vesk {
namespace {

using test::ProjectFixture;

const std::string kProject = "[MainParams]\r\nMainFile=main.pas\r\nCPUname=XMEGA\r\n[Files]\r\nFile1=main.pas\r\n";

void MakeTooLarge(const std::string& path) {
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxTextFileBytes + 1)), 0);
}

TEST(ProjectUnreadable, TooLargeProjectFileIsNotLoadedNorOverwritten) {
  ProjectFixture f;
  const std::string path = f.AddProject("A|Groß", "proj/Groß 'x'.ppro", kProject);
  f.dir.Write("proj/main.pas", "program p;\r\n");
  MakeTooLarge(path);
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  f.Start();
  f.Load("Groß");
  EXPECT_EQ(f.host.LastText(), "Project file cannot be read: " + path);
  EXPECT_FALSE(f.Slot(0).Loaded);
  EXPECT_TRUE(f.Slot(0).Tabs.empty());
  EXPECT_TRUE(f.Slot(0).ProjectFile.empty());
  f.Stop();  // shut-down saves every slot
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
}

// The same for a file the user has no right to read; run as "nobody" so
// that root's rights do not read it anyway.
TEST(ProjectUnreadable, ProjectFileWithoutReadRightIsNotLoaded) {
  ProjectFixture f;
  ASSERT_EQ(::chmod(f.dir.Path().c_str(), 0755), 0);
  const std::string path = f.AddProject("A|Geheim", "proj/Geheim.ppro", kProject);
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);  // writable by all, readable by none
  int rc = test::RunUnprivileged([&] {
    f.Start();
    f.Load("Geheim");
    if (f.host.LastText() != "Project file cannot be read: " + path) return 1;
    if (f.Slot(0).Loaded) return 2;
    f.Stop();
    return 0;
  });
  if (rc == test::NoPrivilegeDrop) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(rc, 0);
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(f.dir.Read("proj/Geheim.ppro"), kProject);
}

// A stored path longer than the store's limit is refused with a message:
// cut to 255 characters it would name another file, which exists here.
TEST(ProjectLongPaths, OverLongPathValuesAreRefusedNotCut) {
  const std::string cut = std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\" + std::string(49, 'f') + ".pas";
  ASSERT_EQ(cut.size(), TIniEditor::MaxText);
  const std::string tooLong = cut + ".orig" + std::string(40, 'x');
  ProjectFixture f;
  std::string cutNative = cut;
  for (char& ch : cutNative)
    if (ch == '\\') ch = '/';
  f.dir.Write("proj/" + cutNative, "wrong file\r\n");
  f.dir.Write("proj/ok.pas", "right file\r\n");
  f.AddProject("A|Lang", "proj/Lang.ppro",
               "[MainParams]\r\nMainFile=" + tooLong + "\r\n[Files]\r\nFile1=" + tooLong + "\r\nFile2=ok.pas\r\n"
               "[Units]\r\nU1=" + tooLong + "\r\n");
  f.Start();
  f.Load("Lang");
  EXPECT_TRUE(f.Slot(0).MainFile.empty());
  EXPECT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "proj/ok.pas"}));
  f.host.messages.clear();
  f.app->ProjectFile().OpenAllProjectFiles();
  EXPECT_EQ(f.TabFiles(0), (std::vector<std::string>{f.dir / "proj/ok.pas"}));
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Path of U1 is longer than 255 characters\rnot used!"}));
}

TEST(ProjectLongPaths, MessagesOnLoad) {
  const std::string tooLong = std::string(300, 'a') + ".pas";
  ProjectFixture f;
  f.AddProject("A|Lang", "proj/Lang.ppro",
               "[MainParams]\r\nMainFile=" + tooLong + "\r\n[Files]\r\nFile1=" + tooLong + "\r\n");
  f.Start();
  f.Load("Lang");
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Path of MainFile is longer than 255 characters\rnot used!",
                                                 "Path of File1 is longer than 255 characters\rnot used!"}));
}

// At start-up a missing settings or control file means defaults without a
// word; one that is there but cannot be read gets a message.
TEST(ProjectUnreadable, StartUpReportsUnreadableSettingsAndControlFiles) {
  struct Case {
    const char* name;
    std::function<void(ProjectFixture&)> arrange;
    std::vector<std::string> messages;  // PROG stands for the program folder
  };
  const Case cases[] = {
      {"both missing", [](ProjectFixture& f) { ::unlink((f.prog + "VESK32.ini").c_str()); }, {}},
      {"both readable",
       [](ProjectFixture& f) { f.dir.Write("prog/Brask.Ctrl", "[Controls]\r\nMake=make.exe %Proj\r\n"); },
       {}},
      {"settings file too large", [](ProjectFixture& f) { MakeTooLarge(f.prog + "VESK32.ini"); },
       {"Settings file cannot be read: PROGVESK32.ini"}},
      {"control file is a folder",
       [](ProjectFixture& f) { ::mkdir((f.prog + "Brask.Ctrl").c_str(), 0755); },
       {"Control file cannot be read: PROGBrask.Ctrl"}},
      {"control file is a FIFO",
       [](ProjectFixture& f) { ::mkfifo((f.prog + "Brask.Ctrl").c_str(), 0644); },
       {"Control file cannot be read: PROGBrask.Ctrl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    c.arrange(f);
    f.Start();
    std::vector<std::string> expected;
    for (std::string m : c.messages) expected.push_back(m.replace(m.find("PROG"), 4, f.prog));
    EXPECT_EQ(f.Texts(), expected);
  }
}

// The command line's check of the control file: defaults serve only a
// missing or empty one.
TEST(ProjectUnreadable, ControlFileProblems) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    bool exists;
    std::string content;
    const char* problem;  // "" for none; PATH stands for the path
  };
  const Case cases[] = {
      {"missing", false, "", ""},
      {"empty", true, "", ""},
      {"blank lines", true, "\r\n \r\n", ""},
      {"one known section, other case", true, "[waits]\r\nDebugW=0\r\n", ""},
      {"junk bytes", true, "\x7f" "ELF\x02\x01\x01\0\0\0garbage"s, "Not a control file (none of its sections): PATH"},
      {"another INI file", true, "[Editor]\r\nFont=x\r\n", "Not a control file (none of its sections): PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir / "Brask.Ctrl";
    if (c.exists) dir.Write("Brask.Ctrl", c.content);
    TIniEditor ctrl(path);
    std::string expected = c.problem;
    if (size_t p = expected.find("PATH"); p != std::string::npos) expected.replace(p, 4, path);
    EXPECT_EQ(ControlFileProblem(ctrl), expected);
  }
}

// A write of the settings or of a project file that another program holds
// locked for too long is lost; the program says so once, not for every key
// of the block, and again after a write got through in between.
TEST(ProjectUnreadable, WriteHeldOffByAnotherProgramIsTold) {
  ProjectFixture f;
  const std::string path = f.AddProject("A|Sperre", "proj/Sperre \"ö\".ppro", kProject);
  f.dir.Write("proj/main.pas", "program p;\r\n");
  f.Start();
  f.Load("Sperre");
  ASSERT_TRUE(f.Slot(0).Loaded);
  const std::string told = "Settings not written to " + path + ":\r\nlocked by another program for more than 2 s";
  TIniEditor& ini = *f.Slot(0).ProjectIni;
  size_t before = f.host.messages.size();
  int holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ini.WriteStr("MainParams", "A", "1");
  ini.WriteStr("MainParams", "B", "2");
  ASSERT_EQ(f.host.messages.size(), before + 1);
  EXPECT_EQ(f.host.LastText(), told);
  ::flock(holder, LOCK_UN);
  ini.WriteStr("MainParams", "C", "3");
  EXPECT_TRUE(ini.LastWriteOk());
  ::close(holder);  // the save replaced the file: lock the new one
  holder = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ini.WriteStr("MainParams", "D", "4");
  EXPECT_EQ(f.host.messages.size(), before + 2);
  EXPECT_EQ(f.host.LastText(), told);
  ::close(holder);
  // A file its owner made read-only is written knowingly by callers that
  // check; it is not told.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ini.WriteStr("MainParams", "E", "5");
  EXPECT_FALSE(ini.LastWriteOk());
  EXPECT_EQ(f.host.messages.size(), before + 2);
  ::chmod(path.c_str(), 0644);
}

}  // namespace
}  // namespace vesk
