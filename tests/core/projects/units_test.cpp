/*
 * Drives the project's unit list and the new-unit dialog against a project folder written to disk,
 * and checks what reaches the rows, the project file, the disk and the host's messages. Apart from
 * the template text test, each test builds a UnitsFixture, which writes the files, loads the
 * project and makes the TProjectUnits that TUnitList and TUnitNew both work on. Entries written
 * through Ini() before the list's Open() turn up as rows and shift the row numbers a test uses.
 * For the dialog the order is Open(), the field and folder, CheckName(), and then the target, the
 * buttons or the writing calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "project_fixture.h"
#include "projects/project_units.h"
#include "projects/unit_new.h"

namespace vesk {
namespace {

using test::ProjectFixture;

// A project in a folder whose name has blanks, quotes and umlauts; the
// unit Lcd lies in a subfolder, the include is marked "yes".
const char* const kWeather =
    "[MainParams]\r\nMainFile=Weather.pas\r\n"
    "[Units]\r\nLcd=units\\Lcd.pas\r\nSensor=Sensor.pas\r\n"
    "[Includes]\r\nDefs=Defs.inc\r\n"
    "[AnyFiles]\r\nread me.txt=read me.txt\r\n"
    "[SCCS]\r\n$MainFile=True\r\nLcd=False\r\nDefs=yes\r\n"
    "[Unit Paths]\r\nPath0=units\\\r\nPath1=gone\\\r\n";

// Members of a derived struct are destroyed before its base, so units is gone before the inherited
// app it was built from.
struct UnitsFixture : ProjectFixture {
  std::string folder;
  std::unique_ptr<TProjectUnits> units;
  explicit UnitsFixture(const std::string& project = kWeather, const std::string& ctrl = "") {
    folder = dir.Path() + "Wetter stätion 'Ost'/";
    AddProject("A|Weather", "Wetter stätion 'Ost'/Weather.ppro", project);
    // Only the main file and the two units are put on disk here. Defs.inc and read me.txt exist
    // just as entries in the project file.
    dir.Write("Wetter stätion 'Ost'/Weather.pas", "program Weather;\r\n");
    dir.Write("Wetter stätion 'Ost'/units/Lcd.pas", "unit Lcd;\r\n");
    dir.Write("Wetter stätion 'Ost'/Sensor.pas", "unit Sensor;\r\n");
    // An empty ctrl leaves the control file out altogether, which is how a test gets a program
    // with no unit template defined.
    if (!ctrl.empty()) dir.Write("prog/Brask.Ctrl", ctrl);
    Start();
    Load("Weather");
    // Comes last because it takes the app, which has to be started and have the project loaded by
    // then.
    units = std::make_unique<TProjectUnits>(*app);
  }
  // This is the loaded project's own editor, so a test can both plant entries in it and read back
  // what the list or the dialog wrote.
  TIniEditor& Ini() { return *Slot(0).ProjectIni; }
  std::vector<std::string> RowTexts(const TUnitList& l) {
    std::vector<std::string> r;
    // A header is marked "# " whatever its Checked says; other rows get "x " or "_ ". One string
    // per row lets a test compare order, kind and box in a single step.
    for (const auto& row : l.Rows()) r.push_back((row.Header ? "# " : row.Checked ? "x " : "_ ") + row.Text);
    return r;
  }
};

// The boxes come from [SCCS]: "True" and "yes" both check a row, while "False" (Lcd) and a missing
// key (Sensor, read me.txt) leave it unchecked. The main file's box is stored under $MainFile, not
// under its name.
TEST(UnitList, RowsHeadersAndChecksFollowTheProjectFile) {
  UnitsFixture f;
  TUnitList list(*f.units);
  list.Open();
  EXPECT_EQ(f.RowTexts(list), (std::vector<std::string>{"# Project", "x Weather", "# Units", "_ Lcd", "_ Sensor",
                                                        "# Includes", "x Defs", "# AnyFiles", "_ read me.txt"}));
  // Both values are the rows of the headers themselves: 0 Project, 1 Weather, 2 Units, 3 and 4 the
  // units, 5 Includes, 6 Defs, 7 AnyFiles.
  EXPECT_EQ(list.IncludesRow(), 5);
  EXPECT_EQ(list.AnyFilesRow(), 7);
}

TEST(UnitList, PanelShowsBareNameInsideAndRelativePathInRedOutside) {
  UnitsFixture f;
  // The extra unit becomes row 5 and pushes everything below it down by one, so Includes is row 6,
  // AnyFiles row 8 and read me.txt row 9.
  f.Ini().WriteStr("Units", "Far", "..\\lib\\Far.pas");
  TUnitList list(*f.units);
  list.Open();
  struct Case {
    int row;
    std::string text;
    bool red, remove;
  } cases[] = {
      {1, " Weather.pas", false, false},
      {3, " units/Lcd.pas", true, true},
      {4, " Sensor.pas", false, true},
      {5, " ../lib/Far.pas", true, true},
      {9, " read me.txt", false, true},
  };
  // Red means that the file does not lie directly in the project folder, so a subfolder such as
  // units/ counts as outside as well. The main file can be opened but not removed.
  for (const Case& c : cases) {
    list.Select(c.row);
    EXPECT_EQ(list.PanelText(), c.text) << c.row;
    EXPECT_EQ(list.PanelRed(), c.red) << c.row;
    EXPECT_TRUE(list.OpenEnabled()) << c.row;
    EXPECT_EQ(list.RemoveEnabled(), c.remove) << c.row;
  }
  for (int header : {0, 2, 6, 8}) {
    list.Select(header);
    EXPECT_EQ(list.PanelText(), "");
    EXPECT_FALSE(list.OpenEnabled() || list.RemoveEnabled()) << header;
  }
  // Row 3 is red and yields a warning with the full path; row 4 lies in the project folder and
  // yields plain information.
  list.DoubleClick(3);
  list.DoubleClick(4);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"File location\r" + f.folder + "units/Lcd.pas",
                                                 "File \r\nSensor.pas\r\nis in project's path."}));
  EXPECT_EQ(f.host.messages[0].kind, TMsgKind::Warning);
  EXPECT_EQ(f.host.messages[1].kind, TMsgKind::Information);
}

TEST(UnitList, AddingRefusesAKeyListedInAnySectionAndMovesTheHeaders) {
  UnitsFixture f;
  f.dir.Write("Wetter stätion 'Ost'/Lcd.inc", "");
  f.dir.Write("lib/Clock.pas", "");
  f.dir.Write("Wetter stätion 'Ost'/read me.doc", "");
  TUnitList list(*f.units);
  list.Open();
  // Units and includes are keyed by file name without extension, so Lcd.inc gives the key Lcd,
  // which [Units] already holds. The refusal must leave [Includes] untouched.
  EXPECT_FALSE(list.AddFile(TFileKind::Include, f.folder + "Lcd.inc"));
  EXPECT_EQ(f.host.LastText(), "File Lcd\ralready listed!");
  EXPECT_FALSE(f.Ini().ValueExists("Includes", "Lcd"));

  ASSERT_TRUE(list.AddFile(TFileKind::Unit, f.dir.Path() + "lib/Clock.pas"));
  // Other files keep their extension in the key. That is why read me.doc can stand beside read
  // me.txt, where a bare "read me" would clash.
  ASSERT_TRUE(list.AddFile(TFileKind::Any, f.folder + "read me.doc"));
  EXPECT_EQ(f.Ini().ReadStr("Units", "Clock", ""), "..\\lib\\Clock.pas");
  EXPECT_EQ(f.Ini().ReadStr("AnyFiles", "read me.doc", ""), "read me.doc");
  // An added file starts out checked, unlike one made through CreateUnit().
  EXPECT_EQ(f.Ini().ReadStr("SCCS", "Clock", ""), "True");
  EXPECT_EQ(f.RowTexts(list), (std::vector<std::string>{"# Project", "x Weather", "# Units", "_ Lcd", "_ Sensor",
                                                        "x Clock", "# Includes", "x Defs", "# AnyFiles",
                                                        "_ read me.txt", "x read me.doc"}));
  // Only the new unit lies above Includes, so that header moves from 5 to 6 and AnyFiles from 7 to
  // 8. The other file goes in below both.
  EXPECT_EQ(list.IncludesRow(), 6);
  EXPECT_EQ(list.AnyFilesRow(), 8);
}

TEST(UnitList, RemovalPicksTheSectionByPositionAfterEarlierRemovals) {
  UnitsFixture f;
  f.Ini().WriteStr("Includes", "Ports", "Ports.inc");
  TUnitList list(*f.units);
  list.Open();
  // Units Lcd, Sensor; Includes Defs, Ports. Remove both units, then the
  // second include: its row moved up by two.
  ASSERT_TRUE(list.Remove(4));
  // Going from row 4 to row 3 takes Sensor first and Lcd second; the other way round, Sensor would
  // have moved up to row 3 after the first removal.
  ASSERT_TRUE(list.Remove(3));
  EXPECT_EQ(list.IncludesRow(), 3);
  // Defs began as row 6 and now stands at 6 - 2 = 4. With the old header positions, row 4 would
  // still count as a unit and the wrong section would be edited.
  ASSERT_TRUE(list.Remove(4));
  EXPECT_FALSE(f.Ini().ValueExists("Units", "Lcd"));
  EXPECT_FALSE(f.Ini().ValueExists("SCCS", "Lcd"));
  EXPECT_FALSE(f.Ini().ValueExists("Units", "Sensor"));
  EXPECT_FALSE(f.Ini().ValueExists("Includes", "Defs"));
  EXPECT_TRUE(f.Ini().ValueExists("Includes", "Ports"));
  EXPECT_FALSE(f.Ini().ValueExists("SCCS", "Defs"));
  // Removal takes the entry out of its section and out of [SCCS], but the file itself stays on
  // disk.
  EXPECT_TRUE(FileExists(f.folder + "units/Lcd.pas"));
  // The main file, a header and a row past the end are all refused.
  EXPECT_FALSE(list.Remove(1));
  EXPECT_FALSE(list.Remove(2));
  EXPECT_FALSE(list.Remove(99));
}

TEST(UnitList, CheckBoxesWriteAtOnce) {
  UnitsFixture f;
  TUnitList list(*f.units);
  list.Open();
  list.SetChecked(1, false);
  list.SetChecked(4, true);
  list.SetChecked(2, true);  // a header has no box
  EXPECT_EQ(f.Ini().ReadStr("SCCS", "$MainFile", ""), "False");
  EXPECT_EQ(f.Ini().ReadStr("SCCS", "Sensor", ""), "True");
  EXPECT_FALSE(f.Ini().ValueExists("SCCS", "Units"));
}

TEST(UnitList, OpenFileOpensUnitsAndIncludesAndHandsOtherFilesToTheDesktop) {
  UnitsFixture f;
  // Makes the AnyFiles entry row 9 instead of 8; the Gone include itself is not opened.
  f.Ini().WriteStr("Includes", "Gone", "Gone.inc");
  TUnitList list(*f.units);
  list.Open();
  EXPECT_TRUE(list.OpenFile(3));
  EXPECT_EQ(f.TabFiles(0).back(), f.folder + "units/Lcd.pas");
  EXPECT_TRUE(list.OpenFile(9));
  EXPECT_EQ(f.host.opened, (std::vector<std::string>{f.folder + "read me.txt"}));
  // An entry with an empty path is reported as not found, just like the include None, which has no
  // entry at all.
  f.Ini().WriteStr("Units", "Sensor", "");
  f.units->OpenProjectUnit("Sensor");
  f.units->OpenProjectInclude("None");
  EXPECT_EQ(f.host.messages.back().text, "Include None\rnot found!");
  EXPECT_EQ(f.host.messages[f.host.messages.size() - 2].text, "Unit Sensor\rnot found!");
}

TEST(UnitList, CreateUnitInsertsAnUncheckedRowBeforeIncludes) {
  UnitsFixture f;
  TUnitList list(*f.units);
  list.Open();
  // The callback stands in for the dialog and returns the path of the new file. The row goes in at
  // 5, where Includes stood, and no [SCCS] key is written.
  list.CreateUnit([&] { return f.dir.Write("Wetter stätion 'Ost'/Clock.pas", ""); });
  EXPECT_EQ(f.RowTexts(list)[5], "_ Clock");
  EXPECT_EQ(list.IncludesRow(), 6);
  EXPECT_FALSE(f.Ini().ValueExists("SCCS", "Clock"));
  // An empty path means that no unit was made, so the count stays at the nine rows of the start
  // plus Clock.
  list.CreateUnit([] { return std::string(); });
  EXPECT_EQ(list.Rows().size(), 10u);
}

TEST(UnitNew, UnitTextFromTemplateLines) {
  struct Case {
    std::string tmpl, text;
  } cases[] = {
      {"", "Unit Lcd;\r\nend Lcd.\r\n\r\n"},
      {"interface\r\nimplementation\r\n", "Unit Lcd;\r\ninterface\r\nimplementation\r\nend Lcd.\r\n\r\n"},
      {"a\nb\rc", "Unit Lcd;\r\na\r\nb\r\nc\r\nend Lcd.\r\n\r\n"},
      {"a\r\n\r\n", "Unit Lcd;\r\na\r\n\r\nend Lcd.\r\n\r\n"},
  };
  // CR, LF and CR LF each end a line and all come out as CR LF. A final line end adds no extra
  // line, so "a\r\n\r\n" gives "a" and one empty line.
  for (const Case& c : cases) EXPECT_EQ(TUnitNew::UnitText("Lcd", TUnitNew::SplitLines(c.tmpl)), c.text) << c.tmpl;
}

const char* const kCtrl = "[Controls]\r\nTemplate=unit.tpl\r\nCompiler=bin\\korvoc.exe %Proj\r\n";

TEST(UnitNew, NamesBecomeUnitAndTargetOrAreRefused) {
  UnitsFixture f(kWeather, kCtrl);
  f.dir.Write("prog/unit.tpl", "interface\r\n");
  TUnitNew dlg(*f.units);
  dlg.Open(true);
  ASSERT_TRUE(dlg.CheckTemplate());
  struct Case {
    std::string field;
    TUnitFolder folder;
    std::string unit, target, message;
    bool ok;
  } cases[] = {
      {"Lcd.txt", TUnitFolder::Project, "Lcd", f.folder + "Lcd.pas", "", true},
      {"Clock", TUnitFolder::UnitPaths, "Clock", f.folder + "units/Clock.pas", "", true},
      {"Lcd", TUnitFolder::UnitPaths, "Lcd", f.folder + "units/Lcd.pas", "File already exists!", false},
      {"my unit", TUnitFolder::Project, "my unit", "", "No spaces allowed!", false},
      {"", TUnitFolder::Project, "", "", "", false},
      {"Uart", TUnitFolder::Compiler, "Uart", f.prog + "bin/Uart.pas", "", true},
  };
  // Messages are cleared for each case so that an expected "" proves silence. An extension typed
  // in the field is dropped. A blank in the name leaves no target, while an existing file keeps
  // its target but still disables both buttons. The Compiler folder is taken from the command in
  // kCtrl: bin\korvoc.exe gives bin/ under the program folder.
  for (const Case& c : cases) {
    f.host.messages.clear();
    dlg.SetField(c.field);
    dlg.SetFolder(c.folder);
    dlg.CheckName();
    EXPECT_EQ(dlg.UnitName(), c.unit) << c.field;
    EXPECT_EQ(dlg.TargetPath(), c.target) << c.field;
    EXPECT_EQ(f.host.LastText(), c.message) << c.field;
    EXPECT_EQ(dlg.OkEnabled(), c.ok) << c.field;
    EXPECT_EQ(dlg.AddEnabled(), c.ok) << c.field;
  }
}

TEST(UnitNew, MissingTemplateClosesTheWindow) {
  {
    UnitsFixture f;
    TUnitNew dlg(*f.units);
    dlg.Open(false);
    EXPECT_FALSE(dlg.CheckTemplate());
    EXPECT_EQ(f.host.LastText(), "No Unit template file defined");
  }
  // Here the template is named in the control file but never written, so the message gives the
  // full path that was tried.
  UnitsFixture f(kWeather, kCtrl);
  TUnitNew dlg(*f.units);
  dlg.Open(false);
  EXPECT_FALSE(dlg.CheckTemplate());
  EXPECT_EQ(f.host.LastText(), "Unit Template file \r" + f.prog + "unit.tpl\rnot found");
}

TEST(UnitNew, OkWritesTheUnitAndOpensIt) {
  UnitsFixture f(kWeather, kCtrl);
  f.dir.Write("prog/unit.tpl", "interface\nimplementation\n");
  TUnitNew dlg(*f.units);
  dlg.Open(false);
  dlg.SetField("Lcd.txt");
  dlg.CheckName();
  // Open(false) keeps the add button off even for a good name; OK still works.
  EXPECT_FALSE(dlg.AddEnabled());
  EXPECT_EQ(dlg.Ok(), f.folder + "Lcd.pas");
  EXPECT_EQ(f.dir.Read("Wetter stätion 'Ost'/Lcd.pas"), "Unit Lcd;\r\ninterface\r\nimplementation\r\nend Lcd.\r\n\r\n");
  EXPECT_EQ(f.TabFiles(0).back(), f.folder + "Lcd.pas");
  EXPECT_FALSE(f.Ini().ValueExists("Units", "Lcd.pas"));
}

TEST(UnitNew, AddToUnitListMakesTheFileOnlyWhenListed) {
  UnitsFixture f(kWeather, kCtrl);
  f.dir.Write("prog/unit.tpl", "");
  // The key Clock in [AnyFiles] is enough to block a unit of that name, since a key must be unique
  // across the sections.
  f.Ini().WriteStr("AnyFiles", "Clock", "x\\Clock");
  TUnitNew dlg(*f.units);
  dlg.Open(true);
  dlg.SetField("Clock");
  dlg.CheckName();
  // Starts as true so that the false after the refusal must have been set by the call.
  bool added = true;
  EXPECT_EQ(dlg.AddToUnitList(&added), "");
  EXPECT_FALSE(added);
  // A refused listing must not leave a stray unit file behind.
  EXPECT_FALSE(FileExists(f.folder + "Clock.pas"));
  EXPECT_EQ(f.host.LastText(), "File Clock\ralready listed!");

  dlg.SetField("Relay");
  dlg.CheckName();
  EXPECT_EQ(dlg.AddToUnitList(&added), f.folder + "Relay.pas");
  EXPECT_TRUE(added);
  EXPECT_EQ(f.Ini().ReadStr("Units", "Relay", ""), "Relay.pas");
  EXPECT_TRUE(FileExists(f.folder + "Relay.pas"));
}

TEST(UnitNew, AFailedWriteIsReportedAndTheNewEntryErased) {
  UnitsFixture f(kWeather, kCtrl);
  f.dir.Write("prog/unit.tpl", "");
  TUnitNew dlg(*f.units);
  dlg.Open(true);
  dlg.SetFolder(TUnitFolder::UnitPaths);
  dlg.SetUnitPath(1);  // "gone\" does not exist
  dlg.SetField("Relay");
  dlg.CheckName();
  // A missing folder does not disable the button; the trouble shows only when the file is written.
  ASSERT_TRUE(dlg.AddEnabled());
  bool added = true;
  EXPECT_EQ(dlg.AddToUnitList(&added), "");
  EXPECT_FALSE(added);
  EXPECT_EQ(f.host.LastText(), "can not create\r\n" + f.folder + "gone/Relay.pas");
  EXPECT_EQ(f.host.messages.back().buttons, mbCancel);
  // After the failure neither a [Units] entry nor the folder may remain, or the project would list
  // a unit that has no file.
  EXPECT_FALSE(f.Ini().ValueExists("Units", "Relay"));
  EXPECT_FALSE(DirectoryExists(f.folder + "gone"));
}

}  // namespace
}  // namespace vesk
