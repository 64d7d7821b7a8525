#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/editor_files.h"
#include "build/build_service.h"
#include "build/tool_defs.h"
#include "build/tool_exec.h"
#include "core/build/process_tooltest.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_file.h"

namespace vesk {
namespace {

using test::FakeHost;
using test::ToolRuns;
using Args = std::vector<std::string>;

// Records each start and runs nothing. An id is the count of starts so far, so the first is 1,
// started[id - 1] is its spec, and 0 stays free to mean that the start failed.
class FakeLauncher : public IProcessLauncher {
 public:
  std::vector<TProcessSpec> started;
  std::map<TProcessId, TProcessState> states;
  std::vector<TProcessId> ended;
  bool failStart = false;
  bool keepRunning = false;  // started processes run until ended or waited for
  int waits = 0;

  TProcessId Start(const TProcessSpec& spec, std::string* error) override {
    if (failStart) {
      if (error) *error = "no";
      return 0;
    }
    started.push_back(spec);
    TProcessId id = static_cast<TProcessId>(started.size());
    states[id] = keepRunning ? TProcessState::Running : TProcessState::Ended;
    return id;
  }
  TProcessState State(TProcessId id) override {
    auto it = states.find(id);
    return it == states.end() ? TProcessState::Unknown : it->second;
  }
  void Wait(TProcessId id, const std::function<void()>& tick, int) override {
    // One tick and then Ended, so waiting returns at once even with keepRunning set. A test that
    // needs a live process must therefore turn off the tool's wait flag.
    ++waits;
    if (tick) tick();
    states[id] = TProcessState::Ended;
  }
  void End(TProcessId id, int) override {
    ended.push_back(id);
    states[id] = TProcessState::Ended;
  }
  int ExitCode(TProcessId) const override { return 0; }
};

class FakeWindows : public IToolWindows {
 public:
  bool programmer = false;
  std::vector<std::string> log;
  bool SendToProgrammer(const std::string& p) override {
    if (!programmer) return false;
    log.push_back("send " + p);
    return true;
  }
  void CloseProgrammerWindow() override {
    if (programmer) log.push_back("close programmer");
    programmer = false;
  }
  void BringToFront(TProcessId id) override { log.push_back("front " + std::to_string(id)); }
};

class FakeAfter : public IAfterBuild {
 public:
  std::vector<std::string> log;
  void ClearSymTrees() override { log.push_back("clear"); }
  void ReadSymFile() override { log.push_back("sym"); }
  void TabChanged() override { log.push_back("tab"); }
  void ReadFunctionList() override { log.push_back("funcs"); }
};

// A program folder with a control file, a project in a folder whose name a
// shell would run, and the stand-in tool under several names.
class ToolExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    progDir = dir / "prog/";
    toolDir = dir / "tools/";
    // The name opens with a dash and holds blanks, a semicolon, a command substitution and quotes.
    // Parsed by a shell it would give broken arguments or a file called pwned.
    projDir = dir / "-my proj; $(touch pwned) \"q\"/";
    std::filesystem::create_directories(progDir);
    std::filesystem::create_directories(toolDir);
    for (const char* name : {"comp", "asm", "opt", "optf", "sim", "prom", "wiz", "comp.exe"})
      std::filesystem::create_symlink(test::ToolTestPath(), toolDir + name);
    std::filesystem::create_directories(projDir);
    dir.Write("-my proj; $(touch pwned) \"q\"/demo.ppro",
              "[MainParams]\r\nMainFile=main.pas\r\n[Files]\r\nFile1=main.pas\r\nFile=main.pas\r\n");
    WriteMain("program demo;\r\nbegin\r\nend.\r\n");
  }
  void WriteMain(const std::string& text) { WriteProj("main.pas", text); }
  void WriteProj(const std::string& name, const std::string& text) { WriteFileAtomic(projDir + name, text); }
  void Plan(const std::string& text) { WriteProj("tooltest.plan", text); }

