// The demo compiler on broken copies of the samples: the error file holds
// the expected line in the environment's format, and no stale output is
// left to be read as if the build had worked.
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

// Runs the korvoc tool on project files in temporary folders and checks its exit code, the lines
// of the .err file and which outputs exist. Most tests copy a sample, change one piece of text
// through Edit and build again; others copy a fixture or write a small program themselves. Exit
// code 0 goes with a build that may still have warnings, 1 with an error. Folder names end in a
// slash, so paths are formed by plain concatenation.
void Edit(const std::string& path, const std::string& find, const std::string& replace) {
  std::string text = Read(path);
  size_t at = text.find(find);
  // Without this check a sample that no longer holds the text would be built unchanged, and the
  // failure would show up far from its cause. A fatal failure leaves Edit alone, not the calling
  // test.
  ASSERT_NE(at, std::string::npos) << find;
  // Replaces the first occurrence only, so the searched text must be long enough to pick the
  // intended place.
  text.replace(at, find.size(), replace);
  ASSERT_TRUE(WriteFileAtomic(path, text));
}

struct TBreak {
  const char* sample;
  const char* file;     // file edited
  const char* find;
  const char* replace;
  const char* errFile;  // file named in the error line
  // Both count from 1: in "uses Leds, Lcd;" eleven characters precede Lcd, which gives column 12.
  int line, col;
  // Begins with a blank, because it is joined directly to the ":" of the error line.
  const char* message;
};

// A missing semicolon is reported where the next token stands, so the first row expects the
// position of "repeat". The searched strings that span lines contain CR LF, as the samples do.
const TBreak kBreaks[] = {
    {"Blinky", "Blinky.pas", "Round := 0;", "Round := 0", "Blinky.pas", 21, 3,
     " Error: Syntax error, \";\" or \"END\" expected but \"repeat\" found"},
    {"Blinky", "Blinky.pas", "LedsOff;", "LedsOf;", "Blinky.pas", 24, 5, " Error: Unknown identifier LedsOf"},
    {"Blinky", "Blinky.pas", "uses Leds;", "uses Leds, Lcd;", "Blinky.pas", 10, 12, " Error: Unit Lcd not found"},
    {"Blinky", "Blinky.pas", "  Round: Byte;", "  Round: Byte;\r\n  Pause: Word;", "Blinky.pas", 17, 3,
     " Error: Duplicate identifier Pause"},
    {"Blinky", "Leds.pas", "Mask := 1 shl Index;", "Mask := 1 shl Idx;", "Leds.pas", 29, 17,
     " Error: Unknown identifier Idx"},
    {"Blinky", "Leds.pas", "procedure LedsOff;\r\nbegin", "procedure LedsOff;\r\nbegn", "Leds.pas", 34, 1,
     " Error: Syntax error, \"BEGIN\" expected but \"begn\" found"},
    {"Weather", "Weather.pas", "device = ATmega32", "device = ATmega99", "Weather.pas", 6, 10,
     " Error: Unknown device ATmega99"},
    {"Weather", "Weather.pas", "Slot^.Stamp := HistPos;", "Slot^.Stamps := HistPos;", "Weather.pas", 96, 9,
     " Error: Unknown record field Stamps"},
    {"Weather", "units/Sensors.pas", "  TSensorKind = (Inside, Outside);", "  TSensorKind = (Inside, Outside);\r\n  ReadSensor = Byte;",
     "units/Sensors.pas", 20, 10, " Error: Duplicate identifier ReadSensor"},
    {"XBlink", "XBlink.pas", "interrupt TCC0_OVF;", "interrupt TIMER0_OVF;", "XBlink.pas", 40, 11,
     " Error: Unknown interrupt TIMER0_OVF for XMega128A1"},
    {"XBlink", "XBlink.pas", "Count: LongWord;", "Count: LongWrd;", "XBlink.pas", 24, 10,
     " Error: Unknown identifier LongWrd"},
};

