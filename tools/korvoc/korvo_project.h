#pragma once
// What the demo tools read from outside: the project file they are given,
// the control file beside them and the device description files.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvo {

struct TProjectInfo {
  std::string projectFile;  // native full path
  std::string projectDir;   // with trailing '/'
  std::string mainFile;     // native full path ("" when none is named)
  std::string mainBase;     // main file name without folder and extension
  std::string mainExt;      // without the full stop
  std::vector<std::string> unitPaths;    // native folders, trailing '/'
  std::vector<std::string> systemPaths;  // native folders, trailing '/'
  std::set<std::string> conditionals;    // upper case
  std::string cpuName;                   // "" when the project names none
  int pcuMode = 0;
  uint16_t pcuSignature = 0x4B56;  // "PcuSignature" of the control file
  std::string pcuPath;
  std::string hexPath;
  // error file delimiters
  std::string tLeft = "# :", nLeft = "*", tRight, nRight = "#";
  std::string errorFile;  // expanded name of the error file
};

// Reads the project file; false with a reason when it cannot be used.
bool LoadProject(const std::string& path, const std::string& programFolder, TProjectInfo& out,
                 std::string& reason);

// Expands the control file's error file template with the main file's
// values (%Mp %Mb %Me; the work file placeholders take the main file too).
std::string ExpandErrorFileName(const std::string& tmpl, const TProjectInfo& p);

// Formats one line of the error file with the project's delimiters.
std::string ErrorLine(const TProjectInfo& p, const std::string& file, int line, int col,
                      const std::string& message);

// Writes the error file: the lines given, or removes it when there are none.
bool WriteErrorFile(const std::string& path, const std::vector<std::string>& lines);

struct TDevice {
  std::string name;        // as written in the description
  bool xmega = false;
  int64_t flash = 32768;   // bytes
  int64_t ramStart = 0x60, ramEnd = 0x85F;
  int64_t eeprom = 1024;
  int64_t extRamStart = 0, extRamEnd = 0;
  int vectors = 21;        // vector table entries (4 bytes each)
  std::vector<std::string> ports;
  std::vector<std::string> uarts;
  std::vector<std::string> interrupts;
  std::map<std::string, int64_t> registers;  // name -> data address
};

// Finds "<name>.dsc" (also with a leading "P") in the folder, without case.
bool LoadDevice(const std::string& folder, const std::string& name, TDevice& out);

// "$1F", "%101", "12" -> value; false when it is not a number.
bool ParseNumber(const std::string& text, int64_t& out);

std::string Hex(int64_t v, int digits);

// Writes a build output (symbol file, listing, reports, compiled units):
// a temporary file renamed over the target, so a reader never sees half a
// file. Unlike the writes of a user's files it does not wait for the disk:
// these files are made again by the next build.
bool WriteOutputFile(const std::string& path, const std::string& data);

// Writes the compiler's entries into the project file in one replace:
// "CPUname" and "LastCompile" of "MainParams" and the whole "Interrupts"
// section. Every other byte of the file stays as it was.
bool UpdateProjectFile(const std::string& path, const std::string& cpuName, double lastCompile,
                       const std::vector<std::string>& interrupts);

}  // namespace korvo
