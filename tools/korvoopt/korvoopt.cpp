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

namespace {

// Takes the code blocks (FUNC ... ENDFUNC) of removed routines out of the
// symbol file; their FILE and UNIT lines stay, the lines after them count on
// those.
bool RemoveRoutines(const std::string& symbolFile, const std::set<std::string>& removed) {
  std::string text;
  if (!vesk::ReadFileBytes(symbolFile, text)) return false;
  std::string out;
  bool code = false, skipping = false;
  size_t a = 0;
  while (a < text.size()) {
    size_t b = text.find('\n', a);
    b = b == std::string::npos ? text.size() : b + 1;
    const std::string raw = text.substr(a, b - a);
    a = b;
    std::string l = raw;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (l.rfind(".CODESTART", 0) == 0) code = true;
    auto nameAfter = [&](size_t at) { return vesk::UpperCase(vesk::Trim(l.substr(at, l.find(',', at) - at))); };
    if (code && !skipping && l.rfind("FUNC ", 0) == 0 && removed.count(nameAfter(5))) {
      skipping = true;
      continue;
    }
    if (skipping) {
      if (l.rfind("ENDFUNC ", 0) == 0) skipping = false;
      else if (l.rfind("FILE ", 0) == 0 || l.rfind("UNIT ", 0) == 0) out += raw;
      continue;
    }
    out += raw;
  }
  return korvo::WriteOutputFile(symbolFile, out);
}

}  // namespace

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
  std::set<std::string> removed;
  for (const auto& r : routines) {
    long long before = r.end - r.start + 2;
    std::string after;
    if (unused.count(vesk::UpperCase(r.name))) {
      after = "REMOVED";
      removed.insert(vesk::UpperCase(r.name));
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
  if (!removed.empty() && !RemoveRoutines(mainNoExt + ".u", removed)) {
    korvo::ToolError(t, "Cannot write " + vesk::ExtractFileName(mainNoExt) + ".u");
    return 1;
  }
  std::printf("korvoopt: %zu routine(s) reported\n", routines.size());
  return 0;
}
