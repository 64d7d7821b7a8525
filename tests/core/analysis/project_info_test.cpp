// Figures of the project information window: rounding rules, negative
// values, register ranges and the two processor families.
#include "analysis/project_info.h"

#include <gtest/gtest.h>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// A tie goes to the even neighbour, whatever the sign: 2560/1024 is 2.5 and gives 2, 3584/1024 is
// 3.5 and gives 4, and -1.5 gives -2.
TEST(ProjectInfo, RoundingAndNumberTexts) {
  struct {
    int64_t num, den, q;
  } halves[] = {{2560, 1024, 2}, {3584, 1024, 4}, {1250, 100, 12}, {3750, 100, 38}, {-1536, 1024, -2}, {-150, 1, -150}};
  for (auto c : halves) EXPECT_EQ(RoundHalfEven(c.num, c.den), c.q) << c.num << "/" << c.den;
  // A zero whole yields 0% instead of a division by zero. The other two are ties again: 12.5 falls
  // to 12 and 37.5 rises to 38.
  EXPECT_EQ(PercentText(5, 0), "0%");
  EXPECT_EQ(PercentText(1, 8), "12%");
  EXPECT_EQ(PercentText(3, 8), "38%");
  // The width is a minimum: short values are padded with zeros, longer ones keep their digits. The
  // minus goes before the $ and is not counted in the width.
  EXPECT_EQ(HexFigure(0x4A, 5), "$0004A");
  EXPECT_EQ(HexFigure(-0x600, 5), "-$00600");
  EXPECT_EQ(HexFigure(0x123456, 4), "$123456");

  // The unit changes at exactly 1000000. Unlike the percentages, a tie moves away from zero:
  // 1000500 is 1.0005 MHz and reads 1.001, where half to even would give 1.000.
  struct {
    double v;
    const char* text;
  } clocks[] = {{7372800, "7.373 MHz"}, {999999, "999.999 kHz"}, {1000000, "1.000 MHz"}, {32768, "32.768 kHz"},
                {16000000, "16.000 MHz"}, {0, "0.000 kHz"},     {1000500, "1.001 MHz"}};
  for (auto c : clocks) EXPECT_EQ(ClockText(c.v), c.text) << c.v;
  // 2.675 has no exact double and is stored slightly below, so printf would write 2.67; the text
  // must follow the decimal digits. A value that rounds to zero loses its minus.
  struct {
    double v;
    const char* text;
  } errs[] = {{2.675, "2.68"}, {-0.125, "-0.13"}, {-0.001, "0.00"}, {0.16, "0.16"}, {9.995, "10.00"}, {3, "3.00"}};
  for (auto c : errs) EXPECT_EQ(BaudErrorText(c.v), c.text) << c.v;

  // Day 2 is 1900.01.01, so the count starts at 1899.12.30. The fraction .3788194444 is a few
  // microseconds short of 32730 s, so cutting it to whole seconds would show 09:05:29. Zero means
  // no date and gives an empty text.
  EXPECT_EQ(DaysText(45367.3788194444), "2024.03.16 09:05:30");
  EXPECT_EQ(DaysText(2), "1900.01.01 00:00:00");
  EXPECT_EQ(DaysText(0), "");
}

struct TInfoFixture {
  test::TempDir dir;
  std::string project, report;
  TInfoFixture(const std::string& projectText, const std::string& reportText) {
    project = dir.Write("Wätter.ppro", projectText);
    report = dir.Write("Wätter.rept", reportText);
  }
  // Opens both files anew on each call. Figures that are not valid become the one line "invalid",
  // so a test can compare them like any other result.
  Lines Run(const TInfoMemory& memory) {
    TIniEditor p(project), r(report);
    TInfoFigures info = BuildProjectInfo("Wätter", "ATmega32", memory, p, r);
    return info.Valid ? ProjectInfoLines(info) : Lines{"invalid"};
  }
};

