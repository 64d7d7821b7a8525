#pragma once
// A stand-in for the editor tabs: opens files of the current slot into
// in-memory editors and counts the calls the error list makes.
#include <memory>
#include <string>
#include <vector>

#include "app/memory_editor.h"
#include "app/vesk_app.h"
#include "build/error_list.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk::test {

class FakeErrorFiles : public IErrorListFiles {
 public:
  explicit FakeErrorFiles(TVeskApp& app) : m_app(app) {}

  std::vector<std::string> opened;
  std::vector<bool> protects;
  int reloads = 0;
  int captions = 0;

  // Adds a tab with the file's text (or the given text) and makes it active.
  TEditorTab& AddTab(const std::string& path, const std::string& text = "\x01") {
    auto tab = std::make_unique<TEditorTab>();
    tab->FileName = path;
    auto ed = std::make_unique<TMemoryEditor>();
    std::string bytes = text;
    if (text == "\x01") ReadFileBytes(path, bytes);
    ed->SetText(bytes);
    tab->Editor = std::move(ed);
    tProjRec& s = m_app.Cur();
    s.Tabs.push_back(std::move(tab));
    s.ActiveTab = static_cast<int>(s.Tabs.size()) - 1;
    return *s.Tabs.back();
  }

  bool OpenFile(const std::string& path, bool protect) override {
    opened.push_back(path);
    protects.push_back(protect);
    if (EndsWithNoCase(path, ".pcu")) return false;
    tProjRec& s = m_app.Cur();
    for (size_t i = 0; i < s.Tabs.size(); ++i) {
      if (SameText(s.Tabs[i]->FileName, path)) {
        s.ActiveTab = static_cast<int>(i);
        return true;
      }
    }
    if (!FileExists(path)) return false;
    AddTab(path);
    return true;
  }
  void ReloadChangedFiles() override { ++reloads; }
  void UpdateCaption() override { ++captions; }

 private:
  TVeskApp& m_app;
};

inline TMemoryEditor& Mem(TEditorTab& tab) { return static_cast<TMemoryEditor&>(*tab.Editor); }

}  // namespace vesk::test
