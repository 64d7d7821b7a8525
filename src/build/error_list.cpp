/*
 * Turns the compiler's error file, or the list of unused names, into rows, editor marks and a
 * stored state for the active project. A check first clears the old result, then feeds the file
 * line by line to HandleError, which parses, classifies, filters and records it, and finally shows
 * entry 0. A row, its table record and its editor mark share one index, so they have to be added
 * together. The filter commands change the slot's switches and read a file again, because lines
 * filtered out are not kept.
 */
#include "build/error_list.h"

#include <algorithm>
#include <cctype>

#include "app/editor_files.h"
#include "app/editor_marks.h"
#include "build/command_line.h"
#include "build/toolchain_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

constexpr int MaxLinesRead = 10;
constexpr const char* Information = " Information: ";

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Position of a delimiter; an empty delimiter is never found.
size_t FindDelim(const std::string& s, const std::string& delim, size_t from = 0) {
  // std::string::find would report an empty delimiter as found at `from`. The default tRight is
  // empty, which lets a message run to the end of its line.
  if (delim.empty()) return std::string::npos;
  return s.find(delim, from);
}

// A decimal number that fits; false for anything else.
bool ParseNumber(const std::string& text, int& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    v = v * 10 + (t[i] - '0');
    // Checking after each digit keeps v itself from overflowing on a long run of digits; `out` is
    // left untouched on failure.
    if (v > 2147483647LL) return false;
  }
  out = static_cast<int>(t[0] == '-' ? -v : v);
  return true;
}

// CR, LF and CR LF each end one line. Blank lines are kept and so count toward the error file's
// line limit; a last line without an ending is kept too.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

}  // namespace

TMsgClass ClassifyMessage(const std::string& m) {
  if (m.rfind(Information, 0) == 0) {
    bool var = Contains(m, " static Var ") || Contains(m, " local Var ") || Contains(m, " Declaration ");
    bool proc = Contains(m, " Function ") || Contains(m, " Procedure ") || Contains(m, " Procedure/Function ");
    if (var && proc) return TMsgClass::UnusedBoth;
    if (var) return TMsgClass::UnusedVar;
    if (proc) return TMsgClass::UnusedProc;
    return TMsgClass::Notice;
  }
  size_t w = m.find("Warning:");
  // "Warning:" has to stand at index 1 or later. With the default delimiters a message keeps the
  // blank after "# :", so " Warning: x" has it at 1.
  if (w != std::string::npos && (w >= 1 || m.find("Warning:", 1) != std::string::npos)) return TMsgClass::Warning;
  return TMsgClass::Error;
}

TErrLine ParseErrorLine(const std::string& text, const TErrDelims& d) {
  TErrLine r;
  size_t nl = FindDelim(text, d.nLeft);
  size_t nr = FindDelim(text, d.nRight);
  if (nl == std::string::npos && nr == std::string::npos) return r;
  r.relevant = true;

  // The right delimiter is searched again behind the left one, as the same characters may also
  // occur earlier, in the file name.
  size_t nrAfter = nl == std::string::npos ? std::string::npos : FindDelim(text, d.nRight, nl + d.nLeft.size());
  std::string colText;
  bool haveColumn = false;
  if (nl != std::string::npos && nrAfter != std::string::npos) {
    std::string numbers = text.substr(nl + d.nLeft.size(), nrAfter - nl - d.nLeft.size());
    size_t comma = numbers.find(',');
    if (comma != std::string::npos) {
      r.lineText = numbers.substr(0, comma);
      colText = numbers.substr(comma + 1);
      haveColumn = true;
    } else {
      r.lineText = numbers;
    }
  } else {
    // Without a pair of number delimiters the first run of digits anywhere in the line is taken as
    // the line number, and no column is read.
    size_t b = 0;
    while (b < text.size() && !std::isdigit(static_cast<unsigned char>(text[b]))) ++b;
    size_t e = b;
    while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
    r.lineText = text.substr(b, e - b);
  }
  int n = 0;
  // Written numbers count from 1, stored ones from 0. A written 0 becomes -1, which is why
  // HandleError raises caret positions to at least 0.
  r.line = ParseNumber(r.lineText, n) ? n - 1 : 1;
  r.column = (haveColumn && ParseNumber(colText, n)) ? n - 1 : 1;

  size_t tl = FindDelim(text, d.tLeft);
  if (tl != std::string::npos) {
    size_t start = tl + d.tLeft.size();
    size_t end = FindDelim(text, d.tRight, start);
    r.message = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  } else {
    r.message = text;
  }
  if (nl != std::string::npos) r.file = Trim(text.substr(0, nl));
  return r;
}

