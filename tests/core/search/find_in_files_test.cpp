// Find in files: result records and rows, the cap, notes, folder walks
// (order, masks, links, FIFOs, unreadable entries) and the project sources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/projects/project_fixture.h"
#include "fakes/temp_dir.h"
#include "fakes/unprivileged.h"
#include "search/file_mask.h"
#include "search/find_in_files.h"
#include "search/project_texts.h"

namespace vesk {
namespace {

using test::TempDir;

// Drives TFindInFiles over texts held in memory, over folder trees built in a temporary directory
// and over a project slot, and compares whole lists, so that order and count are checked along
// with content. The settings are plain fields that must be filled in before Execute; Results,
// Rows, MatchCount and Error are read after it. In Rows the kept matches come first and the notes
// follow. RowTexts and BoldRows turn the rows into strings, the second one also showing where the
// bold part lies.
std::vector<std::string> RowTexts(const TFindInFiles& s) {
  std::vector<std::string> out;
  for (const TSearchRow& r : s.Rows()) out.push_back(r.Text);
  return out;
}

// Row text with the bold part marked, notes as they are.
std::vector<std::string> BoldRows(const TFindInFiles& s) {
  std::vector<std::string> out;
  for (const TSearchRow& r : s.Rows()) {
    std::string t = r.Text;
    if (!r.Note) {
      // A bold part reaching past the row would make insert throw std::out_of_range, so the bound
      // is reported first.
      EXPECT_LE(r.BoldStart + r.BoldLength, t.size());
      // The closing bracket goes in first, since an insertion at BoldStart would shift the end. In
      // "a.pas (     1): foo needle" the prefix is 16 bytes and the column 4, so "]" goes in at 26
      // and then "[" at 20.
      t.insert(r.BoldStart + r.BoldLength, "]");
      t.insert(r.BoldStart, "[");
    }
    out.push_back(t);
  }
  return out;
}

TFindInFiles InMemory(const std::string& fileName, const std::string& text, const std::string& pattern,
                      uint32_t options) {
  TFindInFiles s;
  s.Where = swOpenFiles;
  s.FindText = pattern;
  s.Options = options;
  // The content is handed over as a string, so the file name need not exist on disk; it serves for
  // the records and the row prefix.
  s.Texts = {{fileName, true, text, {}}};
  // gtest's ASSERT macros work only in functions returning void, so helpers that return a value
  // use EXPECT.
  EXPECT_TRUE(s.Execute());
  return s;
}

TEST(FindInFiles, RecordsAndRowsOfMatches) {
  struct TCase {
    const char* name;
    std::string file, text, pattern;
    uint32_t options;
    // Order of a record: line, column in the raw line, column after the leading spaces are
    // removed, length, file, stripped line. The second hit in "   foo needle" has raw column 7 and
    // stripped column 4.
    std::vector<TFoundRec> records;
    std::vector<std::string> rows;
  };
  const std::string dir = "/w/";
  // A match that begins in the removed blanks keeps its full length and gets a negative stripped
  // column; the row then clips it. " +foo" on "   foo" gives -3 and 6, so bold covers bytes 0 to
  // 3. "^ " on "  x" gives -2 and 1, which ends before the text, so the bold part is empty at
  // offset 0.
  const std::vector<TCase> cases = {
      {"first line is line 0; leading spaces removed",
       dir + "a.pas", "Needle\r\n   foo needle\r\n", "needle", 0,
       {{0, 0, 0, 6, dir + "a.pas", "Needle"}, {1, 7, 4, 6, dir + "a.pas", "foo needle"}},
       {"a.pas (     0): [Needle]", "a.pas (     1): foo [needle]"}},
      {"tabs stay in the line",
       dir + "t.pas", "\t x\n", "x", 0, {{0, 2, 2, 1, dir + "t.pas", "\t x"}}, {"t.pas (     0): \t [x]"}},
      {"a regular expression is bold over its own length",
       dir + "r.pas", "a Neeedle b", "Ne+dle", soRegExpr, {{0, 2, 2, 7, dir + "r.pas", "a Neeedle b"}},
       {"r.pas (     0): a [Neeedle] b"}},
      {"a match starting in the removed blanks is cut",
       dir + "c.pas", "   foo", " +foo", soRegExpr, {{0, 0, -3, 6, dir + "c.pas", "foo"}}, {"c.pas (     0): [foo]"}},
      {"a match wholly in the removed blanks has no bold part",
       dir + "e.pas", "  x", "^ ", soRegExpr, {{0, 0, -2, 1, dir + "e.pas", "x"}}, {"e.pas (     0): []x"}},
      {"a name with a colon, blanks and quotes: bold starts at the stored offset",
       dir + "my: \"odd\" \xC3\xA4.pas", "k: x", "x", 0,
       {{0, 3, 3, 1, dir + "my: \"odd\" \xC3\xA4.pas", "k: x"}}, {"my: \"odd\" \xC3\xA4.pas (     0): k: [x]"}},
      {"line numbers take six places and grow past them",
       dir + "n.pas", std::string(1234567, '\n') + "x", "x", 0,
       {{1234567, 0, 0, 1, dir + "n.pas", "x"}}, {"n.pas (1234567): [x]"}},
      {"empty matches are rows with an empty bold part",
       dir + "m.pas", "ab\n", "b*$", soRegExpr, {{0, 1, 1, 1, dir + "m.pas", "ab"}, {0, 2, 2, 0, dir + "m.pas", "ab"}},
       {"m.pas (     0): a[b]", "m.pas (     0): ab[]"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFindInFiles s = InMemory(c.file, c.text, c.pattern, c.options);
    EXPECT_EQ(s.Results(), c.records);
    // Two rows of one line can have the same text and differ in the bold part alone: "b*$" on "ab"
    // matches the b at 1 and then the empty end at 2, giving a[b] and ab[].
    EXPECT_EQ(BoldRows(s), c.rows);
  }
}

TEST(FindInFiles, CapKeepsTheFirstMatchesAndCountsTheRest) {
  struct TCap {
    int matches;
    size_t cap;
    std::vector<std::string> tail;  // rows after the kept results
  };
  // The count note appears once the matches exceed the cap: 1001 matches fit the default exactly,
  // 1002 do not.
  const std::vector<TCap> cases = {
      {1001, TFindInFiles::DefaultCap, {}},
      {1002, TFindInFiles::DefaultCap, {"Only the first 1001 of 1002 matches are listed."}},
      {5, 2, {"Only the first 2 of 5 matches are listed."}},
  };
  for (const TCap& c : cases) {
    SCOPED_TRACE(c.matches);
    std::string text;
    // A line holds a single x followed by its own number, so there is one match per line and a
    // kept row tells which match it is.
    for (int i = 0; i < c.matches; ++i) text += "x" + std::to_string(i) + "\n";
    TFindInFiles s;
    s.Where = swOpenFiles;
    s.FindText = "x";
    s.Options = 0;
    s.Cap = c.cap;
    // The second text is marked as not readable and has no content. It must end up as a note
    // without changing the match count.
    s.Texts = {{"/f.pas", true, text, {}}, {"/gone/none.pas", false, {}, {}}};
    ASSERT_TRUE(s.Execute());
    // Counting goes on after the cap is reached; otherwise the note could not name the total.
    EXPECT_EQ(s.MatchCount(), static_cast<size_t>(c.matches));
    // Fatal on a wrong size, because back() and the iterator offset below rely on it.
    ASSERT_EQ(s.Results().size(), std::min<size_t>(c.cap, c.matches));
    // Shows that the first matches are the ones kept: with 5 matches and a cap of 2 the last
    // result is "x1".
    EXPECT_EQ(s.Results().back().LineText, "x" + std::to_string(s.Results().size() - 1));
    // The count note comes first among the notes, the others follow.
    std::vector<TSearchRow> tail(s.Rows().begin() + static_cast<long>(s.Results().size()), s.Rows().end());
    std::vector<std::string> expected = c.tail;
    expected.push_back("Not searched, cannot be read: /gone/none.pas");
    std::vector<std::string> got;
    for (const auto& r : tail) {
      EXPECT_TRUE(r.Note);
      got.push_back(r.Text);
    }
    EXPECT_EQ(got, expected);
  }
}

TEST(FindInFiles, InvalidRegularExpressionSearchesNothing) {
  TFindInFiles s;
  s.Where = swOpenFiles;
  s.FindText = "[x";
  s.Options = soRegExpr;
  // The text holds the pattern literally, so falling back to a plain search would produce a row
  // and fail the test.
  s.Texts = {{"/f.pas", true, "[x", {}}};
  EXPECT_FALSE(s.Execute());
  EXPECT_EQ(s.Error(), "Invalid regular expression '[x'");
  EXPECT_TRUE(s.Rows().empty());
  EXPECT_EQ(s.MatchCount(), 0u);
}

TEST(FindInFiles, PatternTooComplexEndsThatTextOnlyWithANote) {
  TempDir d;
  // The run of a's can be split among the nested repeats in a huge number of ways, and the "!"
  // makes them all fail at "$", which drives the matcher into its limit.
  const std::string bad = std::string(30000, 'a') + "!\n";
  d.Write("src/1.pas", "aa\n" + bad + "aa\n");
  d.Write("src/2.pas", "aa\n");
  TFindInFiles s;
  s.Where = swDirectories;
  s.Directory = d / "src/*.pas";
  s.FindText = "^(a+)+$";
  s.Options = soRegExpr;
  ASSERT_TRUE(s.Execute());
  EXPECT_EQ(RowTexts(s), (std::vector<std::string>{"1.pas (     0): aa", "2.pas (     0): aa",
                                                   "Not searched to the end, pattern too complex: " + (d / "src/1.pas")}));
}

TEST(FileMask, MatchesNamesWithoutCase) {
  struct TMask {
    const char* name;
    const char* mask;
    bool match;
  };
  // "*.*" also takes names without a dot, and an empty mask takes no file name. "*ab?" on "abcabd"
  // needs the star to give way: the "ab" at 0 leaves "abd" over, the one at 3 fits. Case folds for
  // ASCII letters, so the bytes E4 and C4 stay different.
  const std::vector<TMask> cases = {
      {"a.pas", "*.pas", true},     {"A.PAS", "*.pas", true},    {"a.pas.bak", "*.pas", false},
      {"Makefile", "*.*", true},    {"a.b", "*.*", true},         {"a.inc", "?.inc", true},
      {"ab.inc", "?.inc", false},   {"x", "*", true},             {"", "*", true},
      {"abcabd", "*ab?", true},     {"abc", "a*b*c*", true},      {"\xE4.pas", "\xC4.pas", false},
      {"main.pas", "main.pas", true}, {"main.pas", "", false},    {"aaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
  };
  for (const TMask& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
  }
}

TEST(FindInFiles, SplitDirectoryTakesTheMaskOrAWholeFolder) {
  TempDir d;
  d.Write("p q/x.pas", "");
  struct TSplit {
    std::string text, folder, mask;
  };
  // Path() ends in a slash but the folders returned by SplitDirectory do not, except for the root
  // itself.
  const std::string root = d.Path().substr(0, d.Path().size() - 1);
  // A text naming an existing folder, with or without a final slash, gets "*.*". "missing/" does
  // not exist, so it is split at the slash and the mask stays empty. Dot parts and doubled slashes
  // are resolved in the folder.
  const std::vector<TSplit> cases = {
      {d / "p q/*.pas", root + "/p q", "*.pas"},
      {d / "p q", root + "/p q", "*.*"},
      {d / "p q/", root + "/p q", "*.*"},
      {d / "p q/./../p q//*.inc", root + "/p q", "*.inc"},
      {d / "missing/", root + "/missing", ""},
      {"/*.pas", "/", "*.pas"},
  };
  for (const TSplit& c : cases) {
    SCOPED_TRACE(c.text);
    std::string folder, mask;
    TFindInFiles::SplitDirectory(c.text, folder, mask);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(mask, c.mask);
  }
}

// A folder tree with odd names, links and a FIFO.
class FolderSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    d.Write("top/b.pas", "needle b\n");
    d.Write("top/\xC3\xA4 \"q\".pas", "needle odd\n");
    d.Write("top/A.PAS", "needle A\n");
    d.Write("top/c.inc", "needle c\n");
    d.Write("top/Sub/z.pas", "needle z\n");
    d.Write("top/sub2/deep/x.pas", "needle x\n");
    d.Write("top/a sub/y.pas", "needle y\n");
    ::symlink((d / "top").c_str(), (d / "top/Sub/loop").c_str());        // a link back up: never entered
    ::symlink((d / "top/b.pas").c_str(), (d / "top/sub2/b-link.pas").c_str());  // the same file again
    ::symlink((d / "top/c.inc").c_str(), (d / "top/sub2/c-link.pas").c_str());  // a file only a link reaches
    ::symlink((d / "nowhere").c_str(), (d / "top/sub2/dangling.pas").c_str());
    ::mkfifo((d / "top/fifo.pas").c_str(), 0600);
  }
  std::vector<std::string> Search(const std::string& directory, bool subdirs) {
    TFindInFiles s;
    s.Where = swDirectories;
    s.Directory = directory;
    s.IncludeSubdirs = subdirs;
    s.FindText = "needle";
    // Every file of the tree holds "needle" as a word of its own, so whole-word search loses none
    // of them.
    s.Options = soWholeWords;
    EXPECT_TRUE(s.Execute());
    for (const TFoundRec& r : s.Results()) EXPECT_EQ(r.Line, 0);
    return RowTexts(s);
  }
  TempDir d;
};

TEST_F(FolderSearch, FilesByNameThenSubfoldersDepthFirstEachFileOnce) {
  // Names sort without regard to case: "a sub" comes before "Sub", which byte order would reverse.
  // The links in sub2 lead to files already searched, so they add no rows. The dangling link and
  // the FIFO leave neither row nor note; opening a FIFO for reading would wait for a writer.
  EXPECT_EQ(Search(d / "top/*.*", true), (std::vector<std::string>{
                                              "A.PAS (     0): needle A",
                                              "b.pas (     0): needle b",
                                              "c.inc (     0): needle c",
                                              "\xC3\xA4 \"q\".pas (     0): needle odd",
                                              "y.pas (     0): needle y",
                                              "z.pas (     0): needle z",
                                              "x.pas (     0): needle x",
                                          }));
}

TEST_F(FolderSearch, MaskAndSubfolderChoice) {
  struct TWalk {
    std::string directory;
    bool subdirs;
    std::vector<std::string> rows;
  };
  // When the walk starts in sub2, or the mask leaves the target out, the link is the first way to
  // the file, and the row carries the link's name. "top/sub2" without a mask searches every file
  // name there, but not the folder "deep".
  const std::vector<TWalk> cases = {
      {d / "top/*.pas", false,
       {"A.PAS (     0): needle A", "b.pas (     0): needle b", "\xC3\xA4 \"q\".pas (     0): needle odd"}},
      {d / "top/sub2/*.pas", true,
       {"b-link.pas (     0): needle b", "c-link.pas (     0): needle c", "x.pas (     0): needle x"}},
      {d / "top/?.inc", true, {"c.inc (     0): needle c"}},
      {d / "top/sub2", false, {"b-link.pas (     0): needle b", "c-link.pas (     0): needle c"}},
  };
  for (const TWalk& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(Search(c.directory, c.subdirs), c.rows);
  }
}

TEST_F(FolderSearch, MissingFolderIsANote) {
  // A missing folder does not make Execute fail; the note names the folder without the mask.
  EXPECT_EQ(Search(d / "none/*.pas", true),
            (std::vector<std::string>{"Not searched, cannot be read: " + d.Path() + "none"}));
}

// Run as "nobody" so that root's rights do not read the files anyway.
TEST_F(FolderSearch, UnreadableFileAndFolderAreNotedAndSkipped) {
  d.Write("top/locked/in.pas", "needle in\n");
  // The other user has to pass through the temporary directory, or every file below it would be
  // unreadable too.
  ASSERT_EQ(::chmod(d.Path().c_str(), 0755), 0);
  ::chmod((d / "top/b.pas").c_str(), 0);
  ::chmod((d / "top/locked").c_str(), 0);
  // b-link.pas leads to the unreadable b.pas and adds no second note. c-link.pas does get a row,
  // because "*.pas" passes over c.inc, the file it points to.
  const std::vector<std::string> expected = {
      "A.PAS (     0): needle A",
      "\xC3\xA4 \"q\".pas (     0): needle odd",
      "y.pas (     0): needle y",
      "z.pas (     0): needle z",
      "c-link.pas (     0): needle c",
      "x.pas (     0): needle x",
      "Not searched, cannot be read: " + (d / "top/b.pas"),
      "Not searched, cannot be read: " + (d / "top/locked"),
  };
  // The outcome comes back as a number, so the rows are printed to show what differed.
  int rc = test::RunUnprivileged([&] {
    std::vector<std::string> rows = Search(d / "top/*.pas", true);
    for (const std::string& r : rows) std::fprintf(stderr, "row: %s\n", r.c_str());
    return rows == expected ? 0 : 1;
  });
  ::chmod((d / "top/b.pas").c_str(), 0644);
  ::chmod((d / "top/locked").c_str(), 0755);
  // GTEST_SKIP leaves the test, so the access rights are restored before this point and the tree
  // can be removed.
  if (rc == test::NoPrivilegeDrop) GTEST_SKIP() << "cannot give up root's rights here";
  EXPECT_EQ(rc, 0);
}

TEST(ProjectTexts, ProjectFilesAndOpenTabsInTheirOrder) {
  test::ProjectFixture f;
  f.AddProject("A|Hay", "proj/Hay.ppro",
               "[MainParams]\r\nMainFile=main.pas\r\n"
               "[Files]\r\nFile1=lib\\u1.pas\r\nFile2=out.LST\r\nFile3=main.pas\r\n"
               "[Units]\r\nu1=lib\\u1.pas\r\nbin=lib\\bin.PCU\r\ngone=lib\\gone.pas\r\nagain=main.pas\r\n"
               "[Includes]\r\ninc=defs.inc\r\n");
  f.dir.Write("proj/main.pas", "needle main\r\n");
  f.dir.Write("proj/lib/u1.pas", "needle on disk\r\n");
  f.dir.Write("proj/lib/bin.PCU", "needle compiled\r\n");
  f.dir.Write("proj/out.LST", "needle listing\r\n");
  f.dir.Write("proj/defs.inc", "needle inc\r\n");
  f.Start();
  f.Load("Hay");
  tProjRec& slot = f.Slot(0);
  ASSERT_EQ(slot.Tabs.size(), 3u);
  // The first tab is u1.pas. Its file still says "needle on disk", so the rows below tell whether
  // the editor's text was used.
  f.Shown(*slot.Tabs[0]).ReplaceText("edited needle\r\n");  // unsaved

  auto run = [](std::vector<TSearchText> texts, int where) {
    TFindInFiles s;
    s.Where = where;
    s.FindText = "needle";
    s.Texts = std::move(texts);
    EXPECT_TRUE(s.Execute());
    return RowTexts(s);
  };
  const std::string p = f.dir / "proj/";
  // The main file comes first, then units, then includes. main.pas is listed again among the files
  // and units but searched once; the .PCU and .LST files are left out although they contain the
  // word. The missing unit becomes a note, with its backslash turned into a slash.
  EXPECT_EQ(run(ProjectTexts(slot), swProject), (std::vector<std::string>{
                                                    "main.pas (     0): needle main",
                                                    "u1.pas (     0): edited needle",
                                                    "defs.inc (     0): needle inc",
                                                    "Not searched, cannot be read: " + p + "lib/gone.pas",
                                                }));
  // Tab order applies here, not project order, so u1.pas precedes main.pas. The slot has three
  // tabs, yet out.LST gives no row.
  EXPECT_EQ(run(OpenFileTexts(slot), swOpenFiles), (std::vector<std::string>{
                                                       "u1.pas (     0): edited needle",
                                                       "main.pas (     0): needle main",
                                                   }));
  // Without a project there is nothing to search.
  EXPECT_TRUE(ProjectTexts(f.Slot(1)).empty());
}

}  // namespace
}  // namespace vesk
