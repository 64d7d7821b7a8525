/*
 * Checks how language files made of "word | number" lines are split and loaded, along with two
 * smaller text formats: file masks separated by bars and delimiter characters written as codes.
 * The line and format tests call free functions directly, while the loading tests go through
 * TDictionary, whose lines, counts and extension must change together on a load. Malformed numbers
 * and missing files are expected to give zeros and empty lists instead of errors.
 */
#include "analysis/dictionary.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using test::TempDir;

// The word is the trimmed text before the first bar and the value is what stands between the first
// and second. A value that is no number counts as 0, and a dollar sign marks hexadecimal, so $FF
// gives 255.
TEST(DictionaryLine, WordAndValueParts) {
  struct Case {
    const char* line;
    const char* word;
    int32_t value;
  } cases[] = {
      {"begin | 8388608", "begin", 8388608},
      {"  Integer   |  50331648  ", "Integer", 50331648},
      {"word | 12 | trailing", "word", 12},
      {"noBar", "noBar", 0},
      {"bad | x12", "bad", 0},
      {"hex | $FF", "hex", 255},
      {"empty |", "empty", 0},
      {"|7", "", 7},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DictWordPart(c.line), c.word) << c.line;
    EXPECT_EQ(DictValuePart(c.line), c.value) << c.line;
  }
}

// HalfCount is the integer half of WordCount, here 3 / 2 = 1. Rows count from 0, so row 2 is "end"
// with 268435456, which is 1 << 28.
TEST(DictionaryLoad, ReadsLinesAndCounts) {
  TempDir dir;
  std::string path = dir.Write("PASCAL.PAS.lng", "and | 1\r\nbegin | 2\r\nend | 268435456\r\n");
  TDictionary d;
  d.LoadDictionary(path);
  EXPECT_EQ(d.DictFile, path);
  EXPECT_EQ(d.DictExt, ".PAS");
  EXPECT_EQ(d.WordCount, 3);
  EXPECT_EQ(d.HalfCount, 1);
  EXPECT_EQ(d.WordAt(1), "begin");
  EXPECT_EQ(d.ValueAt(2), 1 << 28);
}

// The extension comes from the file name alone, so it changes even when there is nothing to read.
TEST(DictionaryLoad, MissingFileEmptiesTheListButKeepsTheExtension) {
  TempDir dir;
  TDictionary d;
  d.LoadFromText("old.pas.lng", "a|1\nb|2\n");
  ASSERT_EQ(d.WordCount, 2);
  d.LoadDictionary(dir / "basic.bas.lng");
  EXPECT_EQ(d.WordCount, 0);
  EXPECT_EQ(d.HalfCount, 0);
  EXPECT_TRUE(d.Lines().empty());
  EXPECT_EQ(d.DictExt, ".BAS");
}

// The last extension is cut off first, and the extension of what remains is the result.
TEST(DictionaryLoad, ExtensionRule) {
  EXPECT_EQ(DictExtOf("C:\\K\\PASCAL.PAS.lng"), ".PAS");
  EXPECT_EQ(DictExtOf("/k/pascal.lng"), "");        // nothing left after the cut
  EXPECT_EQ(DictExtOf("/k/LANGFILE"), "LANGFILE");  // no extension: the name itself
}

// CR LF, LF and a lone CR each end one line. A line end at the close of the text adds no empty
// line, so two of them after "a" give just one.
TEST(DictionaryLoad, LineEnds) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(FileMasks, SplitAndRebuild) {
  TFileMasks m = SplitFileMasks(" Pascal |*.pas| Include|*.inc|Asm|*.asm");
  EXPECT_EQ(m.Desc[0], "Pascal");
  EXPECT_EQ(m.Mask[0], "*.pas");
  EXPECT_EQ(m.Desc[1], "Include");
  EXPECT_EQ(m.Mask[2], "*.asm");
  EXPECT_EQ(m.Desc[3], "");
  EXPECT_EQ(m.Mask[4], "");
  EXPECT_EQ(JoinFileMasks(m), "Pascal|*.pas|Include|*.inc|Asm|*.asm");

  // Unchanged fields give back the same string.
  for (const char* s : {"Pascal|*.pas|Include|*.inc|Asm|*.asm", "", "A|*.a|B|*.b|C|*.c|D|*.d|E|*.e"})
    EXPECT_EQ(JoinFileMasks(SplitFileMasks(s)), s) << s;

  // Mask5 takes the rest unchanged, bars included.
  TFileMasks full = SplitFileMasks("1|a|2|b|3|c|4|d|5| e|f ");
  EXPECT_EQ(full.Desc[4], "5");
  EXPECT_EQ(full.Mask[4], " e|f ");

  // An empty field drops it and everything after it.
  TFileMasks gap = SplitFileMasks("A|*.a|B||C|*.c");
  EXPECT_EQ(JoinFileMasks(gap), "A|*.a|B");
}

// The cast to unsigned char matters where char is signed: code 255 would otherwise compare as -1.
// Numbers above 255 are held at 255, and negative or unreadable ones give 0.
TEST(DelimiterCodes, CodeFieldsAndCharacters) {
  EXPECT_EQ(DelimCodeText("{"), "123");
  EXPECT_EQ(DelimCodeText(""), "000");
  EXPECT_EQ(DelimCodeText("\x14"), "020");
  EXPECT_EQ(DelimCodeText("\xFF"), "255");
  struct Case {
    const char* text;
    unsigned char code;
  } cases[] = {{"123", 123}, {"300", 255}, {"99999999999999", 255}, {"007", 7},
               {"abc", 0},   {"", 0},      {"-5", 0},               {" 42 ", 42}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<unsigned char>(DelimFromCode(c.text)), c.code) << c.text;
}

}  // namespace
}  // namespace vesk
