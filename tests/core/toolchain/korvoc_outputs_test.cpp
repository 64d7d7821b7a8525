// The other files the demo compiler writes: compiled unit containers,
// memory report, variable list, project summary, enumeration file, the
// project file entries and the system function list.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// Uses EXPECT because the ASSERT macros of gtest need a void function; a failed build is recorded
// and the test goes on with whatever lies in the folder. The returned folder ends in "/", so file
// names can be appended directly.
std::string CopyAndBuild(const TempDir& tmp, const std::string& name) {
  fs::copy(DemoSource() + "Samples/" + name, tmp.Path() + name, fs::copy_options::recursive);
  std::string dir = tmp.Path() + name + "/";
  EXPECT_EQ(RunTool("korvoc", {dir + name + ".ppro"}, dir), 0);
  return dir;
}

std::string Ini(const std::string& file, const std::string& section, const std::string& key) {
  TIniEditor ini(file, TFileLocation::PathInFileName);
  // The default "<missing>" tells an absent key from one that is present but empty.
  return ini.ReadStr(section, key, "<missing>");
}

// Unpacks a container with zlib alone: signature word 0x4B56, gzip layout.
bool Unpack(const std::string& bytes, std::string& text) {
  // The smallest container is a 10-byte header plus the 8-byte trailer, hence 18. The signature
  // word is stored low byte first, so 0x4B56 appears as 0x56, 0x4B; byte 2 must be 8, the gzip
  // number for deflate.
  if (bytes.size() < 18 || static_cast<unsigned char>(bytes[0]) != 0x56 || static_cast<unsigned char>(bytes[1]) != 0x4B ||
      bytes[2] != 8)
    return false;
  size_t at = 10;
  // Flag bit 0x08 announces a zero-terminated file name behind the fixed header; the deflate data
  // starts one past its zero.
  if (bytes[3] & 0x08) at = bytes.find('\0', at) + 1;
  z_stream zs{};
  // Negative window bits ask zlib for raw deflate data. Its own gzip handling would refuse the
  // container, because the signature is not that of gzip.
  inflateInit2(&zs, -15);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
  zs.avail_in = static_cast<uInt>(bytes.size() - at);
  // The whole text must fit into this 1 MiB buffer: inflate is called once with Z_FINISH, so a
  // longer text ends without Z_STREAM_END and counts as a failed unpack.
  std::string out(1 << 20, '\0');
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  size_t used = zs.total_in, made = zs.total_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  out.resize(made);
  // The stream itself tells where the trailer begins. Exactly eight bytes must be left there, so a
  // container with bytes appended fails as well as a shortened one.
  size_t trailer = at + used;
  if (trailer + 8 != bytes.size()) return false;
  auto get32 = [&](size_t p) {
    uint32_t v = 0;
    // Reads low byte first by starting at the highest: the bytes 01 02 00 00 give 0x0201, or 513.
    // The cast stops bytes from 0x80 up from being sign-extended.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[p + i]);
    return v;
  };
  uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
  // The text is handed out after both checksum and length match, so a failed call leaves the
  // caller's string as it was.
  if (get32(trailer) != crc || get32(trailer + 4) != out.size()) return false;
  text = out;
  return true;
}

TEST(ToolchainOutputs, CompiledUnitCarriesItsInformationLines) {
  TempDir tmp;
  std::string dir = CopyAndBuild(tmp, "Blinky");
  std::string text;
  ASSERT_TRUE(Unpack(Read(dir + "Leds.pcu"), text));
  std::vector<std::string> info;
  for (const auto& l : SplitLines(text))
    if (l.rfind("|||", 0) == 0) info.push_back(l);
  EXPECT_EQ(info, (std::vector<std::string>{"||| LED driver for the eight LEDs on port B", "||| Version 1.0"}));
  // a plain gzip reader does not take it for one of its files
  EXPECT_NE(static_cast<unsigned char>(Read(dir + "Leds.pcu")[0]), 0x1F);
}

