#pragma once
// TDictionary: the word list of the current language (its ".lng" file), and
// the file masks and comment delimiters edited beside it.
//
// A language file holds one entry per line, "word | number", sorted by word
// without regard to case; the number packs colour (bits 0-23, red low),
// italic (24), bold (25) and case-sensitive matching (28).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Text before the first '|' (the whole line when there is none), trimmed.
std::string DictWordPart(std::string_view line);
// Text between the first and second '|' (or to the end), trimmed, as an
// integer; 0 when there is no '|' or the text is not a number.
int32_t DictValuePart(std::string_view line);

// Splits file text into lines at CR LF, LF or CR; a final line end does not
// start another line.
std::vector<std::string> SplitTextLines(std::string_view text);

class TDictionary {
 public:
  std::string DictFile;  // path of the loaded language file
  std::string DictExt;   // source extension, upper case with its ".", e.g. ".PAS"
  int WordCount = 0;
  int HalfCount = 0;

  const std::vector<std::string>& Lines() const { return m_lines; }
  std::string WordAt(int index) const { return DictWordPart(m_lines.at(static_cast<size_t>(index))); }
  int32_t ValueAt(int index) const { return DictValuePart(m_lines.at(static_cast<size_t>(index))); }

  // Fills the list from a language file; a file that cannot be read leaves
  // the list empty (no message) with DictFile and DictExt still set.
  void LoadDictionary(const std::string& path);
  // The same on text already in memory (the file's bytes).
  void LoadFromText(const std::string& path, std::string_view text);
  void Clear();

 private:
  std::vector<std::string> m_lines;
};

// Extension rule of a language file name: "PASCAL.PAS.lng" gives ".PAS".
// A name without extension is returned itself.
std::string DictExtOf(std::string_view path);

// ---- file masks and comment delimiters ------------------------------------

inline constexpr int MaskPairCount = 5;
inline constexpr size_t MaskDescMax = 32;
inline constexpr size_t MaskMax = 50;

// The ten fields Desc1, Mask1, ..., Desc5, Mask5.
struct TFileMasks {
  std::array<std::string, MaskPairCount> Desc;
  std::array<std::string, MaskPairCount> Mask;
  bool operator==(const TFileMasks&) const = default;
};
// Split at '|': the first nine parts trimmed; Mask5 takes everything after
// the ninth '|' unchanged.
TFileMasks SplitFileMasks(std::string_view masks);
// Desc1, "|" Mask1, "|" Desc2, ... stopping before the first empty field.
std::string JoinFileMasks(const TFileMasks& masks);

// Three-digit code shown for a delimiter field: the code of its first
// character left-padded with "0", "000" when empty.
std::string DelimCodeText(std::string_view delimField);
// The character for a typed code: codes above 255 become 255, a text that
// is not a number gives the character with code 0.
char DelimFromCode(std::string_view codeText);

}  // namespace vesk
