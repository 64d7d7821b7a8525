// The settings store on real files: encodings, edits, listings and paths.
#include "app/ini_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

// The inode number serves as a mark of identity for a file: a save that puts a new file in place
// of the old one gives another number, while a write that is left out keeps it. A path that stat
// cannot read gives 0.
uint64_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

TEST(IniEditor, KeepsOtherLinesByteForByte) {
  test::TempDir dir;
  // The text mixes CRLF with one lone LF and ends without a line break, so any normalising of
  // lines that were not edited would show in the comparison below.
  std::string original = "; comment\r\n[Main]\r\nA = 1\r\n\r\nodd line\n[Other]\r\nB=2";
  std::string path = dir.Write("a.ini", original);
  TIniEditor ini(path);
  // The four writes take different paths: replace a value, add an entry to a section that has
  // others, replace the unfinished last line, and append a section that does not exist yet.
  ini.WriteStr("Main", "A", "5");
  ini.WriteStr("Main", "C", "new");
  ini.WriteStr("Other", "B", "3");
  ini.WriteStr("Third", "X", "y");
  // The rewritten line loses the blanks around its equals sign ("A = 1" becomes "A=5"), C lands
  // after the last entry and before the blank line, and "B=3" gains the line break it lacked so
  // that [Third] can start a line of its own.
  EXPECT_EQ(dir.Read("a.ini"),
            "; comment\r\n[Main]\r\nA=5\r\nC=new\r\n\r\nodd line\n[Other]\r\nB=3\r\n[Third]\r\nX=y\r\n");
}

// ---- reading the typed values -------------------------------------------

// One file holding every stored text of the tables below, key = row number.
class IniRead : public ::testing::Test {
 protected:
  // Works with the Row struct of any test, provided it has a string member "stored". Row i is
  // stored under the key "k" + i, so the order of a table decides its key names.
  template <typename Row>
  void Store(const std::vector<Row>& rows) {
    std::string text = "[T]\r\n";
    for (size_t i = 0; i < rows.size(); ++i) text += "k" + std::to_string(i) + "=" + rows[i].stored + "\r\n";
    // The path stays empty until this point, so a test has to call Store before it builds its
    // TIniEditor.
    path = dir.Write("t.ini", text);
  }
  test::TempDir dir;
  std::string path;
};

// True is "yes", "true" or "1", without regard to case or outer blanks. Any other stored text in
// the table reads as false, even where the default is true: "on", "01" and the empty value do not
// fall back to it.
TEST_F(IniRead, Booleans) {
  struct Row { std::string stored; bool def; bool expected; };
  std::vector<Row> rows = {
      {"yes", false, true}, {"YES", false, true},  {"True", false, true}, {"tRuE", false, true},
      {"1", false, true},   {"on", true, false},   {"01", true, false},   {"0", true, false},
      {"False", true, false}, {"", true, false},   {"y", true, false},    {" yes ", false, true},
  };
  Store(rows);
  TIniEditor ini(path);
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(ini.ReadBool("T", "k" + std::to_string(i), rows[i].def), rows[i].expected) << "stored '" << rows[i].stored << "'";
  // A missing key is the one case here that returns the default, so both defaults are tried.
  EXPECT_TRUE(ini.ReadBool("T", "missing", true));
  EXPECT_FALSE(ini.ReadBool("T", "missing", false));
}

// The whole text has to be a number, or the default comes back. Decimal values must fit into
// int32_t, so 2147483648 fails while -2147483648 passes. Hex values, marked by $ or 0x, may use
// the full 32 bits and wrap: $FFFFFFFF reads as -1, but $100000000 needs 33 bits and fails.
TEST_F(IniRead, Integers) {
  struct Row { std::string stored; int32_t expected; };
  // No row expects -77 as a parsed number, so this result can come from nothing but the default.
  const int32_t def = -77;
  std::vector<Row> rows = {
      {"12abc", def},       {"$1F", 31},           {"$ff", 255},          {"-5", -5},
      {"+7", 7},            {"2147483647", 2147483647}, {"2147483648", def}, {"-2147483648", INT32_MIN},
      {"-2147483649", def}, {"$FFFFFFFF", -1},     {"$100000000", def},   {"0x10", 16},
      {"", def},            {"1 2", def},          {"-$10", -16},         {"$", def},
      {"007", 7},           {"1.0", def},          {"99999999999999999999", def},
  };
  Store(rows);
  TIniEditor ini(path);
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(ini.ReadInt("T", "k" + std::to_string(i), def), rows[i].expected) << "stored '" << rows[i].stored << "'";
  // The lowest integer passes through as a default like any other value; it has no special meaning
  // to the reader.
  EXPECT_EQ(ini.ReadInt("T", "missing", INT32_MIN), INT32_MIN);
}

