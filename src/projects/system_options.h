#pragma once
// TSysOpt: the system options behind their window — the three run switches
// of the main window and the system search folders shared by every
// project, kept in the control file and copied into the active project.
#include <string>

#include "projects/project_options.h"

namespace vesk {

class TVeskApp;

class TSysOpt {
 public:
  // The control file holds "Path0" to "Path9"; more are refused.
  static constexpr size_t MaxPaths = 10;

  TSysOpt(TVeskApp& app, TFolderChooser chooser);

  bool ShowCompile = true;
  bool ShowAssemble = true;
  bool ErrorPopup = true;
  TEditList Paths;  // `UnitPathBox`

  void FormShow();
  // Returns false (with a beep) when the list is full or nothing was added.
  bool AddClick();
  void DeleteClick() { Paths.Delete(); }
  void BrowseClick();
  // Sets the switches and writes the folders, made absolute, into the
  // control file and the active project's file.
  void OkClick();

 private:
  TVeskApp& m_app;
  TFolderChooser m_chooser;
};

}  // namespace vesk
