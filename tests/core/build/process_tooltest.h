/*
 * Turns the log that a tooltest process leaves in its folder into one record per run, so that
 * tests can compare the working folder and arguments a tool really got.
 */
#pragma once
// Reading what the stand-in tool "tooltest" recorded.
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "tooltest/tooltest_log.h"

namespace vesk::test {

inline std::string ToolTestPath() { return std::string(VESK_PROGRAM_DIR) + "/tooltest"; }

struct TToolRun {
  std::string name, cwd;
  std::vector<std::string> args;
};

using tooltest::UnescapeLog;

// The runs recorded in folder/tooltest.log, oldest first.
inline std::vector<TToolRun> ToolRuns(const std::string& folder) {
  std::string bytes;
  ReadFileBytes(IncludeTrailingDelim(folder) + "tooltest.log", bytes);
  std::vector<TToolRun> runs;
  for (const std::string& line : SplitString(bytes, '\n')) {
    // A "run " line opens a record and later lines fill the newest one, so "run make" gives the
    // name "make"; lines before the first "run " are dropped.
    if (line.rfind("run ", 0) == 0) runs.push_back({line.substr(4), "", {}});
    else if (runs.empty()) continue;
    else if (line.rfind("cwd ", 0) == 0) runs.back().cwd = line.substr(4);
    else if (line.rfind("arg ", 0) == 0) runs.back().args.push_back(UnescapeLog(line.substr(4)));
  }
  return runs;
}

}  // namespace vesk::test
