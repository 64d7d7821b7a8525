// The other programs of the demo tool chain: optimiser, assembler,
// application wizard, generator and the small windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ini_editor.h"
#include "core/toolchain/sample_files.h"
#include "core/toolchain/symfile_checker.h"
#include "core/toolchain/tool_runner.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// name -> (start, end) of the routines in a symbol file's code part
std::map<std::string, std::pair<long, long>> Routines(const std::string& u) {
  // The key is the bare routine name, so routines of the same name in two units would share one
  // entry and upset the counts compared below.
  std::map<std::string, std::pair<long, long>> r;
  std::string cur;
  bool code = false;
  for (const auto& l : SplitLines(u)) {
    // Definitions before .CODESTART are skipped, as addresses are wanted only from the code part.
    if (l == ".CODESTART") code = true;
    if (!code) continue;
    if (l.rfind("FUNC ", 0) == 0) {
      // The name runs from column 5 to the first comma: "FUNC P, 10, $000054" gives P, and the
      // digits after the last $ give 0x54.
      cur = l.substr(5, l.find(',') - 5);
      r[cur].first = std::stol(l.substr(l.rfind('$') + 1), nullptr, 16);
    } else if (l.rfind("ENDFUNC ", 0) == 0) {
      // The end goes to the routine opened last, whatever name this line carries, so each ENDFUNC
      // has to come before the next FUNC.
      r[cur].second = std::stol(l.substr(l.rfind('$') + 1), nullptr, 16);
    }
  }
  return r;
}

TEST(ToolchainTools, OptimiserReportsEveryRoutineAndRemovesTheUnusedOnes) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Weather");
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "full");
    // Each run starts from a fresh compile: the optimiser takes the removed
    // routines out of the symbol file.
    ASSERT_EQ(RunTool("korvoc", {dir + "Weather.ppro"}, dir), 0);
    // Taken before the optimiser runs, because it rewrites this same file and the old sizes are
    // needed for the comparison.
    auto routines = Routines(Read(dir + "Weather.u"));
    ASSERT_TRUE(routines.count("SelfTest"));
    std::vector<std::string> args = {dir + "Weather.ppro"};
    if (fast) args.push_back("-f");
    ASSERT_EQ(RunTool("korvoopt", args, dir), 0);
    std::vector<std::string> lines = SplitLines(Read(dir + "Weather.opt"));
    // Removed routines are still reported, so the count matches the routines before optimising.
    ASSERT_EQ(lines.size(), routines.size());
    for (const auto& l : lines) {
      std::vector<std::string> parts;
      size_t a = 0, b;
      // Splits at each comma and blank; the piece after the last separator is added behind the
      // loop. A line holds the name, the old size, and the new size or REMOVED.
      while ((b = l.find(", ", a)) != std::string::npos) { parts.push_back(l.substr(a, b - a)); a = b + 2; }
      parts.push_back(l.substr(a));
      ASSERT_EQ(parts.size(), 3u) << l;
      ASSERT_TRUE(routines.count(parts[0])) << l;
      // The end address is that of the last two-byte word, so its own size is added: $54 to $5C
      // makes 8 + 2 = 10 bytes.
      long before = routines[parts[0]].second - routines[parts[0]].first + 2;
      EXPECT_EQ(std::stol(parts[1]), before) << l;
      // SelfTest is the one routine expected to go. REMOVED on another line would make stol throw,
      // which fails the test too.
      if (parts[0] == "SelfTest") EXPECT_EQ(parts[2], "REMOVED");
      else EXPECT_LE(std::stol(parts[2]), before) << l;
    }
    auto left = Routines(Read(dir + "Weather.u"));
    EXPECT_FALSE(left.count("SelfTest"));
    // Together with the line before, this shows that nothing else was taken out of the symbol
    // file.
    EXPECT_EQ(left.size(), routines.size() - 1);
  }
  EXPECT_FALSE(fs::exists(dir + "Weather.err"));
}

