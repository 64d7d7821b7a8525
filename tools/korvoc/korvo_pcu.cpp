/*
 * Stores the text of a compiled unit in a compressed, gzip-like container and gets it back,
 * checked by CRC and length. On the way out MakePcuText joins information lines and source into
 * one text, and WritePcu packs such a text and hands the bytes to WriteOutputFile. On the way in
 * ReadPcu loads the file, UnpackPcu checks and inflates it, and PcuSourcePart cuts the source out
 * again. Both directions need the same signature word.
 */
#include <vector>

#include "korvo_pcu.h"
#include "korvo_project.h"

#include <zlib.h>

#include "platform/file_io.h"

namespace korvo {

namespace {

const char kSourceMarker[] = "{PCU source}";

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes exist at `at`. The cast to unsigned char keeps bytes from
// 0x80 up from being sign-extended into the higher bits.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

std::string PackPcu(const std::string& text, const std::string& name, uint16_t signature, uint32_t mtime) {
  std::string out;
  // Low byte first, so the signature 0x4B56 becomes the bytes 56 4B, the order UnpackPcu compares.
  out.push_back(static_cast<char>(signature & 0xFF));
  out.push_back(static_cast<char>(signature >> 8));
  out.push_back(8);     // deflate
  out.push_back(0x08);  // FNAME
  Put32(out, mtime);
  out.push_back(0);     // XFL
  out.push_back(3);     // OS: Unix
  out += name;
  out.push_back(0);
  z_stream zs{};
  // Window bits of -15 ask zlib for raw deflate data, because the header and trailer around it are
  // written here.
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&zs, static_cast<uLong>(text.size())) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(packed.data());
  zs.avail_out = static_cast<uInt>(packed.size());
  deflate(&zs, Z_FINISH);
  packed.resize(zs.total_out);
  deflateEnd(&zs);
  out += packed;
  Put32(out, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
  Put32(out, static_cast<uint32_t>(text.size()));
  return out;
}

bool WritePcu(const std::string& path, const std::string& text, uint16_t signature) {
  // Without a delimiter find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
  // becomes the name.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  return WriteOutputFile(path, PackPcu(text, name, signature, 0));
}

bool UnpackPcu(const std::string& bytes, uint16_t signature, std::string& text) {
  // Ten header bytes and eight trailer bytes are the least a container can have.
  if (bytes.size() < 18) return false;
  if (static_cast<unsigned char>(bytes[0]) != (signature & 0xFF) ||
      static_cast<unsigned char>(bytes[1]) != (signature >> 8) || bytes[2] != 8)
    return false;
  unsigned flg = static_cast<unsigned char>(bytes[3]);
  if (flg & 0xE0) return false;
  size_t at = 10;
  if (flg & 0x04) {
    if (at + 2 > bytes.size()) return false;
    at += 2 + (static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  }
  // Name and comment each end with a zero byte and stand in this order. If an oversized extra
  // field moved `at` past the end, find returns npos and the container is refused.
  for (unsigned bit : {0x08u, 0x10u})
    if (flg & bit) {
      size_t z = bytes.find('\0', at);
      if (z == std::string::npos) return false;
      at = z + 1;
    }
  if (flg & 0x02) at += 2;
  if (at + 8 > bytes.size()) return false;
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
  zs.avail_in = static_cast<uInt>(bytes.size() - at);
  text.clear();
  char buf[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) { inflateEnd(&zs); return false; }
    text.append(buf, sizeof buf - zs.avail_out);
    // Input used up while the buffer still has room means the stream was cut off before its end
    // mark.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) { inflateEnd(&zs); return false; }
  } while (rc != Z_STREAM_END);
  // avail_in took in the trailer as well, so total_in is what tells where the deflate data stops
  // and the CRC begins.
  size_t trailer = at + zs.total_in;
  inflateEnd(&zs);
  if (trailer + 8 > bytes.size()) return false;
  uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  return Get32(bytes, trailer) == crc && Get32(bytes, trailer + 4) == static_cast<uint32_t>(text.size());
}

bool ReadPcu(const std::string& path, uint16_t signature, std::string& text) {
  std::string bytes;
  if (!vesk::ReadFileBytes(path, bytes)) return false;
  return UnpackPcu(bytes, signature, text);
}

std::string MakePcuText(const std::vector<std::string>& info, const std::string& source) {
  std::string t;
  for (const auto& l : info) t += "|||" + l + "\r\n";
  t += kSourceMarker;
  t += "\r\n";
  // every source line is stored behind a '>' so that none of them reads as
  // an information line of the container
  size_t a = 0;
  while (a < source.size()) {
    size_t b = source.find('\n', a);
    // A last line without a line feed is copied as it is: "a\nb" is stored as ">a\n>b".
    if (b == std::string::npos) b = source.size() - 1;
    t += '>';
    t.append(source, a, b - a + 1);
    a = b + 1;
  }
  return t;
}

std::string PcuSourcePart(const std::string& text) {
  size_t at = text.find(kSourceMarker);
  if (at == std::string::npos) return text;
  size_t nl = text.find('\n', at);
  if (nl == std::string::npos) return {};
  std::string src;
  for (size_t a = nl + 1; a < text.size();) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size() - 1;
    // Just one '>' is dropped, so a source line that itself began with '>' comes back whole.
    size_t from = text[a] == '>' ? a + 1 : a;
    src.append(text, from, b - from + 1);
    a = b + 1;
  }
  return src;
}

}  // namespace korvo
