#pragma once
// TProjectAdmin: the project administration behind its window. It keeps the
// ten group lists, the recently used list and the sample list, the edit page
// with its time accounting, imports, deletes and regroups list entries, and
// hands back the key of the project to load. Loading into a slot belongs to
// the slot code, reached through IProjectAdminLink.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/ini_editor.h"

namespace vesk {

class TVeskApp;
struct tProjRec;
struct TMainSettings;

constexpr int AdminGroupCount = 10;
inline const char* const kProjectsSection = "Projects_Brask";
inline const char* const kOldProjectsSection = "Projects";
inline const char* const kSamplePrefix = "Brask";

enum class TAdminPage { Edit = 0, Groups = 1, Recent = 2, Samples = 3 };

// How the main window opens the administration.
enum class TAdminEntry { LoadProject, ExampleProject, NewProject };

// A row of a list: the name shown and the key it stands for. A key whose
// letter lies outside A..J is listed in group A but keeps its own letter.
struct TAdminRow {
  std::string Name;
  std::string Key;
};

// Values of the compiler's project information file (".pdpro").
struct TProjectInfo {
  std::string ProjectName, MainFolder, MainFileName, Clock, Vcc, CPUname;
  std::vector<std::string> Units;
};

// The edit page as shown.
struct TAdminFields {
  std::string Name, Directory, MainFile, Build;
  std::string Current, Total, First, Last;
};

struct TDirEditRequest {
  std::string Caption;
  bool ShowPathPanel = false;
  std::string ProjectName;
  std::string Mask;
  std::string StartFolder;
};

struct TMainFileRequest {
  std::string Caption;  // "MainFile: " + shortened folder
  std::string Folder;
  std::string Mask;     // "*.pas" or "*.*"
  std::string Current;  // preselected when present (case ignored)
};
struct TMainFileChoice {
  bool Ok = false;
  std::string Chosen;   // from the list
  std::string NewFile;  // typed into "New Main-File"
};

// The secondary windows the administration opens. The Qt program shows its
// dialogs; tests answer from a script.
class IAdminWindows {
 public:
  virtual ~IAdminWindows() = default;
  // Folder window; "" when cancelled.
  virtual std::string ChooseFolder(const TDirEditRequest& request) = 0;
  virtual TMainFileChoice ChooseMainFile(const TMainFileRequest& request) = 0;
  // Group choice for a new project: 0..9, or -1 when closed without choice.
  virtual int ChooseGroup(int preselected, const std::array<std::string, AdminGroupCount>& captions) = 0;
  virtual void ShowList(const std::string& caption, const std::vector<std::string>& lines) = 0;
  virtual void EditComment(const std::string& path, bool editable) = 0;
};

// What the administration needs from the slot code.
class IProjectAdminLink {
 public:
  virtual ~IProjectAdminLink() = default;
  // The project history, most recent first.
  virtual std::vector<std::string> HistoryKeys() const = 0;
  // A project moved to another group: its history entry is renamed where
  // it stands, so the order of the recently used list stays.
  virtual void RenameHistoryKey(const std::string& oldKey, const std::string& newKey) = 0;
};

// State kept across one opening from the main window.
struct TAdminSession {
  TAdminPage Page = TAdminPage::Groups;
  bool NewMode = false;
  std::string PrevName;  // project open before, "" for none
  std::string PrevKey;
};

class TProjectAdmin {
 public:
  explicit TProjectAdmin(TVeskApp& app);

  void SetLink(IProjectAdminLink* link) { m_link = link; }
  void SetWindows(IAdminWindows* windows) { m_windows = windows; }
  // Messages and dialogs go here instead of the program's host (the window
  // places its boxes itself); nullptr returns to the program's host.
  void SetHost(IHost* host) { m_host = host; }
  // How dates are shown; the window sets the user's format.
  void SetDateFormatter(std::function<std::string(double)> f) { m_formatDate = std::move(f); }

  // --- window state -------------------------------------------------------
  std::string SelectedName;  // handed back for loading
  bool SampleMark = false;
  bool ChangedMark = false;
  bool LoadMark = false;
  bool NewMode = false;
  std::string ProjectPath;
  int BuildNumber = 0;
  TAdminFields Fields;
  int DragSource = -1, DragTarget = -1;

  // The key the loader looks up: "Brask|" + name with the sample mark,
  // otherwise the key of the selected row (or GroupLetter + "|" + name).
  std::string SelectedKey() const;
  // The project file of SelectedKey(), resolved; "" when it is not listed.
  std::string SelectedPath() const;

  // --- groups ---------------------------------------------------------------
  std::string GroupLetter() const { return std::string(1, static_cast<char>('A' + m_curGroup)); }
  int CurGroup() const { return m_curGroup; }
  void SetCurGroup(int group);
  void SelectGroup(const std::string& letter);
  const std::array<std::string, AdminGroupCount>& GroupCaptions() const;
  // "Edit TAB Caption": false (after a beep and "Caption too short!") when empty.
  bool SetGroupCaption(const std::string& caption);

  // --- lists ----------------------------------------------------------------
  void FillProjectLists(const std::optional<std::string>& name = std::nullopt);
  const std::vector<TAdminRow>& GroupRows(int group) const { return m_rows[Idx(group)]; }
  int SelectedRow(int group) const { return m_selRow[Idx(group)]; }
  const std::vector<TAdminRow>& RecentRows() const { return m_recent; }
  const std::vector<std::string>& SampleNames() const { return m_samples; }
  static bool IsSampleKey(const std::string& key);

