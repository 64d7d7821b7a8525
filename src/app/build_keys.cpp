#include "app/build_keys.h"

namespace vesk {

bool TBuildKeyWatch::KeyDown(int key) {
  if (key == vk::Control) m_ctrl = true;
  else if (key == vk::Shift) m_shift = true;
  return false;  // a key-down of F9 starts nothing
}

bool TBuildKeyWatch::KeyUp(int key) {
  // A release clears the flag of its own key: with Ctrl still held after
  // Shift went up, F9 is Ctrl+F9.
  if (key == vk::Control) {
    m_ctrl = false;
    return false;
  }
  if (key == vk::Shift) {
    m_shift = false;
    return false;
  }
  if (key != vk::F9) {
    m_ctrl = false;
    return false;
  }
  TBuildCommand command = m_ctrl && m_shift ? TBuildCommand::MakeAndOptimize
                          : m_ctrl          ? TBuildCommand::MakeProject
                          : m_shift         ? TBuildCommand::CompileFile
                                            : TBuildCommand::MakeAndFastOptimize;
  m_ctrl = false;
  m_shift = false;
  Dispatch(command);
  return true;
}

void TBuildKeyWatch::Dispatch(TBuildCommand command) {
  m_last = command;
  if (!m_commands) {
    if (OnUndelivered) OnUndelivered();
    return;
  }
  switch (command) {
    case TBuildCommand::MakeAndOptimize: m_commands->MakeAndOptimize(); break;
    case TBuildCommand::MakeProject: m_commands->MakeProject(); break;
    case TBuildCommand::CompileFile: m_commands->CompileFile(); break;
    case TBuildCommand::MakeAndFastOptimize: m_commands->MakeAndFastOptimize(); break;
    case TBuildCommand::None: break;
  }
}

}  // namespace vesk
