#pragma once
// A core app with in-memory editors in a temp program folder, the current
// slot's project folder being that folder as well.
#include <gtest/gtest.h>

#include <memory>

#include "app/editor_files.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "fakes/fake_host.h"
#include "fakes/temp_dir.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {

// Records what the core tells the window.
struct RecordingView : IMainView {
  std::vector<std::string> captions;
  int tabsChanged = 0, activeChanged = 0, status = 0, buttons = 0;
  void CaptionChanged(const std::string& c) override { captions.push_back(c); }
  void TabsChanged(int) override { ++tabsChanged; }
  void ActiveTabChanged(int) override { ++activeChanged; }
  void StatusChanged() override { ++status; }
  void ButtonsChanged() override { ++buttons; }
};

class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TVeskApp>(host, factory, dir.Path());
    app->SetView(&view);
    files = &app->EditorFiles();
    app->Cur().ProjectFolder = dir.Path();
    app->Cur().ProjectName = "Demo";
    // Protection on open is tested on its own; most tests want writable tabs.
    app->Settings.Editor.AlwaysProtect = false;
  }

  tProjRec& Slot() { return app->Cur(); }
  TEditorTab* Tab(int i) { return Slot().Tabs.at(static_cast<size_t>(i)).get(); }
  TEditorTab* Cur() { return Slot().CurEditor(); }
  TMemoryEditor& Ed(TEditorTab* t) { return static_cast<TMemoryEditor&>(*t->Editor); }
  TMemoryEditor& CurEd() { return Ed(Cur()); }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (auto& t : Slot().Tabs) c.push_back(t->Caption);
    return c;
  }
  // Pretends another program changed the file, each time at another date.
  void Touch(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    m_age += 60;
    ASSERT_TRUE(SetFileDateDos(path, UnixToDosDate(::time(nullptr) - m_age)));
  }

  TempDir dir;
  FakeHost host;
  MemoryEditorFactory factory;
  RecordingView view;
  std::unique_ptr<TVeskApp> app;
  TEditorFiles* files = nullptr;

 private:
  int m_age = 3600;
};

}  // namespace vesk::test
