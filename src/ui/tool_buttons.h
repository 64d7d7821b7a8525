#pragma once
// The build feature of the main window: the build buttons and the F9 keys
// on the core's tool runs, the error panel below the editors, and the
// filter items of the editor's context menu.
#include <QObject>
#include <memory>

#include "build/build_service.h"

class QMenu;

namespace vesk {

class TVESKMainForm;
class TErrorPanel;
class TSyntMemo;

class TToolButtons : public QObject {
  Q_OBJECT

 public:
  explicit TToolButtons(TVESKMainForm& form);
  ~TToolButtons() override;

  TBuildService& Service() { return *m_service; }
  TErrorPanel* Panel() const { return m_panel; }
  // The editor context menu's error items, enabled and checked from the core.
  void AddFilterItems(QMenu& menu);
  // Enables the build buttons from the tool definitions.
  void UpdateButtons();
  // The feature of a window, or nullptr.
  static TToolButtons* Of(const TVESKMainForm& form);

 private:
  void ConnectButtons();
  void AttachEditor(TSyntMemo* memo);

  TVESKMainForm& m_form;
  std::unique_ptr<TBuildService> m_service;
  std::unique_ptr<IToolWindows> m_windows;
  TErrorPanel* m_panel = nullptr;
};

}  // namespace vesk
