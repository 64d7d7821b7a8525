/*
 * Passes blocks of bytes between programs over links named within a folder. Send and Listen both
 * reject a bad name, then resolve folder and name to a path, so the two ends must agree on both.
 * Incoming blocks reach OnBroadcastMsg from inside Pump, which has to be called for them to
 * arrive.
 */
#include "build/app_comm.h"

namespace vesk {

TVyAppComm::TVyAppComm(std::string folder) : m_folder(folder.empty() ? DefaultLinkFolder() : std::move(folder)) {}

void TVyAppComm::SetWinMsgTimeout(int ms) { m_timeout = ms < MinTimeout ? MinTimeout : ms > MaxTimeout ? MaxTimeout : ms; }

TLinkAddress TVyAppComm::Address(const std::string& name) const { return LinkAddress(m_folder, name); }

void TVyAppComm::SetPeerFn(TLinkPeerFn fn) {
  // Copied here and moved on the next line; the reverse order could leave sends without the
  // function.
  m_peerOf = fn;
  m_receiver.SetPeerFn(std::move(fn));
}

TLinkSendResult TVyAppComm::Send(const std::string& name, std::string_view bytes, uint32_t id) {
  if (!ValidLinkName(name)) return {};
  TLinkAddress a = Address(name);
  if (a.state != TLinkFolderState::Ok) return {};
  return LinkSend(a.path, id, bytes, m_timeout, m_peerOf);
}

bool TVyAppComm::SendToWindow(const std::string& name, const void* data, uint32_t size, uint32_t id) {
  // Null data gives an empty block, whatever size says.
  std::string_view bytes(static_cast<const char*>(data), data ? size : 0);
  // True means a status other than NoReceiver, not that the block was handled.
  return Send(name, bytes, id).status != TLinkSendStatus::NoReceiver;
}

TVyAppComm::TListen TVyAppComm::Listen(const std::string& name) {
  if (!ValidLinkName(name)) return TListen::LinkOff;
  TLinkAddress a = Address(name);
  if (a.state != TLinkFolderState::Ok) return TListen::LinkOff;
  switch (m_receiver.Open(a.path)) {
    case TLinkReceiver::TOpen::Ok: return TListen::Ok;
    case TLinkReceiver::TOpen::NameInUse: return TListen::NameInUse;
    default: return TListen::Failed;
  }
}

int TVyAppComm::Pump(int timeoutMs) {
  return m_receiver.Pump(timeoutMs, [this](const TLinkBlock& block, uint32_t& answer) {
    if (!EnableInput || !OnBroadcastMsg) return false;
    m_senderPid = block.senderPid;
    // Preset, so a handler that leaves the answer alone returns the block's id.
    answer = block.id;
    OnBroadcastMsg(block.data.data(), static_cast<uint32_t>(block.data.size()), answer);
    // The sender's pid must be read inside the handler.
    m_senderPid = 0;
    return true;
  });
}

bool TProgrammerLink::SendToProgrammer(const std::string& params) {
  return m_comm.SendToWindow(ProgrammerClass, params.data(), static_cast<uint32_t>(params.size()), MsgProgParams);
}

void TProgrammerLink::CloseProgrammerWindow() { m_comm.SendToWindow(ProgrammerClass, nullptr, 0, MsgCloseWindow); }

}  // namespace vesk
