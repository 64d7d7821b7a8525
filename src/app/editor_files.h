#pragma once
// TEditorFiles: the editor tabs of the project slots and the file commands
// on them (new, open, save, save as, close, reload of files changed on
// disk, protection, captions, status line, enabling of commands).
//
// This header is the contract other areas code against; the file commands
// are filled in behind it.
#include <string>
#include <vector>

#include "app/vesk_app.h"

namespace vesk {

class TEditorFiles {
 public:
  explicit TEditorFiles(TVeskApp& app);

  // Opens a file into the current slot (the six steps). True when a tab
  // shows the file afterwards.
  bool OpenFile(const std::string& path, bool mayBeNew, bool protect);
  // Sets up a new tab at the end of the current slot's tab bar.
  TEditorTab* SetupTab(const std::string& path, bool isNew, bool protect);
  // Saves every modified editor of a slot (ask: confirmation per file).
  void SaveAllEditors(int slot, bool ask, bool allowSaveAs);
  // Check of file dates of all four slots; asks only when not silent.
  void CheckFileDates(bool silent);
  // Applies font, options, colours and the protection look to an editor.
  void ApplyProtection(TEditorTab& tab, bool protect);
  // Removes every tab of a slot (closing flag set meanwhile).
  void CloseAllTabs(int slot);
  // Makes a tab of the current slot active.
  void ActivateTab(int index);
  // The main window caption for the current slot.
  std::string MainCaption() const;

 private:
  TVeskApp& m_app;
};

}  // namespace vesk
