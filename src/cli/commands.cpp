/*
 * Holds the table of commands and sends the command line to one of them. Command files fill the
 * table through RegisterCommand during static initialisation; Run then reads the global options,
 * finds the command word and passes the remaining arguments on. The helpers for options remove
 * what they recognise from the argument list, so a command can treat what is left as positional.
 */
#include "cli/commands.h"

#include <cstdio>
#include <map>

#include "app/ini_editor.h"
#include "cli/project_arg.h"
#include "platform/paths.h"

namespace vesk::cli {

namespace {
// A static inside a function is built on first use, so registrations from other files work in
// whatever order their initialisers run.
std::map<std::string, TCommand>& Table() {
  static std::map<std::string, TCommand> table;
  return table;
}

void PrintUsage() {
  std::fprintf(stderr, "usage: vesk32-cli [--program-folder DIR] [--answer BUTTON]... COMMAND ...\n");
  for (const auto& [name, cmd] : Table()) std::fprintf(stderr, "  %s\n", cmd.usage.c_str());
}
}  // namespace

bool RegisterCommand(TCommand command) {
  // Copied before command is moved from. A second registration under the same name replaces the
  // first.
  std::string name = command.name;
  Table()[name] = std::move(command);
  return true;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vesk32-cli: %s\n", message.c_str());
  return ExitUsage;
}

// Takes the first occurrence only. A name in last place has no value and stays in args. On false,
// value is untouched, so callers can put a default there beforehand.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name && i + 1 < args.size()) {
      value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return true;
    }
  }
  return false;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

bool ParseDigits(const std::string& text, size_t maxDigits, int& value) {
  if (text.empty() || text.size() > maxDigits || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Written only after the text has passed, so a failed call leaves value alone. "042" runs
  // through 0 and 4 to 42.
  value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return true;
}

void TakeAnswers(TCliContext& ctx, std::vector<std::string>& args) {
  std::string answer;
  while (TakeOption(args, "--answer", answer)) ctx.answers.push_back(answer);
}

int Run(std::vector<std::string> args) {
  TCliContext ctx;
  ctx.programFolder = ExecutableFolder();
  // Global options come before the command word.
  while (!args.empty() && args[0].rfind("--", 0) == 0) {
    if (args[0] == "--program-folder" && args.size() > 1) {
      // Absolute, so that tools run in other folders still find it.
      ctx.programFolder = AbsoluteFolder(args[1]);
      args.erase(args.begin(), args.begin() + 2);
    } else if (args[0] == "--answer" && args.size() > 1) {
      // These answers are stored first; those given after the command word are appended by
      // TakeAnswers and so are used later.
      ctx.answers.push_back(args[1]);
      args.erase(args.begin(), args.begin() + 2);
    } else if (args[0] == "--help") {
      PrintUsage();
      return ExitOk;
    } else {
      return UsageError("unknown option " + args[0]);
    }
  }
  if (args.empty()) {
    PrintUsage();
    return ExitUsage;
  }
  auto it = Table().find(args[0]);
  if (it == Table().end()) return UsageError("unknown command " + args[0]);
  TIniEditor::SetApplicationFolder(ctx.programFolder);
  args.erase(args.begin());
  return it->second.run(ctx, args);
}

}  // namespace vesk::cli
