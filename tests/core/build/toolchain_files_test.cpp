/*
 * Pins how the names of a build's output files are derived from the main source, the project file,
 * the error file and the compiler command. The whole set is checked first, then single name
 * functions on edge cases, then the tool numbers that call for deleting the optimiser report. The
 * checks compare text only.
 */
#include "build/toolchain_files.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ToolChainFiles, NamesFromTheMainProjectAndErrorFiles) {
  // Each argument has its own base name, so a result built from the wrong one shows at once. The
  // full stop in the folder v1.2 must survive in every name.
  TToolChainFiles f = ToolChainFiles("C:\\proj\\v1.2\\Main.pas", "C:\\proj\\v1.2\\Demo.ppro", "/p/err.txt",
                                     "C:\\tc\\comp.exe");
  EXPECT_EQ(f.Symbol, "C:\\proj\\v1.2\\Main.u");
  EXPECT_EQ(f.Enum, "C:\\proj\\v1.2\\Main.enu");
  EXPECT_EQ(f.Report, "C:\\proj\\v1.2\\Main.rept");
  EXPECT_EQ(f.OptReport, "C:\\proj\\v1.2\\Main.opt");
  EXPECT_EQ(f.Listing, "C:\\proj\\v1.2\\Main.asm");
  EXPECT_EQ(f.VariableList, "C:\\proj\\v1.2\\Demo.sym");
  EXPECT_EQ(f.ProjectSummary, "C:\\proj\\v1.2\\Demo.pdpro");
  EXPECT_EQ(f.Unused, "/p/err.unuv");
  EXPECT_EQ(f.FunctionList, "C:\\tc\\comp.funcs");

  // Only the last extension of the name is replaced; a name without one gets it.
  EXPECT_EQ(SymbolFileName("/p/a.b.pas"), "/p/a.b.u");
  // The full stop in p.d belongs to the folder, so .u is appended to main.
  EXPECT_EQ(SymbolFileName("/p.d/main"), "/p.d/main.u");
  EXPECT_EQ(UnusedListFileName("err"), "err.unuv");
  // An empty path stays empty and does not become a bare extension.
  EXPECT_EQ(SymbolFileName(""), "");
  EXPECT_EQ(ProjectSummaryFileName(""), "");
}

TEST(ToolChainFiles, FunctionListFromTheCompilerCommand) {
  struct Row { const char* command; const char* expected; };
  // With an extension, the name ends at the first full stop after the last folder, so parameters
  // drop out with the extension. Quotes keep a path with blanks together and are not part of the
  // result.
  for (const Row& r : std::vector<Row>{
           {"C:\\tc\\comp.exe", "C:\\tc\\comp.funcs"},
           {"C:\\tc\\comp.exe %Proj -x", "C:\\tc\\comp.funcs"},
           {"/opt/tc/Comp.v2.exe", "/opt/tc/Comp.funcs"},          // the first full stop counts
           {"\"C:\\Program Files\\tc\\comp.exe\" %Proj", "C:\\Program Files\\tc\\comp.funcs"},
           {"/home/u/.wine/drive_c/tc/comp.exe", "/home/u/.wine/drive_c/tc/comp.funcs"},
           {"../tc/comp.exe", "../tc/comp.funcs"},
           {"  /tc/comp  ", "/tc/comp.funcs"},
           {"/opt/tc/bin/korvoc %Proj", "/opt/tc/bin/korvoc.funcs"},   // no extension: the name ends before its parameters
           {"\"/opt/my tc/korvoc\" %Proj -x", "/opt/my tc/korvoc.funcs"},
           {"/opt/vesk-1.2/korvoc", "/opt/vesk-1.2/korvoc.funcs"},     // a folder's full stop never counts
           {"/opt/vesk-1.2/korvoc %Proj", "/opt/vesk-1.2/korvoc.funcs"},
           {"/opt/tc/.korvoc", "/opt/tc/.korvoc.funcs"},
           {"", ""},
       })
    EXPECT_EQ(FunctionListFileName(r.command), r.expected) << r.command;
}

TEST(ToolChainFiles, OptimiserReportIsDeletedBeforeCompilerAndOptimisers) {
  // The loop also covers the numbers that must leave the report alone, such as 1, 3 and 10.
  for (int tool = 1; tool <= 10; ++tool)
    EXPECT_EQ(DeletesOptReportBefore(tool), tool == 2 || tool == 8 || tool == 9) << tool;
}

}  // namespace
}  // namespace vesk
