#pragma once
// TVyAppComm: blocks of bytes with a 32-bit identifier between programs of
// the same desktop, addressed by a receiver name (the window class of the
// receiving program, e.g. "tProgMain"). Carried by the local link
// (platform/local_link.h).
//
// The environment only sends: its AppComm has EnableInput off and a
// timeout of 100 ms and hands the programmer its parameters. Receiving is
// used by the demo programmer and by vesk32-cli's listen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "build/tool_exec.h"
#include "platform/local_link.h"

namespace vesk {

// Called for a received block: its bytes, their number, and the identifier,
// which the handler may change; what it leaves is the answer.
using TAppMessage = std::function<void(const char* data, uint32_t size, uint32_t& id)>;

class TVyAppComm {
 public:
  static constexpr int MinTimeout = 100;
  static constexpr int MaxTimeout = 2000;

  // `folder`: where receivers listen; empty for DefaultLinkFolder().
  explicit TVyAppComm(std::string folder = {});

  bool EnableInput = false;
  TAppMessage OnBroadcastMsg;

  int WinMsgTimeout() const { return m_timeout; }
  // Stores values below 100 as 100 and above 2000 as 2000.
  void SetWinMsgTimeout(int ms);

  const std::string& Folder() const { return m_folder; }
  // The socket path of a receiver name and whether the link can be used.
  TLinkAddress Address(const std::string& name) const;

  // False at once when the link is off, the name is not a receiver name,
  // nobody listens under it or the connection is refused: nothing was
  // sent. True otherwise, answered or not.
  bool SendToWindow(const std::string& name, const void* data, uint32_t size, uint32_t id);
  // The same with the answer.
  TLinkSendResult Send(const std::string& name, std::string_view bytes, uint32_t id);

  // Receiving under a name: LinkOff when the name or folder cannot be used.
  enum class TListen { Ok, LinkOff, NameInUse, Failed };
  TListen Listen(const std::string& name);
  void StopListening() { m_receiver.Close(); }
  bool Listening() const { return m_receiver.IsOpen(); }
  // Handles what has arrived, waiting up to timeoutMs. Returns the number
  // of blocks received (with EnableInput off they are dropped unanswered).
  int Pump(int timeoutMs);
  std::vector<int> Descriptors() const { return m_receiver.Descriptors(); }
  size_t PendingConnections() const { return m_receiver.PendingConnections(); }
  // The process id of the sender of the block being handled.
  int64_t SenderPid() const { return m_senderPid; }

  // Tests put fake credentials here.
  void SetPeerFn(TLinkPeerFn fn);

 private:
  std::string m_folder;
  int m_timeout = 1000;
  TLinkReceiver m_receiver;
  TLinkPeerFn m_peerOf = SocketPeer;
  int64_t m_senderPid = 0;
};

// The programmer's receiver name and the identifiers it understands.
inline constexpr const char* ProgrammerClass = "tProgMain";
inline constexpr uint32_t MsgProgParams = 0x2004B;
inline constexpr uint32_t MsgCloseWindow = 0x10;

// The programmer seen through the message link: its parameters and the
// close request go to a running "tProgMain"; bringing a started tool to the
// front is left to the window system (`front`).
class TProgrammerLink : public IToolWindows {
 public:
  explicit TProgrammerLink(TVyAppComm& comm) : m_comm(comm) {}
  void SetFront(IToolWindows* front) { m_front = front; }

  bool SendToProgrammer(const std::string& params) override;
  void CloseProgrammerWindow() override;
  void BringToFront(TProcessId process) override {
    if (m_front) m_front->BringToFront(process);
  }

 private:
  TVyAppComm& m_comm;
  IToolWindows* m_front = nullptr;
};

}  // namespace vesk
