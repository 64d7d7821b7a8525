#pragma once
// The demo compiler: reads a project file, compiles the main program and
// the units it uses, and writes the files the environment reads.
#include <map>
#include <string>

#include "korvo_model.h"
#include "korvo_parser.h"
#include "korvo_project.h"

namespace korvo {

// The signature word of compiled unit containers (low byte first in the file).

class TCompiler {
 public:
  explicit TCompiler(std::string programFolder);
  // Compiles the project; true when no error was found. Writes the error
  // file in every case (or removes it when there is nothing to report).
  bool Run(const std::string& projectFile, bool syntaxOnly);
  // Reason when the project itself could not be used.
  const std::string& Failure() const { return m_failure; }
  const TCompilation& Compilation() const { return m_c; }

 private:
  TSourceFile* OpenSource(const std::string& nativePath, bool include);
  TSourceFile* OpenInclude(TSourceFile* from, const std::string& name);
  TModule* LoadUnit(const TToken& name, TModule* from);
  std::string FindUnitFile(const std::string& name, TModule* from, bool& isPcu);
  bool CompileModule(TModule* m);
  void SetupTarget(const TToken& at);
  void UnusedNotices(TModule* m);
  void ReportMessages(bool ok);

  std::string m_programFolder;
  TCompilation m_c;
  TProjectInfo m_project;
  TTarget m_target;
  std::set<std::string> m_defines;
  std::map<std::string, TModule*> m_units;  // upper-case unit name
  std::set<std::string> m_compiling;
  std::string m_failure;
  bool m_systemAdded = false;
};

}  // namespace korvo
