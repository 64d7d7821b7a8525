// TEditorFiles: the smaller file and edit commands, formatting, the main
// file, and the state the window shows (enabling, status line).
#include <charconv>

#include "app/editor_files.h"
#include "app/editor_marks.h"
#include "app/path_shorten.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// Splits text at CR LF, LF or CR; `finalBreak` tells whether the last line
// had a line end of its own.
std::vector<std::string> SplitLines(const std::string& text, bool& finalBreak) {
  std::vector<std::string> lines;
  size_t start = 0;
  finalBreak = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text, start, i - start);
    // The LF of a CR LF pair is skipped, or it would count as a second line end and add an empty
    // line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // "a\r\nb" leaves start at 3 of 4, so "b" is added and finalBreak stays false; "a\r\n" leaves it
  // at 3 of 3, so finalBreak is true. Empty text gives no lines and false.
  if (start < text.size()) lines.emplace_back(text, start, text.size() - start);
  else finalBreak = !text.empty();
  return lines;
}

// Undoes SplitLines, but with CR LF whatever line end was there before: "a" and "b" give "a\r\nb",
// plus a last "\r\n" when finalBreak is set. An empty list gives "" even then.
std::string JoinLines(const std::vector<std::string>& lines, bool finalBreak) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || finalBreak) out += "\r\n";
  }
  return out;
}

// Narrower than IsPascalFile: ".INC" files are left out, so Format refuses them.
bool IsFormatFile(const std::string& path) {
  std::string ext = ExtractFileExt(path);
  return SameText(ext, ".PAS") || SameText(ext, ".PPAS");
}

}  // namespace

// Loads into m_formatterLib even while SetFormatter has another formatter in use. A failed load
// refreshes the state too, because CommandState asks Loaded() for the format command.
bool TEditorFiles::LoadFormatter(const std::string& libraryPath) {
  bool ok = m_formatterLib.Load(libraryPath);
  EditorStateChanged();
  return ok;
}

void TEditorFiles::SetColumnSelection(bool on) {
  // The flag is kept with no tab open as well: PrepareEditor hands it to editors made later. Of
  // those already open, just the shown one changes.
  m_columnSelection = on;
  if (TEditorTab* t = Shown()) t->Editor->SetSelMode(on ? TSelMode::Column : TSelMode::Normal);
  EditorStateChanged();
}

// ------------------------------------------------------------ file menu

void TEditorFiles::InsertFile() {
  TEditorTab* t = Shown();
  if (!t) return;
  if (t->Editor->ReadOnly()) {
    m_app.MsgBeep();
    return;
  }
  std::vector<std::string> files = m_app.Host().OpenFileDialog(DialogRequest(m_app.CurSlot, "Insert File to Editor"));
  if (files.empty()) return;
  std::string bytes;
  if (!ReadFileBytes(files.front(), bytes)) {
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(files.front(), 60) + "\" can not be read", mbOK);
    return;
  }
  bool finalBreak = false;
  std::vector<std::string> lines = SplitLines(bytes, finalBreak);
  IEditor& ed = *t->Editor;
  int line = ed.CaretLine(), column = ed.CaretColumn();
  // The last line gets a CR LF whether or not the file had one, so the text behind the caret
  // starts on a line of its own.
  ed.InsertAtCaret(JoinLines(lines, true));
  // The place was taken before the insert, so the caret returns to the start of the inserted text,
  // or to the top if that line is not taken.
  ed.SetCaret(column, line);
  if (ed.CaretLine() != line) ed.SetCaret(0, 0);
  EditorStateChanged();
}

void TEditorFiles::SaveBlock() {
  TEditorTab* t = Shown();
  if (!t || !t->Editor->HasSelection()) return;
  TFileDialogRequest r = DialogRequest(m_app.CurSlot, "Save Block As..");
  std::string path = m_app.Host().SaveFileDialog(r);
  if (path.empty()) return;
  if (ReadOnlyDestination(path)) {
    m_app.Message(TMsgKind::Error, ReadOnlyMessage(path), mbOK);
    return;
  }
  IEditor& ed = *t->Editor;
  std::vector<std::string> lines;
  for (int l = ed.SelFirstLine(); l <= ed.SelLastLine(); ++l) lines.push_back(ed.GetLine(l));
  if (!m_writer(path, JoinLines(lines, true)))
    m_app.Message(TMsgKind::Error, "File " + path + "\r\ncould not be written !\r\nthe file on disk is unchanged", mbOK);
}

