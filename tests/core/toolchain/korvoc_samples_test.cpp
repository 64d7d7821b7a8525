// The demo compiler on the shipped samples: every sample builds, and the
// files it leaves behind are what the environment's readers expect.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/toolchain/sample_files.h"
#include "core/toolchain/symfile_checker.h"
#include "core/toolchain/tool_runner.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

int Compile(const std::string& folder, const std::string& project, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {folder + project};
  // The project path stays the first argument and the options follow it.
  for (auto& e : extra) args.push_back(e);
  return RunTool("korvoc", args, folder);
}

// The two names are kept apart because the outputs are: .u, .asm, .enu, .rept and .err are looked
// up under the main file's name, .sym and .pdpro under the project's.
struct TSample {
  const char* name;
  const char* main;
};
const TSample kSamples[] = {{"Blinky", "Blinky"}, {"Weather", "Weather"}, {"XBlink", "XBlink"}};

class ToolchainSamples : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a missing build target shows up as
  // one clear message instead of a string of failed compiles.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ProgramDir() + "korvoc")) << "build the target korvoc first";
    ASSERT_TRUE(fs::exists(ProgramDir() + "Brask.Ctrl")) << "build the target demo_folder first";
  }
};

TEST_F(ToolchainSamples, EverySampleBuildsAndItsSymbolFileFollowsTheReadersRules) {
  // Collected over all samples, so a record kind or type has to appear in at least one of them,
  // not in each.
  std::set<std::string> kinds, typeCodes;
  for (const TSample& s : kSamples) {
    SCOPED_TRACE(s.name);
    TempDir tmp;
    std::string dir = CopySample(tmp, s.name);
    ASSERT_EQ(Compile(dir, std::string(s.name) + ".ppro"), 0);
    std::string base = dir + s.main;
    // A build without errors leaves no .err file; if there is one, its text goes into the failure
    // message.
    EXPECT_FALSE(fs::exists(base + ".err")) << Read(base + ".err");
    for (const char* ext : {".u", ".asm", ".enu", ".rept"}) EXPECT_TRUE(fs::exists(base + ext)) << ext;
    for (const char* ext : {".sym", ".pdpro"}) EXPECT_TRUE(fs::exists(dir + s.name + ext)) << ext;
    TSymFileReport r = CheckSymbolFile(Read(base + ".u"), SplitLines(Read(base + ".asm")));
    for (const auto& p : r.problems) ADD_FAILURE() << p;
    EXPECT_GT(r.codeTotal, 0);
    kinds.insert(r.kinds.begin(), r.kinds.end());
    typeCodes.insert(r.typeCodes.begin(), r.typeCodes.end());
  }
  // The names must match what the checker puts into its kinds set: definition records go in under
  // their keyword, code records under their first word. Dropping a construct from the samples can
  // therefore fail this test although the compiler is unchanged.
  const char* const every[] = {"TYPE", "VAR", "CONST", "PROC", "FUNC", "PROCESS", "X_PROC", "X_FUNC", "COMMENT",
                               "LOCALV", "LOCALP", "PLOCALV", "FILE", "PROGRAM", "UNIT", "IMPLEMENT", "END_UNIT",
                               "INCLUDE", "END_INCLUDE", "MAIN", "END_PROG", ".DEFINITIONS", ".CODESTART", "SYM",
                               ".ROMSTART", ".ROMEND", ".ROMCONST", ".SECTION", "LINE", "FUNC", "FRAME", "ENTRY",
                               "ENDFUNC", "RESET"};
  for (const char* k : every) EXPECT_TRUE(kinds.count(k)) << "no sample shows the record kind " << k;
  for (const char* t : {"BYTE", "CHAR", "INTEGER", "WORD", "POINTER", "LONGWORD", "FLOAT", "FIX64", "ARRAY", "STRING",
                        "BITSET8", "ENUM", "RECORD", "DEVICELOCK", "SEMAPHORE", "PIPE", "SYSTIMER", "INT8"})
    EXPECT_TRUE(typeCodes.count(t)) << "no sample uses the type " << t;
}

