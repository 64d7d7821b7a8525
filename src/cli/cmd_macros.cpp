// vesk32-cli macros: the keyboard macro table and its file form, through
// the same editor logic the macro window uses.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ini_editor.h"
#include "app/macro_editor.h"
#include "build/tool_defs.h"
#include "cli/commands.h"
#include "cli/headless_host.h"
#include "cli/cli_escape.h"
#include "cli/project_arg.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {

// The program folder's macro file; "" (message printed) without a language.
std::string DefaultMacroFile(const TCliContext& ctx) {
  const std::string& folder = ctx.programFolder;
  // The control file names the language, and the macro file's path is built from that language and
  // the program folder.
  TIniEditor ctrl(ControlFilePath(folder), TFileLocation::PathInFileName);
  std::string path = MacroFilePath(folder, ReadToolDefs(ctrl, folder).Language);
  if (path.empty()) std::fprintf(stderr, "vesk32-cli: no language in the control file\n");
  return path;
}

// Reads the file anew, so after "set" the output shows what was really saved rather than what the
// editor held. Only filled rows are printed, as row, hot key and text separated by tabs.
void PrintTable(const std::string& path) {
  TMacroTable table;
  TIniEditor ini(path, TFileLocation::PathInFileName);
  table.Load(ini);
  for (const auto& [row, r] : table.Filled())
    PrintLine(std::to_string(row) + "\t" + EscapeValue(r.hotKey) + "\t" + EscapeValue(r.text));
}

bool ParseRow(const std::string& text, int& row) { return ParseDigits(text, 2, row) && row >= 1 && row <= MacroRows; }

// Works in the order of the macro window: load the file, select the row, fill both fields, store
// the row, save. The arguments that can be judged without the file are checked before it is
// loaded. The count of 5 includes the word "set" itself.
int RunSet(TCliContext& ctx, std::vector<std::string>& args) {
  if (args.size() != 5) return UsageError("macros set FILE ROW HOTKEY TEXT");
  int row = 0;
  if (!ParseRow(args[2], row)) return UsageError("row must be 1 to 19");
  std::string text;
  if (!UnescapeValue(args[4], text)) return UsageError("bad escape in TEXT");
  std::string path = AbsoluteArgument(args[1]);
  THeadlessHost host(ctx.answers);
  TMacroEditor editor(host, [] { return true; });
  editor.Load(path);
  if (!editor.SelectRow(row)) return ExitFailed;
  // The text field takes no more than this by typing.
  if (MacroTextLength(text) > MacroTextMax) {
    std::fprintf(stderr, "vesk32-cli: macro text over %zu characters\n", MacroTextMax);
    return ExitFailed;
  }
  editor.SetKeyField(ParseMacroKey(args[3]));
  editor.SetTextField(text);
  // If storing fails, SaveAll is not called, and the table is printed only after both have
  // succeeded.
  if (!editor.StoreItem() || !editor.SaveAll()) return ExitFailed;
  PrintTable(path);
  return ExitOk;
}

int RunMacros(TCliContext& ctx, std::vector<std::string>& args) {
  // Without arguments sub is empty, matches no branch and ends at the usage message at the bottom.
  std::string sub = args.empty() ? std::string() : args[0];
  if (sub == "path" && args.size() == 1) {
    std::string path = DefaultMacroFile(ctx);
    if (path.empty()) return ExitFailed;
    PrintLine(EscapeValue(path));
    return ExitOk;
  }
  if (sub == "list" && args.size() <= 2) {
    std::string path = args.size() == 2 ? AbsoluteArgument(args[1]) : DefaultMacroFile(ctx);
    // Silent here, because DefaultMacroFile has already printed why it returned no path.
    if (path.empty()) return ExitFailed;
    PrintTable(path);
    return ExitOk;
  }
  if (sub == "set") return RunSet(ctx, args);
  if ((sub == "encode" || sub == "decode") && args.size() == 2) {
    std::string value;
    // Both directions take their argument escaped and print the result escaped, so the output of
    // one can be given to the other.
    if (!UnescapeValue(args[1], value)) return UsageError("bad escape in " + std::string(sub == "encode" ? "TEXT" : "VALUE"));
    if (sub == "decode") {
      PrintLine(EscapeValue(DecodeMacroText(value)));
      return ExitOk;
    }
    // Only encoding needs this check. The refusal goes through the headless host as an error box,
    // so it is reported like the program's own messages.
    if (!MacroTextStorable(value)) {
      THeadlessHost host(ctx.answers);
      host.MessageBox(TMsgKind::Error, MsgMacroFF, mbOK);
      return ExitFailed;
    }
    PrintLine(EscapeValue(EncodeMacroText(value)));
    return ExitOk;
  }
  return UsageError("macros path | list [FILE] | set FILE ROW HOTKEY TEXT | encode TEXT | decode VALUE");
}

// The initializer adds the command while the program starts; the variable itself is not read in
// this file.
const bool registered = RegisterCommand(
    {"macros", "macros path | list [FILE] | set FILE ROW HOTKEY TEXT | encode TEXT | decode VALUE", RunMacros});

}  // namespace

}  // namespace vesk::cli
