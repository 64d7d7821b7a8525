#pragma once
// The information lines ("|||...") that compiled units and sources carry,
// listed per entry of the project's unit list.
#include <string>
#include <vector>

#include "app/host.h"

namespace vesk {

class TIniEditor;
class TVyComp;

struct TUnitInfoItem {
  std::string Key;       // the unit list key
  std::string Path;      // full path of the existing file
  std::string FileName;  // the file name as the project file writes it
  std::string Caption;   // upper-cased file name, "&" doubled for the menu
};

// Entries of "Units" whose file exists (paths relative to the project
// folder, "\" or "/"), in the project file's order.
std::vector<TUnitInfoItem> UnitInfoItems(const TIniEditor& projectIni, const std::string& projectFolder);

struct TUnitInfoResult {
  bool Shown = false;    // true: the window shows Caption and Lines
  std::string Caption;
  std::vector<std::string> Lines;
  TMsgKind Kind = TMsgKind::Error;  // otherwise this message, with OK
  std::string Message;
};

// Reads the item's file when it is chosen (it may have gone since).
TUnitInfoResult ReadUnitInfos(const TUnitInfoItem& item, TVyComp& comp);

}  // namespace vesk
