#pragma once
// What the consumption chart draws: used and available bytes of flash, RAM
// and EEPROM of a built project, from its symbol file (flash) and its
// compiler report (RAM, EEPROM).
#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

struct TChartBar {
  std::string Name;  // "Flash", "RAM", "EEPROM"
  int64_t Used = 0;
  int64_t Available = 0;
};

struct TChartData {
  std::string Title;       // "Flash/RAM consumption [<project name>]"
  std::vector<TChartBar> Bars;
  std::string Problem;     // set when the project has not been built
};

// Reads the project file's main file, then its ".u" and ".rept".
TChartData LoadChart(const std::string& projectFile);

// Used share in whole percent, 0 when nothing is available.
int UsedPercent(const TChartBar& bar);

}  // namespace korvo
