/*
 * Opens files into the tabs of a project slot, reads their text and keeps look, protection,
 * caption and active tab in step. OpenFile goes to SetupTab, which makes the editor and reads the
 * file at once, while OpenFileUnshown can add a tab without an editor, whose text LoadEditor reads
 * when the tab is first shown. Code that needs the text therefore goes through EnsureLoaded or
 * Shown, and other code must cope with a null Editor. TabActivated sets the caption and the
 * read-only flag, then tells the listeners and the view. LoadTab stores the file's stamp, against
 * which DiskChanged compares later.
 */
#include "app/editor_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "app/editor_marks.h"
#include "app/editor_options.h"
#include "app/path_shorten.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

constexpr const char* NonameBase = "NONAME";

// Number of a "NONAME<n>" name, or 0.
int NonameNumber(const std::string& fileName) {
  if (!StartsWithNoCase(fileName, NonameBase)) return 0;
  // Six is the length of NonameBase; the two must change together.
  std::string digits = fileName.substr(6);
  // Three digits at most keep n below 1000; ReleaseNoname drops what is over 255.
  if (digits.empty() || digits.size() > 3) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool HasExt(const std::string& path, std::initializer_list<const char*> exts) {
  std::string ext = ExtractFileExt(path);
  for (const char* e : exts)
    if (SameText(ext, e)) return true;
  return false;
}

// Write permission as the user sees it: access() alone says yes to root for
// every file, so a file or folder without any write bit counts as read-only
// as well (the counterpart of the read-only attribute).
bool NotWritable(const std::string& path) {
  struct stat st;
  // A path that stat cannot find counts as writable, so a file not made yet is no obstacle.
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

}  // namespace

TEditorFiles::TEditorFiles(TVeskApp& app) : m_app(app), m_writer(&WriteFileAtomic) {}

TEditorFiles::~TEditorFiles() = default;

void TEditorFiles::SetFileWriter(TFileWriter writer) {
  // An empty writer brings back the atomic one, so m_writer can be called without a check; calling
  // an empty std::function throws.
  m_writer = writer ? std::move(writer) : TFileWriter(&WriteFileAtomic);
}

bool TEditorFiles::ReadOnlyDestination(const std::string& path) {
  if (path.empty()) return false;
  if (FileExists(path) && NotWritable(path)) return true;
  // Saving replaces the file through a new file in its folder.
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder.push_back('.');
  return DirectoryExists(folder) && NotWritable(folder);
}

bool TEditorFiles::IsPascalFile(const std::string& path) { return HasExt(path, {".PAS", ".PPAS", ".INC"}); }
bool TEditorFiles::IsListingFile(const std::string& path) { return HasExt(path, {".ASM", ".LST"}); }

std::string TEditorFiles::TabCaptionFor(const std::string& path) {
  std::string name = ExtractFileName(path);
  // "MAIN.PAS" shows as "MAIN", while "DEFS.INC" keeps its ending.
  if (SameText(ExtractFileExt(name), ".PAS")) name = ChangeFileExt(name, "");
  return name;
}

std::string TEditorFiles::ReadOnlyMessage(const std::string& name) {
  return "Destination of File " + name + "\r\nis read-only !\r\ncan not save File";
}

bool TEditorFiles::OpenProtection() const {
  return m_app.OpensProtected(m_app.CurSlot);
}

// ---------------------------------------------------------------- opening

int TEditorFiles::FindTab(int slot, const std::string& path) const {
  // The first match wins and case is not regarded: "Main.pas" and "MAIN.PAS" are one tab, also on
  // a disk that tells them apart.
  const tProjRec& s = Slot(slot);
  for (size_t i = 0; i < s.Tabs.size(); ++i)
    if (SameText(s.Tabs[i]->FileName, path)) return static_cast<int>(i);
  return -1;
}

bool TEditorFiles::OpenFile(const std::string& path, bool mayBeNew, bool protect) {
  if (SameText(ExtractFileExt(path), ".PCU")) return false;
  std::string file = NativePath(path);
  int slot = m_app.CurSlot;
  int found = FindTab(slot, file);
  // A tab may carry the path as it was given, so that spelling is tried as well when NativePath
  // changed it.
  if (found < 0 && file != path) found = FindTab(slot, path);
  if (found >= 0) {
    // The open tab keeps its own protection; `protect` counts only for a tab made here.
    ActivateTab(found);
    return true;
  }
  if (!FileExists(file) && !mayBeNew) {
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(path, 60) + "\" not found", mbOK);
    return false;
  }
  // isNew follows the disk, not mayBeNew, so a file that exists is read even when the caller
  // allows a new one.
  TEditorTab* tab = SetupTab(file, !FileExists(file), protect);
  if (!tab) return false;
  tProjRec& s = Slot(slot);
  if (!s.MainFile.empty() && SameText(NativePath(s.MainFile), file)) s.MainEditor = tab;

  for (const TErrPos& e : s.ErrorPositions) {
    if (e.Line < 0 || e.FileName.empty()) continue;
    if (!SameText(e.FileName, file) && !SameText(NativePath(e.FileName), file)) continue;
    tab->Editor->SetCaret(e.Column, e.Line);
    // The mark's number is the entry's index, got from its address in the vector, so the loop must
    // run over references, not copies.
    SetErrorMark(*tab->Editor, static_cast<int>(&e - s.ErrorPositions.data()), e.Line, e.Column, e.Warning);
    // Just the first error of the file that has a line moves the caret and gets a mark here.
    break;
  }
  TabActivated(slot);
  return true;
}

