#pragma once
// TKeyMapping: the editor's key commands by number, category, name and
// shortcut, and the text form of shortcuts ("Ctrl+Shift+F9", "PgDn").
// Keys are Windows virtual key codes, so the table stays free of any
// window toolkit; the windows translate their own key codes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Virtual key codes used by the program.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                     Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38,
                     Right = 39, Down = 40, Insert = 45, Delete = 46, F1 = 112, F9 = 120, F12 = 123;
}

enum TShiftFlag : uint32_t { ssShift = 1, ssCtrl = 2, ssAlt = 4 };

struct TShortCut {
  int key = 0;          // virtual key code; 0 = none
  uint32_t shift = 0;   // TShiftFlag set
  bool operator==(const TShortCut&) const = default;
  bool Empty() const { return key == 0; }
};

// "Ctrl+Shift+Alt+" prefixes followed by the key name; "" for none.
std::string ShortCutToText(const TShortCut& sc);
// Inverse of ShortCutToText; prefixes in any order and any case. Empty
// text gives an empty shortcut; an unknown key name gives nullopt.
std::optional<TShortCut> TextToShortCut(const std::string& text);
// The name of a key alone ("F9", "PgDn", "A"); "" for unknown keys.
std::string KeyName(int key);

struct TKeyCommand {
  int number = 0;
  std::string category;
  std::string name;
  TShortCut shortCut;
  TShortCut defaultShortCut;
};

class TKeyMapping {
 public:
  // Adds a command, or replaces the one with the same number.
  void AddCommand(int number, const std::string& category, const std::string& name, const TShortCut& sc);
  const std::vector<TKeyCommand>& Commands() const { return m_commands; }
  const TKeyCommand* Find(int number) const;
  // The command bound to a shortcut, or nullptr.
  const TKeyCommand* CommandFor(const TShortCut& sc) const;
  // Changes a command's shortcut; a shortcut already held by another
  // command is taken from it (one key, one command). False for an unknown
  // number.
  bool SetShortCut(int number, const TShortCut& sc);
  bool Modified() const { return m_modified; }
  void SetModified(bool m) { m_modified = m; }

  // Shortcuts that differ from their defaults, as "number=text" pairs.
  std::map<int, std::string> Overrides() const;
  // Applies stored overrides; entries with unknown numbers or texts are skipped.
  void ApplyOverrides(const std::map<int, std::string>& overrides);

 private:
  std::vector<TKeyCommand> m_commands;
  bool m_modified = false;
};

// The command the program adds to the editor's key mapping.
inline constexpr int kBeautifierCommand = 888;

}  // namespace vesk
