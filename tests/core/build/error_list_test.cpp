/*
 * Checks the path from a compiler's error file to the rows, gutter marks and questions the user
 * sees. ParseErrorLine takes a line apart and ClassifyMessage sorts its message; TErrorList then
 * filters by the project's switches, fills its table and opens the sources through FakeErrorFiles.
 * The fixture keeps a small project in a temporary folder, where main.err feeds CheckForErrors and
 * main.unuv feeds CheckForUnused. Tests write these files first, then run a check and look at the
 * list, the in-memory editors and the messages kept by the fake host.
 */
#include <gtest/gtest.h>

#include "app/editor_marks.h"
#include "build/error_list.h"
#include "core/build/error_list_fake_files.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using test::FakeErrorFiles;
using test::FakeHost;
using test::Mem;

TEST(ErrorLine, TakesLinesApart) {
  TErrDelims d;  // "*", "#", "# :", no right text delimiter
  struct Case {
    const char* text;
    bool relevant;
    const char* file;
    int line, column;
    const char* message;
  } cases[] = {
      {"C:\\P\\main.pas *12,5# : Error: Unknown identifier", true, "C:\\P\\main.pas", 11, 4, " Error: Unknown identifier"},
      {"main.pas *12# : Error: x", true, "main.pas", 11, 1, " Error: x"},
      {"  blank name.pas  *3,1# :msg", true, "blank name.pas", 2, 0, "msg"},
      {"main.pas *ab,cd# : e", true, "main.pas", 1, 1, " e"},
      {"main.pas *7,# : e", true, "main.pas", 6, 1, " e"},
      {"line 42 has # but no star", true, "", 41, 1, "line 42 has # but no star"},
      {"no delimiters at all 12", false, "", 1, 1, ""},
      {"x.pas *99999999999# : big", true, "x.pas", 1, 1, " big"},
      {"x.pas *0,0# : zero", true, "x.pas", -1, -1, " zero"},
      {"x.pas #5* : reversed", true, "x.pas #5", 4, 1, "x.pas #5* : reversed"},
  };
  for (const auto& c : cases) {
    TErrLine r = ParseErrorLine(c.text, d);
    EXPECT_EQ(r.relevant, c.relevant) << c.text;
    // For an irrelevant line only the flag counts; the other expected values in its case are
    // fillers.
    if (!c.relevant) continue;
    EXPECT_EQ(r.file, c.file) << c.text;
    EXPECT_EQ(r.line, c.line) << c.text;
    EXPECT_EQ(r.column, c.column) << c.text;
    EXPECT_EQ(r.message, c.message) << c.text;
  }
}

TEST(ErrorLine, OtherDelimiters) {
  // The order is left text, left number, right text, right number, so the numbers stand in "(3,9)"
  // and the message between "<<" and ">>".
  TErrDelims d{"<<", "(", ">>", ")"};
  TErrLine r = ParseErrorLine("u.pas(3,9) <<Warning: w>> trailing", d);
  EXPECT_EQ(r.file, "u.pas");
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.column, 8);
  EXPECT_EQ(r.message, "Warning: w");
  // The right text delimiter missing after the left one: to the end.
  EXPECT_EQ(ParseErrorLine("u.pas(3) <<tail", d).message, "tail");
  // Empty delimiters are never found.
  TErrDelims none{"", "", "", ""};
  EXPECT_FALSE(ParseErrorLine("u.pas *3# : x", none).relevant);
}

