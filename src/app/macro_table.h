#pragma once
// The keyboard macro table: up to 19 pairs of a shortcut and a text per
// language, kept in "<language>.macro" in the program folder (sections
// "Macro1".."Macro19", keys "HotKey" and "Mac").
//
// In the table a text holds CR LF line breaks. In the file every CR LF is
// the single byte 0xFF, and because the settings store trims blanks and
// tabs around values, a text beginning or ending with a blank, a tab or
// 0xFE gets a 0xFE guard byte at that end. Sections from "Macro20" on are
// never read or touched.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TIniEditor;

inline constexpr int MacroRows = 19;
// Characters the text field takes by typing; a line break counts two.
inline constexpr size_t MacroTextMax = 80;
inline constexpr char MacroLineByte = '\xFF';
inline constexpr char MacroGuardByte = '\xFE';

// Program folder + the language with its extension replaced by ".macro"
// ("PASCAL.PAS" -> "PASCAL.macro"); "" without a language.
std::string MacroFilePath(const std::string& programFolder, const std::string& language);
// The language as the editor's caption shows it: without its extension.
std::string MacroLanguageCaption(const std::string& language);

// Lone CR and lone LF become CR LF.
std::string NormalizeMacroBreaks(std::string_view text);
// Length as the text field counts it: a line break counts two.
size_t MacroTextLength(std::string_view text);
bool MacroTextStorable(std::string_view text);  // no byte 0xFF
// Table text -> "Mac" value (breaks normalised first). Byte 0xFF has no
// stored form; check MacroTextStorable first.
std::string EncodeMacroText(std::string_view text);
// "Mac" value -> table text.
std::string DecodeMacroText(std::string_view value);

// A macro shortcut: modifiers plus one key, named as the file writes it
// ("A", "7", "F13", "#", "PgDn"); an empty key is no shortcut.
struct TMacroKey {
  bool ctrl = false, shift = false, alt = false;
  std::string key;
  bool Empty() const { return key.empty(); }
  bool operator==(const TMacroKey&) const = default;
};
// Reads "Ctrl+", "Shift+", "Alt+" in any order and case, then a key name
// (the written names and the toolkit's: Backspace, Return, Escape, PgDown,
// Insert, Delete...). A text naming no key gives an empty shortcut.
TMacroKey ParseMacroKey(std::string_view text);
// "Ctrl+", "Shift+", "Alt+" in this order and the key name; "" when empty.
std::string MacroKeyText(const TMacroKey& key);
// A key that types a character (letters, digits, printable characters,
// Space) held without Ctrl and Alt: such keys are never played.
bool MacroKeyTypesCharacter(const TMacroKey& key);

struct TMacroRow {
  std::string hotKey;  // as stored
  std::string text;    // with CR LF
  bool operator==(const TMacroRow&) const = default;
};

class TMacroTable {
 public:
  // Row 1..19.
  TMacroRow& Row(int row) { return m_rows.at(static_cast<size_t>(row - 1)); }
  const TMacroRow& Row(int row) const { return m_rows.at(static_cast<size_t>(row - 1)); }
  void Clear() { m_rows = {}; }

  // Reads "Macro1".."Macro19" into rows 1, 2, ... (missing or half-empty
  // sections close up). A missing file is an empty table.
  void Load(const TIniEditor& ini);
  // Writes the rows with both cells non-empty as "Macro1", "Macro2", ...
  // and erases the rest of "Macro1".."Macro19", in one write. False when
  // the file could not be written.
  bool Write(TIniEditor& ini) const;

  // Non-empty rows in order (the `list` form): row number and row.
  std::vector<std::pair<int, TMacroRow>> Filled() const;
  bool operator==(const TMacroTable&) const = default;

 private:
  std::array<TMacroRow, MacroRows> m_rows{};
};

}  // namespace vesk