TEST(ToolchainTools, OptimiserAndAssemblerNeedACompiledProject) {
  const struct {
    const char* tool;
    const char* message;
  } cases[] = {
      {"korvoopt", " Error: Symbol file Blinky.u not found, compile the project first"},
      {"korvoasm", " Error: Listing Blinky.asm not found, compile the project first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    // A new folder for each tool keeps the error file of one from being read as the result of the
    // other.
    TempDir tmp;
    std::string dir = CopySample(tmp, "Blinky");
    EXPECT_EQ(RunTool(c.tool, {dir + "Blinky.ppro"}, dir), 1);
    EXPECT_EQ(SplitLines(Read(dir + "Blinky.err")),
              std::vector<std::string>{dir + "Blinky.pas *1,1# :" + c.message});
  }
}

TEST(ToolchainTools, AssemblerWritesAHexFileOfTheCodeSize) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  ASSERT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 0);
  ASSERT_EQ(RunTool("korvoasm", {dir + "Blinky.ppro", "-r"}, dir), 0);
  std::vector<std::string> lines = SplitLines(Read(dir + "Blinky.hex"));
  ASSERT_FALSE(lines.empty());
  // The Intel HEX end record: no data bytes, address 0, type 01, checksum FF.
  EXPECT_EQ(lines.back(), ":00000001FF");
  long data = 0;
  for (const auto& l : lines) {
    ASSERT_EQ(l[0], ':') << l;
    unsigned sum = 0;
    // Adds up the byte pairs after the colon, checksum included. In a valid record the low byte of
    // the sum is zero, as in the end record: 01 + FF = 100 hex.
    for (size_t i = 1; i + 1 < l.size(); i += 2) sum += std::stoul(l.substr(i, 2), nullptr, 16);
    EXPECT_EQ(sum & 0xFF, 0u) << "checksum of " << l;
    // Characters 7 and 8 hold the record type and 1 and 2 the byte count. Only type 00 carries
    // code, so other records must not add to the total.
    if (l.substr(7, 2) == "00") data += std::stol(l.substr(1, 2), nullptr, 16);
  }
  std::string u = Read(dir + "Blinky.u");
  size_t code = u.find(".SECTION CODE $000000 $");
  ASSERT_NE(code, std::string::npos);
  // The searched text is 23 characters long and the six hex digits of the end address follow it.
  // As the section starts at 0, its end is also its size.
  EXPECT_EQ(data, std::stol(u.substr(code + 23, 6), nullptr, 16));
}

TEST(ToolchainTools, WizardWritesAMainFileThatCompiles) {
  TempDir tmp;
  std::string dir = tmp.Path();
  // CPUname is given here because the device line of the generated source is checked against it
  // below.
  ASSERT_TRUE(WriteFileAtomic(dir + "Fresh.ppro", "[MainParams]\r\nMainFile=Fresh.pas\r\nCPUname=ATmega128\r\n"));
  ASSERT_EQ(RunTool("korvowiz", {dir + "Fresh.ppro"}, dir), 0);
  std::string main = Read(dir + "Fresh.pas");
  EXPECT_EQ(main.rfind("program Fresh;", 0), 0u);
  EXPECT_NE(main.find("device = ATmega128;"), std::string::npos);
  EXPECT_NE(main.find("end Fresh."), std::string::npos);
  EXPECT_EQ(RunTool("korvoc", {dir + "Fresh.ppro"}, dir), 0) << Read(dir + "Fresh.err");
  // a second start keeps what the user wrote since
  ASSERT_TRUE(WriteFileAtomic(dir + "Fresh.pas", "edited"));
  // An existing main file is no error: the wizard still returns 0 and leaves the text alone.
  EXPECT_EQ(RunTool("korvowiz", {dir + "Fresh.ppro"}, dir), 0);
  EXPECT_EQ(Read(dir + "Fresh.pas"), "edited");
  // Without a project argument the exit code is 2.
  EXPECT_EQ(RunTool("korvowiz", {}, dir), 2);
  // a project without a main file gets one named after it
  ASSERT_TRUE(WriteFileAtomic(dir + "Other.ppro", "[MainParams]\r\n"));
  ASSERT_EQ(RunTool("korvowiz", {dir + "Other.ppro"}, dir), 0);
  EXPECT_TRUE(fs::exists(dir + "Other.pas"));
  TIniEditor ini(dir + "Other.ppro", TFileLocation::PathInFileName);
  // The chosen name must also be written back to the project, or the compiler would not know which
  // file to start from.
  EXPECT_EQ(ini.ReadStr("MainParams", "MainFile", ""), "Other.pas");
}