// "Warning:" and "Information:" count only when something stands before them, which is why the
// blank that ParseErrorLine leaves at the start of a message matters. A message with neither is an
// error. Information is then split by its words: a variable, a procedure or function, both, or a
// plain notice.
TEST(ErrorLine, MessageKinds) {
  struct Case {
    const char* message;
    TMsgClass kind;
  } cases[] = {
      {" Information: static Var x never used", TMsgClass::UnusedVar},
      {" Information: the local Var y is unused", TMsgClass::UnusedVar},
      {" Information: Declaration z unused", TMsgClass::UnusedVar},
      {" Information: Procedure p never called", TMsgClass::UnusedProc},
      {" Information: Procedure/Function q unused", TMsgClass::UnusedProc},
      {" Information: a Function f and a local Var v ", TMsgClass::UnusedBoth},
      {" Information: 1234 bytes of code", TMsgClass::Notice},
      {"Information: no leading blank", TMsgClass::Error},
      {" Warning: implicit conversion", TMsgClass::Warning},
      {"Warning: at the first character", TMsgClass::Error},
      {"Warning: twice Warning: later", TMsgClass::Warning},
      {" Error: Unknown identifier", TMsgClass::Error},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyMessage(c.message), c.kind) << c.message;
}

class ErrorListTest : public ::testing::Test {
 protected:
  // The error file template resolves to main.err beside main.pas, the file that ErrFile writes.
  // The project's ini must point at demo.ppro, since the delimiters are read from there.
  // Protection is switched off so that only the test about it depends on that setting.
  ErrorListTest() : app(host, editors, dir.Path()), files(app), list(app, files) {
    tProjRec& s = app.Cur();
    s.ProjectFile = dir / "demo.ppro";
    s.ProjectFolder = dir.Path();
    s.MainFile = dir / "main.pas";
    s.ErrorFileName = "%Mp\\%Mb.err";
    s.ProjectIni->SetFileName(s.ProjectFile);
    dir.Write("demo.ppro", "[MainParams]\r\n");
    dir.Write("main.pas", Lines(30));
    dir.Write("unit1.pas", Lines(30));
    app.Settings.Editor.AlwaysProtect = false;
  }
  static std::string Lines(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "line " + std::to_string(i) + "\r\n";
    return t;
  }
  void ErrFile(const std::string& text) { dir.Write("main.err", text); }
  TErrorState& St() { return list.State(); }
  TEditorTab* Tab() { return app.Cur().CurEditor(); }

  // Members are built in this order and destroyed in reverse. The folder, host and editor factory
  // must come before app, app before files, and both before list, because each constructor takes
  // the earlier ones.
  test::TempDir dir;
  FakeHost host;
  test::MemoryEditorFactory editors;
  TVeskApp app;
  FakeErrorFiles files;
  TErrorList list;
};

TEST_F(ErrorListTest, AnErrorOpensTheFileMarksItAndStopsTheRun) {
  ErrFile("main.pas *12,5# : Error: Unknown identifier\r\n");
  EXPECT_TRUE(list.CheckForErrors("Make", true));
  ASSERT_EQ(list.Rows(), std::vector<std::string>{" Error: Unknown identifier"});
  EXPECT_TRUE(list.Visible());
  // One row gives 1 * 17 + 1 = 18, the same formula as in the test with nine rows.
  EXPECT_EQ(list.PanelHeight(), 18);
  EXPECT_EQ(list.SelectedRow(), 0);
  EXPECT_TRUE(St().hasErrors);
  EXPECT_EQ(St().lastEntry, 0);
  EXPECT_EQ(St().table[0].file, dir / "main.pas");
  EXPECT_EQ(St().table[0].line, 11);
  EXPECT_EQ(St().table[0].column, 4);
  ASSERT_NE(Tab(), nullptr);
  EXPECT_EQ(Tab()->FileName, dir / "main.pas");
  auto& ed = Mem(*Tab());
  ASSERT_EQ(ed.GutterObjectCount(), 1);
  TGutterObject mark = ed.GutterObject(0);
  EXPECT_EQ(mark.backColor, ErrorMarkColor);
  EXPECT_EQ(mark.id, 100);
  EXPECT_EQ(mark.image, 10);
  EXPECT_EQ(mark.line, 11);
  EXPECT_EQ(ed.CaretLine(), 11);
  EXPECT_EQ(ed.CaretColumn(), 4);
  // The view is scrolled so that five lines stay visible above the caret: 11 - 5 = 6.
  EXPECT_EQ(ed.TopLine(), 6);
  EXPECT_EQ(app.Cur().ErrorPositions[0].Line, 11);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(host.messages[0].text, "Make\r1 errors found");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(files.reloads, 1);
  EXPECT_EQ(list.StatusText(), "Errors: 1");
  EXPECT_TRUE(list.StatusRed());
}

