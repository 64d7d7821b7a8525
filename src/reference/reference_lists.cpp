#include "reference/reference_lists.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "build/tool_defs.h"
#include "platform/paths.h"

namespace vesk {

namespace {

// The order of the two texts in capitals (as UpperCase writes them),
// worked out byte by byte so no upper-cased copies are made.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::toupper(static_cast<unsigned char>(a[i])), y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Sorts by the shown text without case; equal texts by the real name, so
// the order never depends on the file system.
void SortEntries(TRefList& list) {
  std::sort(list.begin(), list.end(), [](const TRefEntry& a, const TRefEntry& b) {
    int c = CompareNoCase(a.shown, b.shown);
    return c != 0 ? c < 0 : a.path < b.path;
  });
}

// Calls fn(name, path) for every regular file of the folder whose
// extension is `ext` (without case). Read with readdir: the entry's type
// comes with its name, so only links (followed: a link to a file counts)
// and file systems that give no type cost a stat; no path objects are
// built for the names passed over.
template <class Fn>
void ForEachFile(const std::string& folder, const std::string& ext, Fn fn) {
  const std::string native = NativePath(IncludeTrailingDelim(folder));
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name.size() <= ext.size() || !EndsWithNoCase(name, ext)) continue;
    bool regular = e->d_type == DT_REG;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      regular = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (!regular) continue;
    std::string path;
    path.reserve(native.size() + name.size());
    path.append(native).append(name);
    fn(std::string(name), std::move(path));
  }
  ::closedir(dir);
}

}  // namespace

TRefList ListReferenceFolder(const std::string& folder, const std::string& ext) {
  TRefList list;
  ForEachFile(folder, ext, [&list, &ext](const std::string& name, std::string path) {
    list.push_back({name.substr(0, name.size() - ext.size()), std::move(path)});
  });
  SortEntries(list);
  return list;
}

TRefList HeaderEntries(const std::string& programFolder) {
  return ListReferenceFolder(JoinPath(programFolder, "Headers"), ".txt");
}

TDatasheetLists DatasheetEntries(const std::string& programFolder) {
  TDatasheetLists d;
  d.pdf = ListReferenceFolder(JoinPath(programFolder, "Datasheets"), ".pdf");
  d.notes = ListReferenceFolder(JoinPath(programFolder, "ApplicationNotes"), ".pdf");
  d.txt = ListReferenceFolder(JoinPath(programFolder, "Datasheets"), ".txt");
  return d;
}

std::string DeviceFolder(const std::string& compilerCommand, const std::string& programFolder) {
  if (Trim(compilerCommand).empty()) return {};
  std::string part = Trim(ReplaceProgramMark(compilerCommand.substr(0, compilerCommand.find('%')), programFolder));
  // A quoted program ends at its closing quote; quotes inside an unquoted
  // path belong to its names.
  if (!part.empty() && part[0] == '"') {
    size_t close = part.find('"', 1);
    part = Trim(part.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  std::string folder = part.empty() ? std::string() : ExtractFilePath(ExpandPath(part, programFolder));
  if (folder.empty()) folder = programFolder;
  return IncludeTrailingDelim(NativePath(NormalizePath(folder)));
}

std::string DeviceName(const std::string& fileName) {
  std::string name = ChangeFileExt(ExtractFileName(fileName), "");
  if (!name.empty() && (name[0] == 'P' || name[0] == 'p')) name.erase(0, 1);
  return UpperCase(name);
}

TRefList DeviceEntries(const std::string& deviceFolder) {
  TRefList list;
  if (deviceFolder.empty()) return list;
  ForEachFile(deviceFolder, ".dsc", [&list](const std::string& name, std::string path) {
    list.push_back({DeviceName(name), std::move(path)});
  });
  SortEntries(list);
  return list;
}

std::vector<std::string> DevicePrintLines(const TRefList& devices) {
  std::vector<std::string> lines;
  lines.reserve(devices.size());
  for (const TRefEntry& e : devices) lines.push_back("  " + e.shown);
  return lines;
}

TRefList ConstantEntries(const std::string& programFolder) {
  return ListReferenceFolder(JoinPath(programFolder, "const"), ".const");
}

std::string ConstantListTitle(const TRefEntry& entry) {
  return "Constant List [" + ExtractFileName(entry.path) + "]";
}

}  // namespace vesk