TEST(ProjectInfo, AvrProjectAsTheWindowShowsIt) {
  TInfoFixture f("[MainParams]\r\nPROJECTBUILD=7\r\nLastCompile=45367.3788194444\r\n",
                 "[RAM]\r\nSysEnd=5\r\nDataEnd=27\r\nUsrStart=6\r\nUsrEnd=14\r\niDataStart=96\r\niDataEnd=2143\r\n"
                 "iUsrEnd=593\r\n[EEprom]\r\nUsrEEpromEnd=3\r\nEEpromEnd=1023\r\n[CPU]\r\nClock=7372800\r\n"
                 "[UART0]\r\nBaudRate=9600\r\nBaudErr=0.16\r\n[UART1]\r\nBaudRate=115200\r\nBaudErr=-3.5\r\n");
  TInfoMemory mem;
  mem.RomSize = 32768;
  mem.CodeTotal = 630;
  mem.Sections = {{"CODE", 0, 587, 588}, {"Boot", 0, 0, 0}, {"ROMCONST", 588, 629, 42}};
  // RAM available counts both ends, 2143 - 96 + 1 = 2048, but RAM used is 593 - 96 = 497 without
  // the extra one; EEPROM used does count its end, 3 + 1 = 4. The Boot section of size 0 gets no
  // line.
  Lines expected{"caption: Project information [Wätter] [ATmega32] [build: 7]",
                 "build: 7",
                 "first access:",
                 "last compile: 2024.03.16 09:05:30",
                 "flash group: Flash used ",
                 "flash available: $08000 32 kB",
                 "flash used: $00276 1 kB 2%",
                 "flash free: $07D8A 31 kB 98%",
                 "flash section: CODE $00000 $0024B 588",
                 "flash section: ROMCONST $0024C $00275 42",
                 "registers system: R0..R5 R28..R31",
                 "registers available: R6..R27",
                 "registers program: R6..R14",
                 "eeprom available: $0400 1024",
                 "eeprom used: $0004 4 0%",
                 "eeprom free: $03FC 1020 100%",
                 "ram available: $0800 2048",
                 "ram used: $01F1 497 24%",
                 "ram free: $060F 1551 76%",
                 "clock: 7.373 MHz",
                 "UART0: 9600Bd 0.16%err",
                 "UART1: 115200Bd -3.50%err (magenta)",
                 "UART2: ---",
                 "UART3: ---"};
  EXPECT_EQ(f.Run(mem), expected);
}

TEST(ProjectInfo, XMegaNegativeFiguresAndOddRegisters) {
  TInfoFixture f("",
                 "[RAM]\r\nSysEnd=15\r\nDataEnd=27\r\nUsrStart=6\r\nxDataStart=8192\r\nxDataEnd=16383\r\nxUsrEnd=8192\r\n"
                 "iDataStart=0\r\niDataEnd=-1\r\n[CPU]\r\nXMega=True\r\nClock=32000000\r\nPeriphClock2=999999\r\n"
                 "[UARTC0]\r\nBaudRate=0\r\n[UARTD1]\r\nBaudRate=19200\r\n[DMAchan2]\r\nused=True\r\n");
  TInfoMemory mem;
  mem.RomSize = 1024;
  // More code than flash: 1024 - 2560 = -1536. The free kB reads -1, which is 1 kB less the 2 kB
  // shown as used; RoundHalfEven(-1536, 1024) would give -2.
  mem.CodeTotal = 2560;
  mem.BootApp = true;
  Lines out = f.Run(mem);
  auto has = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); };
  EXPECT_TRUE(has("flash group: Flash used [Boot Application]"));
  EXPECT_TRUE(has("flash used: $00A00 2 kB 250%"));
  EXPECT_TRUE(has("flash free: -$00600 -1 kB -150%"));
  EXPECT_TRUE(has("registers available: none"));
  EXPECT_TRUE(has("registers program: none"));
  EXPECT_TRUE(has("ram available: $0000 0"));
  EXPECT_TRUE(has("ram used: $0000 0 0%"));
  EXPECT_TRUE(has("xram available: $2000 8192"));
  EXPECT_TRUE(has("xram used: $0000 0 0%"));
  EXPECT_TRUE(has("peripheral clock 2: 999.999 kHz"));
  EXPECT_TRUE(has("peripheral clock 4: 0.000 kHz"));
  // A baud rate of 0 reads as MSPI, a missing section as dashes, and a missing BaudErr drops the
  // error part.
  EXPECT_TRUE(has("UARTC0: MSPI"));
  EXPECT_TRUE(has("UARTC1: ---"));
  EXPECT_TRUE(has("UARTD1: 19200Bd"));
  EXPECT_TRUE(has("DMAchan2: [x]"));
  EXPECT_TRUE(has("DMAchan0: [ ]"));
  EXPECT_FALSE(has("UART0: ---"));
}

TEST(ProjectInfo, UnbuiltProjectIsAnError) {
  TInfoFixture f("", "");
  // Either figure being zero is enough to make the result invalid.
  for (auto [rom, code] : {std::pair{0, 10}, std::pair{32768, 0}}) {
    TInfoMemory mem;
    mem.RomSize = rom;
    mem.CodeTotal = code;
    EXPECT_EQ(f.Run(mem), Lines{"invalid"});
  }
}

}  // namespace
}  // namespace vesk
