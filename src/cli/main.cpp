// vesk32-cli: the headless program on the same core, for scripts and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vesk::cli::Run(args);
}
