/*
 * Moves a project's conditional symbols, unit folders and output paths between its ini file and
 * the fields of an options window. FormShow picks the current slot and fills the fields, the click
 * handlers change them, and OkClick writes them back. The slot number is kept from FormShow on, so
 * the other handlers work on that project and need FormShow to have run first. Absolute folders
 * become relative to the project only when OkClick stores them.
 */
#include "projects/project_options.h"

#include <algorithm>

#include "app/vesk_app.h"
#include "platform/paths.h"

namespace vesk {

bool TEditList::Add() {
  if (Edit.empty()) return false;
  if (std::any_of(Items.begin(), Items.end(), [&](const std::string& s) { return SameText(s, Edit); })) return false;
  Items.push_back(Edit);
  return true;
}

// Erases the first match only; a list read from a file can hold further equal entries, which stay.
// The field is emptied even when nothing matched.
void TEditList::Delete() {
  auto it = std::find_if(Items.begin(), Items.end(), [&](const std::string& s) { return SameText(s, Edit); });
  if (it != Items.end()) Items.erase(it);
  Edit.clear();
}

// OkClick may store an empty symbol in first place to record that none was selected. Dropping it
// here keeps a blank line out of the list, while the field still shows empty.
void TEditList::ShowFirst() {
  Edit = Items.empty() ? std::string() : Items.front();
  if (!Items.empty() && Items.front().empty()) Items.erase(Items.begin());
}

std::string ProjectRelativeFolder(const std::string& folder, const std::string& projectFolder) {
  if (folder.empty() || !IsAbsolutePath(folder)) return folder;
  std::string rel = RelativePathTo(folder, projectFolder);
  // No relative form exists. Leaving here also keeps a second delimiter from being added below to
  // a folder that already ends in one.
  if (rel == folder) return folder;
  // For "C:\Proj\Units\" in "C:\Proj\", a result of "Units" is stored as "Units\". An empty result
  // means the project folder itself and becomes ".\", since an empty value would read as no folder
  // set.
  if (IsPathDelim(folder.back())) rel = rel.empty() ? ".\\" : rel + "\\";
  return rel;
}

bool BrowseForFolder(TVeskApp& app, const TFolderChooser& chooser, const std::string& caption,
                     const std::string& name, const std::string& mask, const std::string& baseFolder,
                     std::string& field) {
  if (!chooser) return false;
  TDirEditRequest req;
  req.Caption = caption;
  req.ProjectName = name;
  req.Mask = mask;
  req.StartFolder = field.empty() ? std::string() : ExpandPath(field, baseFolder);
  // A start folder that is missing only causes a beep; the chooser opens all the same.
  if (!req.StartFolder.empty() && !DirectoryExists(NativePath(req.StartFolder))) app.MsgBeep();
  std::string chosen = chooser(req);
  if (chosen.empty()) return false;
  // The field takes the choice before the question below, so it stays and the result is true even
  // when creating the folder is declined or fails.
  field = IncludeTrailingDelim(chosen);
  std::string native = NativePath(ExpandPath(field, baseFolder));
  if (!DirectoryExists(native) &&
      app.Host().MessageBox(TMsgKind::Confirmation, "Create new directory?", mbYes | mbNo) == mbYes &&
      !ForceDirectories(native))
    app.Message(TMsgKind::Error, "Directory " + native + "\r" + "could not be created!", mbCancel);
  return true;
}

TCompOpt::TCompOpt(TVeskApp& app, TFolderChooser chooser) : m_app(app), m_chooser(std::move(chooser)) {}

bool TCompOpt::CanOpen(TVeskApp& app) {
  if (!app.Cur().Tabs.empty()) return true;
  app.MsgBeep();
  return false;
}

tProjRec& TCompOpt::Project() { return m_app.Slots[static_cast<size_t>(m_slot)]; }

// Needs a current slot with a project file bound, since ProjectIni is dereferenced without a test.
void TCompOpt::FormShow() {
  m_slot = m_app.CurSlot;
  const tProjRec& p = Project();
  const TIniEditor& ini = *p.ProjectIni;
  m_caption = "Project Options [" + p.ProjectName + "]";
  ini.ReadValues(SecConditionals, Conds.Items);
  ini.ReadValues(SecUnitPaths, UnitPaths.Items);
  Conds.ShowFirst();
  UnitPaths.ShowFirst();
  HexPath = ini.ReadStr(SecOutputPaths, "HexPath", "");
  PCUPath = ini.ReadStr(SecOutputPaths, "PCUpath", "");
  // Mode 1 checks PCUsys and 2 checks PCUother; with any other number both boxes are off. OkClick
  // writes the same numbers.
  int mode = ini.ReadInt(SecOutputPaths, "PCUpathMode", 0);
  PCUsys = mode == 1;
  PCUother = mode == 2;
}

void TCompOpt::UnitBrowseClick() {
  BrowseForFolder(m_app, m_chooser, "Unit Paths", "Units", "*.pas;*.pcu", Project().ProjectFolder, UnitPaths.Edit);
}

void TCompOpt::HexBrowseClick() {
  BrowseForFolder(m_app, m_chooser, "Hex Paths", "Hex Output", "*.pas;*.hex", Project().ProjectFolder, HexPath);
}

void TCompOpt::PcuBrowseClick() {
  if (!PCUPathEnabled()) return;
  BrowseForFolder(m_app, m_chooser, "PCU Paths", "Units", "*.ppro", Project().ProjectFolder, PCUPath);
}

void TCompOpt::HexDeleteClick() {
  HexPath.clear();
  Project().ProjectIni->WriteStr(SecOutputPaths, "HexPath", "");
}

// Checking one box clears the other, so OkClick has one mode to store; unchecking leaves the other
// alone, and both may be off.
void TCompOpt::PCUsysClick(bool checked) {
  PCUsys = checked;
  if (checked) PCUother = false;
}

void TCompOpt::PCUotherClick(bool checked) {
  PCUother = checked;
  if (checked) PCUsys = false;
}

void TCompOpt::OkClick() {
  tProjRec& p = Project();
  TIniEditor& ini = *p.ProjectIni;
  const std::string folder = ExtractFilePath(p.ProjectFile);

  // The symbol in the edit field becomes the first entry, even when empty.
  std::string symbol = Conds.Edit;
  // Moves the symbol to the front without doubling it: {"A", "DEBUG"} with "debug" in the field
  // becomes {"debug", "A"}. Delete empties the field, which is why the text is saved first and put
  // back afterwards.
  Conds.Delete();
  Conds.Items.insert(Conds.Items.begin(), symbol);
  Conds.Edit = symbol;
  // Keys are numbered by position, so without erasing the section a shortened list would leave its
  // old higher numbers behind.
  ini.EraseSection(SecConditionals);
  for (size_t i = 0; i < Conds.Items.size(); ++i) ini.WriteStr(SecConditionals, std::to_string(i), Conds.Items[i]);

  ini.EraseSection(SecUnitPaths);
  for (size_t i = 0; i < UnitPaths.Items.size(); ++i)
    ini.WriteStr(SecUnitPaths, "Path" + std::to_string(i), ProjectRelativeFolder(UnitPaths.Items[i], folder));

  ini.WriteStr(SecOutputPaths, "HexPath", ProjectRelativeFolder(HexPath, folder));
  ini.WriteStr(SecOutputPaths, "PCUpath", ProjectRelativeFolder(PCUPath, folder));
  ini.WriteInt(SecOutputPaths, "PCUpathMode", PCUsys ? 1 : PCUother ? 2 : 0);
}

}  // namespace vesk
