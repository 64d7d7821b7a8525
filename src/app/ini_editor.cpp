/*
 * Keeps INI settings in text files that other processes may change at the same time. TIniText
 * holds the lines with their own line ends and an index of sections and entries, so an edit
 * touches few lines and the rest goes back byte for byte. TIniEditor holds one parsed copy of the
 * file; Refresh runs before a read and replaces that copy when it finds the file changed. Writes
 * become edit functions that Modify tries on the copy, and ModifyLocked repeats them on a fresh
 * copy under the write lock before WriteCopy replaces the file. BeginUpdate and EndUpdate gather
 * several edits into one such write.
 */
#include "app/ini_editor.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "platform/paths.h"

namespace vesk {

namespace {

// The static is built on the first call, so the folder is there even for an editor object
// constructed before main runs.
std::string& AppFolderRef() {
  static std::string folder = ExecutableFolder();
  return folder;
}
// Stays empty until SetWindowsFolder is called; StoredPath then uses the file name without a
// folder.
std::string& WinFolderRef() {
  static std::string folder;
  return folder;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names compare without case: lookups use the capitalised form.
std::string Fold(std::string_view s) { return UpperCase(TrimView(s)); }

// Cuts a value at its first line break, so that it cannot add a line of its own to the file, and
// then at MaxText bytes.
std::string_view OneLine(std::string_view s) {
  size_t p = s.find_first_of("\r\n");
  if (p != std::string_view::npos) s = s.substr(0, p);
  return s.substr(0, TIniEditor::MaxText);
}

// Text after the first "]" is ignored: "[Main] x" is the head "Main". The name may come out empty,
// as for "[]".
bool ParseHead(std::string_view text, std::string_view& name) {
  std::string_view t = TrimView(text);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = TrimView(t.substr(1, close - 1));
  return true;
}

// The first "=" splits the line, so "Path = a=b" gives the key "Path" and the value "a=b". The key
// may be empty. Both views point into the text passed in.
bool ParseEntry(std::string_view text, std::string_view& key, std::string_view& value) {
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view k = TrimView(text.substr(0, eq));
  if (!k.empty() && k[0] == ';') return false;  // a comment that holds "="
  key = k;
  value = TrimView(text.substr(eq + 1));
  return true;
}

// Wall clock time, because it is compared with the modification times of files; a monotonic clock
// has another zero point.
int64_t RealtimeNs() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// File times are coarse (a kernel tick; whole seconds or two on FAT and
// some network file systems), so a rewrite of the same size soon after a
// read can keep every field of the stamp. Only a file last changed longer
// ago than its clock's step before we read it is trusted by its stamp alone;
// a younger one has its bytes compared on every call. A time without a
// fraction of a second marks a file system that keeps whole seconds.
constexpr int64_t kTrustAgeNs = 2'100'000'000LL;
constexpr int64_t kTrustAgeFineNs = 100'000'000LL;

// With whole seconds, a file changed at 8 s and read at 10 s is too young (8 < 7.9 fails), while
// one changed at 7 s passes. A time in the future never passes. A missing file has no bytes to
// compare and passes at once.
bool OldEnoughToTrust(const TFileStamp& stamp, int64_t readAtNs) {
  if (!stamp.exists) return true;
  bool wholeSeconds = stamp.mtimeNs % 1'000'000'000LL == 0;
  return stamp.mtimeNs < readAtNs - (wholeSeconds ? kTrustAgeNs : kTrustAgeFineNs);
}

// The POSIX counterpart of the read-only attribute: no write bit at all.
// Checked here because the owner of the process may write anyway.
bool IsWriteProtected(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  // A missing file is not protected, so the first write may create it.
  if (ec || !fs::exists(st)) return false;
  auto any = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (st.permissions() & any) == fs::perms::none;
}

// A settings file reached through a symbolic link is replaced at the link's
// target, so the link survives the atomic rename.
std::string WriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  // The weak form also resolves a link whose target does not exist yet. An empty result means the
  // link could not be resolved, and callers must treat it as a failed write.
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? std::string() : target.string();
}

}  // namespace

// ---- TIniText ---------------------------------------------------------------

void TIniText::Parse(std::string_view bytes) {
  // Each line keeps its own ending, CR LF, LF or CR, and a last line without one keeps an empty
  // ending. Text can thus give back exactly the bytes that came in.
  m_lines.clear();
  size_t i = 0, n = bytes.size();
  while (i < n) {
    size_t j = bytes.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = n;
    Line l;
    l.text.assign(bytes.substr(i, j - i));
    if (j < n) {
      size_t len = (bytes[j] == '\r' && j + 1 < n && bytes[j + 1] == '\n') ? 2 : 1;
      l.eol.assign(bytes.substr(j, len));
      j += len;
    }
    m_lines.push_back(std::move(l));
    i = j;
  }
  Reindex();
}

std::string TIniText::Text() const {
  size_t total = 0;
  for (const Line& l : m_lines) total += l.text.size() + l.eol.size();
  std::string out;
  out.reserve(total);
  for (const Line& l : m_lines) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

// Must run after each change that moves lines, since sections and entries refer to lines by index.
// Lines before the first head belong to no section and are only kept as text.
void TIniText::Reindex() {
  m_sections.clear();
  std::string_view name, key, value;
  for (size_t k = 0; k < m_lines.size(); ++k) {
    const std::string& text = m_lines[k].text;
    if (ParseHead(text, name)) {
      if (!m_sections.empty()) m_sections.back().end = k;
      // The end is set to the end of the file for now and corrected when the next head turns up.
      // It is exclusive.
      m_sections.push_back({Fold(name), std::string(name), k, m_lines.size(), {}});
    } else if (!m_sections.empty() && ParseEntry(text, key, value)) {
      m_sections.back().entries.push_back({Fold(key), std::string(key), k});
    }
  }
}

// Expects a name that has been through Fold. Among heads of the same name the first wins, so
// entries under a later one are not found by key.
const TIniText::Section* TIniText::FindSection(std::string_view folded) const {
  for (const Section& s : m_sections)
    if (s.folded == folded) return &s;
  return nullptr;
}

const TIniText::Entry* TIniText::FindEntry(const Section& s, std::string_view folded) const {
  for (const Entry& e : s.entries)
    if (e.folded == folded) return &e;
  return nullptr;
}

std::optional<std::string_view> TIniText::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(Fold(section));
  if (!s) return std::nullopt;
  const Entry* e = FindEntry(*s, Fold(key));
  if (!e) return std::nullopt;
  std::string_view k, v;
  // The entry stores only its line, so the value is parsed anew and a changed value needs no
  // change of the index. The view points into that line and holds only until the text is next
  // changed. An entry without a value gives an empty view, not nullopt.
  ParseEntry(m_lines[e->line].text, k, v);
  return v;
}

bool TIniText::HasSection(std::string_view section) const { return FindSection(Fold(section)) != nullptr; }

void TIniText::SectionNames(TStrings& out) const {
  out.clear();
  // Names that differ only in case or outer blanks are listed once, in the spelling of the first.
  std::unordered_set<std::string> seen;
  for (const Section& s : m_sections)
    if (seen.insert(s.folded).second) out.push_back(s.name);
}

void TIniText::KeyNames(std::string_view section, TStrings& out) const {
  out.clear();
  const Section* s = FindSection(Fold(section));
  if (!s) return;
  std::unordered_set<std::string> seen;
  for (const Entry& e : s->entries)
    if (seen.insert(e.folded).second) out.push_back(e.key);
}

bool TIniText::ValidSectionName(std::string_view name) {
  std::string_view t = TrimView(name);
  // A "]" inside the name would end the head early: "a]b" would read back as "a". The length is
  // checked before trimming.
  return !t.empty() && name.size() <= TIniEditor::MaxText && name.find_first_of("\r\n]") == std::string_view::npos;
}

bool TIniText::ValidKeyName(std::string_view name) {
  std::string_view t = TrimView(name);
  // A key line starting with ";" reads back as a comment, with "[" as a head.
  return !t.empty() && name.size() <= TIniEditor::MaxText && t[0] != ';' && t[0] != '[' &&
         name.find_first_of("\r\n=") == std::string_view::npos;
}

// New lines take the first line ending found in the file, and CR LF where there is none yet.
std::string TIniText::NewEol() const {
  for (const Line& l : m_lines)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

// Without an ending on the last line, an appended line would run on in the same line.
void TIniText::TerminateLast() {
  if (!m_lines.empty() && m_lines.back().eol.empty()) m_lines.back().eol = NewEol();
}

void TIniText::InsertLines(size_t at, std::vector<Line> lines) {
  if (lines.empty()) return;
  if (at >= m_lines.size()) {
    TerminateLast();
    at = m_lines.size();
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(lines.begin()),
                 std::make_move_iterator(lines.end()));
}

// Returns whether the text changed, which decides if the file is written at all. Invalid names
// change nothing. Only the first section of the name and the first entry of the key are touched.
bool TIniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSectionName(section) || !ValidKeyName(key)) return false;
  const std::string eol = NewEol();
  const Section* s = FindSection(Fold(section));
  if (s) {
    if (const Entry* e = FindEntry(*s, Fold(key))) {
      // The key keeps its spelling in the file, but blanks around "=" go: "Size = 8" set to 9
      // becomes "Size=9". Setting it to 8 also counts as a change, as the line becomes "Size=8".
      std::string text = e->key + "=" + std::string(OneLine(value));
      if (m_lines[e->line].text == text) return false;
      m_lines[e->line].text = std::move(text);
      return true;  // positions unchanged: no reindex needed
    }
    // A new key goes right after the last entry, or after the head in a section without entries,
    // so blank lines before the next head stay below it.
    size_t after = s->entries.empty() ? s->head : s->entries.back().line;
    InsertLines(after + 1, {{std::string(TrimView(key)) + "=" + std::string(OneLine(value)), eol}});
  } else {
    InsertLines(m_lines.size(), {{"[" + std::string(TrimView(section)) + "]", eol},
                                 {std::string(TrimView(key)) + "=" + std::string(OneLine(value)), eol}});
  }
  Reindex();
  return true;
}

