// Function lists, routine sizes and variable lists from the tool chain's
// report files, as the list windows show them.
#include "analysis/func_lists.h"

#include <gtest/gtest.h>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// The comparison goes on past the name: the two Word entries differ first at ")" and ";", and ")"
// has the lower code. The underscore comes last, which fits folding to upper case, where it
// follows Z; folded to lower case it would come before a.
TEST(FuncLists, EntriesSortWithoutCaseAndKeepTheirOrderWhenEqual) {
  Lines entries{"b=x", "Word=Word; Fine", "A=1", "Word=Word);^M", "a=2", "_z=3"};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::string& a, const std::string& b) { return FuncEntryLess(a, b); });
  EXPECT_EQ(entries, (Lines{"A=1", "a=2", "b=x", "Word=Word);^M", "Word=Word; Fine", "_z=3"}));
}

// The entries of the file are sorted, then the interrupts are added behind them in project order,
// Timer1 before ADC. InterruptCount tells the view how many entries at the end are interrupts, so
// sorting the whole list afterwards would mix the two groups.
TEST(FuncLists, LoadAppendsTheProjectsInterruptsUnsorted) {
  test::TempDir dir;
  std::string funcs = dir.Write("korvoc.funcs", "Swap=function Swap(w: Word): Word;\r\nabs=function Abs(i: Integer): Integer;\r\n");
  std::string proj = dir.Write("Prüf \"1\".ppro", "[Interrupts]\r\ncount=2\r\n1=Timer1\r\n2=ADC\r\n");
  TIniEditor ini(proj);
  TSysFuncList list;
  ASSERT_TRUE(LoadFuncList(list, funcs, &ini));
  EXPECT_EQ(list.Entries, (Lines{"abs=function Abs(i: Integer): Integer;", "Swap=function Swap(w: Word): Word;",
                                 "Interrupt Timer1=Interrupt Interrupt Timer1;", "Interrupt ADC=Interrupt Interrupt ADC;"}));
  EXPECT_EQ(list.InterruptCount, 2u);
  // No file: the earlier list stays.
  EXPECT_FALSE(LoadFuncList(list, dir / "none.funcs", &ini));
  // Two functions and two interrupts: the failed load neither cleared the list nor added the
  // interrupts a second time.
  EXPECT_EQ(list.Entries.size(), 4u);
}

// An entry tagged for one family shows in that family's view alone, with the tag cut off and the
// blank before it kept. Entries without a tag, such as Note and Wait, show in both. Interrupt
// entries lose the first of their doubled words.
TEST(FuncLists, SystemViewFollowsTheFamily) {
  TSysFuncList list;
  list.Entries = {"Beep=procedure Beep; // AVR", "DmaGo=procedure DmaGo; // XMega",
                  "Note=procedure Note(s: String); { Interrupt  handler }", "Wait=procedure Wait(ms: Word);^Mdelay",
                  "Interrupt ADC=Interrupt Interrupt ADC;"};
  list.InterruptCount = 1;
  TFuncListView avr = SystemFunctionsView(list, false);
  EXPECT_EQ(avr.Caption, "KORVO System/Library/Driver Functions [AVR]");
  EXPECT_EQ(avr.Lines, (Lines{"  List of all KORVO System/Library/Driver Functions [AVR]", "  " + std::string(55, '-'),
                              "  procedure Beep; ", "  procedure Note(s: String); { Interrupt  handler }",
                              "  procedure Wait(ms: Word);^Mdelay", "", "  List of all possible Interrupts [AVR]",
                              "  " + std::string(37, '-'), "  Interrupt ADC;"}));
  TFuncListView xm = SystemFunctionsView(list, true);
  EXPECT_EQ(xm.Caption, "KORVO System/Library/Driver Functions [XMega]");
  // The line of dashes under the function heading follows its length: 55 characters with [AVR],
  // two more with [XMega].
  EXPECT_EQ(xm.Lines[1], "  " + std::string(57, '-'));
  EXPECT_EQ(xm.Lines[2], "  procedure DmaGo; ");
  EXPECT_EQ(xm.Lines[6], "  List of all possible Interrupts [XMega]");
  EXPECT_EQ(xm.Lines[7], "  " + std::string(38, '-'));
}