  // Control file lines for [Controls]; tool paths may use "T/" for the tool folder.
  void Boot(std::string controls, bool fake = false, bool mainTab = true) {
    // The search goes on behind the inserted path; starting again at its first character could
    // match a "T/" inside toolDir itself and never finish.
    for (size_t at = 0; (at = controls.find("T/", at)) != std::string::npos; at += toolDir.size())
      controls.replace(at, 2, toolDir);
    // For main.pas this names main.err in the project folder. The text passed in must be empty or
    // end with a line break, or this line would join its last one.
    WriteFileAtomic(progDir + "Brask.Ctrl", "[Controls]\r\n" + controls + "ErrorFile=%Mp\\%Mb.err\r\n");
    app = std::make_unique<TVeskApp>(host, editors, progDir);
    app->Settings.Editor.AlwaysProtect = false;
    files = std::make_unique<TAppErrorListFiles>(*app);
    errors = std::make_unique<TErrorList>(*app, *files);
    exec = std::make_unique<TToolExec>(*app, *errors, fake ? static_cast<IProcessLauncher&>(fakeLauncher) : launcher);
    exec->SetWindows(&windows);
    exec->SetAfterBuild(&after);
    TProjectRef ref;
    ref.Name = "demo";
    ref.Key = "A|demo";
    ref.Path = projDir + "demo.ppro";
    app->ProjectFile().Load(ref);
    EXPECT_EQ(app->Cur().Tabs.size(), mainTab ? 1u : 0u);
    host.messages.clear();
    host.beeps = 0;
  }
  // Names in the order of the runs, added up since the start of the test and not since the last
  // click. Starts through the fake launcher leave no trace here.
  std::vector<std::string> RunNames() {
    std::vector<std::string> names;
    for (const auto& r : ToolRuns(projDir)) names.push_back(r.name);
    return names;
  }
  int BuildCounter() { return app->Cur().ProjectIni->ReadInt("MainParams", "PROJECTBUILD", 0); }
  std::string Proj() const { return projDir + "demo.ppro"; }

  test::TempDir dir;
  std::string progDir, toolDir, projDir;
  FakeHost host;
  test::MemoryEditorFactory editors;
  TPosixProcessLauncher launcher;
  FakeLauncher fakeLauncher;
  FakeWindows windows;
  FakeAfter after;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TAppErrorListFiles> files;
  std::unique_ptr<TErrorList> errors;
  std::unique_ptr<TToolExec> exec;
};

TEST_F(ToolExecTest, MakeRunsTheToolWithExactArgumentsAndNoShell) {
  Boot("Make=T/comp %Proj -D%Mp\\%Mb.HEX -X\r\n");
  exec->MakeBtnClick();
  auto runs = ToolRuns(projDir);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "comp");
  EXPECT_EQ(runs[0].cwd, ExcludeTrailingDelim(projDir));
  // Literal text of the command reaches the tool in lower case (-X becomes -x, .HEX becomes .hex),
  // and %Mp\%Mb turns into one path with a forward slash. The project path arrives as one
  // argument, blanks and quotes included.
  EXPECT_EQ(runs[0].args, (Args{Proj(), "-d" + projDir + "main.hex", "-x"}));
  EXPECT_FALSE(FileExists(projDir + "pwned"));
  EXPECT_FALSE(FileExists(dir / "pwned"));
  EXPECT_TRUE(host.messages.empty());
  // A clean make: the full steps after it, the counter, the beep.
  EXPECT_EQ(after.log, (std::vector<std::string>{"clear", "sym", "tab", "funcs"}));
  EXPECT_EQ(BuildCounter(), 1);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(app->ToolRunning);
}

TEST_F(ToolExecTest, ErrorsFromTheCompilerStopTheChain) {
  // The PostProc elements are tool numbers: 2 is the compiler, 8 the DisAsm entry, 7 the
  // assembler. The plan makes the compiler write an error file, so the chain ends after 2 and
  // neither 8 nor 7 starts.
  Boot("Compiler=T/comp %Proj\r\nDisAsm=T/optf %Proj\r\nAssembler=T/asm %Mb\r\nPostProc=|2|8|7\r\n");
  Plan("comp write main.err main.pas *2,3# : Error: Unknown identifier\\r\\n\n");
  exec->GoBtnClick();
  EXPECT_EQ(RunNames(), (std::vector<std::string>{"comp"}));
  ASSERT_EQ(errors->Rows(), (std::vector<std::string>{" Error: Unknown identifier"}));
  EXPECT_EQ(errors->State().failingTool, 2);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "MakeOpt\r1 errors found");
  EXPECT_TRUE(after.log.empty());
  EXPECT_EQ(BuildCounter(), 0);

  // Fixed: the whole chain runs, each step waited for.
  Plan("comp remove main.err\n");
  exec->GoBtnClick();
  // The list holds both clicks: one comp from the stopped chain, then comp, optf and asm from the
  // full one. The counter ends at 1 because the stopped chain did not count.
  EXPECT_EQ(RunNames(), (std::vector<std::string>{"comp", "comp", "optf", "asm"}));
  EXPECT_TRUE(errors->Rows().empty());
  EXPECT_EQ(BuildCounter(), 1);
}

