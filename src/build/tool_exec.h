#pragma once
// Running the tool chain: the build commands, command templates and chains
// turned into process runs, the record of tools still running, the error
// file read after each step and the steps after a good build; the launcher
// of other programs (TExecExe); the main file created from the unit
// template or by the application wizard.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/build_keys.h"
#include "app/vesk_app.h"
#include "build/command_line.h"
#include "build/error_list.h"
#include "platform/process_launcher.h"

namespace vesk {

struct TToolDefs;

// The window-system side of running tools. Defaults: no programmer is
// reached and nothing can be brought to the front.
class IToolWindows {
 public:
  virtual ~IToolWindows() = default;
  // Hands parameters to a running programmer ("tProgMain", message link);
  // false when there is none and nothing was sent.
  virtual bool SendToProgrammer(const std::string& params) { return false; }
  // Asks a running programmer to close.
  virtual void CloseProgrammerWindow() {}
  // Brings the main window of a started process to the front.
  virtual void BringToFront(TProcessId process) {}
};

// Steps after a good build that belong to the symbol and function lists.
class IAfterBuild {
 public:
  virtual ~IAfterBuild() = default;
  virtual void ClearSymTrees() {}
  virtual void ReadSymFile() {}
  virtual void TabChanged() {}       // the editor tab change handler
  virtual void ReadFunctionList() {}
};

// Whole command line limit (program, one blank, parameters).
constexpr size_t MaxCommandLine = 255;

// The launcher of programs that are not tool chain steps.
class TExecExe {
 public:
  TExecExe(IProcessLauncher& launcher, std::function<void()> repaint = {});

  bool WaitExe = false;
  tPriority Priority = tPriority::prNormal;
  std::string ExeName;  // the whole command line
  std::string WorkDir;  // empty: the current folder
  std::string ExeLauncher;  // put in front of ".exe" programs

  // True when the process was started (and, with WaitExe, has ended).
  bool Execute();

 private:
  IProcessLauncher& m_launcher;
  std::function<void()> m_repaint;
};

// One step of a command: the tool, its program and parameters.
struct TToolStep {
  int tool = 0;
  std::string program;
  TParamText params;
};

class TToolExec : public IBuildCommands {
 public:
  struct TToolProcess {
    TProcessId process = 0;
    std::string params;  // parameter text of the last start
  };

  TToolExec(TVeskApp& app, TErrorList& errors, IProcessLauncher& launcher);

  void SetWindows(IToolWindows* windows) { m_windows = windows ? windows : &m_noWindows; }
  void SetAfterBuild(IAfterBuild* after) { m_after = after ? after : &m_noAfter; }

  // --- The build buttons; each needs an editor tab (else the beep).
  void MakeBtnClick();
  void CompBtnClick();
  void SyntaxBtnClick();
  void OptimizeBtnClick();
  void GoBtnClick();
  void SimBtnClick();
  void DebugBtnClick();
  void AsmBtnClick();
  void OptFBtnClick();
  void OptBtnClick();
  void RomSimBtnClick();
  // Starts the application wizard without argument.
  void WizzBtnClick();
  bool WizzBtnEnabled() const;
  // Tool n's button: its command is defined (tool 2 also for the syntax check).
  bool ToolEnabled(int n) const;

  // IBuildCommands (the F9 keys).
  void MakeAndOptimize() override { OptimizeBtnClick(); }
  void MakeProject() override { MakeBtnClick(); }
  void CompileFile() override { CompBtnClick(); }
  void MakeAndFastOptimize() override { GoBtnClick(); }

  // Runs tool n's command or chain. False when the run was refused or
  // broken off before its steps ran (no tool, bad chain, failed start).
  bool SetupTool(int n, const std::string& name, bool readErrors);
  // True when the program file exists; reports otherwise.
  bool CheckForTools(const std::string& name, const std::string& program);
  // Starts a step's process (and waits for it when `wait` is set). False
  // when it was not started.
  bool ExecTool(int tool, const std::string& program, bool wait, TParamText params);
  // Splits a command into its steps without running anything; false and
  // the bad element's message when a chain element is not "|1".."|9".
  bool PlanCommand(int n, std::vector<TToolStep>& steps, std::string& error) const;

  // The active project has an editor tab and no project is being closed.
  bool HaveEditor() const;
  // Runs the wizard with the given arguments (each in double quotes on
  // its command line), always waiting. False when it could not start.
  bool RunWizard(const std::vector<std::string>& args);

  const TToolProcess& ToolProcess(int t) const { return m_procs.at(static_cast<size_t>(t)); }
  bool SyntaxCheck() const { return m_syntaxCheck; }
  // The last command stopped: refused, broken off, or stopped by its errors.
  bool LastRunStopped() const { return m_lastStopped; }
  // The command line a step gets: program, blank, parameters.
  static std::string CommandLine(const std::string& program, const TParamText& params);

  // The tool bar panel is disabled while a command runs.
  std::function<void(bool running)> OnToolRun;
  // The active editor is repainted and focused at the end of a command.
  std::function<void()> OnFocusEditor;
  // The main window takes the focus.
  std::function<void()> OnFocusMain;

 private:
  const TToolDefs* Defs() const;
  std::string Command(int n) const;
  bool Wait(int n) const;
  std::string NativeProgram(const std::string& program) const;
  void RunBuild(int n, const std::string& name, bool readErrors, void (TToolExec::*after)());
  bool RunClean() const;
  void FullAfterBuild();
  void ShortAfterBuild();
  void AsmAfterBuild();
  void UnusedAfterBuild();
  void BumpBuildCounter();
  void EndCommand();
  // What to do with a start while the tool's last process still runs;
  // false stops the start.
  bool HandleRunning(int t, const TParamText& params);

  TVeskApp& m_app;
  TErrorList& m_errors;
  IProcessLauncher& m_launcher;
  IToolWindows m_noWindows;
  IAfterBuild m_noAfter;
  IToolWindows* m_windows = &m_noWindows;
  IAfterBuild* m_after = &m_noAfter;
  std::array<TToolProcess, 11> m_procs;  // 1 to 10
  bool m_syntaxCheck = false;
  bool m_runBroken = false;
  bool m_lastStopped = false;
};

}  // namespace vesk