// The word is the trimmed text before the first bar, in file order. A line that starts with a bar
// still gives an entry, an empty pair of quotes.
TEST(FuncLists, ReservedWordsFromTheLanguageFile) {
  Lines words = ReservedWordLines("begin|1\r\n  end  \r\n|x\r\nwhile|a|b\r\n");
  EXPECT_EQ(words, (Lines{"  'begin'", "  'end'", "  ''", "  'while'"}));
  TFuncListView v = ReservedWordsView(words);
  EXPECT_EQ(v.Caption, "KORVO reserved words");
  EXPECT_EQ(v.Lines[1], "  " + std::string(32, '-'));
  // Four words below the heading and its line of dashes.
  EXPECT_EQ(v.Lines.size(), 6u);
}

// Lines without commas are dropped, and a name longer than its column is kept whole. The total
// adds up as 40 - 34 = 6 for ReadAdc, the full 12 for Unused and 0 - 5 for Bad, whose unreadable
// size counts as 0. The row ending in x adds nothing, which leaves 13.
TEST(FuncLists, OptimisedSizesAndTheRemovedTotal) {
  Lines out = OptimisedFunctionLines(
      "ReadAdc, 40, 34\r\nUnused,12,REMOVED\r\nno commas here\r\n"
      "AVeryLongRoutineNameOfMoreThan32Chars, 123456789, x\r\nBad, y, 5\r\n");
  EXPECT_EQ(out, (Lines{">>>>>>> Project Procedures and Functions optimised [bytes] <<<<<<<<",
                        "ReadAdc                         40        ->  34",
                        "Unused                          12        ->  REMOVED",
                        "AVeryLongRoutineNameOfMoreThan32Chars 123456789  ->  x",
                        "Bad                             y         ->  5",
                        ">>>>>>> Optimiser removed total <<<<<<<<", "        13 bytes"}));
}

// Routines before .CODESTART are left out, so Before does not appear. The size is the end address
// less the start address plus 2: $74 - $54 is 32, giving 34 for readAdc. The name is shown as the
// FUNC line spells it, and rows are sorted by name instead of address.
TEST(FuncLists, SizesFromTheSymbolFileCodePart) {
  Lines out = SymbolFileFunctionLines(
      "FUNC Before, 1, $000010\r\n.CODESTART\r\nUNIT Sensors\r\nFUNC readAdc, 29, $000054\r\nFRAME 1\r\n"
      "ENDFUNC ReadAdc, $000074\r\nFUNC Init, 38, $000076\r\nENDFUNC Init, $000092\r\n");
  EXPECT_EQ(out, (Lines{">>>>>>> Project Procedures and Functions [bytes] <<<<<<<<",
                        "Init                            addr: $000076    size: 30",
                        "readAdc                         addr: $000054    size: 34"}));
}

TEST(FuncLists, VariablesByAreaAndAddress) {
  // Puts the area at column 31 and the address at column 47, the fixed columns of the report. A
  // name may have at most 31 characters, since the unsigned subtraction would wrap for a longer
  // one.
  auto row = [](const std::string& name, const std::string& area, const std::string& addr) {
    std::string l = name + std::string(31 - name.size(), ' ') + area;
    l += std::string(47 - l.size(), ' ') + addr + "  Byte            1";
    return l;
  };
  // The rows are given out of order and with an empty line between them, so the result shows that
  // the reader groups by area, sorts by address within each group and drops the empty line.
  std::string text = row("Count", "RAM", "0068") + "\r\n" + row("Saved", "EEPROM", "0004") + "\r\n\r\n" +
                     row("Buf", "RAM", "0060") + "\r\n" + row("Limit", "EEPROM", "0000") + "\r\n";
  Lines out = VariableLines(text);
  EXPECT_EQ(out, (Lines{">>>>>>> EEprom vars and const <<<<<<<<", row("Limit", "EEPROM", "0000"),
                        row("Saved", "EEPROM", "0004"), "", ">>>>>>> Variables in RAM <<<<<<<<",
                        row("Buf", "RAM", "0060"), row("Count", "RAM", "0068")}));
}

}  // namespace
}  // namespace vesk
