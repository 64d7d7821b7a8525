/*
 * Holds the system options while their window is open and stores them on OK. FormShow copies the
 * settings and folders into the fields, the clicks change those fields only, and OkClick writes
 * them to the settings, both files and the running tools. FormShow has to come first, or OkClick
 * would store the fields' initial values.
 */
#include "projects/system_options.h"

#include "app/vesk_app.h"
#include "build/tool_defs.h"
#include "platform/paths.h"

namespace vesk {

TSysOpt::TSysOpt(TVeskApp& app, TFolderChooser chooser) : m_app(app), m_chooser(std::move(chooser)) {}

void TSysOpt::FormShow() {
  const TDiverseSettings& d = m_app.Settings.Diverse;
  ShowCompile = d.ShowCompile;
  ShowAssemble = d.ShowAssemble;
  ErrorPopup = d.ErrorPopup;
  Paths.Items.clear();
  for (const std::string& stored : ReadSystemPaths(m_app.ControlIni)) {
    if (stored.empty()) continue;
    // Only marked folders are resolved for display; the others appear as stored until OkClick
    // resolves them all.
    bool marked = FindNoCase(stored, "{$i}") != std::string::npos;
    Paths.Items.push_back(marked ? ResolveProgramPath(stored, m_app.ProgramFolder()) : stored);
  }
  Paths.ShowFirst();
}

bool TSysOpt::AddClick() {
  if (Paths.Items.size() >= MaxPaths && !Paths.Edit.empty()) {
    m_app.MsgBeep();
    return false;
  }
  return Paths.Add();
}

void TSysOpt::BrowseClick() {
  BrowseForFolder(m_app, m_chooser, "System Path", "System Paths", "*.pas;*.pcu", m_app.ProgramFolder(), Paths.Edit);
}

void TSysOpt::OkClick() {
  TDiverseSettings& d = m_app.Settings.Diverse;
  d.ShowCompile = ShowCompile;
  d.ShowAssemble = ShowAssemble;
  d.ErrorPopup = ErrorPopup;

  TIniEditor& ctrl = m_app.ControlIni;
  TIniEditor& proj = *m_app.Cur().ProjectIni;
  // Erased first, so a shorter list leaves no old keys: going from five folders to three would
  // otherwise keep Path3 and Path4.
  ctrl.EraseSection(SecSystemPaths);
  proj.EraseSection(SecSystemPaths);
  std::array<std::string, SystemPathCount> stored{};
  // MaxPaths must not exceed SystemPathCount, since i also indexes the array. Slots past the list
  // stay empty, which clears removed folders in Tools as well.
  for (size_t i = 0; i < Paths.Items.size() && i < MaxPaths; ++i) {
    std::string key = "Path" + std::to_string(i);
    stored[i] = ResolveProgramPath(Paths.Items[i], m_app.ProgramFolder());
    ctrl.WriteStr(SecSystemPaths, key, stored[i]);
    proj.WriteStr(SecSystemPaths, key, stored[i]);
  }
  // Later project loads copy the new folders, not the ones read at start-up.
  if (m_app.Tools) m_app.Tools->SystemPaths = stored;
}

}  // namespace vesk
