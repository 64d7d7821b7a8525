/*
 * Checks how tool definitions are read from the control file and how their paths are converted in
 * both directions. ResolveToolTemplate and ResolveProgramPath turn stored text into full paths
 * below a program folder, and RelativeToProgramFolder turns them back for storing. ReadToolDefs
 * applies the resolving, fills in defaults for absent keys and must agree with
 * ReadToolDefsFromText. The conversion tests work on plain strings with made-up folders, while the
 * file reader tests write a real control file to a temp folder.
 */
#include "build/tool_defs.h"

#include <gtest/gtest.h>

#include "app/ini_editor.h"
#include "fakes/temp_dir.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using test::TempDir;

// Input and expected result, used for resolving as well as for the way back.
struct Case {
  const char* in;
  const char* out;
};

// The form of the folder decides the result: with this one the paths keep backslashes, with a
// POSIX folder they get slashes, whatever system the test runs on.
const char* kWinFolder = "C:\\A\\B\\";

// A relative program is joined to the folder, so "..\KORVO\Compiler.exe" climbs from C:\A\B to
// C:\A\KORVO. The mark is accepted as {$i} and {$I}. Values starting with "|" or "%" stay as they
// are, and a quoted value changes only where it contains a mark.
TEST(ResolveToolTemplate, ProgramFolderCases) {
  const Case cases[] = {
      {"{$i}\\..\\KORVO\\Compiler.exe %Proj", "C:\\A\\KORVO\\Compiler.exe %Proj"},
      {"..\\KORVO\\Compiler.exe %Proj", "C:\\A\\KORVO\\Compiler.exe %Proj"},
      {"{$I}Sim.exe %Proj", "C:\\A\\B\\Sim.exe %Proj"},
      {"Sim.exe", "C:\\A\\B\\Sim.exe"},
      {"|2|8|7", "|2|8|7"},
      {"\"..\\x y\\a.exe\" %Proj", "\"..\\x y\\a.exe\" %Proj"},
      {"", ""},
      {"C:\\K\\comp.exe %Proj -d%Mp\\%Mb.hex", "C:\\K\\comp.exe %Proj -d%Mp\\%Mb.hex"},
      {"D:\\x.exe %Proj", "D:\\x.exe %Proj"},
      {"..\\bin\\make.exe %Proj|7", "C:\\A\\bin\\make.exe %Proj|7"},
      {"tool.exe|7", "C:\\A\\B\\tool.exe|7"},
      // A mark inside the text stands for the folder; nothing else is cut.
      {"\"{$i}\\tool.exe\" %Proj", "\"C:\\A\\B\\tool.exe\" %Proj"},
      {"{$i}\\t.exe -I{$i}\\lib %Proj", "C:\\A\\B\\t.exe -IC:\\A\\B\\lib %Proj"},
      {"%Proj", "%Proj"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveToolTemplate(c.in, kWinFolder), c.out) << c.in;
}

// Resolving a resolved path gives it back, also when dropping blanks at
// the end bares a folder step.
TEST(ResolveProgramPath, ResolvedPathsStayAsTheyAre) {
  const char* values[] = {"{$i}\\.\t\\.", "{$i}\\x\t\\.", "..\\Wörk\\Vorlage.tmpl", "{$i}\\. \\. \\."};
  for (const char* v : values) {
    std::string once = ResolveProgramPath(v, "/opt/vesk/bin/");
    EXPECT_EQ(ResolveProgramPath(once, "/opt/vesk/bin/"), once) << v;
  }
  // Here one removal bares the next: the last "\." goes, then the tab before it, then the "." that
  // is now at the end. The folder remains, without its trailing delimiter.
  EXPECT_EQ(ResolveProgramPath("{$i}\\.\t\\.", "/opt/vesk/bin/"), "/opt/vesk/bin");
}

// Backslashes in the program path become slashes below a POSIX folder, and a path starting with
// "/" counts as absolute.
TEST(ResolveToolTemplate, PosixFolder) {
  EXPECT_EQ(ResolveToolTemplate("..\\KORVO\\Compiler.exe %Proj", "/opt/vesk/bin/"), "/opt/vesk/KORVO/Compiler.exe %Proj");
  EXPECT_EQ(ResolveToolTemplate("{$i}/tools/asm %Proj", "/opt/vesk/bin/"), "/opt/vesk/bin/tools/asm %Proj");
  EXPECT_EQ(ResolveToolTemplate("/usr/bin/sim %Proj", "/opt/vesk/bin/"), "/usr/bin/sim %Proj");
}

// Drive paths are compared without regard to case, so "c:\a\b\sub" is found below C:\A\B. Another
// drive stays absolute, quoted text is left alone, a trailing delimiter is kept, and the folder
// itself is stored as ".".
TEST(RelativeToProgramFolder, StoredForms) {
  const Case cases[] = {
      {"C:\\A\\KORVO\\Sim.exe %Proj", "..\\KORVO\\Sim.exe %Proj"},
      {"c:\\a\\b\\sub\\tool.exe %Proj -x", "sub\\tool.exe %Proj -x"},
      {"D:\\KORVO\\Sim.exe %Proj", "D:\\KORVO\\Sim.exe %Proj"},
      {"|2|8|7", "|2|8|7"},
      {"%Mp\\%Mb.err", "%Mp\\%Mb.err"},
      {"C:\\A\\B\\PASCAL.PAS", "PASCAL.PAS"},
      {"\"C:\\A\\x.exe\" %Proj", "\"C:\\A\\x.exe\" %Proj"},
      {"false", "false"},
      {"", ""},
      {"C:\\A\\B\\tools\\", "tools\\"},
      {"C:\\A\\B %Proj", ". %Proj"},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeToProgramFolder(c.in, kWinFolder), c.out) << c.in;
}

// The samples leave out {$i}, since a mark is resolved away and would not come back as the same
// text.
TEST(RelativeToProgramFolder, RoundTripsThroughResolve) {
  const char* stored[] = {"..\\KORVO\\Sim.exe %Proj", "sub\\tool.exe %Proj -x", "|2|8|7", "D:\\x.exe %Proj",
                          "make.exe %Proj|7"};
  for (const char* s : stored)
    EXPECT_EQ(RelativeToProgramFolder(ResolveToolTemplate(s, kWinFolder), kWinFolder), s) << s;
  // POSIX folders: a program in a sibling tree comes back with "\" steps.
  EXPECT_EQ(RelativeToProgramFolder("/opt/vesk/KORVO/Sim %Proj", "/opt/vesk/bin/"), "..\\KORVO\\Sim %Proj");
  // This path shares just the root with the program folder and stays absolute instead of becoming
  // a chain of "..".
  EXPECT_EQ(RelativeToProgramFolder("/usr/bin/wine %Proj", "/opt/vesk/bin/"), "/usr/bin/wine %Proj");
  // A program of the folder whose name reads as a drive path stays below it.
  for (const char* prog : {"/opt/vesk/bin/K:R %Proj", "/opt/vesk/bin/K:RVO/l"}) {
    std::string stored = RelativeToProgramFolder(prog, "/opt/vesk/bin/");
    // Stored as plain "K:R", the name would be read as a path on drive K. The leading ".\" keeps
    // it relative, and the next check shows that it resolves to the same program.
    EXPECT_EQ(stored.rfind(".\\K:R", 0), 0u) << stored;
    EXPECT_EQ(ResolveToolTemplate(stored, "/opt/vesk/bin/"), prog) << stored;
  }
}

TEST(ReadToolDefs, MissingFileGivesDefaults) {
  TempDir dir;
  TIniEditor ctrl(ControlFilePath(dir.Path()));
  TToolDefs d = ReadToolDefs(ctrl, dir.Path());
  // These tools have no default, so an absent key leaves the command empty and the tool disabled;
  // 4 and 8 are checked below.
  for (int n : {1, 2, 3, 5, 6, 7, 9, 10}) {
    EXPECT_TRUE(d.Tool(n).command.empty()) << n;
    EXPECT_FALSE(d.ToolEnabled(n)) << n;
  }
  EXPECT_EQ(d.Tool(4).command, "|2|8|7");
  EXPECT_EQ(d.Tool(8).command, ExpandPath("../KORVO/Optimiser/KestrelOptimiser.exe", dir.Path()) + " %Proj -s");
  EXPECT_TRUE(d.ToolEnabled(4));
  EXPECT_TRUE(d.ToolEnabled(8));
  for (int n = 1; n <= ToolCount; ++n) {
    // An absent wait key means waiting, except for tool 8.
    EXPECT_EQ(d.Tool(n).wait, n != 8) << n;
    EXPECT_EQ(d.Tool(n).name, ToolInfo(n).name);
  }
  // A default-constructed TErrorDelims already holds the defaults, so absent keys leave it as it
  // is.
  EXPECT_EQ(d.Delims, TErrorDelims{});
  EXPECT_EQ(d.Delims.TLeft, "# :");
  EXPECT_EQ(d.Comments.Del1L, '\x14');
  EXPECT_EQ(d.Comments.Del2R, '\x14');
  EXPECT_FALSE(d.DOSpath);
  EXPECT_TRUE(d.Language.empty());
  EXPECT_FALSE(d.MacrosEnabled());
  EXPECT_FALSE(d.AppWizEnabled());
  EXPECT_EQ(d.LanguageFile(), "");
}

TEST(ReadToolDefs, ReadsEveryKey) {
  TempDir dir;
  // The control file names korvo.hlp, but just korvo.chm exists. Context help is found by swapping
  // the extension, so this file has to be there for HasContextHelp.
  dir.Write("help/korvo.chm", "x");
  dir.Write(ControlFileName,
            "[Controls]\r\n"
            "Make=..\\KORVO\\make.exe %Proj\r\n"
            "Compiler={$i}\\comp.exe %Proj\r\n"
            "PostProc=\r\n"
            "DisAsm=|9\r\n"
            "ErrorFile=%Mp\\%Mb.err\r\n"
            "HelpFile=help\\korvo.hlp\r\n"
            "Template={$i}\\tmpl\\unit.tmpl\r\n"
            "AppWiz=wiz.exe\r\n"
            "DOSpath=true\r\n"
            "[Waits]\r\nSimulatorW=False\r\nDebugW=no\r\nRomSimW=1\r\n"
            "[Diverse]\r\nLanguage=PASCAL.PAS\r\nFileMasks=Pascal|*.pas\r\n"
            "[Delimiters]\r\nTLeftDelim=\r\nNLeftDelim=@\r\nTComDel1L={\r\nTComDel1R=}\r\nTComDel2L=\r\n"
            "[DOCs]\r\nManual=..\\DOCs\\man.pdf\r\n"
            "[System Paths]\r\nPath0={$i}\\..\\lib\r\nPath3=C:\\units\r\n");
  TIniEditor ctrl(ControlFilePath(dir.Path()));
  TToolDefs d = ReadToolDefs(ctrl, dir.Path());
  std::string up = ExpandPath("..", dir.Path());
  EXPECT_EQ(d.Tool(1).command, JoinPath(up, "KORVO/make.exe") + " %Proj");
  EXPECT_EQ(d.Tool(2).command, dir.Path() + "comp.exe %Proj");
  EXPECT_EQ(d.Tool(4).command, "");  // present but empty: no default
  EXPECT_FALSE(d.ToolEnabled(4));
  EXPECT_EQ(d.Tool(8).command, "|9");
  EXPECT_FALSE(d.Tool(5).wait);
  // "no" counts as false and "1" as true, so the wait switches take more spellings than DOSpath
  // does.
  EXPECT_FALSE(d.Tool(6).wait);
  EXPECT_TRUE(d.Tool(10).wait);
  EXPECT_EQ(d.ErrorFile, "%Mp\\%Mb.err");
  EXPECT_EQ(d.Template, dir.Path() + "tmpl/unit.tmpl");
  EXPECT_EQ(d.AppWiz, dir.Path() + "wiz.exe");
  EXPECT_TRUE(d.DOSpath);
  EXPECT_EQ(d.HelpFile, dir.Path() + "help/korvo.hlp");
  EXPECT_TRUE(d.HasContextHelp);
  EXPECT_EQ(d.ContextHelpFile, dir.Path() + "help/korvo.chm");
  // With context help present, the application's help is VESK32.chm in the help folder. The path
  // is given although the test creates no such file.
  EXPECT_EQ(d.AppHelpFile, dir.Path() + "help/VESK32.chm");
  EXPECT_EQ(d.Language, "PASCAL.PAS");
  EXPECT_EQ(d.LanguageFile(), dir.Path() + "PASCAL.PAS.lng");
  EXPECT_EQ(d.FileMasks, "Pascal|*.pas");
  // A present but empty error delimiter stays empty, whereas the absent NRight gets its default
  // "#". Comment delimiters differ: empty and absent read alike.
  EXPECT_EQ(d.Delims.TLeft, "");
  EXPECT_EQ(d.Delims.NLeft, "@");
  EXPECT_EQ(d.Delims.NRight, "#");
  EXPECT_EQ(d.Comments.Del1L, '{');
  EXPECT_EQ(d.Comments.Del1R, '}');
  EXPECT_EQ(d.Comments.Del2L, '\x14');  // empty value reads as the default
  // The name is looked up without regard to case, so "manual" finds "Manual". An unknown name
  // falls back to the given file name in the DOCs folder beside the program folder.
  EXPECT_EQ(d.DocPath("manual", "x.pdf"), ExpandPath("../DOCs/man.pdf", dir.Path()));
  EXPECT_EQ(d.DocPath("Other", "o.pdf"), ExpandPath("../DOCs/o.pdf", dir.Path()));
  // System paths are handed on as written, with the mark unresolved, unlike the tool commands.
  EXPECT_EQ(d.SystemPaths[0], "{$i}\\..\\lib");
  EXPECT_EQ(d.SystemPaths[3], "C:\\units");
  EXPECT_EQ(d.SystemPaths[1], "");
}

// Both readers get deliberately uneven text: a lower case section name, blanks around "=", mixed
// line ends, a repeated key and an overlong value. They must agree on all of it.
TEST(ReadToolDefs, TextReaderMatchesTheFileReader) {
  TempDir dir;
  const std::string bytes =
      "[controls]\r\nmake = ..\\m.exe %Proj \r\nMake=second\r\nPostProc=\r\n"
      "[Waits]\nDebugW=yes\nRomSimW=0\n[Diverse]\nLanguage=" + std::string(300, 'L') + "\n"
      "[Delimiters]\r\nTComDel2R=\r\nTLeftDelim=>>\r\n[DOCs]\r\nA=x.pdf\r\nB=\r\n"
      "[System Paths]\r\nPath9=/lib\r\n";
  dir.Write(ControlFileName, bytes);
  TIniEditor ctrl(ControlFilePath(dir.Path()));
  TToolDefs a = ReadToolDefs(ctrl, dir.Path());
  TToolDefs b = ReadToolDefsFromText(bytes, dir.Path());
  for (int n = 1; n <= ToolCount; ++n) {
    EXPECT_EQ(a.Tool(n).command, b.Tool(n).command) << n;
    EXPECT_EQ(a.Tool(n).wait, b.Tool(n).wait) << n;
  }
  // The first of the two Make entries wins, and the blanks around the value are dropped.
  EXPECT_EQ(a.Tool(1).command, ExpandPath("../m.exe", dir.Path()) + " %Proj");
  EXPECT_FALSE(a.Tool(10).wait);
  // The 300 characters are cut to 255, in both readers alike.
  EXPECT_EQ(a.Language.size(), 255u);
  EXPECT_EQ(a.Language, b.Language);
  EXPECT_EQ(a.Delims, b.Delims);
  EXPECT_EQ(a.Comments, b.Comments);
  EXPECT_EQ(a.Docs, b.Docs);
  EXPECT_EQ(a.SystemPaths, b.SystemPaths);
}

TEST(ReadToolDefs, HelpFileWithoutContextHelp) {
  TempDir dir;
  dir.Write(ControlFileName, "[Controls]\r\nHelpFile=korvo.hlp\r\nDOSpath=yes\r\n");
  TIniEditor ctrl(ControlFilePath(dir.Path()));
  TToolDefs d = ReadToolDefs(ctrl, dir.Path());
  EXPECT_FALSE(d.HasContextHelp);
  // Without a matching .chm file the control file's own help file takes the place of VESK32.chm.
  EXPECT_EQ(d.AppHelpFile, dir.Path() + "korvo.hlp");
  EXPECT_FALSE(d.DOSpath);  // only "TRUE" in any case switches it on
  // With DOSpath off the folder is returned unchanged, blank included.
  EXPECT_EQ(d.ProjectFolderForm("/x/Long Folder/"), "/x/Long Folder/");
}

// Lang1 is empty and other numbers are absent, yet reading goes on up to Lang9. Lang10 is not
// picked up.
TEST(LanguageList, GapsAreSkipped) {
  TempDir dir;
  dir.Write("VESK32.ini", "[Languages]\r\nLang1=\r\nLang3=PASCAL.PAS\r\nLang9=BASIC.BAS\r\nLang10=NO.NO\r\n");
  TIniEditor main(dir / "VESK32.ini");
  EXPECT_EQ(ReadLanguageList(main), (std::vector<std::string>{"PASCAL.PAS", "BASIC.BAS"}));
  EXPECT_EQ(LanguageSourceExt("PASCAL.PAS"), "PAS");
  // A name without a dot has no extension and gives an empty text.
  EXPECT_EQ(LanguageSourceExt("NONE"), "");
}

}  // namespace
}  // namespace vesk