bool TEditorFiles::OpenFileUnshown(const std::string& path, bool protect, const TTabPlace* place) {
  if (SameText(ExtractFileExt(path), ".PCU")) return false;
  std::string file = NativePath(path);
  int slot = m_app.CurSlot;
  tProjRec& s = Slot(slot);
  int found = FindTab(slot, file);
  if (found < 0 && file != path) found = FindTab(slot, path);
  if (found >= 0) {
    s.ActiveTab = found;
    TEditorTab& t = *s.Tabs[static_cast<size_t>(found)];
    // A tab already read moves now; one still unread gets the place when LoadEditor runs.
    if (place && t.Editor) ApplyPlace(*t.Editor, *place);
    else if (place) t.Kept = *place;
    // Without a place, the open tab's protection is left alone too.
    if (place) ApplyProtection(t, protect);
    return true;
  }
  // A status call, no read: the text is read when the tab is first shown.
  if (!FileExists(file)) {
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(path, 60) + "\" not found", mbOK);
    return false;
  }
  // An error mark needs the text now.
  for (const TErrPos& e : s.ErrorPositions) {
    if (e.Line < 0 || e.FileName.empty()) continue;
    if (!SameText(e.FileName, file) && !SameText(NativePath(e.FileName), file)) continue;
    if (!OpenFile(path, false, protect)) return false;
    TEditorTab* t = Current();
    if (t && t->Editor && place) {
      // OpenFile has put the caret on the error; a place that was passed wins over it.
      ApplyPlace(*t->Editor, *place);
      ApplyProtection(*t, protect);
    }
    return true;
  }
  auto tab = std::make_unique<TEditorTab>();
  tab->FileName = file;
  tab->FileDate = UnixToDosDate(static_cast<int64_t>(std::time(nullptr)));
  tab->Protected = protect;
  tab->Caption = TabCaptionFor(file);
  if (place) tab->Kept = *place;
  if (ReadOnlyDestination(file)) m_app.MsgBeep();
  s.Tabs.push_back(std::move(tab));
  s.ActiveTab = static_cast<int>(s.Tabs.size()) - 1;
  // The names first: matching the main file's letter case asks the disk,
  // a hundred times in a restore.
  if (!s.MainFile.empty() && SameText(ExtractFileName(s.MainFile), ExtractFileName(file)) &&
      SameText(NativePath(s.MainFile), file))
    s.MainEditor = s.Tabs.back().get();
  return true;
}

IEditor* TEditorFiles::EnsureLoaded(TEditorTab& tab) {
  if (tab.Editor) return tab.Editor.get();
  int slot = SlotOf(tab);
  // The tab has no editor at this point, so false can only mean that none could be made; an
  // unreadable file still gives an editor.
  if (!LoadEditor(slot, tab)) return nullptr;
  // ActiveTabChanged is sent only for the slot's active tab; loading one in the background leaves
  // the window on the tab it shows.
  if (Slot(slot).CurEditor() == &tab) {
    m_app.View().ActiveTabChanged(slot);
    EditorStateChanged();
  }
  return tab.Editor.get();
}

