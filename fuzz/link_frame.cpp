// libFuzzer target for the message link's frame reader: the bytes arrive
// in pieces whose sizes the input chooses; a whole frame is read exactly
// once, never past its end, and reads the same as in one piece.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/local_link.h"

using vesk::TLinkFrameReader;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte sets the piece size; the rest is the stream.
  const size_t piece = data[0] % 17 + 1;
  std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);

  TLinkFrameReader whole;
  const size_t takenWhole = whole.Feed(in.data(), in.size());
  Check(takenWhole <= in.size());

  TLinkFrameReader pieces;
  size_t taken = 0;
  for (size_t at = 0; at < in.size() && pieces.State() == TLinkFrameReader::TState::NeedMore; at += piece) {
    size_t n = std::min(piece, in.size() - at);
    size_t t = pieces.Feed(in.data() + at, n);
    Check(t <= n);
    taken += t;
    if (t < n) Check(pieces.State() != TLinkFrameReader::TState::NeedMore);
  }
  Check(pieces.State() == whole.State());
  Check(taken == takenWhole);
  // Nothing is taken once the frame is over.
  if (pieces.State() != TLinkFrameReader::TState::NeedMore) Check(pieces.Feed(in.data(), in.size()) == 0);

  if (whole.State() == TLinkFrameReader::TState::Complete) {
    Check(whole.Id() == pieces.Id() && whole.Data() == pieces.Data());
    Check(takenWhole == 8 + whole.Data().size());
    Check(vesk::EncodeLinkFrame(whole.Id(), whole.Data()) == in.substr(0, takenWhole));
  } else if (whole.State() == TLinkFrameReader::TState::TooLarge) {
    Check(takenWhole == 8);
    Check(vesk::GetLinkU32(reinterpret_cast<const unsigned char*>(in.data()) + 4) > vesk::MaxLinkBlock);
  } else {
    Check(takenWhole == in.size());
  }
  return 0;
}
