/*
 * Loads, saves and queries the table of lexers, and derives the editor styles from the settings.
 * Loading reads the file through TIniEditor, while saving builds the whole text itself and
 * replaces the file in one write. Extensions are held in lower case with a leading full stop,
 * which lets lookups compare them exactly. Shortcut changes travel in the same file through the
 * key mapping, whose commands must be registered before loading.
 */
#include "app/lexer_library.h"

#include <algorithm>

#include "app/ini_editor.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {
const char* const kFormat = "VESK-LXL 1";
constexpr int kMaxLexers = 64;

// Normalizes each part and drops empty ones: "PAS; .Inc;;" becomes ".pas" and ".inc".
std::vector<std::string> SplitExtensions(const std::string& list) {
  std::vector<std::string> out;
  for (const std::string& part : SplitString(list, ';')) {
    std::string e = LowerCase(Trim(part));
    if (e.empty()) continue;
    if (e[0] != '.') e = "." + e;
    out.push_back(e);
  }
  return out;
}

std::string JoinExtensions(const std::vector<std::string>& exts) {
  std::string out;
  for (const std::string& e : exts) out += (out.empty() ? "" : ";") + e;
  return out;
}

// One value per line: line breaks inside a value would break the file.
std::string OneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\r', ' ');
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}
}  // namespace

TLexerLibrary::TLexerLibrary() : m_lexers(BuiltIn()) {}

std::vector<TLexerDef> TLexerLibrary::BuiltIn() {
  return {
      {"Pascal", {".pas", ".ppas", ".inc"}, "device import from define implementation process task structconst"},
      {"Assembler", {".asm", ".lst"}, ""},
  };
}

// Modified() combines both flags, so both are set here; clearing one alone could leave the library
// reported as changed.
void TLexerLibrary::SetModified(bool modified) {
  m_modified = modified;
  m_keys.SetModified(modified);
}

void TLexerLibrary::LoadFromFile(const std::string& path) {
  std::string bytes;
  // The bytes are not used further. The read tells an unreadable file from one with a wrong
  // format, because the INI store reads a missing file as empty.
  if (!ReadFileBytes(path, bytes)) throw TLexerLibraryError("Cannot read the lexer library " + path);
  TIniEditor ini(path, TFileLocation::PathInFileName);
  if (ini.ReadStr("Library", "Format", "") != kFormat)
    throw TLexerLibraryError("Invalid lexer library " + path + ": unknown format");
  // The default of -1 makes a missing or unreadable count fail the range check, whereas a stored 0
  // is accepted.
  int count = ini.ReadInt("Library", "Lexers", -1);
  if (count < 0 || count > kMaxLexers)
    throw TLexerLibraryError("Invalid lexer library " + path + ": bad number of lexers");
  // Definitions are collected locally and moved into place after the last check, so a throw leaves
  // the current ones untouched.
  std::vector<TLexerDef> lexers;
  for (int i = 1; i <= count; ++i) {
    std::string section = "Lexer" + std::to_string(i);
    TLexerDef d;
    d.name = Trim(ini.ReadStr(section, "Name", ""));
    if (d.name.empty()) throw TLexerLibraryError("Invalid lexer library " + path + ": " + section + " has no name");
    d.extensions = SplitExtensions(ini.ReadStr(section, "Extensions", ""));
    d.keywords = ini.ReadStr(section, "Keywords", "");
    lexers.push_back(std::move(d));
  }
  TStrings keys;
  ini.ReadSection("Keys", keys);
  std::map<int, std::string> overrides;
  for (const std::string& k : keys) {
    int32_t number = 0;
    // Entries whose name is not a number are skipped. Commands the file does not mention keep the
    // shortcut they have now.
    if (TIniEditor::StrToInt(k, number)) overrides[number] = ini.ReadStr("Keys", k, "");
  }
  m_lexers = std::move(lexers);
  m_keys.ApplyOverrides(overrides);
  SetModified(false);
}

bool TLexerLibrary::SaveToFile(const std::string& path) {
  std::string t = "[Library]\r\nFormat=" + std::string(kFormat) + "\r\nLexers=" + std::to_string(m_lexers.size()) + "\r\n";
  for (size_t i = 0; i < m_lexers.size(); ++i) {
    const TLexerDef& d = m_lexers[i];
    // Sections are numbered from 1, matching the loop in LoadFromFile.
    t += "\r\n[Lexer" + std::to_string(i + 1) + "]\r\nName=" + OneLine(d.name) +
         "\r\nExtensions=" + JoinExtensions(d.extensions) + "\r\nKeywords=" + OneLine(d.keywords) + "\r\n";
  }
  auto overrides = m_keys.Overrides();
  if (!overrides.empty()) {
    t += "\r\n[Keys]\r\n";
    for (const auto& [number, text] : overrides) t += std::to_string(number) + "=" + text + "\r\n";
  }
  // A failed write returns before the flags are cleared, so the changes still count as unsaved.
  if (!WriteFileAtomic(path, t)) return false;
  SetModified(false);
  return true;
}

std::string TLexerLibrary::AnalyzerFor(const std::string& fileName) const {
  std::string ext = LowerCase(ExtractFileExt(fileName));
  if (ext.empty()) return {};
  // The first lexer in library order wins if several list the same extension.
  for (const TLexerDef& d : m_lexers)
    if (std::find(d.extensions.begin(), d.extensions.end(), ext) != d.extensions.end()) return d.name;
  return {};
}

std::vector<std::string> TLexerLibrary::LexerNames() const {
  std::vector<std::string> out;
  for (const TLexerDef& d : m_lexers) out.push_back(d.name);
  return out;
}

bool TLexerLibrary::AssignExtension(const std::string& extension, const std::string& lexer) {
  std::string ext = LowerCase(Trim(extension));
  if (ext.empty()) return false;
  if (ext[0] != '.') ext = "." + ext;
  TLexerDef* target = nullptr;
  for (TLexerDef& d : m_lexers)
    if (SameText(d.name, lexer)) target = &d;
  // An empty lexer name is a request to remove the extension; a name that matches no lexer is an
  // error and changes nothing.
  if (!lexer.empty() && !target) return false;
  // The "x" makes a file name out of the extension for the lookup. If the wanted lexer already
  // serves it, or none does and removal was asked, the library is not marked modified.
  if (AnalyzerFor("x" + ext) == (target ? target->name : std::string())) return true;
  // Erasing from every lexer first leaves the extension with one owner: giving ".inc" to Assembler
  // removes it from Pascal, then appends it to Assembler's list.
  for (TLexerDef& d : m_lexers) std::erase(d.extensions, ext);
  if (target) target->extensions.push_back(ext);
  m_modified = true;
  return true;
}

TSyntaxStyles SyntaxStylesFrom(const TEditorSettings& e) {
  TSyntaxStyles s;
  s.back = static_cast<uint32_t>(e.TextBack);
  s.text = {static_cast<uint32_t>(e.TextColor), false, false};
  // Keywords share the text colour and stand out by bold type alone; the directive colour below is
  // fixed and does not follow the settings.
  s.keyword = {static_cast<uint32_t>(e.TextColor), true, false};
  s.comment = {static_cast<uint32_t>(e.CmtColor), false, e.CmtItalic};
  s.string = {static_cast<uint32_t>(e.StringColor), false, false};
  s.number = {static_cast<uint32_t>(e.NumberColor), false, false};
  s.directive = {32768, false, false};
  s.asmBlock = {static_cast<uint32_t>(e.TextColor), false, false};
  return s;
}

}  // namespace vesk
