// libFuzzer target for the keyboard macro file: any bytes load without a
// fault, and a loaded table written back and loaded again is the same
// table (nothing the file can hold is lost or changed by a save).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ini_editor.h"
#include "app/macro_table.h"
#include "platform/file_io.h"

using namespace vesk;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& Folder() {
  static const std::string folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-fuzz-macro-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) std::abort();
    return std::string(made) + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = Folder() + "PASCAL.macro";
  Check(WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size)));
  TIniEditor ini(path, TFileLocation::PathInFileName);
  TMacroTable first;
  first.Load(ini);
  for (const auto& [row, r] : first.Filled()) {
    Check(!r.hotKey.empty() && !r.text.empty());
    Check(MacroTextStorable(r.text));
  }
  Check(first.Write(ini));
  TIniEditor again(path, TFileLocation::PathInFileName);
  TMacroTable second;
  second.Load(again);
  Check(first == second);
  // Each text also survives the value form on its own.
  for (const auto& [row, r] : first.Filled()) Check(DecodeMacroText(EncodeMacroText(r.text)) == r.text);
  return 0;
}
