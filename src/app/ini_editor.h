#pragma once
// TIniEditor: the settings store. One instance is bound to one INI file by
// name; every call is a single operation on the file on disk.
//
// A parsed copy of the file is kept between calls only while the file's
// size, modification time and inode stay the same, so a change written by
// another program is seen by the very next call. Writes keep every other
// line byte for byte and replace the file atomically.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace vesk {

enum class TFileLocation { ApplicationPath = 0, WindowsPath = 1, PathInFileName = 2 };

using TStrings = std::vector<std::string>;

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

  void ReadSection(const std::string& section, TStrings& keys) const;
  void ReadAllSections(TStrings& sections) const;
  void LoadSection(const std::string& section, TStrings& lines) const;
  void ReadValues(const std::string& section, TStrings& values) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Text forms of the typed values, shared with callers that print them.
  static std::string BoolToStr(bool v) { return v ? "True" : "False"; }
  static bool StrToBool(const std::string& s);
  static bool StrToInt(const std::string& s, int32_t& out);
  static bool StrToReal(const std::string& s, double& out);
  static std::string RealToStr(double v);

  // Folders behind ApplicationPath and WindowsPath. They default to the
  // executable's folder and an empty Windows folder; tests and the command
  // line program set them. A change applies to locations assigned later.
  static void SetApplicationFolder(const std::string& folder);
  static std::string ApplicationFolder();
  static void SetWindowsFolder(const std::string& folder);

  struct Doc;

 private:
  const Doc* Load() const;
  Doc* LoadForWrite();
  void Store(Doc& doc);

  std::string m_fileName;
  TFileLocation m_location = TFileLocation::ApplicationPath;
  std::string m_locationFolder;
  mutable std::unique_ptr<Doc> m_doc;
  mutable std::string m_docPath;
  mutable TFileStamp m_docStamp;
};

}  // namespace vesk
