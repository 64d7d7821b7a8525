/*
 * Plays key events into TBuildKeyWatch and checks which build command results. The watch keeps the
 * state of Ctrl and Shift between events and chooses the command when F9 is released, so the order
 * of KeyDown and KeyUp calls decides the outcome. A recording command object, handed over with
 * SetCommands before the first key, collects the calls. Further tests check the handled result of
 * the key methods and the callback that takes over when no command object is set.
 */
#include "app/build_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

class FakeBuild : public IBuildCommands {
 public:
  std::vector<std::string> calls;
  void MakeAndOptimize() override { calls.push_back("MakeAndOptimize"); }
  void MakeProject() override { calls.push_back("MakeProject"); }
  void CompileFile() override { calls.push_back("CompileFile"); }
  void MakeAndFastOptimize() override { calls.push_back("MakeAndFastOptimize"); }
};

// The expected list holds all calls of the whole sequence in order, so an extra build fails a case
// just as a missing one does.
struct KeyCase {
  const char* name;
  std::vector<std::pair<char, int>> events;  // 'd' down, 'u' up
  std::vector<std::string> expected;
};

TEST(BuildKeyWatch, ReleaseOfF9StartsTheCommandOfTheModifiersHeld) {
  using namespace vk;
  const KeyCase cases[] = {
      {"plain F9", {{'d', F9}, {'u', F9}}, {"MakeAndFastOptimize"}},
      {"Ctrl+F9", {{'d', Control}, {'d', F9}, {'u', F9}}, {"MakeProject"}},
      {"Shift+F9", {{'d', Shift}, {'d', F9}, {'u', F9}}, {"CompileFile"}},
      {"Ctrl+Shift+F9", {{'d', Control}, {'d', Shift}, {'d', F9}, {'u', F9}}, {"MakeAndOptimize"}},
      {"key-down of F9 alone", {{'d', F9}}, {}},
      {"Ctrl released before F9", {{'d', Control}, {'d', F9}, {'u', Control}, {'u', F9}}, {"MakeAndFastOptimize"}},
      // Key-up of Ctrl or Shift clears the flag of that key only.
      {"Shift released, Ctrl still down", {{'d', Control}, {'d', Shift}, {'u', Shift}, {'u', F9}}, {"MakeProject"}},
      {"Ctrl released, Shift still down", {{'d', Control}, {'d', Shift}, {'u', Control}, {'u', F9}}, {"CompileFile"}},
      // Key-up of another key clears Ctrl but not Shift.
      {"other key up clears Ctrl", {{'d', Control}, {'d', 'A'}, {'u', 'A'}, {'u', F9}}, {"MakeAndFastOptimize"}},
      {"other key up keeps Shift", {{'d', Shift}, {'d', 'A'}, {'u', 'A'}, {'u', F9}}, {"CompileFile"}},
      // Flags are cleared after a build: the next F9 is plain.
      {"flags cleared afterwards", {{'d', Control}, {'d', F9}, {'u', F9}, {'u', F9}}, {"MakeProject", "MakeAndFastOptimize"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new watch, because modifier flags outlive a single event and a Ctrl left
    // down would change the next case.
    FakeBuild build;
    TBuildKeyWatch watch;
    watch.SetCommands(&build);
    // Any letter other than 'd' counts as a key release.
    for (auto [kind, key] : c.events) kind == 'd' ? watch.KeyDown(key) : watch.KeyUp(key);
    EXPECT_EQ(build.calls, c.expected);
  }
}

TEST(BuildKeyWatch, OnlyTheReleaseOfF9IsMarkedHandled) {
  TBuildKeyWatch watch;
  FakeBuild build;
  watch.SetCommands(&build);
  EXPECT_FALSE(watch.KeyDown(vk::F9));
  EXPECT_FALSE(watch.KeyDown(vk::Control));
  EXPECT_FALSE(watch.KeyUp('X'));
  EXPECT_TRUE(watch.KeyUp(vk::F9));
  EXPECT_FALSE(watch.CtrlDown());
  EXPECT_FALSE(watch.ShiftDown());
}

TEST(BuildKeyWatch, WithoutCommandLayerTheRequestIsReportedUndelivered) {
  TBuildKeyWatch watch;
  int undelivered = 0;
  watch.OnUndelivered = [&] { ++undelivered; };
  watch.KeyDown(vk::Shift);
  // The release counts as handled even though nobody can run the command. The choice is still made
  // from the modifiers: Shift is down, so LastCommand reports CompileFile.
  EXPECT_TRUE(watch.KeyUp(vk::F9));
  EXPECT_EQ(undelivered, 1);
  EXPECT_EQ(watch.LastCommand(), TBuildCommand::CompileFile);
}

}  // namespace
}  // namespace vesk
