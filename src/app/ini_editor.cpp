#include "app/ini_editor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/paths.h"

namespace vesk {

namespace {

std::string& AppFolderRef() {
  static std::string folder = ExecutableFolder();
  return folder;
}
std::string& WinFolderRef() {
  static std::string folder;
  return folder;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Keys and section names are stored in capitals for lookups.
std::string Fold(std::string_view s) { return UpperCase(s); }

std::string CutText(const std::string& s) {
  return s.size() > TIniEditor::MaxText ? s.substr(0, TIniEditor::MaxText) : s;
}

// A value may hold no line break: everything from the first one is dropped.
std::string OneLine(const std::string& s) {
  size_t p = s.find_first_of("\r\n");
  return CutText(p == std::string::npos ? s : s.substr(0, p));
}

bool ValidName(const std::string& s) {
  return !s.empty() && s.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

// The parsed file: its lines with their own line ends, and where the
// sections and entries are.
struct TIniEditor::Doc {
  struct Line {
    std::string text;  // without line end
    std::string eol;   // "\r\n", "\n", "\r" or "" for a last line without one
  };
  struct Entry {
    std::string key;   // as written, trimmed
    size_t line;
  };
  struct Section {
    std::string name;  // as written
    size_t head;       // line of "[name]"
    size_t end;        // one past its last line
    std::vector<Entry> entries;  // in file order, duplicates included
    std::unordered_map<std::string, size_t> index;  // folded key -> first entry
  };
  std::vector<Line> lines;
  std::vector<Section> sections;  // in file order
  std::unordered_map<std::string, size_t> sectionIndex;  // folded -> first

  void Parse(const std::string& bytes) {
    lines.clear();
    size_t i = 0, n = bytes.size();
    while (i < n) {
      size_t j = i;
      while (j < n && bytes[j] != '\r' && bytes[j] != '\n') ++j;
      Line l;
      l.text.assign(bytes, i, j - i);
      if (j < n) {
        if (bytes[j] == '\r' && j + 1 < n && bytes[j + 1] == '\n') { l.eol = "\r\n"; j += 2; }
        else { l.eol.assign(1, bytes[j]); ++j; }
      }
      lines.push_back(std::move(l));
      i = j;
    }
    Reindex();
  }

  static bool IsHead(const std::string& text, std::string& name) {
    std::string t = TrimBlanks(text);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = TrimBlanks(std::string_view(t).substr(1, close - 1));
    return true;
  }

  static bool IsEntry(const std::string& text, std::string& key, std::string& value) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    std::string t = TrimBlanks(std::string_view(text).substr(0, eq));
    if (!t.empty() && t[0] == ';') return false;
    key = t;
    value = TrimBlanks(std::string_view(text).substr(eq + 1));
    return true;
  }

  void Reindex() {
    sections.clear();
    sectionIndex.clear();
    std::string name, key, value;
    for (size_t k = 0; k < lines.size(); ++k) {
      if (IsHead(lines[k].text, name)) {
        if (!sections.empty()) sections.back().end = k;
        Section s;
        s.name = name;
        s.head = k;
        s.end = lines.size();
        sectionIndex.emplace(Fold(name), sections.size());
        sections.push_back(std::move(s));
      } else if (!sections.empty() && IsEntry(lines[k].text, key, value)) {
        Section& s = sections.back();
        s.index.emplace(Fold(key), s.entries.size());
        s.entries.push_back({key, k});
      }
    }
  }

  const Section* FindSection(const std::string& section) const {
    auto it = sectionIndex.find(Fold(section));
    return it == sectionIndex.end() ? nullptr : &sections[it->second];
  }

  // Line number of the key's first entry, or npos.
  size_t FindEntry(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s) return std::string::npos;
    auto it = s->index.find(Fold(key));
    return it == s->index.end() ? std::string::npos : s->entries[it->second].line;
  }

  std::string ValueAt(size_t line) const {
    std::string key, value;
    IsEntry(lines[line].text, key, value);
    return value;
  }

  std::string Serialize() const {
    std::string out;
    size_t total = 0;
    for (const Line& l : lines) total += l.text.size() + l.eol.size();
    out.reserve(total);
    for (const Line& l : lines) { out += l.text; out += l.eol; }
    return out;
  }

  // Makes sure the last line ends with a line break before lines are added.
  void TerminateLast() {
    if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = "\r\n";
  }
};

TIniEditor::TIniEditor() { SetFileLocation(TFileLocation::ApplicationPath); }

TIniEditor::TIniEditor(std::string fileName, TFileLocation location) : m_fileName(std::move(fileName)) {
  SetFileLocation(location);
}

TIniEditor::~TIniEditor() = default;

void TIniEditor::SetApplicationFolder(const std::string& folder) { AppFolderRef() = folder.empty() ? folder : IncludeTrailingDelim(folder); }
std::string TIniEditor::ApplicationFolder() { return AppFolderRef(); }
void TIniEditor::SetWindowsFolder(const std::string& folder) { WinFolderRef() = folder.empty() ? folder : IncludeTrailingDelim(folder); }

void TIniEditor::SetFileLocation(TFileLocation location) {
  m_location = location;
  switch (location) {
    case TFileLocation::ApplicationPath: m_locationFolder = AppFolderRef(); break;
    case TFileLocation::WindowsPath: m_locationFolder = WinFolderRef(); break;
    case TFileLocation::PathInFileName: m_locationFolder.clear(); break;
  }
}

std::string TIniEditor::FullPath() const {
  if (m_fileName.empty()) return {};
  std::string path;
  bool drive = m_fileName.size() >= 2 && m_fileName[1] == ':';
  if (m_locationFolder.empty() || drive) path = m_fileName;
  else if (IsPathDelim(m_fileName[0])) path = m_locationFolder + m_fileName.substr(1);
  else path = m_locationFolder + m_fileName;
  if (path.find('.') == std::string::npos) path += ".INI";
  return NativePath(path);
}

const TIniEditor::Doc* TIniEditor::Load() const {
  std::string path = FullPath();
  if (path.empty()) return nullptr;
  TFileStamp stamp = StampOf(path);
  if (m_doc && path == m_docPath && stamp == m_docStamp) return m_doc.get();
  if (!m_doc) m_doc = std::make_unique<Doc>();
  std::string bytes;
  if (stamp.exists) ReadFileBytes(path, bytes);
  m_doc->Parse(bytes);
  m_docPath = path;
  // A file that changed while it was read is parsed again next time.
  m_docStamp = (StampOf(path) == stamp) ? stamp : TFileStamp{};
  return m_doc.get();
}

TIniEditor::Doc* TIniEditor::LoadForWrite() { return const_cast<Doc*>(Load()); }

void TIniEditor::Store(Doc& doc) {
  doc.Reindex();
  if (WriteFileAtomic(m_docPath, doc.Serialize())) {
    m_docStamp = StampOf(m_docPath);
  } else {
    // The write is lost; drop the changed copy so the next call sees the disk.
    m_doc.reset();
    m_docStamp = TFileStamp{};
  }
}

// ---- reads ----------------------------------------------------------------

std::string TIniEditor::ReadStr(const std::string& section, const std::string& key, const std::string& def) const {
  if (section.empty() || key.empty()) return def;
  const Doc* d = Load();
  if (!d) return def;
  size_t line = d->FindEntry(section, key);
  if (line == std::string::npos) return def;
  return CutText(d->ValueAt(line));
}

bool TIniEditor::StrToBool(const std::string& s) {
  std::string u = UpperCase(s);
  return u == "TRUE" || u == "YES" || s == "1";
}

bool TIniEditor::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return StrToBool(ReadStr(section, key, BoolToStr(def)));
}

char TIniEditor::ReadChar(const std::string& section, const std::string& key, char def) const {
  std::string s = ReadStr(section, key, std::string(1, def));
  return s.empty() ? def : s[0];
}

bool TIniEditor::StrToInt(const std::string& s, int32_t& out) {
  std::string t = TrimBlanks(s);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') { neg = t[i] == '-'; ++i; }
  int base = 10;
  if (i < t.size() && t[i] == '$') { base = 16; ++i; }
  else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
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
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (base == 16) {
    // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1).
    int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
    out = neg ? -r : r;
    return true;
  }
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
  std::string t = TrimBlanks(s);
  if (t.empty()) return false;
  // Files come from machines with either decimal separator.
  for (char& c : t) if (c == ',') c = '.';
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  const char* begin = t.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(begin, &end);
  if (end == begin || *end != 0 || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string TIniEditor::RealToStr(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s(buf);
  // "1E-05" -> "1E-5", "1E+20" -> "1E20".
  size_t e = s.find('E');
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
  if (!ValidName(section) || !ValidName(key) || section.find(']') != std::string::npos ||
      key.find('=') != std::string::npos || TrimBlanks(key).empty())
    return;
  Doc* d = LoadForWrite();
  if (!d) return;
  std::string k = CutText(TrimBlanks(key));
  std::string line = k + "=" + OneLine(value);
  size_t at = d->FindEntry(section, key);
  if (at != std::string::npos) {
    std::string oldKey, oldValue;
    Doc::IsEntry(d->lines[at].text, oldKey, oldValue);
    std::string newText = oldKey + "=" + OneLine(value);
    if (d->lines[at].text == newText) return;  // nothing changes on disk
    d->lines[at].text = newText;
  } else if (const Doc::Section* s = d->FindSection(section)) {
    size_t after = s->entries.empty() ? s->head : s->entries.back().line;
    if (after + 1 >= d->lines.size()) d->TerminateLast();
    d->lines.insert(d->lines.begin() + static_cast<long>(after + 1), Doc::Line{line, "\r\n"});
  } else {
    d->TerminateLast();
    d->lines.push_back({"[" + CutText(section) + "]", "\r\n"});
    d->lines.push_back({line, "\r\n"});
  }
  Store(*d);
}

void TIniEditor::WriteBool(const std::string& s, const std::string& k, bool v) { WriteStr(s, k, BoolToStr(v)); }
void TIniEditor::WriteChar(const std::string& s, const std::string& k, char v) { WriteStr(s, k, std::string(1, v)); }
void TIniEditor::WriteInt(const std::string& s, const std::string& k, int32_t v) { WriteStr(s, k, std::to_string(v)); }
void TIniEditor::WriteReal(const std::string& s, const std::string& k, double v) { WriteStr(s, k, RealToStr(v)); }

void TIniEditor::EraseEntry(const std::string& section, const std::string& key) {
  if (section.empty() || key.empty()) return;
  Doc* d = LoadForWrite();
  if (!d) return;
  const Doc::Section* s = d->FindSection(section);
  if (!s) return;
  // Every line of that key goes, so the next one cannot surface.
  std::string folded = Fold(TrimBlanks(key));
  std::vector<size_t> drop;
  for (const auto& e : s->entries)
    if (Fold(e.key) == folded) drop.push_back(e.line);
  if (drop.empty()) return;
  for (auto it = drop.rbegin(); it != drop.rend(); ++it)
    d->lines.erase(d->lines.begin() + static_cast<long>(*it));
  Store(*d);
}

void TIniEditor::EraseSection(const std::string& section) {
  if (section.empty()) return;
  Doc* d = LoadForWrite();
  if (!d) return;
  bool changed = false;
  // Every head of that name goes with its lines.
  for (size_t i = d->sections.size(); i > 0; --i) {
    const Doc::Section& s = d->sections[i - 1];
    if (Fold(s.name) != Fold(section)) continue;
    d->lines.erase(d->lines.begin() + static_cast<long>(s.head), d->lines.begin() + static_cast<long>(s.end));
    changed = true;
  }
  if (changed) Store(*d);
}

// ---- listings -------------------------------------------------------------

namespace {
// The names as they would come through the 32,000-byte buffer: each needs
// its length plus a zero; the list ends at the first empty name or where
// the next name would not fit.
void AddFitting(TStrings& out, const std::vector<std::string>& names) {
  size_t used = 0;
  for (const std::string& n : names) {
    if (n.empty()) break;
    if (used + n.size() + 1 > TIniEditor::ListBufferSize - 1) break;
    used += n.size() + 1;
    out.push_back(n);
  }
}
}  // namespace

void TIniEditor::ReadSection(const std::string& section, TStrings& keys) const {
  keys.clear();
  if (section.empty()) return;
  const Doc* d = Load();
  if (!d) return;
  const Doc::Section* s = d->FindSection(section);
  if (!s) return;
  std::vector<std::string> names;
  std::unordered_map<std::string, bool> seen;
  for (const auto& e : s->entries)
    if (seen.emplace(Fold(e.key), true).second) names.push_back(e.key);
  AddFitting(keys, names);
}

void TIniEditor::ReadAllSections(TStrings& sections) const {
  sections.clear();
  const Doc* d = Load();
  if (!d) return;
  std::vector<std::string> names;
  std::unordered_map<std::string, bool> seen;
  for (const auto& s : d->sections)
    if (seen.emplace(Fold(s.name), true).second) names.push_back(s.name);
  AddFitting(sections, names);
}

void TIniEditor::LoadSection(const std::string& section, TStrings& lines) const {
  TStrings keys;
  ReadSection(section, keys);
  lines.clear();
  for (const std::string& k : keys) lines.push_back(k + "=" + ReadStr(section, k, ""));
}

void TIniEditor::ReadValues(const std::string& section, TStrings& values) const {
  TStrings keys;
  ReadSection(section, keys);
  values.clear();
  for (const std::string& k : keys) values.push_back(ReadStr(section, k, ""));
}

bool TIniEditor::SectionExists(const std::string& section) const {
  const Doc* d = Load();
  return d && d->FindSection(section) != nullptr;
}

bool TIniEditor::ValueExists(const std::string& section, const std::string& key) const {
  const Doc* d = Load();
  return d && d->FindEntry(section, key) != std::string::npos;
}

}  // namespace vesk