  // Opening the window: refills the recently used list; in new mode clears
  // the edit page. Returns the page to show.
  TAdminPage Open(bool newMode, TAdminPage page);
  // Closing: saves with the question; true for the load result (otherwise
  // the selected name is cleared).
  bool Close();

  // --- selecting and loading ------------------------------------------------
  void ClickGroupRow(int row);
  void ClickRecentRow(int row);
  void ClickSampleRow(int row);
  void LoadGroupRow();
  void LoadRecentRow(int row);
  void LoadSampleRow(int row);
  void ShowDetails(const std::string& name = {}, const std::string& prefix = {});
  bool EditPageEnabled() const { return !SampleMark; }

  // --- edit page ------------------------------------------------------------
  void SetNameText(const std::string& text);
  void SetMainFileText(const std::string& text);
  void ClearEdit();
  // Returns false when nothing was written (declined, empty, refused).
  bool SaveEditPage(bool ask);
  void SaveButton();
  void TimeUpdate();
  void TimeClear();
  void BrowseDirectory();
  void BrowseMainFile();

  // --- list commands ---------------------------------------------------------
  void Import();
  bool ImportFile(const std::string& path);
  void DeleteSelected();
  bool InfoEnabled() const { return m_infoEnabled; }
  const TProjectInfo& Info() const { return m_info; }
  std::vector<std::string> InfoLines() const;
  void ShowInfo();
  // ".ppri" of the selected row; "" (after a beep) without one.
  std::string SelectedCommentPath();
  void ShowComment(bool editable);

  // --- moving between groups --------------------------------------------------
  // Group tab under a point of the tab area (100-pixel tabs, five a row), or -1.
  static int TabAt(int x, int y);
  void BeginDrag();
  bool DragOverTabs(int x, int y);
  bool DragOverList() const { return DropAccepted(); }
  void Drop();
  void EndDrag() { DragSource = DragTarget = -1; }

  // --- main window entry points and start-up ------------------------------
  TAdminSession BeginSession(TAdminEntry entry);
  // True when SelectedKey() is to be loaded after the window closed.
  bool EndSession(const TAdminSession& session, bool loadResult);

  // --- helpers shared with the loader and the command line ------------------
  // Full path of a stored project path (list entry or, with `sample`, a
  // sample entry). "" stays "".
  static std::string ResolveProjectPath(const std::string& stored, bool sample, const TMainSettings& settings,
                                        const std::string& programFolder);
  // "Samples.ini" in the program folder (the fallback path only on Windows).
  static std::string SamplesFile(const std::string& programFolder);
  static std::string HoursText(double days);
  static std::string DefaultDateText(double days);
  static bool ReadProjectInfo(const std::string& pdproPath, TProjectInfo& info);
  static std::string ReadComment(const std::string& path);
  static bool WriteComment(const std::string& path, const std::string& text);
  static std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& mask);
  static bool MatchesMask(const std::string& name, const std::string& mask);
  // Cuts leading folders ("...\") until the text fits `maxLen`.
  static std::string ShortenFolder(const std::string& folder, size_t maxLen);
  static int GroupOfPrefix(const std::string& prefix);  // 0..9, -1 outside A..J
  static void SplitKey(const std::string& key, std::string& prefix, std::string& name);

  TIniEditor& SamplesIni() { return m_samplesIni; }

 private:
  static size_t Idx(int g) { return static_cast<size_t>(g < 0 || g >= AdminGroupCount ? 0 : g); }
  tProjRec& Slot();
  TIniEditor& Main();
  void MsgBeep();
  IHost& Host();
  TMsgButton Message(TMsgKind kind, const std::string& text, TMsgButtons buttons);
  void MoveOldProjects();
  void RefillRecent();
  std::string KeyForName(const std::string& name) const;
  std::string Resolve(const std::string& stored, bool sample) const;
  void ShowDetailsOfKey(const std::string& name, const std::string& key);
  // Empties the fields but the build number and forgets the project shown,
  // so that nothing is written into its file by mistake.
  void ForgetShownProject();
  void ShowTimes();
  void BindProjectIni(const std::string& path);
  std::string SaveTarget() const;
  bool NewEntryAllowed(const std::string& target);
  void ReadAccounting();
  bool DropAccepted() const { return DragSource >= 0 && DragTarget >= 0 && DragSource != DragTarget; }

  TVeskApp& m_app;
  IProjectAdminLink* m_link = nullptr;
  IAdminWindows* m_windows = nullptr;
  IHost* m_host = nullptr;
  std::function<std::string(double)> m_formatDate;
  TIniEditor m_samplesIni;
  int m_curGroup = 0;
  std::array<std::vector<TAdminRow>, AdminGroupCount> m_rows;
  std::array<int, AdminGroupCount> m_selRow{};
  std::vector<TAdminRow> m_recent;
  std::vector<std::string> m_samples;
  std::string m_detailName;  // name and key whose details are shown
  std::string m_detailKey;
  bool m_infoEnabled = false;
  TProjectInfo m_info;
};

}  // namespace vesk
