// korvowiz: the demo application wizard. Started with a project file it
// writes the project's main file from the program template beside it
// ("AppWizard.tmpl": %NAME% is the main file's name, %DEVICE% the
// project's processor). An existing main file is never overwritten.
//   korvowiz "<project>.ppro"
#include <cstdio>
#include <string>

#include "app/ini_editor.h"
#include "korvo_project.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}

}  // namespace

int main(int argc, char** argv) {
  std::string project;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    if (!a.empty() && a[0] != '-') { project = a; break; }
  }
  if (project.empty()) {
    std::fprintf(stderr, "usage: korvowiz \"<project>.ppro\"\n"
                         "The wizard writes the main file of a project that has none yet.\n");
    return 2;
  }
  std::string programFolder = vesk::ExecutableFolder();
  korvo::TProjectInfo p;
  std::string reason;
  if (!korvo::LoadProject(project, programFolder, p, reason)) {
    std::fprintf(stderr, "korvowiz: %s\n", reason.c_str());
    return 2;
  }
  if (p.mainFile.empty()) {
    // a project without a main file gets one named after the project
    std::string name = vesk::ChangeFileExt(vesk::ExtractFileName(p.projectFile), ".pas");
    vesk::TIniEditor ini(p.projectFile, vesk::TFileLocation::PathInFileName);
    ini.WriteStr("MainParams", "MainFile", name);
    p.mainFile = p.projectDir + name;
    p.mainBase = vesk::ChangeFileExt(name, "");
  }
  if (vesk::FileExists(p.mainFile)) {
    std::printf("korvowiz: %s exists already; nothing written\n", p.mainFile.c_str());
    return 0;
  }
  std::string tmpl;
  if (!vesk::ReadFileBytes(programFolder + "AppWizard.tmpl", tmpl)) {
    std::fprintf(stderr, "korvowiz: template %sAppWizard.tmpl not found\n", programFolder.c_str());
    return 1;
  }
  std::string device = p.cpuName.empty() || vesk::SameText(p.cpuName, "AVR") ? "ATmega32" : p.cpuName;
  ReplaceAll(tmpl, "%NAME%", p.mainBase);
  ReplaceAll(tmpl, "%DEVICE%", device);
  if (!vesk::WriteFileAtomic(p.mainFile, tmpl)) {
    std::fprintf(stderr, "korvowiz: cannot write %s\n", p.mainFile.c_str());
    return 1;
  }
  std::printf("korvowiz: wrote %s\n", p.mainFile.c_str());
  return 0;
}