bool TAppErrorListFiles::OpenFile(const std::string& path, bool protect) {
  return m_app.EditorFiles().OpenFile(path, false, protect);
}

void TAppErrorListFiles::ReloadChangedFiles() { m_app.EditorFiles().CheckFileDates(true); }

void TAppErrorListFiles::UpdateCaption() { m_app.EditorFiles().UpdateCaption(); }

TErrorList::TErrorList(TVeskApp& app, IErrorListFiles& files)
    : m_app(app), m_files(files), m_panelHeight(app.Settings.Diverse.ErrorBox) {}

TErrorState& TErrorList::StateOf(int slot) {
  // The state is found through the slot's Binding, not by the slot number itself.
  return m_states[static_cast<size_t>(m_app.Slots[static_cast<size_t>(slot)].Binding)];
}

const TErrorState& TErrorList::StateOf(int slot) const {
  return m_states[static_cast<size_t>(m_app.Slots[static_cast<size_t>(slot)].Binding)];
}

std::string TErrorList::ErrorFile(int slot) const {
  const tProjRec& s = m_app.Slots[static_cast<size_t>(slot)];
  if (s.ErrorFileName.empty()) return {};
  std::string name = ExtendFName(s.ErrorFileName, ExpandValuesOf(s));
  if (name.empty()) return {};
  // A relative name is resolved against the project folder. The empty results above make ReadFile
  // report a missing file.
  return NativePath(ExpandPath(name, s.ProjectFolder));
}

TErrDelims TErrorList::Delims(int slot) const {
  TErrDelims d;
  const TIniEditor& ini = *m_app.Slots[static_cast<size_t>(slot)].ProjectIni;
  if (ini.FileName().empty()) return d;
  d.tLeft = ini.ReadStr("Error_File", "TLeftDelim", d.tLeft);
  d.nLeft = ini.ReadStr("Error_File", "NLeftDelim", d.nLeft);
  d.tRight = ini.ReadStr("Error_File", "TRightDelim", d.tRight);
  d.nRight = ini.ReadStr("Error_File", "NRightDelim", d.nRight);
  return d;
}

void TErrorList::Changed() {
  if (OnChanged) OnChanged();
}

void TErrorList::SetPanelHeight(int height) {
  m_panelHeight = height;
  Changed();
}

void TErrorList::Hide() {
  if (!m_visible) return;
  m_visible = false;
  Changed();
}

void TErrorList::ClearRows() {
  m_rows.clear();
  m_selected = -1;
  Changed();
}

void TErrorList::AddRow(const std::string& text) {
  m_rows.push_back(text);
  // The panel grows with the rows, 3 rows giving 3 * 17 + 1 = 52, and this replaces a height set
  // through SetPanelHeight.
  m_panelHeight = static_cast<int>(m_rows.size()) * RowHeight + 1;
  m_visible = true;
  Changed();
}

bool TErrorList::Listed(TMsgClass c) const {
  const tProjRec& s = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  switch (c) {
    case TMsgClass::UnusedVar: return s.UnusedVarsX;
    case TMsgClass::UnusedProc: return s.UnusedProcsX;
    // A message that concerns both kinds is listed only while both switches are on.
    case TMsgClass::UnusedBoth: return s.UnusedVarsX && s.UnusedProcsX;
    case TMsgClass::Warning: return s.WarningsX;
    case TMsgClass::Notice:
    case TMsgClass::Error: return true;
  }
  return true;
}

bool TErrorList::Protection() const {
  return m_app.OpensProtected(m_app.CurSlot);
}

void TErrorList::ResetForRead() {
  tProjRec& slot = m_app.Cur();
  // A tab not read yet has no marks.
  for (auto& tab : slot.Tabs) {
    if (!tab || !tab->Editor) continue;
    RemoveErrorMarks(*tab->Editor);
    RemoveWarningMarks(*tab->Editor);
  }
  TErrorState& st = State();
  // These two outlive the reset: reading the unused list must not wipe the outcome of the last
  // error check. The fresh state puts curEntry at -1, so the first entry gets index 0.
  bool hasErrors = st.hasErrors;
  int failing = st.failingTool;
  st = TErrorState();
  st.hasErrors = hasErrors;
  st.failingTool = failing;
  slot.ErrorPositions.fill(TErrPos());
  ClearRows();
}

