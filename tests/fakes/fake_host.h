/*
 * Plays both the user and the system for code that talks to an IHost, so tests run without real
 * dialogs. A test fills the answer queues before it acts; each dialog call then takes the front
 * entry and returns at once. Messages, dialog requests, opened and trashed paths and printed lines
 * pile up in public vectors that the test reads afterwards. An empty queue is a reply too: the
 * file dialogs return nothing and InputQuery returns false, as if cancelled.
 */
#pragma once
// A host for tests: records every message and answers from a script.
#include <deque>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/main_view.h"
#include "app/memory_editor.h"

namespace vesk::test {

class FakeHost : public IHost {
 public:
  struct Message {
    TMsgKind kind;
    std::string text;
    TMsgButtons buttons;
  };
  std::vector<Message> messages;
  std::deque<TMsgButton> answers;  // used in order; then the first button
  int beeps = 0;
  std::deque<std::vector<std::string>> openAnswers;
  std::deque<std::string> saveAnswers;
  std::deque<std::string> folderAnswers;
  std::deque<std::string> inputAnswers;  // "\x1b" cancels
  // Open and save requests share this list in call order; SelectFolder leaves no entry.
  std::vector<TFileDialogRequest> dialogs;
  std::vector<std::string> opened;
  std::vector<std::string> trashed;
  std::string clipboard;
  std::vector<std::pair<std::string, std::vector<std::string>>> printed;

  TMsgButton MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) override {
    messages.push_back({kind, text, buttons});
    if (!answers.empty()) {
      // The scripted answer is returned without a look at `buttons`, so the script must name one
      // the box offers.
      TMsgButton b = answers.front();
      answers.pop_front();
      return b;
    }
    auto order = ButtonsInOrder(buttons);
    return order.empty() ? mbOK : order.front();
  }
  void Beep() override { ++beeps; }
  std::vector<std::string> OpenFileDialog(const TFileDialogRequest& r) override {
    dialogs.push_back(r);
    if (openAnswers.empty()) return {};
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
  }
  std::string SaveFileDialog(const TFileDialogRequest& r) override {
    dialogs.push_back(r);
    if (saveAnswers.empty()) return {};
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  std::string SelectFolder(const std::string&, const std::string&) override {
    if (folderAnswers.empty()) return {};
    auto a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
  }
  bool InputQuery(const std::string&, const std::string&, std::string& value) override {
    if (inputAnswers.empty()) return false;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    // Cancelling uses up the entry but leaves `value` as the caller set it.
    if (a == "\x1b") return false;
    value = a;
    return true;
  }
  bool OpenWithAssociated(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  bool MoveToTrash(const std::string& path) override {
    trashed.push_back(path);
    return true;
  }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void PrintLines(const std::string& title, const std::vector<std::string>& lines) override {
    printed.emplace_back(title, lines);
  }
  void SetBusy(bool) override {}
  void ProcessPaintEvents() override {}

  std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }
};

class MemoryEditorFactory : public IEditorFactory {
 public:
  // The argument is ignored; each call hands the caller a new editor of its own.
  std::unique_ptr<IEditor> CreateEditor(int) override { return std::make_unique<TMemoryEditor>(); }
};

}  // namespace vesk::test
