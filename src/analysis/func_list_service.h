#pragma once
// TFuncListService: the function lists, reserved words, project
// information, routine and variable lists, consumption chart and unit
// information texts of the current slot, as the menu entries and the
// information window use them. It reloads the compiler's function list
// after each project load and each good build.
#include <string>
#include <vector>

#include "analysis/container.h"
#include "analysis/func_lists.h"
#include "analysis/project_info.h"
#include "analysis/unit_infos.h"
#include "app/vesk_app.h"
#include "build/after_build.h"
#include "projects/project_hooks.h"

namespace vesk {

class IProcessLauncher;

class TFuncListService : public IProjectHooks, public IAfterBuild {
 public:
  explicit TFuncListService(TVeskApp& app);
  ~TFuncListService() override;
  TFuncListService(const TFuncListService&) = delete;
  TFuncListService& operator=(const TFuncListService&) = delete;

  void LoadFunctionLists(int slot) override { LoadFuncList(); }
  void ReadFunctionList() override { LoadFuncList(); }

  // Reloads the compiler function list (kept when its file is missing).
  void LoadFuncList();
  const TSysFuncList& SysFuncList() const { return m_sysFuncs; }
  // The processor family of the current slot.
  bool XMega() const;

  // The function list window for tag 1, 2 or 3; `xmega` overrides the
  // family for tag 1 when set.
  TFuncListView View(int tag, const bool* xmega = nullptr);

  // The information window's figures; "Error in project" is shown when the
  // project is not built (Valid false then).
  TInfoFigures Info();
  // The Functions and Variables buttons: caption and lines; false after a
  // message.
  bool FunctionSizes(std::string& caption, std::vector<std::string>& lines);
  void Variables(std::string& caption, std::vector<std::string>& lines);
  // Starts the consumption chart for the current project; false after a
  // message or when nothing was started.
  bool RunChart(IProcessLauncher& launcher);

  std::vector<TUnitInfoItem> UnitInfoMenu();
  // Shows the message itself when the item gives none.
  TUnitInfoResult UnitInfos(const TUnitInfoItem& item);

  // The chart program of the program folder.
  std::string ChartProgram() const;

 private:
  const std::vector<std::string>& ReservedWords();

  TVeskApp& m_app;
  TSysFuncList m_sysFuncs;
  std::vector<std::string> m_reserved;
  bool m_reservedLoaded = false;
  TVyComp m_comp;
};

}  // namespace vesk
