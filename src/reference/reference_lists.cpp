#include "reference/reference_lists.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "build/tool_defs.h"
#include "platform/paths.h"

namespace vesk {

namespace {

namespace fs = std::filesystem;

// Sorts by the shown text without case; equal texts by the real name, so
// the order never depends on the file system.
void SortEntries(TRefList& list) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(UpperCase(list[i].shown), i);
  std::sort(keys.begin(), keys.end(), [&list](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return list[a.second].path < list[b.second].path;
  });
  TRefList sorted;
  sorted.reserve(list.size());
  for (const auto& k : keys) sorted.push_back(std::move(list[k.second]));
  list = std::move(sorted);
}

// Calls fn(name, path) for every regular file of the folder whose
// extension is `ext` (without case).
template <class Fn>
void ForEachFile(const std::string& folder, const std::string& ext, Fn fn) {
  std::string native = NativePath(IncludeTrailingDelim(folder));
  std::error_code ec;
  fs::directory_iterator it(native, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    std::string name = it->path().filename().string();
    if (name.size() <= ext.size() || !EndsWithNoCase(name, ext)) continue;
    fn(name, it->path().string());
  }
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
