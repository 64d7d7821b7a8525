#pragma once
// TIniEditor: the settings store. One instance is bound to one INI file by
// name; every call is a single operation on the file on disk.
//
// A parsed copy of the file is kept between calls. Every call compares the
// file's size, modification and change times and inode with the copy's;
// while the file is younger than the file system's time granularity allows
// to trust, its bytes are compared as well. So a change written by another
// program is seen by the very next call. Writes keep every other line byte
// for byte and replace the file atomically.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_io.h"

namespace vesk {

enum class TFileLocation { ApplicationPath = 0, WindowsPath = 1, PathInFileName = 2 };

using TStrings = std::vector<std::string>;

// The text of an INI file, parsed. Works on a buffer, so files, tests and
// the fuzzer share one reader. Lines keep their own line ends; an edit
// touches only the lines it concerns.
class TIniText {
 public:
  TIniText() = default;
  explicit TIniText(std::string_view bytes) { Parse(bytes); }

  void Parse(std::string_view bytes);
  // The lines with their line ends: for an unedited text, the parsed bytes.
  std::string Text() const;
  size_t LineCount() const { return m_lines.size(); }

  // Value of the key's first entry in the first section of that name,
  // blanks around it removed, not cut. Valid until the next edit.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Names in file order, each once (without case). A name may be empty.
  void SectionNames(TStrings& out) const;
  void KeyNames(std::string_view section, TStrings& out) const;

  // Edits return true when the text changed. Invalid names (empty, a line
  // break, "]" in a section, "=" in a key, a key that would read back as a
  // comment or a head, more than 255 characters) change nothing. A value is
  // cut at its first line break and to 255 characters.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool Erase(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);
  bool ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries);

  static bool ValidSectionName(std::string_view name);
  static bool ValidKeyName(std::string_view name);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or "" for a last line without one
  };
  struct Entry {
    std::string folded;  // key in capitals
    std::string key;     // as written, blanks removed
    size_t line;
  };
  struct Section {
    std::string folded;
    std::string name;
    size_t head;  // line of the head
    size_t end;   // one past its last line
    std::vector<Entry> entries;  // file order, duplicates included
  };

  void Reindex();
  const Section* FindSection(std::string_view folded) const;
  const Entry* FindEntry(const Section& s, std::string_view folded) const;
  // Line end used for lines this text adds: the file's own, CR LF by default.
  std::string NewEol() const;
  void TerminateLast();
  void InsertLines(size_t at, std::vector<Line> lines);

  std::vector<Line> m_lines;
  std::vector<Section> m_sections;
};

class TIniEditor {
 public:
  static constexpr size_t MaxText = 255;
  static constexpr size_t ListBufferSize = 32000;

  TIniEditor();
  explicit TIniEditor(std::string fileName, TFileLocation location = TFileLocation::PathInFileName);
  ~TIniEditor();
  TIniEditor(const TIniEditor&) = delete;
  TIniEditor& operator=(const TIniEditor&) = delete;

  void SetFileName(std::string name) { m_fileName = std::move(name); }
  const std::string& FileName() const { return m_fileName; }
  void SetFileLocation(TFileLocation location);
  TFileLocation FileLocation() const { return m_location; }
  // The full path every operation works on (see the resolving rules).
  std::string FullPath() const;

