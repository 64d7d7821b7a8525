// libFuzzer target for the control file reader: any bytes read as a control
// file give ten named tools, and every resolved command survives the way
// the administration window stores it (made relative, then read again).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "build/tool_defs.h"
#include "platform/paths.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string kFolder = "/fuzz/bin/";

// Two commands name the same program (after folder steps and delimiters are
// normalised) with the same parameters.
bool SameCommand(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::string restA, restB;
  std::string progA = vesk::SplitProgramPart(a, &restA), progB = vesk::SplitProgramPart(b, &restB);
  auto norm = [](std::string p) {
    for (char& c : p)
      if (c == '\\') c = '/';
    return vesk::NormalizePath(p);
  };
  return restA == restB && norm(progA) == norm(progB);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vesk::TToolDefs d = vesk::ReadToolDefsFromText(text, kFolder);
  for (int n = 1; n <= vesk::ToolCount; ++n) {
    const vesk::ToolRec& t = d.Tool(n);
    Check(t.name == vesk::ToolInfo(n).name);
    // Resolving is idempotent, and storing then resolving gives it back.
    Check(vesk::ResolveToolTemplate(t.command, kFolder) == t.command);
    std::string stored = vesk::RelativeToProgramFolder(t.command, kFolder);
    Check(SameCommand(vesk::ResolveToolTemplate(stored, kFolder), t.command));
  }
  Check(!d.Tool(8).wait);
  Check(d.Template.empty() || vesk::ResolveProgramPath(d.Template, kFolder) == d.Template);
  Check(d.LanguageFile().empty() == d.Language.empty());
  return 0;
}
