#pragma once
// What the project commands of vesk32-cli share: PROJECT as a ".ppro" path
// or a key, and a headless core with that project loaded into slot 1.
#include <memory>
#include <string>
#include <vector>

#include "app/vesk_app.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "projects/project_file.h"

namespace vesk::cli {

// A ".ppro" path (relative to the current folder) or a key such as
// "A|Blinky" or "Brask|Sample"; a bare name stands for group A.
TProjectRef ResolveProjectArgument(const TVeskApp& app, const std::string& arg);
// The group letter of PROJECT: the key's letter, "A" for a path or a sample.
std::string ProjectArgumentLetter(const std::string& arg);
// A path given on the command line, made absolute against the current folder.
std::string AbsoluteArgument(const std::string& path);

class TCliProject {
 public:
  explicit TCliProject(TCliContext& ctx);
  // Loads PROJECT; false when it could not be loaded (its messages printed).
  bool Load(const std::string& arg);
  TVeskApp& App() { return *m_app; }
  THeadlessHost& Host() { return m_host; }
  const std::string& Letter() const { return m_letter; }

 private:
  THeadlessHost m_host;
  TMemoryEditorFactory m_editors;
  std::unique_ptr<TVeskApp> m_app;
  std::string m_letter = "A";
};

}  // namespace vesk::cli