bool TErrorList::HandleError(int lineIndex, const std::string& text, bool position) {
  (void)lineIndex;
  m_delims = Delims(m_app.CurSlot);
  TErrLine p = ParseErrorLine(text, m_delims);
  if (!p.relevant) return false;
  TMsgClass c = ClassifyMessage(p.message);
  if (!Listed(c)) return false;
  TErrorState& st = State();
  // curEntry is the last index taken, so indices 0 to 9 fit. Checking before anything is stored
  // leaves the list unchanged when it is full.
  if (st.curEntry + 1 >= TErrorState::MaxEntries) return false;
  bool green = c != TMsgClass::Error;
  st.curMessage = p.message;
  tProjRec& slot = m_app.Cur();

  TErrRec rec;
  rec.line = p.line;
  rec.column = p.column;
  rec.kind = c == TMsgClass::Error ? TErrKind::Error : (c == TMsgClass::Warning ? TErrKind::Warning : TErrKind::Notice);
  std::string row = p.message;
  bool pcu = SameText(ExtractFileExt(p.file), ".PCU");
  if (pcu) {
    // Messages from a precompiled unit are listed only as errors; they get no mark, and the row
    // names the unit and line instead.
    if (green) return false;
    rec.pcu = true;
    rec.file = NativePath(ExpandPath(p.file, slot.ProjectFolder));
    row = ExtractFileName(p.file) + " Line: " + p.lineText + "   " + p.message;
    ++st.curEntry;
  } else {
    std::string full = p.file.empty() ? std::string() : NativePath(ExpandPath(p.file, slot.ProjectFolder));
    bool opened = FileExists(full) && m_files.OpenFile(full, Protection());
    // The entry goes to whichever tab is active after the attempt to open the file, so a message
    // without a file name lands in the current editor. curEntry rises only once that editor is
    // loaded, which keeps the indices free of gaps.
    TEditorTab* tab = m_app.Cur().CurEditor();
    if (!tab || !m_app.EditorFiles().EnsureLoaded(*tab)) return false;
    rec.file = tab->FileName;
    ++st.curEntry;
    IEditor& ed = *tab->Editor;
    ed.SetCaret(std::max(p.column, 0), std::max(p.line, 0));
    if (p.message.find("Warning:") != std::string::npos) ++st.warnCount;
    SetErrorMark(ed, st.curEntry, p.line, p.column, green);
    if (position) {
      // Four lines of context above the entry.
      ed.SetTopLine(std::max(p.line - 5, 0));
      ed.SetCaret(std::max(p.column, 0), std::max(p.line, 0));
    }
    (void)opened;
  }
  rec.index = st.curEntry;
  st.table[static_cast<size_t>(st.curEntry)] = rec;
  if (!rec.pcu) {
    TErrPos& pos = slot.ErrorPositions[static_cast<size_t>(st.curEntry)];
    pos.FileName = rec.file;
    pos.Line = rec.line;
    pos.Column = rec.column;
    pos.Warning = row.find("Warning:") != std::string::npos;
  }
  AddRow(row);
  return true;
}

int TErrorList::ReadFile(const std::string& path, TReadKind kind, bool position) {
  if (path.empty() || !FileExists(path)) return -1;
  std::string bytes;
  if (!ReadFileBytes(path, bytes) || bytes.size() <= 4) return -2;
  m_files.ReloadChangedFiles();
  int made = 0, read = 0;
  for (const std::string& line : SplitLines(bytes)) {
    // The error file stops after ten lines, listed or not; the unused list goes on past filtered
    // lines until ten entries are made.
    if (kind == TReadKind::Errors && read >= MaxLinesRead) break;
    if (kind == TReadKind::Unused && made >= MaxLinesRead) break;
    if (HandleError(read, line, position)) ++made;
    ++read;
  }
  return made;
}

void TErrorList::ShowFirstEntry() {
  TErrorState& st = State();
  // While reading, curEntry held the last index. It must be saved before it is set to 0, since
  // Count() is derived from lastEntry.
  st.lastEntry = st.curEntry;
  st.curEntry = 0;
  GetNextError(0);
  m_files.UpdateCaption();
  if (OnFocusMain) OnFocusMain();
}

void TErrorList::NoErrorsBox(const std::string& name) {
  if (!name.empty() && m_app.Cur().WarningsX)
    m_app.Host().MessageBox(TMsgKind::Information, name + "\rNo errors found", mbOK);
}

