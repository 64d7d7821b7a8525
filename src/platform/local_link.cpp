#include "platform/local_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vesk {

namespace {

using TClock = std::chrono::steady_clock;

// A sender writes its whole frame at once; a connection silent for this
// long is a sender that went away or never meant to send.
constexpr auto kIdleConnection = std::chrono::seconds(5);
// More unfinished connections than this are not kept open.
constexpr size_t kMaxPending = 64;

// This program's effective user. It never changes while the program runs;
// asking once spares a system call on every send and every connection.
uid_t SelfUid() {
  static const uid_t uid = ::geteuid();
  return uid;
}

int RemainingMs(TClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  if (path.empty() || path.size() > MaxLinkSocketPath) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Waits for `events` on fd until the deadline; true when they came.
bool WaitFor(int fd, short events, TClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, RemainingMs(deadline));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

enum class TConnect { Ok, Refused, Busy };

// Non-blocking connect; Busy: a receiver is there but does not take the
// connection before the deadline.
TConnect ConnectUntil(int fd, const sockaddr_un& addr, TClock::time_point deadline) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return TConnect::Ok;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // Its backlog is full: the receiver exists but is not accepting yet.
      int left = RemainingMs(deadline);
      if (left <= 0) return TConnect::Busy;
      ::poll(nullptr, 0, left < 5 ? left : 5);
      continue;
    }
    if (errno == EINPROGRESS) {
      if (!WaitFor(fd, POLLOUT, deadline)) return TConnect::Busy;
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return TConnect::Refused;
      return TConnect::Ok;
    }
    return TConnect::Refused;
  }
}

// Connects and closes at once; true when a receiver is listening there.
bool ReceiverListens(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  int fd = NewSocket();
  if (fd < 0) return false;
  bool live = false;
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      live = true;
    } else if (errno == EINTR) {
      continue;
    } else {
      live = errno == EAGAIN || errno == EINPROGRESS;
    }
    break;
  }
  ::close(fd);
  return live;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

}  // namespace

bool ValidLinkName(std::string_view name) {
  if (name.empty() || name.size() > MaxLinkName || name[0] == '.') return false;
  for (char c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

std::string DefaultLinkFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    std::string f = runtime;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return (f == "/" ? std::string() : f) + "/vesk32";
  }
  return "/tmp/vesk32-" + std::to_string(::geteuid());
}

TLinkAddress LinkAddress(const std::string& folder, const std::string& name) {
  TLinkAddress a;
  a.folder = folder;
  a.path = folder + "/" + name;
  if (a.path.size() > MaxLinkSocketPath) {
    a.state = TLinkFolderState::TooLong;
    return a;
  }
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0) return a;
    ::chmod(folder.c_str(), 0700);  // whatever the umask left
    if (::lstat(folder.c_str(), &st) != 0) return a;
  }
  if (S_ISDIR(st.st_mode) && st.st_uid == SelfUid() && (st.st_mode & 077) == 0) a.state = TLinkFolderState::Ok;
  return a;
}

void PutLinkU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetLinkU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

std::string EncodeLinkFrame(uint32_t id, std::string_view bytes) {
  std::string f;
  f.reserve(8 + bytes.size());
  PutLinkU32(f, id);
  PutLinkU32(f, static_cast<uint32_t>(bytes.size()));
  f.append(bytes);
  return f;
}

// ---- TLinkFrameReader ----------------------------------------------------------

size_t TLinkFrameReader::Feed(const char* data, size_t size) {
  size_t used = 0;
  while (m_state == TState::NeedMore && used < size) {
    if (m_headLen < 8) {
      m_head[m_headLen++] = static_cast<unsigned char>(data[used++]);
      if (m_headLen == 8) {
        m_id = GetLinkU32(m_head);
        m_size = GetLinkU32(m_head + 4);
        if (m_size > MaxLinkBlock) m_state = TState::TooLarge;
        else if (m_size == 0) m_state = TState::Complete;
        else m_data.reserve(m_size);
      }
      continue;
    }
    size_t take = std::min(size - used, static_cast<size_t>(m_size) - m_data.size());
    m_data.append(data + used, take);
    used += take;
    if (m_data.size() == m_size) m_state = TState::Complete;
  }
  return used;
}