// Point and comma both work as the decimal sign, so "2,5E3" is 2500. Text that is only partly a
// number, an exponent without digits, a value beyond the range of double such as 1e400, and the
// words "nan" and "inf" give the default.
TEST_F(IniRead, Reals) {
  struct Row { std::string stored; double expected; };
  // Differs from the parsed values in the table, so a fallback cannot pass for a successful read.
  const double def = -1.25;
  std::vector<Row> rows = {
      {"0.5", 0.5},  {"1,5", 1.5},  {"1E-5", 1e-5}, {"12.25", 12.25}, {"-3", -3},  {"+2", 2},
      {"abc", def},  {"1.2.3", def}, {"1e400", def}, {"nan", def},     {"inf", def}, {"", def},
      {"1e", def},   {"+-1", def},  {".5", 0.5},    {"2,5E3", 2500},
  };
  Store(rows);
  TIniEditor ini(path);
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_DOUBLE_EQ(ini.ReadReal("T", "k" + std::to_string(i), def), rows[i].expected) << "stored '" << rows[i].stored << "'";
  EXPECT_DOUBLE_EQ(ini.ReadReal("T", "missing", 0.1), 0.1);
}

TEST_F(IniRead, CharsAndTexts) {
  struct Row { std::string stored; };
  // The position gives the key: k0 is empty, k1 a plain word, k2 longer than the limit of 255, k3
  // padded, and k4 holds further equals signs.
  std::vector<Row> rows = {{""}, {"xyz"}, {std::string(300, 'v')}, {"  padded  "}, {"b=c=d"}};
  Store(rows);
  TIniEditor ini(path);
  EXPECT_EQ(ini.ReadChar("T", "k0", '#'), '#');  // empty stored value: the default
  EXPECT_EQ(ini.ReadChar("T", "k1", '#'), 'x');
  EXPECT_EQ(ini.ReadChar("T", "missing", '#'), '#');
  // Unlike ReadChar, ReadStr takes an empty stored value as a real value and does not return the
  // default.
  EXPECT_EQ(ini.ReadStr("T", "k0", "x"), "");
  // Of the 300 stored characters, 255 come back.
  EXPECT_EQ(ini.ReadStr("T", "k2", ""), std::string(255, 'v'));
  EXPECT_EQ(ini.ReadStr("T", "k3", ""), "padded");
  // The first equals sign splits key from value; later ones belong to the value.
  EXPECT_EQ(ini.ReadStr("T", "k4", ""), "b=c=d");
  EXPECT_EQ(ini.ReadStr("t", "K1", ""), "xyz");  // no case
  // Blanks around the section and key names passed by the caller are dropped before the search.
  EXPECT_EQ(ini.ReadStr(" T ", " k1 ", ""), "xyz");
  EXPECT_EQ(ini.ReadStr("T", "missing", "dflt"), "dflt");
  // An empty section or key name matches nothing, so the read ends in the default.
  EXPECT_EQ(ini.ReadStr("", "k1", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadStr("T", "", "dflt"), "dflt");
}

TEST(IniEditor, FirstOccurrenceCounts) {
  test::TempDir dir;
  // [s] and [S] are the same name to the reader, which makes the second head a duplicate. The key
  // k occurs three times, with a different value each time, to show which one is read.
  std::string path = dir.Write("d.ini", "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\nother=4\r\n;x=5\r\n");
  TIniEditor ini(path);
  EXPECT_EQ(ini.ReadStr("S", "k", ""), "1");
  EXPECT_EQ(ini.ReadStr("S", "other", "none"), "none");  // only the first section counts
  EXPECT_EQ(ini.ReadStr("s", ";x", "none"), "none");     // a comment, not an entry
}

// ---- writing the typed values -------------------------------------------

TEST(IniEditor, WritesTypedValuesInTheirTextForm) {
  // The line is what stands under [S] after the write, without its line break.
  struct Row { std::function<void(TIniEditor&)> write; std::string line; };
  // Reals are written with up to 15 significant digits, so 1/3 ends after fifteen threes. The
  // exponent has no plus sign and no leading zeros, and negative zero loses its sign. Texts stop
  // at the first line break, since "b" would otherwise become a line of its own in the file, and
  // are cut to 255 characters.
  std::vector<Row> rows = {
      {[](TIniEditor& i) { i.WriteBool("S", "K", true); }, "K=True"},
      {[](TIniEditor& i) { i.WriteBool("S", "K", false); }, "K=False"},
      {[](TIniEditor& i) { i.WriteInt("S", "K", -12); }, "K=-12"},
      {[](TIniEditor& i) { i.WriteInt("S", "K", 5); }, "K=5"},
      {[](TIniEditor& i) { i.WriteInt("S", "K", INT32_MIN); }, "K=-2147483648"},
      {[](TIniEditor& i) { i.WriteChar("S", "K", 'x'); }, "K=x"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 0.5); }, "K=0.5"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 12.25); }, "K=12.25"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 1e-5); }, "K=1E-5"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 1e20); }, "K=1E20"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", -0.0); }, "K=0"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 1.0 / 3); }, "K=0.333333333333333"},
      {[](TIniEditor& i) { i.WriteReal("S", "K", 45000.5); }, "K=45000.5"},
      {[](TIniEditor& i) { i.WriteStr("S", "K", "a\r\nb"); }, "K=a"},
      {[](TIniEditor& i) { i.WriteStr("S", "K", std::string(300, 'w')); }, "K=" + std::string(255, 'w')},
      {[](TIniEditor& i) { i.InitEntry("S", "K"); }, "K="},
  };
  for (const Row& r : rows) {
    // A new folder for each row means that the file does not exist before the write. The whole
    // content can then be compared, including the head and the CRLF breaks chosen for a new file.
    test::TempDir dir;
    TIniEditor ini(dir / "w.ini");
    r.write(ini);
    EXPECT_EQ(dir.Read("w.ini"), "[S]\r\n" + r.line + "\r\n");
  }
}