TEST(ToolchainOutputs, UnitWithoutSourceIsTakenFromItsContainer) {
  TempDir tmp;
  std::string dir = CopyAndBuild(tmp, "Blinky");
  // With the source gone, the second build has to take the unit from the container the first build
  // wrote.
  fs::remove(dir + "Leds.pas");
  ASSERT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 0) << Read(dir + "Blinky.err");
  std::string u = Read(dir + "Blinky.u");
  EXPECT_NE(u.find("FILE Leds.pcu UNIT\r\n"), std::string::npos);
  TSymFileReport r = CheckSymbolFile(u, SplitLines(Read(dir + "Blinky.asm")));
  EXPECT_TRUE(r.problems.empty());
  // a damaged container is an invalid unit, not a crash
  std::string bytes = Read(dir + "Leds.pcu");
  // Half the bytes keep the header but lose the end of the stream and the trailer.
  ASSERT_TRUE(WriteFileAtomic(dir + "Leds.pcu", bytes.substr(0, bytes.size() / 2)));
  EXPECT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 1);
  EXPECT_NE(Read(dir + "Blinky.err").find("# : Error: Invalid unit file Leds.pcu"), std::string::npos);
}

TEST(ToolchainOutputs, CompiledUnitsAreCopiedToTheProjectsUnitFolder) {
  TempDir tmp;
  // Copied by hand rather than with CopyAndBuild, because the output section must be in the
  // project file before the first build. The path is given with a backslash and looked up with
  // "/".
  fs::copy(DemoSource() + "Samples/Blinky", tmp.Path() + "Blinky", fs::copy_options::recursive);
  std::string dir = tmp.Path() + "Blinky/";
  std::string proj = Read(dir + "Blinky.ppro") + "[Output Paths]\r\nPCUpathMode=2\r\nPCUpath=out\\pcu\r\n";
  ASSERT_TRUE(WriteFileAtomic(dir + "Blinky.ppro", proj));
  ASSERT_EQ(RunTool("korvoc", {dir + "Blinky.ppro"}, dir), 0);
  EXPECT_TRUE(fs::exists(dir + "out/pcu/Leds.pcu"));
}

TEST(ToolchainOutputs, MemoryReportOfAnAvrProject) {
  TempDir tmp;
  std::string dir = CopyAndBuild(tmp, "Weather");
  std::string rept = dir + "Weather.rept";
  // Values are compared as text, so the spelling counts too. The RAM bounds are inclusive: 96 to
  // 2143 is 2048 bytes. The baud error fits the usual AVR divider: 16000000 / (16 * 104) is about
  // 9615, 0.16 percent above 9600.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } rows[] = {
      {"CPU", "XMega", "False"},   {"CPU", "Clock", "16000000"}, {"UART0", "BaudRate", "9600"},
      {"UART0", "BaudErr", "0.16"}, {"UART1", "BaudRate", "0"},   {"EEprom", "UsrEEpromEnd", "3"},
      {"EEprom", "EEpromEnd", "1023"}, {"RAM", "iDataStart", "96"}, {"RAM", "iDataEnd", "2143"},
      {"RAM", "xDataStart", "0"},
  };
  for (const auto& r : rows) EXPECT_EQ(Ini(rept, r.section, r.key), r.value) << r.section << "/" << r.key;
  int used = std::stoi(Ini(rept, "RAM", "iUsrEnd"));
  EXPECT_GT(used, 96);
  // The upper limit is 2144, one past the last RAM address 2143, so a completely used RAM still
  // passes.
  EXPECT_LE(used, 2144);
}

TEST(ToolchainOutputs, MemoryReportOfAnXMegaProject) {
  TempDir tmp;
  std::string dir = CopyAndBuild(tmp, "XBlink");
  std::string rept = dir + "XBlink.rept";
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } rows[] = {
      {"CPU", "XMega", "True"},           {"CPU", "PeriphClock2", "32000000"}, {"UARTC0", "BaudRate", "115200"},
      {"UARTC1", "BaudRate", "-1"},       {"DMAchan0", "used", "True"},        {"DMAchan1", "used", "False"},
      {"RAM", "xDataStart", "16384"},     {"RAM", "iDataStart", "8192"},
  };
  for (const auto& r : rows) EXPECT_EQ(Ini(rept, r.section, r.key), r.value) << r.section << "/" << r.key;
  // This value is read from the project file, not from the report.
  EXPECT_EQ(Ini(dir + "XBlink.ppro", "MainParams", "CPUname"), "XMega128A1");
}

