/*
 * Turns memory sizes, a project's ini values and a report's ini values into finished display
 * texts, then lays these out as labelled lines. BuildProjectInfo does the reading and calculating
 * with the rounding and formatting helpers above it, and ProjectInfoLines only joins the stored
 * texts, so a figure's format is changed in the former. If the sizes are unusable the builder
 * returns before marking its result valid, and the line function does not check that mark.
 */
#include "analysis/project_info.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "app/ini_editor.h"

namespace vesk {

// Rounds a quotient to the nearest integer, with ties going to the even one: 5/2 gives 2, 7/2
// gives 4 and -5/2 gives -2. `den` must not be 0.
int64_t RoundHalfEven(int64_t num, int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t q = num / den, r = num % den;
  // C++ division cuts toward zero. Moving a negative remainder up into 0..den-1 lets the one tie
  // test below serve both signs: -5/2 starts as q -2, r -1 and becomes q -3, r 1, then rounds up
  // to -2.
  if (r < 0) {  // floor division
    q -= 1;
    r += den;
  }
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return q;
}

// `digits` is a minimum width, filled with zeros, and the sign goes before the "$": -16 with 4
// digits gives "-$0010".
std::string HexFigure(int64_t value, int digits) {
  char buf[32];
  uint64_t mag = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  std::snprintf(buf, sizeof buf, "%s$%0*llX", value < 0 ? "-" : "", digits, static_cast<unsigned long long>(mag));
  return buf;
}

// Ties go to even here too: 1 of 200 shows 0%, 3 of 200 shows 2%. An empty whole is answered
// first, as it would be a division by zero.
std::string PercentText(int64_t part, int64_t whole) {
  if (whole == 0) return "0%";
  return std::to_string(RoundHalfEven(part * 100, whole)) + "%";
}

namespace {
// A decimal text rounded to `places` decimals, halves away from zero, done
// on the digits so that 2.675 (stored a little below) still gives 2.68.
std::string RoundDecimalText(std::string text, int places) {
  // The sign is set aside so that the digits are rounded by magnitude, which is what sends halves
  // away from zero.
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  size_t dot = text.find('.');
  std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // The first dropped digit alone decides, and it must be read before the resize below cuts it
  // off. The resize also pads short fractions with zeros.
  bool up = frac.size() > static_cast<size_t>(places) && frac[static_cast<size_t>(places)] >= '5';
  frac.resize(static_cast<size_t>(places), '0');
  std::string digits = intPart + frac;
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran through all digits: 9.996 to 2 places has the digits 999, which turn to 000
    // and then 1000, giving "10.00".
    if (i < 0) digits.insert(0, "1");
  }
  std::string out = digits.substr(0, digits.size() - static_cast<size_t>(places));
  if (out.empty()) out = "0";
  if (places > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(places));
  // A value that rounds to zero loses its minus: -0.001 to 2 places gives "0.00".
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + out;
}

// Room for any finite double in fixed notation: 309 digits before the
// point, or 0. and 323 zeros before the last digit of the smallest one.
std::string ShortestText(double v) {
  char buf[400];
  // Without a precision to_chars writes the shortest text that reads back as the same double, so
  // 2.675 stays "2.675". The fixed format rules out an exponent, which RoundDecimalText could not
  // handle.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}
}  // namespace

std::string ClockText(double hertz) {
  if (!std::isfinite(hertz)) return "0.000 kHz";
  // The switch comes just above 999999 because 999999.5 Hz would round to "1000.000 kHz"; it shows
  // as "1.000 MHz" instead.
  if (hertz > 999999) return RoundDecimalText(ShortestText(hertz / 1e6), 3) + " MHz";
  return RoundDecimalText(ShortestText(hertz / 1e3), 3) + " kHz";
}

std::string BaudErrorText(double percent) {
  if (!std::isfinite(percent)) return "0.00";
  return RoundDecimalText(ShortestText(percent), 2);
}

std::string DaysText(double days) {
  // Zero stands for no date and gives an empty text, as do non-finite and very large values, which
  // must not reach the integer conversion.
  if (!std::isfinite(days) || days == 0 || std::fabs(days) > 3.0e6) return "";
  // Rounding to whole seconds before the split lets a time just short of midnight move to the next
  // day, so the seconds field cannot show 60.
  int64_t seconds = static_cast<int64_t>(std::llround(days * 86400.0));
  // Floors for negative values as well, keeping `sec` in 0..86399: -1 second is day -1 with 86399
  // seconds.
  int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t sec = seconds - day * 86400;
  // Civil date from days since 1899-12-30 (= 1970-01-01 minus 25569 days).
  int64_t z = day - 25569 + 719468;
  // Days are grouped into 400-year cycles of 146097 days, with years counted from 1 March so that
  // a leap day comes last in its year.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes the leap days out first, so that dividing by 365 gives the year within the cycle, 0 to
  // 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each run of five from there has 153 days. Day 25569 gives
  // doy 306, mp 10 and so 1 January.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February still carry the number of the year that began in March: 1969 becomes 1970
  // for day 25569.
  if (m <= 2) ++y;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld.%02lld.%02lld %02lld:%02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(sec / 3600),
                static_cast<long long>(sec / 60 % 60), static_cast<long long>(sec % 60));
  return buf;
}