TEST_F(ToolExecTest, WarningsOnlyAndIgnoreLetTheChainGoOn) {
  Boot("Compiler=T/comp %Proj\r\nDisAsm=T/optf\r\nAssembler=T/asm %Mb\r\nMakeOpt=|2|7\r\n");
  app->Cur().WarningsX = true;
  // The assembler removes the file again, so one answer is enough: nothing is left to ask about
  // after the second step. DisAsm is defined but not in |2|7, so optf stays out.
  Plan("comp write main.err main.pas *2# : Warning: unused\\r\\n\nasm remove main.err\n");
  host.answers = {mbIgnore};
  exec->OptimizeBtnClick();
  EXPECT_EQ(RunNames(), (std::vector<std::string>{"comp", "asm"}));
  EXPECT_EQ(host.messages[0].text, "MakeOpt\r1 warnings found\r\rcontinue or abort");
}

TEST_F(ToolExecTest, ChainElementsAndLiteralText) {
  // Text behind an element's number is added to that tool's own parameters: |2 -X "a b" gives comp
  // the project path, -x and a b as one argument, while |7 -y gives asm main and -y.
  Boot("Compiler=T/comp %Proj\r\nAssembler=T/asm %Mb\r\nMake=|2 -X \"a b\"|7 -y\r\nMakeOpt=|2|0\r\nDebugger=|A\r\n");
  exec->MakeBtnClick();
  auto runs = ToolRuns(projDir);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].args, (Args{Proj(), "-x", "a b"}));
  EXPECT_EQ(runs[1].args, (Args{"main", "-y"}));

  // Elements are met one at a time: |2|0 starts the compiler and fails at 0, |A fails before
  // anything starts. With the two runs of the Make click that makes three.
  for (auto click : {&TToolExec::OptimizeBtnClick, &TToolExec::DebugBtnClick}) {
    host.messages.clear();
    ((*exec).*click)();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text.rfind("Error in ", 0), 0u);
  }
  EXPECT_EQ(host.messages.back().text, "Error in |A");
  // |2|0: the compiler ran before the bad element was met.
  EXPECT_EQ(RunNames().size(), 3u);
  EXPECT_EQ(BuildCounter(), 1);  // only the clean make counted
}

TEST_F(ToolExecTest, MissingToolsAreReportedAndNothingRuns) {
  Boot("Compiler=T/nosuch.exe %Proj\r\nMakeOpt=|2\r\n");
  struct Case {
    void (TToolExec::*click)();
    const char* text;
  } cases[] = {
      {&TToolExec::CompBtnClick, "Error\rnosuch.exe\rnot found"},
      {&TToolExec::OptimizeBtnClick, "Error\rnosuch.exe\rnot found"},
  };
  // An empty command runs nothing and says nothing (its button is disabled).
  exec->MakeBtnClick();
  EXPECT_TRUE(host.messages.empty());
  for (const auto& c : cases) {
    host.messages.clear();
    host.beeps = 0;
    ((*exec).*c.click)();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.text);
    EXPECT_EQ(host.messages[0].kind, TMsgKind::Error);
    EXPECT_EQ(host.messages[0].buttons, mbCancel);
    EXPECT_EQ(host.beeps, 1);
  }
  EXPECT_TRUE(RunNames().empty());
  EXPECT_TRUE(after.log.empty());
  EXPECT_EQ(BuildCounter(), 0);
  EXPECT_FALSE(app->ToolRunning);
}

TEST_F(ToolExecTest, NoEditorTabOnlyBeeps) {
  Boot("Make=T/comp %Proj\r\n");
  app->EditorFiles().CloseAllTabs(app->CurSlot);
  exec->MakeBtnClick();
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(RunNames().empty());
}

TEST_F(ToolExecTest, OptimiseSwitchInTheMainFile) {
  // The {$Optimise} switch makes the Make button run the MakeOpt command, so opt starts and comp
  // does not. The text has to be written before Boot, which opens the main file.
  WriteMain("program demo; {$Optimise}\r\nbegin end.\r\n");
  Boot("Make=T/comp %Proj\r\nMakeOpt=T/opt %Proj\r\n");
  exec->MakeBtnClick();
  EXPECT_EQ(RunNames(), (std::vector<std::string>{"opt"}));
}

