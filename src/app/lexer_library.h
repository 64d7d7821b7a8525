#pragma once
// TLexerLibrary: the syntax definitions of the editors, kept in the
// library file "VESK.LXL" of the program folder. The library names the
// analyzers ("Pascal", "Assembler"), the file extensions each one serves
// and the extra words it highlights, and carries the user's changes of the
// editor key mapping. TSyntaxStyles turns the colour keys of the main
// settings into the style set of the Pascal editors.
//
// File format (an INI file, every value on one line):
//   [Library]    Format=VESK-LXL 1
//                Lexers=<n>
//   [Lexer1..n]  Name=Pascal
//                Extensions=.pas;.ppas;.inc
//                Keywords=<blank-separated extra words>
//   [Keys]       <command number>=<shortcut text>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/key_mapping.h"
#include "app/main_settings.h"

namespace vesk {

// A broken library file; the message names the file and the fault.
class TLexerLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TLexerDef {
  std::string name;
  std::vector<std::string> extensions;  // with their full stop, lower case
  std::string keywords;                 // extra words, blank separated
  bool operator==(const TLexerDef&) const = default;
};

class TLexerLibrary {
 public:
  // Starts with the built-in definitions (Pascal and Assembler).
  TLexerLibrary();

  // Replaces the definitions by those of the file. Throws
  // TLexerLibraryError when the file cannot be read or is not a library;
  // the definitions are unchanged then.
  void LoadFromFile(const std::string& path);
  // Writes the library atomically; false when the file cannot be written.
  bool SaveToFile(const std::string& path);

  bool Modified() const { return m_modified || m_keys.Modified(); }
  void SetModified(bool modified);

  // The analyzer for a file name by its extension, "" when none serves it.
  std::string AnalyzerFor(const std::string& fileName) const;
  const std::vector<TLexerDef>& Lexers() const { return m_lexers; }
  // Names of the lexers, in library order (the lexer menu).
  std::vector<std::string> LexerNames() const;
  // Makes `lexer` serve the extension (taking it from any other lexer);
  // an empty lexer name removes the extension. Marks the library modified.
  bool AssignExtension(const std::string& extension, const std::string& lexer);

  TKeyMapping& Keys() { return m_keys; }
  const TKeyMapping& Keys() const { return m_keys; }

  static std::vector<TLexerDef> BuiltIn();

 private:
  std::vector<TLexerDef> m_lexers;
  TKeyMapping m_keys;
  bool m_modified = false;
};

// One style: colour (Windows 0x00BBGGRR) and font flags.
struct TSyntaxStyle {
  uint32_t color = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const TSyntaxStyle&) const = default;
};

// The style set of the Pascal editors.
struct TSyntaxStyles {
  uint32_t back = 16777215;
  TSyntaxStyle text, keyword, comment, string, number, directive, asmBlock;
  bool operator==(const TSyntaxStyles&) const = default;
};

TSyntaxStyles SyntaxStylesFrom(const TEditorSettings& editor);

}  // namespace vesk
