/*
 * Connects the find in files dialog with the search and the editor. Preset proposes the dialog's
 * values from the current tab, Run carries out a search and keeps copies of its rows and records,
 * and Choose opens the place belonging to a row. Choose works on what the last successful Run
 * left. The free functions prepare the text, directory and history fields, and TSearchFormPlace
 * keeps the window's place in the ini file.
 */
#include "search/search_command.h"

#include <algorithm>

#include "app/editor_files.h"
#include "platform/paths.h"
#include "search/project_texts.h"

namespace vesk {

namespace {

constexpr const char* kFormSection = "SearchForm";

// The mask part of a directory text; "" for a text naming a folder.
std::string MaskOf(const std::string& directoryText) {
  if (directoryText.empty() || DirectoryExists(directoryText)) return {};
  size_t slash = directoryText.find_last_of('/');
  return slash == std::string::npos ? directoryText : directoryText.substr(slash + 1);
}

}  // namespace

std::string BrowsedDirectory(const std::string& directoryText, const std::string& chosenFolder) {
  std::string mask = MaskOf(directoryText);
  if (mask.empty()) mask = "*.*";
  std::string folder = chosenFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return (folder == "/" ? folder : folder + "/") + mask;
}

std::string BrowseStartFolder(const std::string& directoryText) {
  // SplitDirectory would turn an empty text into the current folder, so it is answered here.
  if (directoryText.empty()) return {};
  std::string folder, mask;
  TFindInFiles::SplitDirectory(directoryText, folder, mask);
  return folder;
}

std::string WordAtCaret(const IEditor& editor) {
  const std::string line = editor.GetLine(editor.CaretLine());
  // Held to 0 up to the line's length, as the caret may stand beyond the text.
  size_t col = std::min<size_t>(static_cast<size_t>(std::max(0, editor.CaretColumn())), line.size());
  auto word = [&](size_t i) { return IsWordByte(static_cast<unsigned char>(line[i])); };
  // With the caret at column 3 of "foo bar" the byte there is a blank but the one before belongs
  // to a word, so the search starts at 2 and gives "foo".
  if ((col == line.size() || !word(col)) && col > 0 && word(col - 1)) --col;  // right after a word
  if (col >= line.size() || !word(col)) return {};
  size_t from = col, to = col;
  while (from > 0 && word(from - 1)) --from;
  while (to < line.size() && word(to)) ++to;
  return line.substr(from, to - from);
}

void AddToHistory(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return;
  // Taking out equal entries first moves a repeated text to the front instead of listing it twice.
  // The comparison is exact, so another letter case is another entry.
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
}

TFindInFilesParams TFindInFilesCommand::Preset() const {
  TFindInFilesParams p;
  const tProjRec& slot = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  p.projectSelectable = !slot.ProjectFile.empty();
  p.options = soWholeWords;
  // EnsureLoaded has to succeed before tab->Editor is used, since a tab may not have its editor
  // yet.
  if (TEditorTab* tab = slot.CurEditor(); tab && m_app.EditorFiles().EnsureLoaded(*tab)) {
    p.text = WordAtCaret(*tab->Editor);
    std::string folder = ExtractFilePath(tab->FileName);
    p.directory = folder + "*.pas";
    p.directoryHistory = {folder + "*.inc", folder + "*.*"};
    p.where = swOpenFiles;
  } else {
    // Without an editor the open files are none: the project's files when
    // there is a project, else folders.
    p.where = p.projectSelectable ? swProject : swDirectories;
  }
  return p;
}

TSearchOutcome TFindInFilesCommand::Run(const TFindInFilesParams& params) {
  TFindInFiles search;
  search.FindText = params.text;
  search.Options = params.options;
  search.Where = params.where;
  search.Directory = params.directory;
  search.IncludeSubdirs = params.includeSubdirs;
  const tProjRec& slot = m_app.Cur();
  // For a folder search Texts stays empty; Execute finds the files itself.
  if (params.where == swProject) search.Texts = ProjectTexts(slot);
  else if (params.where == swOpenFiles) search.Texts = OpenFileTexts(slot);
  m_app.Host().SetBusy(true);
  const bool ran = search.Execute();
  m_app.Host().SetBusy(false);
  if (!ran) {
    m_app.Message(TMsgKind::Error, search.Error(), mbOK);
    // Leaves before the copies below, so rows and records of the previous search remain.
    return TSearchOutcome::Invalid;
  }
  m_rows = search.Rows();
  m_results = search.Results();
  // Judged by the records, not the rows: a search without matches may still have note rows to
  // show.
  return m_results.empty() ? TSearchOutcome::NotFound : TSearchOutcome::Found;
}

bool TFindInFilesCommand::Choose(int row) {
  // Note rows come after the results, so their index is past the end of m_results and they open
  // nothing.
  if (row < 0 || static_cast<size_t>(row) >= m_results.size()) return false;
  const TFoundRec& rec = m_results[static_cast<size_t>(row)];
  if (!FileExists(rec.FileName)) return false;
  const tProjRec& slot = m_app.Cur();
  const bool protect = slot.ReadOnly || m_app.Settings.Editor.AlwaysProtect;
  if (!m_app.EditorFiles().OpenFileAt(rec.FileName, rec.Line, rec.Column, protect)) return false;
  // A match near the view's edges (where the result window usually lies
  // over the editor) is brought to the middle, as a jump to a declaration.
  if (TEditorTab* tab = m_app.Cur().CurEditor(); tab && tab->Editor) {
    IEditor& ed = *tab->Editor;
    const int top = ed.TopLine();
    const int rows = ed.VisibleLineCount();
    if (rows > 0 && (rec.Line < top + 2 || rec.Line > top + rows - 3)) ed.SetTopLine(std::max(0, rec.Line - rows / 2));
  }
  return true;
}

// The numbers are the defaults for keys not stored yet. Section and key names have to agree with
// Write, or a saved place is not found again.
void TSearchFormPlace::Read(const TIniEditor& ini) {
  left = ini.ReadInt(kFormSection, "PosX", 700);
  top = ini.ReadInt(kFormSection, "PosY", 480);
  width = ini.ReadInt(kFormSection, "sizeX", 650);
  height = ini.ReadInt(kFormSection, "sizeY", 160);
}

void TSearchFormPlace::Write(TIniEditor& ini) const {
  ini.WriteInt(kFormSection, "PosX", left);
  ini.WriteInt(kFormSection, "PosY", top);
  ini.WriteInt(kFormSection, "sizeX", width);
  ini.WriteInt(kFormSection, "sizeY", height);
}

}  // namespace vesk