// -R is added while the show option of that tool is off, -S for a syntax check. The plain compile
// right after the first syntax check carries no -S, so the flag lasts for one click.
TEST_F(ToolExecTest, CompilerAndAssemblerOptions) {
  Boot("Compiler=T/comp %Proj\r\nAssembler=T/asm %Mb\r\n", true);
  app->Settings.Diverse.ShowCompile = false;
  app->Settings.Diverse.ShowAssemble = false;
  exec->SyntaxBtnClick();
  exec->CompBtnClick();
  exec->AsmBtnClick();
  app->Settings.Diverse.ShowCompile = true;
  exec->SyntaxBtnClick();
  ASSERT_EQ(fakeLauncher.started.size(), 4u);
  EXPECT_EQ(fakeLauncher.started[0].args, (Args{Proj(), "-R", "-S"}));
  EXPECT_EQ(fakeLauncher.started[1].args, (Args{Proj(), "-R"}));
  EXPECT_EQ(fakeLauncher.started[2].args, (Args{"main", "-R"}));
  EXPECT_EQ(fakeLauncher.started[3].args, (Args{Proj(), "-S"}));
  EXPECT_FALSE(exec->SyntaxCheck());
  // The assembler's steps: symbol file without clearing, tab handler.
  EXPECT_EQ(after.log, (std::vector<std::string>{"funcs", "funcs", "sym", "tab", "funcs"}));
}

TEST_F(ToolExecTest, OptFileIsDeletedBeforeCompilerAndOptimisers) {
  Boot("Compiler=T/comp %Proj\r\nAssembler=T/asm %Proj\r\nOptimiser=T/opt %Proj\r\n", true);
  struct Case {
    void (TToolExec::*click)();
    bool deleted;
  } cases[] = {{&TToolExec::AsmBtnClick, false}, {&TToolExec::CompBtnClick, true}, {&TToolExec::OptBtnClick, true}};
  for (const auto& c : cases) {
    // Written again for each case, since an earlier round may have deleted it. The fake launcher
    // touches no files, so a missing main.opt was removed by TToolExec itself.
    WriteProj("main.opt", "x");
    ((*exec).*c.click)();
    EXPECT_EQ(!FileExists(projDir + "main.opt"), c.deleted);
  }
}

TEST_F(ToolExecTest, SimulatorAndProgrammerWhileRunning) {
  Boot("Simulator=T/sim %Wb\r\nRomSim=T/prom %Wb\r\nDebugger=T/sim %Mb x\r\n", true);
  // Tools 10, 5 and 6 below are the RomSim, Simulator and Debugger entries. With their wait flags
  // left on, the fake Wait would mark each as ended and the second clicks would find nothing
  // running.
  fakeLauncher.keepRunning = true;
  // Not waited for: the processes stay recorded.
  app->Tools->Tool(10).wait = false;
  app->Tools->Tool(5).wait = false;
  app->Tools->Tool(6).wait = false;
  exec->RomSimBtnClick();
  EXPECT_EQ(fakeLauncher.started.size(), 1u);
  ASSERT_NE(exec->ToolProcess(10).process, 0);

  exec->RomSimBtnClick();  // still running: brought to the front
  EXPECT_EQ(fakeLauncher.started.size(), 1u);
  EXPECT_EQ(windows.log.back(), "front 1");

  exec->SimBtnClick();  // a simulator start ends the programmer
  EXPECT_EQ(fakeLauncher.ended, (std::vector<TProcessId>{1}));
  EXPECT_EQ(fakeLauncher.started.size(), 2u);
  TProcessId sim = exec->ToolProcess(5).process;
  EXPECT_NE(sim, 0);

  exec->SimBtnClick();  // same parameters: to the front
  EXPECT_EQ(fakeLauncher.started.size(), 2u);
  EXPECT_EQ(windows.log.back(), "front " + std::to_string(sim));

  // %Wb follows the active tab, so opening other.pas changes the parameter from main to other, and
  // the running simulator no longer fits the request.
  WriteProj("other.pas", "x\r\n");
  app->EditorFiles().OpenFile(projDir + "other.pas", false, false);
  exec->SimBtnClick();  // another work file: the old one ends, a new one starts
  EXPECT_EQ(fakeLauncher.ended.back(), sim);
  EXPECT_EQ(fakeLauncher.started.size(), 3u);
  EXPECT_EQ(fakeLauncher.started.back().args, Args{"other"});

  // Two answers for three clicks: the first finds no debugger running and asks nothing. The starts
  // go from 3 to 4, stay at 4 on Cancel and reach 5 on Yes.
  host.answers = {mbCancel, mbYes};
  exec->DebugBtnClick();
  exec->DebugBtnClick();  // asked: Cancel
  EXPECT_EQ(host.LastText(), "Debugger\rProcess is still running!\rStart a new on?");
  EXPECT_EQ(fakeLauncher.started.size(), 4u);
  exec->DebugBtnClick();  // asked: Yes
  EXPECT_EQ(fakeLauncher.started.size(), 5u);
}

