// Unpacking a compressed unit: TVyComp::Uncompress of a container of
// 512 KB of korvogen unit text, read from the page cache, against zlib's own
// gzip inflater (window bits 31: it checks CRC-32 and size itself) on the
// same member held in memory with the bytes 1F 8B in front. Goal: the
// reader takes at most 1.2 times zlib's time.
//
// record: unpacking a 512 KB container against zlib | BM_Uncompress | BM_ZlibGunzipInMemory | x<=1.2
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/container.h"
#include "bench_tools.h"
#include "platform/file_io.h"

namespace {

constexpr size_t kTextSize = 524288;

struct TPacked {
  std::string text;       // what unpacking must give
  std::string gzip;       // the member with 1F 8B
  std::string container;  // path of the same member with the default word
};

// The first 512 KB of the units' source text (50 units of 200
// declarations give a little more), packed once.
const TPacked& Packed() {
  static const TPacked packed = [] {
    TPacked p;
    const std::string gen = vesk::bench::GeneratedProject(50, 200, false, false);
    if (gen.empty()) return p;
    for (const auto& e : std::filesystem::recursive_directory_iterator(gen)) {
      if (!e.is_regular_file() || e.path().extension() != ".pas") continue;
      std::string bytes;
      if (vesk::ReadFileBytes(e.path().string(), bytes)) p.text += bytes;
      if (p.text.size() >= kTextSize) break;
    }
    if (p.text.empty()) return p;
    while (p.text.size() < kTextSize) p.text += p.text.substr(0, kTextSize - p.text.size());
    p.text.resize(kTextSize);

    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return TPacked{};
    p.gzip.resize(deflateBound(&z, kTextSize) + 32);
    z.next_in = reinterpret_cast<Bytef*>(p.text.data());
    z.avail_in = static_cast<uInt>(p.text.size());
    z.next_out = reinterpret_cast<Bytef*>(p.gzip.data());
    z.avail_out = static_cast<uInt>(p.gzip.size());
    int ret = deflate(&z, Z_FINISH);
    p.gzip.resize(z.total_out);
    deflateEnd(&z);
    if (ret != Z_STREAM_END) return TPacked{};

    std::string member = p.gzip;
    member[0] = static_cast<char>(vesk::DefaultPcuSignature & 0xFF);
    member[1] = static_cast<char>(vesk::DefaultPcuSignature >> 8);
    p.container = gen + "Text.pcu";
    if (!vesk::WriteFileAtomic(p.container, member)) return TPacked{};
    return p;
  }();
  return packed;
}

void BM_Uncompress(benchmark::State& state) {
  const TPacked& p = Packed();
  if (p.container.empty()) return state.SkipWithError("korvogen failed (is it built?)");
  vesk::TVyComp comp;
  comp.FileSource = p.container;
  for (auto _ : state) {
    if (comp.Uncompress() != 0) return state.SkipWithError("the container did not unpack");
  }
  const char* data = nullptr;
  int32_t count = 0;
  comp.GetBuffer(data, count);
  if (static_cast<size_t>(count) != p.text.size() || std::memcmp(data, p.text.data(), p.text.size()) != 0)
    return state.SkipWithError("unpacked text differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
  state.counters["packed_bytes"] = static_cast<double>(p.gzip.size());
}
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMicrosecond);

void BM_ZlibGunzipInMemory(benchmark::State& state) {
  const TPacked& p = Packed();
  if (p.container.empty()) return state.SkipWithError("korvogen failed (is it built?)");
  // The same output room the reader has.
  std::unique_ptr<uint8_t[]> out(new uint8_t[vesk::TVyComp::BufferSize]);
  for (auto _ : state) {
    z_stream z{};
    if (inflateInit2(&z, 31) != Z_OK) return state.SkipWithError("inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.gzip.data()));
    z.avail_in = static_cast<uInt>(p.gzip.size());
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(vesk::TVyComp::BufferSize);
    int ret = inflate(&z, Z_FINISH);
    uLong total = z.total_out;
    inflateEnd(&z);
    if (ret != Z_STREAM_END || total != kTextSize) return state.SkipWithError("zlib did not unpack");
    benchmark::DoNotOptimize(out.get());
  }
  if (std::memcmp(out.get(), p.text.data(), kTextSize) != 0) return state.SkipWithError("unpacked text differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_ZlibGunzipInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