TEST_F(ErrorListTest, WarningsOnlyAskAbortOrIgnore) {
  app.Cur().WarningsX = true;
  ErrFile("main.pas *3,1# : Warning: a\r\nunit1.pas *4,2# : Warning: b\r\n");
  // The first check gets Ignore and returns false, so the run may go on; the second gets Abort and
  // returns true. When no question is asked, listed warnings count as a stop.
  host.answers = {mbIgnore, mbAbort};
  EXPECT_FALSE(list.CheckForErrors("Compiler", true));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, TMsgKind::Warning);
  EXPECT_EQ(host.messages[0].text, "Compiler\r2 warnings found\r\rcontinue or abort");
  EXPECT_EQ(host.messages[0].buttons, mbAbort | mbIgnore);
  EXPECT_EQ(Mem(*app.Cur().Tabs[0]).GutterObject(0).backColor, WarningMarkColor);
  EXPECT_TRUE(list.CheckForErrors("Compiler", true));
  // Without a name there is no question; "ErrorPopup" off neither.
  host.messages.clear();
  EXPECT_TRUE(list.CheckForErrors("", true));
  app.Settings.Diverse.ErrorPopup = false;
  EXPECT_TRUE(list.CheckForErrors("Make", true));
  EXPECT_TRUE(host.messages.empty());
}