bool TEditorFiles::LoadEditor(int slot, TEditorTab& tab) {
  if (tab.Editor) return false;
  tab.Editor = m_app.Editors().CreateEditor(slot);
  if (!tab.Editor) return false;
  // Comes before the text and the protection: ApplyProtection asks the analyzer set here whether
  // line numbers apply.
  PrepareEditor(tab);
  // A file gone since the load shows empty, as a new file; one that cannot
  // be read shows empty too but is never written over (see WriteTab).
  if (!FileExists(tab.FileName)) {
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(tab.FileName, 60) + "\" not found", mbOK);
  } else if (!LoadTab(tab)) {
    tab.ReadFailed = true;
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(tab.FileName, 60) + "\" can not be read", mbOK);
  }
  // Attached after the text is set, so filling the editor does not run the change handlers.
  AttachHandlers(slot, tab);
  ApplyPlace(*tab.Editor, tab.Kept);
  ApplyProtection(tab, tab.Protected);
  m_app.View().TabsChanged(slot);
  return true;
}

void TEditorFiles::ApplyPlace(IEditor& editor, const TTabPlace& place) {
  // The max keeps the upper bound at 0 for an editor with no lines; std::clamp needs a low bound
  // that is not above the high one.
  int lastLine = std::max(0, editor.LineCount() - 1);
  // The caret first: setting it scrolls, the top line then wins.
  editor.SetCaret(std::max(0, place.CaretColumn), std::clamp(place.CaretLine, 0, lastLine));
  editor.SetTopLine(std::clamp(place.TopLine, 0, lastLine));
  for (int k = 0; k < static_cast<int>(place.Bookmarks.size()); ++k)
    if (int line = place.Bookmarks[static_cast<size_t>(k)]; line >= 0) SetBookmark(editor, k, std::min(line, lastLine));
}

TTabPlace TEditorFiles::PlaceOf(const TEditorTab& tab) {
  // A tab whose file could not be read keeps the place it was restored with.
  if (!tab.Editor || tab.ReadFailed) return tab.Kept;
  const IEditor& e = *tab.Editor;
  TTabPlace p;
  p.CaretLine = e.CaretLine();
  p.CaretColumn = e.CaretColumn();
  p.TopLine = e.TopLine();
  for (int k = 0; k < static_cast<int>(p.Bookmarks.size()); ++k) {
    int line = BookmarkLine(e, k);
    p.Bookmarks[static_cast<size_t>(k)] = line >= 0 ? line : TTabPlace::NoBookmark;
  }
  return p;
}

bool TEditorFiles::ShowsProtected(const TEditorTab& tab) const {
  if (tab.Editor) return tab.Editor->ReadOnly();
  // The same rule as in ApplyProtection, worked out from the stored flag since there is no editor
  // to ask. The two must agree, or a caption changes colour when the tab is read.
  return (tab.Protected || ProjectReadOnly(SlotOf(tab))) && !IsListingFile(tab.FileName);
}

TEditorTab* TEditorFiles::Shown() {
  TEditorTab* t = Current();
  // Null also when no editor can be made, so callers use t->Editor without a check.
  return t && EnsureLoaded(*t) ? t : nullptr;
}

bool TEditorFiles::OpenFileAt(const std::string& path, int line, int column, bool protect) {
  if (!OpenFile(path, false, protect)) return false;
  TEditorTab* tab = Shown();
  if (!tab) return false;
  // Set after OpenFile, so this place wins over an error position that moved the caret there.
  tab->Editor->SetCaret(column, line);
  tab->Editor->SetFocus();
  EditorStateChanged();
  return true;
}

TEditorLook TEditorFiles::BaseLook() const {
  return BaseEditorLook(m_app.Settings.Editor);
}