TEST(IniEditor, TypedValuesRoundTrip) {
  test::TempDir dir;
  TIniEditor ini(dir / "r.ini");
  // The values need no more than 15 significant digits (123456789.125 has 12), so the text form
  // loses nothing. The default of -1 is not among them, and a failed read would show.
  for (double v : {0.0, 0.1, -2.5, 1e-5, 123456789.125, 1e15, 45123.75}) {
    ini.WriteReal("R", "v", v);
    EXPECT_DOUBLE_EQ(ini.ReadReal("R", "v", -1), v);
  }
  // Both ends of the int32_t range have to survive; 42 is not in the list and would reveal a
  // fallback.
  for (int32_t v : {0, 1, -1, INT32_MAX, INT32_MIN}) {
    ini.WriteInt("R", "i", v);
    EXPECT_EQ(ini.ReadInt("R", "i", 42), v);
  }
  // The equals sign is stored as "c==" and still reads back, because the line is split at the
  // first one. A semicolon starts a comment at the start of a line, not inside a value.
  for (char c : {'a', ' ', '=', ';'}) {
    ini.WriteChar("R", "c", c);
    // A blank is trimmed away on reading, so it reads as the default.
    EXPECT_EQ(ini.ReadChar("R", "c", '#'), c == ' ' ? '#' : c);
  }
  // InitEntry leaves an entry with an empty value. It exists, so the default "x" is not used.
  ini.InitEntry("R", "e");
  EXPECT_EQ(ini.ReadStr("R", "e", "x"), "");
}

// ---- edits ------------------------------------------------------------------

