// Damaged sources never bring the demo compiler down: it either builds
// files the reader accepts or reports an error line, nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/toolchain/sample_files.h"
#include "core/toolchain/symfile_checker.h"
#include "core/toolchain/tool_runner.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

void ExpectSoundOutcome(const std::string& dir, const std::string& name, int rc) {
  // Exit codes other than 0 and 1, such as those of a crash, end the helper here. ASSERT leaves
  // just this function, so the caller's loop carries on with its next round.
  ASSERT_TRUE(rc == 0 || rc == 1) << "exit code " << rc;
  if (rc == 0) {
    TSymFileReport r = CheckSymbolFile(Read(dir + name + ".u"), SplitLines(Read(dir + name + ".asm")));
    for (const auto& p : r.problems) ADD_FAILURE() << p;
    return;
  }
  std::vector<std::string> lines = SplitLines(Read(dir + name + ".err"));
  // One error line anywhere in the list is enough; information lines may stand before it.
  bool error = false;
  for (const auto& l : lines) error = error || l.find("# : Error: ") != std::string::npos;
  EXPECT_TRUE(error) << (lines.empty() ? std::string("no error file") : lines[0]);
}

TEST(ToolchainRobustness, MutatedSourcesGiveFilesOrErrors) {
  std::string original = Read(DemoSource() + "Samples/Weather/Weather.pas");
  ASSERT_FALSE(original.empty());
  // The fixed seed makes the damage repeatable. The generator runs on through the rounds, so a
  // failing round is reached again by starting from round 0.
  std::mt19937 rng(20261215);
  const std::string tricky = "{}()'#$%;.:=^@[],\x01\xff\r\n";
  for (int round = 0; round < 30; ++round) {
    std::string text = original;
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      // Taken from the current length, because earlier edits have changed it. An erase running
      // past the end is clamped by std::string.
      size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text.erase(at, 1 + rng() % 20); break;
        case 1: text.insert(at, text.substr(rng() % text.size(), 1 + rng() % 30)); break;
        case 2: text.insert(at, 1, tricky[rng() % tricky.size()]); break;
        default: text.resize(at); break;
      }
      // Cutting or erasing at position 0 can leave nothing, and the next edit would then compute a
      // remainder by zero.
      if (text.empty()) text = "x";
    }
    SCOPED_TRACE("round " + std::to_string(round));
    // A fresh folder for each round keeps output of an earlier round from being taken for this
    // one's.
    TempDir tmp;
    fs::copy(DemoSource() + "Samples/Weather", tmp.Path() + "Weather", fs::copy_options::recursive);
    std::string dir = tmp.Path() + "Weather/";
    ASSERT_TRUE(WriteFileAtomic(dir + "Weather.pas", text));
    ExpectSoundOutcome(dir, "Weather", RunTool("korvoc", {dir + "Weather.ppro"}, dir));
  }
}

TEST(ToolchainRobustness, DeepNestingIsAnError) {
  const struct {
    const char* open;
    const char* close;
  } cases[] = {{"(", ")"}, {"begin ", " end"}, {"array[0..1] of ", ""}, {"-", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    TempDir tmp;
    std::string dir = tmp.Path();
    std::string deep, tail;
    // 20000 levels, to show that a depth limit answers with an error before recursion exhausts the
    // stack. Cases with an empty closing part leave the tail empty.
    for (int i = 0; i < 20000; ++i) { deep += c.open; tail += c.close; }
    std::string src = "program Deep;\r\nvar\r\n  x: Word;\r\n";
    // Each opener goes where the grammar takes it: a type, a statement, or an expression.
    // Expressions are nested both in a constant and in an assignment.
    if (std::string(c.open).rfind("array", 0) == 0) src += "  a: " + deep + "Byte;\r\nbegin\r\nend Deep.\r\n";
    else if (std::string(c.open) == "begin ") src += "begin\r\n  " + deep + "x := 1" + tail + ";\r\nend Deep.\r\n";
    else src += "const\r\n  K = " + deep + "1" + tail + ";\r\nbegin\r\n  x := " + deep + "1" + tail + ";\r\nend Deep.\r\n";
    ASSERT_TRUE(WriteFileAtomic(dir + "Deep.pas", src));
    ASSERT_TRUE(WriteFileAtomic(dir + "Deep.ppro", "[MainParams]\r\nMainFile=Deep.pas\r\n"));
    EXPECT_EQ(RunTool("korvoc", {dir + "Deep.ppro"}, dir), 1);
    EXPECT_NE(Read(dir + "Deep.err").find("# : Error: Nested too deeply"), std::string::npos);
  }
}

}  // namespace
}  // namespace vesk::test