TEST_F(ToolchainSamples, LocalConstantsTypesAndIncludeLinesAreWritten) {
  // a fixture that shows the kinds the samples leave out
  TempDir tmp;
  std::string dir = tmp.Path();
  // The target folder already exists, so the contents of the fixture folder land directly in it
  // and Locals.ppro is found without a subfolder.
  fs::copy(std::string(VESK_FIXTURES) + "/toolchain/locals", dir, fs::copy_options::recursive);
  ASSERT_EQ(Compile(dir, "Locals.ppro"), 0) << Read(dir + "Locals.err");
  TSymFileReport r = CheckSymbolFile(Read(dir + "Locals.u"), SplitLines(Read(dir + "Locals.asm")));
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  for (const char* k : {"LOCALC", "LOCALT", "PLOCALC", "PLOCALT", "XLINE", "INCLUDE", "END_INCLUDE"})
    EXPECT_TRUE(r.kinds.count(k)) << k;
}

TEST_F(ToolchainSamples, UnusedListNamesEachKindWithItsMarkerWords) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Weather");
  ASSERT_EQ(Compile(dir, "Weather.ppro"), 0);
  std::vector<std::string> lines = SplitLines(Read(dir + "Weather.unuv"));
  // Compares complete lines: file path, " *", line and column, "# :" and the message, whose
  // leading blank belongs to the format. The positions below are tied to the sample text, so
  // inserting a line in Weather.pas shifts them.
  auto has = [&](const std::string& file, const std::string& pos, const std::string& msg) {
    for (const auto& l : lines)
      if (l == dir + file + " *" + pos + "# :" + msg) return true;
    return false;
  };
  EXPECT_TRUE(has("Weather.pas", "56,3", " Information: static Var Spare is never used"));
  EXPECT_TRUE(has("Weather.pas", "81,3", " Information: local Var Unused in Average is never used"));
  EXPECT_TRUE(has("Weather.pas", "136,11", " Information: Procedure SelfTest is never called"));
  EXPECT_TRUE(has("Weather.pas", "43,3", " Information: Declaration of NewLine is never used"));
  // A declaration from an include file is reported under that file's name and its own line
  // numbers.
  EXPECT_TRUE(has("Config.inc", "4,3", " Information: Declaration of Version is never used"));
  for (const auto& l : lines) EXPECT_NE(l.find("# : Information: "), std::string::npos) << l;
}

TEST_F(ToolchainSamples, SourceLinesPointIntoTheListing) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  ASSERT_EQ(Compile(dir, "Blinky.ppro"), 0);
  std::vector<std::string> u = SplitLines(Read(dir + "Blinky.u"));
  std::vector<std::string> asmLines = SplitLines(Read(dir + "Blinky.asm"));
  // "LedOn(Round mod LedCount);" is line 22 of the main file
  bool found = false;
  std::string file;
  for (const auto& l : u)
    if (l.rfind("FILE ", 0) == 0) file = l.substr(5);
    else if (file == "Blinky.pas" && l.rfind("LINE 22 ", 0) == 0) {
      // The last number on the line is the listing line, counted from 1, hence the index minus one
      // below.
      int listLine = std::stoi(l.substr(l.rfind(' ') + 1));
      ASSERT_LE(listLine, static_cast<int>(asmLines.size()));
      EXPECT_EQ(asmLines[listLine - 1], "; 22: LedOn(Round mod LedCount);");
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(ToolchainSamples, SyntaxCheckWritesOnlyTheErrorLists) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  // With -s the exit code still tells success, but neither symbol file nor listing is written;
  // without errors there is no .err either.
  ASSERT_EQ(Compile(dir, "Blinky.ppro", {"-r", "-s"}), 0);
  EXPECT_FALSE(fs::exists(dir + "Blinky.u"));
  EXPECT_FALSE(fs::exists(dir + "Blinky.asm"));
  EXPECT_FALSE(fs::exists(dir + "Blinky.err"));
}

TEST_F(ToolchainSamples, CommandLineAsTheEnvironmentGivesIt) {
  // lower case, options after the path; the path is found without case
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  std::string lower = dir + "blinky.ppro";
  ASSERT_EQ(RunTool("korvoc", {lower, "-r"}, dir), 0);
  // The output carries the capitalised name although the argument was lower case.
  EXPECT_TRUE(fs::exists(dir + "Blinky.u"));
  // Exit code 2 means there was no project to work on, as opposed to 1 for a build with errors.
  EXPECT_EQ(RunTool("korvoc", {}, dir), 2);
  EXPECT_EQ(RunTool("korvoc", {dir + "Missing.ppro"}, dir), 2);
}

}  // namespace
}  // namespace vesk::test
