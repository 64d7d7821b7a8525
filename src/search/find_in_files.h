#pragma once
// TFindInFiles: one search across several texts — the open editor tabs of
// a project, the files of a project, or the files of a folder — collecting
// every match as a result record and a row of the result list.
//
// Results past the cap are counted, not kept; texts that cannot be read
// and texts a regular expression gave up on are skipped and reported as
// note rows after the results.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/text_matcher.h"

namespace vesk {

// One kept match.
struct TFoundRec {
  int Line = 0;           // from 0
  int Column = 0;         // from 0
  int TrimmedColumn = 0;  // within LineText; negative when the match starts in removed blanks
  int Length = 0;         // of the match itself
  std::string FileName;   // as searched (full path)
  std::string LineText;   // the line without its leading spaces
  bool operator==(const TFoundRec&) const = default;
};

// A row of the result list. Result rows come first, in the order of the
// kept records; note rows follow and lead nowhere.
struct TSearchRow {
  std::string Text;
  bool Note = false;
  size_t BoldStart = 0;   // the match within Text (result rows)
  size_t BoldLength = 0;
};

// A text to search where the caller supplies the texts (project, tabs).
struct TSearchText {
  std::string FileName;  // reported with every match; read from disk unless InMemory
  bool InMemory = false;
  std::string Text;
  std::string NotePath;  // shown in notes; FileName when empty
};

enum TSearchWhere { swProject = 0, swOpenFiles = 1, swDirectories = 2 };

class TFindInFiles {
 public:
  static constexpr size_t DefaultCap = 1001;

  std::string FindText;
  uint32_t Options = soWholeWords;
  int Where = swProject;
  std::string Directory;  // a folder followed by a file mask ("/src/*.pas")
  std::string Mask;       // when set, Directory is the folder alone and this its mask
  bool IncludeSubdirs = false;
  size_t Cap = DefaultCap;
  std::vector<TSearchText> Texts;  // the texts of where 0 and 1, in order

  // Runs the search; false for an invalid regular expression (Error()),
  // when nothing is searched.
  bool Execute();
  const std::string& Error() const { return m_error; }

  const std::vector<TFoundRec>& Results() const { return m_results; }
  size_t MatchCount() const { return m_count; }
  // The rows: one per kept result, then the count note (past the cap) and
  // the other notes in search order.
  const std::vector<TSearchRow>& Rows() const { return m_rows; }

  // The row of a result: name without folder + " (" + "%6d" line + "): "
  // + trimmed line, with the match's span.
  static TSearchRow ResultRow(const TFoundRec& rec);
  // Splits a directory text into an absolute folder (no "." or ".." steps,
  // links kept) and a mask; a text naming an existing folder means every
  // file in it.
  static void SplitDirectory(const std::string& directory, std::string& folder, std::string& mask);

 private:
  void SearchBuffer(const std::string& fileName, const std::string& notePath, const char* p, size_t n);
  void SearchFile(const std::string& path, const std::string& notePath, bool mustBeRegular);
  void SearchFolders();
  void CannotRead(const std::string& path);
  void BuildRows();

  TTextMatcher m_matcher;
  std::string m_error;
  std::vector<TFoundRec> m_results;
  size_t m_count = 0;
  std::vector<std::string> m_notes;
  std::vector<TSearchRow> m_rows;
  std::vector<char> m_buffer;  // one read buffer for every file
};

}  // namespace vesk
