#pragma once
// IHost: everything the core asks of the outside world that needs a person
// or the desktop. The Qt program implements it with real dialogs; tests use
// a fake that records every message and answers from a script; the command
// line program prints messages and answers with the first button.
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

enum class TMsgKind { Error, Warning, Information, Confirmation };

// Buttons of a message box, combinable as a set.
enum TMsgButton : uint32_t {
  mbNone = 0,
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
};
using TMsgButtons = uint32_t;

const char* MsgKindName(TMsgKind kind);      // "error", "warning", ...
const char* MsgButtonName(TMsgButton button); // "Yes", "No", "OK", ...
// Buttons of a set in their fixed order (Yes, No, OK, Cancel, Abort, Retry, Ignore, All).
std::vector<TMsgButton> ButtonsInOrder(TMsgButtons buttons);

// One filter of a file dialog: caption and patterns ("*.pas;*.inc").
struct TFileFilter {
  std::string caption;
  std::string patterns;
};

struct TFileDialogRequest {
  std::string title;
  std::vector<TFileFilter> filters;
  int filterIndex = 0;           // preselected filter, 0-based
  std::string initialFolder;
  std::string fileName;          // proposed name
  bool multiSelect = false;      // open dialogs only
  bool confirmOverwrite = true;  // save dialogs only
  std::string defaultExt;        // added to a typed name without one (".exe")
};

// The extension a save dialog gives a typed name without one: that of the
// chosen filter's first pattern ("*.pas;*.inc" gives "pas"), else the
// request's default extension (a filter like "*.*" names none). Without the
// dot; empty when there is none.
std::string SaveDialogSuffix(const TFileDialogRequest& request, int filterIndex);

class IHost {
 public:
  virtual ~IHost() = default;

  // A modal message; returns the button pressed (one of `buttons`).
  virtual TMsgButton MessageBox(TMsgKind kind, const std::string& text, TMsgButtons buttons) = 0;
  // A beep of its own (callers check "MsgBeep" where the rules say so).
  virtual void Beep() = 0;
  // File dialogs: the chosen full paths; empty when cancelled.
  virtual std::vector<std::string> OpenFileDialog(const TFileDialogRequest& request) = 0;
  virtual std::string SaveFileDialog(const TFileDialogRequest& request) = 0;
  virtual std::string SelectFolder(const std::string& title, const std::string& initialFolder) = 0;
  // A one-line question; false when cancelled.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // Opens a file or folder with the desktop's associated program.
  virtual bool OpenWithAssociated(const std::string& path) = 0;
  virtual bool MoveToTrash(const std::string& path) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual void PrintLines(const std::string& title, const std::vector<std::string>& lines) = 0;
  virtual void SetBusy(bool busy) = 0;
  // Keeps the window painted during a long wait; input is not handled.
  virtual void ProcessPaintEvents() = 0;
  // Context help for a word ("" for the contents) from a help file; false
  // when there is no help to show.
  virtual bool ContextHelp(const std::string& word, const std::string& helpFile) { return false; }
};

}  // namespace vesk
