// A stored project file and a version folder name of any content: the
// version list row, the contents of the version and both restore plans.
// Into another folder T every planned write lands inside T; in place only
// on the project file, its two companions and the resolved paths of the
// stored file's entries.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/host.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "archive/version_archive.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "projects/project_units.h"

namespace {

class QuietHost : public vesk::IHost {
 public:
  vesk::TMsgButton MessageBox(vesk::TMsgKind, const std::string&, vesk::TMsgButtons b) override {
    // Message boxes are answered with the first button in order, so a run does not wait for a
    // user.
    auto order = vesk::ButtonsInOrder(b);
    return order.empty() ? vesk::mbOK : order.front();
  }
  void Beep() override {}
  std::vector<std::string> OpenFileDialog(const vesk::TFileDialogRequest&) override { return {}; }
  std::string SaveFileDialog(const vesk::TFileDialogRequest&) override { return {}; }
  std::string SelectFolder(const std::string&, const std::string&) override { return {}; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool OpenWithAssociated(const std::string&) override { return false; }
  bool MoveToTrash(const std::string&) override { return false; }
  void SetClipboardText(const std::string&) override {}
  void PrintLines(const std::string&, const std::vector<std::string>&) override {}
  void SetBusy(bool) override {}
  void ProcessPaintEvents() override {}
};

class Editors : public vesk::IEditorFactory {
 public:
  std::unique_ptr<vesk::IEditor> CreateEditor(int) override { return std::make_unique<vesk::TMemoryEditor>(); }
};

// The folder tree and the application are built once and shared by all inputs of the process. The
// host and the editor factory are declared before app, so they are destroyed after it. The folder
// strings end in a slash because file names are appended directly and Inside compares them as
// prefixes.
struct World {
  std::string root, P, T;
  QuietHost host;
  Editors editors;
  std::unique_ptr<vesk::TVeskApp> app;
  World() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, which is why it gets the string's own
    // writable buffer.
    root = std::string(mkdtemp(tmpl.data())) + "/";
    P = root + "p/";
    T = root + "t/";
    std::filesystem::create_directories(P);
    std::filesystem::create_directories(T);
    std::filesystem::create_directories(root + "prog");
    app = std::make_unique<vesk::TVeskApp>(host, editors, root + "prog/");
    vesk::tProjRec& slot = app->Cur();
    slot.ProjectName = "Blinky";
    slot.ProjectFolder = P;
    slot.ProjectFile = P + "Blinky.ppro";
  }
};

// True only for a direct child of the folder, which must end in a slash. For "/a/t/" the path
// "/a/t/x" passes, while "/a/t/" itself and "/a/t/b/x" fail.
bool Inside(const std::string& path, const std::string& folder) {
  std::string n = vesk::NormalizePath(path);
  return n.size() > folder.size() && n.compare(0, folder.size(), folder) == 0 &&
         n.find('/', folder.size()) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is the version name and the rest is the stored project file; without a line
  // break the project file is empty.
  size_t cut = input.find('\n');
  std::string name = cut == std::string::npos ? input : input.substr(0, cut);
  std::string ini = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  (void)vesk::VersionRowText(name);

  std::string folder = "sccs_";
  // Slashes and zero bytes become underscores so that the name stays a single path component:
  // "a/b" gives "sccs_a_b". The cut at 80 bytes bounds its length.
  for (char c : name.substr(0, 80)) folder += (c == '/' || c == '\0') ? '_' : c;
  if (folder == "sccs_." || folder == "sccs_..") folder += "_";
  // The world outlives each input, so the version folder of the previous one is removed first.
  std::filesystem::remove_all(w.P + "_sccs_");
  const std::string S = w.P + "_sccs_/" + folder + "/";
  std::filesystem::create_directories(S);
  vesk::WriteFileAtomic(S + "Blinky.ppro", ini);

  vesk::TIniEditor stored(S + "Blinky.ppro");
  // The version holds a file for every name the stored entries give.
  std::set<std::string> allowed = {w.P + "Blinky.ppro", w.P + "Blinky.pdpro", w.P + "Blinky.ispe"};
  int made = 0;
  // Adds the path an entry resolves to as a permitted in-place target, then puts a small file with
  // its bare name into the version. The path is added before the name is tested, so an entry whose
  // file is not created here still counts as permitted. At most 40 files are made per input.
  auto note = [&](const std::string& value) {
    if (value.empty()) return;
    allowed.insert(vesk::NativePath(vesk::NormalizePath(vesk::ExpandPath(value, w.P))));
    std::string bare = vesk::ExtractFileName(value);
    if (made < 40 && vesk::UsableFileName(bare) && bare.find('\0') == std::string::npos && bare.size() < 200) {
      vesk::WriteFileAtomic(S + bare, "x");
      ++made;
    }
  };
  note(stored.ReadStr("MainParams", "MainFile", ""));
  for (const char* section : {vesk::SecUnits, vesk::SecIncludes, vesk::SecAnyFiles}) {
    vesk::TStrings keys;
    stored.ReadSection(section, keys);
    for (const std::string& k : keys) note(stored.ReadStr(section, k, ""));
  }

  // A plan for another folder has to keep both the copied files and the changed entry values
  // directly inside T, whatever paths the stored file names.
  vesk::TRestorePlan into = vesk::PlanRestore(stored, S, w.P, "Blinky.ppro", w.T, "Blinky_1");
  if (!Inside(into.ProjectTarget, w.T)) std::abort();
  for (const auto& c : into.Copies)
    if (!Inside(c.Target, w.T)) std::abort();
  for (const auto& c : into.Changes)
    if (!Inside(c.Value, w.T)) std::abort();

  // The empty target folder asks for the in-place plan. Its targets are looked up as exact
  // strings, so note has to build its paths in the same normalised, native form.
  vesk::TRestorePlan inPlace = vesk::PlanRestore(stored, S, w.P, "Blinky.ppro", "", "");
  for (const auto& c : inPlace.Copies)
    if (!allowed.count(c.Target)) std::abort();

  vesk::TVersionArchive archive(*w.app);
  archive.Fill();
  archive.SelectVersion(archive.FolderIndex(folder));
  size_t headers = 0;
  for (const auto& row : archive.Contents()) headers += row.Header;
  // Each Header flag adds 0 or 1, so headers counts the header rows. A selected version shows
  // exactly four, even when its project file is empty or malformed; without a selection nothing is
  // checked.
  if (archive.SelectedVersion() >= 0 && headers != 4) std::abort();
  return 0;
}
