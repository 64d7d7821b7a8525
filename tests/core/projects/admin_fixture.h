/*
 * Lets tests drive a TProjectAdmin without real dialogs. Start writes the INI files, builds the
 * app and the administration over them and plugs in the two fakes. A test then queues answers in
 * the fakes and checks what they recorded, or reads the INI files back with a new TIniEditor, so
 * that the stored result is tested and not only the state in memory. Start has to run before app
 * or admin is used, since both pointers are empty until then.
 */
#pragma once
// A program folder with a main settings file, a fake host, fake secondary
// windows and a fake slot link around one TProjectAdmin.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "projects/project_admin.h"

namespace vesk::test {

class FakeAdminWindows : public IAdminWindows {
 public:
  std::deque<std::string> folders;
  std::vector<TDirEditRequest> folderRequests;
  std::deque<TMainFileChoice> mainFiles;
  std::vector<TMainFileRequest> mainRequests;
  std::deque<int> groups;  // answers of the group choice; empty: keep the preselection
  std::vector<int> groupPreselected;
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  std::vector<std::pair<std::string, bool>> comments;

  std::string ChooseFolder(const TDirEditRequest& r) override {
    folderRequests.push_back(r);
    // With no scripted answer left, the request is still recorded and an empty string comes back.
    if (folders.empty()) return {};
    std::string a = folders.front();
    folders.pop_front();
    return a;
  }
  TMainFileChoice ChooseMainFile(const TMainFileRequest& r) override {
    mainRequests.push_back(r);
    // An exhausted queue yields a default-constructed choice.
    if (mainFiles.empty()) return {};
    TMainFileChoice a = mainFiles.front();
    mainFiles.pop_front();
    return a;
  }
  int ChooseGroup(int pre, const std::array<std::string, AdminGroupCount>&) override {
    groupPreselected.push_back(pre);
    if (groups.empty()) return pre;
    int g = groups.front();
    groups.pop_front();
    return g;
  }
  void ShowList(const std::string& caption, const std::vector<std::string>& lines) override {
    lists.emplace_back(caption, lines);
  }
  void EditComment(const std::string& path, bool editable) override { comments.emplace_back(path, editable); }
};

class FakeAdminLink : public IProjectAdminLink {
 public:
  TVeskApp* app = nullptr;
  TProjectAdmin* admin = nullptr;
  std::vector<std::string> history;
  std::vector<std::string> log;

  std::vector<std::string> HistoryKeys() const override { return history; }
  // Replaces the key in place, so the order of the history stays the same; the comparison is
  // exact, including case.
  void RenameHistoryKey(const std::string& oldKey, const std::string& newKey) override {
    for (auto& k : history)
      if (k == oldKey) k = newKey;
  }
};

// INI text from lines, with CR LF.
inline std::string IniText(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class AdminTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so admin goes first, then app, and only then the fakes
  // and the folder they were given.
  TempDir dir;
  FakeHost host;
  MemoryEditorFactory editors;
  FakeAdminWindows windows;
  FakeAdminLink link;
  std::unique_ptr<TVeskApp> app;
  std::unique_ptr<TProjectAdmin> admin;

  std::string Prog() const { return dir.Path() + "prog/"; }
  std::string MainIniPath() const { return Prog() + "VESK32.ini"; }

  // Writes the main settings (and optionally Samples.ini), then builds the app.
  void Start(const std::vector<std::string>& mainIni, const std::vector<std::string>& samples = {}) {
    // The files come first because no later step here asks the app to load its settings.
    dir.Write("prog/VESK32.ini", IniText(mainIni));
    // Without sample lines no Samples.ini is created, the state
    // MissingSamplesFileLeavesTheListEmpty needs.
    if (!samples.empty()) dir.Write("prog/Samples.ini", IniText(samples));
    app = std::make_unique<TVeskApp>(host, editors, Prog());
    admin = std::make_unique<TProjectAdmin>(*app);
    admin->SetWindows(&windows);
    // The link holds raw pointers, so each Start has to point it at the new objects.
    link.app = app.get();
    link.admin = admin.get();
    admin->SetLink(&link);
  }

  // A project file in the temp folder; returns its full path.
  std::string Project(const std::string& rel, const std::vector<std::string>& lines) {
    return dir.Write(rel, IniText(lines));
  }

  std::vector<std::string> Names(int group) const {
    std::vector<std::string> out;
    for (const auto& r : admin->GroupRows(group)) out.push_back(r.Name);
    return out;
  }
  std::string MainValue(const std::string& section, const std::string& key) const {
    TIniEditor ini(MainIniPath(), TFileLocation::PathInFileName);
    // The default tells a missing key from one stored with an empty value, which reads as "".
    return ini.ReadStr(section, key, "<none>");
  }
  std::string FileValue(const std::string& path, const std::string& section, const std::string& key) const {
    TIniEditor ini(path, TFileLocation::PathInFileName);
    return ini.ReadStr(section, key, "<none>");
  }
  // Gives the first row with that name, or -1 if the group has none.
  int RowOf(int group, const std::string& name) const {
    const auto& rows = admin->GroupRows(group);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Name == name) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace vesk::test
