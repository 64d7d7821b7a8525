/*
 * Turns a pressed shortcut into text in an editor. KeyPressed searches m_played, a copy held apart
 * from the table being edited; ReloadMacros replaces it after a load and OnWritten after a
 * successful write. The service joins the project hooks when constructed and leaves them when
 * destroyed.
 */
#include "app/macro_player.h"

#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "projects/project_hooks.h"

namespace vesk {

bool PlayMacroText(IEditor& editor, const std::string& text) {
  if (editor.ReadOnly()) return false;
  std::string eol = editor.LineBreak();
  std::string out;
  out.reserve(text.size());
  // Once normalised, only CR LF needs translating: with "\n" as the editor's break, "a\rb" becomes
  // "a\r\nb" and then "a\nb".
  std::string normal = NormalizeMacroBreaks(text);
  for (size_t i = 0; i < normal.size(); ++i) {
    if (normal[i] == '\r' && i + 1 < normal.size() && normal[i + 1] == '\n') {
      out += eol;
      ++i;
    } else {
      out += normal[i];
    }
  }
  editor.ReplaceSelection(out);
  return true;
}

TMacroService::TMacroService(TVeskApp& app)
    : m_app(app), m_editor(app.Host(), [&app] { return app.Settings.Diverse.MsgBeep; }) {
  m_editor.OnWritten = [this](const TMacroTable& table) { m_played = table; };
  m_app.ProjectHooks().Add(this);
}

TMacroService::~TMacroService() { m_app.ProjectHooks().Remove(this); }

std::string TMacroService::FilePath() const {
  return m_app.Tools ? MacroFilePath(m_app.ProgramFolder(), m_app.Tools->Language) : std::string();
}

std::string TMacroService::Caption() const {
  return "VESK32 Macro Editor [" + MacroLanguageCaption(m_app.Tools ? m_app.Tools->Language : std::string()) + "]";
}

void TMacroService::ReloadMacros() {
  m_editor.Load(FilePath());
  m_played = m_editor.Table();
}

std::optional<std::string> TMacroService::Lookup(const TMacroKey& key) const {
  if (key.Empty() || MacroKeyTypesCharacter(key)) return std::nullopt;
  for (int i = 1; i <= MacroRows; ++i) {
    const TMacroRow& r = m_played.Row(i);
    // Half-empty rows can be here: a write skips them in the file, but OnWritten hands over the
    // whole table.
    if (r.hotKey.empty() || r.text.empty()) continue;
    // Comparing parsed keys lets a stored "ctrl+Return" match Ctrl+Enter.
    if (ParseMacroKey(r.hotKey) == key) return r.text;
  }
  return std::nullopt;
}

bool TMacroService::KeyPressed(IEditor& editor, const TMacroKey& key) {
  std::optional<std::string> text = Lookup(key);
  if (!text) return false;
  if (!PlayMacroText(editor, *text)) m_app.MsgBeep();
  return true;
}

}  // namespace vesk
