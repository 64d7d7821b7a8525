// vesk32-cli listen and send: the message link between programs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build/app_comm.h"
#include "cli/cli_escape.h"
#include "cli/commands.h"

namespace vesk::cli {

namespace {

// Lets two programs exchange messages by receiver name, one listening and one sending. Both
// commands parse their numbers strictly, check the name, and ask LinkUsable about the address
// before they use the link. The listener registers its name, installs a handler and pumps until
// enough messages have come; the sender sets its timeout, sends once and reports the outcome.
// Texts are escaped on output, and the sender unescapes its TEXT argument into raw bytes first.
constexpr const char* kListenUsage = "listen NAME [--count N] [--hang MS]";
constexpr const char* kSendUsage = "send NAME ID TEXT [--timeout MS]   (ID decimal, $hex or 0xhex)";

void Err(const std::string& text) {
  std::string line = "vesk32-cli: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Out(const std::string& text) {
  std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed after each line, because stdout into a pipe is buffered and a waiting program would
  // otherwise not see "listening:" or a message in time.
  std::fflush(stdout);
}

// Digits only, in the given base, below 2^32 (or below `limit`).
bool ParseNumber(const std::string& s, int base, unsigned long long limit, unsigned long long& v) {
  // The length limit counts leading zeros too, so 21 zeros are refused although their value is 0.
  if (s.empty() || s.size() > 20) return false;
  v = 0;
  for (char c : s) {
    // Any character that is no hex digit becomes 99, above both bases in use. In base 10 the
    // letter "a" gives 10 and is refused by the same test.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= base) return false;
    v = v * static_cast<unsigned long long>(base) + static_cast<unsigned long long>(d);
    // Tested after every digit, so v stays below the limit, at most 2^32 here, and the next
    // multiplication cannot overflow 64 bits.
    if (v >= limit) return false;
  }
  return true;
}

bool ParseId(const std::string& s, uint32_t& id) {
  unsigned long long v = 0;
  bool ok = false;
  // "$1F" and "0x1F" both give 31. A bare "$" or "0x" is too short for the hex branches and fails
  // as a decimal number.
  if (s.size() > 1 && s[0] == '$') ok = ParseNumber(s.substr(1), 16, 1ull << 32, v);
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) ok = ParseNumber(s.substr(2), 16, 1ull << 32, v);
  else ok = ParseNumber(s, 10, 1ull << 32, v);
  // Set even when parsing failed, so id may be used only if the result is true.
  id = static_cast<uint32_t>(v);
  return ok;
}

bool ParseMs(const std::string& s, int& ms) {
  unsigned long long v = 0;
  // The limit of 2^31 makes the largest value 2147483647, which fits an int. A sign is no digit,
  // so negative input is refused.
  if (!ParseNumber(s, 10, 1ull << 31, v)) return false;
  ms = static_cast<int>(v);
  return true;
}

// Reports a link that cannot be used; true when it can.
bool LinkUsable(const TLinkAddress& a) {
  if (a.state == TLinkFolderState::Unsafe) {
    Err("message link off: unsafe folder " + EscapeValue(a.folder));
    return false;
  }
  if (a.state == TLinkFolderState::TooLong) {
    Err("message link off: path too long " + EscapeValue(a.path));
    return false;
  }
  return true;
}

int RunListen(TCliContext&, std::vector<std::string>& args) {
  std::string count = "1", hang = "0";
  TakeOption(args, "--count", count);
  TakeOption(args, "--hang", hang);
  int blocks = 0, hangMs = 0;
  // ParseMs also parses the count, as a plain number. A count of 0 is refused, while a hang of 0
  // means no pause.
  if (args.size() != 1 || !ParseMs(count, blocks) || blocks < 1 || !ParseMs(hang, hangMs))
    return UsageError(std::string("usage: ") + kListenUsage);
  const std::string& name = args[0];
  if (!ValidLinkName(name)) return UsageError("not a receiver name: " + EscapeValue(name));
  TVyAppComm comm;
  if (!LinkUsable(comm.Address(name))) return ExitFailed;
  switch (comm.Listen(name)) {
    case TVyAppComm::TListen::Ok: break;
    case TVyAppComm::TListen::NameInUse: Err("message link: name in use " + EscapeValue(name)); return ExitFailed;
    default: Err("message link: cannot listen as " + EscapeValue(name)); return ExitFailed;
  }
  // Input is enabled and the handler set before "listening:" is printed and the first Pump runs,
  // so no message is pumped without a handler.
  comm.EnableInput = true;
  comm.OnBroadcastMsg = [hangMs](const char* data, uint32_t size, uint32_t& id) {
    std::string line = "received: " + std::to_string(id) + " " + std::to_string(size);
    if (size > 0) line += " " + EscapeValue(std::string_view(data, size));
    Out(line);
    if (hangMs > 0) ::usleep(static_cast<useconds_t>(hangMs) * 1000);
  };
  Out("listening: " + EscapeValue(name));
  // Adds up what Pump returns; the loop also ends when one call brings more than was still wanted.
  for (int got = 0; got < blocks;) got += comm.Pump(-1);
  return ExitOk;
}

int RunSend(TCliContext&, std::vector<std::string>& args) {
  std::string timeout = "1000";
  TakeOption(args, "--timeout", timeout);
  uint32_t id = 0;
  int ms = 0;
  std::string bytes;
  if (args.size() != 3 || !ParseId(args[1], id) || !ParseMs(timeout, ms))
    return UsageError(std::string("usage: ") + kSendUsage);
  if (!UnescapeValue(args[2], bytes)) return UsageError("bad escape sequence in " + EscapeValue(args[2]));
  const std::string& name = args[0];
  if (!ValidLinkName(name)) return UsageError("not a receiver name: " + EscapeValue(name));
  TVyAppComm comm;
  comm.SetWinMsgTimeout(ms);
  // Printed from the object rather than from ms, so the line shows the timeout the link really
  // holds.
  Out("timeout: " + std::to_string(comm.WinMsgTimeout()));
  TLinkSendResult r;
  // If the link is unusable, nothing is sent and the switch below works on the default state of r.
  if (LinkUsable(comm.Address(name))) r = comm.Send(name, bytes, id);
  switch (r.status) {
    case TLinkSendStatus::NoReceiver: Out("no receiver: " + EscapeValue(name)); return ExitFailed;
    // A message sent without an answer still counts as success; only a missing receiver fails. The
    // size is that of the unescaped bytes.
    case TLinkSendStatus::NoAnswer: Out("sent: " + std::to_string(bytes.size()) + " bytes, no answer"); break;
    case TLinkSendStatus::Answered:
      Out("sent: " + std::to_string(bytes.size()) + " bytes, answer " + std::to_string(r.answer));
      break;
  }
  return ExitOk;
}

const bool regListen = RegisterCommand({"listen", kListenUsage, RunListen});
const bool regSend = RegisterCommand({"send", kSendUsage, RunSend});

}  // namespace

}  // namespace vesk::cli
