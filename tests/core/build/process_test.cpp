/*
 * Runs a real helper program through TPosixProcessLauncher and checks what reached it and how it
 * ended. Start returns an id, or 0 on failure; Wait or End then finishes the process, and State
 * and ExitCode stay readable afterwards. The helper takes its orders from tooltest.plan in its
 * working folder, and ToolRuns returns the name, folder and arguments it logged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/build/process_tooltest.h"
#include "fakes/temp_dir.h"
#include "platform/process_launcher.h"

namespace vesk {
namespace {

using test::ToolRuns;
using test::ToolTestPath;
using Args = std::vector<std::string>;

// The logged working folder has no trailing delimiter, so the expected path must lose its own
// before the two are compared.
std::string NoSlash(const std::string& folder) { return ExcludeTrailingDelim(folder); }

TEST(ProcessLauncher, RunsTheProgramDirectlyInItsFolder) {
  test::TempDir dir;
  Args args = {"plain", "with blank", "quote\"in", "$(touch pwned)", "`touch pwned2`", "a;touch pwned3", "-rf",
               "", "back\\slash\\", "*"};
  TPosixProcessLauncher launcher;
  std::string error;
  TProcessId id = launcher.Start({ToolTestPath(), args, dir.Path()}, &error);
  ASSERT_NE(id, 0) << error;
  int ticks = 0;
  launcher.Wait(id, [&] { ++ticks; });
  EXPECT_EQ(launcher.State(id), TProcessState::Ended);
  EXPECT_EQ(launcher.ExitCode(id), 0);
  auto runs = ToolRuns(dir.Path());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "tooltest");
  EXPECT_EQ(runs[0].cwd, NoSlash(dir.Path()));
  EXPECT_EQ(runs[0].args, args);
  // A shell would have run the touch commands and left these files in the working folder. Their
  // absence shows that the arguments were passed on as plain text.
  for (const char* f : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(FileExists(dir / f)) << f;
}

TEST(ProcessLauncher, WaitingTicksUntilTheEnd) {
  test::TempDir dir;
  dir.Write("tooltest.plan", "tooltest sleep 450\ntooltest exit 3\n");
  TPosixProcessLauncher launcher;
  TProcessId id = launcher.Start({ToolTestPath(), {}, dir.Path()}, nullptr);
  ASSERT_NE(id, 0);
  EXPECT_EQ(launcher.State(id), TProcessState::Running);
  int ticks = 0;
  launcher.Wait(id, [&] { ++ticks; }, 100);
  // About four ticks of 100 fit into a sleep of 450; asking for two leaves room for a slow
  // machine.
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(launcher.ExitCode(id), 3);
  EXPECT_EQ(launcher.State(12345), TProcessState::Unknown);
}

// An exit code of 128 plus the signal number tells which signal ended the process: 143 for
// SIGTERM, 137 for SIGKILL.
TEST(ProcessLauncher, EndingAsksFirstAndKillsAfterTheGrace) {
  struct Case {
    const char* plan;
    int exitCode;
  } cases[] = {
      {"tooltest sleep 20000\n", 128 + SIGTERM},
      {"tooltest ignore-term\ntooltest sleep 20000\n", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    dir.Write("tooltest.plan", c.plan);
    TPosixProcessLauncher launcher;
    TProcessId id = launcher.Start({ToolTestPath(), {}, dir.Path()}, nullptr);
    ASSERT_NE(id, 0);
    // Let it reach its plan (the log is written first).
    for (int i = 0; i < 200 && ToolRuns(dir.Path()).empty(); ++i) usleep(10000);
    // The log comes before the plan, so a logged run may not be ignoring SIGTERM yet. Without this
    // pause the second case could end with 143.
    usleep(50000);
    launcher.End(id, 300);
    EXPECT_EQ(launcher.State(id), TProcessState::Ended);
    EXPECT_EQ(launcher.ExitCode(id), c.exitCode) << c.plan;
  }
}

TEST(ProcessLauncher, StartFailuresAreReported) {
  test::TempDir dir;
  dir.Write("notexec", "data");
  TPosixProcessLauncher launcher;
  for (std::string program : {dir / "missing", dir / "notexec", std::string()}) {
    std::string error;
    EXPECT_EQ(launcher.Start({program, {}, dir.Path()}, &error), 0) << program;
    EXPECT_FALSE(error.empty());
  }
  // A missing working folder fails the start too.
  EXPECT_EQ(launcher.Start({ToolTestPath(), {}, dir / "nofolder"}, nullptr), 0);
}

TEST(ProcessLauncher, ExeLauncherGoesInFront) {
  TProcessSpec spec{"/t/Comp.EXE", {"a b"}, "/p"};
  // The launcher text is split with its quotes respected; its own options come first, then the
  // original program and its arguments.
  TProcessSpec r = WithExeLauncher(spec, "\"/opt/my wine/wine64\" --quiet");
  EXPECT_EQ(r.program, "/opt/my wine/wine64");
  EXPECT_EQ(r.args, (Args{"--quiet", "/t/Comp.EXE", "a b"}));
  EXPECT_EQ(r.workDir, "/p");
  EXPECT_EQ(WithExeLauncher(spec, "").args, spec.args);
  TProcessSpec native{"/t/comp", {"x"}, ""};
  EXPECT_EQ(WithExeLauncher(native, "wine").program, "/t/comp");
  // A bare name is looked up in PATH.
  EXPECT_EQ(FindInPath("sh").empty(), false);
  EXPECT_EQ(FindInPath("no-such-program-here"), "");

  test::TempDir dir;
  TPosixProcessLauncher launcher;
  // The helper acts as the launcher here, so tool.exe need not exist: it is just the first
  // argument in the log.
  TProcessId id = launcher.Start(WithExeLauncher({dir / "tool.exe", {"p1"}, dir.Path()}, ToolTestPath()), nullptr);
  ASSERT_NE(id, 0);
  launcher.Wait(id, nullptr);
  auto runs = ToolRuns(dir.Path());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, (Args{dir / "tool.exe", "p1"}));
}

}  // namespace
}  // namespace vesk
