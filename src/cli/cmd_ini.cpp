// vesk32-cli ini ...: the settings store from the command line.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/ini_editor.h"
#include "cli/cli_escape.h"
#include "cli/commands.h"

namespace vesk::cli {

namespace {

// Reads and edits one settings file through TIniEditor. RunIni looks up the subcommand in a table,
// takes the options out for "read", checks the argument count, opens the file and refuses one that
// cannot be read. Only then does it call the table's function with the arguments after FILE.
// Commands that change the file end in WriteResult, which turns a failed write into an exit code,
// and those that list end in PrintList.
const char* const kUsage = "ini read|write|erase|init-entry|sections|keys|section|values FILE ...";

int PrintList(const TStrings& items) {
  for (const std::string& s : items) PrintLine(s);
  return ExitOk;
}

// The store never reports a lost write; the command line does.
int WriteResult(const TIniEditor& ini) {
  // Must be asked after the change, since it reports on the last write made through this object.
  if (ini.LastWriteOk()) return ExitOk;
  std::fprintf(stderr, "vesk32-cli: cannot write %s: %s\n", ini.FullPath().c_str(), ini.LastWriteError().c_str());
  return ExitFailed;
}

// A file that exists but cannot be read would read as empty; here that is
// a failure, not an empty answer.
bool Unreadable(const TIniEditor& ini) {
  std::string why = ini.ReadError();
  // An empty reason means that there is no read error.
  if (why.empty()) return false;
  std::fprintf(stderr, "vesk32-cli: %s\n", why.c_str());
  return true;
}

// The options of "read" may stand anywhere after the subcommand.
struct TReadOptions {
  std::string type = "str";
  std::string def;
  // Keeps "no default" apart from an empty one: without --default an int falls back to 0, while an
  // empty text given as the default still goes through the number check.
  bool hasDefault = false;
};

int Read(TIniEditor& ini, const std::vector<std::string>& args, const TReadOptions& opt) {
  const std::string& type = opt.type;
  const std::string& def = opt.def;
  bool hasDefault = opt.hasDefault;
  const std::string& section = args[0];
  const std::string& key = args[1];
  if (type == "str") {
    PrintLine(ini.ReadStr(section, key, def));
  } else if (type == "bool") {
    // The default text is converted only if one was given; otherwise the fallback is false.
    PrintLine(TIniEditor::BoolToStr(ini.ReadBool(section, key, hasDefault && TIniEditor::StrToBool(def))));
  } else if (type == "int") {
    int32_t d = 0;
    // The default is checked before the key is read, so a bad one fails even when the key exists
    // and the default would not be needed.
    if (hasDefault && !TIniEditor::StrToInt(def, d)) return UsageError("--default is no integer: " + def);
    PrintLine(std::to_string(ini.ReadInt(section, key, d)));
  } else if (type == "real") {
    double d = 0;
    if (hasDefault && !TIniEditor::StrToReal(def, d)) return UsageError("--default is no number: " + def);
    PrintLine(TIniEditor::RealToStr(ini.ReadReal(section, key, d)));
  } else if (type == "char") {
    // Only the first byte of the default counts, and an empty or absent default becomes a space:
    // "--default xyz" falls back to "x".
    PrintLine(std::string(1, ini.ReadChar(section, key, def.empty() ? ' ' : def[0])));
  } else {
    // The type is checked only here, after the file was opened, so an unreadable file is reported
    // before an unknown type.
    return UsageError("unknown --type " + type + " (str, bool, int, real or char)");
  }
  return ExitOk;
}

struct TIniCommand {
  size_t minArgs, maxArgs;  // after FILE and options
  const char* usage;
  // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
  // comes in through the parameters.
  int (*run)(TIniEditor&, const std::vector<std::string>&, const TReadOptions&);
};

const std::map<std::string, TIniCommand>& IniCommands() {
  // Built on the first call and kept for the rest of the run, so the iterator RunIni holds into it
  // stays valid.
  static const std::map<std::string, TIniCommand> table = {
      {"read", {2, 2, "ini read FILE SECTION KEY [--type str|bool|int|real|char] [--default TEXT]", &Read}},
      {"write", {3, 3, "ini write FILE SECTION KEY VALUE",
                 [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                   ini.WriteStr(a[0], a[1], a[2]);
                   return WriteResult(ini);
                 }}},
      {"erase", {1, 2, "ini erase FILE SECTION [KEY]",
                 [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                   // The number of arguments chooses the reach: SECTION alone erases the whole
                   // section, SECTION and KEY a single entry.
                   if (a.size() == 1) ini.EraseSection(a[0]);
                   else ini.EraseEntry(a[0], a[1]);
                   return WriteResult(ini);
                 }}},
      {"init-entry", {2, 2, "ini init-entry FILE SECTION KEY",
                      [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                        ini.InitEntry(a[0], a[1]);
                        return WriteResult(ini);
                      }}},
      {"sections", {0, 0, "ini sections FILE",
                    [](TIniEditor& ini, const std::vector<std::string>&, const TReadOptions&) {
                      TStrings list;
                      ini.ReadAllSections(list);
                      return PrintList(list);
                    }}},
      {"keys", {1, 1, "ini keys FILE SECTION",
                [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                  TStrings list;
                  ini.ReadSection(a[0], list);
                  return PrintList(list);
                }}},
      {"section", {1, 1, "ini section FILE SECTION",
                   [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                     TStrings list;
                     ini.LoadSection(a[0], list);
                     return PrintList(list);
                   }}},
      {"values", {1, 1, "ini values FILE SECTION",
                  [](TIniEditor& ini, const std::vector<std::string>& a, const TReadOptions&) {
                    TStrings list;
                    ini.ReadValues(a[0], list);
                    return PrintList(list);
                  }}},
  };
  return table;
}

int RunIni(TCliContext&, std::vector<std::string>& args) {
  if (args.empty()) return UsageError("ini needs a subcommand: read, write, erase, init-entry, sections, keys, section, values");
  auto it = IniCommands().find(args[0]);
  if (it == IniCommands().end()) return UsageError("unknown ini subcommand " + args[0]);
  const TIniCommand& cmd = it->second;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  TReadOptions opt;
  // Other subcommands keep such words as plain arguments, so "ini write F S K --type" stores the
  // text "--type".
  if (it->first == "read") {
    opt.hasDefault = TakeOption(rest, "--default", opt.def);
    TakeOption(rest, "--type", opt.type);
  }
  // FILE is still in rest, hence the minus one: "read F S K" leaves three entries, and 3 - 1
  // matches the two that the table asks for.
  if (rest.empty() || rest.size() - 1 < cmd.minArgs || rest.size() - 1 > cmd.maxArgs)
    return UsageError(cmd.usage);
  TIniEditor ini(rest[0], TFileLocation::PathInFileName);
  // FILE goes once the store is open, so that index 0 is the section in every function of the
  // table.
  rest.erase(rest.begin());
  // Checked for the writing subcommands too, before they run, so a file that could not be read is
  // not changed from what looked like an empty state.
  if (Unreadable(ini)) return ExitFailed;
  return cmd.run(ini, rest, opt);
}

bool reg = RegisterCommand({"ini", kUsage, &RunIni});

}  // namespace

}  // namespace vesk::cli
