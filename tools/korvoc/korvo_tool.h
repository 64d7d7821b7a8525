#pragma once
// Shared start of the small demo tools: the project file from the command
// line (quotes removed, any letter case) and the files named after it.
#include <string>
#include <vector>

#include "korvo_project.h"

namespace korvo {

struct TToolStart {
  TProjectInfo project;
  std::vector<std::string> options;  // upper case, e.g. "-F"
  std::string programFolder;
};

// Reads the command line; prints the reason and returns false when the
// project cannot be used.
bool StartTool(const char* name, int argc, char** argv, TToolStart& out);

// Reports one error of a tool in the project's error file (the environment
// reads it after the step); also printed on the console.
void ToolError(const TToolStart& t, const std::string& message);

// Routines of a symbol file's code part: name, start and end byte address.
struct TCodeRoutine {
  std::string name;
  long long start = 0, end = 0;
};
bool ReadCodeRoutines(const std::string& symbolFile, std::vector<TCodeRoutine>& out, long long& codeSize);

}  // namespace korvo
