#pragma once
// The values of the editor options window and the rules that tie them to
// the main settings: what the window shows when it opens (with its
// limits), what OK copies back, and what the program applies afterwards.
#include <array>
#include <cstdint>
#include <string>

#include "app/editor.h"
#include "app/main_settings.h"

namespace vesk {

// The option check boxes: every bit of "EditorOpt" but 15. A bit the
// editor cannot honour carries the reason, shown on its disabled box; the
// bit's stored value is kept as it is.
struct TOptionBox {
  int bit;
  const char* caption;
  const char* notOffered = nullptr;
};
extern const std::array<TOptionBox, 31> kEditorOptionBoxes;

// Numbering styles of the list, by index.
extern const std::array<const char*, 4> kNumberingStyles;

struct TEditorOptionValues {
  std::string fontName;
  int fontStyle = 0;
  int fontSize = 10;
  int textBack = 16777215;
  bool lineNumbersVisible = true;
  int numberingStyle = 1;
  int rightEdge = 80;
  int tabPosition = 0;   // the window offers 0 "on top" and 1 "on bottom"
  int tabSize = 8;
  bool backUp = true;
  std::string backUpExt;
  bool saveBefore = true;
  bool saveConfirm = false;
  bool autoSave = true;
  int saveMinutes = 5;
  bool folding = true;
  bool showHints = true;
  bool msgBeep = true;
  bool sysHints = true;
  bool autoComplete = true;
  bool autoProtect = false;
  bool alwaysProtect = true;
  uint32_t editorOpt = 5646277;
  bool operator==(const TEditorOptionValues&) const = default;
};

namespace optlimits {
inline constexpr int FontMin = 8, FontMax = 18, FontShown = 10;
inline constexpr int RightEdgeMin = 0, RightEdgeMax = 1024;
inline constexpr int TabMin = 0, TabMax = 12;
inline constexpr int MinutesMin = 1, MinutesMax = 1000;
}  // namespace optlimits

// What the window shows when it opens.
TEditorOptionValues OptionValuesFrom(const TMainSettings& s);
// OK: copies the values (kept within the limits) into the settings; the
// other keys stay as they are. Bit 15 of "EditorOpt" is not on the window
// and keeps its value.
void StoreOptionValues(const TEditorOptionValues& v, TMainSettings& s);

// Bit "Undo after save" of "EditorOpt": saving keeps the undo history.
inline constexpr int kOptUndoAfterSave = 18;

uint32_t WithBit(uint32_t set, int bit, bool on);
inline bool HasBit(uint32_t set, int bit) { return (set >> bit) & 1u; }

// The editor settings as an editor look, before any per-file colours.
TEditorLook BaseEditorLook(const TEditorSettings& e);

// The look an editor of a file gets from the settings (colours of a
// protected editor when `protectedLook`). ".ASM"/".LST" keep their own
// colours and are never shown protected; other files that are not Pascal
// are black on white.
TEditorLook EditorLookFrom(const TMainSettings& s, const std::string& fileName, bool protectedLook);

// The periodic save: its period in milliseconds, 0 while it is off.
int AutoSaveInterval(const TEditorSettings& e);
// The order in which a tick of the periodic save saves the slots: the
// three others in index order, the current one last.
std::array<int, 4> PeriodicSaveOrder(int curSlot);

}  // namespace vesk
