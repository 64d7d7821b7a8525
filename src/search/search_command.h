#pragma once
// "Search in Files" of the main window without its windows: the dialog's
// presets, the run over the current slot, the kept results and what
// choosing a row of the result list does. The window asks the user and
// shows the rows; everything else is here.
#include <string>
#include <vector>

#include "app/vesk_app.h"
#include "search/find_in_files.h"

namespace vesk {

// What the find-in-files dialog shows and gives back.
struct TFindInFilesParams {
  std::string text;
  std::vector<std::string> textHistory;
  uint32_t options = soWholeWords;
  int where = swProject;
  std::string directory;  // folder + mask
  std::vector<std::string> directoryHistory;
  bool includeSubdirs = false;
  bool projectSelectable = false;  // the slot holds a project
};

// The directory text after "&Browse ...": the chosen folder with the mask
// the text had, or "*.*" when it had none (a folder alone would match no
// file).
std::string BrowsedDirectory(const std::string& directoryText, const std::string& chosenFolder);
// The folder a directory text starts the folder choice in.
std::string BrowseStartFolder(const std::string& directoryText);
// The word at or right before an editor's caret (ASCII letters, digits, "_").
std::string WordAtCaret(const IEditor& editor);
// Puts a text at the front of a history, once.
void AddToHistory(std::vector<std::string>& history, const std::string& text);

enum class TSearchOutcome { Invalid, NotFound, Found };

class TFindInFilesCommand {
 public:
  explicit TFindInFilesCommand(TVeskApp& app) : m_app(app) {}

  // Step 3: with an editor open its word, its folder with "*.pas" (and
  // "*.inc", "*.*" in the history) and the open files; else the project's
  // files when a project is loaded, or folders.
  TFindInFilesParams Preset() const;
  // Runs a confirmed search with the wait cursor; the rows replace the
  // previous ones. Invalid shows the pattern's message; NotFound leaves
  // the not-found message to the caller, which places it.
  TSearchOutcome Run(const TFindInFilesParams& params);
  static std::string NotFoundMessage(const std::string& text) { return "Search string '" + text + "' not found"; }

  const std::vector<TSearchRow>& Rows() const { return m_rows; }
  const std::vector<TFoundRec>& Results() const { return m_results; }
  bool HasResults() const { return !m_results.empty(); }
  // Opens the file of a result row at its line and column; false for a
  // note row or a file that no longer exists.
  bool Choose(int row);

 private:
  TVeskApp& m_app;
  std::vector<TSearchRow> m_rows;
  std::vector<TFoundRec> m_results;
};

// Position and size of the result window ("SearchForm").
struct TSearchFormPlace {
  int left = 700, top = 480, width = 650, height = 160;
  void Read(const TIniEditor& ini);
  void Write(TIniEditor& ini) const;
};

}  // namespace vesk
