// vesk32-cli tools: the tool table as the main window reads it at start-up.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ini_editor.h"
#include "build/tool_defs.h"
#include "cli/cli_escape.h"
#include "cli/commands.h"

namespace vesk::cli {

namespace {

// Prints the numbered tool table, a few related settings and the delimiters, as read from the
// control file of the program folder. RunTools asks ControlFileProblem first and stops with its
// message, so ReadToolDefs runs only when no problem was reported. Quotes around the delimiters
// keep blanks and empty values visible between the bars.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

int RunTools(TCliContext& ctx, std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("tools takes no arguments");
  TIniEditor ctrl(ControlFilePath(ctx.programFolder), TFileLocation::PathInFileName);
  // Defaults stand in only for a missing control file.
  if (std::string why = ControlFileProblem(ctrl); !why.empty()) {
    std::fprintf(stderr, "vesk32-cli: %s\n", why.c_str());
    return ExitFailed;
  }
  TToolDefs d = ReadToolDefs(ctrl, ctx.programFolder);
  // Tool numbers start at 1 and include ToolCount, unlike an array index.
  for (int n = 1; n <= ToolCount; ++n) {
    const ToolRec& t = d.Tool(n);
    PrintLine(std::to_string(n) + " " + t.name + " wait=" + (t.wait ? "1" : "0") + " " + t.command);
  }
  PrintLine("errorfile: " + d.ErrorFile);
  PrintLine("template: " + d.Template);
  PrintLine("appwiz: " + d.AppWiz);
  PrintLine("language: " + d.Language);
  PrintLine("delims: " + Quoted(d.Delims.TLeft) + "|" + Quoted(d.Delims.NLeft) + "|" + Quoted(d.Delims.TRight) + "|" +
            Quoted(d.Delims.NRight));
  return ExitOk;
}

const bool registered = RegisterCommand({"tools", "tools", RunTools});

}  // namespace

}  // namespace vesk::cli
