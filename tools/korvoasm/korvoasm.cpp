// korvoasm: the demo assembler (tool 7). It checks that the compiler left
// its listing and symbol file and writes an Intel HEX file of the code
// size with NOP words, next to the main file (and into "HexPath" when the
// project names one).
//   korvoasm "<project>.ppro" [-r]
#include <algorithm>
#include <cstdio>
#include <string>

#include "korvo_tool.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

std::string HexRecord(int type, unsigned address, const std::string& data) {
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
  std::string line = buf;
  for (unsigned char c : data) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    line += buf;
    sum += c;
  }
  std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + buf + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  korvo::TToolStart t;
  if (!korvo::StartTool("korvoasm", argc, argv, t)) return 2;
  std::string mainNoExt = vesk::ChangeFileExt(t.project.mainFile, "");
  std::string name = vesk::ExtractFileName(mainNoExt);
  if (!vesk::FileExists(mainNoExt + ".asm")) {
    korvo::ToolError(t, "Listing " + name + ".asm not found, compile the project first");
    return 1;
  }
  std::vector<korvo::TCodeRoutine> routines;
  long long codeSize = 0;
  if (!korvo::ReadCodeRoutines(mainNoExt + ".u", routines, codeSize) || codeSize <= 0) {
    korvo::ToolError(t, "Symbol file " + name + ".u not found or without code, compile the project first");
    return 1;
  }
  std::string hex;
  for (long long a = 0; a < codeSize; a += 16) {
    if (a > 0 && (a & 0xFFFF) == 0) hex += HexRecord(4, 0, std::string{static_cast<char>((a >> 24) & 0xFF), static_cast<char>((a >> 16) & 0xFF)});
    long long n = std::min<long long>(16, codeSize - a);
    hex += HexRecord(0, static_cast<unsigned>(a & 0xFFFF), std::string(static_cast<size_t>(n), '\0'));
  }
  hex += HexRecord(1, 0, "");
  std::string target = mainNoExt + ".hex";
  if (!korvo::WriteOutputFile(target, hex)) {
    korvo::ToolError(t, "Cannot write " + name + ".hex");
    return 1;
  }
  if (!t.project.hexPath.empty()) {
    vesk::ForceDirectories(t.project.hexPath);
    korvo::WriteOutputFile(t.project.hexPath + name + ".hex", hex);
  }
  std::printf("korvoasm: %lld bytes of code in %s.hex\n", codeSize, name.c_str());
  return 0;
}
