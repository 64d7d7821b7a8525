// TEditorFiles: saving, closing and the reload of files changed on disk.
#include <algorithm>

#include "app/editor_files.h"
#include "app/editor_options.h"
#include "app/path_shorten.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace vesk {

namespace {

bool IsNoname(const std::string& fileName) { return StartsWithNoCase(fileName, "NONAME") && !IsAbsolutePath(fileName); }

std::string ConfirmSaveText(const std::string& name) { return "Confirm save editor file:\r\n" + name; }

}  // namespace

int TEditorFiles::SlotOf(const TEditorTab& tab) const {
  for (int s = 0; s < TVeskApp::SlotCount; ++s)
    for (const auto& t : Slot(s).Tabs)
      if (t.get() == &tab) return s;
  return m_app.CurSlot;
}

void TEditorFiles::WriteBackup(const std::string& path) {
  const TEditorSettings& e = m_app.Settings.Editor;
  if (!e.BackUp || e.BackUpExt.empty() || !FileExists(path)) return;
  // The copy keeps the bytes the file had before this save.
  std::string old;
  const std::string backup = path + e.BackUpExt;
  if (!ReadFileBytes(path, old) || !m_writer(backup, old))
    m_app.Message(TMsgKind::Warning, "Backup file " + backup + "\r\ncould not be written !", mbOK);
}

bool TEditorFiles::WriteTab(TEditorTab& tab, const std::string& path) {
  // The editor of a file that could not be read holds nothing of it.
  if (tab.ReadFailed && SameText(path, tab.FileName)) {
    m_app.Message(TMsgKind::Error, "File " + path + "\r\ncould not be read !\r\nthe file on disk is unchanged", mbOK);
    return false;
  }
  WriteBackup(path);
  if (!m_writer(path, tab.Editor->GetText())) {
    m_app.Message(TMsgKind::Error,
                  "File " + path + "\r\ncould not be written !\r\nthe file on disk is unchanged", mbOK);
    return false;
  }
  tab.Editor->SetModified(false);
  // "Undo after save" keeps the history across saves, the periodic ones too.
  if (!HasBit(tab.Editor->Options(), kOptUndoAfterSave)) tab.Editor->ClearUndo();
  return true;
}

bool TEditorFiles::SaveTab(int slot, int index, bool allowSaveAs) {
  tProjRec& s = Slot(slot);
  if (index < 0 || index >= static_cast<int>(s.Tabs.size())) return false;
  TEditorTab& t = *s.Tabs[static_cast<size_t>(index)];
  if (!EnsureLoaded(t)) return false;
  if (IsNoname(t.FileName)) return allowSaveAs && SaveTabAs(slot, index);
  if (ReadOnlyDestination(t.FileName)) {
    m_app.Message(TMsgKind::Error, ReadOnlyMessage(t.FileName), mbOK);
    return allowSaveAs && SaveTabAs(slot, index);
  }
  if (!WriteTab(t, t.FileName)) return false;
  StoreDiskDate(t);
  EditorStateChanged();
  return true;
}

bool TEditorFiles::SaveTabAs(int slot, int index) {
  tProjRec& s = Slot(slot);
  if (index < 0 || index >= static_cast<int>(s.Tabs.size())) return false;
  TEditorTab& t = *s.Tabs[static_cast<size_t>(index)];
  if (!EnsureLoaded(t)) return false;
  if (s.ActiveTab != index) {
    s.ActiveTab = index;
    if (slot == m_app.CurSlot) TabActivated(slot);
  }
  TFileDialogRequest r = DialogRequest(slot, "Save " + t.FileName + " As");
  r.fileName = IsNoname(t.FileName) ? t.FileName : ExtractFileName(t.FileName);
  r.confirmOverwrite = true;
  std::string path = m_app.Host().SaveFileDialog(r);
  if (path.empty()) return false;
  if (ReadOnlyDestination(path)) {
    m_app.Message(TMsgKind::Error, ReadOnlyMessage(path), mbOK);
    return false;
  }
  if (!WriteTab(t, path)) return false;

  std::string caption;
  if (!s.ProjectFolder.empty() && SameText(ExtractFilePath(path), IncludeTrailingDelim(s.ProjectFolder)))
    caption = ExtractFileName(path);
  else
    caption = ShortenPath(path, 40);
  if (EndsWithNoCase(caption, ".PAS")) caption.resize(caption.size() - 4);
  std::string old = t.FileName;
  t.FileName = path;
  t.Caption = caption;
  t.ReadFailed = false;
  StoreDiskDate(t);
  ReleaseNoname(old);
  // The new name may bring another syntax analyzer and look.
  t.Editor->SetAnalyzer(AnalyzerFor(path));
  ApplyProtection(t, t.Protected);
  m_app.View().TabsChanged(slot);
  if (slot == m_app.CurSlot) UpdateCaption();
  EditorStateChanged();
  return true;
}

