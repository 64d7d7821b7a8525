/*
 * Turns a tool number into one or more process runs and deals with what they leave behind. A
 * button handler goes through RunBuild to SetupTool, which cuts the command text into steps with
 * NextStep, expands each step's template, checks that the program exists and hands it to ExecTool.
 * ExecTool asks HandleRunning whether an earlier process of that tool stands in the way, then
 * starts the new one and records it in m_procs. After the last step RunBuild calls the follow-up
 * method, but only when the run completed and the slot's error list is empty. TExecExe is a
 * separate, simpler path for a single command line.
 */
#include "build/tool_exec.h"

#include "app/editor_files.h"
#include "app/path_shorten.h"
#include "build/tool_defs.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/win_args.h"

namespace vesk {

namespace {

// GoBtnClick compares tool 4's command with this text exactly. NextStep splits it into tools 2, 8
// and 7, in that order.
constexpr const char* kStdChain = "|2|8|7";
constexpr int kPollMs = 100;

// Takes the next step's template off the remaining command text R.
// Returns 0 when R holds no more steps, -1 for a bad chain element, else
// the step's tool; `tmpl` gets its template and `extra` literal text.
int NextStep(std::string& r, int n, const TToolDefs* defs, std::string& tmpl, std::string& extra) {
  // Each call removes at least one character from a non-empty R, so the callers' loops come to an
  // end. "|2 -x|8" gives tool 2 with extra " -x" and leaves "|8"; the next call gives tool 8 and
  // leaves nothing; the one after returns 0.
  size_t b = r.find_first_not_of(' ');
  r = b == std::string::npos ? std::string() : r.substr(b);
  if (r.empty()) return 0;
  extra.clear();
  if (r[0] == '|') {
    r.erase(0, 1);
    // A chain element is one digit from 1 to 9, so tool 10 can only run as a command of its own,
    // never as a link. A text such as "prog|other" yields the step "prog" first and -1 on the
    // second call.
    if (r.empty() || r[0] < '1' || r[0] > '9') return -1;
    int d = r[0] - '0';
    r.erase(0, 1);
    // The linked tool's command is taken over as plain text. If it is a chain itself, its bars are
    // not split again here.
    tmpl = defs ? defs->Tool(d).command : std::string();
    size_t bar = r.find('|');
    extra = r.substr(0, bar);
    r = bar == std::string::npos ? std::string() : r.substr(bar);
    return d;
  }
  // A command that does not begin with a bar is the template of tool n itself, and a chain may
  // follow it: with n = 4, "prog a|8" runs tool 4 and then tool 8. `extra` stays empty for such a
  // step.
  size_t bar = r.find('|');
  tmpl = Trim(r.substr(0, bar));
  r = bar == std::string::npos ? std::string() : r.substr(bar);
  return n;
}

}  // namespace

// ---- TExecExe -----------------------------------------------------------------

TExecExe::TExecExe(IProcessLauncher& launcher, std::function<void()> repaint)
    : m_launcher(launcher), m_repaint(std::move(repaint)) {}

bool TExecExe::Execute() {
  // Paths keep their letter case on a case-sensitive disk.
  if (ExeName.size() > MaxCommandLine) return false;
  // The first word is the program and the others are its arguments, so a program path with blanks
  // needs quotes in ExeName. Blank text gives no words and nothing is started.
  std::vector<std::string> words = SplitWinArgs(ExeName);
  if (words.empty()) return false;
  TProcessSpec spec;
  spec.program = NativePath(words[0]);
  spec.args.assign(words.begin() + 1, words.end());
  spec.workDir = WorkDir.empty() ? std::string() : NativePath(WorkDir);
  spec.priority = Priority;
  TProcessId id = m_launcher.Start(WithExeLauncher(spec, ExeLauncher), nullptr);
  if (id == 0) return false;
  if (WaitExe) m_launcher.Wait(id, m_repaint, kPollMs);
  return true;
}

// ---- TToolExec: set-up --------------------------------------------------------------

TToolExec::TToolExec(TVeskApp& app, TErrorList& errors, IProcessLauncher& launcher)
    : m_app(app), m_errors(errors), m_launcher(launcher), m_after(&app.AfterBuild()) {}

const TToolDefs* TToolExec::Defs() const { return m_app.Tools.get(); }

// Without tool definitions the command is empty. ToolEnabled is then false, and SetupTool finds no
// step and reports the run as not completed.
std::string TToolExec::Command(int n) const { return Defs() ? Defs()->Tool(n).command : std::string(); }

// Tools are waited for when no definitions are loaded.
bool TToolExec::Wait(int n) const { return Defs() ? Defs()->Tool(n).wait : true; }

bool TToolExec::ToolEnabled(int n) const { return !Command(n).empty(); }

bool TToolExec::WizzBtnEnabled() const { return Defs() && Defs()->AppWizEnabled(); }

bool TToolExec::HaveEditor() const { return !m_app.Slots[static_cast<size_t>(m_app.CurSlot)].Tabs.empty() && !m_app.Closing; }

// CheckForTools and ExecTool both resolve the program here, against the current slot's project
// folder. They must keep doing so, or the file that is checked might not be the one that is
// started.
std::string TToolExec::NativeProgram(const std::string& program) const {
  return NativePath(ExpandPath(program, m_app.Slots[static_cast<size_t>(m_app.CurSlot)].ProjectFolder));
}

// The blank is there even when the parameters are empty, and it counts towards MaxCommandLine: a
// program text of 10 characters leaves room for 244 characters of parameters.
std::string TToolExec::CommandLine(const std::string& program, const TParamText& params) {
  return program + " " + params.Text();
}

// Follows the same NextStep loop as SetupTool, but expands every step with the values of this
// moment, while SetupTool takes them afresh for each step. On a bad element `steps` still holds
// the steps found before it: "|2|x" leaves one step and returns false.
bool TToolExec::PlanCommand(int n, std::vector<TToolStep>& steps, std::string& error) const {
  steps.clear();
  std::string r = Command(n), tmpl, extra;
  TExpandValues values = ExpandValuesOf(m_app.Slots[static_cast<size_t>(m_app.CurSlot)]);
  for (;;) {
    int t = NextStep(r, n, Defs(), tmpl, extra);
    if (t == 0) return true;
    if (t < 0) {
      error = "Error in " + Command(n);
      return false;
    }
    TToolStep step;
    step.tool = t;
    ExtendString(tmpl, values, step.program, step.params);
    step.params.AddText(extra);
    steps.push_back(std::move(step));
  }
}

// ---- Running a command ---------------------------------------------------------------

bool TToolExec::CheckForTools(const std::string& name, const std::string& program) {
  std::string text;
  if (program.empty()) {
    text = "Error\r" + name + "\rnot specified";
  } else if (!FileExists(NativeProgram(program))) {
    text = "Error\r" + ExtractFileName(program) + "\rnot found";
  } else {
    return true;
  }
  m_app.Message(TMsgKind::Error, text, mbCancel);
  return false;
}

bool TToolExec::SetupTool(int n, const std::string& name, bool readErrors) {
  m_app.ToolRunning = true;
  if (OnToolRun) OnToolRun(true);
  m_runBroken = false;
  // Set before anything runs, so that the early return below, taken when a program is missing,
  // also counts as a stopped run.
  m_lastStopped = true;
  std::string r = Command(n), tmpl, extra;
  // Read once for the command that was asked for. In a chain all steps follow tool n's wait
  // setting, not their own.
  const bool wait = Wait(n);
  bool completed = true;
  int stepsRun = 0;
  for (;;) {
    int t = NextStep(r, n, Defs(), tmpl, extra);
    if (t == 0) break;
    ++stepsRun;
    if (t < 0) {
      m_app.Message(TMsgKind::Error, "Error in " + Command(n), mbOK);
      completed = false;
      break;
    }
    std::string program;
    TParamText params;
    // Expanded just before the step runs: the work file follows the
    // active tab, which the previous step's error list may have changed.
    ExtendString(tmpl, ExpandValuesOf(m_app.Cur()), program, params);
    params.AddText(extra);
    if (!CheckForTools(name, program)) {
      // This return does not pass through EndCommand, so the running state has to be taken back
      // here.
      m_app.ToolRunning = false;
      if (OnToolRun) OnToolRun(false);
      return false;
    }
    m_app.Host().SetBusy(true);
    if (!ExecTool(t, program, wait, params)) completed = false;
    m_app.Host().SetBusy(false);
    if (readErrors && m_errors.CheckForErrors(name, true)) {
      // Records the step's tool, not the command's: if tool 1 is "|2|8|7" and the compile step
      // fails, this is 2. The remaining steps are dropped.
      m_errors.State().failingTool = t;
      completed = false;
      break;
    }
  }
  EndCommand();
  // An empty command gets here with stepsRun at 0 and must not count as a good build, or RunBuild
  // would go on to its follow-up steps.
  completed = completed && stepsRun > 0 && !m_runBroken;
  m_lastStopped = !completed;
  return completed;
}

void TToolExec::EndCommand() {
  m_app.ToolRunning = false;
  if (OnToolRun) OnToolRun(false);
  m_app.EditorFiles().CheckFileDates(true);
  m_app.View().StatusChanged();
  if (OnFocusEditor) OnFocusEditor();
}

// Decides by the record in m_procs, where process 0 means that no start is recorded. When it
// returns false, ExecTool starts nothing but still returns true, so the step does not count as
// failed.
bool TToolExec::HandleRunning(int t, const TParamText& params) {
  TToolProcess& rec = m_procs[static_cast<size_t>(t)];
  const std::string text = params.Text();
  if (rec.process != 0) {
    if (m_launcher.State(rec.process) == TProcessState::Running) {
      // Tool 10 is never started a second time while its recorded process runs; its window comes
      // to the front instead.
      if (t == 10) {
        if (text != rec.params) rec.params = text;
        m_windows->BringToFront(rec.process);
        return false;
      }
      if (t == 5) {
        if (text == rec.params) {
          m_windows->BringToFront(rec.process);
          return false;
        }
        // Other parameters: the old simulator ends before the new one starts.
        m_launcher.End(rec.process);
        rec = TToolProcess();
        return true;
      }
      // For the other tools the user decides. Each tool has one record, so after Yes the new start
      // takes the place of the old process in it.
      std::string toolName = Defs() ? Defs()->Tool(t).name : std::to_string(t);
      TMsgButton b = m_app.Host().MessageBox(
          TMsgKind::Warning, toolName + "\rProcess is still running!\rStart a new on?", mbYes | mbCancel);
      return b == mbYes;
    }
    // The recorded process has ended by itself, so the record is cleared and the start may go on.
    rec = TToolProcess();
    return true;
  }
  // A programmer started elsewhere takes the parameters; a simulator start
  // asks it to close first.
  if (t == 10 && m_windows->SendToProgrammer(text)) return false;
  if (t == 5) m_windows->CloseProgrammerWindow();
  return true;
}

bool TToolExec::ExecTool(int t, const std::string& program, bool wait, TParamText params) {
  tProjRec& slot = m_app.Cur();
  // The report is removed before the start so that one left by an earlier run cannot be taken for
  // the result of this one.
  if (DeletesOptReportBefore(t) && !slot.MainFile.empty()) {
    std::string opt = NativePath(OptReportFileName(slot.MainFile));
    if (FileExists(opt)) DeleteFileAt(opt);
  }
  // Tools expect their options in lower case; inserted paths keep their
  // case, as the disk may tell letters apart.
  params.LowerCase(false);
  // HandleRunning compares the parameter text before the switches below are added. That works
  // because only tools 5 and 10 use the text, and neither gets a switch, so the text recorded at
  // their last start has the same form.
  if (!HandleRunning(t, params)) return true;

  m_errors.Hide();
  if (m_app.Settings.Editor.SaveBefore) m_app.EditorFiles().SaveAllEditors(m_app.CurSlot, false, false);
  m_app.Host().SetBusy(true);
  // These switches are added after LowerCase and therefore keep their capital letters.
  // m_syntaxCheck is true only while SyntaxBtnClick is running.
  if (t == 2) {
    if (!m_app.Settings.Diverse.ShowCompile) params.AddText(" -R");
    if (m_syntaxCheck) params.AddText(" -S");
  }
  if (t == 7 && !m_app.Settings.Diverse.ShowAssemble) params.AddText(" -R");
  // A programmer started from here must end before the simulator starts. HandleRunning dealt only
  // with tool 5's own record and with a programmer window found outside m_procs.
  if (t == 5) {
    TToolProcess& prog = m_procs[10];
    if (prog.process != 0 && m_launcher.State(prog.process) == TProcessState::Running) {
      m_launcher.End(prog.process);
      prog = TToolProcess();
    }
  }
  m_app.Host().ProcessPaintEvents();
  m_app.Host().ProcessPaintEvents();

  bool started = false;
  std::string line = CommandLine(program, params);
  if (line.size() > MaxCommandLine) {
    // Never cut: a cut would split an argument or drop one.
    m_app.Message(TMsgKind::Error,
                  "Execution of\r" + ExtractFileName(program) + "\rfailed\rcommand line longer than " +
                      std::to_string(MaxCommandLine) + " characters",
                  mbOK);
  } else {
    TProcessSpec spec;
    spec.program = NativeProgram(program);
    spec.args = params.Args();
    spec.workDir = slot.ProjectFolder.empty() ? std::string() : NativePath(slot.ProjectFolder);
    std::string why;
    TProcessId id = m_launcher.Start(WithExeLauncher(spec, m_app.Settings.Diverse.ExeLauncher), &why);
    if (id == 0) {
      m_app.Message(TMsgKind::Error, "Execution of\r" + ExtractFileName(program) + "\rfailed", mbOK);
    } else {
      started = true;
      // The record is filled before the wait, so it is already valid while the wait callback
      // handles paint events.
      TToolProcess& rec = m_procs[static_cast<size_t>(t)];
      rec.process = id;
      rec.params = params.Text();
      if (wait) m_launcher.Wait(id, [this] { m_app.Host().ProcessPaintEvents(); }, kPollMs);
      m_app.Host().ProcessPaintEvents();
      // A process that has ended leaves no record. One that was not waited for usually still runs
      // and keeps it, which is what HandleRunning looks at on the next start.
      if (m_launcher.State(id) != TProcessState::Running) rec = TToolProcess();
    }
  }
  if (!started) m_runBroken = true;
  m_app.Host().SetBusy(false);
  if (OnFocusMain) OnFocusMain();
  m_app.Host().ProcessPaintEvents();
  m_app.Host().ProcessPaintEvents();
  return started;
}

// ---- The build buttons -----------------------------------------------------------------

bool TToolExec::RunClean() const { return m_errors.StateOf(m_app.CurSlot).Count() == 0; }

// `after` may be null for commands without follow-up steps. When there is no editor, m_lastStopped
// has to be set here because SetupTool, which otherwise sets it, is not reached.
void TToolExec::RunBuild(int n, const std::string& name, bool readErrors, void (TToolExec::*after)()) {
  if (!HaveEditor()) {
    m_lastStopped = true;
    m_app.MsgBeep();
    return;
  }
  // A run broken off before its tools ran built nothing: no steps after it.
  if (SetupTool(n, name, readErrors) && after && RunClean()) (this->*after)();
}

void TToolExec::MakeBtnClick() {
  if (!HaveEditor()) {
    m_lastStopped = true;
    m_app.MsgBeep();
    return;
  }
  const tProjRec& slot = m_app.Cur();
  for (const auto& tab : slot.Tabs) {
    // The directive is looked for only when the main file is open in a tab; otherwise the plain
    // make runs.
    if (slot.MainFile.empty() || !SameText(tab->FileName, slot.MainFile)) continue;
    const IEditor* main = m_app.EditorFiles().EnsureLoaded(*tab);
    // Only the first line counts, in any letter case: "{$Optimise}" there makes the button run
    // tool 3 instead of tool 1.
    if (main && main->LineCount() > 0 && UpperCase(main->GetLine(0)).find("{$OPTIMISE}") != std::string::npos) {
      OptimizeBtnClick();
      return;
    }
    break;
  }
  RunBuild(1, "Make", true, &TToolExec::FullAfterBuild);
}

void TToolExec::CompBtnClick() { RunBuild(2, "Compiler", true, &TToolExec::ShortAfterBuild); }

void TToolExec::SyntaxBtnClick() {
  // ExecTool reads this flag while RunBuild is still on the stack. It must be cleared afterwards,
  // or the next ordinary compile would get "-S" too.
  m_syntaxCheck = true;
  RunBuild(2, "Compiler", true, &TToolExec::ShortAfterBuild);
  m_syntaxCheck = false;
}

void TToolExec::OptimizeBtnClick() { RunBuild(3, "MakeOpt", true, &TToolExec::FullAfterBuild); }

void TToolExec::GoBtnClick() {
  // The comparison is exact, so even an added blank makes the command an ordinary one, which runs
  // without reading errors and without follow-up steps.
  if (Command(4) == kStdChain) {
    RunBuild(4, "MakeOpt", true, &TToolExec::FullAfterBuild);
  } else {
    RunBuild(4, "PostProcessor", false, nullptr);
  }
}

// With readErrors false the error list is not consulted after the step, and a null `after` ends
// the work with the run itself.
void TToolExec::SimBtnClick() { RunBuild(5, "Simulator", false, nullptr); }
void TToolExec::DebugBtnClick() { RunBuild(6, "Debugger", false, nullptr); }
void TToolExec::AsmBtnClick() { RunBuild(7, "Assembler", true, &TToolExec::AsmAfterBuild); }
void TToolExec::OptFBtnClick() { RunBuild(8, "OptimiserF", false, nullptr); }
void TToolExec::OptBtnClick() { RunBuild(9, "Optimiser", true, nullptr); }
void TToolExec::RomSimBtnClick() { RunBuild(10, "Rom Simulator", false, nullptr); }

void TToolExec::BumpBuildCounter() {
  TIniEditor& ini = *m_app.Cur().ProjectIni;
  if (ini.FileName().empty()) return;
  // A missing key reads as 0, so the first counted build writes 1. Only FullAfterBuild calls this;
  // compiling, syntax checks and assembling leave the number alone.
  ini.WriteInt("MainParams", "PROJECTBUILD", ini.ReadInt("MainParams", "PROJECTBUILD", 0) + 1);
}

void TToolExec::UnusedAfterBuild() {
  const tProjRec& s = m_app.Cur();
  // One of the three project flags is enough to ask for the check.
  if (s.UnusedVarsX || s.UnusedProcsX || s.WarningsX) m_errors.CheckForUnused(true);
}

// The trees are cleared before the symbol file is read, so entries of the previous build do not
// stay beside the new ones, and the tab handler runs once the new symbols are there.
void TToolExec::FullAfterBuild() {
  m_app.Host().SetBusy(true);
  m_after->ClearSymTrees();
  m_after->ReadSymFile();
  m_after->TabChanged();
  m_app.Host().SetBusy(false);
  m_app.MsgBeep();
  BumpBuildCounter();
  m_after->ReadFunctionList();
  UnusedAfterBuild();
}

// Used after a compile or a syntax check: the symbol file is not read again and the build counter
// does not move.
void TToolExec::ShortAfterBuild() {
  m_after->ReadFunctionList();
  m_app.MsgBeep();
  UnusedAfterBuild();
}

void TToolExec::AsmAfterBuild() {
  m_after->ReadSymFile();
  m_after->TabChanged();
  m_app.MsgBeep();
}

// ---- Main file and wizard ------------------------------------------------------------------

bool TToolExec::RunWizard(const std::vector<std::string>& args) {
  // This test also guarantees that Defs() is not null for the next line. A disabled wizard returns
  // false without a message, while a failed start shows one.
  if (!WizzBtnEnabled()) return false;
  std::string wizard = Defs()->AppWiz;
  TProcessSpec spec;
  spec.program = NativePath(wizard);
  spec.args = args;
  const tProjRec& slot = m_app.Cur();
  spec.workDir = slot.ProjectFolder.empty() ? std::string() : NativePath(slot.ProjectFolder);
  TProcessId id = m_launcher.Start(WithExeLauncher(spec, m_app.Settings.Diverse.ExeLauncher), nullptr);
  if (id == 0) {
    m_app.Message(TMsgKind::Error, "Execution of\rApplication Wizzard\rfailed", mbOK);
    return false;
  }
  m_launcher.Wait(id, [this] { m_app.Host().ProcessPaintEvents(); }, kPollMs);
  return true;
}

void TToolExec::WizzBtnClick() { RunWizard({}); }

}  // namespace vesk
