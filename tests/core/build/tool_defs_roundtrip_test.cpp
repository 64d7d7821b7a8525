// A definition of the control file, resolved, stored the way the
// administration window saves it and read back, is the same definition;
// resolving a resolved definition changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/ini_editor.h"
#include "build/tool_defs.h"

namespace vesk {
namespace {

const std::string kFolder = "/p/bin/";

struct Case {
  const char* key;      // in section "Controls"
  const char* raw;      // as found in the control file
  const char* resolved; // as the main window holds it
  const char* stored;   // as the administration window writes it back
};

std::string Resolved(const TToolDefs& d, const std::string& key) {
  if (key == "Template") return d.Template;
  if (key == "AppWiz") return d.AppWiz;
  for (int n = 1; n <= ToolCount; ++n)
    if (key == ToolInfo(n).key) return d.Tool(n).command;
  return "?";
}

TEST(ToolDefsRoundTrip, StoredAndReadBackGivesTheSameDefinition) {
  const Case cases[] = {
      // A program in the program folder whose name begins with a blank.
      {"RomSim", "./ rogoj", "/p/bin/ rogoj", ".\\ rogoj"},
      {"RomSim", "./ rogoj %Proj", "/p/bin/ rogoj %Proj", ".\\ rogoj %Proj"},
      // The program folder's parent and the folder itself, with and without
      // a trailing delimiter.
      {"DisAsm", "..", "/p", ".."},
      {"DisAsm", "../", "/p/", "..\\"},
      {"Make", ".", "/p/bin", "."},
      {"Make", ".\\", "/p/bin/", ".\\"},
      // Blanks bared by normalising at the end of a program or a template.
      {"Template", "unit.tmpl\t\\.", "/p/bin/unit.tmpl", "unit.tmpl"},
      {"AppWiz", "{$i}wiz.exe \\.", "/p/bin/wiz.exe", "wiz.exe"},
      {"Compiler", "c.exe\t\\. %Proj", "/p/bin/c.exe %Proj", "c.exe %Proj"},
      // The ordinary forms.
      {"Compiler", "{$i}\\..\\KORVO\\Compiler.exe %Proj", "/p/KORVO/Compiler.exe %Proj", "..\\KORVO\\Compiler.exe %Proj"},
      {"PostProc", "|2|8|7", "|2|8|7", "|2|8|7"},
      {"Simulator", "\"C:\\x y\\sim.exe\" %Proj", "\"C:\\x y\\sim.exe\" %Proj", "\"C:\\x y\\sim.exe\" %Proj"},
      {"Template", "Vorlagen/Ünit 'a'.tmpl", "/p/bin/Vorlagen/Ünit 'a'.tmpl", "Vorlagen\\Ünit 'a'.tmpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.raw);
    TIniText file;
    file.Set(SecControls, c.key, c.raw);
    TToolDefs d = ReadToolDefsFromText(file.Text(), kFolder);
    const std::string resolved = Resolved(d, c.key);
    EXPECT_EQ(resolved, c.resolved);
    const bool isPath = std::string(c.key) == "Template" || std::string(c.key) == "AppWiz";
    EXPECT_EQ(isPath ? ResolveProgramPath(resolved, kFolder) : ResolveToolTemplate(resolved, kFolder), resolved)
        << "resolving again changes nothing";
    const std::string stored = RelativeToProgramFolder(resolved, kFolder);
    EXPECT_EQ(stored, c.stored);
    TIniText saved;
    saved.Set(SecControls, c.key, stored);
    EXPECT_EQ(Resolved(ReadToolDefsFromText(saved.Text(), kFolder), c.key), resolved) << "read back";
  }
}

}  // namespace
}  // namespace vesk
