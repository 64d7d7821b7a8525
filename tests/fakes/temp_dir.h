/*
 * Creates a uniquely named folder under the system's temporary path and deletes it on destruction,
 * so test files live as long as the object. Write and Read take names relative to that folder.
 */
#pragma once
// A temporary folder removed with its content at the end of a test.
#include <filesystem>
#include <string>

#include "platform/file_io.h"

namespace vesk::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    m_path = made ? std::string(made) + "/" : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights from the folder; the owner needs them back before remove_all
    // can empty it. The error code keeps the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Folder with trailing '/'.
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string p = m_path + name;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    WriteFileAtomic(p, bytes);
    return p;
  }
  std::string Read(const std::string& name) const {
    std::string out;
    ReadFileBytes(m_path + name, out);
    return out;
  }

 private:
  std::string m_path;
};

}  // namespace vesk::test
