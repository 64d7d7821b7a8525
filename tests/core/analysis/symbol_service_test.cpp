// The symbol service in the program: loading, a build, tab changes, slot
// moves, the double click and the drop.
#include <gtest/gtest.h>

#include "analysis/symbol_service.h"
#include "app/editor_files.h"
#include "app/memory_editor.h"
#include "build/build_service.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "projects/project_file.h"
#include "projects/project_slots.h"

namespace vesk {
namespace {

// Each number after a semicolon is a source line: Count;4 and Level;3 match the fourth line of
// Mäin.pas and the third of Sensör.pas that SetUp writes, so a change in either place breaks the
// jump tests. Run has a FUNC line after .CODESTART. Nop has none, and the System page is expected
// to list it as "Nop <REMOVED>". Level stands before IMPLEMENT Sensör and Raw after it, which is
// why only Level is expected outside the unit page.
const char* const kSymbols =
    ".DEFINITIONS\r\nFILE Mäin.pas\r\nPROGRAM Main\r\nPROC Nop\r\nCOMMENT   procedure Nop;0\r\nENDLOCAL\r\n"
    "FILE units\\Sensör.pas UNIT\r\nUNIT Sensör;IF\r\nVAR Level, WORD, RAM, $0060;3\r\nIMPLEMENT Sensör\r\n"
    "VAR Raw, BYTE, RAM, $0062;6\r\nEND_UNIT\r\nFILE Mäin.pas\r\nIMPLEMENT Main\r\nMAIN\r\n"
    "VAR Count, BYTE, RAM, $0063;4\r\nPROC Run;7\r\nCOMMENT   procedure Run;7\r\nENDLOCAL\r\n"
    ".CODESTART\r\nUNIT Main\r\nFUNC Run, 7, $000080\r\n";

// Stands in for the compiler: each start writes the symbol file.
class CompilingLauncher : public IProcessLauncher {
 public:
  // Set by the fixture before a build. A test may change the text between two builds to make the
  // next one deliver other symbols.
  std::string symbolFile, text;
  int starts = 0;
  // The file is complete before the process id is returned, so whatever the build reads after the
  // start finds the new text. The id is the running count, 1 for the first start.
  TProcessId Start(const TProcessSpec&, std::string*) override {
    ++starts;
    WriteFileAtomic(symbolFile, text);
    return starts;
  }
  // The process counts as ended from the first query and ExitCode gives 0, so a build succeeds as
  // far as the tool itself is concerned.
  TProcessState State(TProcessId) override { return TProcessState::Ended; }
  void Wait(TProcessId, const std::function<void()>&, int) override {}
  void End(TProcessId, int) override {}
  int ExitCode(TProcessId) const override { return 0; }
};

// Records what the window is told.
class RecordingView : public IMainView {
 public:
  // Slots in the order of the notices, repeats included. Tests clear it just before the step they
  // measure, because loading may have added entries.
  std::vector<int> changed;
  void SymbolTreesChanged(int slot) override { changed.push_back(slot); }
};

// Keeps one common log for its calls, so a test can check their order as well as their arguments.
class FakeJumps : public ISymbolJumps {
 public:
  std::vector<std::string> log;
  // Decides whether ShowDeclarations finds something. The call is logged either way, and the lines
  // are filled only when this is true.
  bool declarations = false;
  void UnmarkLine() override { log.push_back("unmark"); }
  void StoreJmpRec() override { log.push_back("push"); }
  void MarkLine(int row) override { log.push_back("mark " + std::to_string(row)); }
  bool ShowDeclarations(const tSymbDef& sym, std::vector<std::string>& lines) override {
    log.push_back("declarations " + sym.Name);
    if (declarations) lines = {"procedure " + sym.Name + ";"};
    return declarations;
  }
};

class SymbolServiceTest : public ::testing::Test {
 protected:
  // The project files must be on disk before Load reads them. Folder and file names hold umlauts,
  // a blank and quotes, so every test of this fixture sends such paths through loading. No symbol
  // file is written here; a test that wants symbols at load time writes launcher.symbolFile first.
  void SetUp() override {
    dir.Write("prog/Brask.Ctrl", "[Controls]\r\nMake=" + (dir / "prog/comp") + " %Proj\r\nErrorFile=%Mp\\%Mb.err\r\n");
    dir.Write("prog/comp", "");
    dir.Write("pröj 'x'/Demo.ppro",
              "[MainParams]\r\nMainFile=Mäin.pas\r\nCPUname=XMega128A1\r\n[Files]\r\nFile1=Mäin.pas\r\nFile=Mäin.pas\r\n");
    dir.Write("pröj 'x'/Mäin.pas", "program Main;\r\nvar\r\n  x: Byte;\r\n  Count: Byte;\r\nbegin\r\nend.\r\n");
    dir.Write("pröj 'x'/units/Sensör.pas", "unit Sensör;\r\ninterface\r\nvar Level: Word;\r\n");
    app = std::make_unique<TVeskApp>(host, editors, dir / "prog/");
    app->Settings.Editor.AlwaysProtect = false;
    app->SetView(&view);
    launcher.symbolFile = dir / "pröj 'x'/Mäin.u";
    launcher.text = kSymbols;
    build = std::make_unique<TBuildService>(*app, &launcher);
    symbols = std::make_unique<TSymbolService>(*app);
    symbols->SetJumps(&jumps);
  }
  // Both services were built on *app, so they go while it still exists. The view is detached last,
  // and the application is then destroyed without a window to notify.
  void TearDown() override {
    symbols.reset();
    build.reset();
    app->SetView(nullptr);
  }
  // Starts no build. Symbols appear after it only if the symbol file was already there.
  void Load() {
    TProjectRef ref{"Demo", "A|Demo", dir / "pröj 'x'/Demo.ppro", false};
    app->ProjectFile().Load(ref);
  }
  // Collects the second level only. Group nodes are left out, so an empty result means no symbols,
  // even when the groups themselves are present. A negative slot stands for the current one.
  std::vector<std::string> Names(TTreePage page, int slot = -1) {
    std::vector<std::string> out;
    const TSymTree& tree = symbols->Table(slot < 0 ? app->CurSlot : slot).Tree(page);
    for (const tNodeData* g : tree.Root().Children)
      for (const tNodeData* n : g->Children) out.push_back(TreeGetText(*n, page));
    return out;
  }
  // Looks at a group before its children and returns the first match, so "variables" finds the
  // group node itself. The text must be exactly what the page shows, suffixes such as " : Byte"
  // included. The result points into the live tree of the current slot and is nullptr when nothing
  // matches.
  const tNodeData* Node(TTreePage page, const std::string& text) {
    for (const tNodeData* g : symbols->Table(app->CurSlot).Tree(page).Root().Children) {
      if (TreeGetText(*g, page) == text) return g;
      for (const tNodeData* n : g->Children)
        if (TreeGetText(*n, page) == text) return n;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the host, the editor factory and the view declared
  // above the application outlive it. Keep them above it.
  test::TempDir dir;
  test::FakeHost host;
  test::MemoryEditorFactory editors;
  RecordingView view;
  CompilingLauncher launcher;
  FakeJumps jumps;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TBuildService> build;
  std::unique_ptr<TSymbolService> symbols;
};

TEST_F(SymbolServiceTest, LoadReadsTheSymbolFileAndTheUnitPageFollowsTheTab) {
  WriteFileAtomic(launcher.symbolFile, kSymbols);
  Load();
  EXPECT_TRUE(host.messages.empty());
  // Raw is missing here because it is declared in the implementation part; the unit page below
  // does list it.
  EXPECT_EQ(Names(tpProject), (std::vector<std::string>{"Count : Byte", "Level : Word [units\\Sensör]", "Run"}));
  EXPECT_EQ(Names(tpSystem), (std::vector<std::string>{"Nop <REMOVED>"}));
  EXPECT_TRUE(symbols->Table(0).XMega);
  EXPECT_TRUE(Names(tpUnit).empty());  // the main program's tab

  // The unit is visited twice with another file between, which shows that the page is filled again
  // after being emptied. SetUp does not create notes.txt, yet opening it is expected to succeed.
  const struct {
    const char* file;
    std::vector<std::string> unit;
  } tabs[] = {
      {"units/Sensör.pas", {"Level : Word", "Raw : Byte"}},
      {"notes.txt", {}},
      {"units/Sensör.pas", {"Level : Word", "Raw : Byte"}},
      {"Mäin.pas", {}},
  };
  for (const auto& t : tabs) {
    ASSERT_TRUE(app->EditorFiles().OpenFile(dir / ("pröj 'x'/" + std::string(t.file)), true, false)) << t.file;
    EXPECT_EQ(Names(tpUnit), t.unit) << t.file;
  }
  // The last tab closed: the page empties too.
  app->EditorFiles().ActivateTab(1);
  // Without this check the page could already be empty before the tabs close, and the last
  // expectation would prove nothing.
  ASSERT_EQ(Names(tpUnit).size(), 2u);
  while (!app->Cur().Tabs.empty()) ASSERT_TRUE(app->EditorFiles().CloseFile());
  EXPECT_TRUE(Names(tpUnit).empty());
}

TEST_F(SymbolServiceTest, MakeFillsTheTreesFromWhatTheToolWrote) {
  Load();
  EXPECT_EQ(Names(tpProject), std::vector<std::string>{});  // no symbol file yet: groups only
  view.changed.clear();
  build->Exec().MakeBtnClick();
  EXPECT_EQ(launcher.starts, 1);
  EXPECT_EQ(Names(tpProject), (std::vector<std::string>{"Count : Byte", "Level : Word [units\\Sensör]", "Run"}));
  EXPECT_FALSE(view.changed.empty());
  // A file that lost its code part: the build still refills, with the message.
  launcher.text = ".DEFINITIONS\r\nVAR A, BYTE, RAM, 1;2\r\n";
  // The tool still ends with exit code 0, so the message can only come from reading the symbol
  // file. A is listed in that file but must not reach the tree.
  build->Exec().MakeBtnClick();
  EXPECT_EQ(Names(tpProject), std::vector<std::string>{});
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "\"Demo\"\r\nErrors found\r\nrecompile project!");
}

TEST_F(SymbolServiceTest, SlotMoveKeepsEachSlotsTrees) {
  WriteFileAtomic(launcher.symbolFile, kSymbols);
  Load();
  ASSERT_EQ(Names(tpProject).size(), 3u);
  app->Projects().MoveSlot(0, 2);
  EXPECT_EQ(app->CurSlot, 2);
  EXPECT_EQ(Names(tpProject, 2).size(), 3u);
  // The table has moved rather than been copied: slot 2 has the three names and slot 0 has none.
  EXPECT_TRUE(Names(tpProject, 0).empty());
  // Close clears the moved slot's table, not another.
  view.changed.clear();
  app->Projects().CloseCurrent();
  EXPECT_TRUE(Names(tpProject, 2).empty());
  // Exactly one notice is allowed, and it must carry the slot number after the move.
  EXPECT_EQ(view.changed, std::vector<int>{2});
}

TEST_F(SymbolServiceTest, DoubleClickJumpsOrShowsDeclarations) {
  WriteFileAtomic(launcher.symbolFile, kSymbols);
  Load();
  const tNodeData* count = Node(tpProject, "Count : Byte");
  ASSERT_NE(count, nullptr);
  TJumpResult r = symbols->TreeDblClick(tpProject, *count);
  ASSERT_EQ(r.Kind, TJumpResult::TKind::Jump);
  // Line 4 of the file is row 3.
  EXPECT_EQ(JumpOutputLines(*app, r), std::vector<std::string>{"jump: " + (dir / "pröj 'x'/Mäin.pas") + ":4:1"});
  // The old mark goes first, then the position is pushed, and the target row is marked last. The
  // row counts from 0, while the output line above counts from 1.
  EXPECT_EQ(jumps.log, (std::vector<std::string>{"unmark", "push", "mark 3"}));

  // A unit symbol opens its unit.
  jumps.log.clear();
  r = symbols->TreeDblClick(tpProject, *Node(tpProject, "Level : Word [units\\Sensör]"));
  EXPECT_EQ(JumpOutputLines(*app, r),
            std::vector<std::string>{"jump: " + (dir / "pröj 'x'/units/Sensör.pas") + ":3:1"});

  // A group node beeps; the System page asks the declarations window.
  const int beeps = host.beeps;
  app->Settings.Diverse.MsgBeep = true;
  r = symbols->TreeDblClick(tpProject, *Node(tpProject, "variables"));
  EXPECT_EQ(JumpOutputLines(*app, r), std::vector<std::string>{"none"});
  EXPECT_EQ(host.beeps, beeps + 1);
  jumps.log.clear();
  r = symbols->TreeDblClick(tpSystem, *Node(tpSystem, "Nop <REMOVED>"));
  EXPECT_EQ(JumpOutputLines(*app, r), std::vector<std::string>{"none"});
  // No "push" entry: asking for declarations does not store a jump position.
  EXPECT_EQ(jumps.log, (std::vector<std::string>{"unmark", "declarations Nop"}));
  jumps.declarations = true;
  r = symbols->TreeDblClick(tpSystem, *Node(tpSystem, "Nop <REMOVED>"));
  EXPECT_EQ(JumpOutputLines(*app, r), (std::vector<std::string>{"declarations", "procedure Nop;"}));

  // A file that is gone: the jump stays pushed, nothing opens.
  std::filesystem::remove(dir / "pröj 'x'/units/Sensör.pas");
  // The earlier double click opened the unit in a tab. Closing the tabs leaves only the deleted
  // file on disk to look for.
  app->EditorFiles().CloseAllTabs(0);
  jumps.log.clear();
  r = symbols->TreeDblClick(tpProject, *Node(tpProject, "Level : Word [units\\Sensör]"));
  EXPECT_EQ(r.Kind, TJumpResult::TKind::None);
  EXPECT_EQ(jumps.log, (std::vector<std::string>{"unmark", "push"}));
}

TEST(SymbolDrop, PadsBeyondTheLineEndAndIsOneUndoStep) {
  // Rows and columns count from 0. In the second case "xy" ends at column 2 and the drop is at
  // column 5, so three blanks are put in before the name.
  const struct {
    int row, column;
    const char* expected;
  } cases[] = {
      {0, 2, "abCountc\r\nxy\r\n"},
      {1, 5, "abc\r\nxy   Count\r\n"},
      {0, 0, "Countabc\r\nxy\r\n"},
  };
  for (const auto& c : cases) {
    TMemoryEditor e;
    e.SetText("abc\r\nxy\r\n");
    ASSERT_TRUE(TSymbolService::DropSymbol(e, c.row, c.column, "Count"));
    EXPECT_EQ(e.GetText(), c.expected);
    EXPECT_TRUE(e.Modified());
    e.Undo();
    EXPECT_EQ(e.GetText(), "abc\r\nxy\r\n") << "one undo step takes the whole drop back";
  }
  TMemoryEditor ro;
  ro.SetText("abc");
  ro.SetReadOnly(true);
  EXPECT_FALSE(TSymbolService::DropSymbol(ro, 0, 1, "Count"));
  EXPECT_EQ(ro.GetText(), "abc");
  tNodeData group;
  EXPECT_FALSE(TSymbolService::CanDrop(&group, ro));
}

}  // namespace
}  // namespace vesk