TEST(ToolchainErrors, BrokenSampleGivesTheExpectedErrorLine) {
  for (const TBreak& b : kBreaks) {
    SCOPED_TRACE(std::string(b.sample) + ": " + b.replace);
    TempDir tmp;
    std::string dir = CopySample(tmp, b.sample);
    // a first good build leaves outputs behind that must not survive a failed one
    ASSERT_EQ(RunTool("korvoc", {dir + b.sample + ".ppro"}, dir), 0);
    // The edit comes after the good build, so the second run starts with the outputs of the first
    // in place.
    Edit(dir + b.file, b.find, b.replace);
    EXPECT_EQ(RunTool("korvoc", {dir + b.sample + ".ppro"}, dir), 1);
    std::vector<std::string> lines = SplitLines(Read(dir + b.sample + ".err"));
    // Fatal, since lines[0] would not exist in an empty file.
    ASSERT_FALSE(lines.empty());
    // Put together, the second row expects "Blinky.pas *24,5# : Error: Unknown identifier LedsOf"
    // after the folder.
    std::string want = dir + b.errFile + " *" + std::to_string(b.line) + "," + std::to_string(b.col) + "# :" + b.message;
    // Just the first line is compared; errors that follow from it may come after.
    EXPECT_EQ(lines[0], want);
    EXPECT_FALSE(fs::exists(dir + b.sample + ".unuv")) << "a stale unused list would be shown";
  }
}

TEST(ToolchainErrors, MissingEndAndUnclosedThingsAtTheEndOfTheFile) {
  const struct {
    const char* find;
    const char* replace;
    // A null message marks a case that must build without errors.
    const char* message;
  } cases[] = {
      {"end Blinky.", "", " Error: Unexpected end of file, \"end.\" missing"},
      {"end Blinky.", "end", " Error: Unexpected end of file, \"end.\" missing"},
      {"{ Blinks", "{ Blinks {", nullptr},  // a nested brace is fine
      {"{ Blinks the eight LEDs on port B, one after the other. }", "{ never closed", " Error: Comment not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replace);
    TempDir tmp;
    std::string dir = CopySample(tmp, "Blinky");
    Edit(dir + "Blinky.pas", c.find, c.replace);
    int rc = RunTool("korvoc", {dir + "Blinky.ppro"}, dir);
    std::vector<std::string> lines = SplitLines(Read(dir + "Blinky.err"));
    if (!c.message) {
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_EQ(rc, 1);
    // Exactly one error is expected, so running out of text must not set off further messages.
    ASSERT_EQ(lines.size(), 1u);
    // The position is left open; the message and, below, the file name at the start of the line
    // are checked.
    EXPECT_NE(lines[0].find(std::string("# :") + c.message), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].rfind(dir + "Blinky.pas *", 0), 0u) << lines[0];
  }
}

TEST(ToolchainErrors, UnitProblems) {
  const struct {
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      // a unit that uses the program's own unit back
      {"interface\r\n", "interface\r\nuses Leds;\r\n", " Error: Circular unit reference to Leds"},
      {"Unit Leds;", "Unit Lights;", " Error: Unit name Lights does not match Leds"},
      {"procedure LedsOff;\r\nbegin\r\n  PORTB := 0;\r\nend;\r\n", "", " Error: Routine LedsOff declared but not implemented"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir tmp;
    std::string dir = CopySample(tmp, "Blinky");
    Edit(dir + "Leds.pas", c.find, c.replace);
    EXPECT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 1);
    std::string err = Read(dir + "Blinky.err");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // There was no earlier build in this folder, so a .u file here could come only from the failed
    // run.
    EXPECT_FALSE(fs::exists(dir + "Blinky.u"));
  }
}

TEST(ToolchainErrors, WarningsAreListedButTheBuildGoesOn) {
  TempDir tmp;
  std::string dir = tmp.Path();
  fs::copy(std::string(VESK_FIXTURES) + "/toolchain/warnings", dir, fs::copy_options::recursive);
  EXPECT_EQ(RunTool("korvoc", {dir + "Warn.ppro"}, dir), 0);
  std::vector<std::string> lines = SplitLines(Read(dir + "Warn.err"));
  std::vector<std::string> want = {
      dir + "Warn.pas *7,15# : Warning: Constant 300 out of range for Byte",
      dir + "Warn.pas *12,10# : Warning: Function result of Half may be undefined",
      dir + "Warn.pas *22,3# : Warning: Unreachable code after Exit",
  };
  // The whole list is compared, so an additional warning or another order fails as well.
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(fs::exists(dir + "Warn.u"));
  // A build with warnings must still write a symbol file that agrees with its assembler listing.
  TSymFileReport r = CheckSymbolFile(Read(dir + "Warn.u"), SplitLines(Read(dir + "Warn.asm")));
  EXPECT_TRUE(r.problems.empty());
}

TEST(ToolchainErrors, ProjectDelimitersShapeTheErrorLines) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  std::string proj = Read(dir + "Blinky.ppro");
  // The N pair encloses line and column, the T pair the message. " *24,5# : Error..." therefore
  // becomes " (24,5) >> Error...<<", with the closing T delimiter at the very end.
  proj += "[Error_File]\r\nTLeftDelim=>>\r\nNLeftDelim=(\r\nTRightDelim=<<\r\nNRightDelim=)\r\n";
  ASSERT_TRUE(WriteFileAtomic(dir + "Blinky.ppro", proj));
  Edit(dir + "Blinky.pas", "LedsOff;", "LedsOf;");
  EXPECT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 1);
  std::vector<std::string> lines = SplitLines(Read(dir + "Blinky.err"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], dir + "Blinky.pas (24,5) >> Error: Unknown identifier LedsOf<<");
}