// Plain notices pass whatever the switches say, so index 4 is in each expected list. The fourth
// line names both a function and a variable and needs both switches, so index 3 shows up only in
// the last case.
TEST_F(ErrorListTest, SwitchesDecideWhatIsListed) {
  ErrFile(
      "main.pas *1# : Warning: w\r\n"
      "main.pas *2# : Information: local Var v\r\n"
      "main.pas *3# : Information: Procedure p\r\n"
      "main.pas *4# : Information: Function f local Var g\r\n"
      "main.pas *5# : Information: 12 bytes\r\n");
  struct Case {
    bool vars, procs, warnings;
    std::vector<int> lines;  // listed line indexes
  } cases[] = {
      {false, false, false, {4}},
      {false, false, true, {0, 4}},
      {true, false, false, {1, 4}},
      {false, true, false, {2, 4}},
      {true, true, false, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    tProjRec& s = app.Cur();
    s.UnusedVarsX = c.vars;
    s.UnusedProcsX = c.procs;
    s.WarningsX = c.warnings;
    list.CheckForErrors("", false);
    std::vector<int> got;
    // lastEntry is the index of the last filled entry and not a count, hence the "<=".
    for (int i = 0; i <= St().lastEntry; ++i) got.push_back(St().table[static_cast<size_t>(i)].line);
    EXPECT_EQ(got, c.lines) << c.vars << c.procs << c.warnings;
    // Notices are green like warnings.
    for (int i = 0; i < Mem(*Tab()).GutterObjectCount(); ++i)
      EXPECT_EQ(Mem(*Tab()).GutterObject(i).backColor, WarningMarkColor);
  }
}

// The "No errors found" box needs the warning switch and a tool name. A missing file and one with
// only junk both lead to it, but the two contents of just four bytes give no box and no row,
// although "a*1#" holds both number delimiters. The result is false throughout, so the run
// continues.
TEST_F(ErrorListTest, NothingListedReportsNoErrorsUnderTheWarningSwitch) {
  struct Case {
    const char* content;  // nullptr: no file
    bool warnings;
    const char* name;
    bool boxed;
  } cases[] = {
      {nullptr, true, "Make", true},   {nullptr, false, "Make", false}, {nullptr, true, "", false},
      {"junk\r\n", true, "Make", true}, {"1234", true, "Make", false},  {"a*1#", true, "Make", false},
  };
  for (const auto& c : cases) {
    DeleteFileAt(dir / "main.err");
    if (c.content) ErrFile(c.content);
    app.Cur().WarningsX = c.warnings;
    host.messages.clear();
    EXPECT_FALSE(list.CheckForErrors(c.name, true));
    EXPECT_FALSE(list.Visible());
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_FALSE(St().hasErrors);
    ASSERT_EQ(host.messages.size(), c.boxed ? 1u : 0u) << (c.content ? c.content : "missing");
    if (c.boxed) {
      EXPECT_EQ(host.messages[0].text, "Make\rNo errors found");
      EXPECT_EQ(host.messages[0].kind, TMsgKind::Information);
    }
  }
}

// A .pcu file has no source to show, so its row carries the bare file name and the line number as
// the compiler counts it. Warnings about such units are dropped even with the warning switch on,
// and the extension is matched without regard to case.
TEST_F(ErrorListTest, PrecompiledUnitsOpenNoEditor) {
  ErrFile("lib\\Serial.pcu *7,3# : Error: bad unit\r\nlib\\Other.PCU *2# : Warning: w\r\n");
  app.Cur().WarningsX = true;
  files.AddTab(dir / "main.pas");
  EXPECT_TRUE(list.CheckForErrors("", true));
  ASSERT_EQ(list.Rows(), std::vector<std::string>{"Serial.pcu Line: 7    Error: bad unit"});
  EXPECT_TRUE(St().table[0].pcu);
  EXPECT_TRUE(files.opened.empty());
  EXPECT_EQ(Mem(*Tab()).GutterObjectCount(), 0);
}

TEST_F(ErrorListTest, AtMostTenLinesAreRead) {
  // The junk line uses up one of the ten lines read, so only e1 to e9 get in.
  std::string text = "junk line\r\n";
  for (int i = 1; i <= 14; ++i) text += "main.pas *" + std::to_string(i) + "# : e" + std::to_string(i) + "\r\n";
  ErrFile(text);
  list.CheckForErrors("", false);
  EXPECT_EQ(St().Count(), 9);
  EXPECT_EQ(list.Rows().back(), " e9");
  EXPECT_EQ(list.PanelHeight(), 9 * 17 + 1);
  // Marks beyond ten are never set; the first nine are there.
  EXPECT_EQ(Mem(*Tab()).GutterObjectCount(), 9);
}

TEST_F(ErrorListTest, MissingSourceTakesTheActiveTab) {
  ErrFile("gone.pas *2,2# : e1\r\nunit1.pas *3,1# : e2\r\n");
  // No tab open: the line naming a missing file is dropped.
  list.CheckForErrors("", false);
  ASSERT_EQ(list.Rows(), std::vector<std::string>{" e2"});
  EXPECT_EQ(St().table[0].file, dir / "unit1.pas");
  // With a tab open it takes that tab's file.
  list.CheckForErrors("", false);
  ASSERT_EQ(St().Count(), 2);
  EXPECT_EQ(St().table[0].file, dir / "unit1.pas");
  EXPECT_EQ(St().table[0].line, 1);
}

TEST_F(ErrorListTest, ReadingClearsOldMarksButKeepsBookmarks) {
  TEditorTab& other = files.AddTab(dir / "unit1.pas");
  // One mark is set with each value of the last flag, in a tab the new error file doesn't name.
  // Both must go, so clearing covers the other open tabs and not just the files listed.
  SetErrorMark(*other.Editor, 3, 5, 0, false);
  SetErrorMark(*other.Editor, 4, 6, 0, true);
  SetBookmark(*other.Editor, 1, 2);
  ErrFile("main.pas *2# : e\r\n");
  list.CheckForErrors("", false);
  ASSERT_EQ(Mem(other).GutterObjectCount(), 1);
  EXPECT_EQ(Mem(other).GutterObject(0).band, BookmarkBand);
}

TEST_F(ErrorListTest, DelimitersComeFromTheProjectFile) {
  // The right text delimiter is left out, so the message runs from ":" to the end of the line. The
  // keys are written after the fixture has set the ini's file name and must still take effect.
  dir.Write("demo.ppro", "[Error_File]\r\nNLeftDelim=(\r\nNRightDelim=)\r\nTLeftDelim=:\r\n");
  ErrFile("main.pas(4,2): Fatal\r\n");
  list.CheckForErrors("", false);
  ASSERT_EQ(list.Rows(), std::vector<std::string>{" Fatal"});
  EXPECT_EQ(St().table[0].line, 3);
}

TEST_F(ErrorListTest, ClickingARowGoesToItsMark) {
  ErrFile("main.pas *3,2# : e1\r\nunit1.pas *9,4# : e2\r\n");
  list.CheckForErrors("", false);
  EXPECT_EQ(Tab()->FileName, dir / "main.pas");  // entry 0 is shown
  list.GetNextError(1);
  EXPECT_EQ(Tab()->FileName, dir / "unit1.pas");
  EXPECT_EQ(Mem(*Tab()).CaretLine(), 8);
  EXPECT_EQ(Mem(*Tab()).CaretColumn(), 3);
  EXPECT_EQ(list.SelectedRow(), 1);
  EXPECT_EQ(St().curEntry, 1);
  EXPECT_EQ(St().curMessage, " e2");
  // An index past the last entry is ignored and leaves the selection where it was.
  list.GetNextError(7);  // no such entry
  EXPECT_EQ(list.SelectedRow(), 1);
}

TEST_F(ErrorListTest, ProtectionFollowsProjectAndSettings) {
  // "AlwaysProtect" guards the files of demo projects only.
  for (bool demo : {true, false}) {
    SCOPED_TRACE(demo ? "demo" : "own project");
    ErrFile("main.pas *3# : e\r\n");
    app.Settings.Editor.AlwaysProtect = true;
    app.Cur().Demo = demo;
    // Cleared on each pass so that index 0 belongs to this run's first open; the fake records a
    // call even when the tab exists already.
    files.protects.clear();
    list.CheckForErrors("", false);
    ASSERT_FALSE(files.protects.empty());
    EXPECT_EQ(files.protects[0], demo);
  }
}

// The 14 entries alternate with noise, 28 lines in all. A limit of ten lines, as in
// CheckForErrors, would give 5 entries; the expected 10 shows that only listed entries count here.
TEST_F(ErrorListTest, UnusedListCountsEntriesNotLines) {
  app.Cur().UnusedVarsX = true;
  std::string text;
  for (int i = 1; i <= 14; ++i) {
    text += "noise\r\n";
    text += "main.pas *" + std::to_string(i) + "# : Information: local Var v" + std::to_string(i) + "\r\n";
  }
  dir.Write("main.unuv", text);
  // Set by hand so that the check below proves that reading unused items doesn't raise the error
  // flag.
  St().hasErrors = false;
  EXPECT_TRUE(list.CheckForUnused(true));
  EXPECT_EQ(St().Count(), 10);
  EXPECT_FALSE(St().hasErrors);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.beeps, 0);
  dir.Write("main.unuv", "abc");
  EXPECT_FALSE(list.CheckForUnused(true));
  EXPECT_TRUE(list.Rows().empty());
  DeleteFileAt(dir / "main.unuv");
  EXPECT_FALSE(list.CheckForUnused(true));
  EXPECT_FALSE(list.Visible());
}