// ---- Peers ---------------------------------------------------------------------

bool SocketPeer(int fd, TLinkPeer& peer) {
#ifdef SO_PEERCRED
  struct ucred cred;
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  peer.pid = cred.pid;
  peer.uid = cred.uid;
  return true;
#else
  uid_t uid;
  gid_t gid;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  peer.pid = 0;
  peer.uid = uid;
  return true;
#endif
}

// ---- Sending -------------------------------------------------------------------

TLinkSendResult LinkSend(const std::string& socketPath, uint32_t id, std::string_view bytes, int timeoutMs,
                         const TLinkPeerFn& peerOf) {
  TLinkSendResult result;
  const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  sockaddr_un addr;
  if (bytes.size() > MaxLinkBlock || !FillAddress(socketPath, addr)) return result;
  int fd = NewSocket();
  if (fd < 0) return result;
  struct TCloser {
    int fd;
    ~TCloser() { ::close(fd); }
  } closer{fd};

  TConnect c = ConnectUntil(fd, addr, deadline);
  if (c == TConnect::Refused) return result;
  result.status = TLinkSendStatus::NoAnswer;
  if (c == TConnect::Busy) return result;
  TLinkPeer peer;
  if (!peerOf || !peerOf(fd, peer) || peer.uid != SelfUid()) {
    result.status = TLinkSendStatus::NoReceiver;
    return result;
  }

  // The usual block (a parameter line) is framed on the stack; only large
  // ones take the heap.
  char small[4096];
  std::string large;
  std::string_view frame;
  if (bytes.size() <= sizeof small - 8) {
    for (int i = 0; i < 4; ++i) {
      small[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
      small[4 + i] = static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
    }
    if (!bytes.empty()) std::memcpy(small + 8, bytes.data(), bytes.size());
    frame = std::string_view(small, 8 + bytes.size());
  } else {
    large = EncodeLinkFrame(id, bytes);
    frame = large;
  }
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t w = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (w > 0) {
      sent += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline)) continue;
    return result;  // gone, or too slow to take the bytes
  }

  unsigned char answer[4];
  size_t got = 0;
  while (got < sizeof answer) {
    // The answer cannot be there yet: wait first, then read.
    if (!WaitFor(fd, POLLIN, deadline)) return result;
    ssize_t r = ::recv(fd, answer + got, sizeof answer - got, 0);
    if (r > 0) {
      got += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return result;
  }
  result.status = TLinkSendStatus::Answered;
  result.answer = GetLinkU32(answer);
  return result;
}

// ---- Receiving -----------------------------------------------------------------

TLinkReceiver::~TLinkReceiver() { Close(); }

TLinkReceiver::TOpen TLinkReceiver::Open(const std::string& socketPath) {
  Close();
  sockaddr_un addr;
  if (!FillAddress(socketPath, addr)) return TOpen::Failed;
  struct stat st;
  if (::lstat(socketPath.c_str(), &st) == 0) {
    // Only a socket file is ever replaced, and only when nobody listens.
    if (!S_ISSOCK(st.st_mode)) return TOpen::Failed;
    if (ReceiverListens(socketPath)) return TOpen::NameInUse;
    ::unlink(socketPath.c_str());
  }
  int fd = NewSocket();
  if (fd < 0) return TOpen::Failed;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    ::close(fd);
    // Another receiver was quicker.
    return err == EADDRINUSE && ReceiverListens(socketPath) ? TOpen::NameInUse : TOpen::Failed;
  }
  if (::listen(fd, 16) != 0 || ::lstat(socketPath.c_str(), &st) != 0) {
    ::close(fd);
    return TOpen::Failed;
  }
  m_listen = fd;
  m_path = socketPath;
  m_dev = st.st_dev;
  m_ino = st.st_ino;
  return TOpen::Ok;
}

