#pragma once
// TProjectAdminDlg: the window "Project Administration". Four pages of an
// owner-drawn page control ("New-Edit-Account", "Project load/delete",
// "last used Projects", "KORVO samples"), ten group tabs over a sorted
// four-column list, and "Exit". It turns gestures into calls of
// TProjectAdmin and shows what the core holds.
#include <QDialog>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <array>
#include <memory>

#include "projects/project_admin.h"
#include "ui/project_admin_windows.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QGroupBox;

namespace vesk {

class TVeskApp;
class TVESKMainForm;

class TProjectAdminDlg;
// The administration window of a main window; created at its first use.
TProjectAdminDlg* ProjectAdminWindowOf(TVESKMainForm& form);
// The group current in the administration ("A" without one).
std::string ProjectAdminGroupLetter(TVESKMainForm& form);

// Page tabs 130 pixels wide; the active one bold; the fourth navy, bold
// italic, with a small picture in front of its text.
class TAdminTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit TAdminTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}
 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
};

class TAdminPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TAdminPageControl(QWidget* parent = nullptr);
};

// The group list: starts a drag of its selected project and takes drops.
class TGroupList : public QListWidget {
  Q_OBJECT
 public:
  static constexpr const char* MimeType = "application/x-vesk-project";
  TGroupList(TProjectAdmin& admin, QWidget* parent = nullptr);
  std::function<void()> Dropped;
 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
 private:
  TProjectAdmin& m_admin;
  QPoint m_pressPos;
};

// The ten group tabs: 100 x 20 buttons, five a row; a drop target.
class TGroupTabs : public QWidget {
  Q_OBJECT
 public:
  TGroupTabs(TProjectAdmin& admin, QWidget* parent = nullptr);
  QToolButton* Button(int group) const { return m_buttons[static_cast<size_t>(group)]; }
  std::function<void()> GroupChanged;
  std::function<void()> Dropped;
  std::function<void(int group, const QPoint& globalPos)> ContextRequested;
 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
 private:
  TProjectAdmin& m_admin;
  std::array<QToolButton*, AdminGroupCount> m_buttons{};
};

class TProjectAdminDlg : public QDialog {
  Q_OBJECT

 public:
  TProjectAdminDlg(TVeskApp& app, TProjectAdmin& admin, QWidget* parent = nullptr);
  ~TProjectAdminDlg() override;

  // Opens the window modally; true when it closes with the load result.
  bool Execute(TAdminPage page, bool newMode);
  // What Execute does before the window shows (tests call it alone).
  void Prepare(TAdminPage page, bool newMode);
  // Shows what the core holds.
  void Refresh();

  TAdminPageControl* Pages() const { return m_pages; }
  TGroupTabs* GroupTabs() const { return m_tabs; }
  TGroupList* GroupList() const { return m_groupList; }
  QListWidget* RecentList() const { return m_recentList; }
  QListWidget* SampleList() const { return m_sampleList; }
  TQtAdminWindows& Windows() { return m_windows; }

  // Right-click commands, reachable for tests.
  void EditTabCaption();
  // Context menus of the group list and of a group tab.
  QMenu* ListMenu() const { return m_listMenu; }

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildEditPage();
  QWidget* BuildGroupPage();
  QWidget* BuildListPage(QListWidget*& list, const char* name, const char* loadName, const char* infoName);
  QPushButton* Button(const char* text, const char* name, QWidget* parent);
  void RefreshFields();
  void RefreshGroups();
  void RefreshLists();
  static void SetRows(QListWidget* list, const QStringList& rows);
  void FinishLoad();

  TVeskApp& m_app;
  TProjectAdmin& m_admin;
  TQtAdminWindows m_windows;
  TPlacedHost m_placedHost;
  TAdminPageControl* m_pages;
  TGroupTabs* m_tabs;
  TGroupList* m_groupList;
  QListWidget* m_recentList;
  QListWidget* m_sampleList;
  QMenu* m_listMenu;
  QLineEdit *m_name, *m_dir, *m_mainFile, *m_build, *m_cur, *m_tot, *m_first, *m_last;
  std::vector<QPushButton*> m_infoButtons;
};

}  // namespace vesk
