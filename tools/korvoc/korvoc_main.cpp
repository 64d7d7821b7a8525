// korvoc: the demo compiler. Called by the environment as
//   korvoc "<project file>" [-r] [-s]
// -r (no window wanted) is accepted and changes nothing; -s checks the
// syntax only and writes no output files besides the error lists.
#include <cstdio>
#include <string>
#include <vector>

#include "korvo_compiler.h"
#include "korvo_system.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korvoc \"<project>.ppro\" [-r] [-s]\n"
               "       korvoc --funcs <file>   writes the function list of the system library\n");
  return 2;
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
