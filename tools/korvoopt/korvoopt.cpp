// korvoopt: the demo optimiser (tools 8 and 9). It changes no code; it
// writes the optimiser report from the routines of the symbol file:
// unused routines are reported as removed, the others a little smaller.
//   korvoopt "<project>.ppro" [-f]     -f: the fast optimiser
#include <cstdio>
#include <set>
#include <string>

#include "korvo_tool.h"
#include "platform/file_io.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  korvo::TToolStart t;
  if (!korvo::StartTool("korvoopt", argc, argv, t)) return 2;
  bool fast = false;
  for (const auto& o : t.options) fast = fast || o == "-F";
  std::string mainNoExt = vesk::ChangeFileExt(t.project.mainFile, "");
  std::vector<korvo::TCodeRoutine> routines;
  long long codeSize = 0;
  if (!korvo::ReadCodeRoutines(mainNoExt + ".u", routines, codeSize)) {
    korvo::ToolError(t, "Symbol file " + vesk::ExtractFileName(mainNoExt) + ".u not found, compile the project first");
    return 1;
  }
  // routines the compiler listed as never called
  std::set<std::string> unused;
  std::string unuv;
  if (vesk::ReadFileBytes(vesk::ChangeFileExt(t.project.errorFile, ".unuv"), unuv)) {
    for (const char* marker : {"Information: Procedure ", "Information: Function "}) {
      size_t at = 0;
      while ((at = unuv.find(marker, at)) != std::string::npos) {
        at += std::string(marker).size();
        unused.insert(vesk::UpperCase(unuv.substr(at, unuv.find(' ', at) - at)));
      }
    }
  }
  std::string report;
  for (const auto& r : routines) {
    long long before = r.end - r.start + 2;
    std::string after;
    if (unused.count(vesk::UpperCase(r.name))) {
      after = "REMOVED";
    } else {
      long long saved = (before / (fast ? 16 : 8)) & ~1LL;
      after = std::to_string(before - saved);
    }
    report += r.name + ", " + std::to_string(before) + ", " + after + "\r\n";
  }
  if (!korvo::WriteOutputFile(mainNoExt + ".opt", report)) {
    korvo::ToolError(t, "Cannot write " + vesk::ExtractFileName(mainNoExt) + ".opt");
    return 1;
  }
  std::printf("korvoopt: %zu routine(s) reported\n", routines.size());
  return 0;
}
