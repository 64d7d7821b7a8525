#pragma once
// Reader of the compiler's compressed unit files: the gzip member layout,
// except that the two identification bytes are a 16-bit signature word
// (low byte first). Deflate data goes through zlib's raw inflater; header,
// trailer, CRC-32 and size checks are done here. Nothing is ever packed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

// The word the demo compiler writes ("VK"); a control file may name another.
inline constexpr uint16_t DefaultPcuSignature = 0x4B56;
// The plain gzip identification bytes 1F 8B as a word.
inline constexpr uint16_t GzipSignature = 0x8B1F;

// "$" + 1..4 hex digits (the "$" optional); false for anything else.
bool ParsePcuSignature(std::string_view text, uint16_t& word);
// The control file's "PcuSignature" of "Controls", or the default.
uint16_t PcuSignatureFromControlFile(const std::string& programFolder);

// Where the compressed bytes come from: a file or a buffer in memory.
class IByteSource {
 public:
  virtual ~IByteSource() = default;
  // Bytes read into buf (at most len); 0 at the end, -1 on a read error.
  virtual long Read(uint8_t* buf, size_t len) = 0;
  // Releases the source; false when that failed.
  virtual bool Close() { return true; }
};

// Stream states.
inline constexpr int ContainerOk = 0;
inline constexpr int ContainerEnd = 1;
inline constexpr int ContainerReadError = -1;
inline constexpr int ContainerDamaged = -3;

struct TContainerStream;

// Opens a container for reading (mode "r"); nullptr for an empty path or
// mode, another mode, a file that cannot be opened or an inflater that
// cannot start. The header has been checked when it returns.
TContainerStream* OpenContainer(const std::string& path, const std::string& mode, uint16_t signature);
TContainerStream* OpenContainer(std::unique_ptr<IByteSource> source, const std::string& mode,
                                uint16_t signature);
// Unpacked bytes placed in buf (0 at the end of the stream); -1 when the
// stream is already damaged or had a read error, -2 without a stream.
long ReadContainer(TContainerStream* stream, uint8_t* buf, size_t len);
// Ends the stream: its negative state, -1 when closing the source failed,
// else the inflater's end result (0); -2 without a stream.
int CloseContainer(TContainerStream* stream);
// State and not-a-container mark of an open stream.
int ContainerState(const TContainerStream* stream);
bool ContainerIsForeign(const TContainerStream* stream);

// Unpacks one whole container into a buffer of its own.
class TVyComp {
 public:
  static constexpr size_t BufferSize = 1048576;
  static constexpr size_t ReadLimit = 524288;

  TVyComp();

  std::string FileSource;                  // path of the container
  uint16_t PassWord = DefaultPcuSignature;  // low byte ID1, high byte ID2

  // 0 unpacked; 1 missing, unopenable or read error; 3 damaged or close
  // failed; 4 no signature. Every result other than 0 leaves count 0, so
  // no caller can pick up an earlier file's text.
  int Uncompress();
  // As Uncompress, on bytes in memory (tests, fuzzing).
  int UncompressBytes(std::string_view bytes);
  // The buffer start and the count of the last unpacking; a zero byte
  // follows the data.
  void GetBuffer(const char*& data, int32_t& count);

 private:
  int Run(TContainerStream* stream);

  std::unique_ptr<uint8_t[]> m_buffer;
  int32_t m_count = 0;
};

}  // namespace vesk
