/*
 * Carries the editor settings between their stored form, a set of option values for editing, and
 * the look given to an editor. OptionValuesFrom and StoreOptionValues are the two directions of
 * the first exchange, and both apply the numeric limits, so neither relies on the other having
 * done so. EditorLookFrom builds the look from the settings and then adjusts its colours by file
 * type and protection. The interval and slot order of periodic saving are worked out here too.
 */
#include "app/editor_options.h"

#include <algorithm>

#include "platform/paths.h"

namespace vesk {

// Each entry pairs a bit number of the option set with its caption; a third text, where present,
// tells why the option changes nothing. Bit 15 has no entry, so position and bit number part ways
// from there: position 15 holds bit 16. Use the stored bit number, not the position.
const std::array<TOptionBox, 31> kEditorOptionBoxes = {{
    {0, "Overwrite blocks"},
    {1, "Persistent blocks",
     "The editor drops a selection when the caret moves; blocks do not persist."},
    {2, "Enable column selection"},
    {3, "Double click line"},
    {4, "Keep caret in text"},
    {5, "Copy to clipboard as RTF",
     "The clipboard receives plain text only."},
    {6, "Hide selection (no focus)"},
    {7, "Hide dynamic (no focus)",
     "The editor has no dynamic highlight to hide."},
    {8, "Auto indent mode"},
    {9, "Backspace unindents"},
    {10, "Group undo"},
    {11, "Group redo",
     "Redo always retraces the undo steps; it follows \"Group undo\"."},
    {12, "Fixed line height",
     "Every line of the editor has the same height already."},
    {13, "Enable text dragging"},
    {14, "Collapse empty lines"},
    {16, "Keep trailing blanks"},
    {17, "Float markers",
     "Markers always move with their lines in this editor."},
    {18, "Undo after save"},
    {19, "Disable selection"},
    {20, "Show caret in read only mode"},
    {21, "Draw curent line focus"},
    {22, "Hide cursor on type"},
    {23, "Scroll to last line"},
    {24, "Greedy selection",
     "The selection always ends at the caret in this editor."},
    {25, "Keep selection mode",
     "The selection mode is set by the selection buttons and stays until they change it."},
    {26, "Smart caret",
     "Up and down always keep the caret's column in this editor."},
    {27, "Word break on right margin",
     "Lines are not broken at the right margin in this editor."},
    {28, "Optimal fill",
     "Indentation is filled with blanks; the tab key follows the SmartTabs setting."},
    {29, "Fixed column move",
     "Up and down always keep the caret's column in this editor."},
    {30, "Variable horizontal scroll bar"},
    {31, "Unindent keep align",
     "Unindenting always returns to the previous indentation step."},
}};

// The position is the stored numbering style, which is why that value is clamped to 0..3.
const std::array<const char*, 4> kNumberingStyles = {"Default", "BDS style", "Each 5", "Only curent line"};

// The bit must be 0 to 31, since a wider shift is undefined. Setting bit 1 in 5 gives 7; clearing
// bit 0 in 7 gives 6.
uint32_t WithBit(uint32_t set, int bit, bool on) {
  uint32_t mask = 1u << bit;
  return on ? (set | mask) : (set & ~mask);
}

TEditorOptionValues OptionValuesFrom(const TMainSettings& s) {
  using namespace optlimits;
  const TEditorSettings& e = s.Editor;
  TEditorOptionValues v;
  v.fontName = e.FontName;
  v.fontStyle = e.FontStyle;
  // A size outside the limits is replaced by FontShown, not moved to the nearest limit as the
  // other numbers are.
  v.fontSize = (e.FontSize < FontMin || e.FontSize > FontMax) ? FontShown : e.FontSize;
  v.textBack = e.TextBack;
  v.lineNumbersVisible = e.LineNumbersVisible;
  v.numberingStyle = std::clamp(e.NumberingStyle, 0, 3);
  v.rightEdge = std::clamp(e.RightEdge, RightEdgeMin, RightEdgeMax);
  v.tabPosition = e.TabPosition;
  v.tabSize = std::clamp(e.TabSize, TabMin, TabMax);
  v.backUp = e.BackUp;
  v.backUpExt = e.BackUpExt;
  v.saveBefore = e.SaveBefore;
  v.saveConfirm = e.SaveConfirm;
  v.autoSave = e.AutoSave;
  v.saveMinutes = std::clamp(e.SaveMinutes, MinutesMin, MinutesMax);
  v.folding = e.Folding;
  v.showHints = s.Diverse.ShowHints;
  v.msgBeep = s.Diverse.MsgBeep;
  v.sysHints = s.Diverse.SysHints;
  v.autoComplete = e.AutoComplete;
  v.autoProtect = e.AutoProtect;
  v.alwaysProtect = e.AlwaysProtect;
  v.editorOpt = e.EditorOpt;
  return v;
}

void StoreOptionValues(const TEditorOptionValues& v, TMainSettings& s) {
  using namespace optlimits;
  TEditorSettings& e = s.Editor;
  // An empty font name keeps the stored one.
  e.FontName = v.fontName.empty() ? e.FontName : v.fontName;
  // Only the low four style bits are kept: 19 becomes 3.
  e.FontStyle = v.fontStyle & 15;
  e.FontSize = std::clamp(v.fontSize, FontMin, FontMax);
  e.TextBack = v.textBack;
  e.LineNumbersVisible = v.lineNumbersVisible;
  e.NumberingStyle = std::clamp(v.numberingStyle, 0, 3);
  e.RightEdge = std::clamp(v.rightEdge, RightEdgeMin, RightEdgeMax);
  e.TabPosition = v.tabPosition;
  e.TabSize = std::clamp(v.tabSize, TabMin, TabMax);
  e.BackUp = v.backUp;
  e.BackUpExt = v.backUpExt;
  e.SaveBefore = v.saveBefore;
  e.SaveConfirm = v.saveConfirm;
  e.AutoSave = v.autoSave;
  e.SaveMinutes = std::clamp(v.saveMinutes, MinutesMin, MinutesMax);
  e.Folding = v.folding;
  s.Diverse.ShowHints = v.showHints;
  s.Diverse.MsgBeep = v.msgBeep;
  s.Diverse.SysHints = v.sysHints;
  e.AutoComplete = v.autoComplete;
  e.AutoProtect = v.autoProtect;
  e.AlwaysProtect = v.alwaysProtect;
  uint32_t opt = v.editorOpt;
  // Bit 15 has no option box, so its stored value is carried over. This has to read the old set
  // before the next line overwrites it.
  opt = WithBit(opt, 15, HasBit(e.EditorOpt, 15));
  e.EditorOpt = opt;
}

// Gives the part of the look that does not depend on the file; EditorLookFrom changes only its two
// colours afterwards.
TEditorLook BaseEditorLook(const TEditorSettings& e) {
  TEditorLook l;
  l.fontName = e.FontName;
  l.fontSize = e.FontSize;
  l.fontStyle = e.FontStyle;
  l.textColor = static_cast<uint32_t>(e.TextColor);
  l.backColor = static_cast<uint32_t>(e.TextBack);
  l.rightEdge = e.RightEdge;
  l.rightEdgeColor = static_cast<uint32_t>(e.RightEdgeColor);
  l.tabWidth = e.TabSize;
  l.smartTabs = e.SmartTabs;
  l.lineNumbersVisible = e.LineNumbersVisible;
  l.numberingStyle = e.NumberingStyle;
  l.options = e.EditorOpt;
  return l;
}

TEditorLook EditorLookFrom(const TMainSettings& s, const std::string& fileName, bool protectedLook) {
  const TEditorSettings& e = s.Editor;
  TEditorLook l = BaseEditorLook(e);
  // Upper case makes the comparison ignore case, so "main.pas" counts as Pascal.
  std::string ext = UpperCase(ExtractFileExt(fileName));
  bool listing = ext == ".ASM" || ext == ".LST";
  bool pascal = ext == ".PAS" || ext == ".PPAS" || ext == ".INC";
  // Files that are neither Pascal nor listings get black on white instead of the colours from the
  // settings.
  if (!pascal && !listing) {
    l.textColor = 0;
    l.backColor = 16777215;
  }
  // Comes after the file type step so that protection wins: a protected text file shows the
  // protection colours. Listings keep the colours from the settings even when protected.
  if (protectedLook && !listing) {
    l.textColor = static_cast<uint32_t>(e.WrProtColor);
    l.backColor = static_cast<uint32_t>(e.ReadOnlyColor);
  }
  return l;
}

// Returns milliseconds, or 0 when automatic saving is off. A clamped value of 5 minutes gives
// 300000.
int AutoSaveInterval(const TEditorSettings& e) {
  if (!e.AutoSave) return 0;
  return std::clamp(e.SaveMinutes, optlimits::MinutesMin, optlimits::MinutesMax) * 60000;
}

}  // namespace vesk

namespace vesk {
// Puts the current slot last and the others before it in rising order: for slot 1 the result is 0,
// 2, 3, 1.
std::array<int, 4> PeriodicSaveOrder(int curSlot) {
  // The loop below must skip exactly one slot to leave the last place free. With 7 unclamped it
  // would skip none, and slot 3 would then be overwritten by 7.
  curSlot = std::clamp(curSlot, 0, 3);
  std::array<int, 4> order{};
  size_t n = 0;
  for (int i = 0; i < 4; ++i)
    if (i != curSlot) order[n++] = i;
  order[3] = curSlot;
  return order;
}
}  // namespace vesk