bool TIniText::Erase(std::string_view section, std::string_view key) {
  const Section* s = FindSection(Fold(section));
  if (!s) return false;
  // Every line of that key goes, so a later duplicate cannot surface.
  std::string folded = Fold(key);
  std::vector<size_t> drop;
  for (const Entry& e : s->entries)
    if (e.folded == folded) drop.push_back(e.line);
  if (drop.empty()) return false;
  // From the last line upwards, so the indices still to be erased stay right.
  for (auto it = drop.rbegin(); it != drop.rend(); ++it)
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
  Reindex();
  return true;
}

bool TIniText::EraseSection(std::string_view section) {
  std::string folded = Fold(section);
  bool changed = false;
  // Every head of that name goes with its lines, the last first.
  for (size_t i = m_sections.size(); i > 0; --i) {
    const Section& s = m_sections[i - 1];
    if (s.folded != folded) continue;
    // The range runs from the head up to the next head and so takes comments and blank lines
    // along.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s.head),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(s.end));
    changed = true;
  }
  // Not before the loop is done, because the loop reads the old positions from m_sections.
  if (changed) Reindex();
  return changed;
}

// Rewrites the entries of a section in the order given, creating the section at the end of the
// file if needed. Entries with an invalid key are left out without an error, and a key given twice
// is written twice.
bool TIniText::ReplaceSection(std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!ValidSectionName(section)) return false;
  const std::string eol = NewEol();
  std::vector<Line> body;
  for (const auto& [key, value] : entries)
    if (ValidKeyName(key)) body.push_back({std::string(TrimView(key)) + "=" + std::string(OneLine(value)), eol});

  std::string before = Text();
  std::string folded = Fold(section);
  // Later heads of the same name go first, so the first one's lines stay put.
  const Section* first = FindSection(folded);
  // Going backwards keeps the positions of the sections still to come valid. Only m_lines changes
  // here, so the pointer to the first section holds until Reindex.
  for (size_t i = m_sections.size(); i > 0; --i) {
    const Section& s = m_sections[i - 1];
    if (s.folded != folded || &s == first) continue;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s.head),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(s.end));
  }
  Reindex();
  if (const Section* s = FindSection(folded)) {
    // The entries and whatever lies between them go; blank lines and
    // comments after the last entry stay where they are.
    size_t from = s->head + 1;
    size_t to = s->entries.empty() ? from : s->entries.back().line + 1;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(from), m_lines.begin() + static_cast<std::ptrdiff_t>(to));
    InsertLines(from, std::move(body));
  } else {
    body.insert(body.begin(), Line{"[" + std::string(TrimView(section)) + "]", eol});
    InsertLines(m_lines.size(), std::move(body));
  }
  Reindex();
  // The lines were taken out and put back, so only comparing the whole text shows whether anything
  // differs; writing the same entries again gives false.
  return Text() != before;
}