void TEditorFiles::OpenMainFile() {
  int slot = m_app.CurSlot;
  tProjRec& s = m_app.Cur();
  if (s.MainFile.empty()) {
    m_app.MsgBeep();
    return;
  }
  std::string main = NativePath(s.MainFile);
  bool protect = OpenProtection();
  // A new main file that was not saved yet has a tab but no file, so both are checked. The wizard
  // comes first, then the template, then an empty tab.
  if (!FileExists(main) && FindTab(slot, main) < 0) {
    if (Hooks.WizardDefined && Hooks.WizardDefined()) {
      if (Hooks.RunWizard) Hooks.RunWizard(slot);
    } else {
      std::string tmpl = Hooks.TemplateFile ? Hooks.TemplateFile() : std::string();
      if (tmpl.empty()) {
        // Nothing is written to disk here; OpenFile below finds this tab by name and activates it.
        if (TEditorTab* tab = SetupTab(main, true, protect)) s.MainEditor = tab;
      } else {
        std::string bytes;
        if (!FileExists(tmpl) || !ReadFileBytes(tmpl, bytes))
          m_app.Message(TMsgKind::Error, "Template file not found!\r\r" + ShortenPath(tmpl, 26), mbIgnore);
        else if (!m_writer(main, bytes))
          m_app.Message(TMsgKind::Error, "File " + main + "\r\ncould not be written !", mbOK);
      }
    }
  }
  // Reached after the failures above too; mayBeNew is true, so a main file that is still missing
  // opens as an empty new tab.
  OpenFile(main, true, protect);
}

// ------------------------------------------------------------ edit menu

void TEditorFiles::ToggleReadOnly() {
  TEditorTab* t = Shown();
  if (!t) return;
  int slot = m_app.CurSlot;
  if (Hooks.IsProtectedDemo && Hooks.IsProtectedDemo(slot) && m_app.Settings.Editor.AlwaysProtect) {
    m_app.MsgBeep();
    if (Hooks.CheckProjectReadOnly) Hooks.CheckProjectReadOnly(slot);
    ApplyProtection(*t, true);
    m_fileReadOnly = true;
  } else {
    // In a read-only project the flag stays set: ApplyProtection joins the value passed with the
    // project's own, so passing false does not clear it.
    ApplyProtection(*t, !m_fileReadOnly);
  }
  m_app.View().TabsChanged(slot);
  EditorStateChanged();
}

void TEditorFiles::ReplaceTabs() {
  TEditorTab* t = Shown();
  if (!t) return;
  IEditor& ed = *t->Editor;
  // Start and length describe one run of characters, which a column selection is not, so that case
  // passes 0, 0 like no selection.
  if (ed.HasSelection() && ed.SelMode() == TSelMode::Normal) ed.ReplaceTabs(ed.SelStart(), ed.SelLength());
  else ed.ReplaceTabs(0, 0);
  m_app.MsgBeep();
  EditorStateChanged();
}

void TEditorFiles::GoToLine() {
  TEditorTab* t = Shown();
  if (!t) return;
  IEditor& ed = *t->Editor;
  int count = ed.LineCount();
  std::string value = "1";
  if (!m_app.Host().InputQuery("Go to Line Number", "Enter Line Number (1 to " + std::to_string(count) + ")", value))
    return;
  std::string v = Trim(value);
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // from_chars reports overflow in ec and stops at the first character that does not belong to the
  // number, so "99999999999", "12x" and an empty answer all leave the caret alone.
  if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > count) return;
  ed.SetCaret(0, n - 1);
  EditorStateChanged();
}

void TEditorFiles::ClearMarkers() {
  if (TEditorTab* t = Shown()) t->Editor->ClearMarkers();
}

void TEditorFiles::ShowFilePath() {
  TEditorTab* t = Current();
  if (!t) return;
  m_app.Message(TMsgKind::Information,
                "File path for\r" + ExtractFileName(t->FileName) + "\r" + ExtractFilePath(t->FileName), mbOK);
}

void TEditorFiles::OpenProjectPath() {
  const std::string& folder = m_app.Cur().ProjectFolder;
  if (folder.empty() || !DirectoryExists(folder)) {
    m_app.MsgBeep();
    return;
  }
  m_app.Host().OpenWithAssociated(folder);
}

void TEditorFiles::OpenFilePath() {
  TEditorTab* t = Current();
  std::string folder = t ? ExtractFilePath(t->FileName) : std::string();
  if (folder.empty() || !DirectoryExists(folder)) {
    m_app.MsgBeep();
    return;
  }
  m_app.Host().OpenWithAssociated(folder);
}