  std::string ReadStr(const std::string& section, const std::string& key, const std::string& def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  char ReadChar(const std::string& section, const std::string& key, char def) const;
  int32_t ReadInt(const std::string& section, const std::string& key, int32_t def) const;
  double ReadReal(const std::string& section, const std::string& key, double def) const;

  void WriteStr(const std::string& section, const std::string& key, const std::string& value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteChar(const std::string& section, const std::string& key, char value);
  void WriteInt(const std::string& section, const std::string& key, int32_t value);
  void WriteReal(const std::string& section, const std::string& key, double value);

  void EraseEntry(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);
  void InitSection(const std::string& section) { EraseSection(section); }
  void InitEntry(const std::string& section, const std::string& key) { WriteStr(section, key, ""); }
  // Replaces the whole content of a section by `entries` in one write, where
  // the section stands (appended when missing); later heads of the same
  // name go. Nothing is written when the result equals the file.
  void WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);

  void ReadSection(const std::string& section, TStrings& keys) const;
  void ReadAllSections(TStrings& sections) const;
  void LoadSection(const std::string& section, TStrings& lines) const;
  void ReadValues(const std::string& section, TStrings& values) const;

  // True when the stored value is longer than MaxText, so that ReadStr
  // gives only its start: a caller that reads it as a path refuses it
  // rather than use a cut name that may name another file.
  bool ValueTooLong(const std::string& section, const std::string& key) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Groups many writes into one replacement of the file, so a block of
  // settings (the shut-down write) costs one flush to disk and lands whole.
  // Between the two calls the store works on its copy: the disk is not
  // checked. When the outermost update ends, its edits are applied again
  // to the file as it is then, so a change another program made meanwhile
  // to other keys is kept. Calls nest.
  void BeginUpdate();
  void EndUpdate();
  class TUpdate {
   public:
    explicit TUpdate(TIniEditor& ini) : m_ini(ini) { m_ini.BeginUpdate(); }
    ~TUpdate() { m_ini.EndUpdate(); }
    TUpdate(const TUpdate&) = delete;
    TUpdate& operator=(const TUpdate&) = delete;

   private:
    TIniEditor& m_ini;
  };

  // Callers of the store do not check writes; tools that must report a lost
  // write (the command line program) ask here. True when the last write or
  // erasure reached the disk or had nothing to change.
  bool LastWriteOk() const { return m_lastWriteOk; }
  // Why the last write or erasure failed ("" when it did not).
  const std::string& LastWriteError() const { return m_lastWriteError; }
  // Called when a write that should have reached the disk did not: the
  // file's write lock was not granted in time or the save itself failed.
  // A file made read-only by its owner is not reported (callers write such
  // files knowingly and check LastWriteOk where it matters). Reported once
  // until a write of this store succeeds again, so a block of settings
  // writes gives one message.
  using TWriteFailureReporter = std::function<void(const std::string& path, const std::string& why)>;
  void SetWriteFailureReporter(TWriteFailureReporter reporter) { m_reportFailure = std::move(reporter); }
  // The message for a file that exists but cannot be read (a folder, a
  // FIFO, no rights, too large); "" when it was read or is missing, which
  // reads as empty without a word.
  std::string ReadError() const;

  // Text forms of the typed values, shared with callers that print them.
  static std::string BoolToStr(bool v) { return v ? "True" : "False"; }
  static bool StrToBool(const std::string& s);
  static bool StrToInt(const std::string& s, int32_t& out);
  // Accepts "." and "," as the decimal separator, whatever the locale.
  static bool StrToReal(const std::string& s, double& out);
  // General format, 15 significant digits, "." as separator: 0.5, 1E-5.
  static std::string RealToStr(double v);

  // Where the stamps of files and the time come from; tests put in stamps
  // that stay equal across a rewrite, as a coarse file clock gives them.
  using TStampSource = TFileStamp (*)(const std::string& path);
  using TClockSource = int64_t (*)();  // nanoseconds since 1970
  void SetFileStampSource(TStampSource stampOf, TClockSource clock);

  // Folders behind ApplicationPath and WindowsPath. They default to the
  // executable's folder and an empty Windows folder; tests and the command
  // line program set them. A change applies to locations assigned later.
  static void SetApplicationFolder(const std::string& folder);
  static std::string ApplicationFolder();
  static void SetWindowsFolder(const std::string& folder);

 private:
  // The path as the resolving rules give it, before letter case is matched
  // against the disk.
  std::string StoredPath() const;
  // Brings the parsed copy up to date with the disk; false without a file.
  bool Refresh() const;
  using TEdit = std::function<bool(TIniText&)>;
  // One read-modify-write: under the file's write lock the file is read
  // afresh, the edit applied and the result written. Within an update the
  // edit is applied to the copy and kept for the end of the update.
  void Modify(TEdit edit);
  void ModifyLocked(const std::vector<TEdit>& edits);
  bool WriteCopy();
  void WriteFailed(std::string why, bool report = false);
  void Invalidate() const;

  std::string m_fileName;
  TFileLocation m_location = TFileLocation::ApplicationPath;
  std::string m_locationFolder;
  bool m_lastWriteOk = true;
  std::string m_lastWriteError;
  TWriteFailureReporter m_reportFailure;
  bool m_failureReported = false;
  std::vector<TEdit> m_updateEdits;
  TStampSource m_stampOf;
  TClockSource m_clock;
  int m_updateDepth = 0;

  struct Cache {
    bool valid = false;
    bool trusted = false;     // old enough that an equal stamp means equal bytes
    bool readFailed = false;  // exists but unreadable: never overwrite it
    TReadError readError;
    std::string storedPath;   // the StoredPath() it was resolved from
    std::string path;         // the native path
    TFileStamp stamp;
    std::string bytes;        // the file as last seen on disk
    TIniText text;
  };
  mutable Cache m_cache;
};

}  // namespace vesk
