// The message link: handing a programmer its parameters (a send with the
// answer, as the environment does) against the least a Unix socket can do
// for the same bytes (connect, write the frame, read four bytes). Goal: the
// send costs at most 1.5 times the bare round trip.
//
// record: message link send with answer | BM_SendWithAnswer | BM_BareUnixSocketRoundTrip | x<=1.5
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "build/app_comm.h"
#include "platform/local_link.h"

namespace {

using namespace vesk;

const std::string kParams = "\"/home/user/KORVO/Projects/Weather Station/Weather.ppro\" -p -v";

std::string TempFolder() {
  char tmpl[] = "/tmp/vesk-bench-XXXXXX";
  char* made = ::mkdtemp(tmpl);
  return made ? std::string(made) : std::string("/tmp");
}

// A receiver of the link on a thread of its own.
class LinkReceiver {
 public:
  explicit LinkReceiver(const std::string& folder) : m_comm(folder + "/link") {
    m_comm.Listen("tProgMain");
    m_comm.EnableInput = true;
    m_comm.OnBroadcastMsg = [](const char*, uint32_t, uint32_t&) {};
    m_thread = std::thread([this] {
      while (!m_stop) m_comm.Pump(20);
    });
  }
  ~LinkReceiver() {
    m_stop = true;
    m_thread.join();
  }

 private:
  TVyAppComm m_comm;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The bare server: accept, read the frame, write four bytes, close.
class BareServer {
 public:
  explicit BareServer(const std::string& path) : m_path(path) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = Address(path);
    ::unlink(path.c_str());
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 16) != 0) std::abort();
    m_thread = std::thread([this] {
      char buf[4096];
      for (;;) {
        int c = ::accept(m_fd, nullptr, nullptr);
        if (c < 0 || m_stop) {
          if (c >= 0) ::close(c);
          return;
        }
        size_t want = 8 + kParams.size(), got = 0;
        while (got < want) {
          ssize_t r = ::read(c, buf, sizeof buf);
          if (r <= 0) break;
          got += static_cast<size_t>(r);
        }
        ::write(c, buf, 4);
        ::close(c);
      }
    });
  }
  ~BareServer() {
    m_stop = true;
    ::close(BareConnect(m_path));  // wakes the accept
    m_thread.join();
    ::close(m_fd);
    ::unlink(m_path.c_str());
  }
  static sockaddr_un Address(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    return a;
  }
  static int BareConnect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = Address(path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    return fd;
  }

 private:
  std::string m_path;
  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

void BM_SendWithAnswer(benchmark::State& state) {
  std::string folder = TempFolder();
  struct TCleanUp {
    std::string folder;
    ~TCleanUp() { std::filesystem::remove_all(folder); }
  } cleanUp{folder};
  LinkReceiver receiver(folder);
  TVyAppComm sender(folder + "/link");
  sender.SetWinMsgTimeout(2000);
  for (auto _ : state) {
    TLinkSendResult r = sender.Send("tProgMain", kParams, MsgProgParams);
    if (r.status != TLinkSendStatus::Answered || r.answer != MsgProgParams) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SendWithAnswer)->UseRealTime();

void BM_BareUnixSocketRoundTrip(benchmark::State& state) {
  std::string folder = TempFolder();
  struct TCleanUp {
    std::string folder;
    ~TCleanUp() { std::filesystem::remove_all(folder); }
  } cleanUp{folder};
  BareServer server(folder + "/bare");
  const std::string frame = EncodeLinkFrame(MsgProgParams, kParams);
  for (auto _ : state) {
    int fd = BareServer::BareConnect(folder + "/bare");
    if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) state.SkipWithError("write");
    char answer[4];
    size_t got = 0;
    while (got < 4) {
      ssize_t r = ::read(fd, answer + got, 4 - got);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    ::close(fd);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_BareUnixSocketRoundTrip)->UseRealTime();

}  // namespace