bool TEditorFiles::SaveCurrent() {
  tProjRec& s = m_app.Cur();
  if (!s.CurEditor()) return false;
  bool ok = SaveTab(m_app.CurSlot, s.ActiveTab, true);
  if (ok) CheckFileDates(true);
  return ok;
}

bool TEditorFiles::SaveAs() {
  tProjRec& s = m_app.Cur();
  if (!s.CurEditor()) return false;
  bool ok = SaveTabAs(m_app.CurSlot, s.ActiveTab);
  if (ok) CheckFileDates(true);
  return ok;
}

bool TEditorFiles::SaveAllEditors(int slot, bool ask, bool allowSaveAs) {
  if (slot < 0 || slot >= TVeskApp::SlotCount) return true;
  bool allSaved = true;
  tProjRec& s = Slot(slot);
  TEditorTab* previous = s.CurEditor();
  // Save as may not add or remove tabs, but walk by identity to be safe.
  std::vector<TEditorTab*> order;
  for (auto& t : s.Tabs) order.push_back(t.get());
  for (TEditorTab* t : order) {
    auto it = std::find_if(s.Tabs.begin(), s.Tabs.end(), [t](const auto& p) { return p.get() == t; });
    // A tab not read yet holds nothing to save.
    if (it == s.Tabs.end() || !t->Editor || !t->Editor->Modified()) continue;
    if (ask && m_app.Message(TMsgKind::Confirmation, ConfirmSaveText(t->FileName), mbYes | mbNo) != mbYes)
      continue;
    SaveTab(slot, static_cast<int>(it - s.Tabs.begin()), allowSaveAs);
    // A cancelled save-as or a failed write leaves the text unsaved.
    if (t->Editor->Modified()) allSaved = false;
  }
  if (s.CurEditor() != previous) {
    for (size_t i = 0; i < s.Tabs.size(); ++i)
      if (s.Tabs[i].get() == previous) s.ActiveTab = static_cast<int>(i);
    if (slot == m_app.CurSlot) TabActivated(slot);
  }
  m_app.View().TabsChanged(slot);
  EditorStateChanged();
  return allSaved;
}

void TEditorFiles::SaveAllProjects() {
  for (int i = 0; i < TVeskApp::SlotCount; ++i)
    if (i != m_app.CurSlot) SaveAllEditors(i, false, true);
  SaveAllEditors(m_app.CurSlot, false, true);
}

void TEditorFiles::AutoSaveAll() {
  for (int slot : PeriodicSaveOrder(m_app.CurSlot)) SaveAllEditors(slot, false, false);
}

// ------------------------------------------------------------------ close

void TEditorFiles::CloseTab(int slot, int index) {
  tProjRec& s = Slot(slot);
  if (index < 0 || index >= static_cast<int>(s.Tabs.size())) return;
  // Taken out of the slot before it is destroyed: a window reacting to the
  // editor going away then sees the slot already without it.
  std::unique_ptr<TEditorTab> doomed = std::move(s.Tabs[static_cast<size_t>(index)]);
  if (s.MainEditor == doomed.get()) s.MainEditor = nullptr;
  s.Tabs.erase(s.Tabs.begin() + index);
  int n = static_cast<int>(s.Tabs.size());
  if (n == 0) s.ActiveTab = -1;
  else if (index < s.ActiveTab) --s.ActiveTab;
  else s.ActiveTab = std::min(s.ActiveTab, n - 1);
  if (doomed->Editor) doomed->Editor->Clear();
  doomed.reset();
  m_app.View().TabsChanged(slot);
}