// ---- TIniEditor: names and paths --------------------------------------------

TIniEditor::TIniEditor() : m_stampOf(&StampOf), m_clock(&RealtimeNs) {
  // The file name is still empty here, and while it is, Refresh fails and reads return their
  // defaults.
  SetFileLocation(TFileLocation::ApplicationPath);
}

TIniEditor::TIniEditor(std::string fileName, TFileLocation location)
    : m_fileName(std::move(fileName)), m_stampOf(&StampOf), m_clock(&RealtimeNs) {
  SetFileLocation(location);
}

void TIniEditor::SetFileStampSource(TStampSource stampOf, TClockSource clock) {
  // A null function selects the built-in one. The copy is dropped because its stamp came from the
  // former source.
  m_stampOf = stampOf ? stampOf : &StampOf;
  m_clock = clock ? clock : &RealtimeNs;
  Invalidate();
}

TIniEditor::~TIniEditor() = default;

void TIniEditor::SetApplicationFolder(const std::string& folder) {
  // StoredPath joins folder and name directly, so the folder needs its delimiter. An empty one
  // stays empty, as a lone delimiter would mean the root.
  AppFolderRef() = folder.empty() ? folder : IncludeTrailingDelim(folder);
}
std::string TIniEditor::ApplicationFolder() { return AppFolderRef(); }
void TIniEditor::SetWindowsFolder(const std::string& folder) {
  WinFolderRef() = folder.empty() ? folder : IncludeTrailingDelim(folder);
}