bool TErrorList::CheckForErrors(const std::string& name, bool position) {
  ResetForRead();
  State().hasErrors = false;
  int made = ReadFile(ErrorFile(m_app.CurSlot), TReadKind::Errors, position);
  // A file that is too small or unreadable ends quietly, whereas a missing file or one without
  // listed entries may still bring up the "No errors found" box.
  if (made == -2) {
    Hide();
    return false;
  }
  if (made <= 0) {
    Hide();
    NoErrorsBox(name);
    return false;
  }
  if (position) m_app.MsgBeep();
  TErrorState& st = State();
  st.hasErrors = true;
  bool stop = true;
  ShowFirstEntry();
  if (!name.empty() && m_app.Settings.Diverse.ErrorPopup) {
    std::string count = std::to_string(st.Count());
    // Both counters start at -1, so they are equal when every entry is a warning: two warnings
    // give 1 and 1. Only then may the user choose to go on; with anything else in the list the run
    // stops.
    if (st.warnCount == st.lastEntry) {
      TMsgButton b = m_app.Host().MessageBox(
          TMsgKind::Warning, name + "\r" + count + " warnings found\r\rcontinue or abort", mbAbort | mbIgnore);
      if (b == mbIgnore) stop = false;
    } else {
      m_app.Host().MessageBox(TMsgKind::Error, name + "\r" + count + " errors found", mbOK);
    }
  }
  return stop;
}

bool TErrorList::CheckForUnused(bool position) {
  ResetForRead();
  std::string errFile = ErrorFile(m_app.CurSlot);
  int made = ReadFile(UnusedListFileName(errFile), TReadKind::Unused, position);
  // The panel keeps its visibility here, although the reset has already removed its rows.
  if (made == -2) return false;  // only emptied
  if (made <= 0) {
    Hide();
    return false;
  }
  ShowFirstEntry();
  return true;
}

void TErrorList::GetNextError(int i) {
  TErrorState& st = State();
  // lastEntry is the bound once reading is done.
  if (i < 0 || i > std::max(st.lastEntry, st.curEntry) || i >= static_cast<int>(m_rows.size())) return;
  const TErrRec& rec = st.table[static_cast<size_t>(i)];
  // If the source file has gone, the selection stays where it was.
  if (!FileExists(rec.file)) return;
  if (!rec.pcu && m_files.OpenFile(rec.file, Protection())) {
    if (TEditorTab* tab = m_app.Cur().CurEditor(); tab && m_app.EditorFiles().EnsureLoaded(*tab))
      JumpToErrorMark(*tab->Editor, i);
  }
  st.curMessage = m_rows[static_cast<size_t>(i)];
  st.curEntry = i;
  m_selected = i;
  Changed();
}

void TErrorList::RemoveWarnings() {
  if (!m_visible) return;
  ClearRows();
  Hide();
  tProjRec& s = m_app.Cur();
  // The switches must be off before the file is read, because Listed consults them for each line.
  // The empty name suppresses the message boxes.
  s.UnusedVarsX = s.UnusedProcsX = s.WarningsX = false;
  CheckForErrors("", true);
}

void TErrorList::ShowAllWarnings() {
  tProjRec& s = m_app.Cur();
  s.UnusedVarsX = s.UnusedProcsX = s.WarningsX = true;
  ClearRows();
  CheckForUnused(true);
}

// Any switch still on brings back the unused list; with all off, a visible panel returns to the
// plain error file.
void TErrorList::Refilter() {
  const tProjRec& s = m_app.Cur();
  if (s.UnusedVarsX || s.UnusedProcsX || s.WarningsX) {
    CheckForUnused(true);
  } else if (m_visible) {
    ClearRows();
    Hide();
    CheckForErrors("", true);
  }
}

void TErrorList::ToggleUnusedVars() {
  bool& sw = m_app.Cur().UnusedVarsX;
  sw = !sw;
  if (sw) CheckForUnused(true); else Refilter();
}

void TErrorList::ToggleUnusedProcs() {
  bool& sw = m_app.Cur().UnusedProcsX;
  sw = !sw;
  if (sw) CheckForUnused(true); else Refilter();
}

void TErrorList::ToggleWarnings() {
  bool& sw = m_app.Cur().WarningsX;
  sw = !sw;
  if (sw) CheckForUnused(true); else Refilter();
}

TFilterMenuState TErrorList::FilterMenuState() const {
  const tProjRec& s = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  TFilterMenuState m;
  // While the last check found errors the filter items are disabled and shown unchecked, whatever
  // the switches hold.
  m.enabled = !StateOf(m_app.CurSlot).hasErrors && s.CurEditor() != nullptr;
  if (m.enabled) {
    m.unusedVars = s.UnusedVarsX;
    m.unusedProcs = s.UnusedProcsX;
    m.warnings = s.WarningsX;
  }
  return m;
}

void TErrorList::LoadForProject(bool position) {
  CheckForErrors("", position);
  const tProjRec& s = m_app.Cur();
  // Errors take precedence: reading the unused list would clear their rows, so it is tried only
  // when the panel stayed hidden.
  if (!m_visible && (s.UnusedVarsX || s.UnusedProcsX || s.WarningsX)) CheckForUnused(position);
}

}  // namespace vesk