TEST_F(ErrorListTest, FilterCommands) {
  ErrFile("main.pas *1# : Warning: w\r\nmain.pas *2# : Information: local Var v\r\n");
  dir.Write("main.unuv", "main.pas *5# : Information: local Var u\r\nmain.pas *6# : Information: Procedure p\r\n");
  // Hidden list: "remove Warnings" changes nothing.
  app.Cur().WarningsX = true;
  list.RemoveWarnings();
  EXPECT_TRUE(app.Cur().WarningsX);
  EXPECT_FALSE(list.Visible());

  // Turns the switches on and reads main.unuv, not main.err: the second entry has index 5, from
  // "*6#".
  list.ShowAllWarnings();
  EXPECT_EQ(list.Rows().size(), 2u);
  EXPECT_EQ(St().table[1].line, 5);

  list.ToggleUnusedProcs();  // on -> off, vars and warnings still on: unused list again
  EXPECT_FALSE(app.Cur().UnusedProcsX);
  EXPECT_EQ(list.Rows(), std::vector<std::string>{" Information: local Var u"});

  // main.err holds just a warning and an unused variable, so with all switches off nothing passes
  // and the list hides.
  list.RemoveWarnings();  // visible: all off, error file again
  EXPECT_FALSE(app.Cur().UnusedVarsX || app.Cur().UnusedProcsX || app.Cur().WarningsX);
  EXPECT_FALSE(list.Visible());
  EXPECT_TRUE(list.Rows().empty());

  // main.unuv has no warnings, so this switch alone lets none of its entries through.
  list.ToggleWarnings();  // off -> on: unused list
  EXPECT_TRUE(app.Cur().WarningsX);
  EXPECT_EQ(list.Rows().size(), 0u);
  list.ToggleUnusedVars();
  EXPECT_EQ(list.Rows().size(), 1u);
  list.ToggleUnusedVars();  // off: warnings still on, unused list
  list.ToggleWarnings();    // last off, list hidden: nothing read
  EXPECT_FALSE(list.Visible());
}

