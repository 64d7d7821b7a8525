#pragma once
// What the start-up benchmarks share: a fresh program folder with a copy of
// vesk32 and its run-time files, and the full workspace of four korvogen
// projects with 32 restored tabs each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_tools.h"

extern char** environ;

namespace vesk::bench::startup {

namespace fs = std::filesystem;

inline std::string NewTempFolder() {
  std::string tmpl = (fs::temp_directory_path() / "vesk-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
}

// Runs a program of the program folder with its output thrown away.
inline int RunTool(const std::string& name, const std::vector<std::string>& args) {
  return RunQuiet(std::string(VESK_PROGRAM_DIR) + "/" + name, args);
}

// The files next to the program that it reads at run time (control file,
// language file, lexer library, samples list), without the executables and
// build output of the program folder.
inline void CopyRunTimeFiles(const fs::path& to) {
  const fs::path from(VESK_PROGRAM_DIR);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(from, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext == ".Ctrl" || ext == ".lng" || ext == ".LXL" || ext == ".macro" || ext == ".tmpl")
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, ec);
  }
}

// A fresh program folder with a copy of vesk32; `settings` becomes its
// main settings file when not empty.
inline std::string PrepareProgram(const std::string& settings = {}) {
  fs::path src = fs::path(VESK_PROGRAM_DIR) / "vesk32";
  if (!fs::exists(src)) return {};
  std::string tmpl = (fs::temp_directory_path() / "vesk-startup-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return {};
  fs::path dst = fs::path(tmpl) / "vesk32";
  fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
  if (!settings.empty()) {
    CopyRunTimeFiles(tmpl);
    std::ofstream(fs::path(tmpl) / "VESK32.ini", std::ios::binary) << settings;
  }
  return dst.string();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Four korvogen projects of 32 units of about 20 KB, every unit open in a
// tab, all four restored at start-up; the settings file naming them.
inline std::string FullWorkspaceSettings(const std::string& root) {
  std::string ini = "[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\n";
  for (int p = 0; p < 4; ++p) {
    const std::string dir = root + "p" + std::to_string(p) + "/";
    if (RunTool("korvogen", {dir, "32", "330"}) != 0) return {};
    std::string files = "[Files]\r\n";
    for (int u = 1; u <= 32; ++u) {
      char name[32];
      std::snprintf(name, sizeof name, "units\\GenU%03d.pas", u);
      const std::string n = std::to_string(u);
      files += "File" + n + "=" + name + "\r\nTopLine" + n + "=40\r\nCaretY" + n + "=60\r\nReadOnly" + n + "=False\r\n";
    }
    files += "File=units\\GenU016.pas\r\n";
    std::ofstream(dir + "Gen.ppro", std::ios::app | std::ios::binary) << "\r\n" << files;
    ini += "A|Gen" + std::to_string(p) + "=" + dir + "Gen.ppro\r\n";
  }
  ini += "[ProjectLoad]\r\n0=A|Gen0\r\n1=A|Gen1\r\n2=A|Gen2\r\n3=A|Gen3\r\nFiles=4\r\nOpenProj=0\r\n";
  return ini;
}

// The unit files of the full workspace, as Geany is given them.
inline std::vector<std::string> FullWorkspaceFiles(const std::string& root) {
  std::vector<std::string> files;
  for (int p = 0; p < 4; ++p)
    for (int u = 1; u <= 32; ++u) {
      char name[48];
      std::snprintf(name, sizeof name, "p%d/units/GenU%03d.pas", p, u);
      files.push_back(root + name);
    }
  return files;
}

}  // namespace vesk::bench::startup
