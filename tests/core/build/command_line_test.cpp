/*
 * Checks how command and file name templates are filled in from the project, main and work file
 * paths. ExtendString separates the program from its parameters and gathers these in a TParamText,
 * which yields one quoted text or a list of separate arguments. ExtendFName fills a single path
 * without quotes, and ExpandValuesOf takes the three paths from a project slot.
 */
#include <gtest/gtest.h>

#include "build/command_line.h"
#include "projects/proj_rec.h"

namespace vesk {
namespace {

using Args = std::vector<std::string>;

TExpandValues WinValues() {
  return {"C:\\P\\demo.prj", "C:\\P\\demo.pas", "C:\\P\\u1.pas"};
}

TEST(ExtendString, ExpandsPlaceholdersInQuotes) {
  struct Case {
    const char* tmpl;
    const char* program;
    const char* params;
  } cases[] = {
      // The backslash after %Mp is consumed.
      {"C:\\K\\comp.exe %Proj -d%Mp\\%Mb.hex", "C:\\K\\comp.exe", "\"C:\\P\\demo.prj\" -d\"C:\\P\\\"\"demo\".hex"},
      {"x.exe %Wp %Wb %We %Mb %Me", "x.exe", "\"C:\\P\" \"u1\" \"pas\" \"demo\" \"pas\""},
      // Whatever follows %Mp is eaten, even when it is no backslash.
      {"x.exe %Mp%Mb", "x.exe", "\"C:\\P\\\"Mb"},
      {"x.exe %Mp", "x.exe", "\"C:\\P\\\""},
      // Unknown placeholders and lone "%" stay.
      {"x.exe %Q 100% %", "x.exe", "%Q 100% %"},
      {"x.exe %proj", "x.exe", "%proj"},
      // Program: trimmed, quotes removed.
      {"  \"C:\\Prog Files\\c.exe\"  %Proj", "C:\\Prog Files\\c.exe", "\"C:\\P\\demo.prj\""},
      // No "%": the whole template is the program, unchanged.
      {"\"C:\\K\\sim.exe\" -x", "\"C:\\K\\sim.exe\" -x", ""},
  };
  for (const auto& c : cases) {
    std::string program = "old";
    TParamText params("old");
    ExtendString(c.tmpl, WinValues(), program, params);
    EXPECT_EQ(program, c.program) << c.tmpl;
    EXPECT_EQ(params.Text(), c.params) << c.tmpl;
  }
}

TEST(ExtendString, ValuesAreNotSearchedAgain) {
  TExpandValues v{"/p/%Mb%Wp.ppro", "/p/m.pas", ""};
  std::string program;
  TParamText params;
  ExtendString("t %Proj", v, program, params);
  EXPECT_EQ(params.Text(), "\"/p/%Mb%Wp.ppro\"");
}

// An empty main file leaves both outputs untouched, even for a template that needs only the
// project file.
TEST(ExtendString, WithoutMainFileNothingChanges) {
  TExpandValues v{"/p/x.ppro", "", "/p/a.pas"};
  std::string program = "keep";
  TParamText params("keep too");
  ExtendString("c.exe %Proj", v, program, params);
  EXPECT_EQ(program, "keep");
  EXPECT_EQ(params.Text(), "keep too");
}

TEST(ExtendString, ParameterPartIsCutBeforeExpansion) {
  std::string program;
  TParamText params;
  // The parameter part is cut to 255 characters of template text before values go in: "%Mb" takes
  // 3, which leaves 252 of the 300 "x".
  ExtendString("c.exe %Mb" + std::string(300, 'x'), WinValues(), program, params);
  EXPECT_EQ(params.Text(), "\"demo\"" + std::string(252, 'x'));
  // Here 1 + 251 + 3 characters reach the limit inside "%Proj"; the remaining "%Pr" is no known
  // placeholder and stays as text.
  ExtendString("c.exe %" + std::string(251, 'y') + "%Proj", WinValues(), program, params);
  EXPECT_EQ(params.Text(), "%" + std::string(251, 'y') + "%Pr");
}

TEST(ExtendString, ArgumentsKeepEveryValueWhole) {
  // File names that a shell or a naive quote would split or run.
  const char* names[] = {"/p/my file.pas", "/p/a\"b.pas", "/p/$(touch x).pas", "/p/a;b.pas", "/p/-rf.pas",
                         "/p/it's \"x y\".pas"};
  for (const char* name : names) {
    TExpandValues v{"/p/pr j.ppro", "/p/main.pas", name};
    std::string program;
    TParamText params;
    // No blank separates "-w" from the work file placeholders, so they must join into one argument
    // whatever blanks or quotes the name holds.
    ExtendString("/t/tool %Proj -w%Wp/%Wb.%We -o %Mb", v, program, params);
    std::string folder = std::string(name).substr(0, std::string(name).rfind('/'));
    std::string file = std::string(name).substr(folder.size() + 1);
    std::string base = file.substr(0, file.rfind('.') == std::string::npos ? file.size() : file.rfind('.'));
    std::string ext = file.rfind('.') == std::string::npos ? "" : file.substr(file.rfind('.') + 1);
    EXPECT_EQ(params.Args(), (Args{"/p/pr j.ppro", "-w" + folder + "/" + base + "." + ext, "-o", "main"})) << name;
  }
}

TEST(ExtendString, ParamTextLowerCasing) {
  std::string program;
  TParamText params;
  ExtendString("C:\\K\\comp.exe %Proj -D%Mp\\%Mb.HEX", WinValues(), program, params);
  // The copy is taken before LowerCase changes params, so both modes start from the same text.
  // With true the inserted paths are lowered too; with false only the template's own text is, so
  // "-D" becomes "-d" but the paths keep their case.
  TParamText posix = params;
  params.LowerCase(true);
  EXPECT_EQ(params.Text(), "\"c:\\p\\demo.prj\" -d\"c:\\p\\\"\"demo\".hex");
  posix.LowerCase(false);
  EXPECT_EQ(posix.Text(), "\"C:\\P\\demo.prj\" -d\"C:\\P\\\"\"demo\".hex");
  EXPECT_EQ(posix.Args(), (Args{"C:\\P\\demo.prj", "-dC:\\P\\demo.hex"}));
}

// A placeholder is replaced once, so the second %Mb in "%Mb-%Mb.err" stays. In "%Mp%Mb.err" the
// folder swallows the next "%", which leaves "Mb" as plain text.
TEST(ExtendFName, FirstOccurrenceWithoutQuotes) {
  struct Case {
    const char* tmpl;
    const char* expected;
  } cases[] = {
      {"%Mp\\%Mb.err", "C:\\P\\demo.err"},
      {"%Mp%Mb.err", "C:\\P\\Mb.err"},
      {"%Wp\\%Wb.%We.log", "C:\\P\\u1.pas.log"},
      {"%Mb-%Mb.err", "demo-%Mb.err"},
      {"%Proj.err", "%Proj.err"},
      {"fixed.err", "fixed.err"},
      {"%Mp", "C:\\P\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendFName(c.tmpl, WinValues()), c.expected) << c.tmpl;
}

TEST(ExtendFName, NeedsNoMainFileAndIgnoresInsertedPlaceholders) {
  TExpandValues v{"/p/x.ppro", "", "/w/%Mb/a.pas"};
  // The %Mb that arrives with the work folder stays, while the template's own %Mb becomes empty
  // because there is no main file.
  EXPECT_EQ(ExtendFName("%Wp/%Mb.err", v), "/w/%Mb/.err");
}

TEST(ExtendString, ValuesOfASlot) {
  tProjRec slot;
  slot.ProjectFile = "/p/x.ppro";
  slot.MainFile = "/p/main.pas";
  TExpandValues v = ExpandValuesOf(slot);
  EXPECT_EQ(v.WorkFile, "");
  auto tab = std::make_unique<TEditorTab>();
  tab->FileName = "/p/unit.pas";
  slot.Tabs.push_back(std::move(tab));
  slot.ActiveTab = 0;
  v = ExpandValuesOf(slot);
  EXPECT_EQ(v.WorkFile, "/p/unit.pas");
  EXPECT_EQ(ExtendFName("%Wp|%Mp", v), "/p|/p/");
  // %Wp normally drops the trailing delimiter, but for a file in the root folder the "/" is the
  // whole folder and must stay.
  EXPECT_EQ(ExtendFName("%Wp", TExpandValues{"", "", "/a.pas"}), "/");
}

}  // namespace
}  // namespace vesk
