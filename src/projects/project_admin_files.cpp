// File-level helpers of the project administration: resolving stored project
// paths, the sample list file, the ".pdpro" summary, comment files, folder
// listings and the text forms of the time box.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/main_settings.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/project_admin.h"

namespace vesk {

namespace {
constexpr const char* kProgramMark = "{$i}";

// "{$i}" stands for the program folder: the first four characters go,
// then a leading delimiter.
void StripProgramMark(std::string& p) {
  if (p.find(kProgramMark) == std::string::npos) return;
  p.erase(0, std::min<size_t>(4, p.size()));
  if (!p.empty() && IsPathDelim(p[0])) p.erase(0, 1);
}

bool MatchOne(const char* pat, const char* s) {
  // Iterative '*' and '?' matching without case.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*pat == '?' || (*pat && *pat != '*' && std::toupper(static_cast<unsigned char>(*pat)) ==
                                                    std::toupper(static_cast<unsigned char>(*s)))) {
      ++pat;
      ++s;
    } else if (*pat == '*') {
      star = pat++;
      resume = s;
    } else if (star) {
      pat = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == 0;
}
}  // namespace

std::string TProjectAdmin::ResolveProjectPath(const std::string& stored, bool sample, const TMainSettings& settings,
                                              const std::string& programFolder) {
  std::string p = stored;
  if (sample) {
    StripProgramMark(p);
    // The stored sample paths start with the maker's 15-character folder;
    // a configured sample folder takes its place.
    if (!settings.Diverse.Samples.empty()) p.replace(0, std::min<size_t>(15, p.size()), settings.Diverse.Samples);
  }
  StripProgramMark(p);
  if (p.empty()) return {};
  return NativePath(ExpandPath(p, programFolder));
}

std::string TProjectAdmin::SamplesFile(const std::string& programFolder) {
  std::string local = NativePath(JoinPath(programFolder, "Samples.ini"));
  if (FileExists(local)) return local;
#ifdef _WIN32
  return "c:\\PROJEKTE\\Pascal_sc\\AVR\\files\\Samples.ini";
#else
  // The maker's fallback is a path on one Windows machine; here no file.
  return {};
#endif
}

std::string TProjectAdmin::HoursText(double days) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2fh", days * 24.0);
  return buf;
}

std::string TProjectAdmin::DefaultDateText(double days) {
  // Stored times are local wall-clock days since 1899-12-30.
  double secs = (days - 25569.0) * 86400.0;
  time_t t = static_cast<time_t>(secs >= 0 ? secs + 0.5 : secs - 0.5);
  struct tm tmv {};
  if (!::gmtime_r(&t, &tmv)) return {};
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
  return buf;
}

bool TProjectAdmin::ReadProjectInfo(const std::string& pdproPath, TProjectInfo& info) {
  info = TProjectInfo{};
  std::string path = NativePath(pdproPath);
  if (!FileExists(path)) return false;
  TIniEditor ini(path, TFileLocation::PathInFileName);
  info.ProjectName = ChangeFileExt(ExtractFileName(pdproPath), "");
  std::string main = ini.ReadStr("Files", "Main", "");
  info.MainFolder = ExtractFilePath(main);
  info.MainFileName = ExtractFileName(main);
  info.Clock = ini.ReadStr("SPECS", "Clock", "");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", ini.ReadInt("SPECS", "VCC", 0) / 10.0);
  info.Vcc = buf;
  info.CPUname = ini.ReadStr("SPECS", "CPUname", "");
  ini.ReadSection("Units", info.Units);
  return true;
}

std::string TProjectAdmin::ReadComment(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(NativePath(path), bytes)) return {};
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TProjectAdmin::WriteComment(const std::string& path, const std::string& text) {
  // Plain text lines with CR LF, each line ended.
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  if (!text.empty()) out += "\r\n";
  return WriteFileAtomic(NativePath(path), out);
}

bool TProjectAdmin::MatchesMask(const std::string& name, const std::string& mask) {
  for (const std::string& part : SplitString(mask, ';')) {
    std::string p = Trim(part);
    if (p.empty()) continue;
    // "*.*" stands for every file, also those without a full stop.
    if (p == "*.*" || MatchOne(p.c_str(), name.c_str())) return true;
  }
  return false;
}

std::vector<std::string> TProjectAdmin::ListFolderFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(NativePath(folder), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (MatchesMask(name, mask)) out.push_back(name);
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
  });
  return out;
}

std::string TProjectAdmin::ShortenFolder(const std::string& folder, size_t maxLen) {
  std::string s = folder;
  if (s.size() <= maxLen) return s;
  // Keep a drive or root, replace leading folder names by "...".
  std::string head;
  size_t start = 0;
  if (s.size() >= 2 && s[1] == ':') {
    head = s.substr(0, 2);
    start = 2;
  }
  if (start < s.size() && IsPathDelim(s[start])) {
    head += s[start];
    ++start;
  }
  char delim = PathDelim;
  for (char c : s)
    if (IsPathDelim(c)) {
      delim = c;
      break;
    }
  std::string rest = s.substr(start);
  const std::string dots = std::string("...") + delim;
  while (head.size() + rest.size() > maxLen) {
    std::string body = rest.rfind(dots, 0) == 0 ? rest.substr(dots.size()) : rest;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < body.size(); ++i)
      if (IsPathDelim(body[i])) {
        cut = i;
        break;
      }
    // Only the last folder (or name) is left: nothing more to cut.
    if (cut == std::string::npos || cut + 1 >= body.size()) break;
    rest = dots + body.substr(cut + 1);
  }
  return head + rest;
}

}  // namespace vesk
