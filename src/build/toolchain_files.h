#pragma once
// Names of the files the external tool chain leaves behind, derived from
// the project's main file, its project file, the expanded error file name
// or the compiler's command. Pure text work: nothing here touches the disk.
#include <string>
#include <string_view>

namespace vesk {

// From the main source file.
std::string SymbolFileName(std::string_view mainFile);        // ".u"
std::string EnumFileName(std::string_view mainFile);          // ".enu"
std::string ReportFileName(std::string_view mainFile);        // ".rept"
std::string OptReportFileName(std::string_view mainFile);     // ".opt"
std::string ListingFileName(std::string_view mainFile);       // ".asm"
// From the project file (".ppro").
std::string VariableListFileName(std::string_view projectFile);  // ".sym"
std::string ProjectSummaryFileName(std::string_view projectFile);  // ".pdpro"
// From the expanded error file name.
std::string UnusedListFileName(std::string_view errorFile);  // ".unuv"
// From the compiler's command or program path: the path up to its first
// full stop, plus ".funcs". A leading double quote is dropped, and full
// stops that open a path step (".", "..", hidden folders such as ".wine")
// do not count, so a tool chain below such a folder keeps its own name.
// Empty when no compiler is defined.
std::string FunctionListFileName(std::string_view compilerCommand);

// Tools 2 (compiler), 8 and 9 (optimisers) start without a stale
// optimiser report: the main file with ".opt" is deleted before them.
bool DeletesOptReportBefore(int toolNumber);

// Every name at once, for callers that need several.
struct TToolChainFiles {
  std::string Symbol, Enum, Report, OptReport, Listing;  // main file
  std::string VariableList, ProjectSummary;             // project file
  std::string Unused;                                   // error file
  std::string FunctionList;                             // compiler
};
TToolChainFiles ToolChainFiles(std::string_view mainFile, std::string_view projectFile,
                               std::string_view errorFile, std::string_view compilerCommand);

}  // namespace vesk
