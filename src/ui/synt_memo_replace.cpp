// TSyntMemo: replacing the selection as one undo step, for texts the
// program types for the user (keyboard macros).
#include "ui/synt_memo.h"

#include "platform/text_encoding.h"

namespace vesk {

std::string TSyntMemo::InEncoding(const std::string& text) const {
  // The program's own texts (macros, character codes) are 8-bit; a UTF-8
  // file takes them as the characters they stand for, never as stray bytes.
  if (!isUtf8() || IsValidUtf8(text)) return text;
  const QByteArray u = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
  return std::string(u.constData(), static_cast<size_t>(u.size()));
}

void TSyntMemo::ReplaceSelection(const std::string& bytes) {
  if (isReadOnly()) return;
  const std::string text = InEncoding(bytes);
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
