// libFuzzer target for the file mask matcher against a plain dynamic
// programming reference ("*", "?", ASCII letters without case, "*.*" for
// every name). Input: mask length byte, mask, name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/file_mask.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool Reference(const std::string& name, const std::string& mask) {
  if (mask == "*.*") return true;
  // ok[i][j]: name[i..] matches mask[j..]
  const size_t n = name.size(), m = mask.size();
  std::vector<std::vector<char>> ok(n + 1, std::vector<char>(m + 1, 0));
  ok[n][m] = 1;
  for (size_t j = m; j-- > 0;) ok[n][j] = mask[j] == '*' && ok[n][j + 1];
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      if (mask[j] == '*') ok[i][j] = ok[i][j + 1] || ok[i + 1][j];
      else ok[i][j] = (mask[j] == '?' || Fold(mask[j]) == Fold(name[i])) && ok[i + 1][j + 1];
    }
  }
  return ok[0][0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 512) return 0;
  size_t mlen = data[0] % 64;
  if (mlen > size - 1) mlen = size - 1;
  const std::string mask(reinterpret_cast<const char*>(data + 1), mlen);
  const std::string name(reinterpret_cast<const char*>(data + 1 + mlen), size - 1 - mlen);
  if (vesk::MatchesMask(name, mask) != Reference(name, mask)) std::abort();
  return 0;
}
