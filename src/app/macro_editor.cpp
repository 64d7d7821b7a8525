/*
 * Carries edits of one macro row from the fields into the table, and from the table to the macro
 * file. The fields are compared with copies: a difference marks the item, storing the item marks
 * the table, and a successful write clears both marks. Changing rows, saving and closing pass
 * through AskStoreItem first, so a refused text stops them before the current row or the file
 * changes.
 */
#include "app/macro_editor.h"

#include "app/ini_editor.h"

namespace vesk {

namespace {
// Breaks are normalised before the cut, so "a\nb" in the field and "a\r\nb" in the table compare
// equal.
std::string CopyOf(const std::string& text) { return NormalizeMacroBreaks(text).substr(0, MacroCopyMax); }
}  // namespace

TMacroEditor::TMacroEditor(IHost& host, std::function<bool()> msgBeep) : m_host(&host), m_msgBeep(std::move(msgBeep)) {}

void TMacroEditor::Load(const std::string& path) {
  m_path = path;
  m_table.Clear();
  if (!path.empty()) {
    TIniEditor ini(path, TFileLocation::PathInFileName);
    m_table.Load(ini);
  }
  m_itemChanged = false;
  m_tableChanged = false;
  m_row = 1;
  FillFields();
}

void TMacroEditor::FillFields() {
  const TMacroRow& r = m_table.Row(m_row);
  m_text = r.text;
  m_key = ParseMacroKey(r.hotKey);
  m_textCopy = CopyOf(m_text);
  m_keyCopy = m_key;
}

void TMacroEditor::TextFieldLeft() {
  if (CopyOf(m_text) != m_textCopy) m_itemChanged = true;
}

void TMacroEditor::KeyFieldLeft() {
  if (!(m_key == m_keyCopy)) m_itemChanged = true;
}

void TMacroEditor::NoteFieldChanges() {
  TextFieldLeft();
  KeyFieldLeft();
}

bool TMacroEditor::Ask(const char* text) {
  if (m_msgBeep && m_msgBeep()) m_host->Beep();
  return m_host->MessageBox(TMsgKind::Confirmation, text, mbYes | mbNo) == mbYes;
}

// No also returns true and leaves the mark set; the caller goes on without storing.
bool TMacroEditor::AskStoreItem() {
  NoteFieldChanges();
  if (!m_itemChanged) return true;
  if (Ask(MsgItemChanged)) return StoreItem();
  return true;
}

bool TMacroEditor::SelectRow(int row) {
  if (row < 1 || row > MacroRows) return false;
  if (!AskStoreItem()) return false;
  // After No the mark is still set; the next row must not inherit it.
  m_itemChanged = false;
  m_row = row;
  FillFields();
  return true;
}

bool TMacroEditor::StoreItem() {
  // Checked before anything is assigned, so a refusal leaves row, copies and marks as they were.
  if (!MacroTextStorable(m_text)) {
    if (m_msgBeep && m_msgBeep()) m_host->Beep();
    m_host->MessageBox(TMsgKind::Error, MsgMacroFF, mbOK);
    return false;
  }
  m_itemChanged = false;
  TMacroRow& r = m_table.Row(m_row);
  r.hotKey = MacroKeyText(m_key);
  r.text = NormalizeMacroBreaks(m_text);
  // Fresh copies keep the next comparison from marking the stored item again.
  m_textCopy = CopyOf(r.text);
  m_keyCopy = m_key;
  m_tableChanged = true;
  return true;
}

bool TMacroEditor::WriteTable() {
  if (m_path.empty()) return false;
  TIniEditor ini(m_path, TFileLocation::PathInFileName);
  if (!m_table.Write(ini)) {
    m_host->MessageBox(TMsgKind::Error, "Cannot write the macro file " + m_path, mbOK);
    return false;
  }
  m_itemChanged = false;
  m_tableChanged = false;
  if (OnWritten) OnWritten(m_table);
  return true;
}

bool TMacroEditor::SaveAll() {
  if (!AskStoreItem()) return false;
  return WriteTable();
}

bool TMacroEditor::Close() {
  if (!AskStoreItem()) return false;
  if (!m_tableChanged) {
    WriteTable();
    return true;
  }
  if (Ask(MsgHotKeysChanged)) WriteTable();
  return true;
}

}  // namespace vesk
