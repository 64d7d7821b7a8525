// libFuzzer target for the control file reader: any bytes read as a control
// file give ten named tools, and every resolved command survives the way
// the administration window stores it (made relative, then read again).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ini_editor.h"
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
    // "\{$i}" gives "\/folder/": repeated delimiters name the same folder.
    for (size_t i = p.find("//"); i != std::string::npos; i = p.find("//", i)) p.erase(i, 1);
    // Blanks bared at the end of a program by normalising are not part of
    // it; dropping them may bare a folder step ("./.\t/."), so repeat.
    for (std::string before; before != p;) {
      before = p;
      p = vesk::NormalizePath(p);
      while (!p.empty() && static_cast<unsigned char>(p.back()) <= ' ') p.pop_back();
      if (p.size() > 2 && p.compare(p.size() - 2, 2, "/.") == 0) p.resize(p.size() - 2);
    }
    return p;
  };
  return restA == restB && norm(progA) == norm(progB);
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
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
    if (t.command.find('\0') == std::string::npos)
      Check(SameCommand(vesk::ResolveToolTemplate(stored, kFolder), t.command));
  }
  // Written into a control file the way the administration window saves it
  // and read back, the definitions are the same. (A stored value longer
  // than the store's limit is cut; that is not a round trip.)
  vesk::TIniText saved;
  bool fits = true;
  auto store = [&](const char* section, const char* key, const std::string& value) {
    std::string stored = vesk::RelativeToProgramFolder(value, kFolder);
    // A NUL byte ends a command for every program it is handed to; what
    // follows it in a damaged file is not kept exactly either.
    fits = fits && stored.size() <= vesk::TIniEditor::MaxText && value.find('\0') == std::string::npos;
    saved.Set(section, key, stored);
  };
  for (int n = 1; n <= vesk::ToolCount; ++n) store(vesk::SecControls, vesk::ToolInfo(n).key, d.Tool(n).command);
  store(vesk::SecControls, "Template", d.Template);
  store(vesk::SecControls, "AppWiz", d.AppWiz);
  if (fits) {
    // The file format keeps no blanks around a value (a value read cut to
    // the limit may end in one); they mean nothing in a command.
    auto trim = [](std::string s) {
      s = TrimEnd(s);
      size_t b = s.find_first_not_of(" \t");
      return b == std::string::npos ? std::string() : s.substr(b);
    };
    auto same = [&trim](const std::string& a, const std::string& b) { return SameCommand(trim(a), trim(b)); };
    vesk::TToolDefs back = vesk::ReadToolDefsFromText(saved.Text(), kFolder);
    for (int n = 1; n <= vesk::ToolCount; ++n) Check(same(back.Tool(n).command, d.Tool(n).command));
    // The unit template and the wizard are files, not commands: "%" means
    // nothing in them, and "\" and "/" are the same delimiter all along.
    auto samePath = [](std::string a, std::string b) {
      for (std::string* p : {&a, &b})
        for (char& c : *p) {
          if (c == '\\') c = '/';
        }
      for (std::string* p : {&a, &b})
        for (size_t i = p->find("//"); i != std::string::npos; i = p->find("//", i)) p->erase(i, 1);
      return vesk::NormalizePath(TrimEnd(a)) == vesk::NormalizePath(TrimEnd(b));
    };
    Check(samePath(back.Template, d.Template));
    Check(samePath(back.AppWiz, d.AppWiz));
  }
  Check(!d.Tool(8).wait);
  Check(d.Template.empty() || vesk::ResolveProgramPath(d.Template, kFolder) == d.Template);
  Check(d.LanguageFile().empty() == d.Language.empty());
  return 0;
}
