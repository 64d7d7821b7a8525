#pragma once
// The keyboard macros at run time: the table is read after every project
// load, edited through one TMacroEditor that lives as long as the program,
// and played in the editors. What the editors play is the table as last
// read from or written to the macro file, never unsaved edits.
#include <optional>
#include <string>

#include "app/editor.h"
#include "app/macro_editor.h"
#include "projects/project_hooks.h"

namespace vesk {

class TVeskApp;

// Inserts a macro text into an editor at its caret, replacing a selection,
// as one undo step, with line breaks in the editor's own form. A read-only
// editor stays unchanged; false then (the caller beeps).
bool PlayMacroText(IEditor& editor, const std::string& text);

class TMacroService : public IProjectHooks {
 public:
  explicit TMacroService(TVeskApp& app);
  ~TMacroService() override;
  TMacroService(const TMacroService&) = delete;
  TMacroService& operator=(const TMacroService&) = delete;

  // The macro file of the control file's language ("" without one).
  std::string FilePath() const;
  // "VESK32 Macro Editor [" + language without extension + "]".
  std::string Caption() const;

  // Project load: the table is read again.
  void ReloadMacros() override;

  TMacroEditor& Editor() { return m_editor; }
  const TMacroTable& Played() const { return m_played; }

  // The text of the first row whose shortcut is `key`; nullopt when none
  // matches or the key types a character.
  std::optional<std::string> Lookup(const TMacroKey& key) const;
  // A key pressed in a focused editor. True when a row matched: the key
  // is then the macro's and goes nowhere else (a read-only editor beeps).
  bool KeyPressed(IEditor& editor, const TMacroKey& key);

 private:
  TVeskApp& m_app;
  TMacroEditor m_editor;
  TMacroTable m_played;
};

}  // namespace vesk