std::string TEditorFiles::AnalyzerFor(const std::string& path) const {
  // A hook that is set decides alone: its empty answer does not fall back to the extension.
  if (Hooks.ChooseAnalyzer) return Hooks.ChooseAnalyzer(path);
  if (IsPascalFile(path)) return "Pascal";
  if (IsListingFile(path)) return "Assembler";
  return "";
}

TEditorTab* TEditorFiles::SetupTab(const std::string& path, bool isNew, bool protect) {
  int slot = m_app.CurSlot;
  // The tab belongs to this pointer until it is pushed, so the early returns drop it and its
  // editor and leave the slot as it was.
  auto tab = std::make_unique<TEditorTab>();
  tab->Editor = m_app.Editors().CreateEditor(slot);
  if (!tab->Editor) return nullptr;
  tab->FileName = path;
  tab->FileDate = UnixToDosDate(static_cast<int64_t>(std::time(nullptr)));
  tab->Protected = protect;
  PrepareEditor(*tab);

  if (!isNew && FileExists(path)) {
    if (!LoadTab(*tab)) {
      m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(path, 60) + "\" can not be read", mbOK);
      return nullptr;
    }
    if (ReadOnlyDestination(path)) m_app.MsgBeep();
  }
  tab->Caption = TabCaptionFor(path);

  tProjRec& s = Slot(slot);
  s.Tabs.push_back(std::move(tab));
  // Stays valid when the list grows or is reordered, because the vector holds owning pointers and
  // the tab itself does not move.
  TEditorTab* t = s.Tabs.back().get();
  s.ActiveTab = static_cast<int>(s.Tabs.size()) - 1;
  AttachHandlers(slot, *t);
  t->Editor->SetCaret(0, 0);
  t->Editor->SetTopLine(0);
  // Must follow the push: it compares the tab with Current() and asks SlotOf for its slot.
  // TabActivated is left to the caller.
  ApplyProtection(*t, protect);
  m_app.View().TabsChanged(slot);
  return t;
}

void TEditorFiles::PrepareEditor(TEditorTab& tab) {
  tab.Editor->ApplyLook(BaseLook());
  tab.Editor->SetSelMode(m_columnSelection ? TSelMode::Column : TSelMode::Normal);
  tab.Editor->SetAnalyzer(AnalyzerFor(tab.FileName));
}

void TEditorFiles::AttachHandlers(int slot, TEditorTab& tab) {
  AttachEvents(slot, tab);
  if (IsPascalFile(tab.FileName) && Hooks.AttachPascalHandlers) Hooks.AttachPascalHandlers(slot, tab);
}

void TEditorFiles::AttachEvents(int slot, TEditorTab& tab) {
  IEditor* ed = tab.Editor.get();
  TEditorEvents ev;
  // The handlers hold `this`, so the object must outlive the editors that keep them.
  ev.onChange = [this] { EditorStateChanged(); };
  ev.onStatusChange = [this] { m_app.View().StatusChanged(); };
  // The first key on unmodified text starts a new round of change marks.
  ev.onFirstKey = [ed] { ed->ClearLineChangeMarks(0, std::max(0, ed->LineCount() - 1)); };
  ed->SetEvents(std::move(ev));
}

void TEditorFiles::EditorStateChanged() {
  m_app.View().StatusChanged();
  m_app.View().ButtonsChanged();
}

bool TEditorFiles::LoadTab(TEditorTab& tab) {
  std::string bytes;
  if (!ReadFileBytes(tab.FileName, bytes)) return false;
  tab.Editor->SetText(bytes);
  StoreDiskDate(tab);
  return true;
}

void TEditorFiles::StoreDiskDate(TEditorTab& tab) {
  TFileStamp st = StampOf(tab.FileName);
  tab.FileDate = FileDateDos(tab.FileName);
  tab.DiskMtimeNs = st.exists ? st.mtimeNs : 0;
  tab.DiskSize = st.exists ? st.size : 0;
}

bool TEditorFiles::DiskChanged(const TEditorTab& tab) const {
  TFileStamp st = StampOf(tab.FileName);
  // A missing file counts as date 0, so one removed after it was read differs from the stored
  // date.
  uint32_t disk = st.exists ? FileDateDos(tab.FileName) : 0;
  if (disk != tab.FileDate) return true;
  // A DOS date has two-second steps; the nanosecond time and the size catch a second write within
  // the same step.
  return st.exists && (st.mtimeNs != tab.DiskMtimeNs || st.size != tab.DiskSize);
}

