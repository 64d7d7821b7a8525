#pragma once
// TSymbolService: the symbol trees of the four slots as the program uses
// them. It reads a slot's symbol file when a project is loaded and after a
// good build, empties the trees before a full build and when a project is
// closed, rebuilds the Unit page when the active tab changes, and carries
// out the double click on a node and the drop of a symbol into an editor.
// The window redraws a slot's trees on IMainView::SymbolTreesChanged.
#include <string>
#include <vector>

#include "analysis/sym_nodes.h"
#include "analysis/sym_reader.h"
#include "app/vesk_app.h"
#include "build/after_build.h"
#include "projects/project_hooks.h"

namespace vesk {

class IEditor;

// The jump stack, the marked line and the declarations window a double
// click uses. Defaults: no stack, no mark, no declarations to show.
class ISymbolJumps {
 public:
  virtual ~ISymbolJumps() = default;
  // Removes the mark an earlier jump left in the current editor.
  virtual void UnmarkLine() {}
  // Pushes the current editor position on the slot's jump stack.
  virtual void StoreJmpRec() {}
  // Marks a row (0-based) of the current editor as the jump's target.
  virtual void MarkLine(int row) {}
  // Opens the declarations window for a symbol and fills `lines` with what
  // it shows; false when it has nothing to show.
  virtual bool ShowDeclarations(const tSymbDef& sym, std::vector<std::string>& lines) { return false; }
};

// What a double click (or a Ctrl click) did.
struct TJumpResult {
  enum class TKind { None, Jump, Declarations };
  TKind Kind = TKind::None;
  std::vector<std::string> Lines;  // the declarations window's lines
};

// The text form of a jump: "jump: PATH:LINE:COLUMN" (active tab's path,
// caret from 1), or "declarations" and the window's lines, or "none".
std::vector<std::string> JumpOutputLines(TVeskApp& app, const TJumpResult& result);

class TSymbolService : public IProjectHooks, public IAfterBuild {
 public:
  // `outlivesApp`: destroyed after the app, so it must not unregister.
  explicit TSymbolService(TVeskApp& app, bool outlivesApp = false);
  ~TSymbolService() override;
  TSymbolService(const TSymbolService&) = delete;
  TSymbolService& operator=(const TSymbolService&) = delete;

  void SetJumps(ISymbolJumps* jumps) { m_jumps = jumps ? jumps : &m_noJumps; }

  // The table of the slot at a position (made on first use).
  tSlotSymbols& Table(int slot);
  // Reads the slot's symbol file; false when it does not exist.
  bool ReadSlot(int slot);
  // The editor-tab change handler of a slot for a tab showing `fileName`.
  void ShowUnitFor(int slot, const std::string& fileName);

  // A double click on a node of a page of the current slot.
  TJumpResult TreeDblClick(TTreePage page, const tNodeData& node);
  // Drag over an editor: accepted for a symbol node into a writable editor.
  static bool CanDrop(const tNodeData* node, const IEditor& editor);
  // Drops a symbol's name at (row, column), padding the row with blanks
  // beyond its end; one undo step. False when refused.
  static bool DropSymbol(IEditor& editor, int row, int column, const std::string& name);

  // IAfterBuild (the active slot)
  void ClearSymTrees() override;
  void ReadSymFile() override;
  void TabChanged() override;

  // IProjectHooks
  void ClearSlotSymbols(int slot) override;
  void ShowSlotTrees(int slot, bool visible) override;
  void ReadSymbols(int slot) override;

 private:
  void Changed(int slot) { m_app.View().SymbolTreesChanged(slot); }
  std::string FilePath(int slot, const tSymbDef& sym) const;

  TVeskApp& m_app;
  bool m_outlivesApp;
  ISymbolJumps m_noJumps;
  ISymbolJumps* m_jumps = &m_noJumps;
  int m_listener = 0;
};

}  // namespace vesk
