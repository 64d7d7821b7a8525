#pragma once
// TMacroEditor: what the macro editor window does, without the window.
// It holds the table being edited, the current row, the two edit fields
// as the window last reported them and the two change marks; the window
// only reports gestures and shows what this object holds.
#include <functional>
#include <string>

#include "app/host.h"
#include "app/macro_table.h"

namespace vesk {

inline constexpr const char* MsgItemChanged = "Item changed! Save it?";
inline constexpr const char* MsgHotKeysChanged = "HotKeys changed! Save it?";
inline constexpr const char* MsgMacroFF = "Character $FF cannot be stored in a macro";
// The text copy of a row compares this many characters.
inline constexpr size_t MacroCopyMax = 256;

class TMacroEditor {
 public:
  // `msgBeep` tells whether questions and errors beep.
  TMacroEditor(IHost& host, std::function<bool()> msgBeep);

  // Messages go to this host from now on (the window places them).
  void SetHost(IHost& host) { m_host = &host; }
  IHost& Host() const { return *m_host; }

  // Binds the table to the macro file and reads it; row 1 becomes current
  // and fills the fields. An empty path is an empty table.
  void Load(const std::string& path);
  const std::string& Path() const { return m_path; }
  const TMacroTable& Table() const { return m_table; }
  int CurrentRow() const { return m_row; }

  // The fields as the window holds them (text with any line breaks).
  const std::string& TextField() const { return m_text; }
  const TMacroKey& KeyField() const { return m_key; }
  void SetTextField(const std::string& text) { m_text = text; }
  void SetKeyField(const TMacroKey& key) { m_key = key; }

  // Focus changes of the fields.
  void KeyFieldEntered() { m_keyCopy = m_key; }
  void TextFieldLeft();
  void KeyFieldLeft();

  bool ItemChanged() const { return m_itemChanged; }
  bool TableChanged() const { return m_tableChanged; }

  // A click on a row (1..19). Asks about a changed item first; false when
  // the row stays as it was (the item could not be stored).
  bool SelectRow(int row);
  // "store item": false when refused (byte 0xFF; error shown).
  bool StoreItem();
  // "save all": false when the item was refused or the file not written.
  bool SaveAll();
  // Closing the window; false keeps it open (the item was refused).
  bool Close();

  // Called after the table reached the file.
  std::function<void(const TMacroTable&)> OnWritten;

 private:
  // Sets the item mark when the fields differ from the row's copies.
  void NoteFieldChanges();
  // Asks "Item changed! Save it?" when the mark is set; false when Yes
  // was answered and the item was refused.
  bool AskStoreItem();
  bool Ask(const char* text);
  void FillFields();
  bool WriteTable();

  IHost* m_host;
  std::function<bool()> m_msgBeep;
  std::string m_path;
  TMacroTable m_table;
  int m_row = 1;
  std::string m_text;
  TMacroKey m_key;
  std::string m_textCopy;
  TMacroKey m_keyCopy;
  bool m_itemChanged = false;
  bool m_tableChanged = false;
};

}  // namespace vesk