TEST_F(ToolExecTest, ProgrammerWindowWithoutRecordGetsTheParameters) {
  Boot("Simulator=T/sim %Wb\r\nRomSim=T/prom %Wb -P\r\n", true);
  // A programmer window is open, though no process is recorded for it. RomSim then hands over the
  // parameter text instead of starting another one, and the simulator start closes that window.
  windows.programmer = true;
  exec->RomSimBtnClick();
  EXPECT_TRUE(fakeLauncher.started.empty());
  EXPECT_EQ(windows.log, (std::vector<std::string>{"send \"main\" -p"}));
  exec->SimBtnClick();
  EXPECT_EQ(windows.log.back(), "close programmer");
  EXPECT_EQ(fakeLauncher.started.size(), 1u);
}

TEST_F(ToolExecTest, LongCommandLinesAreRefusedWhole) {
  // The 240 filler characters and the project path, 38 characters by its folder and file name
  // alone, pass the limit of 255. The command is dropped and not cut short, and a chain with a
  // dropped step counts no build.
  Boot("Compiler=T/comp %Proj " + std::string(240, 'x') + "\r\nAssembler=T/asm\r\nPostProc=|2|7\r\n", true);
  exec->GoBtnClick();
  ASSERT_EQ(fakeLauncher.started.size(), 1u);  // the chain went on with the assembler
  EXPECT_EQ(fakeLauncher.started[0].program, toolDir + "asm");
  EXPECT_NE(host.messages.at(0).text.find("longer than 255"), std::string::npos);
  EXPECT_EQ(BuildCounter(), 0);
}

TEST_F(ToolExecTest, FailedStartIsReportedAndCountsNoBuild) {
  Boot("Make=T/comp %Proj\r\n", true);
  fakeLauncher.failStart = true;
  exec->MakeBtnClick();
  EXPECT_EQ(host.LastText(), "Execution of\rcomp\rfailed");
  EXPECT_EQ(BuildCounter(), 0);
  EXPECT_TRUE(after.log.empty());
}

TEST_F(ToolExecTest, ExeLauncherInFrontOfWindowsPrograms) {
  Boot("Make=T/comp.exe %Proj\r\nCompiler=T/comp %Proj\r\n", true);
  // The setting is split into a program and its own arguments; the .exe path and the tool's
  // parameters follow them. comp has no .exe ending and is started directly.
  app->Settings.Diverse.ExeLauncher = "/usr/bin/wine --x";
  exec->MakeBtnClick();
  exec->CompBtnClick();
  ASSERT_EQ(fakeLauncher.started.size(), 2u);
  EXPECT_EQ(fakeLauncher.started[0].program, "/usr/bin/wine");
  EXPECT_EQ(fakeLauncher.started[0].args, (Args{"--x", toolDir + "comp.exe", Proj()}));
  EXPECT_EQ(fakeLauncher.started[1].program, toolDir + "comp");
}

TEST_F(ToolExecTest, ExpansionWithoutMainFileMeansNotSpecified) {
  Boot("Make=T/comp %Proj\r\n", true);
  // The command and its %Proj are intact, so the empty main file alone turns the result into "not
  // specified".
  app->Cur().MainFile.clear();
  exec->MakeBtnClick();
  EXPECT_EQ(host.LastText(), "Error\rMake\rnot specified");
}

