// Which entries of a reference or device folder count as files when links
// and folders carry the extension, and how texts equal but for case sort.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "reference/reference_lists.h"

namespace vesk {
namespace {

using test::TempDir;

TEST(ReferenceFolderLinks, LinksToFilesCountOthersDoNot) {
  TempDir dir;
  dir.Write("elsewhere/Real Device.dsc", "");
  dir.Write("elsewhere/plain.txt", "");
  std::filesystem::create_directories(dir / "elsewhere/folder");
  dir.Write("devices/ATmega16.dsc", "");
  std::filesystem::create_directories(dir / "devices/Folder.dsc");
  const std::string devices = dir.Path() + "devices/";
  struct Link {
    const char* name;
    std::string target;
  } links[] = {
      {"Linked \"q\".DSC", dir.Path() + "elsewhere/Real Device.dsc"},  // a file: listed
      {"Relative.dsc", "../elsewhere/plain.txt"},                      // a file, whatever its name
      {"Dangling.dsc", dir.Path() + "elsewhere/gone.dsc"},             // nothing behind it
      {"ToFolder.dsc", dir.Path() + "elsewhere/folder"},               // a folder
  };
  for (const Link& l : links) ASSERT_EQ(::symlink(l.target.c_str(), (devices + l.name).c_str()), 0) << l.name;

  TRefList list = DeviceEntries(devices);
  const TRefList expected = {
      {"ATMEGA16", devices + "ATmega16.dsc"},
      {"LINKED \"Q\"", devices + "Linked \"q\".DSC"},
      {"RELATIVE", devices + "Relative.dsc"},
  };
  EXPECT_EQ(list, expected);
}

TEST(ReferenceFolderLinks, TextsEqualButForCaseKeepTheOrderOfTheirFileNames) {
  TempDir dir;
  // Shown texts "leds", "LEDS", "Leds" are one text without case; the real
  // names decide, byte by byte.
  for (const char* name : {"leds.txt", "LEDS.TXT", "Leds.Txt", "adc.txt", "Ädc.txt", "_last.txt"}) {
    dir.Write(std::string("Headers/") + name, "");
  }
  std::vector<std::string> shown;
  for (const TRefEntry& e : HeaderEntries(dir.Path())) shown.push_back(e.shown);
  // "_" (0x5F) sorts after the capitals and before the UTF-8 bytes.
  EXPECT_EQ(shown, (std::vector<std::string>{"adc", "LEDS", "Leds", "leds", "_last", "Ädc"}));
}

}  // namespace
}  // namespace vesk
