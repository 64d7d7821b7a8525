/*
 * Takes path strings apart, joins and converts them, and asks the file system about them.
 * NativePath turns a stored path with backslashes into one with slashes and lets ResolveCase find
 * the spelling on disk; StoredPath turns slashes back into backslashes. NameStart decides where
 * the file name begins for the extract and extension functions, and SameText gives the folder
 * search, the relative path and the prefix and suffix tests one case-blind comparison. No state is
 * kept between calls.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

namespace vesk {

namespace {
// The cast matters because toupper is undefined for negative values other than EOF, which bytes
// above 127 become where char is signed.
char Up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Low(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Index just after the last delimiter or drive colon; 0 when none.
size_t NameStart(std::string_view p) {
  // A colon counts only as the second character: "C:a.txt" gives 2, while "ab:c" gives 0 and is
  // all name.
  for (size_t i = p.size(); i > 0; --i) {
    char c = p[i - 1];
    if (IsPathDelim(c) || (c == ':' && i == 2)) return i;
  }
  return 0;
}
}  // namespace

std::string UpperCase(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), Up);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), Low);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // From the end: paths in one folder differ only there.
  for (size_t i = a.size(); i-- > 0;)
    if (Up(a[i]) != Up(b[i])) return false;
  return true;
}

size_t FindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Up(hay[i + k]) == Up(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path) {
  size_t start = NameStart(path);
  size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder: in "a.b/c" the name starts at 4 and the dot is at
  // 1, so there is no extension. A name such as ".profile" is all extension.
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t start = NameStart(path);
  size_t dot = path.rfind('.');
  // The new extension is appended as given, so it must bring its own dot; an empty one just strips
  // the old extension.
  std::string base(dot == std::string_view::npos || dot < start ? path : path.substr(0, dot));
  return base + std::string(ext);
}

std::string IncludeTrailingDelim(std::string_view path) {
  std::string r(path);
  if (r.empty() || !IsPathDelim(r.back())) r += PathDelim;
  return r;
}

std::string ExcludeTrailingDelim(std::string_view path) {
  // Stops at one character so that the root folder does not become an empty path.
  std::string r(path);
  while (r.size() > 1 && IsPathDelim(r.back())) r.pop_back();
  return r;
}

bool IsAbsolutePath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && IsPathDelim(path[0]);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string r = IncludeTrailingDelim(folder);
  // Delimiters leading the name are dropped, so "a/" and "/b" join to "a/b" without a doubled
  // delimiter.
  size_t i = 0;
  while (i < name.size() && IsPathDelim(name[i])) ++i;
  return r + std::string(name.substr(i));
}

std::string ResolveCase(std::string_view nativePath) {
  std::string p(nativePath);
  if (p.empty() || FileExists(p) || DirectoryExists(p)) return p;
#ifdef _WIN32
  return p;
#else
  // Walk the parts; for each part that does not exist, look for a match
  // without case in the folder found so far.
  std::string built = (p[0] == '/') ? "/" : "";
  std::vector<std::string> parts = SplitString(p, '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string candidate = built + part;
    struct stat st;
    if (::stat(candidate.c_str(), &st) != 0) {
      std::string folder = built.empty() ? "." : built;
      DIR* d = ::opendir(folder.c_str());
      // Any failed lookup gives back the whole original path, never a half-corrected one.
      if (!d) return p;
      std::string found;
      while (dirent* e = ::readdir(d)) {
        if (SameText(e->d_name, part)) { found = e->d_name; break; }
      }
      ::closedir(d);
      if (found.empty()) return p;
      candidate = built + found;
    }
    built = candidate;
    // A delimiter follows each part but the last. Since a trailing slash in the input yields a
    // final empty part, which is skipped, that slash survives in the result.
    if (i + 1 < parts.size()) built += '/';
  }
  return built;
#endif
}

std::string NativePath(std::string_view stored) {
#ifdef _WIN32
  return std::string(stored);
#else
  std::string r(stored);
  std::replace(r.begin(), r.end(), '\\', '/');
  // Slashes must be in place first, because ResolveCase splits at '/' only.
  return ResolveCase(r);
#endif
}

std::string NormalizePath(std::string_view path) {
  std::string p(path);
  if (p.empty()) return p;
  std::string prefix;
  size_t i = 0;
  if (p.size() >= 2 && p[1] == ':') { prefix = p.substr(0, 2); i = 2; }
  bool absolute = i < p.size() && IsPathDelim(p[i]);
  char delim = PathDelim;
  // The first delimiter found in the input is used throughout the result, so a path keeps its own
  // style.
  for (char c : p) if (IsPathDelim(c)) { delim = c; break; }
  std::vector<std::string> out;
  std::string cur;
  bool trailing = IsPathDelim(p.back());
  auto flush = [&]() {
    if (cur.empty() || cur == ".") { cur.clear(); return; }
    // A ".." removes the part before it. At the root it is dropped, so "/../b" gives "/b"; in a
    // relative path with nothing left to remove it is kept, so "a/../../b" gives "../b".
    if (cur == ".." && !out.empty() && out.back() != "..") out.pop_back();
    else if (cur == ".." && absolute) {}
    else out.push_back(cur);
    cur.clear();
  };
  for (; i < p.size(); ++i) {
    if (IsPathDelim(p[i])) flush(); else cur += p[i];
  }
  flush();
  std::string r = prefix;
  if (absolute) r += delim;
  for (size_t k = 0; k < out.size(); ++k) {
    if (k) r += delim;
    r += out[k];
  }
  // A bare root has no parts and already ends in its delimiter, so it gets no second one.
  if (trailing && !out.empty()) r += delim;
  return r;
}

std::string ExpandPath(std::string_view path, std::string_view baseFolder) {
  if (path.empty()) return {};
  // The base folder plays no part for an absolute path, which is only normalized.
  if (IsAbsolutePath(path)) return NormalizePath(path);
  return NormalizePath(JoinPath(baseFolder, path));
}

std::string RelativePathTo(std::string_view target, std::string_view baseFolder) {
  auto split = [](std::string_view s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
      // Empty parts are dropped, so a trailing delimiter on the base folder does not count as one
      // more level to climb.
      if (IsPathDelim(c)) { if (!cur.empty()) parts.push_back(cur); cur.clear(); }
      else cur += c;
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
  };
  std::vector<std::string> t = split(target), b = split(baseFolder);
  bool tDrive = target.size() >= 2 && target[1] == ':';
  bool bDrive = baseFolder.size() >= 2 && baseFolder[1] == ':';
  if (tDrive != bDrive || !IsAbsolutePath(target) || !IsAbsolutePath(baseFolder))
    return std::string(target);
  size_t common = 0;
  while (common < t.size() && common < b.size() && SameText(t[common], b[common])) ++common;
  // With drives, the drive itself must match; without, the first folder
  // below the root must (a file on another top-level tree keeps its path).
  if (common == 0) return std::string(target);
  if (!tDrive && common == 0) return std::string(target);
  std::string r;
  // One step up for each base part that is not shared, then the rest of the target. From base
  // C:\a\c to C:\a\b\f.txt two parts are shared, which gives ..\b\f.txt.
  for (size_t k = common; k < b.size(); ++k) r += "..\\";
  for (size_t k = common; k < t.size(); ++k) {
    r += t[k];
    if (k + 1 < t.size()) r += '\\';
  }
  return r;
}

std::string StoredPath(std::string_view path) {
  std::string r(path);
  std::replace(r.begin(), r.end(), '/', '\\');
  return r;
}

std::string ExecutableFolder() {
#ifdef _WIN32
  return {};
#else
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so one byte of the buffer is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return IncludeTrailingDelim(std::filesystem::current_path().string());
  buf[n] = 0;
  return ExtractFilePath(buf);
#endif
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(ExcludeTrailingDelim(path), ec);
  // The folder itself is checked because create_directories also returns false when it already
  // existed.
  return DirectoryExists(ExcludeTrailingDelim(path));
}

bool DeleteFileAt(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<std::string> SplitString(std::string_view s, char sep) {
  std::vector<std::string> r;
  size_t start = 0;
  // Runs one past the end to emit the last piece. Empty pieces are kept, and an empty input gives
  // one empty string.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      r.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return r;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // The size test must come first, or the subtraction would wrap around for a suffix longer than
  // the text.
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace vesk
