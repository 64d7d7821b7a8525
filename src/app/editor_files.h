#pragma once
// TEditorFiles: the editor tabs of the project slots and the file commands
// on them (new, open, save, save as, close, reload of files changed on
// disk, protection, captions, status line, enabling of commands).
//
// The tabs live in tProjRec::Tabs; editors come from the app's editor
// factory; every question, dialog and beep goes through IHost. Windows call
// the commands and redraw from the state returned here.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/listeners.h"
#include "app/vesk_app.h"
#include "platform/formatter_lib.h"

namespace vesk {

// What other areas plug in. Every member may be left empty: the default is
// stated beside it.
struct TEditorFilesHooks {
  // The slot's project is one of the protected demo projects (default no).
  std::function<bool(int slot)> IsProtectedDemo;
  // "File read only" on a protected demo: check both "Project read only"
  // entries of that slot.
  std::function<void(int slot)> CheckProjectReadOnly;
  // A tab became active (fileName of the active tab, "" when the slot has
  // none left): the unit symbol tree and others follow it.
  TListeners<int, const std::string&> ActiveFileChanged;
  // A ".PAS", ".PPAS" or ".INC" tab was set up: attach the hint, jump and
  // tree handlers.
  std::function<void(int slot, TEditorTab& tab)> AttachPascalHandlers;
  // Syntax analyzer for a file name (default: by extension).
  std::function<std::string(const std::string& fileName)> ChooseAnalyzer;
  // Error list: number of lines, whether its panel is visible.
  std::function<int(int slot)> ErrorCount;
  std::function<bool()> ErrorPanelVisible;
  // Find next needs a search text (default: none); jump back a non-empty
  // jump stack (default: empty).
  std::function<bool()> HasSearchText;
  std::function<bool(int slot)> CanJumpBack;
  // Project wizard for "Open MainFile": defined, and run it for the slot.
  std::function<bool()> WizardDefined;
  std::function<void(int slot)> RunWizard;
  // Unit template used to create a missing main file ("" when none).
  std::function<std::string()> TemplateFile;
  // The program is minimised: restore it before asking about reloads.
  std::function<void()> RestoreWindow;
};

// Enabled / checked state of the commands that follow the current editor.
struct TCommandState {
  bool save = false;          // save button: the slot has a tab
  bool editorCommands = false;  // find, replace, search in files, go to line, insert file
  bool findNext = false;
  bool undo = false;
  bool cutAndSaveBlock = false;
  bool format = false;
  bool jumpBack = false;
  bool columnMode = false;    // selection mode buttons
  bool printAndSaveAs = false;
  bool saveFile = false;
  bool saveProject = false;
  bool fileReadOnlyChecked = false;
  bool operator==(const TCommandState&) const = default;
};

// The panels of the status line; all empty without an editor.
struct TStatusPanels {
  std::string position, state, lines, top, size, mode, errors;
  bool errorsRed = false;
  bool operator==(const TStatusPanels&) const = default;
};

// How a tab caption is drawn.
struct TTabCaptionStyle {
  std::string text;
  bool bold = false;
  uint32_t color = 0;  // Windows colour 0x00BBGGRR
  bool operator==(const TTabCaptionStyle&) const = default;
};

inline constexpr uint32_t TabActiveColor = 8388608;  // navy
inline constexpr uint32_t TabNormalColor = 0;        // black
inline constexpr uint32_t TabProtectedColor = 128;   // maroon

class TEditorFiles {
 public:
  using TFileWriter = std::function<bool(const std::string& path, const std::string& data)>;

  explicit TEditorFiles(TVeskApp& app);
  ~TEditorFiles();

  TEditorFilesHooks Hooks;

  // Opens a file into the current slot (the six steps). True when a tab
  // shows the file afterwards.
  bool OpenFile(const std::string& path, bool mayBeNew, bool protect);
  // Sets up a new tab at the end of the current slot's tab bar. Null when
  // the file exists but cannot be read (reported).
  TEditorTab* SetupTab(const std::string& path, bool isNew, bool protect);
  // Opens a file into the current slot without reading it (project load,
  // "Open all project files"): a new tab keeps `place` (null: the top of
  // the file) until it is shown; a tab already showing the file takes
  // `place` and `protect` when given. A missing file is reported as by
  // OpenFile. The tab becomes the slot's active one but is not shown: the
  // caller activates the tab it wants shown in the end, and tells the
  // window once that the tabs changed (a restore adds many).
  bool OpenFileUnshown(const std::string& path, bool protect, const TTabPlace* place);
  // The one step every command that needs a tab's text goes through: a tab
  // restored without its text gets its editor, reads its file and takes
  // the place it kept. Null only when no editor can be made.
  IEditor* EnsureLoaded(TEditorTab& tab);
  // Where a tab stands: from its editor, or what it keeps until it is read.
  static TTabPlace PlaceOf(const TEditorTab& tab);
  // Whether a tab shows the protected look (known before it is read too).
  bool ShowsProtected(const TEditorTab& tab) const;
  // Saves every modified editor of a slot (ask: confirmation per file).
  // False when a file the user did not decline stays unsaved (its save-as
  // was cancelled or the write failed).
  bool SaveAllEditors(int slot, bool ask, bool allowSaveAs);
  // Check of file dates of all four slots; asks only when not silent.
  void CheckFileDates(bool silent);
  // Applies font, options, colours and the protection look to an editor.
  void ApplyProtection(TEditorTab& tab, bool protect);
  // Removes every tab of a slot (closing flag set meanwhile).
  void CloseAllTabs(int slot);
  // Makes a tab of the current slot active and shows it (show = false: the
  // tab is only selected; its text is read by a later EnsureLoaded).
  void ActivateTab(int index, bool show = true);
  // The main window caption for the current slot.
  std::string MainCaption() const;
  // Sets the caption from MainCaption() and tells the window.
  void UpdateCaption();
  // The caption last given to the window.
  const std::string& Caption() const { return m_caption; }