TEST(ToolchainErrors, LimitsOfTheEnvironmentsTablesAreErrors) {
  // 129 locals would overrun a routine's field list; 128 still fit
  for (int locals : {128, 129}) {
    SCOPED_TRACE(locals);
    TempDir tmp;
    std::string dir = tmp.Path();
    std::string src = "program Many;\r\n\r\nprocedure Big;\r\nvar\r\n";
    for (int i = 0; i < locals; ++i) src += "  L" + std::to_string(i) + ": Byte;\r\n";
    // L0 is used and Big is called, which makes this a complete program apart from the number of
    // locals.
    src += "begin\r\n  L0 := 1;\r\nend;\r\n\r\nbegin\r\n  Big;\r\nend Many.\r\n";
    ASSERT_TRUE(WriteFileAtomic(dir + "Many.pas", src));
    ASSERT_TRUE(WriteFileAtomic(dir + "Many.ppro", "[MainParams]\r\nMainFile=Many.pas\r\n"));
    int rc = RunTool("korvoc", {dir + "Many.ppro"}, dir);
    if (locals == 128) {
      EXPECT_EQ(rc, 0) << Read(dir + "Many.err");
    } else {
      EXPECT_EQ(rc, 1);
      EXPECT_EQ(SplitLines(Read(dir + "Many.err")),
                std::vector<std::string>{dir + "Many.pas *3,11# : Error: Too many parameters and locals in Big (128 at most)"});
    }
  }
}

TEST(ToolchainErrors, MissingMainFileIsReportedInTheErrorFile) {
  TempDir tmp;
  std::string dir = CopySample(tmp, "Blinky");
  // The project file stays and still names the main file, so the tool starts and has a place for
  // its error file.
  fs::remove(dir + "Blinky.pas");
  EXPECT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 1);
  std::string err = Read(dir + "Blinky.err");
  // The message has to give the full path of the missing file; what stands before the "#" is not
  // checked.
  EXPECT_NE(err.find("# : Error: Main file " + dir + "Blinky.pas not found"), std::string::npos) << err;
}

}  // namespace
}  // namespace vesk::test