// ------------------------------------------------------------- protection

void TEditorFiles::ApplyProtection(TEditorTab& tab, bool protect) {
  if (!tab.Editor) {
    // The look is applied when the tab is read; the flag is kept now.
    tab.Protected = protect;
    if (Current() == &tab) m_fileReadOnly = protect || ProjectReadOnly(SlotOf(tab));
    return;
  }
  const TEditorSettings& e = m_app.Settings.Editor;
  IEditor& ed = *tab.Editor;
  TEditorLook look = ed.Look();
  look.fontName = e.FontName;
  look.fontSize = e.FontSize;
  look.fontStyle = e.FontStyle;
  look.options = e.EditorOpt;
  if (!ed.Analyzer().empty()) {
    look.lineNumbersVisible = e.LineNumbersVisible;
    look.numberingStyle = e.NumberingStyle;
  }
  look.rightEdge = e.RightEdge;
  look.rightEdgeColor = static_cast<uint32_t>(e.RightEdgeColor);

  bool listing = IsListingFile(tab.FileName);
  if (IsPascalFile(tab.FileName)) {
    look.textColor = static_cast<uint32_t>(e.TextColor);
  } else if (!listing) {
    look.textColor = 0;
    look.backColor = 16777215;
  }
  int slot = SlotOf(tab);
  bool isProtected = protect || ProjectReadOnly(slot);
  // The tab keeps its own wish, not isProtected, so once the project stops being read-only the
  // next call with this flag can unlock it.
  tab.Protected = protect;
  if (isProtected && !listing) {
    ed.SetReadOnly(true);
    look.backColor = static_cast<uint32_t>(e.ReadOnlyColor);
    look.textColor = static_cast<uint32_t>(e.WrProtColor);
  } else {
    ed.SetReadOnly(false);
    look.backColor = static_cast<uint32_t>(e.TextBack);
  }
  ed.ApplyLook(look);
  // The flag belongs to the current tab; protecting a tab in the background must not change it.
  if (Current() == &tab) m_fileReadOnly = isProtected;
}

// ----------------------------------------------------------- active tab

void TEditorFiles::ActivateTab(int index, bool show) {
  tProjRec& s = m_app.Cur();
  if (index < 0 || index >= static_cast<int>(s.Tabs.size())) return;
  s.ActiveTab = index;
  TabActivated(m_app.CurSlot, show);
}

void TEditorFiles::NotifyActiveFile(int slot) {
  if (Hooks.ActiveFileChanged.Empty()) return;
  const TEditorTab* tab = Slot(slot).CurEditor();
  m_app.Host().SetBusy(true);
  Hooks.ActiveFileChanged(slot, tab ? tab->FileName : std::string());
  m_app.Host().SetBusy(false);
}

void TEditorFiles::TabActivated(int slot, bool show) {
  // While closing, no text is read and nobody is told.
  if (m_app.Closing) return;
  tProjRec& s = Slot(slot);
  TEditorTab* tab = s.CurEditor();
  // The tab shown is read now, the first time it is shown.
  if (tab && show) LoadEditor(slot, *tab);
  if (tab) {
    // Flag and caption are set before the listeners and the view run, so they find the new tab's
    // state.
    m_fileReadOnly = tab->Protected || s.ReadOnly;
    m_caption = "VARDO VESK32 [" + s.ProjectName + "]-[" + tab->FileName + "]";
    m_app.View().CaptionChanged(m_caption);
  } else {
    m_fileReadOnly = s.ReadOnly;
    UpdateCaption();
  }
  NotifyActiveFile(slot);
  m_app.View().ActiveTabChanged(slot);
  EditorStateChanged();
}

std::string TEditorFiles::MainCaption() const {
  const tProjRec& s = m_app.Slots[static_cast<size_t>(m_app.CurSlot)];
  std::string c = "VARDO VESK32  [" + s.ProjectName + "]";
  if (TEditorTab* t = s.CurEditor()) c += "-[" + t->Caption + "]";
  return c;
}