TEST(IniEditor, EditsTouchOnlyTheirLines) {
  // Both texts are complete files, so a change to a line that the edit should not touch fails the
  // row as well.
  struct Row {
    const char* name;
    std::string before;
    std::function<void(TIniEditor&)> edit;
    std::string after;
  };
  // New lines take the break style of the file, LF or CRLF, and CRLF where the file has no break
  // yet, as with the lone "[A]". A new entry goes below the last entry of its section, or directly
  // below the head if there is none. Replacing and inserting use the first match, while erasing
  // removes every match. InitSection drops the section, so the next write creates it again at the
  // end of the file.
  std::vector<Row> rows = {
      {"LF file keeps LF for new lines", "[A]\nx=1\n",
       [](TIniEditor& i) { i.WriteStr("A", "y", "2"); i.WriteStr("B", "z", "3"); }, "[A]\nx=1\ny=2\n[B]\nz=3\n"},
      {"no final line break", "[A]\r\nx=1", [](TIniEditor& i) { i.WriteStr("A", "y", "2"); }, "[A]\r\nx=1\r\ny=2\r\n"},
      {"head is the last line", "[A]", [](TIniEditor& i) { i.WriteStr("A", "y", "2"); }, "[A]\r\ny=2\r\n"},
      {"new entry after the last entry, before blanks and comments",
       "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\n", [](TIniEditor& i) { i.WriteStr("A", "y", "2"); },
       "[A]\r\nx=1\r\ny=2\r\n\r\n; about B\r\n[B]\r\n"},
      {"new section at the end", "top\r\n[A]\r\nx=1\r\n", [](TIniEditor& i) { i.WriteStr("New", "k", "v"); },
       "top\r\n[A]\r\nx=1\r\n[New]\r\nk=v\r\n"},
      {"value replaced keeps the key as written", "[Ed]\r\n  tabsize = 3  \r\n",
       [](TIniEditor& i) { i.WriteInt("ED", "TabSize", 8); }, "[Ed]\r\ntabsize=8\r\n"},
      {"first of duplicates replaced", "[A]\r\nk=1\r\nk=2\r\n", [](TIniEditor& i) { i.WriteStr("A", "K", "9"); },
       "[A]\r\nk=9\r\nk=2\r\n"},
      {"first of duplicate sections written", "[A]\r\n[B]\r\n[a]\r\n", [](TIniEditor& i) { i.WriteStr("a", "k", "1"); },
       "[A]\r\nk=1\r\n[B]\r\n[a]\r\n"},
      {"comment holding = is not the key", "[A]\r\n;k=1\r\n", [](TIniEditor& i) { i.WriteStr("A", "k", "2"); },
       "[A]\r\nk=2\r\n;k=1\r\n"},
      {"blanks around names ignored", "[A]\r\nk=1\r\n", [](TIniEditor& i) { i.WriteStr(" A ", " k ", "2"); },
       "[A]\r\nk=2\r\n"},
      {"lines before the first section stay", "x=1\r\n[A]\r\n", [](TIniEditor& i) { i.WriteStr("A", "x", "2"); },
       "x=1\r\n[A]\r\nx=2\r\n"},
      {"erase entry removes every duplicate", "[A]\r\nk=1\r\nm=2\r\nK=3\r\n", [](TIniEditor& i) { i.EraseEntry("a", "k"); },
       "[A]\r\nm=2\r\n"},
      {"erase section removes every head of the name", "c\r\n[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n[a]\r\nz=1",
       [](TIniEditor& i) { i.EraseSection("a"); }, "c\r\n[B]\r\nm=2\r\n"},
      {"init section: only the new entries remain", "[A]\r\nold=1\r\n[B]\r\n",
       [](TIniEditor& i) { i.InitSection("A"); i.WriteStr("A", "new", "2"); }, "[B]\r\n[A]\r\nnew=2\r\n"},
      {"invalid names change nothing", "[A]\r\nk=1\r\n",
       [](TIniEditor& i) {
         // A name must not be able to change how its line is parsed. "A]" would close the head
         // early, "k=" would move the split between key and value, and ";k" would turn the entry
         // into a comment.
         i.WriteStr("A]", "k", "x"); i.WriteStr("A", "k=", "x"); i.WriteStr("A", ";k", "x");
         // "[k]" would read as a head, a name made of blanks is empty after trimming, and "a\nb"
         // would break the entry into two lines.
         i.WriteStr("A", "[k]", "x"); i.WriteStr("A", "  ", "x"); i.WriteStr("A", "a\nb", "x");
         // Empty names are refused, and so are names of 256 characters, one more than the longest
         // value that is stored.
         i.WriteStr("", "k", "x"); i.WriteStr("A", "", "x"); i.WriteStr("A", std::string(256, 'k'), "x");
         // The same length limit holds for section names. Erasing with an empty name must not
         // match anything, such as a line whose key is empty.
         i.WriteStr(std::string(256, 's'), "k", "x"); i.EraseEntry("A", ""); i.EraseSection("");
       },
       "[A]\r\nk=1\r\n"},
      {"erasing what is not there changes nothing", "[A]\r\nk=1",
       [](TIniEditor& i) { i.EraseEntry("A", "z"); i.EraseEntry("Z", "k"); i.EraseSection("Z"); }, "[A]\r\nk=1"},
  };
  for (const Row& r : rows) {
    test::TempDir dir;
    std::string path = dir.Write("e.ini", r.before);
    TIniEditor ini(path);
    r.edit(ini);
    // The comparison reads the file and not the editor, so it covers what was really saved. The
    // row name tells which edit failed.
    EXPECT_EQ(dir.Read("e.ini"), r.after) << r.name;
  }
}

