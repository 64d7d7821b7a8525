/*
 * Maps the cells of two grids to character codes and collects chosen characters as single bytes.
 * Choose fills the fields for one code, and the collection built from them goes out raw, or as
 * UTF-8 for an editor that needs it.
 */
#include "reference/char_table.h"

#include "app/editor.h"
#include "app/host.h"

namespace vesk {

namespace {
constexpr const char* kControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};
}  // namespace

int MainCellCode(int row, int column) {
  if (row < 0 || row >= CharMainRows || column < 0 || column >= CharMainCols) return -1;
  // Row 1, column 1 gives 65, "A"; the last cell, row 6, column 31, gives 255.
  return 32 + 32 * row + column;
}

int ControlCellCode(int row, int column) {
  if (row < 0 || row >= CharControlRows || column < 0 || column >= CharControlCols) return -1;
  return 16 * row + column;
}

const char* ControlCharName(int code) { return code >= 0 && code < 32 ? kControlNames[code] : ""; }

std::string CharHexText(int code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'$', kDigits[(code >> 4) & 15], kDigits[code & 15]};
}

bool TCharTable::Choose(int code) {
  // Also stops the -1 of a cell outside the grid, before any field changes.
  if (code < 0 || code > 255) return false;
  // Built by length, so code 0 becomes one NUL byte and not an empty string.
  m_char = std::string(1, static_cast<char>(code));
  m_decimal = std::to_string(code);
  m_hex = CharHexText(code);
  return true;
}

void TCharTable::CopyToClipboard(IHost& host) const { host.SetClipboardText(m_collection); }

bool TCharTable::PasteTo(IEditor* editor, bool utf8Editor) const {
  if (!editor) return true;
  if (editor->ReadOnly()) return false;
  if (!utf8Editor) {
    editor->InsertAtCaret(m_collection);
    return true;
  }
  // Code c is the character U+00cc.
  std::string text;
  for (char ch : m_collection) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as ASCII below.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      text += ch;
    } else {
      // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  editor->InsertAtCaret(text);
  return true;
}

}  // namespace vesk