void TEditorFiles::UpdateCaption() {
  m_caption = MainCaption();
  m_app.View().CaptionChanged(m_caption);
}

void TEditorFiles::MoveTab(int slot, int from, int to) {
  tProjRec& s = Slot(slot);
  int n = static_cast<int>(s.Tabs.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  // Indexes shift with the move, so the active tab is remembered by pointer and its index looked
  // up again at the end.
  TEditorTab* active = s.CurEditor();
  auto moved = std::move(s.Tabs[static_cast<size_t>(from)]);
  s.Tabs.erase(s.Tabs.begin() + from);
  // `to` counts in the list without the moved tab: A B C D with from 0 and to 2 becomes B C D,
  // then B C A D, so A ends at index 2.
  s.Tabs.insert(s.Tabs.begin() + to, std::move(moved));
  for (int i = 0; i < n; ++i)
    if (s.Tabs[static_cast<size_t>(i)].get() == active) s.ActiveTab = i;
  m_app.View().TabsChanged(slot);
}

TTabCaptionStyle TEditorFiles::CaptionStyle(int slot, int index) const {
  const tProjRec& s = Slot(slot);
  TTabCaptionStyle st;
  if (m_app.Closing || index < 0 || index >= static_cast<int>(s.Tabs.size())) return st;
  const TEditorTab& t = *s.Tabs[static_cast<size_t>(index)];
  st.text = t.Caption;
  st.bold = index == s.ActiveTab;
  st.color = st.bold ? TabActiveColor : TabNormalColor;
  // The protected colour wins over the active one; bold still shows which tab is active.
  if (ShowsProtected(t)) st.color = TabProtectedColor;
  return st;
}

// ------------------------------------------------------------------ NONAME

int TEditorFiles::TakeNoname() {
  for (int n = 1; n <= 255; ++n)
    if (!m_noname.test(static_cast<size_t>(n))) {
      m_noname.set(static_cast<size_t>(n));
      return n;
    }
  // Every number was handed out once: numbers of tabs closed unsaved are
  // only reused now, so the command keeps working in a long session.
  for (int n = 1; n <= 255; ++n) {
    bool shown = false;
    for (int s = 0; s < TVeskApp::SlotCount && !shown; ++s)
      shown = FindTab(s, NonameBase + std::to_string(n)) >= 0;
    // The bit of n is set already, so it is returned as it is.
    if (!shown) return n;
  }
  return 0;
}

void TEditorFiles::ReleaseNoname(const std::string& fileName) {
  int n = NonameNumber(fileName);
  if (n >= 1 && n <= 255) m_noname.reset(static_cast<size_t>(n));
}

TEditorTab* TEditorFiles::NewFile() {
  int n = TakeNoname();
  if (n == 0) {
    m_app.MsgBeep();
    return nullptr;
  }
  // isNew keeps SetupTab from reading a file that happens to have this name.
  TEditorTab* tab = SetupTab(NonameBase + std::to_string(n), true, false);
  if (tab) TabActivated(m_app.CurSlot);
  return tab;
}

// ----------------------------------------------------------------- dialogs

std::vector<TFileFilter> TEditorFiles::Filters() const {
  return {{"Text files (*.txt)", "*.txt"},
          {"Source files (*.pas;*.inc)", "*.pas;*.inc"},
          {"All files (*.*)", "*.*"},
          {"Output files", "*.asm;*.lst"}};
}

TFileDialogRequest TEditorFiles::DialogRequest(int slot, const std::string& title) const {
  TFileDialogRequest r;
  r.title = title;
  r.filters = Filters();
  r.filterIndex = 1;
  r.initialFolder = Slot(slot).ProjectFolder;
  return r;
}

void TEditorFiles::OpenDialog() {
  TFileDialogRequest r = DialogRequest(m_app.CurSlot, "Open File");
  r.multiSelect = true;
  std::vector<std::string> files = m_app.Host().OpenFileDialog(r);
  // Asked once, so files chosen together share one protection.
  bool protect = OpenProtection();
  for (const std::string& f : files) OpenFile(f, false, protect);
  // TabActivated put the full file name in the caption; this sets the shorter form from
  // MainCaption.
  UpdateCaption();
}

}  // namespace vesk
