#pragma once
// Files of the tool chain tests: whole-file reads and copies of the demo
// samples in a temp folder, so that builds never touch the sources.
#include <filesystem>
#include <string>

#include "core/toolchain/tool_runner.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"

namespace vesk::test {

// The whole file ("" when it cannot be read).
inline std::string Read(const std::string& path) {
  std::string s;
  ReadFileBytes(path, s);
  return s;
}

// Copies the demo sample folder `name` into `tmp` and returns the copy's
// folder with a trailing "/".
inline std::string CopySample(const TempDir& tmp, const std::string& name) {
  std::filesystem::copy(DemoSource() + "Samples/" + name, tmp.Path() + name,
                        std::filesystem::copy_options::recursive);
  return tmp.Path() + name + "/";
}

}  // namespace vesk::test
