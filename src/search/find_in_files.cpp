/*
 * Runs one search over many texts and turns the matches into list rows. Execute empties what an
 * earlier run left, compiles the pattern, then passes the caller's texts or the files met on a
 * folder walk through SearchBuffer. That method adds records to m_results and counts in m_count,
 * while texts that fail leave a line in m_notes. BuildRows has to come last, since it reads all
 * three.
 */
#include "search/find_in_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "search/file_mask.h"

namespace vesk {

namespace {

constexpr const char* kCannotRead = "Not searched, cannot be read: ";
constexpr const char* kTooComplex = "Not searched to the end, pattern too complex: ";

// Folder order: ASCII without case, then bytes, so the order is the same
// on every file system.
bool NameLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldTable[static_cast<unsigned char>(a[i])];
    unsigned char y = FoldTable[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // "A.pas" and "a.pas" get this far and are told apart by their bytes, so two different names
  // never tie.
  return a < b;
}

// Made absolute against the current folder; ".", ".." and doubled "/"
// removed without resolving links.
std::string AbsoluteFolder(const std::string& folder) {
  std::filesystem::path p(folder.empty() ? std::string(".") : folder);
  if (p.is_relative()) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    // When the current folder cannot be determined, the path stays relative.
    if (!ec) p = cwd / p;
  }
  // "/src/./x/../" becomes "/src/" here, and the loop below takes the last "/" off. The root keeps
  // its slash, the one case JoinName has to treat apart.
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string JoinName(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Name without its folder; only '/' separates, since a file name here may
// hold '\' or ':'.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TSearchRow TFindInFiles::ResultRow(const TFoundRec& rec) {
  char number[32];
  std::snprintf(number, sizeof number, "%6d", rec.Line);
  TSearchRow row;
  row.Text = BaseName(rec.FileName) + " (" + number + "): ";
  // Negative when the match starts in the removed blanks: column -2 with length 5 gives a bold
  // span from 0 to 3. Both ends are held within LineText, so the span cannot reach past the row.
  const long c = rec.TrimmedColumn;
  const long from = std::max(c, 0L);
  const long to = std::min<long>(std::max(c + rec.Length, 0L), static_cast<long>(rec.LineText.size()));
  row.BoldStart = row.Text.size() + static_cast<size_t>(std::min<long>(from, static_cast<long>(rec.LineText.size())));
  row.BoldLength = to > from ? static_cast<size_t>(to - from) : 0;
  row.Text += rec.LineText;
  return row;
}

void TFindInFiles::SplitDirectory(const std::string& directory, std::string& folder, std::string& mask) {
  struct stat st;
  // Tested before any splitting, since the last step of a plain folder name would otherwise be
  // taken for a mask. stat follows links, so a link to a folder counts as one.
  if (!directory.empty() && ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    folder = AbsoluteFolder(directory);
    mask = "*.*";
    return;
  }
  size_t slash = directory.find_last_of('/');
  if (slash == std::string::npos) {
    folder = AbsoluteFolder(".");
    mask = directory;
  } else {
    folder = AbsoluteFolder(slash == 0 ? "/" : directory.substr(0, slash));
    mask = directory.substr(slash + 1);
  }
}

bool TFindInFiles::Execute() {
  m_results.clear();
  m_notes.clear();
  m_rows.clear();
  m_error.clear();
  m_count = 0;
  if (!m_matcher.Compile(FindText, Options)) {
    m_error = m_matcher.Error();
    return false;
  }
  if (Where == swDirectories) {
    SearchFolders();
  } else {
    for (const TSearchText& t : Texts) {
      const std::string& note = t.NotePath.empty() ? t.FileName : t.NotePath;
      if (t.InMemory) SearchBuffer(t.FileName, note, t.Text.data(), t.Text.size());
      else SearchFile(t.FileName, note, false);
    }
  }
  BuildRows();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity of the
  // largest file read.
  std::vector<char>().swap(m_buffer);
  return true;
}

void TFindInFiles::CannotRead(const std::string& path) { m_notes.push_back(kCannotRead + path); }

void TFindInFiles::SearchBuffer(const std::string& fileName, const std::string& notePath, const char* p, size_t n) {
  TLineCursor cursor(p, n);
  TMatchStatus st = m_matcher.ForEach(p, n, [&](const TMatch& m) {
    ++m_count;
    // Returning true keeps the scan going, so m_count ends as the full total that BuildRows
    // reports.
    if (m_results.size() >= Cap) return true;  // counted, not kept
    cursor.MoveTo(m.start);
    const size_t ls = cursor.LineStart();
    const size_t le = cursor.LineEnd();
    size_t blanks = 0;
    while (ls + blanks < le && p[ls + blanks] == ' ') ++blanks;
    TFoundRec rec;
    rec.Line = cursor.Line();
    rec.Column = static_cast<int>(m.start - ls);
    rec.TrimmedColumn = rec.Column - static_cast<int>(blanks);
    // A match running over the line end is cut there: 10 bytes starting 3 before the end give 3,
    // and a match starting at the end gives 0.
    rec.Length = static_cast<int>(std::min(m.length, le > m.start ? le - m.start : 0));
    rec.FileName = fileName;
    // Only spaces are taken off, a leading tab stays. A line of nothing but spaces gives an empty
    // text.
    rec.LineText.assign(p + ls + blanks, le - ls - blanks);
    m_results.push_back(std::move(rec));
    return true;
  });
  // Records kept before the matcher gave up stay in the results.
  if (st == TMatchStatus::LimitHit) m_notes.push_back(kTooComplex + notePath);
}

// Reads a whole file into the shared buffer and searches it. Opening does
// not wait (a FIFO put in place of a file would block for ever); what is
// not a regular file is passed over silently in a folder search and
// reported where the file was asked for by name.
void TFindInFiles::SearchFile(const std::string& path, const std::string& notePath, bool inFolder) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    CannotRead(notePath);
    return;
  }
  struct stat st;
  // Asked of the open descriptor, so the answer holds for the very file that is read, even if the
  // path was replaced after the folder walk looked at it.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (!inFolder) CannotRead(notePath);
    return;
  }
  size_t size = static_cast<size_t>(st.st_size);
  // The spare byte lets the loop see the end without growing: a file of 100 bytes fills 100 of
  // 101, and the next read returns 0. It also keeps the buffer from being empty, which doubling
  // could not enlarge.
  if (m_buffer.size() < size + 1) m_buffer.resize(size + 1);
  size_t got = 0;
  for (;;) {
    if (got == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);  // the file grew meanwhile
    ssize_t r = ::read(fd, m_buffer.data() + got, m_buffer.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ::close(fd);
      CannotRead(notePath);
      return;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  // The buffer may hold bytes of a longer file read earlier, so the length passed is what was
  // read, not the buffer's size.
  SearchBuffer(path, notePath, m_buffer.data(), got);
}

void TFindInFiles::SearchFolders() {
  std::string top, mask = Mask;
  if (Mask.empty()) SplitDirectory(Directory, top, mask);
  else top = AbsoluteFolder(Directory);
  std::set<std::pair<dev_t, ino_t>> seen;  // every file once, whatever its names
  std::vector<std::string> pending{top};
  while (!pending.empty()) {
    std::string folder = std::move(pending.back());
    pending.pop_back();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      CannotRead(folder);
      continue;
    }
    std::vector<std::string> files, folders;
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = e->d_type;
      // Some file systems leave the type out of the entry. The link itself is examined, not its
      // target, so a link to a folder is not taken for a folder.
      if (type == DT_UNKNOWN) {
        struct stat ls;
        if (::fstatat(dirfd(dir), e->d_name, &ls, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // DT_FIFO serves for everything else; neither branch below accepts it.
        type = S_ISDIR(ls.st_mode) ? DT_DIR : S_ISREG(ls.st_mode) ? DT_REG : S_ISLNK(ls.st_mode) ? DT_LNK : DT_FIFO;
      }
      if (type == DT_DIR) {
        if (IncludeSubdirs) folders.push_back(std::move(name));
      } else if ((type == DT_REG || type == DT_LNK) && MatchesMask(name, mask)) {
        // A link counts when it leads to a regular file; links to folders
        // are never entered, so no loop is possible.
        files.push_back(std::move(name));
      }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), NameLess);
    std::sort(folders.begin(), folders.end(), NameLess);
    for (const std::string& name : files) {
      std::string path = JoinName(folder, name);
      struct stat st;
      if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) CannotRead(path);  // a dangling link leads to no file
        continue;
      }
      if (!S_ISREG(st.st_mode)) continue;
      // Hard links and symbolic links to one file share device and inode, so its matches appear
      // once, under the first name reached.
      if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
      SearchFile(path, path, true);
    }
    // The last folder pushed is the next one taken, so pushing in reverse visits "a" with all its
    // subfolders before "b".
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) pending.push_back(JoinName(folder, *it));
  }
}

// Row i belongs to m_results[i], which TFindInFilesCommand::Choose relies on, so notes may only
// follow the results.
void TFindInFiles::BuildRows() {
  m_rows.reserve(m_results.size() + m_notes.size() + 1);
  for (const TFoundRec& rec : m_results) m_rows.push_back(ResultRow(rec));
  if (m_count > m_results.size()) {
    m_rows.push_back({"Only the first " + std::to_string(m_results.size()) + " of " + std::to_string(m_count) +
                          " matches are listed.",
                      true});
  }
  for (const std::string& note : m_notes) m_rows.push_back({note, true});
}

}  // namespace vesk