// ---------------------------------------------------------------- format

void TEditorFiles::Format() {
  TEditorTab* t = Shown();
  if (!t || !IsFormatFile(t->FileName) || !m_formatter->Loaded() || t->Editor->LineCount() <= 4 ||
      t->Editor->ReadOnly()) {
    m_app.MsgBeep();
    return;
  }
  // The text before formatting goes to disk first. The result is not looked at, since text still
  // modified afterwards leads to the warning below.
  SaveCurrent();
  t = Shown();
  if (!t) return;
  bool errorsShown = Hooks.ErrorPanelVisible && Hooks.ErrorPanelVisible();
  if (errorsShown || t->Editor->Modified()) {
    std::string warn =
        "The current state of the system\r\neither source modified or compiler errors\r\n"
        "can lead to unexpected  formatting results!";
    if (m_app.Message(TMsgKind::Warning, warn, mbCancel | mbIgnore) != mbIgnore) return;
  }
  IEditor& ed = *t->Editor;
  std::string before = ed.GetText();
  bool finalBreak = false;
  std::vector<std::string> lines = SplitLines(before, finalBreak);
  int top = ed.TopLine(), line = ed.CaretLine(), column = ed.CaretColumn();
  // The formatter works on the copied lines, so a failure leaves the editor untouched. Two beeps
  // tell it from the single one at the end.
  if (!m_formatter->Execute(lines)) {
    m_app.MsgBeep();
    m_app.MsgBeep();
    return;
  }
  // finalBreak puts the last line end back as it was found. The join writes CR LF, so a text with
  // bare LF ends counts as changed even when the formatter altered nothing.
  std::string after = JoinLines(lines, finalBreak);
  // Kept as an edit (modified, undoable): the formatted text is not on disk yet.
  if (after != before) ed.ReplaceText(after);
  RemoveWarningMarks(ed);
  // Caret and top line were read before the text was replaced. The caret goes first because
  // setting it can scroll.
  ed.SetCaret(column, line);
  ed.SetTopLine(top);
  EditorStateChanged();
  m_app.MsgBeep();
}

// ------------------------------------------------------- window state

TCommandState TEditorFiles::CommandState() const {
  TCommandState c;
  const tProjRec& s = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  TEditorTab* t = s.CurEditor();
  c.save = !s.Tabs.empty();
  c.fileReadOnlyChecked = m_fileReadOnly;
  c.jumpBack = Hooks.CanJumpBack && Hooks.CanJumpBack(m_app.CurSlot);
  c.columnMode = m_columnSelection;
  for (const auto& tab : s.Tabs)
    if (tab->Editor && tab->Editor->Modified()) c.saveProject = true;
  // A tab whose text was not read yet ends here too, with the editor commands off.
  if (!t || !t->Editor) return c;
  const IEditor& ed = *t->Editor;
  c.editorCommands = true;
  // Without the search area's answer, "search again" stays available.
  c.findNext = Hooks.HasSearchText && Hooks.HasSearchText();
  c.undo = ed.CanUndo();
  c.cutAndSaveBlock = ed.HasSelection();
  // Looser than Format() itself, which also refuses read-only text and four lines or fewer, with a
  // beep.
  c.format = IsFormatFile(t->FileName) && m_formatter->Loaded();
  c.columnMode = ed.SelMode() == TSelMode::Column;
  c.printAndSaveAs = ed.TextLength() > 0;
  c.saveFile = ed.Modified();
  return c;
}

TStatusPanels TEditorFiles::StatusPanels() const {
  TStatusPanels p;
  TEditorTab* t = Current();
  if (!t || !t->Editor || m_app.Closing) return p;
  const IEditor& ed = *t->Editor;
  p.position = std::to_string(ed.CaretLine() + 1) + ":" + std::to_string(ed.CaretColumn() + 1);
  p.state = ed.Modified() ? "Modified" : "";
  p.lines = "Lines: " + std::to_string(ed.LineCount());
  p.top = "Top: " + std::to_string(ed.TopLine() + 1);
  p.size = IsPascalFile(t->FileName) ? "Bytes: " + std::to_string(ed.TextLength()) : "Bytes: ---";
  p.mode = ed.Overwrite() ? "Overwrite" : "Insert";
  int errors = Hooks.ErrorCount ? Hooks.ErrorCount(m_app.CurSlot) : 0;
  p.errors = "Errors: " + std::to_string(errors);
  p.errorsRed = errors > 0;
  return p;
}

}  // namespace vesk
