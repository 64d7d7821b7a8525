#pragma once
// A message link between programs of one user on one machine.
//
// A receiver listens under a name on a Unix stream socket in a private
// folder of the user; a sender connects by that name, writes one frame and
// waits a bounded time for the receiver's 4-byte answer.
//
//   frame:  identifier (u32 LE), size (u32 LE), `size` bytes
//   answer: u32 LE
//
// The folder is used only while it is a real folder of the user without
// group or other bits; a receiver drops connections of other users unread
// and a sender refuses receivers of other users, so nobody else can read
// or inject a block.
#include <poll.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr uint32_t MaxLinkBlock = 1u << 20;
// sun_path less its terminating zero.
inline constexpr size_t MaxLinkSocketPath = 107;
inline constexpr size_t MaxLinkName = 64;

// 1 to 64 of A-Z a-z 0-9 _ . - and no leading ".".
bool ValidLinkName(std::string_view name);

// $XDG_RUNTIME_DIR/vesk32 when that variable is an absolute path, else
// /tmp/vesk32-<uid>.
std::string DefaultLinkFolder();

enum class TLinkFolderState { Ok, Unsafe, TooLong };

struct TLinkAddress {
  TLinkFolderState state = TLinkFolderState::Unsafe;
  std::string folder;
  std::string path;  // folder + "/" + name
};

// The socket path of `name` in `folder`. A missing folder is created with
// mode 0700; the link is on only when lstat shows a folder (no link) owned
// by this user without group or other bits and the path fits sun_path.
TLinkAddress LinkAddress(const std::string& folder, const std::string& name);

void PutLinkU32(std::string& out, uint32_t v);
uint32_t GetLinkU32(const unsigned char* p);
std::string EncodeLinkFrame(uint32_t id, std::string_view bytes);

// Reads one frame from pieces of a byte stream.
class TLinkFrameReader {
 public:
  enum class TState { NeedMore, Complete, TooLarge };
  // Takes bytes up to the end of the frame; returns how many it took.
  size_t Feed(const char* data, size_t size);
  TState State() const { return m_state; }
  uint32_t Id() const { return m_id; }
  const std::string& Data() const { return m_data; }

 private:
  unsigned char m_head[8] = {};
  size_t m_headLen = 0;
  uint32_t m_id = 0;
  uint32_t m_size = 0;
  std::string m_data;
  TState m_state = TState::NeedMore;
};

// Who is at the other end of a connected socket.
struct TLinkPeer {
  int64_t pid = 0;
  uid_t uid = 0;
};
// Fills `peer` from the socket; false when the system cannot tell. Tests
// put a fake in its place.
using TLinkPeerFn = std::function<bool(int fd, TLinkPeer& peer)>;
bool SocketPeer(int fd, TLinkPeer& peer);

enum class TLinkSendStatus { NoReceiver, NoAnswer, Answered };

struct TLinkSendResult {
  TLinkSendStatus status = TLinkSendStatus::NoReceiver;
  uint32_t answer = 0;
};

// Sends one frame to the receiver at `socketPath`. Connecting, writing and
// waiting for the answer share one deadline of `timeoutMs`. NoReceiver:
// no socket, connection refused, or a receiver of another user; nothing
// was sent. Blocks above MaxLinkBlock are not sent (NoReceiver).
TLinkSendResult LinkSend(const std::string& socketPath, uint32_t id, std::string_view bytes, int timeoutMs,
                         const TLinkPeerFn& peerOf = SocketPeer);

struct TLinkBlock {
  uint32_t id = 0;
  std::string data;
  int64_t senderPid = 0;
};

class TLinkReceiver {
 public:
  enum class TOpen { Ok, NameInUse, Failed };

  TLinkReceiver() = default;
  ~TLinkReceiver();
  TLinkReceiver(const TLinkReceiver&) = delete;
  TLinkReceiver& operator=(const TLinkReceiver&) = delete;

  // Listens at the socket path. A live receiver keeps its name; a stale
  // socket file is replaced.
  TOpen Open(const std::string& socketPath);
  // Stops listening; removes the socket file while it is still ours.
  void Close();
  bool IsOpen() const { return m_listen >= 0; }

  // The handler gets each whole block and returns the answer; returning
  // false for `answer` closes the connection without one.
  using THandler = std::function<bool(const TLinkBlock& block, uint32_t& answer)>;
  // Waits up to timeoutMs for work, then accepts and reads what is ready
  // without blocking. Returns the number of blocks handled. The handler
  // must not call back into the receiver.
  int Pump(int timeoutMs, const THandler& handler);
  // The descriptors an event loop watches for reading.
  std::vector<int> Descriptors() const;
  // Connections still being read.
  size_t PendingConnections() const { return m_conns.size(); }

  void SetPeerFn(TLinkPeerFn fn) { m_peerOf = std::move(fn); }

 private:
  struct TConn {
    int fd = -1;
    TLinkFrameReader reader;
    int64_t pid = 0;
    int64_t lastActive = 0;  // steady clock ticks
  };
  void AcceptOne();
  // False when the connection is done with (closed).
  bool ReadConn(TConn& c, const THandler& handler, int& handled);

  int m_listen = -1;
  std::string m_path;
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  std::vector<TConn> m_conns;
  std::vector<pollfd> m_pollFds;
  TLinkPeerFn m_peerOf = SocketPeer;
};

}  // namespace vesk
