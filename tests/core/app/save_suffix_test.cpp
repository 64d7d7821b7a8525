// The extension a save dialog adds to a name typed without one follows the
// chosen filter, so a new file saved under "Source files" becomes NAME.pas.
#include <gtest/gtest.h>

#include "app/host.h"

namespace vesk {
namespace {

// The suffix is the extension of the first pattern of the chosen filter, without its dot:
// "*.pas;*.inc" gives "pas". If that pattern has no plain extension, the default extension is
// used, and without one the suffix is empty.
TEST(SaveDialogSuffix, FollowsTheChosenFilter) {
  TFileDialogRequest editorFiles;
  editorFiles.filters = {{"Text files (*.txt)", "*.txt"},
                         {"Source files (*.pas;*.inc)", "*.pas;*.inc"},
                         {"All files (*.*)", "*.*"},
                         {"Output files", "*.asm;*.lst"}};
  TFileDialogRequest project;
  project.filters = {{"Project files", "*.ppro"}, {"All", "*.*"}};
  // One default is given with a dot and the other without; both must come back without it.
  project.defaultExt = ".ppro";
  TFileDialogRequest odd;
  // "Makefile;*.mk" falls back to "txt": later patterns are not searched for a usable extension.
  odd.filters = {{"Wild", "*.as?"}, {"Bare", "*"}, {"Named", "Makefile;*.mk"}, {"Empty", ""}, {"Upper", "*.PAS"}};
  odd.defaultExt = "txt";
  struct Case {
    const char* name;
    const TFileDialogRequest& request;
    int filter;
    const char* suffix;
  } cases[] = {
      {"text files", editorFiles, 0, "txt"},
      {"source files: the first pattern", editorFiles, 1, "pas"},
      {"all files: none", editorFiles, 2, ""},
      {"output files", editorFiles, 3, "asm"},
      {"no filter chosen", editorFiles, -1, ""},
      {"index past the list", editorFiles, 4, ""},
      {"project files", project, 0, "ppro"},
      {"all files: the default extension", project, 1, "ppro"},
      {"wildcard in the extension", odd, 0, "txt"},
      {"bare star", odd, 1, "txt"},
      {"a file name first", odd, 2, "txt"},
      {"empty patterns", odd, 3, "txt"},
      {"letter case kept", odd, 4, "PAS"},
  };
  // With four filters, -1 and 4 lie just outside the list and must give an empty suffix.
  for (const Case& c : cases) EXPECT_EQ(SaveDialogSuffix(c.request, c.filter), c.suffix) << c.name;
}

}  // namespace
}  // namespace vesk
