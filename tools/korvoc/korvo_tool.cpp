/*
 * Gives the small tools their common start, error output and access to the symbol file. StartTool
 * has to come first, because ToolError takes the main file and the error file from the project it
 * loads. ReadCodeRoutines depends on neither and needs only a path.
 */
#include "korvo_tool.h"

#include <cstdio>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace korvo {

// The first argument that is not an option is the project; further ones are dropped without a
// message.
bool StartTool(const char* name, int argc, char** argv, TToolStart& out) {
  out.programFolder = vesk::ExecutableFolder();
  std::string project;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    if (!a.empty() && a[0] == '-') out.options.push_back(vesk::UpperCase(a));
    else if (project.empty()) project = a;
  }
  if (project.empty()) {
    std::fprintf(stderr, "usage: %s \"<project>.ppro\" [options]\n", name);
    return false;
  }
  std::string reason;
  if (!LoadProject(project, out.programFolder, out.project, reason)) {
    std::fprintf(stderr, "%s: %s\n", name, reason.c_str());
    return false;
  }
  if (out.project.mainFile.empty()) {
    std::fprintf(stderr, "%s: the project names no main file\n", name);
    return false;
  }
  return true;
}

void ToolError(const TToolStart& t, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::vector<std::string> lines = {ErrorLine(t.project, t.project.mainFile, 1, 1, " Error: " + message)};
  WriteErrorFile(t.project.errorFile, lines);
}

// Appends to out without clearing it. The result is false if the file cannot be read or has no
// .CODESTART line.
bool ReadCodeRoutines(const std::string& symbolFile, std::vector<TCodeRoutine>& out, long long& codeSize) {
  std::string text;
  if (!vesk::ReadFileBytes(symbolFile, text)) return false;
  bool code = false;
  codeSize = 0;
  size_t a = 0;
  while (a < text.size()) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    std::string l = text.substr(a, b - a);
    a = b + 1;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.rfind(".CODESTART", 0) == 0) { code = true; continue; }
    if (!code) continue;
    // Value after the last "$" of the line, or 0 if there is none.
    auto lastNumber = [&](const std::string& s) {
      int64_t v = 0;
      size_t d = s.rfind('$');
      if (d != std::string::npos) ParseNumber(s.substr(d), v);
      return v;
    };
    if (l.rfind("FUNC ", 0) == 0) {
      TCodeRoutine r;
      r.name = l.substr(5, l.find(',') - 5);
      r.start = lastNumber(l);
      out.push_back(r);
    } else if (l.rfind("ENDFUNC ", 0) == 0 && !out.empty()) {
      // Closes the routine opened last without comparing names, so FUNC blocks must not be nested.
      out.back().end = lastNumber(l);
    } else if (l.rfind(".SECTION CODE ", 0) == 0) {
      codeSize = lastNumber(l);
    }
  }
  return code;
}

}  // namespace korvo
