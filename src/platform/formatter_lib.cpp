/*
 * Loads a shared library at run time and passes text lines through it over a plain C boundary.
 * SetUp does nothing and Execute fails until Load has succeeded. Execute lends the library views
 * of the caller's strings and collects a replacement in a local sink through SetLinesCallback, so
 * the caller's lines change only after the library reports success.
 */
#include "platform/formatter_lib.h"

#include <dlfcn.h>

namespace vesk {

namespace {

struct TLineSink {
  std::vector<std::string> lines;
  bool replaced = false;
};

int SetLinesCallback(void* owner, const TBeautiLine* lines, size_t count) {
  if (!owner || (count > 0 && !lines)) return 0;
  auto* sink = static_cast<TLineSink*>(owner);
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Null text is accepted only with length 0 and becomes an empty line; otherwise the whole list
    // is refused and the sink keeps its earlier state.
    if (!lines[i].text && lines[i].length) return 0;
    out.emplace_back(lines[i].text ? lines[i].text : "", lines[i].length);
  }
  sink->lines = std::move(out);
  sink->replaced = true;
  return 1;
}

}  // namespace

TFormatterLib::~TFormatterLib() { Unload(); }

bool TFormatterLib::Load(const std::string& path) {
  Unload();
  if (path.empty()) return false;
  // A path with a delimiter: dlopen never searches the library path for it.
  std::string p = path.find('/') == std::string::npos ? "./" + path : path;
  void* h = ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return false;
  auto setUp = reinterpret_cast<TBeautiSetUpProc>(::dlsym(h, "BeautiSetUp"));
  auto execute = reinterpret_cast<TBeautiExecuteProc>(::dlsym(h, "BeautiExecute"));
  if (!setUp || !execute) {
    ::dlclose(h);
    return false;
  }
  m_handle = h;
  m_setUp = setUp;
  m_execute = execute;
  return true;
}

void TFormatterLib::Unload() {
  if (m_handle) ::dlclose(m_handle);
  m_handle = nullptr;
  m_setUp = nullptr;
  m_execute = nullptr;
}

void TFormatterLib::SetUp() {
  if (m_setUp) m_setUp();
}

bool TFormatterLib::Execute(std::vector<std::string>& lines) {
  if (!m_execute) return false;
  std::vector<TBeautiLine> in;
  in.reserve(lines.size());
  for (const std::string& l : lines) in.push_back({l.data(), l.size()});
  TLineSink sink;
  TBeautiList list{sizeof(TBeautiList), in.data(), in.size(), &sink, &SetLinesCallback};
  bool success = false;
  m_execute(&list, &success);
  if (!success) return false;
  // The flag tells a replacement by zero lines from no replacement at all, which leaves the lines
  // as they are.
  if (sink.replaced) lines = std::move(sink.lines);
  return true;
}

}  // namespace vesk