// Copies the folder into the object. A later SetApplicationFolder or SetWindowsFolder reaches this
// object only through another call of this method.
void TIniEditor::SetFileLocation(TFileLocation location) {
  m_location = location;
  switch (location) {
    case TFileLocation::ApplicationPath: m_locationFolder = AppFolderRef(); break;
    case TFileLocation::WindowsPath: m_locationFolder = WinFolderRef(); break;
    case TFileLocation::PathInFileName: m_locationFolder.clear(); break;
  }
}

std::string TIniEditor::StoredPath() const {
  // Example: "Main" with the folder "/opt/app/" gives "/opt/app/Main.INI". A leading backslash is
  // dropped before joining, since the folder already ends with a delimiter.
  if (m_fileName.empty()) return {};
  std::string path;
  bool drive = m_fileName.size() >= 2 && m_fileName[1] == ':';
  // On POSIX a name from the root is a full path, as one with a drive is.
  bool fromRoot = PathDelim == '/' && m_fileName[0] == '/';
  if (m_locationFolder.empty() || drive || fromRoot) path = m_fileName;
  else if (m_fileName[0] == '\\') path = m_locationFolder + m_fileName.substr(1);
  else path = m_locationFolder + m_fileName;
  if (path.find('.') == std::string::npos) path += ".INI";
  return path;
}

