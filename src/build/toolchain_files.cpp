#include "build/toolchain_files.h"

#include "platform/paths.h"

namespace vesk {

namespace {
// An empty name stays empty: no main file means no derived files.
std::string WithExt(std::string_view file, std::string_view ext) {
  return file.empty() ? std::string() : ChangeFileExt(file, ext);
}
}  // namespace

std::string SymbolFileName(std::string_view mainFile) { return WithExt(mainFile, ".u"); }
std::string EnumFileName(std::string_view mainFile) { return WithExt(mainFile, ".enu"); }
std::string ReportFileName(std::string_view mainFile) { return WithExt(mainFile, ".rept"); }
std::string OptReportFileName(std::string_view mainFile) { return WithExt(mainFile, ".opt"); }
std::string ListingFileName(std::string_view mainFile) { return WithExt(mainFile, ".asm"); }
std::string VariableListFileName(std::string_view projectFile) { return WithExt(projectFile, ".sym"); }
std::string ProjectSummaryFileName(std::string_view projectFile) { return WithExt(projectFile, ".pdpro"); }
std::string UnusedListFileName(std::string_view errorFile) { return WithExt(errorFile, ".unuv"); }

std::string FunctionListFileName(std::string_view compilerCommand) {
  std::string trimmed = Trim(compilerCommand);
  std::string_view s = trimmed;
  if (!s.empty() && s[0] == '"') s.remove_prefix(1);
  if (s.empty()) return {};
  // A program without an extension (usual on POSIX) ends where its
  // parameters begin; the placeholders never belong to the name.
  size_t params = s.find('%');
  if (params != std::string_view::npos) {
    std::string head = Trim(s.substr(0, params));
    if (!head.empty() && head.back() == '"') head.pop_back();
    s = std::string_view(trimmed).substr(trimmed.size() - s.size(), head.size());
  }
  // Only the file name's own full stop counts: folders such as
  // "/opt/vesk-1.2/" or ".wine" never cut the name, nor does the dot that
  // opens a hidden file's name.
  size_t nameStart = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsPathDelim(s[i])) nameStart = i + 1;
  }
  size_t dot = s.find('.', nameStart + 1);
  if (dot != std::string_view::npos && nameStart < s.size()) return std::string(s.substr(0, dot)) + ".funcs";
  return std::string(s) + ".funcs";
}

bool DeletesOptReportBefore(int toolNumber) { return toolNumber == 2 || toolNumber == 8 || toolNumber == 9; }

TToolChainFiles ToolChainFiles(std::string_view mainFile, std::string_view projectFile, std::string_view errorFile,
                               std::string_view compilerCommand) {
  TToolChainFiles f;
  f.Symbol = SymbolFileName(mainFile);
  f.Enum = EnumFileName(mainFile);
  f.Report = ReportFileName(mainFile);
  f.OptReport = OptReportFileName(mainFile);
  f.Listing = ListingFileName(mainFile);
  f.VariableList = VariableListFileName(projectFile);
  f.ProjectSummary = ProjectSummaryFileName(projectFile);
  f.Unused = UnusedListFileName(errorFile);
  f.FunctionList = FunctionListFileName(compilerCommand);
  return f;
}

}  // namespace vesk
