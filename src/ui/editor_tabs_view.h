#pragma once
// TEditorTabsView: the window side of the editor tabs. It keeps the pages
// of the four slot tab widgets in step with the core's tabs, draws the tab
// captions, moves a tab dragged onto another, connects the file commands,
// and shows the enabling of commands and the status line the core reports.
#include <QObject>
#include <QPoint>

class QTabBar;
class QTabWidget;

namespace vesk {

class TVESKMainForm;
class TEditorFiles;

class TEditorTabsView : public QObject {
  Q_OBJECT

 public:
  explicit TEditorTabsView(TVESKMainForm& form);

  // Brings the pages of a slot's tab widget in line with the core.
  void SyncTabs(int slot);
  void ShowActiveTab(int slot);
  void UpdateButtons();
  void UpdateStatus();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ConnectCommands();
  void SetHooks();
  int SlotOfBar(QObject* bar) const;
  bool PaintTabBar(QTabBar& bar, int slot);
  bool MouseOnTabBar(QTabBar& bar, int slot, QEvent* e);
  void OnCurrentChanged(int slot, int index);
  std::string CharacterPosition(const std::string& bytePosition) const;

  TVESKMainForm& m_form;
  TEditorFiles& m_files;
  bool m_syncing = false;
  int m_dragFrom = -1;
};

// The view installed on a main window, or nullptr.
TEditorTabsView* EditorTabsViewOf(TVESKMainForm& form);

}  // namespace vesk