// The filter menu needs an open tab and no listed errors. Otherwise its state equals a default
// one, even though the variable switch is on.
TEST_F(ErrorListTest, FilterMenuFollowsErrorsAndTabs) {
  app.Cur().UnusedVarsX = true;
  EXPECT_EQ(list.FilterMenuState(), TFilterMenuState{});
  files.AddTab(dir / "main.pas");
  EXPECT_EQ(list.FilterMenuState(), (TFilterMenuState{true, true, false, false}));
  ErrFile("main.pas *3# : e\r\n");
  list.CheckForErrors("", false);
  EXPECT_EQ(list.FilterMenuState(), TFilterMenuState{});
}

// With no main.err the first load falls back to main.unuv. Once main.err yields an entry, that
// entry is shown and the unused list is left out. Neither load opens a message box.
TEST_F(ErrorListTest, LoadingReadsUnusedOnlyWhenNothingShows) {
  dir.Write("main.unuv", "main.pas *5# : Information: local Var u\r\n");
  app.Cur().UnusedVarsX = true;
  list.LoadForProject(true);
  EXPECT_EQ(list.Rows(), std::vector<std::string>{" Information: local Var u"});
  ErrFile("main.pas *3# : e\r\n");
  list.LoadForProject(true);
  EXPECT_EQ(list.Rows(), std::vector<std::string>{" e"});
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ErrorListTest, GarbageNeverCrashes) {
  std::string junk;
  // 37 is odd, so the first 256 steps produce each byte value once, including zero, CR and LF; the
  // rest repeat the pattern.
  for (int i = 0; i < 400; ++i) junk += static_cast<char>((i * 37) % 256);
  junk += "\r\n*#*#,,,# :\r\n\0*\0#\r\n*-2147483649,99999999999#";
  ErrFile(junk);
  files.AddTab(dir / "main.pas");
  list.CheckForErrors("Make", true);
  EXPECT_LE(St().Count(), 10);
}

}  // namespace
}  // namespace vesk
