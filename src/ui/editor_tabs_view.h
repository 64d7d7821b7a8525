#pragma once
// TEditorTabsView: the window side of the editor tabs. It keeps the pages
// of the four slot tab widgets in step with the core's tabs, draws the tab
// captions, moves a tab dragged onto another, connects the file commands,
// and shows the enabling of commands and the status line the core reports.
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QTabBar;
class QTabWidget;
class QWidget;

namespace vesk {

class TVESKMainForm;
class TEditorFiles;
struct TEditorTab;

class TEditorTabsView : public QObject {
  Q_OBJECT

 public:
  explicit TEditorTabsView(TVESKMainForm& form);

  // Brings the pages of a slot's tab widget in line with the core.
  void SyncTabs(int slot);
  // Around a restore of several projects: the pages of a slot without a
  // read tab are not made meanwhile, and the buttons and status line are
  // brought up to date once, at the release. The release makes the pages
  // of the current slot and leaves the others (hidden) until after the
  // first paint.
  void HoldPages();
  void ReleasePages();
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
  QWidget* PlaceholderOf(const QTabWidget& tw, const TEditorTab& tab) const;
  QWidget* PageOf(QTabWidget& tw, const TEditorTab& tab);

  TVESKMainForm& m_form;
  TEditorFiles& m_files;
  bool m_syncing = false;
  bool m_holding = false;
  bool m_buttonsDue = false, m_statusDue = false;  // asked for while holding
  bool m_stale[4] = {false, false, false, false};  // pages held back, per slot
  int m_dragFrom = -1;
  // The page made for each unread tab: a restore makes a hundred of them,
  // and each sync looks every one up.
  QHash<const TEditorTab*, QPointer<QWidget>> m_unreadPages;
};

// The view installed on a main window, or nullptr.
TEditorTabsView* EditorTabsViewOf(TVESKMainForm& form);

}  // namespace vesk
