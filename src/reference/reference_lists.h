#pragma once
// The reference lists: driver unit headers, datasheets, application notes
// and text files below the program folder, the devices the compiler
// supports (its ".dsc" files) and the system constant files.
//
// Entries are files only, matched by extension without case (ATmega8.DSC
// counts), sorted by the shown text without case. Each keeps the real file
// name, so opening it never guesses the letter case of the extension.
#include <string>
#include <vector>

namespace vesk {

struct TRefEntry {
  std::string shown;  // the text of the list row
  std::string path;   // the real file, native
  bool operator==(const TRefEntry&) const = default;
};
using TRefList = std::vector<TRefEntry>;

// The files of `folder` (stored or native form; letter case of the folder
// name is looked up) whose extension is `ext` (".txt"), shown without it.
TRefList ListReferenceFolder(const std::string& folder, const std::string& ext);

// "Headers\*.txt" of the program folder.
TRefList HeaderEntries(const std::string& programFolder);

struct TDatasheetLists {
  TRefList pdf;    // "Datasheets\*.pdf"
  TRefList notes;  // "ApplicationNotes\*.pdf"
  TRefList txt;    // "Datasheets\*.txt"
};
TDatasheetLists DatasheetEntries(const std::string& programFolder);

// The folder the compiler (tool 2) lives in: the folder of its command's
// program part (the text before the first "%"; of a quoted program the
// text inside the quotes), resolved
// against the program folder; the program folder when the part names no
// folder. Native, with a final delimiter; "" for an empty command.
std::string DeviceFolder(const std::string& compilerCommand, const std::string& programFolder);
// "p90s8515.dsc" -> "90S8515": no extension, one leading "P" or "p" off,
// in capitals.
std::string DeviceName(const std::string& fileName);
// The "*.dsc" files of the device folder under their device names.
TRefList DeviceEntries(const std::string& deviceFolder);
// The printed form of the device list: two blanks before every name.
std::vector<std::string> DevicePrintLines(const TRefList& devices);
inline constexpr const char* DevicePrintTitle = "KORVO supported devices";

// The system constant files: "*.const" in the folder "const" of the
// program folder, captioned without extension.
TRefList ConstantEntries(const std::string& programFolder);
// "Constant List [" + file name + "]".
std::string ConstantListTitle(const TRefEntry& entry);

}  // namespace vesk
