/*
 * Starts the programs and opens the documents behind the tool, manual and help menus. A fixed tool
 * is first planned, which settles on a stored path, the default program or the formatter, and then
 * goes through Start; user tools build their own process from an ini entry. Both put the
 * configured launcher in front where it applies, keep the command in m_last and report it through
 * OnStarted. Manuals and help files go to the host's associated program instead. Paths chosen or
 * found on the way are written back to the ini files, so the next call finds them there.
 */
#include "build/tool_menus.h"

#include <unistd.h>

#include <algorithm>

#include "build/tool_defs.h"
#include "platform/paths.h"
#include "platform/win_args.h"

namespace vesk {

namespace {

constexpr const char* kSdFormatter = "SDFormatter.exe";
constexpr const char* kPictureEditorPdf = "EvePicEdit.pdf";
constexpr const char* kCalculatorKey = "Calculator";
const char* const kCalculators[] = {"gnome-calculator", "kcalc", "galculator"};

// "{$i}" and relative paths against the program folder, native and absolute.
std::string Resolved(std::string_view stored, const std::string& programFolder) {
  std::string p = ResolveProgramPath(stored, programFolder);
  // Empty stays empty, because PlanSteps and RunUserTool test for it to tell that no program is
  // set.
  return p.empty() ? p : NativePath(p);
}

// The directory test is needed because access with X_OK also succeeds on a folder that may be
// entered.
bool IsProgramFile(const std::string& path) { return ::access(path.c_str(), X_OK) == 0 && !DirectoryExists(path); }

std::string NotFoundText(const std::string& what) { return "File\r" + what + "\r" + "not found!"; }

}  // namespace

// The list is built on the first call and never changes, so the pointers FindFixedTool hands out
// stay valid. The second text of an entry is its key: the ini key under which the path is stored
// and, in lower case, the name of the default program, so "HexEdit" leads to "hexedit" in the
// program folder.
const std::vector<TFixedTool>& FixedTools() {
  using A = TToolArg;
  static const std::vector<TFixedTool> tools = {
      {"CharSet Editor", "CharSetEdit", A::ProjectDir, true, "actCharSetEditor", "btnCharSet"},
      {"LCD Char Editor", "LcdCharEdit", A::ProjectDir, true, "actLcdCharEditor", "btnLcdChar"},
      {"BitMap Editor", "BitMapEdit", A::ProjectDir, true, "actBitMapEditor", "btnBitMap"},
      {"Curve Editor", "CurveEdit", A::ProjectFile, false, "actCurveEditor", "btnCurve"},
      {"Intel-Hex Editor", "HexEdit", A::HexFile, true, "actHexEditor", "btnHex"},
      {"WAV Convertor", "WavConvert", A::ProjectDir, true, "actWavConvertor", "btnWav"},
      {"ModBUS Tester", "ModBusTester", A::ProjectDir, false, "actModbusTester", "btnModbus"},
      {"USB INF + SYS Builder", "inf-wizard", A::ProjectDir, false, "actUsbInfBuilder", nullptr},
      {"USB Tester", "UsbTester", A::ProjectDir, false, "actUsbTester", nullptr},
      {"USB Viewer", "UsbViewer", A::ProjectDir, false, "actUsbViewer", nullptr},
      {"EVE/FT800 Picture Editor", "EvePicEdit", A::ProjectDir, false, "actPictureEditor", nullptr},
      {"Flash DownLoader", "FlashLoader", A::ProjectFile, true, "actFlashDownloader", "btnFlash"},
      {"Disk Formatter", "DiskFormatter", A::DashR, false, "actDiskFormatter", nullptr},
      {"Serial Terminal", "Terminal", A::ProjectName, true, nullptr, "btnTerminal"},
  };
  return tools;
}

// The caption must match exactly, letter case included; otherwise the result is null.
const TFixedTool* FindFixedTool(std::string_view caption) {
  for (const TFixedTool& t : FixedTools())
    if (caption == t.caption) return &t;
  return nullptr;
}

const char* ToolStateName(TToolState state) {
  switch (state) {
    case TToolState::Stored: return "stored";
    case TToolState::Default: return "default";
    case TToolState::SdFormatter: return "sdformatter";
    default: return "missing";
  }
}

// The second text of an entry is the key under which a manual's location is stored, the third the
// file name that is looked for by default. OpenManual tells text from PDF by the extension of that
// file name.
const std::vector<TManual>& Manuals() {
  static const std::vector<TManual> manuals = {
      {"Tools Manual [IDE Editor SIM]", "DocuTool", "DocuTools.pdf", "actManualTools"},
      {"Compiler Manual", "DocuComp", "DocuCompiler.pdf", "actManualCompiler"},
      {"Standard Driver Manual", "DocuStd", "DocuStdDriver.pdf", "actManualStdDriver"},
      {"Extended Driver Manual", "DocuExt", "DocuExtDriver.pdf", "actManualExtDriver"},
      {"Reference Manual", "DocuRef", "DocuReference.pdf", "actManualReference"},
      {"Optimiser Manual", "DocuOptimiser", "DocuOptimiser.pdf", "actManualOptimiser"},
      {"Release News", "ReleaseNews", "Release-News.txt", "actReleaseNews"},
      {"Programmer Manual", "DocuProg", "DocuProgrammer.pdf", "actManualProgrammer"},
  };
  return manuals;
}

// ---- User tool entries -----------------------------------------------------------

TUserTool SplitUserTool(const std::string& title, std::string_view value) {
  TUserTool t;
  t.title = title;
  // "a.exe | work | -x | y" gives the program "a.exe", the folder "work" and the parameters "-x |
  // y": only the first two bars separate, and the blanks around each part are trimmed.
  size_t bar1 = value.find('|');
  t.program = Trim(value.substr(0, bar1));
  // An entry without a bar is a program alone; folder and parameters keep their defaults.
  if (bar1 == std::string_view::npos) return t;
  std::string_view rest = value.substr(bar1 + 1);
  size_t bar2 = rest.find('|');
  t.folder = Trim(rest.substr(0, bar2));
  // Bars after the second belong to the parameters.
  if (bar2 != std::string_view::npos) t.params = Trim(rest.substr(bar2 + 1));
  return t;
}

// Both bars are written even when folder and parameters are empty, so SplitUserTool finds each
// part in its place again. A bar inside the program or folder would shift the parts after it.
std::string JoinUserTool(const TUserTool& tool) { return tool.program + "|" + tool.folder + "|" + tool.params; }

// The ini key is the tool's title and its value the rest of the entry. The tools come in the order
// in which ReadSection lists the keys.
std::vector<TUserTool> ReadUserTools(const TIniEditor& mainIni) {
  TStrings keys;
  mainIni.ReadSection(SecUserTools, keys);
  std::vector<TUserTool> tools;
  for (const std::string& k : keys) tools.push_back(SplitUserTool(k, mainIni.ReadStr(SecUserTools, k, "")));
  return tools;
}

// Does the same for ini text that is not the application's own main ini. A key without a value
// becomes a tool with an empty program.
std::vector<TUserTool> ReadUserToolsFromText(std::string_view iniText) {
  TIniText ini(iniText);
  TStrings keys;
  ini.KeyNames(SecUserTools, keys);
  std::vector<TUserTool> tools;
  for (const std::string& k : keys) {
    auto v = ini.Find(SecUserTools, k);
    tools.push_back(SplitUserTool(k, v ? *v : std::string_view()));
  }
  return tools;
}

// ---- TToolMenus ----------------------------------------------------------------------

TToolMenus::TToolMenus(TVeskApp& app, IProcessLauncher& launcher) : m_app(app), m_launcher(launcher) {}

std::string TToolMenus::Program(std::string_view stored) const { return Resolved(stored, m_app.ProgramFolder()); }

// With no project folder the result stays empty and does not become a lone delimiter. Start then
// drops it as an argument.
std::string TToolMenus::ProjectDir() const {
  const std::string& f = m_app.Cur().ProjectFolder;
  return f.empty() ? f : IncludeTrailingDelim(NativePath(f));
}

std::string TToolMenus::ArgumentOf(TToolArg arg) const {
  const tProjRec& s = m_app.Cur();
  switch (arg) {
    case TToolArg::ProjectDir: return ProjectDir();
    case TToolArg::ProjectFile: return s.ProjectFile.empty() ? std::string() : NativePath(s.ProjectFile);
    // The hex file is the main file with its extension changed: "main.pas" becomes "main.hex". It
    // is not checked here whether that file exists.
    case TToolArg::HexFile: return s.MainFile.empty() ? std::string() : NativePath(ChangeFileExt(s.MainFile, ".hex"));
    case TToolArg::ProjectName: return s.ProjectName;
    case TToolArg::DashR: return "-R";
  }
  return {};
}

void TToolMenus::NotFound(const std::string& what) { m_app.Message(TMsgKind::Error, NotFoundText(what), mbAbort); }

// Returns true once the process is started or the document is handed over; it does not wait for
// either to end. With `quiet` set a failure shows no message, which lets RunFixedTool try another
// program.
bool TToolMenus::Start(const std::string& program, std::vector<std::string> args, bool shell, bool quiet) {
  // A document handed to the shell opens with its own program.
  const bool launcherApplies = EndsWithNoCase(program, ".exe") && !m_app.Settings.Diverse.ExeLauncher.empty();
  // Catches an existing file without execute permission. An ".exe" with a launcher configured is
  // left out, since the launcher runs it whatever its permission. A document opened this way
  // changes neither m_last nor OnStarted.
  if (shell && !launcherApplies && FileExists(program) && !IsProgramFile(program)) {
    if (m_app.Host().OpenWithAssociated(program)) return true;
    if (!quiet) m_app.Message(TMsgKind::Error, "Execution of\r" + ExtractFileName(program) + "\rfailed", mbOK);
    return false;
  }
  TProcessSpec spec;
  spec.program = program;
  // An empty argument stands for no project: it is left out.
  for (std::string& a : args)
    if (!a.empty()) spec.args.push_back(std::move(a));
  spec.workDir = ProjectDir();
  spec = WithExeLauncher(spec, m_app.Settings.Diverse.ExeLauncher);
  if (m_launcher.Start(spec, nullptr) == 0) {
    if (!quiet) m_app.Message(TMsgKind::Error, "Execution of\r" + ExtractFileName(program) + "\rfailed", mbOK);
    return false;
  }
  // Taken after WithExeLauncher, so m_last shows the command as it was really started, launcher
  // included.
  m_last = {spec.program, spec.args, spec.workDir};
  if (OnStarted) OnStarted(m_last);
  return true;
}

// ---- Fixed tools ------------------------------------------------------------------------

std::string TToolMenus::DefaultProgram(const TFixedTool& tool) const {
  // The key is put in lower case because the disk may tell letters apart.
  return NativePath(m_app.ProgramFolder() + LowerCase(tool.key));
}

// The formatter is chosen only for the entry whose argument is DashR, and only when a launcher is
// set that can run an ".exe". If its file is not in the program folder, the usual plan applies.
TFixedToolPlan TToolMenus::PlanFixedTool(const TFixedTool& tool) const {
  if (tool.arg == TToolArg::DashR && !m_app.Settings.Diverse.ExeLauncher.empty()) {
    std::string sd = NativePath(m_app.ProgramFolder() + kSdFormatter);
    if (FileExists(sd)) return {TToolState::SdFormatter, sd};
  }
  return PlanSteps(tool);
}

TFixedToolPlan TToolMenus::PlanSteps(const TFixedTool& tool) const {
  TFixedToolPlan plan;
  std::string stored = Program(m_app.MainIni.ReadStr(SecTools, tool.key, ""));
  // A stored path that no longer leads to a file is passed over, so a moved program falls back to
  // the default.
  if (!stored.empty() && FileExists(stored) && !DirectoryExists(stored)) return {TToolState::Stored, stored};
  plan.path = DefaultProgram(tool);
  // The path is filled in for a missing program too, because RunFixedTool names it in its message.
  plan.state = FileExists(plan.path) ? TToolState::Default : TToolState::Missing;
  return plan;
}

bool TToolMenus::RunFixedTool(const TFixedTool& tool) {
  TFixedToolPlan plan = PlanFixedTool(tool);
  if (plan.state == TToolState::SdFormatter) {
    // The formatter alone; when it does not start, the tool's own program.
    if (Start(plan.path, {}, false, true)) return true;
    // PlanSteps is called directly, since PlanFixedTool would choose the formatter again.
    plan = PlanSteps(tool);
  }
  if (plan.state == TToolState::Missing) {
    NotFound(plan.path);
    return false;
  }
  // The path found is stored, replacing an outdated one, so the next plan gives Stored for as long
  // as the file exists.
  if (plan.state == TToolState::Default) m_app.MainIni.WriteStr(SecTools, tool.key, plan.path);
  return Start(plan.path, {ArgumentOf(tool.arg)}, tool.shell);
}

// A stored entry has priority, first as a path and then as a name on the PATH. The list of known
// calculators is tried only when nothing is stored.
bool TToolMenus::RunCalculator() {
  std::string stored = Trim(m_app.MainIni.ReadStr(SecTools, kCalculatorKey, ""));
  std::string program;
  if (!stored.empty()) {
    program = Program(stored);
    // A bare name that is not in the program folder is a program on the PATH.
    if (!FileExists(program) && stored.find_first_of("\\/") == std::string::npos) {
      std::string found = FindInPath(stored);
      if (!found.empty()) program = found;
    }
  } else {
    // The first name found on the PATH wins, so the order of the list is the order of preference.
    for (const char* name : kCalculators) {
      program = FindInPath(name);
      if (!program.empty()) break;
    }
    // With none installed the first name is still passed on, so that Start has a program to name
    // when it fails.
    if (program.empty()) program = kCalculators[0];
  }
  return Start(program, {}, false);
}

bool TToolMenus::OpenPictureEditorPdf() {
  std::string pdf = NativePath(m_app.ProgramFolder() + kPictureEditorPdf);
  if (FileExists(pdf) && m_app.Host().OpenWithAssociated(pdf)) return true;
  m_app.Host().Beep();
  return false;
}

// ---- User tools -------------------------------------------------------------------------------

bool TToolMenus::RunUserTool(const std::string& title) {
  // The entry is read again on each run, so a change in the main ini takes effect at once. An
  // unknown title gives an empty program and ends in the message below.
  TUserTool t = SplitUserTool(title, m_app.MainIni.ReadStr(SecUserTools, title, ""));
  std::string program = Program(t.program);
  if (program.empty() || !FileExists(program) || DirectoryExists(program)) {
    m_app.Message(TMsgKind::Error, "File for Tool\r" + title + "\r" + "not found!", mbAbort);
    return false;
  }
  TProcessSpec spec;
  spec.program = program;
  spec.args = SplitWinArgs(t.params);
  // The tool's own folder is resolved against the program folder, not against the project. Only
  // without one does the tool start in the project folder.
  spec.workDir = t.folder.empty() ? ProjectDir() : IncludeTrailingDelim(Program(t.folder));
  spec = WithExeLauncher(spec, m_app.Settings.Diverse.ExeLauncher);
  if (m_launcher.Start(spec, nullptr) == 0) {
    m_app.Message(TMsgKind::Error, "Execution of\r" + ExtractFileName(program) + "\rfailed", mbOK);
    return false;
  }
  m_last = {spec.program, spec.args, spec.workDir};
  if (OnStarted) OnStarted(m_last);
  return true;
}

// ---- Manuals --------------------------------------------------------------------------------------

std::string TToolMenus::ManualPath(const TManual& manual) const {
  // With tool definitions loaded the location comes from them, including one that OpenManual
  // stored earlier. Without them the manual is expected in "..\DOCs\" as seen from the program
  // folder.
  if (m_app.Tools) return NativePath(m_app.Tools->DocPath(manual.key, manual.fileName));
  return NativePath(ExpandPath(std::string("..\\DOCs\\") + manual.fileName, m_app.ProgramFolder()));
}

// Fails without a sound or a message; OpenManual decides what the user notices.
bool TToolMenus::OpenFile(const std::string& path) {
  return !path.empty() && FileExists(path) && m_app.Host().OpenWithAssociated(path);
}

// When the manual does not open, the user is asked where it is. The answer is stored and then
// opened, so the question does not come back while that file stays in place.
bool TToolMenus::OpenManual(const TManual& manual) {
  if (OpenFile(ManualPath(manual))) return true;
  m_app.Host().Beep();
  const bool text = EndsWithNoCase(manual.fileName, ".txt");
  TFileDialogRequest r;
  r.title = "Locate an KORVO Manual";
  // For a text manual this filter comes first, with the PDF filter still offered after it.
  if (text) r.filters.push_back({"Text files (*.txt)", "*.txt"});
  r.filters.push_back({"PDF  files (*.pdf)", "*.pdf"});
  r.fileName = manual.fileName;
  r.defaultExt = text ? ".txt" : ".pdf";
  r.initialFolder = m_app.ProgramFolder();
  std::vector<std::string> chosen = m_app.Host().OpenFileDialog(r);
  // Cancelling the dialog leaves the stored location as it was.
  if (chosen.empty()) return false;
  // The location is stored relative to the program folder and with backslashes, the form in which
  // ManualPath also writes its default folder.
  std::string stored = RelativePathTo(chosen.front(), m_app.ProgramFolder());
  std::replace(stored.begin(), stored.end(), '/', '\\');
  m_app.ControlIni.WriteStr("DOCs", manual.key, stored);
  // The loaded definitions must get the new location as well, because ManualPath asks them and not
  // ControlIni; otherwise it would count only after they are loaded again. The key is matched
  // without regard to letter case, so no second entry appears.
  if (m_app.Tools) {
    auto& docs = m_app.Tools->Docs;
    auto it = std::find_if(docs.begin(), docs.end(), [&](const auto& d) { return SameText(d.first, manual.key); });
    if (it == docs.end()) docs.emplace_back(manual.key, stored);
    else it->second = stored;
  }
  return OpenFile(NativePath(chosen.front()));
}

// ---- Help ---------------------------------------------------------------------------------------------

bool TToolMenus::HelpEnabled() const { return m_app.Tools && !m_app.Tools->HelpFile.empty(); }

// Empty when help is not enabled, which OpenHelpFile takes as nothing to do.
std::string TToolMenus::HelpPath() const { return HelpEnabled() ? NativePath(m_app.Tools->AppHelpFile) : ""; }

std::string TToolMenus::SyntaxHelpPath() const {
  if (!HelpEnabled()) return {};
  const TToolDefs& d = *m_app.Tools;
  // The context help file is preferred when the definitions have one; otherwise the application's
  // help file serves for syntax help too.
  return NativePath(d.HasContextHelp ? d.ContextHelpFile : d.AppHelpFile);
}

// An empty path fails silently, a missing file is named in a message, and a file that the host
// cannot open gives only the beep.
bool TToolMenus::OpenHelpFile(const std::string& path) {
  if (path.empty()) return false;
  if (!FileExists(path)) {
    NotFound(path);
    return false;
  }
  if (m_app.Host().OpenWithAssociated(path)) return true;
  m_app.MsgBeep();
  return false;
}

bool TToolMenus::ShowHelp() { return OpenHelpFile(HelpPath()); }

bool TToolMenus::ShowSyntaxHelp(bool editorHasFocus) {
  // Syntax help belongs to the text being edited, so without the focus in the editor it is refused
  // before a path is looked up.
  if (!editorHasFocus) {
    m_app.MsgBeep();
    return false;
  }
  return OpenHelpFile(SyntaxHelpPath());
}

}  // namespace vesk
