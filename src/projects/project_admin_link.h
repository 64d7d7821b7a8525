#pragma once
// TAppAdminLink: the administration's link to the program's own history
// and project slots, and the main window's entry points built on it.
#include <string>

#include "projects/project_admin.h"

namespace vesk {

class TVeskApp;

class TAppAdminLink : public IProjectAdminLink {
 public:
  TAppAdminLink(TVeskApp& app, TProjectAdmin& admin) : m_app(app), m_admin(admin) {}

  std::vector<std::string> HistoryKeys() const override;
  void RenameHistoryKey(const std::string& oldKey, const std::string& newKey) override;

 private:
  TVeskApp& m_app;
  TProjectAdmin& m_admin;
};

// "&Load Project", "&Edit Project", the project button, "Open Example
// project" and "New &Project": closes the current slot, runs the window
// (`runWindow(page, newMode)` returns the load result) and loads what it
// handed back, or the project open before. A missing main file of the
// loaded project is created and opened.
void RunProjectAdmin(TVeskApp& app, TProjectAdmin& admin, TAdminEntry entry,
                     const std::function<bool(TAdminPage, bool)>& runWindow);

}  // namespace vesk
