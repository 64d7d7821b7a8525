// The smaller commands on the current editor, formatting, the main file,
// the enabling of commands, the status line and gutter marks.
#include <sys/stat.h>

#include "app/editor_marks.h"
#include "editor_fixture.h"

namespace vesk::test {
namespace {

using EditorCommands = EditorFilesTest;

// Indents every line by one blank; refuses when told to.
class FakeFormatter : public IFormatter {
 public:
  // With loaded false the commands must not get as far as Execute; with succeed false Execute is
  // reached but refuses.
  bool loaded = true, succeed = true;
  // Counts refused runs too, so 0 proves that a command stopped before it reached the formatter.
  int calls = 0;
  bool Loaded() const override { return loaded; }
  void SetUp() override {}
  bool Execute(std::vector<std::string>& lines) override {
    ++calls;
    if (!succeed) return false;
    for (auto& l : lines) l = " " + l;
    return true;
  }
};

// Five lines are enough for formatting; the refusal test shows that four are not.
const std::string FivePas = "program p;\r\nbegin\r\nx;\r\ny;\r\nend.\r\n";
const std::string FormatWarning =
    "The current state of the system\r\neither source modified or compiler errors\r\ncan lead to unexpected  "
    "formatting results!";

TEST_F(EditorCommands, InsertFileAddsLinesAtTheCaret) {
  files->OpenFile(dir.Write("t.pas", "first\r\nsecond\r\n"), false, false);
  // Answers are queued before the command runs, since the fake dialog replies from this list. The
  // inserted file has bare line feeds and no final line break, yet both lines end with CRLF in the
  // editor.
  host.openAnswers.push_back({dir.Write("ins.txt", "one\ntwo")});
  // The column comes first, then the line, both counted from 0: this is the start of "second".
  CurEd().SetCaret(0, 1);
  files->InsertFile();
  EXPECT_EQ(host.dialogs.at(0).title, "Insert File to Editor");
  EXPECT_EQ(CurEd().GetText(), "first\r\none\r\ntwo\r\nsecond\r\n");
  EXPECT_EQ(CurEd().CaretLine(), 1);
  EXPECT_TRUE(CurEd().Modified());
}

TEST_F(EditorCommands, SaveBlockWritesTheWholeSelectedLines) {
  // Offset 5 is the "2" of l2, and four characters on the selection ends after the "l" of l3. Both
  // lines are saved whole, and the bare line feed after l3 comes out as CRLF.
  files->OpenFile(dir.Write("t.pas", "l1\r\nl2\r\nl3\nl4\r\n"), false, false);
  CurEd().SetSelection(5, 4);  // from inside l2 into l3
  host.saveAnswers.push_back(dir / "block.txt");
  files->SaveBlock();
  EXPECT_EQ(host.dialogs.at(0).title, "Save Block As..");
  EXPECT_EQ(dir.Read("block.txt"), "l2\r\nl3\r\n");
}

TEST_F(EditorCommands, GoToLineAcceptsOnlyANumberInRange) {
  files->OpenFile(dir.Write("t.pas", "a\r\nb\r\nc\r\n"), false, false);
  // The cases build on each other: a refused answer leaves the caret where the last accepted one
  // put it. " 3 " moves to line index 2, which is why the answers after it expect 2 until "1"
  // moves to 0.
  struct Case {
    const char* answer;
    int line;
  } cases[] = {{"2", 1}, {" 3 ", 2}, {"0", 2}, {"4", 2}, {"x", 2}, {"1a", 2}, {"\x1b", 2}, {"1", 0}};
  for (const auto& c : cases) {
    host.inputAnswers.push_back(c.answer);
    files->GoToLine();
    EXPECT_EQ(CurEd().CaretLine(), c.line) << c.answer;
    EXPECT_EQ(CurEd().CaretColumn(), 0);
  }
}

TEST_F(EditorCommands, ReplaceTabsInTheSelectionOrEverywhere) {
  files->OpenFile(dir.Write("t.pas", "\ta\r\n\tb\r\n"), false, false);
  // The second line begins at offset 4, after the tab, the "a" and CRLF. Only its tab becomes
  // eight blanks.
  CurEd().SetSelection(4, 3);  // the second line
  files->ReplaceTabs();
  EXPECT_EQ(CurEd().GetText(), "\ta\r\n        b\r\n");
  // An empty selection makes the command work on the whole text.
  CurEd().SetSelection(0, 0);
  files->ReplaceTabs();
  EXPECT_EQ(CurEd().GetText(), "        a\r\n        b\r\n");
  EXPECT_EQ(host.beeps, 2);
}

TEST_F(EditorCommands, FileReadOnlyToggleAndTheDemoRule) {
  files->OpenFile(dir.Write("t.pas", "x"), false, false);
  files->ToggleReadOnly();
  EXPECT_TRUE(CurEd().ReadOnly());
  EXPECT_TRUE(files->FileReadOnlyChecked());
  files->ToggleReadOnly();
  EXPECT_FALSE(CurEd().ReadOnly());

  int projectChecks = 0;
  // From here on the file counts as a protected demo. Together with AlwaysProtect this makes the
  // second toggle leave the editor read-only, though the project check still runs at each toggle.
  files->Hooks.IsProtectedDemo = [](int) { return true; };
  files->Hooks.CheckProjectReadOnly = [&](int) { ++projectChecks; };
  app->Settings.Editor.AlwaysProtect = true;
  files->ToggleReadOnly();
  files->ToggleReadOnly();  // stays protected
  EXPECT_TRUE(CurEd().ReadOnly());
  EXPECT_TRUE(files->FileReadOnlyChecked());
  EXPECT_EQ(projectChecks, 2);
  EXPECT_EQ(host.beeps, 2);
}

TEST_F(EditorCommands, PathCommands) {
  std::string p = dir.Write("src/t.pas", "x");
  files->OpenFile(p, false, false);
  files->ShowFilePath();
  EXPECT_EQ(host.LastText(), "File path for\rt.pas\r" + dir / "src/");
  EXPECT_EQ(host.messages.back().kind, TMsgKind::Information);
  files->OpenFilePath();
  files->OpenProjectPath();
  EXPECT_EQ(host.opened, (std::vector<std::string>{dir / "src/", dir.Path()}));
}

TEST_F(EditorCommands, OpenMainFileCreatesItWhenMissing) {
  Slot().MainFile = dir / "Main.pas";
  std::string tmpl = dir.Write("template.pas", "unit template;\r\n");
  // The template is copied to the main file's path on disk and then opened, so both the file and
  // the editor must show its text.
  files->Hooks.TemplateFile = [&] { return tmpl; };
  files->OpenMainFile();
  EXPECT_EQ(dir.Read("Main.pas"), "unit template;\r\n");
  EXPECT_EQ(CurEd().GetText(), "unit template;\r\n");
  EXPECT_EQ(Slot().MainEditor, Cur());
}

TEST_F(EditorCommands, OpenMainFileWithoutTemplateOrWithAMissingOne) {
  Slot().MainFile = dir / "Main.pas";
  // No template hook is set: an empty editor opens as the main editor, and nothing is written to
  // disk.
  files->OpenMainFile();
  ASSERT_EQ(Slot().Tabs.size(), 1u);
  EXPECT_EQ(Slot().MainEditor, Cur());
  EXPECT_FALSE(FileExists(dir / "Main.pas"));
  files->CloseAllTabs(0);

  // The message shortens the path by replacing the folders Tools and Templates with "...". An
  // empty tab still opens afterwards.
  files->Hooks.TemplateFile = [] { return std::string("C:\\Tools\\Templates\\Default\\Unit.pas"); };
  files->OpenMainFile();
  EXPECT_EQ(host.LastText(), "Template file not found!\r\rC:\\...\\Default\\Unit.pas");
  EXPECT_EQ(host.messages.back().buttons, mbIgnore);  // the tool chain's main file answers alike
  EXPECT_EQ(host.beeps, 1);
  ASSERT_EQ(Slot().Tabs.size(), 1u);
  EXPECT_EQ(CurEd().GetText(), "");

  int wizardRuns = 0;
  files->CloseAllTabs(0);
  // The template hook still names the missing file, but the text now comes from the file the
  // wizard writes.
  files->Hooks.WizardDefined = [] { return true; };
  files->Hooks.RunWizard = [&](int) {
    ++wizardRuns;
    dir.Write("Main.pas", "program made;\r\n");
  };
  files->OpenMainFile();
  EXPECT_EQ(wizardRuns, 1);
  EXPECT_EQ(CurEd().GetText(), "program made;\r\n");
}

TEST_F(EditorCommands, FormatReplacesTheTextAndBeepsOnce) {
  FakeFormatter fmt;
  files->SetFormatter(&fmt);
  std::string p = dir.Write("f.pas", FivePas);
  files->OpenFile(p, false, false);
  // The last argument is true for a warning mark and false for an error mark, so one mark of each
  // kind is set.
  SetErrorMark(CurEd(), 0, 1, 0, true);
  SetErrorMark(CurEd(), 1, 2, 0, false);
  CurEd().SetCaret(2, 3);
  files->Format();
  EXPECT_EQ(CurEd().GetText(), " program p;\r\n begin\r\n x;\r\n y;\r\n end.\r\n");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(CurEd().GutterObjectCount(), 1);  // warning marks removed, error marks kept
  EXPECT_EQ(CurEd().GutterObject(0).backColor, ErrorMarkColor);
  EXPECT_EQ(CurEd().CaretLine(), 3);
  EXPECT_TRUE(CurEd().Modified());  // the formatted text is not on disk yet
  EXPECT_EQ(dir.Read("f.pas"), FivePas);
}

TEST_F(EditorCommands, FormatRefusesOrWarns) {
  FakeFormatter fmt;
  files->SetFormatter(&fmt);
  files->OpenFile(dir.Write("short.pas", "a\r\nb\r\nc\r\nd\r\n"), false, false);
  files->Format();  // four lines only
  files->OpenFile(dir.Write("f.inc", FivePas), false, false);
  files->Format();  // not a unit file
  fmt.loaded = false;
  files->OpenFile(dir.Write("f.pas", FivePas), false, false);
  files->Format();  // no library
  EXPECT_EQ(fmt.calls, 0);
  // One beep for each of the three refusals, with no call of the formatter.
  EXPECT_EQ(host.beeps, 3);

  fmt.loaded = true;
  bool errorsShown = true;
  // A visible error panel is enough to bring up the warning, even though the file is unmodified.
  files->Hooks.ErrorPanelVisible = [&] { return errorsShown; };
  host.answers = {mbCancel};
  files->Format();
  EXPECT_EQ(host.LastText(), FormatWarning);
  EXPECT_EQ(host.messages.back().buttons, mbCancel | mbIgnore);
  EXPECT_EQ(fmt.calls, 0);

  host.answers = {mbIgnore};
  fmt.succeed = false;
  // Cleared so that the count below covers the failing run alone.
  host.beeps = 0;
  files->Format();
  EXPECT_EQ(fmt.calls, 1);
  EXPECT_EQ(host.beeps, 3);  // the warning's beep, then two for the failure
  EXPECT_EQ(CurEd().GetText(), FivePas);
}

TEST_F(EditorCommands, FormatSavesFirst) {
  FakeFormatter fmt;
  files->SetFormatter(&fmt);
  files->OpenFile(dir.Write("f.pas", "old\r\n"), false, false);
  // The editor now differs from the file. The disk must end up with this unformatted text, which
  // shows that saving comes before formatting and is not repeated after it. No warning appears,
  // because the text is no longer modified by then.
  CurEd().ReplaceText(FivePas);
  files->Format();
  EXPECT_EQ(dir.Read("f.pas"), FivePas);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(fmt.calls, 1);
}

TEST_F(EditorCommands, CommandStateFollowsTheCurrentEditor) {
  FakeFormatter fmt;
  files->SetFormatter(&fmt);
  EXPECT_EQ(files->CommandState(), TCommandState{});

  files->OpenFile(dir.Write("a.pas", "text\r\n"), false, false);
  TCommandState c = files->CommandState();
  EXPECT_TRUE(c.save && c.editorCommands && c.format && c.printAndSaveAs);
  EXPECT_FALSE(c.saveFile || c.saveProject || c.undo || c.cutAndSaveBlock || c.jumpBack);
  EXPECT_FALSE(c.findNext);  // nobody knows of a search text
  files->Hooks.HasSearchText = [] { return false; };
  EXPECT_FALSE(files->CommandState().findNext);

  // Replacing the text enables saving and undo, the selection enables cutting, and the two hooks
  // enable the search and the jump back.
  CurEd().ReplaceText("changed\r\n");
  CurEd().SetSelection(0, 3);
  files->Hooks.HasSearchText = [] { return true; };
  files->Hooks.CanJumpBack = [](int) { return true; };
  c = files->CommandState();
  EXPECT_TRUE(c.saveFile && c.saveProject && c.undo && c.cutAndSaveBlock && c.findNext && c.jumpBack);

  files->OpenFile(dir.Write("b.txt", ""), false, false);
  c = files->CommandState();
  EXPECT_FALSE(c.format || c.printAndSaveAs || c.saveFile);
  EXPECT_TRUE(c.saveProject);  // a.pas is still modified
  files->SetColumnSelection(true);
  EXPECT_TRUE(files->CommandState().columnMode);
}

TEST_F(EditorCommands, StatusLinePanels) {
  EXPECT_EQ(files->StatusPanels(), TStatusPanels{});
  files->OpenFile(dir.Write("a.pas", "ab\r\ncd\r\n"), false, false);
  CurEd().SetCaret(1, 1);
  TStatusPanels p = files->StatusPanels();
  EXPECT_EQ(p, (TStatusPanels{"2:2", "", "Lines: 2", "Top: 1", "Bytes: 8", "Insert", "Errors: 0", false}));

  int errors = 3;
  files->Hooks.ErrorCount = [&](int) { return errors; };
  CurEd().ReplaceText("x");
  CurEd().SetOverwrite(true);
  p = files->StatusPanels();
  EXPECT_EQ(p.state, "Modified");
  EXPECT_EQ(p.mode, "Overwrite");
  EXPECT_EQ(p.errors, "Errors: 3");
  EXPECT_TRUE(p.errorsRed);

  files->OpenFile(dir.Write("b.txt", "abc"), false, false);
  EXPECT_EQ(files->StatusPanels().size, "Bytes: ---");
}

TEST(EditorMarks, ErrorMarksAndBookmarks) {
  TMemoryEditor ed;
  ed.SetText("a\r\nb\r\nc\r\n");
  SetErrorMark(ed, 10, 0, 0, false);  // index above 9
  SetErrorMark(ed, 0, -1, 0, false);  // negative line
  SetErrorMark(ed, 0, 3, 0, false);   // beyond the text
  EXPECT_EQ(ed.GutterObjectCount(), 0);

  SetErrorMark(ed, 2, 1, 5, false);
  SetErrorMark(ed, 4, 2, 1, true);
  SetErrorMark(ed, 2, 0, 3, false);  // same index moves the mark
  ASSERT_EQ(ed.GutterObjectCount(), 2);
  // Setting mark 2 again removed its old object and added the new one at the end, so mark 4 is now
  // object 0 and mark 2 is object 1.
  TGutterObject e = ed.GutterObject(1);
  EXPECT_EQ(e.band, 0);
  EXPECT_EQ(e.image, 12);
  EXPECT_EQ(e.id, 102);
  EXPECT_EQ(e.textColor, 16777215u);
  EXPECT_EQ(e.backColor, 255u);
  EXPECT_EQ(ed.FocusCount(), 3);

  EXPECT_TRUE(JumpToErrorMark(ed, 2));
  EXPECT_EQ(ed.CaretLine(), 0);
  // The column stored with the mark is used as it is, even though the line "a" is only one
  // character long.
  EXPECT_EQ(ed.CaretColumn(), 3);
  EXPECT_FALSE(JumpToErrorMark(ed, 7));

  SetBookmark(ed, 3, 2);
  EXPECT_EQ(BookmarkLine(ed, 3), 2);
  RemoveErrorMarks(ed);
  // The warning mark and the bookmark remain, so each removal leaves the other kinds alone.
  ASSERT_EQ(ed.GutterObjectCount(), 2);
  RemoveWarningMarks(ed);
  ASSERT_EQ(ed.GutterObjectCount(), 1);
  // Bookmarks sit in band 1 and error marks in band 0. The bookmark's image is its number, and it
  // has no hint.
  EXPECT_EQ(ed.GutterObject(0).band, 1);
  EXPECT_EQ(ed.GutterObject(0).image, 3);
  EXPECT_TRUE(ed.GutterObject(0).hint.empty());
}

}  // namespace
}  // namespace vesk::test
