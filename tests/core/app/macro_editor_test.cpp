/*
 * Tests macros from editing to playing. In the editor, Load fills a table and shows row 1 in the
 * fields, StoreItem moves the fields into the table, and SaveAll or Close writes the table to the
 * file. Leaving a changed row or closing with a changed table asks first, and the tests queue the
 * answers in the fake host. The service plays from the table it got at the last macro reload or
 * save, not from edits that are still open.
 */
#include "app/macro_editor.h"

#include <gtest/gtest.h>

#include "app/macro_player.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_hooks.h"

namespace vesk {
namespace {

using test::FakeHost;
using test::TempDir;

// An INI value takes a single line, so the byte FF stands for a line break inside a macro text.
const char* const kThreeRows =
    "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=one\r\n"
    "[Macro2]\r\nHotKey=Ctrl+2\r\nMac=two\xFFlines\r\n"
    "[Macro3]\r\nHotKey=Ctrl+3\r\nMac=three\r\n";

class MacroEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { path = dir.Write("Pascal.macro", kThreeRows); }
  // Gives the messages in the order they were shown, so a test can check both which questions came
  // and that no others did.
  std::vector<std::string> Asked() const {
    std::vector<std::string> texts;
    for (const auto& m : host.messages) texts.push_back(m.text);
    return texts;
  }
  TempDir dir;
  FakeHost host;
  bool beepOn = true;
  // The function reads beepOn at the time of each call, so a test can switch it after the editor
  // was built. The host is declared earlier because the editor needs it on construction.
  TMacroEditor editor{host, [this] { return beepOn; }};
  std::string path;
};

TEST_F(MacroEditorTest, LoadFillsTheFieldsFromRowOne) {
  editor.Load(path);
  EXPECT_EQ(editor.CurrentRow(), 1);
  EXPECT_EQ(editor.TextField(), "one");
  EXPECT_EQ(MacroKeyText(editor.KeyField()), "Ctrl+1");
  ASSERT_TRUE(editor.SelectRow(2));
  EXPECT_EQ(editor.TextField(), "two\r\nlines");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MacroEditorTest, StoreItemWritesTheWrittenShortcutForm) {
  editor.Load(path);
  // Row 5 lies beyond the three rows in the file and starts out empty.
  editor.SelectRow(5);
  editor.SetKeyField(ParseMacroKey("shift+ctrl+pgdown"));
  editor.SetTextField("if  then\nelse");
  ASSERT_TRUE(editor.StoreItem());
  EXPECT_TRUE(editor.TableChanged());
  // Keys are written in one fixed form whatever was typed: Ctrl before Shift, and "pgdown" as
  // PgDn. The lone LF becomes CRLF, while the double blank in the text is kept.
  EXPECT_EQ(editor.Table().Row(5), (TMacroRow{"Ctrl+Shift+PgDn", "if  then\r\nelse"}));
  // Rows not stored keep their text byte for byte.
  EXPECT_EQ(editor.Table().Row(1).hotKey, "Ctrl+1");
}

TEST_F(MacroEditorTest, ByteFFIsRefusedWithABeep) {
  editor.Load(path);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape.
  editor.SetTextField("a\xFF" "b");
  EXPECT_FALSE(editor.StoreItem());
  EXPECT_EQ(host.LastText(), MsgMacroFF);
  EXPECT_EQ(host.messages.back().kind, TMsgKind::Error);
  EXPECT_EQ(host.beeps, 1);
  // The refusal comes before the table is touched: the row keeps its text and is not marked as
  // changed.
  EXPECT_EQ(editor.Table().Row(1).text, "one");
  EXPECT_FALSE(editor.TableChanged());
}

TEST_F(MacroEditorTest, RowChangeAsksAboutAChangedItem) {
  struct Case {
    const char* name;
    bool editText;
    bool editKey;
    TMsgButton answer;
    std::string row1Text;  // after moving to row 3
    std::string row1Key;
  } cases[] = {
      {"text, yes", true, false, mbYes, "changed", "Ctrl+1"},
      {"text, no", true, false, mbNo, "one", "Ctrl+1"},
      {"key, yes", false, true, mbYes, "one", "Alt+F2"},
      {"nothing", false, false, mbYes, "one", "Ctrl+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    // The last case also queues an answer, but no question comes and it is not used.
    host.answers = {c.answer};
    editor.Load(path);
    // Tells the editor that the key field has the focus, the state from which the row is then
    // changed.
    editor.KeyFieldEntered();
    if (c.editText) editor.SetTextField("changed");
    if (c.editKey) editor.SetKeyField(ParseMacroKey("Alt+F2"));
    // The field still has the focus: no "left" event came.
    ASSERT_TRUE(editor.SelectRow(3));
    bool changed = c.editText || c.editKey;
    EXPECT_EQ(Asked(), changed ? std::vector<std::string>{MsgItemChanged} : std::vector<std::string>{});
    EXPECT_EQ(editor.Table().Row(1).text, c.row1Text);
    EXPECT_EQ(editor.Table().Row(1).hotKey, c.row1Key);
    EXPECT_EQ(editor.CurrentRow(), 3);
    EXPECT_EQ(editor.TextField(), "three");
    // After the move the fields show row 3 as loaded, so neither a Yes nor a No leaves a pending
    // change behind.
    EXPECT_FALSE(editor.ItemChanged());
  }
}

TEST_F(MacroEditorTest, ARefusedItemKeepsTheRow) {
  editor.Load(path);
  editor.SetTextField("x\xFF");
  // Yes leads to StoreItem, which refuses the byte FF. The move is then given up and the typed
  // text stays in the field to be corrected.
  host.answers = {mbYes};
  EXPECT_FALSE(editor.SelectRow(2));
  EXPECT_EQ(editor.CurrentRow(), 1);
  EXPECT_EQ(editor.TextField(), "x\xFF");
}

TEST_F(MacroEditorTest, CloseAsksAndWritesAsTheMarksSay) {
  struct Case {
    const char* name;
    bool store;                      // a row was stored before closing
    std::vector<TMsgButton> answers; // to the questions in order
    std::vector<std::string> asked;
    bool written;
  } cases[] = {
      {"unchanged: written silently", false, {}, {}, true},
      {"stored, yes", true, {mbYes}, {MsgHotKeysChanged}, true},
      {"stored, no", true, {mbNo}, {MsgHotKeysChanged}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sections 1 and 3: a silent write closes the gap.
    dir.Write("Pascal.macro", "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=one\r\n[Macro3]\r\nHotKey=Ctrl+3\r\nMac=three\r\n");
    host.messages.clear();
    host.answers.assign(c.answers.begin(), c.answers.end());
    // Loading again in each pass drops the table and marks of the case before.
    editor.Load(path);
    // Rows are numbered without gaps on writing, so the former section 3 becomes [Macro2].
    std::string expected = "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=one\r\n[Macro2]\r\nHotKey=Ctrl+3\r\nMac=three\r\n";
    if (c.store) {
      editor.SetTextField("uno");
      ASSERT_TRUE(editor.StoreItem());
      expected = "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=uno\r\n[Macro2]\r\nHotKey=Ctrl+3\r\nMac=three\r\n";
    }
    // Close succeeds after a No as well; the file then keeps its old sections, with the gap.
    EXPECT_TRUE(editor.Close());
    EXPECT_EQ(Asked(), c.asked);
    if (c.written) EXPECT_EQ(dir.Read("Pascal.macro"), expected);
    else EXPECT_EQ(dir.Read("Pascal.macro"), "[Macro1]\r\nHotKey=Ctrl+1\r\nMac=one\r\n[Macro3]\r\nHotKey=Ctrl+3\r\nMac=three\r\n");
  }
}

TEST_F(MacroEditorTest, AnEditInTheFocusedFieldIsNotLostOnClose) {
  editor.Load(path);
  editor.SetTextField("typed, then Esc");
  // Two answers are needed: the first stores the open field into the table, which makes the table
  // changed and brings up the second question about the file.
  host.answers = {mbYes, mbYes};
  EXPECT_TRUE(editor.Close());
  EXPECT_EQ(Asked(), (std::vector<std::string>{MsgItemChanged, MsgHotKeysChanged}));
  EXPECT_NE(dir.Read("Pascal.macro").find("Mac=typed, then Esc"), std::string::npos);
  EXPECT_EQ(host.beeps, 2);
}

TEST_F(MacroEditorTest, QuestionsBeepOnlyWithMsgBeep) {
  beepOn = false;
  editor.Load(path);
  editor.SetTextField("x");
  // The question is still asked with the beep switched off; No leaves the table without the edit.
  host.answers = {mbNo};
  editor.SaveAll();
  EXPECT_EQ(Asked(), std::vector<std::string>{MsgItemChanged});
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(MacroEditorTest, SaveAllReportsAFileThatCannotBeWritten) {
  // The folder "gone" does not exist. Loading from there still gives a table that can be filled,
  // and the failure comes with the write.
  editor.Load(dir / "gone/Pascal.macro");
  editor.SetKeyField(ParseMacroKey("Ctrl+K"));
  editor.SetTextField("x");
  ASSERT_TRUE(editor.StoreItem());
  EXPECT_FALSE(editor.SaveAll());
  EXPECT_EQ(host.LastText(), "Cannot write the macro file " + dir / "gone/Pascal.macro");
  // The table remains marked as changed, so the work is not taken for saved.
  EXPECT_TRUE(editor.TableChanged());
}

// --- playing ---------------------------------------------------------------------------

class MacroPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language file named here decides the macro file: PASCAL.PAS leads to PASCAL.macro in the
    // same folder.
    dir.Write("Brask.Ctrl", "[Diverse]\r\nLanguage=PASCAL.PAS\r\n");
    // Rows 1 and 3 hold the same key in different spellings, and row 2 has a key that types a
    // character. In row 4 the FE bytes enclose the text, which keeps its outer blanks from being
    // trimmed when the value is read.
    dir.Write("PASCAL.macro",
              "[Macro1]\r\nHotKey=Ctrl+Shift+B\r\nMac=begin\xFF" "end;\r\n"
              "[Macro2]\r\nHotKey=Shift+A\r\nMac=never\r\n"
              "[Macro3]\r\nHotKey=shift+ctrl+b\r\nMac=second\r\n"
              "[Macro4]\r\nHotKey=F5\r\nMac=\xFE x \xFE\r\n");
    app = std::make_unique<TVeskApp>(host, factory, dir.Path());
    service = std::make_unique<TMacroService>(*app);
  }
  TempDir dir;
  FakeHost host;
  test::MemoryEditorFactory factory;
  std::unique_ptr<TVeskApp> app;
  // The service is built on the app and declared after it, so it is also destroyed first.
  std::unique_ptr<TMacroService> service;
};

TEST_F(MacroPlayTest, TheTableArrivesWithEachProjectLoad) {
  // Building the service does not load the table; before the first reload no key finds a macro.
  EXPECT_FALSE(service->Lookup(ParseMacroKey("F5")));
  app->ProjectHooks().ReloadMacros();
  EXPECT_EQ(service->Lookup(ParseMacroKey("F5")), " x ");
  EXPECT_EQ(service->FilePath(), dir / "PASCAL.macro");
  EXPECT_EQ(service->Caption(), "VESK32 Macro Editor [PASCAL]");
}

TEST_F(MacroPlayTest, KeysFindTheFirstMatchingRowButNeverCharacterKeys) {
  app->ProjectHooks().ReloadMacros();
  struct Case {
    const char* key;
    std::optional<std::string> text;
  } cases[] = {
      {"Ctrl+Shift+B", "begin\r\nend;"},  // row 3 has the same key
      {"Shift+A", std::nullopt},
      {"Ctrl+B", std::nullopt},
      {"F5", " x "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Shift+A finds nothing although row 2 names it, since it would make a capital A impossible to
    // type. Ctrl+B does not match either, because the modifiers have to agree exactly.
    EXPECT_EQ(service->Lookup(ParseMacroKey(c.key)), c.text);
  }
}

TEST_F(MacroPlayTest, PlayingReplacesTheSelectionInOneUndoStep) {
  app->ProjectHooks().ReloadMacros();
  TMemoryEditor ed;
  ed.SetText("x := 1;\r\ny := 2;\r\n");
  // The first line has 7 characters and a CRLF, so the second one starts at offset 9; its text is
  // 7 characters long.
  ed.SetSelection(9, 7);  // "y := 2;"
  EXPECT_TRUE(service->KeyPressed(ed, ParseMacroKey("Ctrl+Shift+B")));
  EXPECT_EQ(ed.GetText(), "x := 1;\r\nbegin\r\nend;\r\n");
  EXPECT_EQ(ed.CaretLine(), 2);
  EXPECT_EQ(ed.CaretColumn(), 4);
  EXPECT_FALSE(ed.HasSelection());
  // A single Undo has to bring back the selected text and remove the macro together.
  ed.Undo();
  EXPECT_EQ(ed.GetText(), "x := 1;\r\ny := 2;\r\n");
  EXPECT_FALSE(service->KeyPressed(ed, ParseMacroKey("Ctrl+Q")));
}

// An editor writing LF line ends.
class LfEditor : public TMemoryEditor {
 public:
  // The macro text is held with CRLF, so the player has to convert its breaks to this one on
  // insertion.
  std::string LineBreak() const override { return "\n"; }
};

TEST_F(MacroPlayTest, LineBreaksFollowTheEditor) {
  app->ProjectHooks().ReloadMacros();
  LfEditor ed;
  ed.SetText("ab");
  ed.SetCaret(1, 0);
  EXPECT_TRUE(service->KeyPressed(ed, ParseMacroKey("Ctrl+Shift+B")));
  EXPECT_EQ(ed.GetText(), "abegin\nend;b");
}

TEST_F(MacroPlayTest, AReadOnlyEditorBeepsAndStaysUnchanged) {
  app->ProjectHooks().ReloadMacros();
  TMemoryEditor ed;
  ed.SetText("keep");
  ed.SetReadOnly(true);
  // The key counts as handled although nothing is inserted; the beep tells the user why nothing
  // happened.
  EXPECT_TRUE(service->KeyPressed(ed, ParseMacroKey("F5")));
  EXPECT_EQ(ed.GetText(), "keep");
  EXPECT_FALSE(ed.CanUndo());
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(MacroPlayTest, EditorsPlayTheSavedTableOnly) {
  app->ProjectHooks().ReloadMacros();
  TMacroEditor& e = service->Editor();
  e.SelectRow(5);
  e.SetKeyField(ParseMacroKey("Ctrl+F9"));
  e.SetTextField("new");
  ASSERT_TRUE(e.StoreItem());
  // The stored row is in the editor's table but not yet in the one that is played. SaveAll makes
  // it available without another reload.
  EXPECT_FALSE(service->Lookup(ParseMacroKey("Ctrl+F9")));
  ASSERT_TRUE(e.SaveAll());
  EXPECT_EQ(service->Lookup(ParseMacroKey("Ctrl+F9")), "new");
}

TEST(MacroServiceNoLanguage, HasNoFileAndAnEmptyTable) {
  // The folder has no Brask.Ctrl, so no language is set and no macro file can be named. A reload
  // then leaves the table empty.
  TempDir dir;
  FakeHost host;
  test::MemoryEditorFactory factory;
  TVeskApp app(host, factory, dir.Path());
  TMacroService service(app);
  EXPECT_FALSE(app.Tools->MacrosEnabled());
  EXPECT_EQ(service.FilePath(), "");
  app.ProjectHooks().ReloadMacros();
  EXPECT_FALSE(service.Lookup(ParseMacroKey("F5")));
}

}  // namespace
}  // namespace vesk
