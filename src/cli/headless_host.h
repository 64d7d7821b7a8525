#pragma once
// THeadlessHost: the IHost of vesk32-cli. It never blocks: every message
// box is printed to standard error as "message KIND: TEXT" (CR and LF shown
// as \r and \n) and answered with the next --answer that names one of its
// buttons, else with its first button; dialogs and questions answer
// "cancel"; nothing is opened or printed; a trashed file goes to the
// desktop's home trash.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/main_view.h"
#include "platform/trash.h"

namespace vesk::cli {

class THeadlessHost : public IHost {
 public:
  // `answers`: button names ("Yes", "no", "Cancel"...), used in order.
  explicit THeadlessHost(std::vector<std::string> answers = {}, std::FILE* out = stderr);

  TMsgButton MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) override;
  void Beep() override { ++m_beeps; }
  std::vector<std::string> OpenFileDialog(const TFileDialogRequest&) override { return {}; }
  std::string SaveFileDialog(const TFileDialogRequest&) override { return {}; }
  std::string SelectFolder(const std::string&, const std::string&) override { return {}; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool OpenWithAssociated(const std::string&) override { return false; }
  // The desktop's home trash, as the program's own file manager would.
  bool MoveToTrash(const std::string& path) override { return vesk::MoveToTrash(path); }
  void SetClipboardText(const std::string& text) override { m_clipboard = text; }
  void PrintLines(const std::string&, const std::vector<std::string>&) override {}
  void SetBusy(bool) override {}
  void ProcessPaintEvents() override {}

  int Beeps() const { return m_beeps; }
  int MessageCount() const { return m_messages; }
  const std::string& Clipboard() const { return m_clipboard; }

  // "a\r\nb" -> "a\\r\\nb": the one-line form of a message text.
  static std::string Escape(const std::string& text);
  // The button a name stands for (case ignored); mbNone when unknown.
  static TMsgButton ButtonByName(const std::string& name);

 private:
  std::deque<std::string> m_answers;
  std::FILE* m_out;
  int m_beeps = 0;
  int m_messages = 0;
  std::string m_clipboard;
};

// In-memory editors for the headless program.
class TMemoryEditorFactory : public IEditorFactory {
 public:
  std::unique_ptr<IEditor> CreateEditor(int slot) override;
};

}  // namespace vesk::cli
