// The unit container reader against containers made here with zlib's raw
// deflate: every header variant, damaged members, foreign files, and the
// limit of one unpacking.
#include "analysis/container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "fakes/temp_dir.h"

// Members are described with designated initialisers; the fields left out
// keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace vesk {
namespace {

// Window bits of -15 select raw deflate, with no zlib header or trailer around the data, so that
// Member can put its own around it. One deflate call with Z_FINISH is enough because the buffer
// holds at least deflateBound bytes; with a smaller buffer the call would need a loop.
std::string Deflate(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Appends the least significant byte first, whatever the byte order of the host: 12 becomes 0C 00
// 00 00.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The defaults describe a valid member, so a case names just the part it wants to differ. The two
// deltas are added to the right trailer values, and 0 leaves them right.
struct TMember {
  uint16_t signature = DefaultPcuSignature;
  int cm = 8;
  // Sets the flag byte alone. The bytes that a flag announces must be put in header by the caller,
  // and nothing checks that the two agree; one damaged case uses this to announce a name that is
  // cut off.
  int flg = 0;
  std::string header;  // optional fields in their order, made by the caller
  int crcDelta = 0;
  int sizeDelta = 0;
};

// Builds signature, method, flags and six fixed bytes, ten in total, then the optional fields, the
// deflated text and the eight trailer bytes. The cases that cut a member with substr count on
// these sizes.
std::string Member(const std::string& text, const TMember& m = {}) {
  std::string s;
  s.push_back(static_cast<char>(m.signature & 0xFF));
  s.push_back(static_cast<char>(m.signature >> 8));
  s.push_back(static_cast<char>(m.cm));
  s.push_back(static_cast<char>(m.flg));
  // The explicit length is needed because the fifth byte is zero and would end a plain C string
  // after four.
  s += std::string("\x01\x02\x03\x04\x00\x03", 6);
  s += m.header;
  s += Deflate(text);
  uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                               static_cast<uInt>(text.size())));
  // Both trailer values are taken from the text before compression. The additions are unsigned, so
  // a delta on the highest CRC wraps round instead of overflowing.
  Put32(s, crc + static_cast<uint32_t>(m.crcDelta));
  Put32(s, static_cast<uint32_t>(text.size()) + static_cast<uint32_t>(m.sizeDelta));
  return s;
}

struct TUnpacked {
  int result;
  std::string text;
};

// Fetches the buffer whatever the result was, so a failed unpacking must still leave a readable
// one. The terminator sits at data[count], outside the counted text, and building the string from
// the count keeps zero bytes within it.
TUnpacked Unpack(const std::string& bytes, uint16_t word = DefaultPcuSignature) {
  TVyComp comp;
  comp.PassWord = word;
  int r = comp.UncompressBytes(bytes);
  const char* data = nullptr;
  int32_t count = -1;
  comp.GetBuffer(data, count);
  EXPECT_EQ(data[count], '\0');
  return {r, std::string(data, static_cast<size_t>(count))};
}

TEST(Container, UnpacksEveryHeaderLayout) {
  const std::string info = "|||Unit Timers\r\n|||Version 1.0\r\nunit Timers;\r\n";
  // The length goes in low byte first. A reader that swapped the two bytes would look for 0x2C01,
  // or 11265, bytes and run past the member.
  std::string extra300 = std::string("\x2C\x01", 2) + std::string(300, 'x');  // length 256 + 44
  // The header CRC bytes AB CD are not computed from the header, yet the case expects 0, so the
  // reader has to step over them without comparing.
  struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain member", Member(info), info},
      {"extra field of 300 bytes", Member(info, {.flg = 0x04, .header = extra300}), info},
      {"name, comment and header CRC",
       Member(info, {.flg = 0x08 | 0x10 | 0x02, .header = std::string("TIMERS.PAS\0note\0\xAB\xCD", 18)}), info},
      {"bit 0 is ignored", Member(info, {.flg = 0x01}), info},
      {"members append", Member("first\r\n") + Member("second\r\n"), "first\r\nsecond\r\n"},
      {"empty member", Member(""), ""},
      {"bytes after a verified trailer are copied", Member("abc") + "tail\x01", "abctail\x01"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    TUnpacked u = Unpack(c.bytes);
    EXPECT_EQ(u.result, 0) << c.what;
    EXPECT_EQ(u.text, c.text) << c.what;
  }
}

// Result 4 means that the first two bytes are not the expected word, and 3 that the container was
// recognised but is damaged. A lone V counts as a container cut short and gives 3, also after a
// whole member, while other bytes in that place are copied as text.
TEST(Container, DamagedOrForeignBytesGiveTheirResult) {
  const std::string text = "some unit text that is long enough to deflate\r\n";
  // The cuts are measured from the end: 12 bytes take the whole trailer and four bytes of data, 2
  // bytes take just half of the size field.
  std::string good = Member(text);
  struct {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"wrong CRC", Member(text, {.crcDelta = 1}), 3},
      {"wrong size", Member(text, {.sizeDelta = 1}), 3},
      {"method not deflate", Member(text, {.cm = 7}), 3},
      {"reserved flag bit", Member(text, {.flg = 0x20}), 3},
      {"header cut in the fixed part", good.substr(0, 7), 3},
      {"header cut in the name", Member(text, {.flg = 0x08, .header = ""}).substr(0, 10) + "NAM", 3},
      {"data cut short", good.substr(0, good.size() - 12), 3},
      {"trailer cut short", good.substr(0, good.size() - 2), 3},
      {"first signature byte alone", "V", 3},
      {"lone first byte after a member", good + "V", 3},
      {"damaged second member", good + Member(text, {.crcDelta = 5}), 3},
      {"gzip file under the unit word", Member(text, {.signature = GzipSignature}), 4},
      {"first byte right, second wrong", "VX" + good.substr(2), 4},
      {"text file", "unit Lcd;\r\n", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unpack(c.bytes).result, c.result) << c.what;
  }
}