std::string TIniEditor::FullPath() const {
  std::string stored = StoredPath();
  return stored.empty() ? stored : NativePath(stored);
}

// ---- TIniEditor: the copy of the file -----------------------------------------

void TIniEditor::Invalidate() const {
  m_cache.valid = false;
  m_cache.trusted = false;
}

// Returns false only when there is no file name. A file that cannot be read still gives true, with
// the reason in m_cache.readError, so writers have to check readFailed as well. A missing file
// counts as an empty one.
bool TIniEditor::Refresh() const {
  std::string stored = StoredPath();
  if (stored.empty()) return false;
  // Within an update the copy is the file; pending edits are never dropped.
  if (m_updateDepth > 0 && (!m_updateEdits.empty() || m_cache.valid) && m_cache.storedPath == stored) return true;
  // Matching letter case against the disk costs a folder scan; the path
  // found last time is reused while it exists.
  std::string path;
  TFileStamp stamp;
  if (m_cache.storedPath == stored && !m_cache.path.empty()) {
    stamp = m_stampOf(m_cache.path);
    if (stamp.exists) path = m_cache.path;
  }
  if (path.empty()) {
    path = NativePath(stored);
    stamp = m_stampOf(path);
  }
  bool samePath = m_cache.path == path && m_cache.storedPath == stored;
  if (m_cache.valid && samePath && m_cache.trusted && stamp == m_cache.stamp) return true;

  // Taken before the read, so the age of the file is judged from the earliest moment its bytes can
  // date from.
  int64_t readAt = m_clock();
  std::string bytes;
  TReadError readError;
  bool readOk = !stamp.exists || ReadFileBytesChecked(path, bytes, readError);
  // Gone between the stamp and the read: as missing.
  if (!readOk && readError.kind == TReadError::Missing) readOk = true;
  bool sameBytes = samePath && m_cache.valid && readOk && bytes == m_cache.bytes;
  if (sameBytes && !OldEnoughToTrust(stamp, readAt)) {
    // Still young and as we know it: the next call compares again anyway.
    m_cache.stamp = stamp;
    return true;
  }
  // A second stamp after the read shows whether someone wrote in between.
  TFileStamp after = m_stampOf(path);
  if (!sameBytes) m_cache.text.Parse(bytes);
  m_cache.storedPath = std::move(stored);
  m_cache.path = path;
  m_cache.bytes = std::move(bytes);
  m_cache.stamp = stamp;
  // A failed read also leaves valid false below, so the next call tries again.
  m_cache.readFailed = !readOk;
  m_cache.readError = readOk ? TReadError{} : readError;
  // A file that changed while it was read is read again next time.
  m_cache.valid = readOk && after == stamp;
  m_cache.trusted = m_cache.valid && OldEnoughToTrust(stamp, readAt);
  return true;
}

std::string TIniEditor::ReadError() const {
  if (!Refresh() || !m_cache.readFailed) return {};
  return m_cache.readError.Text(m_cache.path);
}

void TIniEditor::BeginUpdate() {
  // Only the outermost call starts an update; nested ones just count. Each needs its own
  // EndUpdate, since nothing reaches the disk before the last.
  if (m_updateDepth == 0) {
    m_updateEdits.clear();
    Refresh();  // the update starts from the file as it is now
  }
  ++m_updateDepth;
}

