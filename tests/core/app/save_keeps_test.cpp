// What a save keeps besides the file: the undo history while "Undo after
// save" is on, and the previous bytes in a backup file while "create
// Backup file" is on.
#include <filesystem>

#include "app/editor_options.h"
#include "editor_fixture.h"

namespace vesk::test {
namespace {

using SaveKeeps = EditorFilesTest;

// An ordinary save and a periodic one must treat the history alike, so each is run with the bit on
// and off.
TEST_F(SaveKeeps, UndoHistorySurvivesSavesWhileItsBitIsOn) {
  struct Case {
    const char* name;
    bool undoAfterSave;
    bool periodic;
  } cases[] = {
      {"save, bit on", true, false},
      {"periodic save, bit on", true, true},
      {"save, bit off", false, false},
      {"periodic save, bit off", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so the tab of the case before is closed first, and its undo
    // history cannot be taken for that of this case.
    files->CloseAllTabs(0);
    // Starts from the default option number and changes just the one bit, so the other options are
    // the same in all four cases.
    app->Settings.Editor.EditorOpt = WithBit(5646277, kOptUndoAfterSave, c.undoAfterSave);
    const std::string p = dir.Write("Übung/undo ä.pas", "first\r\n");
    ASSERT_TRUE(files->OpenFile(p, false, false));
    CurEd().ReplaceText("second\r\n");
    // The result of AutoSaveAll is not looked at here; the bytes on disk and the cleared Modified
    // flag show that it saved.
    if (c.periodic) files->AutoSaveAll();
    else ASSERT_TRUE(files->SaveCurrent());
    EXPECT_EQ(dir.Read("Übung/undo ä.pas"), "second\r\n");
    EXPECT_FALSE(CurEd().Modified());
    EXPECT_EQ(CurEd().CanUndo(), c.undoAfterSave);
  }
}

// The extension is added to the full name, giving ".pas.bak" and not ".bak" in place of ".pas". An
// empty extension means no backup even when the option is on, and a file that was not on disk has
// nothing to keep.
TEST_F(SaveKeeps, BackupHoldsTheBytesBeforeTheSave) {
  struct Case {
    const char* name;
    bool backUp;
    std::string ext;
    bool existed;      // the file was on disk before the save
    std::string backup;  // expected backup name, "" for none
  } cases[] = {
      {"on, default extension", true, ".bak", true, "Grüße \"x\".pas.bak"},
      {"on, own extension", true, ".~sav", true, "Grüße \"x\".pas.~sav"},
      {"off", false, ".bak", true, ""},
      {"on, no extension", true, "", true, ""},
      {"on, new file", true, ".bak", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    files->CloseAllTabs(0);
    Slot().ProjectFolder = d.Path();
    app->Settings.Editor.BackUp = c.backUp;
    app->Settings.Editor.BackUpExt = c.ext;
    const std::string old = "alt \xe4\xf6\xfc\r\nzwei\r\n";  // 8-bit bytes stay as they were
    const std::string name = "Grüße \"x\".pas";
    if (c.existed) {
      d.Write(name, old);
      ASSERT_TRUE(files->OpenFile(d / name, false, false));
    } else {
      files->NewFile();
      // A new file has no path yet, so the save asks for one; this queues the answer.
      host.saveAnswers.push_back(d / name);
    }
    CurEd().ReplaceText("neu\r\n");
    ASSERT_TRUE(files->SaveCurrent());
    EXPECT_EQ(d.Read(name), "neu\r\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(d.Path())) names.push_back(e.path().filename().string());
    if (c.backup.empty()) {
      // The folder is listed, not just probed for a backup, so a leftover temporary file would
      // fail the test too.
      EXPECT_EQ(names, std::vector<std::string>{name});
    } else {
      EXPECT_EQ(d.Read(c.backup), old);
      EXPECT_EQ(names.size(), 2u);
    }
    // A second save keeps the bytes of the first in the backup.
    CurEd().ReplaceText("dritte\r\n");
    ASSERT_TRUE(files->SaveCurrent());
    if (!c.backup.empty()) {
      EXPECT_EQ(d.Read(c.backup), "neu\r\n");
    }
  }
  // Checked once after the loop: no case, with or without a backup, may have shown a message.
  EXPECT_TRUE(host.messages.empty()) << host.LastText();
}

TEST_F(SaveKeeps, AnUnwritableBackupIsReportedAndTheSaveGoesOn) {
  const std::string p = dir.Write("b.pas", "old\r\n");
  files->SetFileWriter([&](const std::string& path, const std::string& data) {
    // Only the backup path fails; the file itself is still really written.
    return path != p + ".bak" && WriteFileAtomic(path, data);
  });
  ASSERT_TRUE(files->OpenFile(p, false, false));
  CurEd().ReplaceText("new\r\n");
  // A failed backup costs one message but not the save, which still returns true.
  EXPECT_TRUE(files->SaveCurrent());
  EXPECT_EQ(dir.Read("b.pas"), "new\r\n");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Backup file " + p + ".bak\r\ncould not be written !");
}

}  // namespace
}  // namespace vesk::test
