/*
 * Supplies the host and the editor factory that a TVeskApp is constructed with, so benchmarks can
 * run the core without a window or a user; neither class has any state of its own.
 */
#pragma once
// A core for benchmarks: a host that answers every question with its first
// button and shows nothing, and in-memory editors.
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/memory_editor.h"
#include "app/vesk_app.h"

namespace vesk::bench {

class TQuietHost : public IHost {
 public:
  TMsgButton MessageBox(TMsgKind, const std::string&, TMsgButtons b) override {
    auto order = ButtonsInOrder(b);
    // front() on an empty list is undefined, so a button set that yields no buttons is answered
    // with mbOK.
    return order.empty() ? mbOK : order.front();
  }
  void Beep() override {}
  std::vector<std::string> OpenFileDialog(const TFileDialogRequest&) override { return {}; }
  std::string SaveFileDialog(const TFileDialogRequest&) override { return {}; }
  std::string SelectFolder(const std::string&, const std::string&) override { return {}; }
  // Returns false and leaves the caller's string as it was.
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool OpenWithAssociated(const std::string&) override { return false; }
  // Nothing is moved: the file stays on disk and the caller gets false.
  bool MoveToTrash(const std::string&) override { return false; }
  void SetClipboardText(const std::string&) override {}
  void PrintLines(const std::string&, const std::vector<std::string>&) override {}
  void SetBusy(bool) override {}
  void ProcessPaintEvents() override {}
};

class TMemoryEditors : public IEditorFactory {
 public:
  // The int argument is ignored; each call makes a separate editor, owned by the caller.
  std::unique_ptr<IEditor> CreateEditor(int) override { return std::make_unique<TMemoryEditor>(); }
};

}  // namespace vesk::bench