TEST(ToolchainTools, GeneratedProjectCompilesCleanly) {
  // With "rom" every fourth constant is typed: 4 units of 60 declarations
  // hold 6 groups of four constants each.
  for (bool rom : {false, true}) {
    SCOPED_TRACE(rom ? "rom" : "plain");
    TempDir tmp;
    std::string dir = tmp.Path() + "gen/";
    std::vector<std::string> args = {dir, "4", "60"};
    if (rom) args.push_back("rom");
    // Runs in the parent folder, because the gen folder has not been made yet and RunTool gives up
    // when it cannot change to its working folder.
    ASSERT_EQ(RunTool("korvogen", args, tmp.Path()), 0);
    ASSERT_EQ(RunTool("korvoc", {dir + "Gen.ppro"}, dir), 0) << Read(dir + "Gen.err");
    TSymFileReport r = CheckSymbolFile(Read(dir + "Gen.u"), SplitLines(Read(dir + "Gen.asm")));
    // Reports each problem as a failure of its own and goes on, so one run shows them all.
    for (const auto& p : r.problems) ADD_FAILURE() << p;
    EXPECT_TRUE(r.kinds.count("X_FUNC"));
    EXPECT_EQ(r.romConsts, rom ? 4 * 6 + 1 : 1);  // and the compiler's name
    // Bad arguments give exit code 2: here 101 units, and below an unknown word in the place of
    // "rom".
    EXPECT_EQ(RunTool("korvogen", {dir, "101", "60"}, tmp.Path()), 2);
    EXPECT_EQ(RunTool("korvogen", {dir, "4", "60", "flash"}, tmp.Path()), 2);
  }
}

TEST(ToolchainTools, NewUnitFromTheTemplateCompiles) {
  // the environment puts "Unit <name>;" before the template and "end <name>." after it
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  std::string unit = "Unit Extra;\r\n" + Read(DemoSource() + "Unit.tmpl") + "end Extra.\r\n";
  ASSERT_TRUE(WriteFileAtomic(dir + "Extra.pas", unit));
  std::string main = Read(dir + "Blinky.pas");
  size_t uses = main.find("uses Leds;");
  ASSERT_NE(uses, std::string::npos);
  // 10 is the length of "uses Leds;", so the old clause is replaced exactly, semicolon included.
  main.replace(uses, 10, "uses Leds, Extra;");
  ASSERT_TRUE(WriteFileAtomic(dir + "Blinky.pas", main));
  ASSERT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 0) << Read(dir + "Blinky.err");
  // A successful compile alone would not show that the new unit was read; its header in the symbol
  // file does.
  EXPECT_NE(Read(dir + "Blinky.u").find("UNIT Extra;IF"), std::string::npos);
}

TEST(ToolchainTools, LanguageFileListsTheDialectsWordsSorted) {
  std::vector<std::string> lines = SplitLines(Read(DemoSource() + "PASCAL.PAS.lng"));
  ASSERT_GT(lines.size(), 50u);
  std::set<std::string> words;
  std::string last;
  for (const auto& l : lines) {
    size_t bar = l.find(" | ");
    ASSERT_NE(bar, std::string::npos) << l;
    std::string word = l.substr(0, bar);
    // stol throws when no number follows the bar, but it accepts further text after the number.
    EXPECT_NO_THROW(std::stol(l.substr(bar + 3))) << l;
    // Compared in upper case, so the order does not depend on how a word is written. Equal
    // neighbours pass; the first word is compared with an empty string.
    EXPECT_LE(UpperCase(last), UpperCase(word)) << "not sorted at " << l;
    last = word;
    words.insert(UpperCase(word));
  }
  for (const char* w : {"PROGRAM", "UNIT", "INTERFACE", "IMPLEMENTATION", "PROCESS", "INTERRUPT", "DEVICE", "DEFINE",
                        "EEPROM", "PIPE", "BYTE", "FIX64", "BITSET8", "SYSTIMER32"})
    EXPECT_TRUE(words.count(w)) << w;
}

TEST(ToolchainTools, SmallWindowsStayOpenUntilClosed) {
  const char* const windows[] = {"korvosim", "korvodbg", "korvoprog"};
  for (const char* w : windows) {
    SCOPED_TRACE(w);
    // The skip leaves the whole test, so windows later in the list are not tried either.
    if (!fs::exists(ProgramDir() + w)) GTEST_SKIP() << "built without the Qt programs";
    TempDir tmp;
    std::string dir = CopySample(tmp, "Blinky");
    ASSERT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 0);
    // closes by itself when asked to, without a display
    EXPECT_EQ(RunTool(w, {dir + "blinky.ppro", "--close-after", "200"}, dir, 20000), 0);
    // otherwise it is still there when the time is up
    EXPECT_EQ(RunTool(w, {dir + "Blinky.ppro"}, dir, 1500), -2);
    // and neither a missing project nor no argument at all brings it down
    EXPECT_EQ(RunTool(w, {dir + "Missing.ppro", "--close-after", "100"}, dir, 20000), 0);
    // No project is passed at all, and the window must still open and close with exit code 0.
    EXPECT_EQ(RunTool(w, {"--close-after", "100"}, dir, 20000), 0);
  }
}

}  // namespace
}  // namespace vesk::test
