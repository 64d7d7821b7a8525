/*
 * Checks how the reference lists are built from folders: files are picked by extension, given a
 * shown text and sorted by it, while each entry keeps the real path. Device lists add two steps,
 * finding the folder from the compiler command and turning file names into device names.
 */
#include "reference/reference_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/temp_dir.h"

namespace vesk {
namespace {

using test::TempDir;

std::vector<std::string> Shown(const TRefList& list) {
  std::vector<std::string> out;
  for (const TRefEntry& e : list) out.push_back(e.shown);
  return out;
}

TEST(ReferenceLists, FilesOnlyMatchedWithoutCaseAndSortedByShownText) {
  TempDir dir;
  dir.Write("Headers/Timers.txt", "t");
  dir.Write("Headers/leds.TXT", "l");
  dir.Write("Headers/Ä Umlaut \"q\".txt", "u");
  dir.Write("Headers/ADC.txt", "a");
  dir.Write("Headers/notes.pdf", "n");
  // A name that is nothing but the extension has no text to show and is left out, as is the folder
  // on the next line.
  dir.Write("Headers/.txt", "no name");
  std::filesystem::create_directories(dir / "Headers/folder.txt");
  TRefList list = HeaderEntries(dir.Path());
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"ADC", "leds", "Timers", "Ä Umlaut \"q\""}));
  // A row opens the real file, whatever the case of its extension.
  EXPECT_EQ(list[1].path, dir / "Headers/leds.TXT");
}

TEST(ReferenceLists, DatasheetsFillThreeLists) {
  TempDir dir;
  dir.Write("Datasheets/ATmega32.pdf", "%PDF");
  dir.Write("Datasheets/ATmega32.txt", "t");
  dir.Write("Datasheets/XMega.PDF", "%PDF");
  dir.Write("ApplicationNotes/AN001-Blinky.pdf", "%PDF");
  TDatasheetLists d = DatasheetEntries(dir.Path());
  // The pdf and txt lists share the Datasheets folder and are split by extension, so ATmega32
  // appears in both. The notes come from ApplicationNotes.
  EXPECT_EQ(Shown(d.pdf), (std::vector<std::string>{"ATmega32", "XMega"}));
  EXPECT_EQ(Shown(d.notes), (std::vector<std::string>{"AN001-Blinky"}));
  EXPECT_EQ(Shown(d.txt), (std::vector<std::string>{"ATmega32"}));
  // A folder that does not exist gives an empty list and no error.
  EXPECT_TRUE(Shown(HeaderEntries(dir / "nowhere/")).empty());
}

TEST(ReferenceLists, DeviceNames) {
  struct Case {
    const char* file;
    const char* name;
  } cases[] = {
      {"p90s8515.dsc", "90S8515"}, {"ATmega8.dsc", "ATMEGA8"}, {"PP1.dsc", "P1"},
      {"xmega128a1.DSC", "XMEGA128A1"}, {"p.dsc", ""},
  };
  // The extension goes, one leading p of either case is dropped and the rest is put in capitals.
  // Only one p is taken: PP1 becomes P1, and p alone leaves nothing.
  for (const Case& c : cases) EXPECT_EQ(DeviceName(c.file), c.name) << c.file;
}

TEST(ReferenceLists, DeviceFolderIsTheCompilersFolder) {
  TempDir dir;
  std::string prog = dir.Path();
  // Has to exist, as the command "comp dir\korvoc.exe" is expected to come back in the spelling
  // found on disk.
  std::filesystem::create_directories(dir / "Comp Dir");
  struct Case {
    std::string command;
    std::string folder;
  } cases[] = {
      {prog + "korvoc %Proj", prog},
      {"korvoc %Proj -o%Mp\\x", prog},
      {"\"" + prog + "Comp Dir/korvoc\" %Proj", prog + "Comp Dir/"},
      {"comp dir\\korvoc.exe %Proj", prog + "Comp Dir/"},
      {"{$i}\\Comp Dir\\korvoc", prog + "Comp Dir/"},
      {"/opt/korvo/bin/korvoc", "/opt/korvo/bin/"},
      {"", ""},
      {"   ", ""},
  };
  // A command without a folder, or with a relative one, is resolved against prog, and {$i} stands
  // for prog itself. Quotes are stripped and arguments ignored, even one with a backslash such as
  // -o%Mp\x. An absolute path is used as it is, and a blank command gives no folder.
  for (const Case& c : cases) EXPECT_EQ(DeviceFolder(c.command, prog), c.folder) << c.command;
}

TEST(ReferenceLists, DeviceListAndItsPrintedForm) {
  TempDir dir;
  dir.Write("p90s8515.dsc", "");
  dir.Write("ATmega8.DSC", "");
  dir.Write("XMega128A1.dsc", "");
  dir.Write("readme.txt", "");
  TRefList devices = DeviceEntries(dir.Path());
  // Sorting goes by the device name, so p90s8515.dsc comes first as 90S8515 and not under P.
  EXPECT_EQ(Shown(devices), (std::vector<std::string>{"90S8515", "ATMEGA8", "XMEGA128A1"}));
  EXPECT_EQ(DevicePrintLines(devices), (std::vector<std::string>{"  90S8515", "  ATMEGA8", "  XMEGA128A1"}));
  EXPECT_TRUE(DeviceEntries("").empty());
}

TEST(ReferenceLists, ConstantFilesLiveInTheConstFolder) {
  TempDir dir;
  dir.Write("const/Baudrates.const", "");
  dir.Write("const/AVR_Bits.CONST", "");
  dir.Write("constOld.const", "");  // beside the folder: not listed
  TRefList list = ConstantEntries(dir.Path());
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"AVR_Bits", "Baudrates"}));
  // The title uses the file name as it is on disk, with its extension, instead of the shown text.
  EXPECT_EQ(ConstantListTitle(list[0]), "Constant List [AVR_Bits.CONST]");
}

}  // namespace
}  // namespace vesk
