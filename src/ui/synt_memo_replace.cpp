// TSyntMemo: replacing the selection as one undo step, for texts the
// program types for the user (keyboard macros).
#include "ui/synt_memo.h"

namespace vesk {

void TSyntMemo::ReplaceSelection(const std::string& text) {
  if (isReadOnly()) return;
  SendScintilla(SCI_BEGINUNDOACTION);
  // SCI_REPLACESEL takes a NUL-terminated text; the target form takes bytes.
  long start = SendScintilla(SCI_GETSELECTIONSTART);
  long end = SendScintilla(SCI_GETSELECTIONEND);
  SendScintilla(SCI_SETTARGETSTART, start);
  SendScintilla(SCI_SETTARGETEND, end);
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.data());
  long caret = start + static_cast<long>(text.size());
  SendScintilla(SCI_SETEMPTYSELECTION, caret);
  SendScintilla(SCI_ENDUNDOACTION);
  SendScintilla(SCI_SCROLLCARET);
}

std::string TSyntMemo::LineBreak() const {
  switch (eolMode()) {
    case EolUnix: return "\n";
    case EolMac: return "\r";
    default: return "\r\n";
  }
}

}  // namespace vesk
