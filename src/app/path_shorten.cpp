/*
 * Shortens a path for display by splitting it into drive, folder, base name and extension, then
 * cutting the folder part from the left until the joined parts fit. A path that fits is returned
 * unchanged. The name is not cut, so the result can stay longer than the limit.
 */
#include "app/path_shorten.h"

#include "platform/paths.h"

namespace vesk {

namespace {

bool IsEllipsisFolder(const std::string& folder) {
  // "\...\" (or with '/'): only the placeholder is left below the root.
  return folder.size() == 5 && IsPathDelim(folder[0]) && folder.compare(1, 3, "...") == 0 &&
         IsPathDelim(folder[4]);
}

// Replaces the first folder of `folder` by "...", keeping a leading
// delimiter; a part left without a further delimiter becomes empty.
std::string CutFirstFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  bool root = IsPathDelim(folder[0]);
  char delim = root ? folder[0] : '\\';
  std::string s = root ? folder.substr(1) : folder;
  // An earlier "..." goes together with the folder behind it: "\...\two\x\" loses "...\" here,
  // then "two" is replaced, giving "\...\x\".
  if (s.size() >= 4 && s.compare(0, 3, "...") == 0 && IsPathDelim(s[3])) {
    delim = s[3];
    s.erase(0, 4);
  }
  size_t p = s.find_first_of("\\/");
  if (p == std::string::npos) return std::string();
  delim = s[p];
  s = "..." + s.substr(p);
  return root ? std::string(1, delim) + s : s;
}

}  // namespace

std::string ShortenPath(std::string_view path, size_t maxLength) {
  std::string result(path);
  if (result.size() <= maxLength) return result;

  std::string drive = (path.size() >= 2 && path[1] == ':') ? std::string(path.substr(0, 2)) : std::string();
  std::string folder = ExtractFilePath(path.substr(drive.size()));
  std::string name = ExtractFileName(path);
  std::string base = name.substr(0, name.find('.'));
  size_t lastDot = name.rfind('.');
  std::string ext = lastDot == std::string::npos ? std::string() : name.substr(lastDot);

  while (result.size() > maxLength && (!drive.empty() || !folder.empty())) {
    if (IsEllipsisFolder(folder)) {
      drive.clear();
      // Leaves "...\" without its leading delimiter; if that is still too long, the next pass cuts
      // it to nothing.
      folder = folder.substr(1);
    } else if (folder.empty()) {
      drive.clear();
    } else {
      folder = CutFirstFolder(folder);
    }
    result = drive + folder + base + ext;
  }
  return result;
}

}  // namespace vesk
