#pragma once
// The character table: a main grid of the characters 32 to 255, a grid of
// the names of the control characters 0 to 31, the fields of the chosen
// character and a collection that is copied or pasted into the editor.
//
// Texts are bytes: character 129 is the single byte 0x81, wherever it goes
// (the host reads bytes as Latin-1 text for the clipboard).
#include <string>

namespace vesk {

class IEditor;
class IHost;

inline constexpr int CharMainRows = 7, CharMainCols = 32;
inline constexpr int CharControlRows = 2, CharControlCols = 16;
inline constexpr const char* CharTableCaption = "VESK32 Character table   [Courier new]";

// Code of a cell: 32 + 32r + c in the main grid, 16r + c in the control
// grid; -1 outside the grid.
int MainCellCode(int row, int column);
int ControlCellCode(int row, int column);
// "NUL" ... "US" for 0 to 31, "" otherwise.
const char* ControlCharName(int code);
// "$" and two capital hexadecimal digits.
std::string CharHexText(int code);

class TCharTable {
 public:
  // The character, decimal and hex fields.
  const std::string& Character() const { return m_char; }
  const std::string& Decimal() const { return m_decimal; }
  const std::string& Hex() const { return m_hex; }
  const std::string& Collection() const { return m_collection; }
  void SetCollection(const std::string& bytes) { m_collection = bytes; }

  // The window is shown: the collection is emptied.
  void Shown() { m_collection.clear(); }
  // A cell was chosen; false outside the grid (nothing changes).
  bool ChooseMain(int row, int column) { return Choose(MainCellCode(row, column)); }
  bool ChooseControl(int row, int column) { return Choose(ControlCellCode(row, column)); }
  // "append  >>" and "clear".
  void Append() { m_collection += m_char; }
  void ClearCollection() { m_collection.clear(); }
  // "Copy to clipboard".
  void CopyToClipboard(IHost& host) const;
  // "Paste to editor": nothing without an editor; false (the caller beeps)
  // when the editor is read-only. An editor that holds UTF-8 gets the
  // character of each code, also where the codes happen to form UTF-8
  // ("\xC4\xA7" is two characters here, not one letter).
  bool PasteTo(IEditor* editor, bool utf8Editor = false) const;

 private:
  bool Choose(int code);
  std::string m_char = " ";
  std::string m_decimal = "32";
  std::string m_hex = "$20";
  std::string m_collection;
};

}  // namespace vesk
