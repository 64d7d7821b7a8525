#pragma once
// The figures of the project information window: flash from the symbol
// file's memory map, registers, EEPROM, RAM, clocks and UARTs from the
// compiler's report, history from the project file. Every text here is
// what the window shows.
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

class TIniEditor;

// What the symbol file gave the slot.
struct TInfoMemory {
  int64_t RomSize = 0;
  int64_t CodeTotal = 0;
  bool BootApp = false;
  struct TSection {
    std::string Name;
    uint32_t Start = 0, End = 0, Size = 0;
  };
  std::vector<TSection> Sections;  // memory map entries 0..17 in order
};

struct TMemoryFigure {
  std::string Hex;      // "$" + hex digits, "-$..." when negative
  std::string Amount;   // kB or bytes as shown
  std::string Percent;  // "12%" ("" for the available row)
};

struct TUartLabel {
  std::string Name;  // "UART0", "UARTC0"
  std::string Text;  // "9600Bd 0.16%err", "---", "MSPI"
  bool Magenta = false;
};

struct TInfoFigures {
  bool Valid = false;  // false: "Error in project"
  std::string Caption;
  std::string Build, FirstAccess, LastCompile;
  std::string FlashGroup;
  TMemoryFigure FlashAvailable, FlashUsed, FlashFree;
  std::vector<std::string> FlashSections;  // "NAME $START $END SIZE"
  std::string RegSystem, RegAvailable, RegProgram;
  TMemoryFigure EepromAvailable, EepromUsed, EepromFree;
  TMemoryFigure RamAvailable, RamUsed, RamFree;
  bool ShowXram = false;
  TMemoryFigure XramAvailable, XramUsed, XramFree;
  bool XMega = false;
  std::string Clock, PeriphClock2, PeriphClock4;
  std::vector<TUartLabel> Uarts;      // XMega: UARTC0..UARTF1, else UART0..UART3
  std::vector<bool> DmaChannels;       // XMega only, 0..3
};

// projectIni: the project file; report: the main file's ".rept".
TInfoFigures BuildProjectInfo(const std::string& projectName, const std::string& cpu, const TInfoMemory& memory,
                              const TIniEditor& projectIni, const TIniEditor& report);

// Lines of `vesk32-cli info`.
std::vector<std::string> ProjectInfoLines(const TInfoFigures& info);

// Formatting rules, exposed for their tests.
int64_t RoundHalfEven(int64_t num, int64_t den);  // num / den, den > 0
std::string HexFigure(int64_t value, int digits);  // "$0004A", "-$00600"
std::string PercentText(int64_t part, int64_t whole);  // "0%" when whole is 0
std::string ClockText(double hertz);                   // "7.373 MHz"
std::string BaudErrorText(double percent);             // "2.68"
std::string DaysText(double days);                     // "2024.03.16 09:05:30", "" for 0

}  // namespace vesk