namespace {

int64_t Kb(int64_t bytes) { return RoundHalfEven(bytes, 1024); }

// Both percentages are shares of `a`; the available figure has none and leaves its text empty.
void FillBytes(TMemoryFigure& avail, TMemoryFigure& used, TMemoryFigure& free, int64_t a, int64_t u, int64_t f,
               int digits) {
  avail = {HexFigure(a, digits), std::to_string(a), ""};
  used = {HexFigure(u, digits), std::to_string(u), PercentText(u, a)};
  free = {HexFigure(f, digits), std::to_string(f), PercentText(f, a)};
}

std::string Range(int64_t from, int64_t to) { return "R" + std::to_string(from) + "..R" + std::to_string(to); }

// A text that StrToReal rejects counts as 0, which DaysText shows as nothing and ClockText as
// "0.000 kHz".
double ReadNumber(const TIniEditor& ini, const std::string& section, const std::string& key) {
  double v = 0;
  if (!TIniEditor::StrToReal(ini.ReadStr(section, key, ""), v)) return 0;
  return v;
}

}  // namespace

TInfoFigures BuildProjectInfo(const std::string& projectName, const std::string& cpu, const TInfoMemory& memory,
                              const TIniEditor& projectIni, const TIniEditor& report) {
  TInfoFigures info;
  if (memory.RomSize < 1 || memory.CodeTotal < 1) return info;
  info.Valid = true;
  info.Build = std::to_string(projectIni.ReadInt("MainParams", "PROJECTBUILD", 0));
  info.Caption = "Project information [" + projectName + "] [" + cpu + "] [build: " + info.Build + "]";
  info.FirstAccess = DaysText(ReadNumber(projectIni, "MainParams", "FirstAccess"));
  info.LastCompile = DaysText(ReadNumber(projectIni, "MainParams", "LastCompile"));

  // A program larger than the flash makes `freeBytes` negative; the hex and percent texts then
  // carry a minus.
  const int64_t rom = memory.RomSize, used = memory.CodeTotal, freeBytes = rom - used;
  info.FlashGroup = std::string("Flash used ") + (memory.BootApp ? "[Boot Application]" : "");
  info.FlashAvailable = {HexFigure(rom, 5), std::to_string(Kb(rom)) + " kB", ""};
  info.FlashUsed = {HexFigure(used, 5), std::to_string(Kb(used)) + " kB", PercentText(used, rom)};
  // Free space is cut to whole kB, not rounded: 32256 bytes, 31.5 kB, show as 31 kB.
  info.FlashFree = {HexFigure(freeBytes, 5), std::to_string(freeBytes / 1024) + " kB", PercentText(freeBytes, rom)};
  // Skipped empty sections still count toward the limit of 18.
  for (size_t i = 0; i < memory.Sections.size() && i < 18; ++i) {
    const auto& s = memory.Sections[i];
    if (s.Size == 0) continue;
    info.FlashSections.push_back(s.Name + " " + HexFigure(s.Start, 5) + " " + HexFigure(s.End, 5) + " " +
                                 std::to_string(s.Size));
  }

  // The available registers lie between the two system ranges: with SysEnd 5 and DataEnd 15 the
  // system has "R0..R5 R16..R31" and "R6..R15" is available.
  const int64_t s = report.ReadInt("RAM", "SysEnd", 0), d = report.ReadInt("RAM", "DataEnd", 0);
  info.RegSystem = "R0..R" + std::to_string(s) + " R" + std::to_string(d + 1) + "..R31";
  info.RegAvailable = s > 14 ? "none" : Range(s + 1, d);
  // The defaults 0 and -1 form an empty range, so a report without these keys shows "none".
  const int64_t u = report.ReadInt("RAM", "UsrStart", 0), e = report.ReadInt("RAM", "UsrEnd", -1);
  info.RegProgram = e < u ? "none" : Range(u, e);

  // The report holds last addresses, so 511 means 512 bytes, and the default -1 means none used.
  // Widening before the addition keeps the largest 32-bit value from overflowing.
  const int64_t eeUsed = int64_t{report.ReadInt("EEprom", "UsrEEpromEnd", -1)} + 1;
  const int64_t eeAvail = int64_t{report.ReadInt("EEprom", "EEpromEnd", 0)} + 1;
  FillBytes(info.EepromAvailable, info.EepromUsed, info.EepromFree, eeAvail, eeUsed, eeAvail - eeUsed, 4);

  // DataEnd is the last address, but UsrEnd is taken as the first free one, so used and free add
  // up to the total. Start 256, DataEnd 1279 and UsrEnd 400 give 1024 available, 144 used and 880
  // free.
  auto ram = [&](const char* prefix, TMemoryFigure& a, TMemoryFigure& us, TMemoryFigure& f) {
    const std::string p = prefix;
    const int64_t start = report.ReadInt("RAM", p + "DataStart", 0);
    const int64_t end = report.ReadInt("RAM", p + "DataEnd", 0);
    const int64_t usrEnd = report.ReadInt("RAM", p + "UsrEnd", 0);
    FillBytes(a, us, f, end + 1 - start, usrEnd - start, end + 1 - usrEnd, 4);
    return start;
  };
  ram("i", info.RamAvailable, info.RamUsed, info.RamFree);
  // The x figures are filled in either way; a start address of 0, also the default, keeps them
  // from being listed.
  info.ShowXram = ram("x", info.XramAvailable, info.XramUsed, info.XramFree) != 0;

  info.XMega = report.ReadBool("CPU", "XMega", false);
  info.Clock = ClockText(ReadNumber(report, "CPU", "Clock"));
  if (info.XMega) {
    info.PeriphClock2 = ClockText(ReadNumber(report, "CPU", "PeriphClock2"));
    info.PeriphClock4 = ClockText(ReadNumber(report, "CPU", "PeriphClock4"));
    for (const char* name : {"UARTC0", "UARTC1", "UARTD0", "UARTD1", "UARTE0", "UARTE1", "UARTF0", "UARTF1"}) {
      // Here 0 is a value of its own, so a missing rate has to default to -1. In the other branch
      // 0 and below both show "---".
      int32_t rate = report.ReadInt(name, "BaudRate", -1);
      info.Uarts.push_back({name, rate < 0 ? "---" : rate == 0 ? "MSPI" : std::to_string(rate) + "Bd", false});
    }
    for (int i = 0; i < 4; ++i) info.DmaChannels.push_back(report.ReadBool("DMAchan" + std::to_string(i), "used", false));
  } else {
    for (int i = 0; i < 4; ++i) {
      std::string name = "UART" + std::to_string(i);
      int32_t rate = report.ReadInt(name, "BaudRate", 0);
      if (rate <= 0) {
        info.Uarts.push_back({name, "---", false});
        continue;
      }
      double err = ReadNumber(report, name, "BaudErr");
      // The flag tests the unrounded error in either direction: 3.004 prints as 3.00 and is
      // flagged, exactly 3 is not.
      info.Uarts.push_back({name, std::to_string(rate) + "Bd " + BaudErrorText(err) + "%err", std::fabs(err) > 3});
    }
  }
  return info;
}