// The layout is the same for both words, so the word passed in alone decides whether a member is
// accepted or refused with 4.
TEST(Container, SignatureWordIsTheCallersChoice) {
  std::string gz = Member("plain gzip\n", {.signature = GzipSignature});
  EXPECT_EQ(Unpack(gz, GzipSignature).result, 0);
  EXPECT_EQ(Unpack(gz, GzipSignature).text, "plain gzip\n");
  EXPECT_EQ(Unpack(Member("unit\n"), GzipSignature).result, 4);
}

// The numbered lines differ from each other, so a block that was lost or repeated would show in
// the comparison. Cutting the text at the limit is no error: the result stays 0, and a caller has
// to look at the size to notice it.
TEST(Container, OneUnpackingStopsAtTheLimitButChecksTheWholeContainer) {
  std::string big;
  for (size_t i = 0; big.size() < TVyComp::ReadLimit + 100000; ++i) big += "line " + std::to_string(i) + "\r\n";
  TUnpacked u = Unpack(Member(big));
  EXPECT_EQ(u.result, 0);
  ASSERT_EQ(u.text.size(), TVyComp::ReadLimit);
  EXPECT_EQ(u.text, big.substr(0, TVyComp::ReadLimit));
  // A damaged trailer past the limit is still found.
  EXPECT_EQ(Unpack(Member(big, {.crcDelta = 1})).result, 3);
  // Here the damage sits in a second member that starts after the limit, so members whose text is
  // no longer kept must be checked too.
  EXPECT_EQ(Unpack(Member(big) + Member("x", {.sizeDelta = 1})).result, 3);
}

// One reader is used throughout, so old text could survive in it. The three inputs fail at the
// signature, in the header and at the trailer; in the last one "y" has been unpacked before the
// CRC is found wrong, and it must be dropped as well.
TEST(Container, FailedUnpackingLeavesNoEarlierText) {
  TVyComp comp;
  ASSERT_EQ(comp.UncompressBytes(Member("old unit\r\n")), 0);
  for (const std::string& bad : {std::string("plain text"), Member("x", {.cm = 9}), Member("y", {.crcDelta = 1})}) {
    EXPECT_NE(comp.UncompressBytes(bad), 0);
    const char* data = nullptr;
    int32_t count = -1;
    comp.GetBuffer(data, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(data[0], '\0');
  }
}

TEST(Container, FilesThatCannotBeReadGiveOne) {
  test::TempDir dir;
  std::string good = dir.Write("Tïmers \"x\".pcu", Member("unit text\r\n"));
  // Asserted because without the FIFO its case would be just another missing file and would pass
  // without testing anything.
  ASSERT_EQ(::mkfifo((dir / "pipe.pcu").c_str(), 0600), 0);
  ::mkdir((dir / "folder.pcu").c_str(), 0700);
  struct {
    std::string path;
    int result;
  } cases[] = {
      {good, 0},
      {dir / "missing.pcu", 1},
      {dir / "folder.pcu", 1},
      {dir / "pipe.pcu", 1},  // never blocks on a FIFO
      {"", 1},
  };
  for (const auto& c : cases) {
    TVyComp comp;
    comp.FileSource = c.path;
    EXPECT_EQ(comp.Uncompress(), c.result) << c.path;
  }
}

// Opening succeeds even though the method byte is bad: the damage is held as the state of the
// stream, makes a read return -1 and comes back from the close. A null stream gives -2, and a mode
// of "w" is refused although the file exists.
TEST(Container, StreamLayerResults) {
  EXPECT_EQ(ReadContainer(nullptr, nullptr, 0), -2);
  EXPECT_EQ(CloseContainer(nullptr), -2);
  test::TempDir dir;
  std::string path = dir.Write("u.pcu", Member("abc", {.cm = 3}));
  EXPECT_EQ(OpenContainer(path, "w", DefaultPcuSignature), nullptr);
  EXPECT_EQ(OpenContainer("", "r", DefaultPcuSignature), nullptr);
  TContainerStream* s = OpenContainer(path, "r", DefaultPcuSignature);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ContainerState(s), ContainerDamaged);
  uint8_t buf[16];
  EXPECT_EQ(ReadContainer(s, buf, sizeof buf), -1);
  EXPECT_EQ(CloseContainer(s), ContainerDamaged);
}

// One to four hexadecimal digits in either case are accepted, with or without a leading dollar
// sign. Five digits, a leading blank and the 0x form are refused.
TEST(Container, SignatureText) {
  struct {
    const char* text;
    bool ok;
    uint16_t word;
  } cases[] = {
      {"$4B56", true, 0x4B56}, {"8B1F", true, 0x8B1F}, {"$8b1f", true, 0x8B1F}, {"$1", true, 1},
      {"", false, 0},          {"$", false, 0},        {"$12345", false, 0},   {"4G56", false, 0},
      {" 4B56", false, 0},     {"0x4B56", false, 0},
  };
  for (const auto& c : cases) {
    uint16_t w = 0;
    EXPECT_EQ(ParsePcuSignature(c.text, w), c.ok) << c.text;
    // What a refused text leaves in the word is not fixed by this test.
    if (c.ok) {
      EXPECT_EQ(w, c.word) << c.text;
    }
  }
}

}  // namespace
}  // namespace vesk
