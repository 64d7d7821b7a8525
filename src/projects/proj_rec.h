#pragma once
// tProjRec: one project slot. The program has four, indexed 0 to 3 in the
// order of the project tab bar; the record owns its editor tabs, its two
// settings stores and (as later parts add them) its error state, symbol
// tables, trees and jump stack. Everything travels with the record when
// slots are reordered.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/jump_stack.h"
#include "analysis/slot_symbols_ptr.h"
#include "app/editor.h"
#include "app/ini_editor.h"

namespace vesk {

// Where a tab stands: caret, first visible line and bookmarks, all 0-based.
struct TTabPlace {
  static constexpr int NoBookmark = -1;
  int CaretLine = 0;
  int CaretColumn = 0;
  int TopLine = 0;
  std::array<int, 10> Bookmarks{NoBookmark, NoBookmark, NoBookmark, NoBookmark, NoBookmark,
                                NoBookmark, NoBookmark, NoBookmark, NoBookmark, NoBookmark};
  bool operator==(const TTabPlace&) const = default;
};

// The editor of one tab: the component plus the file it shows.
//
// A tab restored by a project load is not read at once: until it is first
// shown or a command needs its text, Editor is null and Kept holds where
// the tab stands. TEditorFiles::EnsureLoaded reads it and applies Kept.
struct TEditorTab {
  std::unique_ptr<IEditor> Editor;  // null while the text is not read
  bool Loaded() const { return Editor != nullptr; }
  TTabPlace Kept;           // caret, top line and bookmarks until loaded
  // The file could not be read when the tab was loaded: the editor shows
  // nothing, and its text is never written over the file.
  bool ReadFailed = false;
  std::string FileName;     // full path, or "NONAME" + number
  uint32_t FileDate = 0;    // DOS date-time of the file when loaded or saved
  bool Protected = false;   // protection switched on for this editor
  std::string Caption;      // tab caption
  // Finer identity of the file on disk than the 2-second DOS date, so a
  // rewrite within the same two seconds is still noticed.
  int64_t DiskMtimeNs = 0;
  uint64_t DiskSize = 0;
};

// One of the first ten entries of the error list (Part of the error list).
struct TErrPos {
  std::string FileName;
  int Line = -1;    // 0-based; -1: no entry
  int Column = 0;   // 0-based
  bool Warning = false;  // the error list line contains "Warning:"
};

struct tProjRec {
  int Binding = 0;  // which page set / stores this record was bound to at start-up
  bool Loaded = false;

  // Editor tabs in display order; ActiveTab is -1 when there is none.
  std::vector<std::unique_ptr<TEditorTab>> Tabs;
  int ActiveTab = -1;
  TEditorTab* MainEditor = nullptr;
  TEditorTab* CurEditor() const {
    return (ActiveTab >= 0 && ActiveTab < static_cast<int>(Tabs.size())) ? Tabs[static_cast<size_t>(ActiveTab)].get()
                                                                        : nullptr;
  }

  std::unique_ptr<TIniEditor> ProjectIni = std::make_unique<TIniEditor>();
  std::unique_ptr<TIniEditor> EnumIni = std::make_unique<TIniEditor>();

  std::string ErrorFileName;
  std::string ProjectFile;    // full path
  std::string ProjectFolder;  // with trailing delimiter
  std::string MainFile;       // full path
  std::string ProjectName;
  std::string CPUname = "AVR";
  std::string Key;            // "A|Name", or "Brask|Name" for samples

  double CurAccount = 0, TotAccount = 0, LoadTime = 0, FirstAccess = 0, LastAccess = 0;
  bool Demo = false;
  bool ReadOnly = false;
  bool UnusedVarsX = false, UnusedProcsX = false, WarningsX = false;
  bool FoldingToggle = false;

  std::array<TErrPos, 10> ErrorPositions;

  // Caption of the slot's page in the project tab bar.
  std::string PageCaption;

  // Symbol table, memory map, function list and the four symbol trees
  // read from the compiler's symbol file; null until first needed.
  TSlotSymbolsPtr Symbols;

  // Positions left by jumps to declarations (Alt+Left goes back).
  TJumpStack Jumps;
};

}  // namespace vesk