std::vector<std::string> ProjectInfoLines(const TInfoFigures& info) {
  std::vector<std::string> out;
  // Leaves out the separating space when there is no value, so an unknown date ends its line at
  // the colon.
  auto opt = [](const std::string& label, const std::string& v) { return v.empty() ? label : label + " " + v; };
  auto fig = [&](const std::string& label, const TMemoryFigure& f) {
    out.push_back(label + ": " + f.Hex + " " + f.Amount + (f.Percent.empty() ? "" : " " + f.Percent));
  };
  out.push_back("caption: " + info.Caption);
  out.push_back("build: " + info.Build);
  out.push_back(opt("first access:", info.FirstAccess));
  out.push_back(opt("last compile:", info.LastCompile));
  out.push_back("flash group: " + info.FlashGroup);
  fig("flash available", info.FlashAvailable);
  fig("flash used", info.FlashUsed);
  fig("flash free", info.FlashFree);
  for (const std::string& s : info.FlashSections) out.push_back("flash section: " + s);
  out.push_back("registers system: " + info.RegSystem);
  out.push_back("registers available: " + info.RegAvailable);
  out.push_back("registers program: " + info.RegProgram);
  fig("eeprom available", info.EepromAvailable);
  fig("eeprom used", info.EepromUsed);
  fig("eeprom free", info.EepromFree);
  fig("ram available", info.RamAvailable);
  fig("ram used", info.RamUsed);
  fig("ram free", info.RamFree);
  if (info.ShowXram) {
    fig("xram available", info.XramAvailable);
    fig("xram used", info.XramUsed);
    fig("xram free", info.XramFree);
  }
  out.push_back("clock: " + info.Clock);
  if (info.XMega) {
    out.push_back("peripheral clock 2: " + info.PeriphClock2);
    out.push_back("peripheral clock 4: " + info.PeriphClock4);
  }
  for (const TUartLabel& u : info.Uarts) out.push_back(u.Name + ": " + u.Text + (u.Magenta ? " (magenta)" : ""));
  // Only the XMega branch fills this list, so other chips get no DMA lines.
  for (size_t i = 0; i < info.DmaChannels.size(); ++i) {
    out.push_back("DMAchan" + std::to_string(i) + ": " + (info.DmaChannels[i] ? "[x]" : "[ ]"));
  }
  return out;
}

}  // namespace vesk
