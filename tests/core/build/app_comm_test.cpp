/*
 * Tests the link through which one process hands a block of bytes to another over a Unix socket
 * file in a private folder. A sender looks up the receiver's name in that folder, connects, checks
 * the peer's user, sends a frame and waits for an answer up to its timeout. A receiver does its
 * work only inside Pump, so tests that need answers run it on a PumpThread and read the results
 * after that thread has ended. The lower layers, names, folder checks and frames, are tested on
 * their own first.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "build/app_comm.h"
#include "fakes/temp_dir.h"
#include "platform/local_link.h"

namespace vesk {
namespace {

using test::TempDir;
using TClock = std::chrono::steady_clock;

long ElapsedMs(TClock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - since).count());
}

// A link folder in a temp folder, made as the link would make it.
struct LinkDir {
  // Must stay ahead of folder, whose initialiser uses it; members are initialised in the order of
  // their declaration.
  TempDir dir;
  std::string folder = dir / "link";
};

// Pumps a receiver on a thread of its own while the test sends.
class PumpThread {
 public:
  explicit PumpThread(TVyAppComm& comm) : m_comm(comm), m_thread([this] {
    while (!m_stop) m_blocks += m_comm.Pump(20);
  }) {}
  // The thread ends once its current Pump call has returned. Because of the join, a test may read
  // what the handlers collected without a lock after the scope closes.
  ~PumpThread() {
    m_stop = true;
    m_thread.join();
  }
  int Blocks() const { return m_blocks; }

 private:
  // Only a reference, so the receiver has to be declared before the PumpThread and outlive it.
  TVyAppComm& m_comm;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_blocks{0};
  // Declared last so that the stop flag and the counter are ready before the thread starts to use
  // them.
  std::thread m_thread;
};

// A raw client for what a well-behaved sender never does.
int RawConnect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, since its length is not checked here. The zeroed
  // address supplies the terminator.
  std::memcpy(a.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(AppComm, TimeoutIsClamped) {
  // Values are moved to the nearest end of 100 to 2000 instead of being refused: 99 and -7 give
  // 100, and 2001 gives 2000.
  struct {
    int written, stored;
  } cases[] = {{50, 100}, {99, 100}, {100, 100}, {1500, 1500}, {2000, 2000}, {2001, 2000}, {5000, 2000}, {-7, 100}};
  TVyAppComm comm("/nonexistent");
  EXPECT_EQ(comm.WinMsgTimeout(), 1000);
  for (auto c : cases) {
    comm.SetWinMsgTimeout(c.written);
    EXPECT_EQ(comm.WinMsgTimeout(), c.stored) << c.written;
  }
}

TEST(LocalLink, ReceiverNames) {
  // A name has 1 to 64 characters and becomes a file name in the link folder. Slashes,
  // backslashes, blanks, bytes outside ASCII and a leading dot are therefore refused.
  struct {
    std::string name;
    bool valid;
  } cases[] = {{"tProgMain", true},      {"a", true},        {"x-y_z.1", true},   {std::string(64, 'n'), true},
               {std::string(65, 'n'), false}, {"", false},   {".hidden", false},  {"a/b", false},
               {"a b", false},           {"..", false},      {"na\xC3\xAFve", false}, {"a\\b", false}};
  for (const auto& c : cases) EXPECT_EQ(ValidLinkName(c.name), c.valid) << c.name;
}

TEST(LocalLink, DefaultFolderFollowsTheRuntimeFolder) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the first setenv, because changing the variable may invalidate the pointer from
  // getenv. Afterwards old only tells whether there was a value to restore.
  std::string saved = old ? old : "";
  // Only an absolute path is taken over, with or without a trailing slash. A relative, empty or
  // unset one falls back to a folder in /tmp that carries the user id.
  struct {
    const char* value;
    std::string folder;
  } cases[] = {{"/run/user/7", "/run/user/7/vesk32"},
               {"/run/user/7/", "/run/user/7/vesk32"},
               {"relative/dir", "/tmp/vesk32-" + std::to_string(::geteuid())},
               {"", "/tmp/vesk32-" + std::to_string(::geteuid())},
               {nullptr, "/tmp/vesk32-" + std::to_string(::geteuid())}};
  for (const auto& c : cases) {
    if (c.value) ::setenv("XDG_RUNTIME_DIR", c.value, 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DefaultLinkFolder(), c.folder) << (c.value ? c.value : "(unset)");
  }
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(LocalLink, FolderChecks) {
  // chmod follows mkdir where the exact mode matters, as the umask may remove bits from the mode
  // mkdir is given. A single group bit, as in 0710, is already enough for Unsafe.
  TempDir dir;
  namespace fs = std::filesystem;
  ::mkdir((dir / "open").c_str(), 0755);
  ::chmod((dir / "open").c_str(), 0755);
  ::mkdir((dir / "group").c_str(), 0700);
  ::chmod((dir / "group").c_str(), 0710);
  ::mkdir((dir / "real").c_str(), 0700);
  fs::create_directory_symlink(dir / "real", dir / "link");
  dir.Write("file", "x");
  // Only root can give a folder to another user. For others the last row of the table repeats the
  // open folder.
  const bool root = ::geteuid() == 0;
  if (root) {
    ::mkdir((dir / "foreign").c_str(), 0700);
    EXPECT_EQ(::chown((dir / "foreign").c_str(), 4321, 4321), 0);
  }
  // The two long names sit on either side of the limit: folder, slash and name together make
  // exactly MaxLinkSocketPath in the first and one more in the second. "missing/deeper" is refused
  // because its parent does not exist.
  struct {
    std::string folder;
    std::string name;
    TLinkFolderState state;
  } cases[] = {
      {dir / "new", "tProgMain", TLinkFolderState::Ok},  // made 0700
      {dir / "real", "tProgMain", TLinkFolderState::Ok},
      {dir / "open", "tProgMain", TLinkFolderState::Unsafe},
      {dir / "group", "tProgMain", TLinkFolderState::Unsafe},
      {dir / "link", "tProgMain", TLinkFolderState::Unsafe},
      {dir / "file", "tProgMain", TLinkFolderState::Unsafe},
      {dir / "missing/deeper", "tProgMain", TLinkFolderState::Unsafe},
      {dir / "real", std::string(MaxLinkSocketPath - (dir / "real").size() - 1, 'n'), TLinkFolderState::Ok},
      {dir / "real", std::string(MaxLinkSocketPath - (dir / "real").size(), 'n'), TLinkFolderState::TooLong},
      {root ? dir / "foreign" : dir / "open", "x", TLinkFolderState::Unsafe},
  };
  for (const auto& c : cases) {
    TLinkAddress a = LinkAddress(c.folder, c.name);
    EXPECT_EQ(a.state, c.state) << c.folder << " " << c.name.size();
    // The path is filled in whatever the state, so callers have to look at the state before using
    // it.
    EXPECT_EQ(a.path, c.folder + "/" + c.name);
  }
  struct stat st;
  ASSERT_EQ(::lstat((dir / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A too long path makes no folder.
  LinkAddress(dir / "never", std::string(120, 'n'));
  EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST(LocalLink, FrameReaderTakesPiecesAndStopsAtTheEnd) {
  // A frame is an 8 byte head, identifier and size with the low byte first, followed by the data.
  // "abc" therefore takes 11 bytes, and "tail" is left unread. The size bytes 1, 0, 0x10, 0 mean
  // 0x100001, one over the limit, so reading stops after the head.
  struct {
    const char* what;
    std::string bytes;
    size_t piece;
    TLinkFrameReader::TState state;
    uint32_t id;
    std::string data;
    size_t taken;
  } cases[] = {
      {"whole", EncodeLinkFrame(0x2004B, "abc") + "tail", 100, TLinkFrameReader::TState::Complete, 0x2004B, "abc", 11},
      {"byte by byte", EncodeLinkFrame(7, "xyz"), 1, TLinkFrameReader::TState::Complete, 7, "xyz", 11},
      {"empty block", EncodeLinkFrame(0x10, ""), 3, TLinkFrameReader::TState::Complete, 0x10, "", 8},
      {"head cut", EncodeLinkFrame(1, "ab").substr(0, 6), 100, TLinkFrameReader::TState::NeedMore, 0, "", 6},
      {"data cut", EncodeLinkFrame(1, "abcd").substr(0, 10), 4, TLinkFrameReader::TState::NeedMore, 1, "ab", 10},
      {"zero bytes inside", EncodeLinkFrame(2, std::string("a\0b", 3)), 5, TLinkFrameReader::TState::Complete, 2,
       std::string("a\0b", 3), 11},
      {"over 1 MiB", std::string("\1\0\0\0\1\0\x10\0", 8) + "zz", 100, TLinkFrameReader::TState::TooLarge, 1, "", 8},
      {"largest size", std::string("\1\0\0\0\0\0\x10\0", 8), 100, TLinkFrameReader::TState::NeedMore, 1, "", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLinkFrameReader r;
    size_t taken = 0;
    // Feeding stops as soon as the state changes, and the sum of the returned counts shows how
    // many bytes belonged to the frame.
    for (size_t at = 0; at < c.bytes.size() && r.State() == TLinkFrameReader::TState::NeedMore; at += c.piece)
      taken += r.Feed(c.bytes.data() + at, std::min(c.piece, c.bytes.size() - at));
    EXPECT_EQ(r.State(), c.state);
    EXPECT_EQ(r.Id(), c.id);
    EXPECT_EQ(r.Data(), c.data);
    EXPECT_EQ(taken, c.taken);
  }
  EXPECT_EQ(EncodeLinkFrame(0x2004B, "hi"), std::string("\x4B\x00\x02\x00\x02\x00\x00\x00hi", 10));
}

TEST(LocalLink, SendingWithoutAReceiverSendsNothingAtOnce) {
  LinkDir d;
  TVyAppComm comm(d.folder);
  comm.SetWinMsgTimeout(2000);
  auto start = TClock::now();
  EXPECT_FALSE(comm.SendToWindow("tProgMain", "x", 1, 1));  // no socket file
  // A stale socket file: nobody listens behind it.
  {
    // Makes a socket file without a listener. It is renamed while the receiver is open, so the
    // receiver's clean-up finds nothing to remove, and it gets its old name back afterwards.
    TLinkReceiver gone;
    ASSERT_EQ(gone.Open(comm.Address("stale").path), TLinkReceiver::TOpen::Ok);
    ASSERT_EQ(::rename(comm.Address("stale").path.c_str(), (d.folder + "/kept").c_str()), 0);
  }
  ASSERT_EQ(::rename((d.folder + "/kept").c_str(), comm.Address("stale").path.c_str()), 0);
  EXPECT_FALSE(comm.SendToWindow("stale", "x", 1, 1));
  EXPECT_FALSE(comm.SendToWindow("../escape", "x", 1, 1));  // not a receiver name
  // Well below the timeout of 2000 set above, so none of these failures may have waited for it.
  EXPECT_LT(ElapsedMs(start), 1000);
  // An unsafe folder switches the link off even with a receiver in it.
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("open"), TVyAppComm::TListen::Ok);
  ::chmod(d.folder.c_str(), 0755);
  EXPECT_FALSE(comm.SendToWindow("open", "x", 1, 1));
  EXPECT_EQ(receiver.Listen("other"), TVyAppComm::TListen::LinkOff);
  ::chmod(d.folder.c_str(), 0700);
}

TEST(LocalLink, BlockAndAnswerRoundTrip) {
  LinkDir d;
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("tProgMain"), TVyAppComm::TListen::Ok);
  // Without this the handler is not called and the sender gets no answer.
  receiver.EnableInput = true;
  std::vector<std::pair<uint32_t, std::string>> got;
  std::vector<int64_t> pids;
  receiver.OnBroadcastMsg = [&](const char* data, uint32_t size, uint32_t& id) {
    got.emplace_back(id, std::string(data, size));
    pids.push_back(receiver.SenderPid());
    if (id == 5) id = 77;  // the handler's identifier is the answer
  };
  TVyAppComm sender(d.folder);
  std::string big(MaxLinkBlock, 'b');
  {
    // The inner scope ends the pump thread before got and pids are read below.
    PumpThread pump(receiver);
    struct {
      uint32_t id;
      std::string bytes;
      TLinkSendStatus status;
      uint32_t answer;
    } cases[] = {{0x2004B, "\"/p q/Demo.ppro\" -p", TLinkSendStatus::Answered, 0x2004B},
                 {0x10, "", TLinkSendStatus::Answered, 0x10},
                 {5, std::string("\0\xFF", 2), TLinkSendStatus::Answered, 77},
                 {9, big, TLinkSendStatus::Answered, 9},
                 {9, big + "x", TLinkSendStatus::NoReceiver, 0}};
    sender.SetWinMsgTimeout(2000);
    for (const auto& c : cases) {
      TLinkSendResult r = sender.Send("tProgMain", c.bytes, c.id);
      EXPECT_EQ(r.status, c.status) << c.id;
      EXPECT_EQ(r.answer, c.answer) << c.id;
    }
  }
  // Five blocks were sent, but the one a byte over MaxLinkBlock never reaches the handler.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::pair<uint32_t, std::string>{0x2004B, "\"/p q/Demo.ppro\" -p"}));
  EXPECT_EQ(got[1], (std::pair<uint32_t, std::string>{0x10, ""}));
  EXPECT_EQ(got[3].second.size(), MaxLinkBlock);
  EXPECT_EQ(pids[0], static_cast<int64_t>(::getpid()));
}

TEST(LocalLink, ReceiverWithoutInputAnswersNothing) {
  LinkDir d;
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("quiet"), TVyAppComm::TListen::Ok);
  int calls = 0;
  receiver.OnBroadcastMsg = [&](const char*, uint32_t, uint32_t&) { ++calls; };
  TVyAppComm sender(d.folder);
  PumpThread pump(receiver);
  // True means that a receiver was there, not that it handled the block; the status from Send
  // tells the two apart.
  EXPECT_TRUE(sender.SendToWindow("quiet", "abc", 3, 1));
  EXPECT_EQ(sender.Send("quiet", "abc", 1).status, TLinkSendStatus::NoAnswer);
  EXPECT_EQ(calls, 0);
}

TEST(LocalLink, HangingReceiverCostsAtMostTheTimeout) {
  LinkDir d;
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("hang"), TVyAppComm::TListen::Ok);  // never pumped
  TVyAppComm sender(d.folder);
  sender.SetWinMsgTimeout(100);
  auto start = TClock::now();
  TLinkSendResult r = sender.Send("hang", std::string(300000, 'h'), 1);  // more than the socket buffer takes
  EXPECT_EQ(r.status, TLinkSendStatus::NoAnswer);
  EXPECT_TRUE(sender.SendToWindow("hang", "x", 1, 2));  // there, though silent
  // Each of the two sends may wait 100, so about 200 is expected in all. The lower bound of 150
  // shows that both really waited.
  EXPECT_LT(ElapsedMs(start), 1500);
  EXPECT_GE(ElapsedMs(start), 150);
}

TEST(LocalLink, OtherUsersAreRefusedBothWays) {
  LinkDir d;
  // Reports a peer whose user id is one above the test's own, so either side can be made to see a
  // stranger without a second account.
  auto foreign = [](int, TLinkPeer& p) {
    p.pid = 4242;
    p.uid = ::geteuid() + 1;
    return true;
  };
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("tProgMain"), TVyAppComm::TListen::Ok);
  receiver.EnableInput = true;
  int calls = 0;
  receiver.OnBroadcastMsg = [&](const char*, uint32_t, uint32_t&) { ++calls; };
  TVyAppComm sender(d.folder);
  {
    // The receiver takes its peer for another user: closed unread.
    receiver.SetPeerFn(foreign);
    PumpThread pump(receiver);
    // The connection itself succeeded, so the sender sees a silent receiver and not an absent one.
    EXPECT_EQ(sender.Send("tProgMain", "secret", 1).status, TLinkSendStatus::NoAnswer);
  }
  EXPECT_EQ(calls, 0);
  // The real check is put back so that in the next part only the sender refuses. It is changed
  // while no pump thread uses the receiver.
  receiver.SetPeerFn(SocketPeer);
  {
    // The sender takes the receiver for another user: nothing is sent.
    sender.SetPeerFn(foreign);
    PumpThread pump(receiver);
    EXPECT_FALSE(sender.SendToWindow("tProgMain", "secret", 6, 1));
    sender.SetPeerFn(SocketPeer);
    EXPECT_EQ(sender.Send("tProgMain", "ok", 1).status, TLinkSendStatus::Answered);
  }
  // The one call comes from "ok"; neither "secret" reached the handler.
  EXPECT_EQ(calls, 1);
}

TEST(LocalLink, ProbesAndOversizedFramesAreDroppedWithoutACall) {
  LinkDir d;
  TVyAppComm receiver(d.folder);
  ASSERT_EQ(receiver.Listen("r"), TVyAppComm::TListen::Ok);
  receiver.EnableInput = true;
  int calls = 0;
  receiver.OnBroadcastMsg = [&](const char*, uint32_t, uint32_t&) { ++calls; };
  const std::string path = receiver.Address("r").path;
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"probe", ""},
               {"head cut", std::string("\1\0\0", 3)},
               {"data cut", EncodeLinkFrame(1, "abcdef").substr(0, 11)},
               {"over 1 MiB", std::string("\1\0\0\0\1\0\x10\0", 8) + std::string(100, 'x')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = RawConnect(path);
    ASSERT_GE(fd, 0);
    // After the write the sending half is shut down, so the receiver sees the end of the input
    // while the test can still read from the socket.
    if (!c.bytes.empty()) ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    ::shutdown(fd, SHUT_WR);
    // The first pass has to run in any case, because the count stays 0 until the receiver has
    // accepted the connection. The limit of 20 keeps a stuck connection from hanging the test.
    for (int i = 0; i < 20 && (i == 0 || receiver.PendingConnections() > 0); ++i) receiver.Pump(50);
    EXPECT_EQ(receiver.PendingConnections(), 0u);
    char b;
    // A read of 0 bytes is the end of the stream; an answer would give 1.
    EXPECT_EQ(::read(fd, &b, 1), 0);  // closed without an answer
    ::close(fd);
  }
  EXPECT_EQ(calls, 0);
}

TEST(LocalLink, NamesStayWithTheirLiveReceiver) {
  LinkDir d;
  TVyAppComm first(d.folder), second(d.folder);
  ASSERT_EQ(first.Listen("tProgMain"), TVyAppComm::TListen::Ok);
  EXPECT_EQ(second.Listen("tProgMain"), TVyAppComm::TListen::NameInUse);
  // A name that breaks the rules gives the same result as an unsafe folder, not NameInUse or
  // Failed.
  EXPECT_EQ(second.Listen("bad/name"), TVyAppComm::TListen::LinkOff);
  // The first one's probe by the second was dropped without harm.
  first.Pump(50);
  EXPECT_EQ(first.PendingConnections(), 0u);

  // A non-socket file under the name is never replaced.
  WriteFileAtomic(d.folder + "/plain", "keep");
  EXPECT_EQ(second.Listen("plain"), TVyAppComm::TListen::Failed);
  std::string kept;
  ReadFileBytes(d.folder + "/plain", kept);
  EXPECT_EQ(kept, "keep");

  // The file another receiver put in its place is not removed on exit.
  const std::string path = first.Address("tProgMain").path;
  // Frees the name while first is still listening, so second can create a new socket file at the
  // same path. When first stops, it must notice that this file is not its own.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(second.Listen("tProgMain"), TVyAppComm::TListen::Ok);
  first.StopListening();
  EXPECT_TRUE(std::filesystem::exists(path));
  // This time the file belongs to the receiver that stops, so it has to go.
  second.StopListening();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vesk