// LastWriteOk speaks for the latest write alone: a refused name sets it to false, and the next
// good write sets it to true again. The refusal does not block later writes.
TEST(IniEditor, InvalidNamesReportALostWrite) {
  test::TempDir dir;
  TIniEditor ini(dir / "n.ini");
  ini.WriteStr("A", "k=", "x");
  EXPECT_FALSE(ini.LastWriteOk());
  ini.WriteStr("A", "k", "x");
  EXPECT_TRUE(ini.LastWriteOk());
  EXPECT_EQ(ini.ReadStr("A", "k", ""), "x");
}

TEST(IniEditor, AWriteThatChangesNothingLeavesTheFileAlone) {
  test::TempDir dir;
  std::string path = dir.Write("s.ini", "[A]\r\nk=1\r\n");
  // Taken before the editor exists, so any replacement of the file by the writes below would be
  // noticed.
  uint64_t inode = InodeOf(path);
  TIniEditor ini(path);
  ini.WriteStr("A", "k", "1");
  // The number is compared in its text form "1", and the names match without regard to case, so
  // this is no change either. A write that had nothing to do still counts as successful.
  ini.WriteInt("a", "K", 1);
  EXPECT_TRUE(ini.LastWriteOk());
  EXPECT_EQ(InodeOf(path), inode);
}

TEST(IniEditor, WriteSectionReplacesTheWholeSection) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  struct Row { const char* name; std::string before; Entries entries; std::string after; };
  // The entries, with the comment between them, are replaced at the place of the first head, while
  // the blank line before the next section stays. Further heads of the same name disappear with
  // their entries. A missing section is appended, after the open last line "k=1" has been given
  // its break. The key "a=b" is left out without stopping the rest.
  std::vector<Row> rows = {
      {"in place, trailing blank kept", "[H]\r\na=\r\n; c\r\nb=\r\n\r\n[X]\r\n", {{"n", ""}, {"m", "1"}},
       "[H]\r\nn=\r\nm=1\r\n\r\n[X]\r\n"},
      {"later heads go", "[H]\r\na=\r\n[X]\r\n[h]\r\nz=\r\n", {{"b", ""}}, "[H]\r\nb=\r\n[X]\r\n"},
      {"missing section appended", "[X]\r\nk=1", {{"b", "2"}}, "[X]\r\nk=1\r\n[H]\r\nb=2\r\n"},
      {"invalid keys skipped", "", {{"a=b", ""}, {"ok", "1"}}, "[H]\r\nok=1\r\n"},
  };
  for (const Row& r : rows) {
    test::TempDir dir;
    std::string path = dir.Write("h.ini", r.before);
    TIniEditor ini(path);
    ini.WriteSection("H", r.entries);
    EXPECT_EQ(dir.Read("h.ini"), r.after) << r.name;
  }
  test::TempDir dir;
  std::string path = dir.Write("h.ini", "[H]\r\na=1\r\n");
  uint64_t inode = InodeOf(path);
  TIniEditor ini(path);
  // The other case of the section name is not a difference; the entries decide whether there is
  // something to save.
  ini.WriteSection("h", {{"a", "1"}});
  EXPECT_EQ(InodeOf(path), inode);  // equal content: not written
}

// ---- listings -----------------------------------------------------------------

