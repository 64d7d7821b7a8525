// korvoc: the demo compiler. Called by the environment as
//   korvoc "<project file>" [-r] [-s]
// -r (no window wanted) is accepted and changes nothing; -s checks the
// syntax only and writes no output files besides the error lists.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "analysis/container.h"
#include "korvo_compiler.h"
#include "korvo_lexer.h"
#include "korvo_pcu.h"
#include "korvo_system.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korvoc \"<project>.ppro\" [-r] [-s]\n"
               "       korvoc --funcs <file>   writes the function list of the system library\n"
               "       korvoc --pack-unit <unit>.pas   packs a library unit into <unit>.pcu\n");
  return 2;
}

// A library unit shipped only compiled: its "|||" lines and source packed
// with the signature of the control file next to the compiler.
int PackUnit(const std::string& source) {
  korvo::TSourceFile file;
  file.path = source;
  if (!vesk::ReadFileBytes(source, file.text)) {
    std::fprintf(stderr, "korvoc: cannot read %s\n", source.c_str());
    return 1;
  }
  korvo::ComputeLineStarts(file);
  std::set<std::string> defines;
  korvo::TLexer lexer(&file, &defines, [](korvo::TSourceFile*, const std::string&) { return nullptr; });
  try {
    lexer.Tokenize();
  } catch (const korvo::TSyntaxError& e) {
    std::fprintf(stderr, "korvoc: %s(%d): %s\n", source.c_str(), e.line, e.text.c_str());
    return 1;
  }
  const uint16_t signature = vesk::PcuSignatureFromControlFile(vesk::ExecutableFolder());
  const std::string target = vesk::ChangeFileExt(source, ".pcu");
  if (!korvo::WritePcu(target, korvo::MakePcuText(lexer.InfoLines(), file.text), signature)) {
    std::fprintf(stderr, "korvoc: cannot write %s\n", target.c_str());
    return 1;
  }
  return 0;
}

std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string project;
  bool syntaxOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string up = vesk::UpperCase(a);
    if (a == "--funcs") {
      if (i + 1 >= args.size()) return Usage();
      return vesk::WriteFileAtomic(args[i + 1], korvo::FunctionListText()) ? 0 : 1;
    }
    if (a == "--pack-unit") {
      if (i + 1 >= args.size()) return Usage();
      return PackUnit(args[i + 1]);
    }
    if (up == "-S") syntaxOnly = true;
    else if (up == "-R") {}
    else if (!a.empty() && a[0] == '-') std::fprintf(stderr, "korvoc: option %s ignored\n", a.c_str());
    else if (project.empty()) project = Unquote(a);
  }
  if (project.empty()) return Usage();
  korvo::TCompiler compiler(vesk::ExecutableFolder());
  bool ok = compiler.Run(project, syntaxOnly);
  if (!compiler.Failure().empty()) {
    std::fprintf(stderr, "korvoc: %s\n", compiler.Failure().c_str());
    return 2;
  }
  const auto& c = compiler.Compilation();
  std::printf("korvoc: %zu error(s), %zu warning(s), %zu notice(s)\n", c.errors.size(), c.warnings.size(),
              c.notices.size());
  return ok ? 0 : 1;
}
