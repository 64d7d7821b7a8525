/*
 * Unpacks gzip-like containers whose two identification bytes are configurable. A byte source
 * fills the stream's input window, CheckHeader walks the member header, ReadContainer inflates,
 * and MemberEnd compares the trailer and looks for a further member. The window position and
 * zlib's input pointer describe the same place, so they are copied across whenever control passes
 * between the header code and the inflater. Errors stay in the stream's state and are reported
 * when it is closed; TVyComp drives that whole sequence and keeps the text only if it succeeds.
 */
#include "analysis/container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "app/ini_editor.h"
#include "build/tool_defs.h"

namespace vesk {

// At most four digits are accepted, so the value fits 16 bits, and word is written only on
// success. "$4B56" builds 4, 75, 1205 and then 19286, which is 0x4B56.
bool ParsePcuSignature(std::string_view text, uint16_t& word) {
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (char c : text) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    value = value * 16 + d;
  }
  word = static_cast<uint16_t>(value);
  return true;
}

uint16_t PcuSignatureFromControlFile(const std::string& programFolder) {
  TIniEditor ctrl(ControlFilePath(programFolder));
  uint16_t word = DefaultPcuSignature;
  // A missing entry reads as an empty string, which the parser rejects, so it ends at the default
  // like a malformed one.
  if (!ParsePcuSignature(ctrl.ReadStr(SecControls, "PcuSignature", ""), word)) word = DefaultPcuSignature;
  return word;
}

namespace {

constexpr size_t InputSize = 16384;
// Room in front of the input so the last two bytes read can be put back
// even after a refill.
constexpr size_t PutBackRoom = 2;

// Owns the descriptor. Close sets it to -1 first, so the destructor cannot close it a second time.
class TFdSource : public IByteSource {
 public:
  explicit TFdSource(int fd) : m_fd(fd) {}
  ~TFdSource() override {
    if (m_fd >= 0) ::close(m_fd);
  }
  long Read(uint8_t* buf, size_t len) override {
    for (;;) {
      ssize_t n = ::read(m_fd, buf, len);
      if (n >= 0) return static_cast<long>(n);
      // A signal can interrupt a read before any data arrives; that is no error and the read is
      // repeated.
      if (errno != EINTR) return -1;
    }
  }
  bool Close() override {
    int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Opens a regular file only: a FIFO or a device would block or never end.
std::unique_ptr<IByteSource> OpenFileSource(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the file type could be
  // tested. The flag is cleared again once the file is known to be regular.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<TFdSource>(fd);
}

}  // namespace

// Unread bytes lie from pos up to fill. While inflate runs, z.next_in is ahead of pos, so pos must
// be set from it before GetByte or PutBack is used.
struct TContainerStream {
  std::unique_ptr<IByteSource> source;
  z_stream z{};
  bool zReady = false;
  uint8_t input[PutBackRoom + InputSize];
  size_t pos = PutBackRoom;   // next byte to read
  size_t fill = PutBackRoom;  // end of valid bytes
  uint32_t crc = 0;
  uint32_t memberOut = 0;     // bytes produced by the current member (mod 2^32)
  bool eof = false;
  bool foreign = false;       // bytes are copied unchanged, not inflated
  int state = ContainerOk;
  uint16_t signature = 0;

  // Refills the input when it is used up; false at the end or on an error.
  bool Refill() {
    if (eof) return false;
    // Keep the last two bytes so they can still be put back.
    if (fill >= 2) std::memmove(input, input + fill - 2, 2);
    long n = source->Read(input + PutBackRoom, InputSize);
    // Set before the result is examined, so at the end of the file the window is empty but the two
    // kept bytes can still be put back.
    pos = fill = PutBackRoom;
    if (n <= 0) {
      eof = true;
      if (n < 0) state = ContainerReadError;
      return false;
    }
    fill = PutBackRoom + static_cast<size_t>(n);
    return true;
  }
  // Next byte, or -1 at the end of the file.
  int GetByte() {
    if (pos == fill && !Refill()) return -1;
    return input[pos++];
  }
  // Holds for at most two bytes that were really read; that is all a refill keeps.
  void PutBack(size_t count) { pos -= count; }

  // The low byte comes first: 78 56 34 12 gives 0x12345678.
  bool ReadWord32(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      int b = GetByte();
      if (b < 0) return false;
      value |= static_cast<uint32_t>(b) << (8 * i);
    }
    return true;
  }

