// libFuzzer target for the rows of the tool menus built from outside
// files: the "UserTools" section of the main settings and the "DOCs"
// section of the control file. Every key gives one row in file order, the
// parts of a value join back to it, and every manual gets an absolute path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ini_editor.h"
#include "build/tool_defs.h"
#include "build/tool_menus.h"
#include "platform/paths.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  vesk::TIniText ini(in);
  vesk::TStrings keys;
  ini.KeyNames(vesk::SecUserTools, keys);
  std::vector<vesk::TUserTool> tools = vesk::ReadUserToolsFromText(in);
  Check(tools.size() == keys.size());
  for (size_t i = 0; i < tools.size(); ++i) {
    const vesk::TUserTool& t = tools[i];
    Check(t.title == keys[i]);
    Check(t.program == vesk::Trim(t.program) && t.folder == vesk::Trim(t.folder) && t.params == vesk::Trim(t.params));
    Check(t.program.find('|') == std::string::npos && t.folder.find('|') == std::string::npos);
    // Split again from its own join: the same parts.
    vesk::TUserTool again = vesk::SplitUserTool(t.title, vesk::JoinUserTool(t));
    Check(again.program == t.program && again.folder == t.folder && again.params == t.params);
  }

  vesk::TToolDefs defs = vesk::ReadToolDefsFromText(in, "/prog/bin/");
  for (const vesk::TManual& m : vesk::Manuals()) {
    std::string path = defs.DocPath(m.key, m.fileName);
    Check(!path.empty());
    Check(vesk::IsAbsolutePath(path));
  }
  return 0;
}
