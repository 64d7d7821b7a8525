#pragma once
// The command table of vesk32-cli. Each area registers its commands in its
// own file through RegisterCommand; main only dispatches.
#include <functional>
#include <string>
#include <vector>

namespace vesk::cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

struct TCliContext {
  std::string programFolder;  // with trailing delimiter
  std::vector<std::string> answers;  // --answer values, used in order
};

using TCommandFn = std::function<int(TCliContext&, std::vector<std::string>& args)>;

struct TCommand {
  std::string name;   // first word ("ini", "project", ...)
  std::string usage;  // one line shown on a usage error
  TCommandFn run;
};

// Registers a command; called from static initialisers of each command file.
bool RegisterCommand(TCommand command);
int Run(std::vector<std::string> args);
// Prints "usage: ..." for the command and returns ExitUsage.
int UsageError(const std::string& message);

// Takes "--name VALUE" out of args; true when it was there.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
bool TakeFlag(std::vector<std::string>& args, const std::string& name);
// A decimal number of 1 to maxDigits digits, without sign or blanks;
// false for anything else. maxDigits is at most 9, so the value fits.
bool ParseDigits(const std::string& text, size_t maxDigits, int& value);
// Takes every "--answer BUTTON" out of args into ctx.answers, in order.
void TakeAnswers(TCliContext& ctx, std::vector<std::string>& args);

}  // namespace vesk::cli