void TIniEditor::EndUpdate() {
  // A call without a matching BeginUpdate is ignored. The depth must be 0 before ModifyLocked
  // runs, or its Refresh could return the copy of the update instead of reading the file.
  if (m_updateDepth == 0 || --m_updateDepth > 0) return;
  std::vector<TEdit> edits = std::move(m_updateEdits);
  m_updateEdits.clear();
  if (!edits.empty()) ModifyLocked(edits);
}

// An edit may run twice, first on the copy and then on the fresh text in ModifyLocked, so it must
// depend on nothing but the text it is given.
void TIniEditor::Modify(TEdit edit) {
  m_lastWriteOk = true;
  m_lastWriteError.clear();
  if (m_updateDepth > 0) {
    // The edit is applied to the copy at once, so reads within the update see it, and kept for
    // EndUpdate to repeat. One that changes nothing is not kept.
    if (edit(m_cache.text)) m_updateEdits.push_back(std::move(edit));
    return;
  }
  // Nothing to change is decided on the copy, without taking the lock.
  TIniText probe = m_cache.text;
  if (!edit(probe)) return;
  ModifyLocked({edit});
}

void TIniEditor::WriteFailed(std::string why, bool report) {
  // The write is lost; the next call sees the disk again.
  Invalidate();
  m_lastWriteOk = false;
  m_lastWriteError = std::move(why);
  // Only failures passed with report set reach the callback, and only the first until a write
  // succeeds. The flag is set before the call, so a callback that writes settings itself does not
  // get called again from within.
  if (report && m_reportFailure && !m_failureReported) {
    m_failureReported = true;
    m_reportFailure(FullPath(), m_lastWriteError);
  }
}

// The checks before the lock give up early on files that cannot be written anyway. The lock is
// taken on the link's target, the file that is really replaced, and lives to the end of the
// function, so WriteCopy runs under it.
void TIniEditor::ModifyLocked(const std::vector<TEdit>& edits) {
  m_lastWriteOk = true;
  m_lastWriteError.clear();
  if (!Refresh()) return WriteFailed("no file name");
  if (m_cache.readFailed) return WriteFailed(m_cache.readError.Text(m_cache.path));
  if (IsWriteProtected(m_cache.path)) return WriteFailed(std::strerror(EACCES));
  std::string target = WriteTarget(m_cache.path);
  if (target.empty()) return WriteFailed("cannot resolve the link");
  TFileWriteLock lock;
  std::string why;
  if (!lock.Acquire(target, WriteLockTimeoutMs, &why)) return WriteFailed(why, true);
  // Another process may have written since our copy was made.
  Invalidate();
  // With valid cleared this parses the file anew, which also drops edits an update has already
  // made in the copy. They are then applied once, on top of what other processes wrote.
  Refresh();
  if (m_cache.readFailed) return WriteFailed(m_cache.readError.Text(m_cache.path));
  bool changed = false;
  // The edit stands before "||" on purpose: the other way round, the first change would keep all
  // later edits from running.
  for (const TEdit& edit : edits) changed = edit(m_cache.text) || changed;
  if (changed) WriteCopy();
}

// Expects the caller to hold the write lock. On failure the copy is invalidated, so the unsaved
// edits vanish from it too.
bool TIniEditor::WriteCopy() {
  const std::string& path = m_cache.path;
  std::string target = WriteTarget(path);
  std::string text = m_cache.text.Text();
  std::string why;
  if (target.empty() || !WriteFileAtomicChecked(target, text, why)) {
    WriteFailed(target.empty() ? "cannot resolve the link" : why, !target.empty());
    return false;
  }
  m_failureReported = false;
  // Bytes and text now agree, so the next comparison with the file can do without parsing it
  // again.
  m_cache.bytes = std::move(text);
  m_cache.stamp = m_stampOf(path);
  m_cache.valid = true;
  m_cache.trusted = false;  // just written: compare bytes until it is old
  m_lastWriteOk = true;
  return true;
}

// ---- reads ----------------------------------------------------------------

