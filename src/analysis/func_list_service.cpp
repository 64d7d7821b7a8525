/*
 * Gathers the texts of the function list and information windows for the current slot: it finds
 * the files, reads them and leaves the parsing to the free functions of the analysis headers. The
 * constructor joins the project hooks and the after-build list, through which LoadFuncList runs
 * again, and the destructor leaves both, so the application object has to outlive this one. The
 * compiler function list and the reserved words are kept between calls; the other texts are made
 * anew on request.
 */
#include "analysis/func_list_service.h"

#include "analysis/sym_table.h"
#include "app/ini_editor.h"
#include "build/tool_defs.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/process_launcher.h"
#include "projects/proj_rec.h"

namespace vesk {

TFuncListService::TFuncListService(TVeskApp& app) : m_app(app) {
  m_comp.PassWord = PcuSignatureFromControlFile(app.ProgramFolder());
  app.ProjectHooks().Add(this);
  app.AfterBuild().Add(this);
}

TFuncListService::~TFuncListService() {
  // Both lists were given this pointer; left there, the next project load or build would call a
  // destroyed object.
  m_app.ProjectHooks().Remove(this);
  m_app.AfterBuild().Remove(this);
}

void TFuncListService::LoadFuncList() {
  const TToolDefs& defs = *m_app.Tools;
  if (!defs.ToolEnabled(2)) return;
  std::string file = FunctionListFileName(defs.Tool(2).command);
  tProjRec& slot = m_app.Cur();
  // Without a project file null is passed on, and the list gets no interrupt entries.
  const TIniEditor* project = slot.ProjectFile.empty() ? nullptr : slot.ProjectIni.get();
  // The qualified name reaches the free function, which this method's own name hides.
  vesk::LoadFuncList(m_sysFuncs, file, project);
}

bool TFuncListService::XMega() const {
  const tProjRec& slot = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  // The symbols' flag wins because Info writes the family it worked out back into it; the CPU name
  // decides while the slot has no symbols.
  if (slot.Symbols) return slot.Symbols->XMega;
  return StartsWithNoCase(slot.CPUname, "XMEGA");
}

const std::vector<std::string>& TFuncListService::ReservedWords() {
  if (m_reservedLoaded) return m_reserved;
  // Set before the file is looked for, so a missing or unreadable file is not tried again and the
  // list stays empty.
  m_reservedLoaded = true;
  std::string file = FindReservedWordFile(m_app.ProgramFolder());
  std::string text;
  if (!file.empty() && ReadFileBytes(file, text)) m_reserved = ReservedWordLines(text);
  std::string out;
  for (const std::string& w : m_reserved) out += w + "\r\n";
  WriteFileAtomic(IncludeTrailingDelim(m_app.ProgramFolder()) + "Reserved.txt", out);  // a failure is of no concern
  return m_reserved;
}

TFuncListView TFuncListService::View(int tag, const bool* xmega) {
  if (tag == 1) return SystemFunctionsView(m_sysFuncs, xmega ? *xmega : XMega());
  if (tag == 3) return ReservedWordsView(ReservedWords());
  // Any tag other than 1 and 3 ends here, not just 2.
  const tProjRec& slot = m_app.Cur();
  static const std::vector<std::string> none;
  return ProjectFunctionsView(slot.Symbols ? slot.Symbols->FuncLines : none);
}

TInfoFigures TFuncListService::Info() {
  tProjRec& slot = m_app.Cur();
  TInfoMemory memory;
  if (slot.Symbols) {
    const tSlotSymbols& s = *slot.Symbols;
    memory.RomSize = s.RomSize;
    memory.CodeTotal = s.CodeTotal;
    memory.BootApp = s.BootApp;
    // At most 18 sections go over, and a negative Size becomes 0, since the cast alone would turn
    // -1 into 4294967295.
    for (size_t i = 0; i < 18 && i < s.UsedArr.size(); ++i) {
      const tUsedRec& u = s.UsedArr[i];
      memory.Sections.push_back({u.Name, static_cast<uint32_t>(u.Start), static_cast<uint32_t>(u.End),
                                 static_cast<uint32_t>(u.Size > 0 ? u.Size : 0)});
    }
  }
  TIniEditor report(ReportFileName(slot.MainFile));
  TInfoFigures info = BuildProjectInfo(slot.ProjectName, slot.CPUname, memory, *slot.ProjectIni, report);
  if (!info.Valid) {
    m_app.Message(TMsgKind::Error, "Error in project", mbCancel);
    return info;
  }
  if (slot.Symbols) slot.Symbols->XMega = info.XMega;
  return info;
}

bool TFuncListService::FunctionSizes(std::string& caption, std::vector<std::string>& lines) {
  const tProjRec& slot = m_app.Cur();
  caption = "Project Procedures and Functions sizes [bytes]";
  std::string text;
  // The optimiser's report is preferred; the symbol file is read when that report is absent or
  // cannot be read. The caption is set even when false is returned.
  std::string opt = OptReportFileName(slot.MainFile);
  if (FileExists(opt) && ReadFileBytes(opt, text)) {
    lines = OptimisedFunctionLines(text);
    return true;
  }
  std::string sym = SymbolFileName(slot.MainFile);
  if (!ReadFileBytes(sym, text)) {
    m_app.Message(TMsgKind::Error, "File not found:\r" + sym, mbOK);
    return false;
  }
  lines = SymbolFileFunctionLines(text);
  return true;
}

void TFuncListService::Variables(std::string& caption, std::vector<std::string>& lines) {
  caption = "Project memory";
  std::string text;
  ReadFileBytes(VariableListFileName(m_app.Cur().ProjectFile), text);  // missing: empty groups
  lines = VariableLines(text);
}

std::string TFuncListService::ChartProgram() const {
  return IncludeTrailingDelim(m_app.ProgramFolder()) + "korvochart";
}

bool TFuncListService::RunChart(IProcessLauncher& launcher) {
  const tProjRec& slot = m_app.Cur();
  // No project file on disk gives a silent false, while a missing chart program is reported.
  if (slot.ProjectFile.empty() || !FileExists(slot.ProjectFile)) return false;
  std::string program = ChartProgram();
  if (!FileExists(program)) {
    m_app.Message(TMsgKind::Error, "File for Tool\rFlash/RAM consumption chart\rnot found!", mbAbort);
    return false;
  }
  // The project file goes over as one argument, never through a command
  // line that its name could split.
  TProcessSpec spec;
  spec.program = program;
  spec.args = {slot.ProjectFile};
  spec.workDir = slot.ProjectFolder;
  return launcher.Start(WithExeLauncher(spec, m_app.Settings.Diverse.ExeLauncher), nullptr) != 0;
}

std::vector<TUnitInfoItem> TFuncListService::UnitInfoMenu() {
  const tProjRec& slot = m_app.Cur();
  if (slot.ProjectFile.empty()) return {};
  return UnitInfoItems(*slot.ProjectIni, slot.ProjectFolder);
}

TUnitInfoResult TFuncListService::UnitInfos(const TUnitInfoItem& item) {
  TUnitInfoResult r = ReadUnitInfos(item, m_comp);
  if (!r.Shown) m_app.Message(r.Kind, r.Message, mbOK);
  return r;
}

}  // namespace vesk