TEST(ToolchainOutputs, VariableListKeepsItsColumns) {
  TempDir tmp;
  std::string dir = CopyAndBuild(tmp, "Weather");
  std::vector<std::string> lines = SplitLines(Read(dir + "Weather.sym"));
  ASSERT_FALSE(lines.empty());
  int eeprom = 0;
  for (const auto& l : lines) {
    // Guards the fixed column positions below: the furthest one read is index 50, so a short line
    // must stop the test before it is indexed.
    ASSERT_GT(l.size(), 52u) << l;
    EXPECT_EQ(l[30], ' ') << "name runs into the area column: " << l;
    EXPECT_TRUE(std::all_of(l.begin() + 47, l.begin() + 51, ::isxdigit)) << l;
    if (l[31] == 'E') ++eeprom;
    else EXPECT_EQ(l.substr(31, 3), "RAM") << l;
  }
  EXPECT_EQ(eeprom, 2);  // Calibration and BootCount
  EXPECT_NE(Read(dir + "Weather.sym").find("Sensors.LastRaw"), std::string::npos);
}

TEST(ToolchainOutputs, SummaryEnumerationsAndProjectEntries) {
  TempDir tmp;
  // Read from the sample sources, since CopyAndBuild has already built, and so changed, its copy
  // by the time it returns.
  std::string before = Read(DemoSource() + "Samples/Weather/Weather.ppro");
  std::string dir = CopyAndBuild(tmp, "Weather");
  std::string pd = dir + "Weather.pdpro";
  EXPECT_EQ(Ini(pd, "Files", "Main"), dir + "Weather.pas");
  EXPECT_EQ(Ini(pd, "SPECS", "Clock"), "16000000");
  EXPECT_EQ(Ini(pd, "SPECS", "VCC"), "50");
  EXPECT_EQ(Ini(pd, "SPECS", "CPUname"), "ATmega32");
  EXPECT_EQ(Ini(pd, "Units", "Sensors"), "units\\Sensors.pas");
  EXPECT_EQ(Ini(pd, "Units", "Display"), "units\\Display.pas");
  std::string enu = dir + "Weather.enu";
  EXPECT_EQ(Ini(enu, "Sensors", "Outside"), "1");
  EXPECT_EQ(Ini(enu, "Weather", "Rising"), "2");
  std::string proj = dir + "Weather.ppro";
  EXPECT_EQ(Ini(proj, "Interrupts", "count"), "20");
  EXPECT_EQ(Ini(proj, "Interrupts", "11"), "TIMER0_OVF");
  EXPECT_NE(Ini(proj, "MainParams", "LastCompile"), "<missing>");
  // everything that was there before is kept byte for byte
  std::string after = Read(proj);
  // The comparison covers the old text from "[Files]" to the end, which must reappear as one
  // unbroken run; what stood in front of that section is not compared.
  size_t cut = before.find("[Files]");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_NE(after.find(before.substr(cut, before.size() - cut)), std::string::npos);
  // a second build replaces the entries instead of adding to them
  ASSERT_EQ(RunTool("korvoc", {proj}, dir), 0);
  std::string again = Read(proj);
  // Counting "[" stands in for counting sections: a section added a second time would raise the
  // number.
  EXPECT_EQ(std::count(again.begin(), again.end(), '['), std::count(after.begin(), after.end(), '['));
  // First and last occurrence coincide when the key is not repeated.
  EXPECT_EQ(again.find("CPUname="), again.rfind("CPUname="));
}

TEST(ToolchainOutputs, SystemFunctionListLiesNextToTheCompiler) {
  std::string text = Read(ProgramDir() + "korvoc.funcs");
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_NE(text.find("// AVR"), std::string::npos);
  EXPECT_NE(text.find("// XMega"), std::string::npos);
  EXPECT_NE(text.find("^M"), std::string::npos);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find('='), std::string::npos) << lines[i];
    // The order ignores case, and equal neighbours are allowed.
    if (i > 0) {
      EXPECT_LE(UpperCase(lines[i - 1]), UpperCase(lines[i]));
    }
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "mDelay=procedure mDelay(ms: Word);"), lines.end());
}

}  // namespace
}  // namespace vesk::test