std::string TIniEditor::ReadStr(const std::string& section, const std::string& key, const std::string& def) const {
  if (section.empty() || key.empty() || !Refresh()) return def;
  std::optional<std::string_view> v = m_cache.text.Find(section, key);
  if (!v) return def;
  // Copied, because the view ends with the next change of the cached text.
  return std::string(v->substr(0, MaxText));
}

// Anything else is false, so a stored "on" reads as false and not as the default of ReadBool.
bool TIniEditor::StrToBool(const std::string& s) {
  std::string u = UpperCase(s);
  return u == "TRUE" || u == "YES" || s == "1";
}

bool TIniEditor::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return StrToBool(ReadStr(section, key, BoolToStr(def)));
}

char TIniEditor::ReadChar(const std::string& section, const std::string& key, char def) const {
  std::string s = ReadStr(section, key, std::string(1, def));
  // An entry that is there but empty gives the default as well.
  return s.empty() ? def : s[0];
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x". The whole
// text must fit: "12a" fails. On failure out is left alone, and ReadInt returns its default.
bool TIniEditor::StrToInt(const std::string& s, int32_t& out) {
  std::string_view t = TrimView(s);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    v = v * base + digit;
    // Checked at each digit, so v cannot overflow its 64 bits however long the text is.
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (base == 16) {
    // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1).
    uint32_t bits = static_cast<uint32_t>(v);
    // Unsigned arithmetic wraps without undefined behaviour: "-$1" becomes $FFFFFFFF, which is -1.
    if (neg) bits = 0u - bits;
    out = static_cast<int32_t>(bits);
    return true;
  }
  // The sign comes before the range check, so "-2147483648" is accepted while "2147483648" is not.
  if (neg) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

int32_t TIniEditor::ReadInt(const std::string& section, const std::string& key, int32_t def) const {
  int32_t v;
  return StrToInt(ReadStr(section, key, std::to_string(def)), v) ? v : def;
}

bool TIniEditor::StrToReal(const std::string& s, double& out) {
  std::string t(TrimView(s));
  // Files come from machines with either decimal separator; the conversion
  // itself ignores the process locale.
  for (char& c : t) {
    if (c == ',') c = '.';
    else if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  }
  // from_chars does not accept a leading "+", so it is skipped here.
  size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
  if (start < t.size() && t[start] == '-' && start == 1) return false;  // "+-1"
  const char* begin = t.data() + start;
  const char* end = t.data() + t.size();
  if (begin == end) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
  // The whole text must be used up: "1.234,5" has become "1.234.5", where the conversion stops at
  // the second point, and is refused.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string TIniEditor::RealToStr(double v) {
  if (!std::isfinite(v)) return "0";
  if (v == 0) return "0";  // no "-0"
  char buf[64];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". The value read
  // back can therefore differ in its last bits.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, ec == std::errc() ? ptr : buf);
  // "1e-05" -> "1E-5", "1e+20" -> "1E20".
  size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

double TIniEditor::ReadReal(const std::string& section, const std::string& key, double def) const {
  double v;
  return StrToReal(ReadStr(section, key, RealToStr(def)), v) ? v : def;
}

// ---- writes ---------------------------------------------------------------

void TIniEditor::WriteStr(const std::string& section, const std::string& key, const std::string& value) {
  // The failure is set first and stands for each early return; Modify clears it once the names
  // have passed.
  m_lastWriteOk = false;
  m_lastWriteError = "no file, section or key";
  if (section.empty() || key.empty() || !Refresh()) return;
  if (!TIniText::ValidSectionName(section) || !TIniText::ValidKeyName(key)) {
    m_lastWriteError = "invalid section or key name";
    return;
  }
  // Captured by value, because within an update the edit runs again in EndUpdate, when the
  // arguments may be gone.
  Modify([section, key, value](TIniText& t) { return t.Set(section, key, value); });
}

void TIniEditor::WriteBool(const std::string& s, const std::string& k, bool v) { WriteStr(s, k, BoolToStr(v)); }
void TIniEditor::WriteChar(const std::string& s, const std::string& k, char v) { WriteStr(s, k, std::string(1, v)); }
void TIniEditor::WriteInt(const std::string& s, const std::string& k, int32_t v) { WriteStr(s, k, std::to_string(v)); }
void TIniEditor::WriteReal(const std::string& s, const std::string& k, double v) { WriteStr(s, k, RealToStr(v)); }

// Names are not validated, as an invalid one simply matches nothing. A key that is not in the copy
// counts as a success without a write.
void TIniEditor::EraseEntry(const std::string& section, const std::string& key) {
  m_lastWriteOk = false;
  m_lastWriteError = "no file, section or key";
  if (section.empty() || key.empty() || !Refresh()) return;
  Modify([section, key](TIniText& t) { return t.Erase(section, key); });
}

void TIniEditor::EraseSection(const std::string& section) {
  m_lastWriteOk = false;
  m_lastWriteError = "no file or section";
  if (section.empty() || !Refresh()) return;
  Modify([section](TIniText& t) { return t.EraseSection(section); });
}

void TIniEditor::WriteSection(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
  m_lastWriteOk = false;
  m_lastWriteError = "no file or invalid section name";
  if (!TIniText::ValidSectionName(section) || !Refresh()) return;
  Modify([section, entries](TIniText& t) { return t.ReplaceSection(section, entries); });
}

// ---- listings -------------------------------------------------------------

namespace {
// The names as they come through the 32,000-byte buffer: each takes its
// length plus a zero, one more zero ends the list. The list ends at the
// first empty name or before the first name that does not fit whole.
void CutToBuffer(TStrings& names) {
  // Starts at 1 for the zero that ends the list: "ab" and "cde" then need 1 + 3 + 4 = 8 bytes.
  size_t used = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    used += names[i].size() + 1;
    if (names[i].empty() || used > TIniEditor::ListBufferSize) {
      names.resize(i);
      return;
    }
  }
}
}  // namespace

void TIniEditor::ReadSection(const std::string& section, TStrings& keys) const {
  keys.clear();
  if (section.empty() || !Refresh()) return;
  m_cache.text.KeyNames(section, keys);
  CutToBuffer(keys);
}

void TIniEditor::ReadAllSections(TStrings& sections) const {
  sections.clear();
  if (!Refresh()) return;
  m_cache.text.SectionNames(sections);
  CutToBuffer(sections);
}

void TIniEditor::LoadSection(const std::string& section, TStrings& lines) const {
  TStrings keys;
  ReadSection(section, keys);
  lines.clear();
  // ReadStr refreshes again for each key, so a key removed by another process meanwhile shows up
  // as "key=".
  for (const std::string& k : keys) lines.push_back(k + "=" + ReadStr(section, k, ""));
}

void TIniEditor::ReadValues(const std::string& section, TStrings& values) const {
  TStrings keys;
  ReadSection(section, keys);
  values.clear();
  for (const std::string& k : keys) values.push_back(ReadStr(section, k, ""));
}

// Tells whether ReadStr would return the value cut. The length is that of the trimmed value, so
// exactly MaxText bytes still fit.
bool TIniEditor::ValueTooLong(const std::string& section, const std::string& key) const {
  if (section.empty() || key.empty() || !Refresh()) return false;
  std::optional<std::string_view> v = m_cache.text.Find(section, key);
  return v && v->size() > MaxText;
}

bool TIniEditor::SectionExists(const std::string& section) const {
  return !section.empty() && Refresh() && m_cache.text.HasSection(section);
}

// True for an entry with an empty value too, which ReadStr with an empty default cannot tell from
// a missing one.
bool TIniEditor::ValueExists(const std::string& section, const std::string& key) const {
  return !section.empty() && !key.empty() && Refresh() && m_cache.text.Find(section, key).has_value();
}

}  // namespace vesk
