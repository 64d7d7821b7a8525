// The checker itself: a sound symbol file passes, and each fault that
// would mislead the environment's reader is named.
#include <gtest/gtest.h>

#include "core/toolchain/symfile_checker.h"

namespace vesk::test {
namespace {

// A complete small symbol file that the checker must accept. The records depend on each other: SYM
// M, S fills the open ROM address of CONST S, and FUNC P needs the earlier PROC P. The fault cases
// below find their line by its exact text, so a change here must be repeated there.
const char* const kSound[] = {
    ".DEFINITIONS", "FILE m.pas", "PROGRAM M", "FILE u.pas UNIT", "UNIT U;IF", "TYPE TE, ENUM;3", "   2, A, B;3",
    "X_PROC P;4", "COMMENT   procedure P(a: Byte; b: Byte);4", "IMPLEMENT U", "PROC P;10",
    "COMMENT   procedure P(a: Byte; b: Byte);10", "LOCALP a, BYTE, 0;10", "ENDLOCAL", "END_UNIT", "FILE m.pas",
    "IMPLEMENT M", "MAIN", "VAR X, TE, RAM, $0060;5", "CONST S, STRING, 4, ROM, $;6", "END_PROG", ".CODESTART",
    "UNIT U", "FILE u.pas", "FUNC P, 10, $000054", "FRAME 2", "ENTRY $000054", "LINE 11 $000058 2",
    "ENDFUNC P, $00005C", "SYM M, S, $000100", ".ROMSTART $000000", ".ROMEND $007FFF", ".ROMCONST $000100",
    ".SECTION CODE $000000 $000100", ".SECTION VECTTAB $000000 $000054"};
const std::vector<std::string> kAsm = {"P:", "; 11: x := 1;"};

std::string Text(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t;
}

TEST(SymFileChecker, SoundFilePasses) {
  std::vector<std::string> lines(std::begin(kSound), std::end(kSound));
  TSymFileReport r = CheckSymbolFile(Text(lines), kAsm);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  EXPECT_EQ(r.romConsts, 1);
  // The end of the CODE section less the end of VECTTAB: 256 - 84 = 172.
  EXPECT_EQ(r.codeTotal, 0x100 - 0x54);
  EXPECT_TRUE(r.kinds.count("LOCALP"));
}

TEST(SymFileChecker, EachFaultIsNamed) {
  const struct {
    const char* line;  // line of the sound file to replace
    const char* with;  // "" removes it
    // A fragment of the expected message, not its whole text.
    const char* problem;
  } cases[] = {
      {"COMMENT   procedure P(a: Byte; b: Byte);10", "COMMENT   procedure P(a: Byte; b: Byte);", "cut short"},
      {"ENDLOCAL", "", "swallowed"},
      {"SYM M, S, $000100", "SYM m, S, $000100", "matches no ROM constant"},
      {"LINE 11 $000058 2", "LINE 11 $000058 1", "listing line 1 is"},
      {"FUNC P, 10, $000054", "FUNC Q, 10, $000054", "routine unknown to the reader"},
      {"VAR X, TE, RAM, $0060;5", "VAR S, TE, RAM, $0060;5", "duplicate in the global map"},
      {"UNIT U;IF", "UNIT U ;", "unit header"},
      {"VAR X, TE, RAM, $0060;5", "VAR X, TF, RAM, $0060;5", "unknown type TF"},
      {"VAR X, TE, RAM, $0060;5", "VAR X, TE, RAM, $0060", "no declaration line"},
      {"VAR X, TE, RAM, $0060;5", "VAR X, TE, RAM, 60H;5", "address does not convert"},
      {".CODESTART", "", "no .CODESTART"},
      {"MAIN", "HELLO", "line the reader ignores"},
      {"   2, A, B;3", "   2, A;3", "enumeration item missing"},
      {"ENDFUNC P, $00005C", "ENDFUNC P, $000050", "ENDFUNC without its FUNC or before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    std::vector<std::string> lines;
    for (const char* l : kSound) {
      if (std::string(l) == c.line) {
        // A removed line is left out altogether, since a blank line in its place would be a
        // different fault.
        if (*c.with) lines.push_back(c.with);
      } else {
        lines.push_back(l);
      }
    }
    TSymFileReport r = CheckSymbolFile(Text(lines), kAsm);
    bool named = false;
    // One fault may cause further messages, so it is enough that one of them contains the
    // fragment.
    for (const auto& p : r.problems) named = named || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(named) << (r.problems.empty() ? std::string("no problem found") : r.problems.front());
  }
}

}  // namespace
}  // namespace vesk::test