// "Open MainFile" and the load from the administration create a missing
// main file through the build service: wizard, template or an empty tab.
TEST_F(ToolExecTest, MainFileFromWizardOrTemplate) {
  WriteFileAtomic(progDir + "unit.tmpl", "unit template;\r\n");
  struct Case {
    const char* controls;
    const char* message;  // expected message, "" for none
    const char* content;  // main file content afterwards, nullptr: not created
    int beeps;
  } cases[] = {
      {"Template=unit.tmpl\r\n", "", "unit template;\r\n", 0},
      {"Template=missing.tmpl\r\n", "Template file not found!\r\r", nullptr, 1},
      {"", "", nullptr, 0},
  };
  for (const auto& c : cases) {
    // The first round creates main.pas, so it has to go for the next one to start without a main
    // file.
    DeleteFileAt(projDir + "main.pas");
    Boot(c.controls, false, false);
    TBuildService service(*app, &launcher);
    app->EditorFiles().OpenMainFile();
    if (*c.message) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text.rfind(c.message, 0), 0u);
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_EQ(host.beeps, c.beeps) << c.controls;
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(projDir + "main.pas", bytes), c.content != nullptr);
    if (c.content) {
      EXPECT_EQ(bytes, c.content);
    }
    // The main file has a tab in every case.
    EXPECT_GE(app->EditorFiles().FindTab(app->CurSlot, projDir + "main.pas"), 0);
  }
  // With a wizard, the wizard runs with the project file and is waited for.
  DeleteFileAt(projDir + "main.pas");
  Boot("AppWiz=" + toolDir + "wiz\r\n", false, false);
  Plan("wiz write main.pas made by wizard\n");
  EXPECT_TRUE(exec->WizzBtnEnabled());
  {
    TBuildService service(*app, &launcher);
    // This returns after the wizard has ended, so main.pas is there when its tab is opened.
    // Started from the wizard button below, the same program gets no arguments.
    app->EditorFiles().OpenMainFile();
  }
  auto runs = ToolRuns(projDir);
  std::string told;
  for (const auto& m : host.messages) told += m.text + "\n";
  ASSERT_EQ(runs.size(), 1u) << "messages: " << told << "main file there: " << FileExists(projDir + "main.pas");
  EXPECT_EQ(runs[0].args, Args{Proj()});
  EXPECT_TRUE(FileExists(projDir + "main.pas"));
  EXPECT_EQ(app->Cur().Tabs.size(), 1u);
  exec->WizzBtnClick();
  EXPECT_EQ(ToolRuns(projDir).back().args, Args{});
}

TEST_F(ToolExecTest, WizardThatCannotStart) {
  Boot("AppWiz=" + toolDir + "nowiz\r\n");
  exec->WizzBtnClick();
  EXPECT_EQ(host.LastText(), "Execution of\rApplication Wizzard\rfailed");
}

TEST_F(ToolExecTest, ExecExeStartsACommandLine) {
  Boot("");
  TPosixProcessLauncher own;
  int ticks = 0;
  TExecExe exe(own, [&] { ++ticks; });
  // The line splits at blanks outside quotes: after the program come a b, then c"d from the
  // escaped quote, then -e.
  exe.ExeName = "\"" + toolDir + "sim\" \"a b\" c\\\"d -e";
  exe.WorkDir = projDir;
  exe.WaitExe = true;
  // The sleep keeps the tool alive long enough for the wait to tick at least once; with WaitExe
  // set, Execute returns after the run is recorded.
  Plan("sim sleep 250\n");
  EXPECT_TRUE(exe.Execute());
  auto runs = ToolRuns(projDir);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].args, (Args{"a b", "c\"d", "-e"}));
  EXPECT_GE(ticks, 1);
  exe.ExeName = toolDir + "missing";
  EXPECT_FALSE(exe.Execute());
  exe.ExeName = "";
  EXPECT_FALSE(exe.Execute());
}

TEST_F(ToolExecTest, PlanOfACommand) {
  Boot("Compiler=T/comp %Proj\r\nAssembler=T/asm %Mb\r\nMake=|2 -x|7\r\nMakeOpt=|2|0\r\n");
  std::vector<TToolStep> steps;
  std::string error;
  // Make is command 1 and MakeOpt command 3. The text form puts quotes around the project path and
  // leaves the quotes inside it as they are. For a bad element the error names the whole command,
  // |2|0.
  ASSERT_TRUE(exec->PlanCommand(1, steps, error));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].tool, 2);
  EXPECT_EQ(steps[0].params.Text(), "\"" + Proj() + "\" -x");
  EXPECT_EQ(steps[1].tool, 7);
  EXPECT_FALSE(exec->PlanCommand(3, steps, error));
  EXPECT_EQ(error, "Error in |2|0");
}

}  // namespace
}  // namespace vesk
