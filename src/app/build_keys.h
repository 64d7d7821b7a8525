#pragma once
// The build key watch: the program sees every key-down and key-up of the
// whole application and starts a build on the release of F9, the command
// chosen by the Ctrl and Shift keys held before.
#include <functional>

#include "app/key_mapping.h"

namespace vesk {

// The build commands the key watch (and the build buttons) start.
class IBuildCommands {
 public:
  virtual ~IBuildCommands() = default;
  virtual void MakeAndOptimize() = 0;      // Ctrl+Shift+F9
  virtual void MakeProject() = 0;          // Ctrl+F9
  virtual void CompileFile() = 0;          // Shift+F9
  virtual void MakeAndFastOptimize() = 0;  // F9
};

enum class TBuildCommand { None, MakeAndOptimize, MakeProject, CompileFile, MakeAndFastOptimize };

class TBuildKeyWatch {
 public:
  // Feed every key event (virtual key codes). The return value tells
  // whether the event was handled and must not reach anyone else.
  bool KeyDown(int key);
  bool KeyUp(int key);
  // The command the last F9 release asked for (None when none was).
  TBuildCommand LastCommand() const { return m_last; }
  bool CtrlDown() const { return m_ctrl; }
  bool ShiftDown() const { return m_shift; }

  // Where a recognised command goes; nullptr leaves it undelivered
  // (LastCommand still tells), and OnUndelivered is called.
  void SetCommands(IBuildCommands* commands) { m_commands = commands; }
  std::function<void()> OnUndelivered;

 private:
  void Dispatch(TBuildCommand command);
  bool m_ctrl = false;
  bool m_shift = false;
  TBuildCommand m_last = TBuildCommand::None;
  IBuildCommands* m_commands = nullptr;
};

}  // namespace vesk
