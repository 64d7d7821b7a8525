// Tools started without waiting (simulator, debugger, programmer) are
// collected once they end: none stays behind as a zombie.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "core/build/process_tooltest.h"
#include "fakes/temp_dir.h"
#include "platform/process_launcher.h"

namespace vesk {
namespace {

// The state letter of a process in /proc ('Z' for a zombie), 0 when gone.
char ProcState(int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Polls until the process has ended (is a zombie or gone), at most 10 s.
char WaitUntilEnded(int64_t pid) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char s = ProcState(pid);
  while (s != 0 && s != 'Z' && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s = ProcState(pid);
  }
  return s;
}

TEST(ProcessReaping, ToolsNobodyWaitsForAreCollected) {
  using TCollect = std::function<void(TPosixProcessLauncher&, const TProcessSpec&)>;
  const std::pair<const char*, TCollect> cases[] = {
      {"by the next start",
       [](TPosixProcessLauncher& l, const TProcessSpec& spec) {
         TProcessId next = l.Start(spec, nullptr);
         ASSERT_NE(next, 0);
         l.Wait(next, {});
       }},
      {"by the periodic collection", [](TPosixProcessLauncher& l, const TProcessSpec&) { l.ReapEnded(); }},
  };
  for (const auto& [name, collect] : cases) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    dir.Write("Симулятор 模拟 \"x\"/tooltest.plan", "tooltest exit 4\n");
    const TProcessSpec spec{test::ToolTestPath(), {}, dir / "Симулятор 模拟 \"x\""};
    TPosixProcessLauncher launcher;
    TProcessId id = launcher.Start(spec, nullptr);
    ASSERT_NE(id, 0);
    const int64_t pid = launcher.SystemId(id);
    ASSERT_EQ(WaitUntilEnded(pid), 'Z');  // ended, nobody collected it yet
    collect(launcher, spec);
    EXPECT_EQ(ProcState(pid), 0) << "left as a zombie";
    EXPECT_EQ(launcher.State(id), TProcessState::Ended);
    EXPECT_EQ(launcher.ExitCode(id), 4);
  }
}

TEST(ProcessReaping, RunningToolsAreLeftRunning) {
  test::TempDir dir;
  dir.Write("tooltest.plan", "tooltest sleep 20000\n");
  TPosixProcessLauncher launcher;
  TProcessId id = launcher.Start({test::ToolTestPath(), {}, dir.Path()}, nullptr);
  ASSERT_NE(id, 0);
  launcher.ReapEnded();
  EXPECT_EQ(launcher.State(id), TProcessState::Running);
  launcher.End(id, 100);
  EXPECT_EQ(launcher.State(id), TProcessState::Ended);
}

}  // namespace
}  // namespace vesk