TEST(IniEditor, ListingsInFileOrder) {
  test::TempDir dir;
  std::string path =
      dir.Write("l.ini", "[One]\r\nB=\r\nA=1\r\nb=dup\r\n[Two]\r\nlong=" + std::string(300, 'x') + "\r\n[ONE]\r\nC=3\r\n");
  TIniEditor ini(path);
  // The old content shows that each listing replaces the caller's list and does not append to it.
  TStrings list = {"stale"};
  // [ONE] is a repeat of [One] and is listed once, in the spelling of its first head.
  ini.ReadAllSections(list);
  EXPECT_EQ(list, (TStrings{"One", "Two"}));
  // The repeated key "b" is left out, and so is C, which stands below the second head of the same
  // name.
  ini.ReadSection("one", list);
  EXPECT_EQ(list, (TStrings{"B", "A"}));
  // LoadSection gives the entries as "key=value", with the equals sign kept for the empty value of
  // B.
  ini.LoadSection("One", list);
  EXPECT_EQ(list, (TStrings{"B=", "A=1"}));
  // Values come in the order of the keys and keep empty ones, so an index into this list fits the
  // list from ReadSection.
  ini.ReadValues("One", list);
  EXPECT_EQ(list, (TStrings{"", "1"}));
  // The limit of 255 applies to the value; "long=" comes on top of it.
  ini.LoadSection("Two", list);
  EXPECT_EQ(list, (TStrings{"long=" + std::string(255, 'x')}));
  // A section that is missing, or whose name is empty, clears the list, so no entries of an
  // earlier call remain.
  ini.ReadSection("Missing", list);
  EXPECT_TRUE(list.empty());
  ini.ReadValues("", list);
  EXPECT_TRUE(list.empty());
}

TEST(IniEditor, ListingsStopAtTheFirstEmptyName) {
  test::TempDir dir;
  // The line "=orphan" has an empty key and "[]" an empty section name. A listing treats an empty
  // name as its end, so m and C are not reached.
  std::string path = dir.Write("e.ini", "[A]\r\nk=1\r\n=orphan\r\nm=2\r\n[B]\r\n[]\r\n[C]\r\n");
  TIniEditor ini(path);
  TStrings list;
  ini.ReadSection("A", list);
  EXPECT_EQ(list, (TStrings{"k"}));
  ini.ReadAllSections(list);
  EXPECT_EQ(list, (TStrings{"A", "B"}));
  EXPECT_EQ(ini.ReadStr("A", "m", ""), "2");  // the entry is there, only the listing stops
}

TEST(IniEditor, ListingsAreCutToTheBuffer) {
  // Each name takes its length plus a zero byte, and one more zero ends the
  // list: names of 99 characters take 100 bytes each.
  struct Row { size_t names; size_t lastLength; size_t listed; };
  // The limit is 32000 bytes. The third row needs 1 + 319 * 100 + 101 = 32002, so its last name is
  // dropped whole and not shortened.
  std::vector<Row> rows = {
      {320, 99, 319},   // 1 + 320 * 100 = 32001: the last does not fit
      {320, 98, 320},   // 1 + 319 * 100 + 99 = 32000: exactly full
      {320, 100, 319},  // one byte too many for the last
  };
  for (const Row& r : rows) {
    test::TempDir dir;
    std::string keys = "[K]\r\n", sections;
    for (size_t i = 0; i < r.names; ++i) {
      // The numbers 1000 to 1319 all have four digits and differ, so no name is lost as a
      // duplicate.
      std::string name = std::to_string(1000 + i);
      // Names are padded with "n" to 99 characters, except for the last one, whose length decides
      // whether the list fits.
      name += std::string((i + 1 == r.names ? r.lastLength : 99) - name.size(), 'n');
      keys += name + "=v\r\n";
      sections += "[" + name + "]\r\n";
    }
    TIniEditor kini(dir.Write("k.ini", keys)), sini(dir.Write("s.ini", sections));
    TStrings list;
    kini.ReadSection("K", list);
    EXPECT_EQ(list.size(), r.listed) << r.lastLength;
    // Each value is the single character "v", yet the list has the same length: the keys decide
    // where the values are cut.
    kini.ReadValues("K", list);
    EXPECT_EQ(list.size(), r.listed);
    // Section names are held to the same limit as keys.
    sini.ReadAllSections(list);
    EXPECT_EQ(list.size(), r.listed);
  }
}

// ---- paths ----------------------------------------------------------------------

class IniPaths : public ::testing::Test {
 protected:
  // The folders are static and shared by all editors in the process, so the application folder is
  // kept here and put back after each test.
  void SetUp() override { saved = TIniEditor::ApplicationFolder(); }
  void TearDown() override {
    TIniEditor::SetApplicationFolder(saved);
    // The Windows folder is not saved but set to empty, the state in which a name is left without
    // a folder.
    TIniEditor::SetWindowsFolder("");
  }
  std::string saved;
  test::TempDir dir;
};