bool TEditorFiles::CloseFile() {
  int slot = m_app.CurSlot;
  tProjRec& s = m_app.Cur();
  TEditorTab* t = s.CurEditor();
  if (!t) return false;
  if (t->Editor->Modified()) {
    if (m_app.Message(TMsgKind::Confirmation, ConfirmSaveText(t->FileName), mbYes | mbNo) == mbYes) {
      SaveTab(slot, s.ActiveTab, true);
      // Still modified: the save failed or was cancelled, so the text stays.
      if (t->Editor->Modified()) return false;
    }
  }
  for (size_t i = 0; i < s.Tabs.size(); ++i)
    if (s.Tabs[i].get() == t) CloseTab(slot, static_cast<int>(i));
  TEditorTab* now = s.CurEditor();
  // The neighbour that becomes active is shown.
  if (now) LoadEditor(slot, *now);
  UpdateCaption();
  m_fileReadOnly = s.ReadOnly || (now && now->Protected);
  NotifyActiveFile(slot);
  m_app.View().ActiveTabChanged(slot);
  EditorStateChanged();
  CheckFileDates(true);
  return true;
}

void TEditorFiles::CloseAllTabs(int slot) {
  if (slot < 0 || slot >= TVeskApp::SlotCount) return;
  tProjRec& s = Slot(slot);
  bool wasClosing = m_app.Closing;
  m_app.Closing = true;
  std::vector<std::unique_ptr<TEditorTab>> doomed = std::move(s.Tabs);
  s.Tabs.clear();
  s.MainEditor = nullptr;
  s.ActiveTab = -1;
  for (auto& t : doomed)
    if (t->Editor) t->Editor->Clear();
  doomed.clear();
  m_app.Closing = wasClosing;
  m_app.View().TabsChanged(slot);
  if (slot == m_app.CurSlot) {
    m_fileReadOnly = s.ReadOnly;
    UpdateCaption();
    m_app.View().ActiveTabChanged(slot);
    EditorStateChanged();
  }
}

// ----------------------------------------------------------------- reload

void TEditorFiles::ReloadTab(TEditorTab& tab) {
  IEditor& ed = *tab.Editor;
  int top = ed.TopLine(), line = ed.CaretLine(), column = ed.CaretColumn();
  if (!LoadTab(tab)) {
    m_app.Message(TMsgKind::Error, "File \"" + ShortenPath(tab.FileName, 60) + "\" can not be read", mbOK);
    StoreDiskDate(tab);
    return;
  }
  const bool firstRead = tab.ReadFailed;
  tab.ReadFailed = false;
  bool readOnly = ReadOnlyDestination(tab.FileName);
  if (readOnly) m_app.MsgBeep();
  ApplyProtection(tab, readOnly);
  // A tab whose first read failed goes where it was restored to.
  if (firstRead) {
    ApplyPlace(ed, tab.Kept);
    return;
  }
  ed.SetCaret(column, line);
  ed.SetTopLine(top);
}

void TEditorFiles::CheckFileDates(bool silent) {
  if (m_app.ToolRunning) return;
  bool restored = false;
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) {
    tProjRec& s = Slot(slot);
    bool changed = false;
    for (size_t i = 0; i < s.Tabs.size(); ++i) {
      TEditorTab& t = *s.Tabs[i];
      // A tab not read yet reads the file as it is then when it is shown.
      if (!t.Editor) continue;
      // A file never saved or gone from disk is not reloaded: that would
      // replace the text with nothing.
      if (IsNoname(t.FileName) || !FileExists(t.FileName) || !DiskChanged(t)) continue;
      if (!restored && Hooks.RestoreWindow) Hooks.RestoreWindow();
      restored = true;
      // Unsaved edits are never thrown away without asking.
      if (!silent || t.Editor->Modified()) {
        std::string q = "File Date/Time\r" + t.FileName + "\r+ has changed! Reload File?";
        if (m_app.Message(TMsgKind::Confirmation, q, mbYes | mbCancel) != mbYes) {
          StoreDiskDate(t);
          continue;
        }
      }
      ReloadTab(t);
      changed = true;
    }
    if (changed) m_app.View().TabsChanged(slot);
  }
  RefreshCpuNames();
  EditorStateChanged();
}

void TEditorFiles::RefreshCpuNames() {
  for (int slot = 0; slot < TVeskApp::SlotCount; ++slot) {
    tProjRec& s = Slot(slot);
    if (s.ProjectFile.empty() || !s.ProjectIni || s.ProjectIni->FileName().empty()) continue;
    if (!FileExists(s.ProjectIni->FullPath())) continue;
    s.CPUname = s.ProjectIni->ReadStr("MainParams", "CPUname", "AVR");
  }
}

}  // namespace vesk