  void CheckHeader();
  void MemberEnd();
};

// Used for the first member and again after each trailer. It leaves pos at the deflate data, or
// marks the stream as ended, foreign or damaged. For the word 0x4B56 the expected bytes are 0x56
// and then 0x4B.
void TContainerStream::CheckHeader() {
  const int id1 = signature & 0xFF, id2 = signature >> 8;
  int b0 = GetByte();
  if (b0 != id1) {
    if (b0 < 0) {
      // GetByte returns -1 for a read error too, so an error set by Refill must not be turned into
      // a normal end.
      state = state == ContainerReadError ? state : ContainerEnd;
    } else {
      PutBack(1);
      foreign = true;
    }
    return;
  }
  int b1 = GetByte();
  if (b1 != id2) {
    if (b1 < 0) {
      // A lone first byte goes to the inflater as data; it is no deflate
      // stream, so the close reports the container damaged.
      PutBack(1);
    } else {
      // Reading the second byte may have caused a refill; the first one is then among the bytes
      // kept in front of the new data.
      PutBack(2);
      foreign = true;
    }
    return;
  }
  int cm = GetByte();
  int flg = GetByte();
  // Method 8 is deflate, and the upper three flag bits are reserved and must be zero.
  if (cm != 8 || flg < 0 || (flg & 0xE0) != 0) {
    state = ContainerDamaged;
    return;
  }
  // Skips the modification time, the extra flags and the operating system byte.
  for (int i = 0; i < 6; ++i) GetByte();
  // An extra field starts with its length, low byte first: 02 01 means 258 bytes to skip. The loop
  // also stops at the end of the file.
  if (flg & 0x04) {
    int lo = GetByte();
    int hi = GetByte();
    if (lo >= 0 && hi >= 0) {
      long len = lo + 256L * hi;
      while (len-- > 0 && GetByte() >= 0) {
      }
    }
  }
  // The file name and the comment each end in a zero byte; the -1 at the end of the file stops the
  // loop as well.
  for (int bit : {0x08, 0x10}) {
    if (flg & bit) {
      int c;
      do c = GetByte();
      while (c > 0);
    }
  }
  if (flg & 0x02) {
    GetByte();
    GetByte();
  }
  // eof is set only when a byte was asked for beyond the data, so a header ending exactly at the
  // last byte is not caught here.
  if (eof) state = ContainerDamaged;
}

// The deflate data of one member ended: check its trailer, then look for
// the next member.
void TContainerStream::MemberEnd() {
  // Inflate has stopped right behind the deflate data, where the trailer begins.
  pos = static_cast<size_t>(z.next_in - input);
  z.avail_in = 0;
  uint32_t fileCrc = 0, fileSize = 0;
  // Both values cover this member alone, so the caller must have accounted for all its output
  // before calling.
  if (!ReadWord32(fileCrc) || !ReadWord32(fileSize) || fileCrc != crc || fileSize != memberOut) {
    state = ContainerDamaged;
    return;
  }
  CheckHeader();
  if (state == ContainerOk && !foreign) {
    inflateReset(&z);
    crc = 0;
    memberOut = 0;
  }
}

TContainerStream* OpenContainer(std::unique_ptr<IByteSource> source, const std::string& mode,
                                uint16_t signature) {
  if (!source || mode != "r") return nullptr;
  auto* s = new (std::nothrow) TContainerStream;
  if (!s) return nullptr;
  s->source = std::move(source);
  s->signature = signature;
  // The negative window size selects raw deflate data with a 32 KB window, so zlib expects no
  // header or trailer of its own.
  if (inflateInit2(&s->z, -15) != Z_OK) {
    delete s;
    return nullptr;
  }
  s->zReady = true;
  s->CheckHeader();
  return s;
}

TContainerStream* OpenContainer(const std::string& path, const std::string& mode, uint16_t signature) {
  if (path.empty() || mode.empty()) return nullptr;
  return OpenContainer(OpenFileSource(path), mode, signature);
}

namespace {
// Stops early at the end or on a read error. The bytes copied so far are still returned, and an
// error shows up as -1 in the next ReadContainer call.
long CopyForeign(TContainerStream* s, uint8_t* buf, size_t len) {
  size_t done = 0;
  while (done < len) {
    if (s->pos == s->fill && !s->Refill()) break;
    size_t n = std::min(len - done, s->fill - s->pos);
    std::memcpy(buf + done, s->input + s->pos, n);
    s->pos += n;
    done += n;
  }
  return static_cast<long>(done);
}
}  // namespace

long ReadContainer(TContainerStream* s, uint8_t* buf, size_t len) {
  if (!s) return -2;
  if (s->state == ContainerReadError || s->state == ContainerDamaged) return -1;
  // A normal end gives 0, and so does a stream cut short, whose state is Z_BUF_ERROR;
  // CloseContainer tells the two apart.
  if (s->state != ContainerOk) return 0;
  if (s->foreign) return CopyForeign(s, buf, len);

  z_stream& z = s->z;
  z.next_out = buf;
  z.avail_out = static_cast<uInt>(len);
  z.next_in = s->input + s->pos;
  z.avail_in = static_cast<uInt>(s->fill - s->pos);
  uint8_t* checkpoint = buf;
  // Adds the output since the last checkpoint to the checksum and size. It runs at each member's
  // end, before these are compared and reset, and once more before returning.
  auto account = [&] {
    size_t produced = static_cast<size_t>(z.next_out - checkpoint);
    s->crc = static_cast<uint32_t>(crc32(s->crc, checkpoint, static_cast<uInt>(produced)));
    s->memberOut += static_cast<uint32_t>(produced);
    checkpoint = z.next_out;
  };
  while (z.avail_out > 0 && s->state == ContainerOk && !s->foreign) {
    // At the end of the file inflate is still called with no input, since it may hold output that
    // did not fit the caller's buffer before.
    if (z.avail_in == 0 && !s->eof) {
      s->pos = s->fill;
      s->Refill();
      if (s->state != ContainerOk) break;
      z.next_in = s->input + s->pos;
      z.avail_in = static_cast<uInt>(s->fill - s->pos);
    }
    int ret = inflate(&z, Z_NO_FLUSH);
    if (ret == Z_STREAM_END) {
      account();
      s->MemberEnd();
      // MemberEnd may have refilled the window, so zlib's pointers have to be set again.
      z.next_in = s->input + s->pos;
      z.avail_in = static_cast<uInt>(s->fill - s->pos);
      continue;
    }
    if (ret != Z_OK) {
      // zlib's Z_DATA_ERROR is -3, the same value as ContainerDamaged, so later reads return -1
      // for it.
      s->state = ret;
      break;
    }
    // At the end of the file the inflater only has its own pending output
    // left; once that is out, the data ended early.
    if (s->eof && z.avail_in == 0 && z.avail_out > 0) {
      s->state = Z_BUF_ERROR;
      break;
    }
  }
  account();
  s->pos = static_cast<size_t>(z.next_in - s->input);
  long produced = static_cast<long>(z.next_out - buf);
  // Bytes behind a complete member that do not start another one are passed on unchanged in the
  // same call.
  if (s->foreign && z.avail_out > 0) {
    produced += CopyForeign(s, z.next_out, z.avail_out);
  }
  return produced;
}

// The state is copied before the stream is deleted, and a negative one takes precedence over a
// failed close.
int CloseContainer(TContainerStream* s) {
  if (!s) return -2;
  int result = s->zReady ? inflateEnd(&s->z) : Z_OK;
  bool closed = s->source->Close();
  int state = s->state;
  delete s;
  if (state < 0) return state;
  if (!closed) return -1;
  return result;
}

int ContainerState(const TContainerStream* s) { return s ? s->state : ContainerReadError; }
bool ContainerIsForeign(const TContainerStream* s) { return s && s->foreign; }

TVyComp::TVyComp() : m_buffer(new uint8_t[BufferSize]) { m_buffer[0] = 0; }

// Takes over the stream and closes it on every path. Of 600000 unpacked bytes the first 524288 are
// kept and the other 75712 only pass through the scratch half.
int TVyComp::Run(TContainerStream* stream) {
  if (!stream) {
    m_count = 0;
    return 1;
  }
  if (stream->foreign) {
    CloseContainer(stream);
    m_count = 0;
    return 4;
  }
  long n = ReadContainer(stream, m_buffer.get(), ReadLimit);
  int result = n < 0 ? 1 : 0;
  // Whatever lies past the limit is still checked, in the buffer's upper
  // half as scratch, so a damaged large container never reads as good.
  uint8_t* scratch = m_buffer.get() + ReadLimit;
  while (result == 0 && stream->state == ContainerOk) {
    long more = ReadContainer(stream, scratch, BufferSize - ReadLimit);
    if (more < 0) result = 1;
    if (more <= 0) break;
  }
  // A read that hits a premature end still returns the bytes it produced, so only the close
  // reveals it.
  if (CloseContainer(stream) != 0) result = 3;
  m_count = result == 0 ? static_cast<int32_t>(n) : 0;
  return result;
}

int TVyComp::Uncompress() {
  struct stat st {};
  if (FileSource.empty() || ::stat(FileSource.c_str(), &st) != 0) {
    m_count = 0;
    return 1;
  }
  return Run(OpenContainer(FileSource, "r", PassWord));
}

namespace {
// Holds a view, so the bytes must outlive the stream; Run closes it before UncompressBytes
// returns.
class TMemorySource : public IByteSource {
 public:
  explicit TMemorySource(std::string_view bytes) : m_bytes(bytes) {}
  long Read(uint8_t* buf, size_t len) override {
    size_t n = std::min(len, m_bytes.size() - m_pos);
    std::memcpy(buf, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<long>(n);
  }

 private:
  std::string_view m_bytes;
  size_t m_pos = 0;
};
}  // namespace

int TVyComp::UncompressBytes(std::string_view bytes) {
  return Run(OpenContainer(std::make_unique<TMemorySource>(bytes), "r", PassWord));
}

void TVyComp::GetBuffer(const char*& data, int32_t& count) {
  // The count is at most ReadLimit, so the zero byte stays inside the buffer. The pointer handed
  // out refers to that buffer, which the next unpacking overwrites.
  m_buffer[static_cast<size_t>(m_count)] = 0;
  data = reinterpret_cast<const char*>(m_buffer.get());
  count = m_count;
}

}  // namespace vesk
