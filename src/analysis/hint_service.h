#pragma once
// THintService: identifier hints and jumps in the editors of the current
// slot. A plain mouse move describes the identifier under the mouse in the
// status panel; Ctrl turns identifiers into links to their declarations
// and Shift source lines into links to the assembler listing; every jump
// pushes the position left on the slot's jump stack, from which Alt+Left
// returns. It also gives the declaration popup its text, fills the
// declarations and record items windows and hands the word at the caret
// to the context help.
//
// Rows and columns count from 0. A symbol's Line counts from 1: a jump's
// target row is Line - 1; the caret stands "on the declaration" when its
// row + 1 equals Line.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/ident_scan.h"
#include "analysis/symbol_service.h"
#include "app/editor.h"
#include "projects/project_hooks.h"

namespace vesk {

struct TSysFuncList;
struct TEditorTab;

// The windows the service opens; defaults show nothing.
class IHintView {
 public:
  virtual ~IHintView() = default;
  // The "Declarations" window, modal.
  virtual void ShowDeclarations(const std::vector<std::string>& lines) {}
  // The record items window, modal: the chosen item's index or -1.
  virtual int ShowRecordItems(const std::string& caption, const std::vector<std::string>& items) { return -1; }
  // The declaration popup is to hide (tab change, project switch).
  virtual void HidePopup() {}
};

class THintService : public IProjectHooks, public ISymbolJumps {
 public:
  THintService(TVeskApp& app, TSymbolService& symbols);
  ~THintService() override;
  THintService(const THintService&) = delete;
  THintService& operator=(const THintService&) = delete;

  void SetView(IHintView* view) { m_view = view ? view : &m_noView; }
  // The symbol service went first (window teardown): leave it alone.
  void ForgetSymbols() { m_symbolsGone = true; }
  // The compiler function list the popup reads (may be null or empty).
  void SetSysFuncs(const TSysFuncList* funcs) { m_funcs = funcs; }

  // Hooks the events of a Pascal tab's editor (keeps the ones it had).
  void Attach(TEditorTab& tab);

  // ---- gestures on the current editor
  void MouseMove(int row, int column, unsigned keys);
  // A released button: a Ctrl or Shift left click on an armed link jumps
  // (Kind None when the click was not the service's).
  TJumpResult MouseUp(int row, int column, unsigned keys);
  void MouseEnter();
  void KeyUp(unsigned keys);
  // A typed character: "." opens the record items window.
  void Typed(char ch);
  // The jump-to button on the word at the caret.
  TJumpResult JumpToBtnClick();
  // Alt+Left and the jump-back button.
  TJumpResult JumpBack();
  bool CanJumpBack() const;
  // The popup's text for the mouse position ("" for no popup); the window
  // checks that the program is active and the editor focused.
  std::string PopupText(int row, int column);
  // F1 on the editor: the word at the caret, or at (row, column) when
  // `atMouse`, to the host's help.
  void ContextHelp(bool atMouse, int row, int column);

  // ---- what the window and the command line read
  const std::string& Status() const { return m_status; }
  const std::string& LinkWord() const { return m_linkWord; }
  int LinkLine() const { return m_linkLine; }
  int ListingLine() const { return m_listingLine; }
  int MarkedLine() const { return m_markedLine; }
  int HoverRow() const { return m_hoverRow; }
  // The declarations window's lines for a name, looked up as the status
  // line looks it up in the main file.
  std::vector<std::string> DeclarationsOf(const std::string& name);
  // The record items of a dotted path in the current editor's file:
  // caption and items; false when the path leads to no record.
  bool RecordItems(const std::string& path, std::string& caption, std::vector<std::string>& items);
  // The status text of an identifier at a position of an editor showing
  // `fileName` (what a plain mouse move shows).
  std::string StatusTextAt(IEditor& editor, const std::string& fileName, int row, int column);

  // ISymbolJumps (the trees' double click uses them too)
  void UnmarkLine() override;
  void StoreJmpRec() override;
  void MarkLine(int row) override;
  bool ShowDeclarations(const tSymbDef& sym, std::vector<std::string>& lines) override;

  // IProjectHooks
  void ClearSlotSymbols(int slot) override;
  void CancelHints() override;

 private:
  TEditorTab* Tab() const;
  tSlotSymbols& Table();
  TIdentSpan WordAt(IEditor& editor, int row, int column, bool atCaret);
  bool IsReserved(std::string_view word);
  void PlainMove(TEditorTab& tab, int row, int column);
  void CtrlMove(TEditorTab& tab, int row, int column);
  void ShiftMove(TEditorTab& tab, int row, int column);
  bool Arms(TEditorTab& tab, const std::string& word);
  void Arm(TEditorTab& tab, const std::string& word, int row, int start, int end);
  void Disarm();
  void ShowClocks();
  TJumpResult CtrlClick(const std::string& word, bool fromButton);
  TJumpResult JumpOther(const std::string& word, int scope, bool fromButton);
  TJumpResult JumpToSym(const tSymbDef& sym, bool fromButton);
  TJumpResult OpenAtRow(const std::string& path, int row, int column, bool fromButton, bool selectRow);
  TJumpResult Declarations(const tSymbDef& sym);
  TJumpResult ShiftClick();
  std::string SymFilePath(const tSymbDef& sym);
  std::string EnumText(const std::string& fileName, const std::string& word);
  void TabChanged(int slot);

  TVeskApp& m_app;
  TSymbolService& m_symbols;
  IHintView m_noView;
  IHintView* m_view = &m_noView;
  const TSysFuncList* m_funcs = nullptr;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  int m_listener = 0;

  std::unordered_map<const IEditor*, TLexCache> m_caches;
  TReservedWords m_reserved;
  const void* m_reservedFrom = nullptr;
  int m_reservedCount = -1;

  std::string m_status;
  int m_hoverRow = -1, m_hoverStart = -1;  // HoverToken
  std::string m_linkWord;
  int m_linkLine = -1, m_linkCol = -1;
  int m_listingLine = -1;
  int m_markedLine = -1;
  int m_clockRow = -1, m_clockCol = -1;  // where the clock box was shown last
  bool m_itemsShowing = false;
  bool m_symbolsGone = false;
};

}  // namespace vesk