void TLinkReceiver::Close() {
  for (TConn& c : m_conns) ::close(c.fd);
  m_conns.clear();
  if (m_listen < 0) return;
  ::close(m_listen);
  m_listen = -1;
  // A newer receiver may have replaced the file: that one is not ours.
  struct stat st;
  if (::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_dev && st.st_ino == m_ino) ::unlink(m_path.c_str());
  m_path.clear();
}

std::vector<int> TLinkReceiver::Descriptors() const {
  std::vector<int> fds;
  if (m_listen >= 0) fds.push_back(m_listen);
  for (const TConn& c : m_conns) fds.push_back(c.fd);
  return fds;
}

void TLinkReceiver::AcceptOne() {
  // One connection per call: the listening socket stays readable while
  // more wait, so the next poll comes back at once for them.
  for (;;) {
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    TLinkPeer peer;
    // Another user's connection is closed unread.
    if (!m_peerOf || !m_peerOf(fd, peer) || peer.uid != SelfUid() || m_conns.size() >= kMaxPending) {
      ::close(fd);
      continue;
    }
    TConn c;
    c.fd = fd;
    c.pid = peer.pid;
    c.lastActive = TClock::now().time_since_epoch().count();
    m_conns.push_back(std::move(c));
    return;
  }
}

bool TLinkReceiver::ReadConn(TConn& c, const THandler& handler, int& handled) {
  char buf[65536];
  for (;;) {
    ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return true;
    if (r <= 0) break;  // closed before a whole frame (a probe), or an error
    c.lastActive = TClock::now().time_since_epoch().count();
    c.reader.Feed(buf, static_cast<size_t>(r));
    if (c.reader.State() == TLinkFrameReader::TState::NeedMore) continue;
    if (c.reader.State() == TLinkFrameReader::TState::Complete) {
      TLinkBlock block;
      block.id = c.reader.Id();
      block.data = c.reader.Data();
      block.senderPid = c.pid;
      uint32_t answer = block.id;
      ++handled;
      if (handler && handler(block, answer)) {
        std::string a;
        PutLinkU32(a, answer);
        // Four bytes fit any fresh socket buffer; a sender gone is no matter.
        (void)::send(c.fd, a.data(), a.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    }
    break;
  }
  ::close(c.fd);
  c.fd = -1;
  return false;
}

int TLinkReceiver::Pump(int timeoutMs, const THandler& handler) {
  if (m_listen < 0) return 0;
  // The poll list is kept between calls: a pump per message costs no
  // allocation.
  m_pollFds.clear();
  m_pollFds.push_back({m_listen, POLLIN, 0});
  for (const TConn& c : m_conns) m_pollFds.push_back({c.fd, POLLIN, 0});
  int n = ::poll(m_pollFds.data(), m_pollFds.size(), timeoutMs);
  int handled = 0;
  if (n < 0) return 0;
  const size_t known = m_conns.size();
  if (m_pollFds[0].revents) AcceptOne();
  const auto now = TClock::now().time_since_epoch().count();
  const auto idle = std::chrono::duration_cast<TClock::duration>(kIdleConnection).count();
  size_t kept = 0;
  for (size_t i = 0; i < m_conns.size(); ++i) {
    TConn& c = m_conns[i];
    // Fresh connections are read at once: their sender wrote right away.
    bool ready = i >= known || m_pollFds[i + 1].revents != 0;
    if (ready && !ReadConn(c, handler, handled)) continue;
    if (c.fd >= 0 && now - c.lastActive > idle) {
      ::close(c.fd);
      continue;
    }
    if (kept != i) m_conns[kept] = std::move(c);
    ++kept;
  }
  m_conns.resize(kept);
  return handled;
}

}  // namespace vesk
