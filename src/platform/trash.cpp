/*
 * Moves a file or folder into a trash folder by writing a description and then renaming the item.
 * MoveToTrashAt makes the path absolute, creates the folders and looks for a free entry name; the
 * exclusively created description reserves that name until the rename. When a later step fails,
 * the description is removed again, so no entry is left without its file.
 */
#include "platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/paths.h"

namespace vesk {

namespace {

// A folder that already exists counts as success, another kind of file under that name does not.
// New folders are open to the owner only.
bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the parents first: "/a/b" makes "/a/" and then "/a/b".
bool MakeFolders(const std::string& path) {
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    part += path[i];
    if ((path[i] == '/' && i > 0) || i + 1 == path.size())
      if (!MakeFolder(part)) return false;
  }
  return true;
}

std::string DeletionDate() {
  std::time_t t = std::time(nullptr);
  struct tm tmv;
  ::localtime_r(&t, &tmv);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tmv);
  return buf;
}

// write may accept only part of the bytes or be interrupted, so it goes on from the count already
// done.
bool WriteWhole(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string HomeTrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored and HOME is used instead.
  if (data && *data == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::string(home) + "/.local/share/Trash";
}

std::string TrashPercentEncode(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  // Unsigned, so that bytes from 0x80 up index the hex table correctly: 0xC3 gives hex[12] and
  // hex[3], "%C3".
  for (unsigned char c : path) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

bool MoveToTrash(const std::string& path) { return MoveToTrashAt(path, HomeTrashFolder()); }

bool MoveToTrashAt(const std::string& path, const std::string& trashFolder) {
  if (path.empty() || trashFolder.empty()) return false;
  std::error_code ec;
  std::string full = std::filesystem::absolute(ExcludeTrailingDelim(path), ec).lexically_normal().string();
  if (ec || full.empty()) return false;
  // Normalizing "/a/b/." leaves "/a/b/", so the delimiter is removed once more; with it, lstat
  // would follow a link and the name would be empty.
  full = ExcludeTrailingDelim(full);
  struct stat st;
  // lstat looks at a link itself, so a dangling link can be trashed too.
  if (::lstat(full.c_str(), &st) != 0) return false;
  const std::string files = trashFolder + "/files", info = trashFolder + "/info";
  if (!MakeFolders(files) || !MakeFolders(info)) return false;

  const std::string name = ExtractFileName(full);
  if (name.empty() || name == "." || name == "..") return false;
  // The description claims the name: created exclusively, so two programs
  // trashing the same name at once never share an entry.
  for (int n = 1; n < 10000; ++n) {
    // A taken "a.txt" is followed by "a.txt.2", "a.txt.3" and so on, up to 9999.
    std::string entry = n == 1 ? name : name + "." + std::to_string(n);
    std::string infoPath = info + "/" + entry + ".trashinfo";
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    std::string text = "[Trash Info]\nPath=" + TrashPercentEncode(full) + "\nDeletionDate=" + DeletionDate() + "\n";
    bool ok = WriteWhole(fd, text) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing failed.
    ok = ::close(fd) == 0 && ok;
    std::string target = files + "/" + entry;
    struct stat taken;
    // rename would silently replace an existing file, hence this look at the target.
    if (ok && ::lstat(target.c_str(), &taken) == 0) {
      // A leftover without its description: try the next number.
      ::unlink(infoPath.c_str());
      continue;
    }
    // rename never copies: across file systems it fails with EXDEV.
    if (!ok || ::rename(full.c_str(), target.c_str()) != 0) {
      ::unlink(infoPath.c_str());
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace vesk
