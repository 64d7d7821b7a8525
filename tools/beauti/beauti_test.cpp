// The indenter's rules, and the library through the program's loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pascal_indent.h"
#include "platform/formatter_lib.h"

namespace {

// Checks the indenter directly with pairs of input and expected text, then the built library
// through the program's loader. Lines() splits both texts the same way, so they compare line by
// line. Its loop runs one step past the end to keep the last piece: "a\n" gives "a" and an empty
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

struct IndentCase {
  const char* name;
  const char* input;
  const char* expected;
};

// The inputs have missing or wrong indentation, so the expected text follows from the block
// structure alone. In "chained then" each open "then" adds a level: c sits three levels deep at
// six blanks, and its semicolon ends both statements, which brings d back to two.
TEST(PascalIndent, Blocks) {
  const IndentCase cases[] = {
      {"program body",
       "program p;\nvar\na: byte;\n   b: word;\nbegin\na := 1;\n      if a = 1 then\nb := 2\nelse\nb := 3;\nend.",
       "program p;\nvar\n  a: byte;\n  b: word;\nbegin\n  a := 1;\n  if a = 1 then\n    b := 2\n  else\n    b := 3;\nend."},
      {"nested begin, else on end line",
       "procedure x;\nbegin\nif a then begin\nb;\nend else begin\nc;\nend;\nend;",
       "procedure x;\nbegin\n  if a then begin\n    b;\n  end else begin\n    c;\n  end;\nend;"},
      {"begin under a then",
       "begin\nwhile a do\nbegin\nb;\nend;\nend.",
       "begin\n  while a do\n  begin\n    b;\n  end;\nend."},
      {"chained then",
       "begin\nif a then\nif b then\nc;\nd;\nend.",
       "begin\n  if a then\n    if b then\n      c;\n  d;\nend."},
      {"case with a block label",
       "begin\ncase x of\n1: y;\n2: begin\nz;\nend;\nelse\nw;\nend;\nend.",
       "begin\n  case x of\n    1: y;\n    2: begin\n      z;\n    end;\n    else\n      w;\n  end;\nend."},
      {"repeat and try",
       "begin\nrepeat\ntry\na;\nexcept\nb;\nend;\nuntil c;\nend.",
       "begin\n  repeat\n    try\n      a;\n    except\n      b;\n    end;\n  until c;\nend."},
      {"record with variant part",
       "type\nTR = record\na: byte;\ncase b: byte of\n0: (x: word);\nend;\nvar r: TR;",
       "type\n  TR = record\n    a: byte;\n    case b: byte of\n      0: (x: word);\n  end;\nvar r: TR;"},
      {"class body, forward class",
       "type\nTA = class;\nTB = class(TObject)\nprivate\nf: byte;\npublic\nprocedure p;\nend;",
       "type\n  TA = class;\n  TB = class(TObject)\n  private\n    f: byte;\n  public\n    procedure p;\n  end;"},
      {"comments and strings hide keywords",
       "begin\nwriteln('begin end');\n{ begin\n   kept as it is\n end }\nx; // begin\nend.",
       "begin\n  writeln('begin end');\n  { begin\n   kept as it is\n end }\n  x; // begin\nend."},
      {"unit end and blank lines",
       "unit u;\ninterface\nimplementation\n   \nprocedure p;\nbegin\nend;\nend.",
       "unit u;\ninterface\nimplementation\n\nprocedure p;\nbegin\nend;\nend."},
      {"assembler block with ; comments",
       "procedure p;\nbegin\nasm\nldi r16, 1 ; end of story\nend;\nend;",
       "procedure p;\nbegin\n  asm\n    ldi r16, 1 ; end of story\n  end;\nend;"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = Lines(c.input);
    // The vector is changed in place. Empty options mean the default width, which the expected
    // texts take as two blanks per level.
    ASSERT_TRUE(beauti::IndentPascal(lines, {})) << c.name;
    EXPECT_EQ(lines, Lines(c.expected)) << c.name;
  }
}

TEST(PascalIndent, RefusesUnbalancedTextAndLeavesItAlone) {
  const char* bad[] = {
      "begin\nx;\n",              // no end
      "x;\nend;\nend;",          // end without a block
      "begin\nrepeat\nx;\nend;",  // end closing a repeat
      "begin\nuntil x;\nend.",   // until without repeat
      "begin\n{ open\nend.",      // comment never closed
  };
  for (const char* text : bad) {
    std::vector<std::string> lines = Lines(text);
    EXPECT_FALSE(beauti::IndentPascal(lines, {})) << text;
    // A refusal must not leave half the lines indented: the vector still equals the input, even
    // where the fault shows only at the end of the text.
    EXPECT_EQ(lines, Lines(text));
  }
}

TEST(PascalIndent, WidthAndUntouchedLineContent) {
  // Only the leading blank space is replaced: the tab and blank become four blanks, while the
  // inner double blanks, the doubled quote and the trailing blanks stay.
  std::vector<std::string> lines = {"begin", "\t x  :=  'a''b' ;  ", "end."};
  ASSERT_TRUE(beauti::IndentPascal(lines, {4}));
  EXPECT_EQ(lines, (std::vector<std::string>{"begin", "    x  :=  'a''b' ;  ", "end."}));
}

TEST(FormatterLibrary, LoadsAndFormatsThroughTheCInterface) {
  vesk::TFormatterLib lib;
  // Two failed loads come first, to show that the same object can still load the real library
  // afterwards.
  EXPECT_FALSE(lib.Load("/nonexistent/libBeauti.so"));
  EXPECT_FALSE(lib.Loaded());
  EXPECT_FALSE(lib.Load(__FILE__));  // not a library
  // An ASSERT, because the steps below mean nothing without a loaded library.
  ASSERT_TRUE(lib.Load(BEAUTI_LIB));
  std::vector<std::string> lines = {"begin", "x;", "end."};
  EXPECT_TRUE(lib.Execute(lines));
  // The library takes its width from Beauti.ini in its own folder. Two blanks are right as long as
  // no such file there sets another width.
  EXPECT_EQ(lines[1], "  x;");
  std::vector<std::string> bad = {"end;"};
  // An "end" without a block makes the indenter refuse, so the library returns before calling
  // SetLines and the caller's line stays as it was.
  EXPECT_FALSE(lib.Execute(bad));
  EXPECT_EQ(bad[0], "end;");
  lib.Unload();
  // After Unload a call has to report failure and not jump into code that is no longer mapped.
  EXPECT_FALSE(lib.Execute(lines));
}

}  // namespace
