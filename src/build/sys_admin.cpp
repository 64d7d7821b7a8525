/*
 * Edits the tool chain definitions of the control file through a working copy in memory. FormShow
 * loads that copy, the click handlers alter it and raise m_changed, and Save writes it back and
 * loads it again; FormClose offers the save while m_changed is set. Paths are resolved against the
 * program folder on loading and made relative to it on saving, so the two directions have to stay
 * matched.
 */
#include "build/sys_admin.h"

#include "platform/paths.h"

namespace vesk {

namespace {

const char* const kDelimKeys[4] = {"TLeftDelim", "NLeftDelim", "TRightDelim", "NRightDelim"};

// The index must follow the order of kDelimKeys, since Load and Save use one number for both key
// and field: 1 is "NLeftDelim" and NLeft.
std::string& DelimField(TErrorDelims& d, int i) {
  switch (i) {
    case 0: return d.TLeft;
    case 1: return d.NLeft;
    case 2: return d.TRight;
    default: return d.NRight;
  }
}

// A cleared code field yields character 0; the file knows "no delimiter".
char StoredDelim(char c) { return c == '\0' ? NoDelimiter : c; }

}  // namespace

// The host, the dialogs and the main settings are held by reference and must outlive this object.
// The rows stay empty until FormShow.
TSysAdmin::TSysAdmin(IHost& host, ISysAdminDialogs& dialogs, const TIniEditor& mainIni,
                     const std::string& programFolder)
    : m_host(host),
      m_dialogs(dialogs),
      m_mainIni(mainIni),
      m_programFolder(IncludeTrailingDelim(programFolder)),
      m_ctrl(ControlFilePath(programFolder), TFileLocation::PathInFileName) {}

std::string TSysAdmin::RowCaption(int row) {
  static const char* const kOther[] = {"  Language", "  ErrorFile", "  HelpFile", "  Template", "  AppWiz",
                                       "DOS paths"};
  if (row >= 1 && row <= ToolCount) return ToolInfo(row).caption;
  // Row 11 gives index 0, the language, and row 16 gives index 5, "DOS paths".
  if (row > ToolCount && row <= RowCount) return kOther[row - ToolCount - 1];
  return {};
}

int TSysAdmin::WaitBoxOfRow(int row) {
  switch (row) {
    case 5: return SimWait;
    case 6: return DebugWait;
    case 10: return RomSimWait;
    default: return -1;
  }
}

void TSysAdmin::FormShow() {
  m_editText.clear();
  m_editEnabled = false;
  m_selected = 0;
  m_rows.fill(std::string());
  Load();
  m_listEnabled = true;
  // Load leaves m_changed alone, so it is cleared here; unsaved edits from an earlier showing are
  // dropped.
  m_changed = false;
}

void TSysAdmin::Load() {
  const std::string& pf = m_programFolder;
  for (int n = 1; n <= ToolCount; ++n) {
    const TToolInfo& info = ToolInfo(n);
    // Only the part before the first '%' or '|' is resolved: with the program folder "C:\Brask\",
    // "bin\make.exe %Proj" becomes "C:\Brask\bin\make.exe %Proj".
    RowRef(n) = ResolveToolTemplate(m_ctrl.ReadStr(SecControls, info.key, info.defaultCommand ? info.defaultCommand : ""), pf);
  }
  std::string lang = ReplaceProgramMark(m_ctrl.ReadStr(SecDiverse, "Language", ""), pf);
  // The row holds a full path, while LanguageFile puts the stored text between the program folder
  // and ".lng"; Save therefore has to make it relative again.
  if (!lang.empty() && lang[0] != '"') lang = ExpandPath(lang, pf);
  RowRef(RowLanguage) = lang;
  RowRef(RowErrorFile) = m_ctrl.ReadStr(SecControls, "ErrorFile", "");
  RowRef(RowHelpFile) = ResolveProgramPath(m_ctrl.ReadStr(SecControls, "HelpFile", ""), pf);
  RowRef(RowTemplate) = ResolveProgramPath(m_ctrl.ReadStr(SecControls, "Template", ""), pf);
  RowRef(RowAppWiz) = ResolveProgramPath(m_ctrl.ReadStr(SecControls, "AppWiz", ""), pf);
  // Kept as text, not as a flag: ReadDefs takes "true" in any letter case as on and other text as
  // off.
  RowRef(RowDosPath) = m_ctrl.ReadStr(SecControls, "DOSpath", "false");

  m_fileMasks = m_ctrl.ReadStr(SecDiverse, "FileMasks", "");
  m_waits[SimWait] = m_ctrl.ReadBool(SecWaits, "SimulatorW", true);
  m_waits[DebugWait] = m_ctrl.ReadBool(SecWaits, "DebugW", true);
  m_waits[RomSimWait] = m_ctrl.ReadBool(SecWaits, "RomSimW", true);
  // The window shows a missing error delimiter as empty (no default).
  for (int i = 0; i < 4; ++i) {
    // Reading with "" as default cannot tell a missing key from an empty one, so absence is noted
    // apart. If "NLeftDelim" is missing and stays untouched, Save skips it and ReadDefs still
    // applies "*".
    m_delimMissing[static_cast<size_t>(i)] = !m_ctrl.ValueExists(SecDelimiters, kDelimKeys[i]);
    DelimField(m_delims, i) = m_ctrl.ReadStr(SecDelimiters, kDelimKeys[i], "");
  }
  m_loadedDelims = m_delims;
  m_comments.Del1R = m_ctrl.ReadChar(SecDelimiters, "TComDel1R", NoDelimiter);
  m_comments.Del2R = m_ctrl.ReadChar(SecDelimiters, "TComDel2R", NoDelimiter);
  m_comments.Del1L = m_ctrl.ReadChar(SecDelimiters, "TComDel1L", NoDelimiter);
  m_comments.Del2L = m_ctrl.ReadChar(SecDelimiters, "TComDel2L", NoDelimiter);
}

void TSysAdmin::RowClick(int row) {
  if (!m_listEnabled || row < 1 || row > RowCount) return;
  m_selected = row;
  if (row <= ToolCount || row == RowAppWiz || row == RowDosPath) {
    // Clicking the same row again fetches its value anew, dropping text typed but not stored.
    m_editText = Row(row);
    m_editEnabled = true;
    return;
  }
  // The other rows have their own editors; "store" must not hit them.
  m_editEnabled = false;
  if (row == RowLanguage) {
    TMaskValues v{ReadLanguageList(m_mainIni), Row(row), m_fileMasks, m_comments};
    // Cancel returns before anything is copied; OK marks a change even when the values are the
    // same.
    if (!m_dialogs.EditSyntaxAndMasks(v)) return;
    RowRef(row) = v.Language;
    m_fileMasks = v.FileMasks;
    m_comments = v.Comments;
    m_changed = true;
  } else if (row == RowErrorFile) {
    TErrDefValues v{Row(row), m_delims};
    if (!m_dialogs.EditErrorDefinitions(v)) return;
    RowRef(row) = v.ErrorFile;
    m_delims = v.Delims;
    m_changed = true;
  } else if (row == RowHelpFile) {
    FileRowDialog(row, "HelpFile for Brask", "Help Files", "*.chm", ".chm");
  } else if (row == RowTemplate) {
    FileRowDialog(row, "Template for Brask", "Template Files", "*.tmpl", ".tmpl");
  }
}

void TSysAdmin::FileRowDialog(int row, const std::string& title, const std::string& filterCaption,
                              const std::string& patterns, const std::string& defaultExt) {
  TFileDialogRequest req;
  req.title = title;
  req.filters = {{filterCaption, patterns}};
  req.defaultExt = defaultExt;
  req.initialFolder = ExtractFilePath(Row(row));
  std::vector<std::string> chosen = m_host.OpenFileDialog(req);
  if (chosen.empty() || chosen.front().empty()) return;
  RowRef(row) = chosen.front();
  m_changed = true;
}

void TSysAdmin::StoreClick() {
  if (!m_editEnabled || m_selected < 1) return;
  RowRef(m_selected) = m_editText;
  // A second "store" does nothing until a row is clicked again. An empty text is accepted and
  // leaves a tool row without a command.
  m_editEnabled = false;
  m_changed = true;
}

void TSysAdmin::FolderIconClick(int row) {
  if (!m_listEnabled || !HasFolderIcon(row)) return;
  const std::string& value = Row(row);
  TFileDialogRequest req;
  req.title = row <= ToolCount ? ToolInfo(row).exeTitle : "Select Exe for Application Wizard";
  req.filters = {{"Exe Files", "*.exe"}};
  if (row != 1) req.filters.push_back({"All Files", "*.*"});
  req.defaultExt = ".exe";
  // The value is cut at its first blank, so "C:\Brask\make.exe %Proj" opens in "C:\Brask\".
  // Without a blank, find gives npos and the whole value is used.
  req.initialFolder = ExtractFilePath(value.substr(0, value.find(' ')));
  std::vector<std::string> chosen = m_host.OpenFileDialog(req);
  if (chosen.empty() || chosen.front().empty()) return;
  RowRef(row) = chosen.front();
  // An open edit field of this row would otherwise store the old text back.
  if (m_editEnabled && m_selected == row) m_editText = chosen.front();
  m_changed = true;
}

void TSysAdmin::WaitClick(TWaitBox box, bool checked) {
  // The box indexes the array unchecked, so a caller must rule out the -1 of WaitBoxOfRow first.
  m_waits[box] = checked;
  m_changed = true;
}

void TSysAdmin::Save() {
  const std::string& pf = m_programFolder;
  // Turns "C:\Brask\bin\make.exe %Proj" back into "bin\make.exe %Proj". Relative, quoted and chain
  // values pass unchanged, which is why the "false" of the DOS paths row can go through it too.
  auto stored = [&](int row) { return RelativeToProgramFolder(Row(row), pf); };
  bool ok = true;
  for (int n = 1; n <= ToolCount; ++n) {
    m_ctrl.WriteStr(SecControls, ToolInfo(n).key, stored(n));
    ok = ok && m_ctrl.LastWriteOk();
  }
  m_ctrl.WriteStr(SecDiverse, "Language", stored(RowLanguage));
  // The error file template is used as it stands: never made relative.
  m_ctrl.WriteStr(SecControls, "ErrorFile", Row(RowErrorFile));
  m_ctrl.WriteStr(SecControls, "HelpFile", stored(RowHelpFile));
  m_ctrl.WriteStr(SecControls, "Template", stored(RowTemplate));
  m_ctrl.WriteStr(SecControls, "AppWiz", stored(RowAppWiz));
  m_ctrl.WriteStr(SecControls, "DOSpath", stored(RowDosPath));

  m_ctrl.WriteStr(SecDiverse, "FileMasks", m_fileMasks);
  m_ctrl.WriteBool(SecWaits, "SimulatorW", m_waits[SimWait]);
  m_ctrl.WriteBool(SecWaits, "DebugW", m_waits[DebugWait]);
  m_ctrl.WriteBool(SecWaits, "RomSimW", m_waits[RomSimWait]);
  const int order[4] = {0, 2, 1, 3};  // TLeft, TRight, NLeft, NRight
  for (int i : order) {
    const std::string& v = DelimField(m_delims, i);
    // A key that was missing and still is untouched keeps its default in
    // force; writing it empty would silently change how errors are read.
    if (m_delimMissing[static_cast<size_t>(i)] && v == DelimField(m_loadedDelims, i)) continue;
    m_ctrl.WriteStr(SecDelimiters, kDelimKeys[i], v);
  }
  m_ctrl.WriteChar(SecDelimiters, "TComDel1R", StoredDelim(m_comments.Del1R));
  m_ctrl.WriteChar(SecDelimiters, "TComDel2R", StoredDelim(m_comments.Del2R));
  m_ctrl.WriteChar(SecDelimiters, "TComDel1L", StoredDelim(m_comments.Del1L));
  m_ctrl.WriteChar(SecDelimiters, "TComDel2L", StoredDelim(m_comments.Del2L));
  ok = ok && m_ctrl.LastWriteOk();

  if (!ok) {
    // The edits stay in the window and marked, so closing asks again.
    m_host.MessageBox(TMsgKind::Error, "Control file " + m_ctrl.FullPath() + "\r" + "could not be written!", mbCancel);
    return;
  }
  m_changed = false;
  m_editEnabled = false;
  // Save writes the rows, not the edit field: text typed without "store" is lost here.
  m_editText.clear();
  // Rows are loaded again rather than left empty, so a later "store" and
  // "Save" cannot write empty values over the definitions.
  Load();
}

void TSysAdmin::FormClose() {
  if (!m_changed) return;
  // Any other answer leaves the file as it is, and the next FormShow replaces the edits.
  if (m_host.MessageBox(TMsgKind::Confirmation, "Control changed. Save?", mbYes | mbNo) == mbYes) Save();
}

}  // namespace vesk