TEST_F(IniPaths, ResolvesAgainstTheLocationFolder) {
  // Both folders end in a slash, and the expected paths show that joining adds no second one.
  std::string app = dir / "app/", win = dir / "win/";
  std::filesystem::create_directories(dir / "app.d");
  TIniEditor::SetApplicationFolder(app);
  TIniEditor::SetWindowsFolder(win);
  struct Row { TFileLocation loc; std::string name; std::string expected; };
  // Backslashes become slashes, and ".INI" is added when the path has no full stop. A name with a
  // drive letter or a leading slash is absolute and ignores the folder, while one leading
  // backslash counts as relative to it: "\sub\a.ini" ends up below app. An empty name stays empty.
  // The added endings expected here also require a temporary folder without a full stop in its
  // path.
  std::vector<Row> rows = {
      {TFileLocation::PathInFileName, "C:\\cfg\\main", "C:/cfg/main.INI"},
      {TFileLocation::PathInFileName, "rel\\x", "rel/x.INI"},
      {TFileLocation::ApplicationPath, "C:\\x\\demo.ini", "C:/x/demo.ini"},
      {TFileLocation::ApplicationPath, "\\sub\\a.ini", app + "sub/a.ini"},
      {TFileLocation::ApplicationPath, "sub\\a", app + "sub/a.INI"},
      {TFileLocation::ApplicationPath, dir / "abs.ini", dir / "abs.ini"},
      {TFileLocation::WindowsPath, "win", win + "win.INI"},
      {TFileLocation::ApplicationPath, "", ""},
  };
  for (const Row& r : rows) {
    TIniEditor ini(r.name, r.loc);
    EXPECT_EQ(ini.FullPath(), r.expected) << r.name;
  }
  // A full stop anywhere in the path is enough to keep the name as it is.
  TIniEditor::SetApplicationFolder(dir / "app.d");
  // "main" itself has no full stop, but the one in "app.d" prevents the ending. This folder was
  // set without a final slash, so here joining adds one.
  EXPECT_EQ(TIniEditor("main", TFileLocation::ApplicationPath).FullPath(), dir / "app.d/main");
}

TEST_F(IniPaths, LocationFolderIsFixedWhenTheLocationIsSet) {
  TIniEditor::SetApplicationFolder(dir / "first");
  TIniEditor ini("a.ini", TFileLocation::ApplicationPath);
  // The editor already holds its folder, so this later change must not redirect it to another
  // file.
  TIniEditor::SetApplicationFolder(dir / "second");
  EXPECT_EQ(ini.FullPath(), dir / "first/a.ini");
  // Setting the same location again is enough to take over the current folder.
  ini.SetFileLocation(TFileLocation::ApplicationPath);
  EXPECT_EQ(ini.FullPath(), dir / "second/a.ini");
  ini.SetFileLocation(TFileLocation::WindowsPath);  // no Windows folder: the name alone
  EXPECT_EQ(ini.FullPath(), "a.ini");
}

TEST_F(IniPaths, OperationsUseTheResolvedFile) {
  TIniEditor::SetApplicationFolder(dir.Path());
  // The name on disk differs in case from the "sub/stored.INI" that the editor works out.
  dir.Write("sub/Stored.INI", "[S]\r\nk=disk\r\n");
  TIniEditor ini("\\sub\\stored", TFileLocation::ApplicationPath);
  EXPECT_EQ(ini.ReadStr("S", "k", ""), "disk");  // found without regard to case
  ini.WriteStr("S", "k", "new");
  // The write goes to the file that was found and does not create a second one in the other
  // spelling.
  EXPECT_EQ(dir.Read("sub/Stored.INI"), "[S]\r\nk=new\r\n");
  // A new name is resolved against the same folder and gets its ending in the same way; the next
  // write creates the file.
  ini.SetFileName("other");
  ini.WriteStr("S", "k", "x");
  EXPECT_EQ(dir.Read("other.INI"), "[S]\r\nk=x\r\n");
}

// Without a name nothing can be stored, so the write is reported as lost. Reads still give the
// default and listings still clear the list.
TEST(IniEditor, NoFileNameMeansNoFile) {
  TIniEditor ini;
  ini.WriteStr("S", "k", "v");
  EXPECT_FALSE(ini.LastWriteOk());
  EXPECT_EQ(ini.ReadStr("S", "k", "d"), "d");
  TStrings list = {"stale"};
  ini.ReadAllSections(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vesk
