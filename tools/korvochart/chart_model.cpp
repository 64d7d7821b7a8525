/*
 * Collects the figures for the flash, RAM and EEPROM bars. LoadChart goes from the project file to
 * the main file, then to the symbol file and the memory report named after it. If a step before
 * the report fails, it returns with Problem set and no bars.
 */
#include "chart_model.h"

#include "analysis/sym_reader.h"
#include "app/ini_editor.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace korvo {

TChartData LoadChart(const std::string& projectFile) {
  TChartData data;
  std::string name = vesk::ChangeFileExt(vesk::ExtractFileName(projectFile), "");
  data.Title = "Flash/RAM consumption [" + name + "]";
  if (!vesk::FileExists(projectFile)) {
    data.Problem = "Project file not found:\n" + projectFile;
    return data;
  }
  vesk::TIniEditor project(projectFile);
  const std::string folder = vesk::ExtractFilePath(projectFile);
  const std::string mainName = project.ReadStr("MainParams", "MainFile", "");
  if (mainName.empty()) {
    data.Problem = "The project names no main file.";
    return data;
  }
  const std::string mainFile = vesk::ResolveCase(vesk::ExpandPath(vesk::NativePath(mainName), folder));

  vesk::tSlotSymbols symbols;
  vesk::TSymReadContext ctx;
  ctx.ProjectName = name;
  ctx.CPUname = project.ReadStr("MainParams", "CPUname", "");
  const std::string symFile = vesk::SymbolFileName(mainFile);
  if (!vesk::FileExists(symFile) || !vesk::ReadSymFile(symbols, symFile, ctx)) {
    data.Problem = "The project has not been built yet:\n" + symFile + " is missing.";
    return data;
  }
  vesk::TIniEditor report(vesk::ReportFileName(mainFile));
  data.Bars.push_back({"Flash", symbols.CodeTotal, symbols.RomSize});
  const int64_t start = report.ReadInt("RAM", "iDataStart", 0);
  const int64_t end = report.ReadInt("RAM", "iDataEnd", 0);
  const int64_t usrEnd = report.ReadInt("RAM", "iUsrEnd", 0);
  // iDataEnd is the last address but iUsrEnd the one after the last used: 256, 2303 and 300 give
  // 44 of 2048 bytes.
  data.Bars.push_back({"RAM", end >= start ? usrEnd - start : 0, end >= start ? end + 1 - start : 0});
  // The default of -1 plus 1 shows a missing entry as 0 bytes.
  data.Bars.push_back({"EEPROM", int64_t{report.ReadInt("EEprom", "UsrEEpromEnd", -1)} + 1,
                       int64_t{report.ReadInt("EEprom", "EEpromEnd", -1)} + 1});
  return data;
}

// Adding half of Available rounds to the nearest percent: 2 of 3 gives 201 / 3 = 67. A bar with
// nothing available gives 0, and overuse yields more than 100.
int UsedPercent(const TChartBar& bar) {
  if (bar.Available <= 0) return 0;
  const int64_t used = bar.Used < 0 ? 0 : bar.Used;
  return static_cast<int>((used * 100 + bar.Available / 2) / bar.Available);
}

}  // namespace korvo
