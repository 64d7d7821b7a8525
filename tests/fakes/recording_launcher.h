#pragma once
// A process launcher for tests: records what it is asked to start, starts
// nothing, and every process has ended at once.
#include <functional>
#include <string>
#include <vector>

#include "platform/process_launcher.h"

namespace vesk::test {

class RecordingLauncher : public IProcessLauncher {
 public:
  std::vector<TProcessSpec> started;
  std::vector<std::string> refused;  // programs that do not start

  TProcessId Start(const TProcessSpec& spec, std::string*) override {
    for (const std::string& r : refused)
      if (spec.program == r) return 0;
    started.push_back(spec);
    return static_cast<TProcessId>(started.size());
  }
  TProcessState State(TProcessId) override { return TProcessState::Ended; }
  void Wait(TProcessId, const std::function<void()>&, int) override {}
  void End(TProcessId, int) override {}
  int ExitCode(TProcessId) const override { return 0; }
};

}  // namespace vesk::test
