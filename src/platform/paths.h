#pragma once
// Path and text helpers shared by the whole core.
//
// Stored paths come from Windows machines: every helper here accepts both
// '\' and '/' as folder delimiters. Paths handed to the file system are
// native (see NativePath). File names compare without case.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

inline bool IsPathDelim(char c) { return c == '\\' || c == '/'; }

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Position of needle in hay without regard to case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle);
std::string Trim(std::string_view s);

// Folder part including its trailing delimiter ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// Name after the last delimiter (or drive colon).
std::string ExtractFileName(std::string_view path);
// Extension from the last full stop of the name, including it (".pas"), or "".
std::string ExtractFileExt(std::string_view path);
// Replaces the extension (ext includes its full stop; "" removes it).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingDelim(std::string_view path);
std::string ExcludeTrailingDelim(std::string_view path);
// True for "C:..." , "\\server", "/..." and "\...".
bool IsAbsolutePath(std::string_view path);
// Joins a folder and a relative name with one delimiter between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// Turns a stored path into a native one: on POSIX every '\' becomes '/',
// and a name that does not exist is looked up again without case, part by
// part, so a project written on Windows opens on a case-sensitive disk.
std::string NativePath(std::string_view stored);
// Resolves letter case part by part against the disk; returns the input
// when some part cannot be matched.
std::string ResolveCase(std::string_view nativePath);
// Removes "." and ".." steps (purely textual).
std::string NormalizePath(std::string_view path);
// Makes `path` absolute against `base` (a folder) unless it is already.
std::string ExpandPath(std::string_view path, std::string_view baseFolder);
// Path of `target` relative to the folder `baseFolder`, with "..\" steps,
// written with '\' (the stored form). Returns the target unchanged when the
// two have no common root.
std::string RelativePathTo(std::string_view target, std::string_view baseFolder);
// Converts delimiters to '\' for writing into stored files.
std::string StoredPath(std::string_view path);

// Folder of the running executable, with its trailing delimiter.
std::string ExecutableFolder();

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);
bool DeleteFileAt(const std::string& path);

// Splits at a separator character, keeping empty parts.
std::vector<std::string> SplitString(std::string_view s, char sep);
// Case-insensitive prefix test.
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);

}  // namespace vesk
