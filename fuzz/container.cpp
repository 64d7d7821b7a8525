// libFuzzer target for the compressed unit reader. The first two bytes are
// the signature word (low byte first), the rest is the container.
// - Any bytes unpack without a crash, leak or undefined behaviour, and a
//   failure leaves count 0.
// - The stream reads the same when the source hands out its bytes in small
//   pieces and the reader asks for small blocks (put-back across refills,
//   trailers and next headers taken from what the inflater left).
// - One member without a header CRC and with nothing after it, the
//   signature replaced by 1F 8B, is what zlib's own gzip inflater makes of
//   it: the same verdict and, when good, the same first 524,288 bytes.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/container.h"
#include "fuzz_check.h"

namespace {

// Hands out at most `piece` bytes per read.
class TPieceSource : public vesk::IByteSource {
 public:
  TPieceSource(std::string_view bytes, size_t piece) : m_bytes(bytes), m_piece(piece) {}
  long Read(uint8_t* buf, size_t len) override {
    size_t n = std::min({len, m_piece, m_bytes.size() - m_pos});
    std::memcpy(buf, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<long>(n);
  }

 private:
  std::string_view m_bytes;
  size_t m_piece;
  size_t m_pos = 0;
};

// zlib's gzip inflater (window bits 31) over one member in memory. True
// when the member ends with good checks and no byte is left over; `out`
// gets the first `keep` bytes, `total` counts them all.
bool ZlibGunzip(std::string_view member, size_t keep, std::string& out, uint64_t& total) {
  z_stream z{};
  if (inflateInit2(&z, 31) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
  z.avail_in = static_cast<uInt>(member.size());
  static uint8_t chunk[65536];
  total = 0;
  int ret = Z_OK;
  while (ret == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    ret = inflate(&z, Z_NO_FLUSH);
    size_t produced = sizeof chunk - z.avail_out;
    if (out.size() < keep) out.append(reinterpret_cast<char*>(chunk), std::min(produced, keep - out.size()));
    total += produced;
    if (ret == Z_OK && produced == 0 && z.avail_in == 0) ret = Z_BUF_ERROR;  // cut short
  }
  bool whole = ret == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

// The stream read to its end in blocks of `block` bytes through a source
// of `piece`-byte reads. Returns the close result; `out` gets the first
// `keep` bytes.
int ReadInPieces(std::string_view bytes, uint16_t word, size_t piece, size_t block, size_t keep, std::string& out,
                 bool& foreign) {
  vesk::TContainerStream* s =
      vesk::OpenContainer(std::make_unique<TPieceSource>(bytes, piece), "r", word);
  Check(s != nullptr);
  foreign = vesk::ContainerIsForeign(s);
  // Small blocks for the first bytes; past them a large member (deflate
  // packs up to 1,032:1) is read on in large blocks, still to its end.
  static uint8_t buf[65536];
  for (size_t total = 0;;) {
    const size_t want = total < 65536 ? block : sizeof buf;
    long n = vesk::ReadContainer(s, buf, want);
    Check(n >= -1 && n <= static_cast<long>(want));
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    if (out.size() < keep) out.append(reinterpret_cast<char*>(buf), std::min(static_cast<size_t>(n), keep - out.size()));
  }
  return vesk::CloseContainer(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t word = static_cast<uint16_t>(data[0] | (data[1] << 8));
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  static vesk::TVyComp comp;
  comp.PassWord = word;
  const int result = comp.UncompressBytes(bytes);
  Check(result == 0 || result == 1 || result == 3 || result == 4);
  const char* out = nullptr;
  int32_t count = -1;
  comp.GetBuffer(out, count);
  Check(count >= 0 && static_cast<size_t>(count) <= vesk::TVyComp::ReadLimit);
  Check(out[count] == 0);
  if (result != 0) Check(count == 0);
  const std::string unpacked(out, static_cast<size_t>(count));

  // The same stream through small reads and small blocks.
  const size_t piece = bytes.empty() ? 1 : static_cast<uint8_t>(bytes.back()) % 7 + 1;
  const size_t block = bytes.size() < 2 ? 1 : static_cast<uint8_t>(bytes[bytes.size() - 2]) % 61 + 1;
  std::string streamed;
  bool foreign = false;
  const int closed = ReadInPieces(bytes, word, piece, block, vesk::TVyComp::ReadLimit, streamed, foreign);
  if (foreign) {
    Check(result == 4);
  } else {
    Check((closed == 0) == (result == 0));
    if (result == 0) Check(streamed == unpacked);
  }

  // One member with the gzip bytes in front, no header CRC, nothing after
  // it: zlib's inflater is the reference.
  if (bytes.size() >= 4 && static_cast<uint8_t>(bytes[0]) == (word & 0xFF) &&
      static_cast<uint8_t>(bytes[1]) == (word >> 8) && (static_cast<uint8_t>(bytes[3]) & 0x02) == 0) {
    std::string gz(bytes);
    gz[0] = static_cast<char>(0x1F);
    gz[1] = static_cast<char>(0x8B);
    std::string reference;
    uint64_t total = 0;
    const bool whole = ZlibGunzip(gz, vesk::TVyComp::ReadLimit, reference, total);
    if (whole) {
      // A member zlib reads whole is one member and nothing more.
      Check(result == 0);
      Check(unpacked == reference);
    } else if (result == 0) {
      // Ours read it as good: then more than one member or trailing bytes
      // followed, which zlib stops short of.
      z_stream z{};
      Check(inflateInit2(&z, 31) == Z_OK);
      z.next_in = reinterpret_cast<Bytef*>(gz.data());
      z.avail_in = static_cast<uInt>(gz.size());
      static uint8_t sink[65536];
      int ret = Z_OK;
      while (ret == Z_OK) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        ret = inflate(&z, Z_NO_FLUSH);
        if (ret == Z_OK && z.avail_out == sizeof sink && z.avail_in == 0) ret = Z_BUF_ERROR;
      }
      Check(ret == Z_STREAM_END && z.avail_in > 0);
      inflateEnd(&z);
    }
  }
  return 0;
}
