/*
 * Ties project, build and editor-tab events to the symbol tables kept in the app's slots. The
 * constructor registers for these events; the handlers fill or empty a slot's table and then tell
 * the view, through Changed, to redraw. A double click leads from a node to a source line or to
 * the declarations window, using the object given to SetJumps. A drop writes a symbol's name into
 * an editor as text.
 */
#include "analysis/symbol_service.h"

#include <algorithm>

#include "app/editor.h"
#include "app/editor_files.h"
#include "platform/paths.h"

namespace vesk {

namespace {
bool ValidSlot(int slot) { return slot >= 0 && slot < TVeskApp::SlotCount; }
}  // namespace

TSymbolService::TSymbolService(TVeskApp& app, bool outlivesApp) : m_app(app), m_outlivesApp(outlivesApp) {
  app.ProjectHooks().Add(this);
  app.AfterBuild().Add(this);
  // The callback captures this, so the returned id is kept for the destructor to remove it.
  m_listener = app.EditorFiles().Hooks.ActiveFileChanged.Add(
      [this](int slot, const std::string& fileName) { ShowUnitFor(slot, fileName); });
}

TSymbolService::~TSymbolService() {
  // With the app gone first, m_app refers to a dead object and must not be touched.
  if (m_outlivesApp) return;
  m_app.ProjectHooks().Remove(this);
  m_app.AfterBuild().Remove(this);
  m_app.EditorFiles().Hooks.ActiveFileChanged.Remove(m_listener);
}

tSlotSymbols& TSymbolService::Table(int slot) {
  // An index out of range lands on the nearest slot, so callers that should ignore a bad slot
  // check ValidSlot first.
  TSlotSymbolsPtr& p = m_app.Slots[static_cast<size_t>(std::clamp(slot, 0, TVeskApp::SlotCount - 1))].Symbols;
  if (!p) {
    p = NewSlotSymbols();
    // The vesk:: prefix is needed because the member of the same name hides the free function.
    vesk::ClearSymTrees(*p);
  }
  return *p;
}

bool TSymbolService::ReadSlot(int slot) {
  if (!ValidSlot(slot)) return false;
  tProjRec& s = m_app.Slots[static_cast<size_t>(slot)];
  TSymReadContext ctx;
  ctx.ProjectName = s.ProjectName;
  ctx.CPUname = s.ProjectIni->FileName().empty() ? std::string() : s.ProjectIni->ReadStr("MainParams", "CPUname", "");
  ctx.Message = [this](TMsgKind kind, const std::string& text, TMsgButtons buttons) {
    return m_app.Message(kind, text, buttons);
  };
  // The symbol file has the main file's path with the extension ".u"; without a main file the path
  // stays empty.
  const std::string path = s.MainFile.empty() ? std::string() : ResolveCase(ChangeFileExt(s.MainFile, ".u"));
  const bool read = vesk::ReadSymFile(Table(slot), path, ctx);
  // Sent after a failed read too, so the view doesn't depend on the result.
  Changed(slot);
  return read;
}

void TSymbolService::ShowUnitFor(int slot, const std::string& fileName) {
  if (!ValidSlot(slot)) return;
  tSlotSymbols& t = Table(slot);
  t.CurUnit = UnitEntryForFile(t, fileName);
  ShowUnitSyms(t, t.CurUnit);
  Changed(slot);
}

void TSymbolService::ClearSymTrees() {
  vesk::ClearSymTrees(Table(m_app.CurSlot));
  Changed(m_app.CurSlot);
}

void TSymbolService::ReadSymFile() { ReadSlot(m_app.CurSlot); }

void TSymbolService::TabChanged() {
  const TEditorTab* tab = m_app.Cur().CurEditor();
  // With no tab open, the unit is looked up with an empty file name.
  ShowUnitFor(m_app.CurSlot, tab ? tab->FileName : std::string());
}

void TSymbolService::ClearSlotSymbols(int slot) {
  if (!ValidSlot(slot)) return;
  vesk::ClearSymTrees(Table(slot));
  Changed(slot);
}

// The flag is ignored: the view is told to redraw either way.
void TSymbolService::ShowSlotTrees(int slot, bool) {
  if (ValidSlot(slot)) Changed(slot);
}

void TSymbolService::ReadSymbols(int slot) { ReadSlot(slot); }

std::string TSymbolService::FilePath(int slot, const tSymbDef& sym) const {
  // The slot isn't clamped here, so the caller must pass a valid one.
  const tProjRec& s = m_app.Slots[static_cast<size_t>(slot)];
  const tSlotSymbols* t = s.Symbols.get();
  const tFileDesc* f = t ? t->File(sym.FileNo) : nullptr;
  if (!f || f->FileName.empty()) return {};
  return NativePath(ExpandPath(f->FileName, s.ProjectFolder));
}

TJumpResult TSymbolService::TreeDblClick(TTreePage page, const tNodeData& node) {
  TJumpResult r;
  // Done first, so the old mark goes even when this click leads nowhere.
  m_jumps->UnmarkLine();
  // The target may differ from the clicked node: the jump uses the target's symbol, the
  // declarations window the clicked node's own.
  const tNodeData* target = JumpNodeOf(node);
  if (!target) {
    m_app.MsgBeep();
    return r;
  }
  const tSymbDef& sym = *target->Sym;
  const int slot = m_app.CurSlot;
  const std::string path = FilePath(slot, sym);
  // Compiled units are containers, not text: their symbols are declared
  // in the declarations window, as the system's are.
  const bool container = SameText(ExtractFileExt(path), ".PCU");
  if (page != tpSystem && sym.FileNo >= 0 && !container) {
    // Line counts from 1 and rows from 0; a Line of 0 still gives row 0.
    const int row = std::max(0, sym.Line - 1);
    // Stored before the file opens, because afterwards the current editor may be another one.
    // MarkLine has to wait until after opening for the same reason.
    m_jumps->StoreJmpRec();
    const tProjRec& s = m_app.Cur();
    const bool protect = s.ReadOnly || m_app.Settings.Editor.AlwaysProtect;
    if (path.empty() || !m_app.EditorFiles().OpenFileAt(path, row, 0, protect)) return r;
    m_jumps->MarkLine(row);
    r.Kind = TJumpResult::TKind::Jump;
    return r;
  }
  if (node.Sym && m_jumps->ShowDeclarations(*node.Sym, r.Lines)) {
    r.Kind = TJumpResult::TKind::Declarations;
    return r;
  }
  // ShowDeclarations may have added lines before it returned false.
  r.Lines.clear();
  m_app.MsgBeep();
  return r;
}

bool TSymbolService::CanDrop(const tNodeData* node, const IEditor& editor) {
  return node && !node->IsGroup() && !editor.ReadOnly();
}

bool TSymbolService::DropSymbol(IEditor& editor, int row, int column, const std::string& name) {
  if (editor.ReadOnly() || row < 0 || column < 0 || name.empty()) return false;
  const int lines = editor.LineCount();
  if (row >= lines) row = std::max(0, lines - 1);
  const int length = static_cast<int>(editor.GetLine(row).size());
  std::string text = name;
  // Column 10 on a row of 7 characters puts three blanks before the name and inserts at column 7.
  // Blanks and name go in with one call, which keeps the drop a single undo step.
  if (column > length) {
    text.insert(0, static_cast<size_t>(column - length), ' ');
    column = length;
  }
  editor.SetCaret(column, row);
  editor.InsertAtCaret(text);
  return true;
}

std::vector<std::string> JumpOutputLines(TVeskApp& app, const TJumpResult& result) {
  switch (result.Kind) {
    case TJumpResult::TKind::Jump: {
      // Path and caret come from the tab active now, not from the result, so call this before the
      // user or the program moves on.
      TEditorTab* tab = app.Cur().CurEditor();
      const IEditor* ed = tab ? app.EditorFiles().EnsureLoaded(*tab) : nullptr;
      if (!ed) return {"none"};
      return {"jump: " + tab->FileName + ":" + std::to_string(ed->CaretLine() + 1) + ":" +
              std::to_string(ed->CaretColumn() + 1)};
    }
    case TJumpResult::TKind::Declarations: {
      std::vector<std::string> out = {"declarations"};
      out.insert(out.end(), result.Lines.begin(), result.Lines.end());
      return out;
    }
    default:
      return {"none"};
  }
}

}  // namespace vesk
