/*
 * Serves the mouse and key gestures of the Pascal editors: status text for the word under the
 * mouse, links armed with Ctrl or Shift, and clicks that follow them to a declaration, a unit's
 * file or the assembler listing. Attach puts the handlers into an editor; a move arms a link in
 * the m_link fields and m_listingLine, the button release acts on it, and KeyUp, TabChanged or
 * CancelHints drops it. OpenAtRow stores the caret on the slot's jump stack before it moves, and
 * JumpBack takes it off again. Words are found with line states cached per editor, which an edit
 * invalidates.
 */
#include "analysis/hint_service.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/dictionary.h"
#include "analysis/func_lists.h"
#include "analysis/sym_hints.h"
#include "app/editor_files.h"
#include "app/ini_editor.h"
#include "build/tool_defs.h"
#include "platform/paths.h"

namespace vesk {

namespace {

bool IsPcu(const std::string& name) { return SameText(ExtractFileExt(name), ".PCU"); }

// The modifier and button part of a key state that decides the gesture.
constexpr unsigned kGestureKeys = ksShift | ksCtrl | ksAlt | ksLeft | ksRight | ksMiddle;

// Folded to upper case because PopupText compares the result exactly with ".PAS" and with the
// dictionary's DictExt.
std::string UpperExt(const std::string& path) {
  std::string e = ExtractFileExt(SymNamePart(path));
  for (char& c : e)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return e;
}

// "name=declaration" entries of the compiler function list: the
// declaration of a name (no case), or "" with found false.
std::string FuncDeclaration(const TSysFuncList& list, const std::string& word, bool& found) {
  // Tells an entry whose declaration is empty from a name that is not in the list, as both return
  // "".
  found = false;
  for (const std::string& e : list.Entries) {
    const size_t eq = e.find('=');
    if (eq == std::string::npos || !SameText(e.substr(0, eq), word)) continue;
    found = true;
    return e.substr(eq + 1);
  }
  return {};
}

}  // namespace

// AttachPascalHandlers and CanJumpBack hold one callback each and are overwritten here, so one
// application object can be served by one hint service at a time. ActiveFileChanged takes several
// listeners, hence the handle kept for its removal.
THintService::THintService(TVeskApp& app, TSymbolService& symbols) : m_app(app), m_symbols(symbols) {
  app.ProjectHooks().Add(this);
  symbols.SetJumps(this);
  TEditorFilesHooks& hooks = app.EditorFiles().Hooks;
  hooks.AttachPascalHandlers = [this](int, TEditorTab& tab) { Attach(tab); };
  hooks.CanJumpBack = [this](int slot) { return !m_app.Slots[static_cast<size_t>(slot)].Jumps.Empty(); };
  m_listener = hooks.ActiveFileChanged.Add([this](int slot, const std::string&) { TabChanged(slot); });
}

// Editors can outlive the service with the handlers of Attach still in place. Clearing the shared
// flag first makes those handlers do nothing from here on, apart from passing edits to the earlier
// change handler.
THintService::~THintService() {
  *m_alive = false;
  m_app.ProjectHooks().Remove(this);
  // With m_symbolsGone set, m_symbols is not touched any more.
  if (!m_symbolsGone) m_symbols.SetJumps(nullptr);
  TEditorFilesHooks& hooks = m_app.EditorFiles().Hooks;
  hooks.AttachPascalHandlers = nullptr;
  hooks.CanJumpBack = nullptr;
  hooks.ActiveFileChanged.Remove(m_listener);
}

// Hints act on the editor the user sees: a restored tab whose text was
// not read yet has no editor and nothing to hint at.
TEditorTab* THintService::Tab() const {
  TEditorTab* tab = m_app.Cur().CurEditor();
  return tab && tab->Editor ? tab : nullptr;
}

tSlotSymbols& THintService::Table() { return m_symbols.Table(m_app.CurSlot); }

void THintService::Attach(TEditorTab& tab) {
  IEditor* ed = tab.Editor.get();
  if (!ed) return;
  m_caches[ed].Invalidate();  // a new editor may sit where an old one was
  // Starts from the editor's present events, so those not replaced below survive. The old change
  // handler is called after ours; the five others set here replace what was there.
  TEditorEvents ev = ed->Events();
  // A weak pointer, because the handlers must not keep the flag alive: a failed lock means the
  // same as a cleared flag.
  std::weak_ptr<bool> alive = m_alive;
  auto live = [alive] { auto a = alive.lock(); return a && *a; };
  auto prevChange = ev.onChange;
  ev.onChange = [this, ed, live, prevChange] {
    if (live()) m_caches[ed].Invalidate();
    if (prevChange) prevChange();
  };
  // Gestures count only in the current editor.
  auto current = [this, ed, live] { return live() && Tab() && Tab()->Editor.get() == ed; };
  ev.onMouseMove = [this, current](int row, int column, unsigned keys) {
    if (current()) MouseMove(row, column, keys);
  };
  // The result says whether a link or listing line was armed in the current editor, not whether
  // the click led to a jump.
  ev.onMouseUp = [this, current](int row, int column, unsigned keys) {
    if (!current() || (m_linkLine < 0 && m_listingLine < 0)) return false;
    MouseUp(row, column, keys);
    return true;
  };
  ev.onMouseEnter = [this, current] {
    if (current()) MouseEnter();
  };
  ev.onKeyUp = [this, current](unsigned keys) {
    if (current()) KeyUp(keys);
  };
  ev.onTyped = [this, current](char ch) {
    if (current()) Typed(ch);
  };
  ed->SetEvents(std::move(ev));
}

bool THintService::IsReserved(std::string_view word) {
  const TDictionary* dict = m_app.Dictionary.get();
  // Without a dictionary no word counts as reserved.
  if (!dict) return false;
  // The word set is built again when the dictionary object or its word count has changed, not for
  // each word asked about, since mouse moves come through here.
  if (m_reservedFrom != dict || m_reservedCount != dict->WordCount) {
    std::vector<std::string> words;
    words.reserve(dict->Lines().size());
    for (const std::string& l : dict->Lines()) words.push_back(DictWordPart(l));
    m_reserved.Assign(words);
    m_reservedFrom = dict;
    m_reservedCount = dict->WordCount;
  }
  return m_reserved.Contains(word);
}

// Returns an invalid span for a row outside the text. The state at the start of the row is needed
// because a comment opened on an earlier line cannot be seen from the row itself.
TIdentSpan THintService::WordAt(IEditor& editor, int row, int column, bool atCaret) {
  if (row < 0 || row >= editor.LineCount()) return {};
  const TLexState state = m_caches[&editor].StateAt(editor, row);
  return IdentAt(editor.GetLine(row), state, column, atCaret, [this](std::string_view w) { return IsReserved(w); });
}

// ---- mouse moves ------------------------------------------------------------------------------

void THintService::MouseMove(int row, int column, unsigned keys) {
  TEditorTab* tab = Tab();
  if (!tab) return;
  // The comparison is exact after masking: Ctrl together with Shift, Alt or a pressed button
  // counts as a plain move and arms nothing.
  const unsigned k = keys & kGestureKeys;
  if (k == ksCtrl) CtrlMove(*tab, row, column);
  else if (k == ksShift) ShiftMove(*tab, row, column);
  else PlainMove(*tab, row, column);
}

std::string THintService::EnumText(const std::string& fileName, const std::string& word) {
  const tProjRec& s = m_app.Cur();
  if (s.MainFile.empty()) return {};
  TIniEditor enu(ResolveCase(ChangeFileExt(s.MainFile, ".enu")));
  // 65535 stands for a missing key, so an entry with that very value is treated as not found too.
  // A found one reads like "type enum : Red = 2".
  const int v = enu.ReadInt(SymBaseName(fileName), word, 65535);
  return v == 65535 ? std::string() : "type enum : " + word + " = " + std::to_string(v);
}

std::string THintService::StatusTextAt(IEditor& editor, const std::string& fileName, int row, int column) {
  const TIdentSpan w = WordAt(editor, row, column, false);
  if (!w.Valid()) return {};
  // A known symbol comes first, then the enum file, and at last the bare word, so a valid word
  // always gives some text.
  if (const tSymbDef* sym = FindForStatus(Table(), fileName, w.Text)) return SymStatusText(*sym, w.Text);
  const std::string e = EnumText(fileName, w.Text);
  return e.empty() ? w.Text : e;
}

void THintService::PlainMove(TEditorTab& tab, int row, int column) {
  const TIdentSpan w = WordAt(*tab.Editor, row, column, false);
  // An armed link is left alone here; its end comes with the release of the key. Off any word the
  // status text is emptied.
  m_hoverRow = w.Valid() ? row : -1;
  m_hoverStart = w.Valid() ? w.Start : -1;
  m_status = w.Valid() ? StatusTextAt(*tab.Editor, tab.FileName, row, column) : std::string();
  m_app.View().StatusText(m_status);
}

// Decides whether a Ctrl click on the word could lead somewhere. The file's own scope goes before
// exported symbols, and a symbol from a compiled unit counts only when it has declarations to
// show. A symbol found this way settles the answer, so unit names and built-in symbols are tried
// just when there is none.
bool THintService::Arms(TEditorTab& tab, const std::string& word) {
  tSlotSymbols& t = Table();
  const int scope = ScopeOfFile(t, tab.FileName);
  const tSymbDef* sym = FindInScope(t, scope, word);
  if (!sym) sym = FindExported(t, scope, word);
  if (sym) return !IsPcu(sym->UnitName) || !DeclarationLines(*sym).empty();
  for (int i = 1; i <= t.FileCount; ++i)
    if (SameText(SymBaseName(t.File(i)->FileName), word)) return true;
  // Built-in symbols a unit does not see through its scope link too: the
  // click shows their declarations or beeps.
  return FindSystem(t, word) != nullptr;
}

void THintService::ShowClocks() {
  const tProjRec& s = m_app.Cur();
  if (s.MainFile.empty()) return;
  TIniEditor rept(ResolveCase(ChangeFileExt(s.MainFile, ".rept")));
  // A missing key reads as "0" and is shown as a clock of 0.
  auto hz = [&](const char* key) { return std::atoll(rept.ReadStr("CPU", key, "0").c_str()); };
  m_app.Message(TMsgKind::Information,
                "ProcClock = " + ClockText(hz("Clock")) + "\r\nPeriphClock2 = " + ClockText(hz("PeriphClock2")) +
                    "\r\nPeriphClock4 = " + ClockText(hz("PeriphClock4")),
                mbOK);
}

void THintService::CtrlMove(TEditorTab& tab, int row, int column) {
  const TIdentSpan w = WordAt(*tab.Editor, row, column, false);
  if (!w.Valid()) {
    // Forgetting the position lets the clocks be shown again when the mouse comes back to the same
    // word.
    m_clockRow = m_clockCol = -1;
    Disarm();
    return;
  }
  m_hoverRow = row;
  m_hoverStart = w.Start;
  if (SameText(w.Text, "OSCTYPE")) {
    // Once per word under the mouse, not once per move.
    if (m_clockRow != row || m_clockCol != w.Start) {
      // Stored before the message is shown, so a move handled while it is open does not bring up a
      // second one.
      m_clockRow = row;
      m_clockCol = w.Start;
      ShowClocks();
    }
  } else {
    m_clockRow = m_clockCol = -1;
  }
  if (Arms(tab, w.Text)) Arm(tab, w.Text, row, w.Start, w.End);
  else Disarm();
}

void THintService::ShiftMove(TEditorTab& tab, int row, int column) {
  // A negative result means that this row has no line in the listing; Disarm then puts the field
  // back to -1.
  m_listingLine = ListingLineOf(Table(), tab.FileName, row);
  if (m_listingLine < 0) {
    Disarm();
    return;
  }
  const TIdentSpan w = WordAt(*tab.Editor, row, column, false);
  // Off any word the whole row becomes the link, with an empty word: a Shift click needs the
  // listing line alone.
  const int length = static_cast<int>(tab.Editor->GetLine(row).size());
  if (w.Valid()) Arm(tab, w.Text, row, w.Start, w.End);
  else Arm(tab, std::string(), row, 0, length);
}

// These fields are what MouseUp checks later; SetLink merely shows the link in the editor.
void THintService::Arm(TEditorTab& tab, const std::string& word, int row, int start, int end) {
  m_linkWord = word;
  m_linkLine = row;
  m_linkCol = start;
  tab.Editor->SetLink(row, start, end);
}

// Comes with nearly every Ctrl move off a word, so SetLink is called just when the editor has a
// link to remove.
void THintService::Disarm() {
  m_hoverRow = m_hoverStart = -1;
  m_linkWord.clear();
  m_linkLine = m_linkCol = -1;
  m_listingLine = -1;
  if (TEditorTab* tab = Tab())
    if (tab->Editor->LinkRow() >= 0) tab->Editor->SetLink(-1, 0, 0);
}

void THintService::MouseEnter() { m_hoverRow = m_hoverStart = -1; }

void THintService::KeyUp(unsigned) {
  // Releasing Ctrl or Shift ends the link; the listing line stays for a
  // Shift click only while Shift is held.
  m_clockRow = m_clockCol = -1;
  m_linkWord.clear();
  m_linkLine = m_linkCol = -1;
  m_listingLine = -1;
  if (TEditorTab* tab = Tab())
    if (tab->Editor->LinkRow() >= 0) tab->Editor->SetLink(-1, 0, 0);
}

// ---- clicks -----------------------------------------------------------------------------------

TJumpResult THintService::MouseUp(int row, int column, unsigned keys) {
  // The button itself is left out of this mask, as it is tested on its own below.
  const unsigned k = keys & (ksShift | ksCtrl | ksAlt);
  if (!(keys & ksLeft)) return {};
  if (k == ksShift && m_listingLine >= 0) return ShiftClick();
  if (k != ksCtrl || m_linkLine < 0 || m_linkWord.empty()) return {};
  // The release must be on the row where the link was armed; the column does not matter.
  if (row != m_linkLine) return {};
  (void)column;
  // A copy, because the jump can change the tab, and TabChanged clears m_linkWord while CtrlClick
  // still holds a reference to its argument.
  const std::string word = m_linkWord;
  return CtrlClick(word, false);
}

// Does what a Ctrl click does, but for the word at the caret and without an armed link. The true
// passed on makes OpenAtRow focus the editor instead of selecting the row.
TJumpResult THintService::JumpToBtnClick() {
  TEditorTab* tab = Tab();
  if (!tab) return {};
  const TIdentSpan w = WordAt(*tab->Editor, tab->Editor->CaretLine(), tab->Editor->CaretColumn(), true);
  if (!w.Valid()) {
    m_app.MsgBeep();
    return {};
  }
  return CtrlClick(w.Text, true);
}

// Tries in turn the file's own symbols, symbols exported by other scopes, unit names and built-in
// symbols, and beeps when none fits. On the declaration line of a symbol that is not exported, the
// other scopes are asked first, so that the click leads away from where the caret already is.
TJumpResult THintService::CtrlClick(const std::string& word, bool fromButton) {
  TEditorTab* tab = Tab();
  if (!tab) return {};
  tSlotSymbols& t = Table();
  const int scope = ScopeOfFile(t, tab->FileName);
  const tSymbDef* sym = scope >= 0 ? TDict::Find(t.Dict[static_cast<size_t>(scope)].LocalDict, word) : nullptr;
  // An entry from a compiled unit is dropped here, which leaves the word to JumpOther, where
  // declarations are shown instead of a file.
  if (sym && IsPcu(sym->UnitName)) sym = nullptr;
  if (sym) {
    if (sym->UnitName == "SYSTEM") return Declarations(*sym);
    if (sym->Exported) return JumpToSym(*sym, fromButton);
    if (tab->Editor->CaretLine() + 1 != sym->Line) return JumpToSym(*sym, fromButton);
    // On the declaration: to its counterpart in another scope, else here.
    TJumpResult other = JumpOther(word, scope, fromButton);
    if (other.Kind != TJumpResult::TKind::None) return other;
    return JumpToSym(*sym, fromButton);
  }
  TJumpResult other = JumpOther(word, scope, fromButton);
  if (other.Kind != TJumpResult::TKind::None) return other;
  // A unit's name opens its file.
  for (int i = 1; i <= t.FileCount; ++i) {
    const std::string& name = t.File(i)->FileName;
    if (!SameText(SymBaseName(name), word)) continue;
    if (IsPcu(name)) return {};  // a compiled unit has no text to show
    // Has to come before OpenFile, after which the current tab is the unit's and the place left is
    // no longer known.
    StoreJmpRec();
    const bool opened = m_app.EditorFiles().OpenFile(NativePath(ExpandPath(name, m_app.Cur().ProjectFolder)), false,
                                                     m_app.OpensProtected(m_app.CurSlot));
    m_app.View().ButtonsChanged();
    TJumpResult r;
    if (opened) r.Kind = TJumpResult::TKind::Jump;
    return r;
  }
  if (const tSymbDef* system = FindSystem(t, word); system && !DeclarationLines(*system).empty())
    return Declarations(*system);
  m_app.MsgBeep();
  return {};
}

// A result of kind None lets CtrlClick go on with its next choice. Symbols of SYSTEM and of
// compiled units show their declarations, as there is no source to open.
TJumpResult THintService::JumpOther(const std::string& word, int scope, bool fromButton) {
  const tSymbDef* sym = FindExported(Table(), scope, word);
  if (!sym) return {};
  if (sym->UnitName == "SYSTEM" || IsPcu(sym->UnitName)) return Declarations(*sym);
  return JumpToSym(*sym, fromButton);
}

// Returns "" for an unknown file number or an empty name; JumpToSym then stays in the current
// file.
std::string THintService::SymFilePath(const tSymbDef& sym) {
  const tFileDesc* f = Table().File(sym.FileNo);
  if (!f || f->FileName.empty()) return {};
  return NativePath(ExpandPath(f->FileName, m_app.Cur().ProjectFolder));
}

TJumpResult THintService::JumpToSym(const tSymbDef& sym, bool fromButton) {
  std::string path = SymFilePath(sym);
  if (IsPcu(path)) return Declarations(sym);
  if (path.empty() && Tab()) path = Tab()->FileName;  // no file known: where the user is
  // Turns the 1-based line into a row, so 12 gives 11, and a line of 0 still gives row 0. A jump
  // from the button takes the focus, one from a click selects the row.
  return OpenAtRow(path, std::max(0, sym.Line - 1), 0, fromButton, !fromButton);
}

TJumpResult THintService::OpenAtRow(const std::string& path, int row, int column, bool fromButton, bool selectRow) {
  TEditorTab* tab = Tab();
  if (!tab) return {};
  // The old mark is removed and the position stored while the old tab is still the current one;
  // OpenFile changes that.
  UnmarkLine();
  StoreJmpRec();
  m_app.View().ButtonsChanged();
  // The tab's name is compared as stored and in native form, so a jump within the same file does
  // not open it again.
  if (!SameText(tab->FileName, path) && !SameText(NativePath(tab->FileName), path)) {
    if (!m_app.EditorFiles().OpenFile(path, false, m_app.OpensProtected(m_app.CurSlot))) return {};
    // The pointer from before belongs to the old tab, so the current one is fetched again.
    tab = Tab();
    if (!tab) return {};
  }
  IEditor& ed = *tab->Editor;
  // A row past the end, as from symbols older than the text, goes to the last line; an empty text
  // gives row 0.
  row = std::clamp(row, 0, std::max(0, ed.LineCount() - 1));
  const int visible = std::max(1, ed.VisibleLineCount());
  if (row < ed.TopLine() + 2 || row > ed.TopLine() + visible - 3) ed.SetTopLine(std::max(0, row - visible / 2));
  ed.SetCaret(column, row);
  // Set after the file is open, since a tab change clears the marks of the slot.
  MarkLine(row);
  if (selectRow) ed.SelectRow(row);
  if (fromButton) ed.SetFocus();
  TJumpResult r;
  r.Kind = TJumpResult::TKind::Jump;
  return r;
}

// The kind stays None after a beep, so callers can tell an empty declaration from one that was
// shown.
TJumpResult THintService::Declarations(const tSymbDef& sym) {
  TJumpResult r;
  if (ShowDeclarations(sym, r.Lines)) {
    r.Kind = TJumpResult::TKind::Declarations;
    return r;
  }
  r.Lines.clear();
  m_app.MsgBeep();
  return r;
}

TJumpResult THintService::ShiftClick() {
  const int listing = m_listingLine;
  // Taken and cleared before the jump, so one arming serves one click.
  m_listingLine = -1;
  const tProjRec& s = m_app.Cur();
  if (s.MainFile.empty() || listing < 1) return {};
  const std::string asmFile = ResolveCase(ChangeFileExt(NativePath(s.MainFile), ".asm"));
  // Listing lines count from 1 and rows from 0, hence the subtraction.
  TJumpResult r = OpenAtRow(asmFile, listing - 1, 1, false, false);
  if (TEditorTab* tab = Tab()) tab->Editor->SetLink(-1, 0, 0);
  m_linkWord.clear();
  m_linkLine = m_linkCol = -1;
  return r;
}

// ---- the jump stack ---------------------------------------------------------------------------

void THintService::StoreJmpRec() {
  TEditorTab* tab = Tab();
  if (!tab) return;
  tProjRec& s = m_app.Cur();
  // The place is kept twice: JumpBack tries the marker first and uses the offset when the marker
  // is gone.
  TJmpRec e;
  e.FileName = tab->FileName;
  e.CaretX = tab->Editor->CaretColumn();
  e.TextPos = tab->Editor->CaretOffset();
  e.Marker = tab->Editor->DropMarker();
  // At full capacity the oldest entry goes before the new one is added. Its marker is removed from
  // its editor as well, unless the tab is closed or has no editor. The reference to the entry ends
  // with pop_front, so that call has to come last.
  if (s.Jumps.Count() >= TJumpStack::Capacity) {
    const TJmpRec& oldest = s.Jumps.Entries.front();
    const int t = m_app.EditorFiles().FindTab(m_app.CurSlot, oldest.FileName);
    if (t >= 0 && s.Tabs[static_cast<size_t>(t)]->Editor) s.Tabs[static_cast<size_t>(t)]->Editor->RemoveMarker(oldest.Marker);
    s.Jumps.Entries.pop_front();
  }
  s.Jumps.Entries.push_back(std::move(e));
  m_app.View().ButtonsChanged();
}

bool THintService::CanJumpBack() const { return !m_app.Cur().Jumps.Empty(); }

TJumpResult THintService::JumpBack() {
  tProjRec& s = m_app.Cur();
  if (s.Jumps.Empty()) {
    m_app.MsgBeep();
    m_app.View().ButtonsChanged();
    return {};
  }
  // A copy, as pop_back destroys the entry. It is off the stack before the file is opened, so a
  // file that cannot be opened is not tried again by the next jump back.
  const TJmpRec e = s.Jumps.Entries.back();
  s.Jumps.Entries.pop_back();
  m_app.View().ButtonsChanged();
  if (!m_app.EditorFiles().OpenFile(e.FileName, false, m_app.OpensProtected(m_app.CurSlot)) || !Tab()) {
    m_app.MsgBeep();
    return {};
  }
  IEditor& ed = *Tab()->Editor;
  // A marker gone with its tab or cleared by the user: the stored offset.
  if (!ed.ReturnToMarker(e.Marker)) ed.SetCaretOffset(e.TextPos);
  TJumpResult r;
  r.Kind = TJumpResult::TKind::Jump;
  return r;
}

void THintService::UnmarkLine() {
  m_markedLine = -1;
  if (TEditorTab* tab = Tab())
    if (tab->Editor->MarkedRow() >= 0) tab->Editor->SetMarkedRow(-1);
}

void THintService::MarkLine(int row) {
  m_markedLine = row;
  if (TEditorTab* tab = Tab()) tab->Editor->SetMarkedRow(row);
}

// The lines are handed to the caller as well as to the view; a symbol without declarations shows
// nothing.
bool THintService::ShowDeclarations(const tSymbDef& sym, std::vector<std::string>& lines) {
  lines = DeclarationLines(sym);
  if (lines.empty()) return false;
  m_view->ShowDeclarations(lines);
  return true;
}

void THintService::TabChanged(int slot) {
  // Rows and columns kept so far belong to the tab that was left and would point at other text in
  // the new one.
  m_hoverRow = m_hoverStart = -1;
  m_markedLine = -1;
  m_linkWord.clear();
  m_linkLine = m_linkCol = -1;
  m_listingLine = -1;
  if (slot < 0 || slot >= TVeskApp::SlotCount) return;
  // Editors without the hint events (no Pascal file) report no edits: their
  // line states are made again when they come to the front.
  if (TEditorTab* cur = m_app.Slots[static_cast<size_t>(slot)].CurEditor()) m_caches[cur->Editor.get()].Invalidate();
  // Goes through all tabs of the slot, because the mark or link may sit in one that is no longer
  // in front.
  for (auto& t : m_app.Slots[static_cast<size_t>(slot)].Tabs) {
    if (!t->Editor) continue;  // never shown: no mark, no link
    if (t->Editor->MarkedRow() >= 0) t->Editor->SetMarkedRow(-1);
    if (t->Editor->LinkRow() >= 0) t->Editor->SetLink(-1, 0, 0);
  }
  m_view->HidePopup();
}

void THintService::ClearSlotSymbols(int slot) {
  // Just the stored jumps are dropped here; the symbol table is not touched.
  if (slot >= 0 && slot < TVeskApp::SlotCount) m_app.Slots[static_cast<size_t>(slot)].Jumps.Clear();
  m_app.View().ButtonsChanged();
}

void THintService::CancelHints() {
  m_hoverRow = m_hoverStart = -1;
  m_linkWord.clear();
  m_linkLine = m_linkCol = -1;
  m_listingLine = -1;
  m_view->HidePopup();
}

// ---- popup, record items, help ----------------------------------------------------------------

std::string THintService::PopupText(int row, int column) {
  TEditorTab* tab = Tab();
  // No popup while a link is armed, so the two do not show together.
  if (!tab || !m_app.Settings.Diverse.SysHints || m_linkLine >= 0) return {};
  const TIdentSpan w = WordAt(*tab->Editor, row, column, false);
  if (!w.Valid()) return {};
  const std::string ext = UpperExt(tab->FileName);
  // Built-in functions come first, but only in files with the extension of the loaded dictionary;
  // other words go on to the symbol table.
  if (m_funcs && !m_funcs->Entries.empty() && m_app.Dictionary && ext == m_app.Dictionary->DictExt) {
    bool found = false;
    std::string decl = FuncDeclaration(*m_funcs, w.Text, found);
    if (found) {
      // Every further line of the declaration is a system one too.
      std::string out;
      // The two characters "^M" part the lines of a declaration: "function A;^Mfunction B;" comes
      // out as "SYSTEM function A;^MSYSTEM function B;".
      for (size_t i = 0; i < decl.size(); ++i) {
        out += decl[i];
        if (decl[i] == '^' && i + 1 < decl.size() && decl[i + 1] == 'M') {
          out += "M";
          ++i;
          out += "SYSTEM ";
        }
      }
      return "SYSTEM " + out;
    }
  }
  if (ext != ".PAS") return {};
  const tSymbDef* sym = FindInScope(Table(), ScopeOfFile(Table(), tab->FileName), w.Text);
  return sym ? sym->Decl : std::string();
}

std::vector<std::string> THintService::DeclarationsOf(const std::string& name) {
  // Looks from the main file of the project, not from the file in the current tab.
  const tSymbDef* sym = FindForStatus(Table(), m_app.Cur().MainFile, name);
  return sym ? DeclarationLines(*sym) : std::vector<std::string>();
}

bool THintService::RecordItems(const std::string& path, std::string& caption, std::vector<std::string>& items) {
  TEditorTab* tab = Tab();
  if (!tab || path.empty()) return false;
  // The caption is set after the fields are found, so it keeps its value when false is returned.
  if (!RecordPathFields(Table(), ScopeOfFile(Table(), tab->FileName), path, items)) return false;
  caption = "Record Items for [" + path + "]";
  return true;
}

void THintService::Typed(char ch) {
  TEditorTab* tab = Tab();
  if (ch != '.' || !tab || m_itemsShowing || !m_app.Settings.Editor.AutoComplete) return;
  IEditor& ed = *tab->Editor;
  const int row = ed.CaretLine();
  const std::string line = ed.GetLine(row);
  // The caret stands behind the typed character: after "Rec." it is at column 4 and the dot at 3.
  // The text is checked again below in case the dot is not there.
  const int dot = ed.CaretColumn() - 1;
  if (dot < 0 || dot >= static_cast<int>(line.size()) || line[static_cast<size_t>(dot)] != '.') return;
  const std::string path = RecordPathBefore(line, dot);
  std::string caption;
  std::vector<std::string> items;
  if (!RecordItems(path, caption, items)) return;
  // Guards against a second list when another dot is typed while the first list is still open.
  m_itemsShowing = true;
  // Afterwards the tab is compared before the editor is used, because the reference to it is
  // invalid once the tab has been closed.
  const int chosen = m_view->ShowRecordItems(caption, items);
  m_itemsShowing = false;
  // The window may have closed the tab meanwhile.
  if (chosen < 0 || chosen >= static_cast<int>(items.size()) || Tab() != tab || ed.ReadOnly()) return;
  ed.InsertAtCaret(items[static_cast<size_t>(chosen)]);
}

void THintService::ContextHelp(bool atMouse, int row, int column) {
  TEditorTab* tab = Tab();
  std::string word;
  if (tab) {
    IEditor& ed = *tab->Editor;
    // Without the mouse the row and column passed in are replaced by the caret's.
    if (!atMouse) {
      row = ed.CaretLine();
      column = ed.CaretColumn();
    }
    if (row >= 0 && row < ed.LineCount()) word = HelpWordAt(ed.GetLine(row), column, !atMouse);
  }
  std::string helpFile;
  // A separate context help file takes the place of the general one when the tools define it.
  if (m_app.Tools) helpFile = m_app.Tools->HasContextHelp ? m_app.Tools->ContextHelpFile : m_app.Tools->HelpFile;
  // An empty word is passed on too, so help can be asked for with no word or no tab; the beep
  // follows when the host returns false.
  if (!m_app.Host().ContextHelp(word, helpFile)) m_app.MsgBeep();
}

}  // namespace vesk