  // --- File menu
  TEditorTab* NewFile();
  void OpenDialog();
  bool SaveCurrent();
  bool SaveAs();
  void SaveProject() { (void)SaveAllEditors(m_app.CurSlot, false, true); }
  void SaveAllProjects();
  // Periodic save: the other slots, then the current one, never asking.
  void AutoSaveAll();
  bool CloseFile();
  void InsertFile();
  void SaveBlock();
  void OpenMainFile();

  // --- Edit / Search / misc
  void ToggleReadOnly();
  void ReplaceTabs();
  void GoToLine();
  void ClearMarkers();
  void ShowFilePath();
  void OpenProjectPath();
  void OpenFilePath();
  void Format();
  // Loads the formatter library; the format command is unavailable without it.
  bool LoadFormatter(const std::string& libraryPath);
  void SetFormatter(IFormatter* formatter) { m_formatter = formatter ? formatter : &m_formatterLib; }
  IFormatter& Formatter() { return *m_formatter; }

  // --- Tabs
  // Moves a tab of a slot to another position (drag and drop).
  void MoveTab(int slot, int from, int to);
  TTabCaptionStyle CaptionStyle(int slot, int index) const;
  // Opens a file and places the caret (used by error list, trees, jumps).
  bool OpenFileAt(const std::string& path, int line, int column, bool protect);
  // Index of the tab of `slot` that shows `path` (no case), or -1.
  int FindTab(int slot, const std::string& path) const;

  // --- State for the window
  TCommandState CommandState() const;
  TStatusPanels StatusPanels() const;
  bool ColumnSelection() const { return m_columnSelection; }
  void SetColumnSelection(bool on);
  bool FileReadOnlyChecked() const { return m_fileReadOnly; }

  // NONAME numbers in use (1..255).
  bool NonameUsed(int n) const { return n >= 1 && n <= 255 && m_noname.test(static_cast<size_t>(n)); }

  // The file write used for every save (tests put a failing one here).
  void SetFileWriter(TFileWriter writer);
  // The read-only attribute of a file, or of the folder it is written to.
  static bool ReadOnlyDestination(const std::string& path);
  static bool IsPascalFile(const std::string& path);   // .PAS .PPAS .INC
  static bool IsListingFile(const std::string& path);  // .ASM .LST
  // Tab caption for a file: name without folder, ".PAS" left out.
  static std::string TabCaptionFor(const std::string& path);
  static std::string ReadOnlyMessage(const std::string& name);

 private:
  tProjRec& Slot(int slot) { return m_app.Slots[static_cast<size_t>(slot)]; }
  const tProjRec& Slot(int slot) const { return m_app.Slots[static_cast<size_t>(slot)]; }
  TEditorTab* Current() const { return m_app.Slots[static_cast<size_t>(m_app.CurSlot)].CurEditor(); }
  // The current tab with its text read, or null.
  TEditorTab* Shown();
  TEditorLook BaseLook() const;
  bool ProjectReadOnly(int slot) const { return Slot(slot).ReadOnly; }
  bool OpenProtection() const;
  std::vector<TFileFilter> Filters() const;
  TFileDialogRequest DialogRequest(int slot, const std::string& title) const;
  int SlotOf(const TEditorTab& tab) const;
  std::string AnalyzerFor(const std::string& path) const;

  void TabActivated(int slot, bool show = true);
  // Creates the editor of a tab that has none and reads its file; false
  // when the tab had an editor already or none could be made.
  bool LoadEditor(int slot, TEditorTab& tab);
  // Look, selection mode and syntax analyzer of a new editor.
  void PrepareEditor(TEditorTab& tab);
  void AttachHandlers(int slot, TEditorTab& tab);
  static void ApplyPlace(IEditor& editor, const TTabPlace& place);
  // Tells the listeners which file the slot's active tab shows ("" for none).
  void NotifyActiveFile(int slot);
  void EditorStateChanged();
  void AttachEvents(int slot, TEditorTab& tab);
  bool LoadTab(TEditorTab& tab);
  void StoreDiskDate(TEditorTab& tab);
  bool DiskChanged(const TEditorTab& tab) const;
  void ReloadTab(TEditorTab& tab);
  bool WriteTab(TEditorTab& tab, const std::string& path);
  // With "BackUp" on, the file's bytes before a save go to path + "BackUpExt".
  void WriteBackup(const std::string& path);
  // Save of one tab; false when the text was not written.
  bool SaveTab(int slot, int index, bool allowSaveAs);
  bool SaveTabAs(int slot, int index);
  void CloseTab(int slot, int index);
  void ReleaseNoname(const std::string& fileName);
  int TakeNoname();
  void RefreshCpuNames();

  TVeskApp& m_app;
  std::bitset<256> m_noname;
  bool m_columnSelection = false;
  bool m_fileReadOnly = false;
  std::string m_caption;
  TFormatterLib m_formatterLib;
  IFormatter* m_formatter = &m_formatterLib;
  TFileWriter m_writer;
};

}  // namespace vesk
