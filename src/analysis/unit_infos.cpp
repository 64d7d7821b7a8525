/*
 * Lists the project's units that exist on disk and extracts the "|||" lines from a chosen one.
 * UnitInfoItems makes the entries, and ReadUnitInfos takes one of them, unpacking a .PCU through
 * TVyComp or reading other files directly. Its result has either Shown with caption and lines, or
 * a message.
 */
#include "analysis/unit_infos.h"

#include <cstring>

#include "analysis/container.h"
#include "analysis/func_lists.h"
#include "app/ini_editor.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {
std::string UnitPath(const std::string& value, const std::string& projectFolder) {
  std::string native = NativePath(Trim(value));
  if (native.empty()) return {};
  return ResolveCase(ExpandPath(native, IncludeTrailingDelim(projectFolder)));
}

// A menu takes a single "&" as the mark of a shortcut letter, so "R&D.PAS" has to become
// "R&&D.PAS".
std::string DoubleAmpersands(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}
}  // namespace

std::vector<TUnitInfoItem> UnitInfoItems(const TIniEditor& projectIni, const std::string& projectFolder) {
  std::vector<TUnitInfoItem> items;
  TStrings keys;
  projectIni.ReadSection("Units", keys);
  for (const std::string& key : keys) {
    std::string value = projectIni.ReadStr("Units", key, "");
    std::string path = UnitPath(value, projectFolder);
    if (path.empty() || !FileExists(path)) continue;
    // Taken from the ini value rather than the resolved path, which keeps the project file's own
    // spelling.
    std::string name = ExtractFileName(NativePath(Trim(value)));
    items.push_back({key, path, name, DoubleAmpersands(UpperCase(name))});
  }
  return items;
}

TUnitInfoResult ReadUnitInfos(const TUnitInfoItem& item, TVyComp& comp) {
  TUnitInfoResult r;
  if (!FileExists(item.Path)) {
    r.Message = "File not found:\r" + item.Path;
    return r;
  }
  std::string text;
  if (EndsWithNoCase(item.Path, ".PCU")) {
    comp.FileSource = item.Path;
    if (comp.Uncompress() != 0) {
      r.Message = "Invalid Unit file:\r" + item.Path;
      return r;
    }
    const char* data = nullptr;
    int32_t count = 0;
    comp.GetBuffer(data, count);
    text.assign(data);  // up to the first zero byte
  } else {
    if (!ReadFileBytes(item.Path, text)) {
      r.Message = "File not found:\r" + item.Path;
      return r;
    }
    // Cuts at the first zero byte, as the unpacked text is.
    text.resize(std::strlen(text.c_str()));
  }
  for (const std::string& line : SplitTextLines(text)) {
    // A bare "|||" yields an empty line, which still counts as information found.
    if (line.compare(0, 3, "|||") == 0) r.Lines.push_back(line.substr(3));
  }
  if (r.Lines.empty()) {
    // Replaces the default Error kind, since the file itself was read without trouble.
    r.Kind = TMsgKind::Information;
    r.Message = "No infos found in File:\r" + item.Path;
    return r;
  }
  r.Shown = true;
  r.Caption = "Unit informations [" + item.FileName + "]";
  return r;
}

}  // namespace vesk
