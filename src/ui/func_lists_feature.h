#pragma once
// The function list, reserved word, project information, chart and unit
// information entries of the main window.
#include <QObject>
#include <memory>

namespace vesk {

class TVESKMainForm;
class TFuncListService;
class TPosixProcessLauncher;

class TFuncListFeature : public QObject {
  Q_OBJECT

 public:
  explicit TFuncListFeature(TVESKMainForm& form);
  ~TFuncListFeature() override;
  TFuncListService& Service() { return *m_service; }
  static TFuncListFeature* Of(const TVESKMainForm& form);

  void ShowFuncList(int tag);
  void ShowInfo();  // beeps without an editor
  void ShowChart();
  void RebuildUnitInfos();

 private:
  TVESKMainForm& m_form;
  std::unique_ptr<TFuncListService> m_service;
  std::unique_ptr<TPosixProcessLauncher> m_launcher;
};

}  // namespace vesk
